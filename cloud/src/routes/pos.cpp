// The till: sales priced from the catalogue, electronic payments (simulated), vouchers,
// and the public receipt page.
#include <cmath>
#include <regex>

#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/sale.hpp"
#include "domain/validation.hpp"
#include "sales.hpp"

namespace tendora {
namespace {

// Turns a till's request into a priced, stored order and follows its payment through to the
// receipt. Sale and checkout take the same path inside one write: look for an earlier answer under
// the client_uuid, price the body, store the order, count the voucher, then keep the answer for a
// resend. A sale is stored as paid at once, while a checkout with something to pay leaves a
// pending payments row that falls due later. Status, retry and cancel go by order id; the public
// receipt is found by client_uuid alone.
const RouteOptions kTill{Gate::Session, any_of({"manage_orders"})};

// A missing key and a value of another type both read as empty, so callers need only one test for
// "not given".
std::string text_of(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// Looks the code up as given; price_body and the validate route turn it to upper case first.
std::optional<json> find_voucher(Db& db, const std::string& shop, const std::string& code) {
  ListQuery q;
  q.limit = 1;
  q.filters = {{"code", code}};
  auto page = list_docs(db, shop, "vouchers", q);
  if (page.rows.empty()) return std::nullopt;
  return page.rows.front();
}

// Keeps the voucher document beside the prices so that count_voucher_use can raise its count later
// in the same write without a second lookup.
struct SaleDraft {
  PricedSale priced;
  std::optional<json> voucher;
};

// Prices the body twice. The first pass, with no voucher, gives the subtotal the discount is
// worked out from; the second takes that discount into the final figures. For a subtotal of
// 1250.50 the voucher is asked about 125050 cents, and an answer of 12505 cents goes into the
// second pass as 125.05. Without a voucher the second pass runs with 0.
Result<SaleDraft> price_body(WriteTx& tx, const std::string& shop, const json& body) {
  auto find = [&](const std::string& id) -> std::optional<json> {
    auto doc = tx.get(shop, "products", id);
    // A deleted product is reported to price_sale as not found, the same as an unknown id.
    if (!doc || doc->deleted) return std::nullopt;
    return doc->body;
  };
  TRY(gross, price_sale(body, find, 0));
  SaleDraft d;
  double voucher_amount = 0;
  if (text_of(body, "discount_type") == "voucher") {
    std::string code = trim(text_of(body, "coupon_code"));
    // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast to unsigned char.
    for (auto& ch : code) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    d.voucher = find_voucher(tx.db(), shop, code);
    if (!d.voucher) return bad_request("This voucher code is not valid", "invalid_voucher");
    // Rounds instead of cutting off: 19.99 * 100 comes out just under 1999 in a double, and a
    // plain cast would give 1998.
    TRY(cents, voucher_discount_cents(*d.voucher, std::llround(gross.subtotal * 100), now_ms()));
    voucher_amount = static_cast<double>(cents) / 100.0;
  }
  TRY(priced, price_sale(body, find, voucher_amount));
  d.priced = std::move(priced);
  return d;
}

// The tax id is optional, so an empty one passes. Otherwise the whole text must match, capitals
// included: P051234567X passes, p051234567X does not.
Status check_tax_id(const json& body) {
  static const std::regex pin(R"(^[AP]\d{9}[A-Z]$)");
  const std::string tax_id = text_of(body, "tax_id");
  if (!tax_id.empty() && !std::regex_match(tax_id, pin))
    return bad_request("P or A + 9 digits + a letter, e.g. P051234567X", "invalid_kra_pin");
  return ok_status();
}

// Builds the order document but does not store it, so checkout can still add the phone before
// store_order. The paid flag sets three things together: status, fulfillment_status and the
// payment status. A paid order is delivered and fulfilled from the start, an unpaid one is pending
// and unfulfilled.
json build_order(WriteTx& tx, const Ctx& c, const SaleDraft& d, const std::string& method, bool paid, double fee,
                 double fee_rate) {
  const json& body = c.body;
  const json seller = [&] {
    auto doc = tx.get(c.shop(), "sellers", c.shop());
    return doc ? doc->body : json::object();
  }();
  const std::string now = now_iso();
  std::string uuid = text_of(body, "client_uuid");
  // Without a key from the till the order gets one of its own, since the receipt link is built
  // from it. Such a sale can't be replayed, because replay and remember look only at the key in
  // the body.
  if (uuid.empty()) uuid = object_id();
  json customer = body.contains("customer") && body["customer"].is_object() ? body["customer"] : json::object();
  const std::string name = trim(text_of(customer, "name"));
  // The fee is added to the total and leaves subtotal and discount alone: a priced total of 1000
  // with a fee of 15 gives 1015. The rate is recorded as 0 when no fee was charged.
  json order = {{"_id", object_id()},
                {"client_uuid", uuid},
                {"items", d.priced.items},
                {"item_count", d.priced.item_count},
                {"subtotal", d.priced.subtotal},
                {"discount", d.priced.discount},
                {"discount_type", d.priced.discount_type},
                {"discount_value", d.priced.discount_value},
                {"shipping_cost", 0},
                {"tax", 0},
                {"service_fee", fee},
                {"service_fee_rate", fee > 0 ? fee_rate : 0.0},
                {"tip", 0},
                {"total", round2(d.priced.total + fee)},
                {"currency", seller.value("currency", "KES")},
                {"status", paid ? "delivered" : "pending"},
                {"fulfillment_status", paid ? "fulfilled" : "unfulfilled"},
                {"shipping_address",
                 {{"full_name", name.empty() ? "Walk-in customer" : name},
                  {"email", text_of(customer, "email")},
                  {"phone", text_of(customer, "phone")},
                  {"country", "Kenya"}}},
                {"payment", {{"status", paid ? "paid" : "pending"}, {"method", method}}},
                {"notes", text_of(body, "notes")},
                {"source", "app"},
                {"platform", "pos"},
                {"time_of_supply", now},
                {"created_at", now}};
  if (paid) order["payment"]["paid_at"] = now;
  // A phone number alone does not create a customer entry; it is then kept only in the shipping
  // address.
  if (!name.empty() || !text_of(customer, "email").empty())
    order["customer"] = {
        {"first_name", name}, {"email", text_of(customer, "email")}, {"phone", text_of(customer, "phone")}};
  // Taken from the voucher found, not from the body, so the order holds the code as the voucher
  // spells it.
  if (d.voucher) order["coupon_code"] = text_of(*d.voucher, "code");
  if (const auto tax_id = text_of(body, "tax_id"); !tax_id.empty()) {
    order["tax_id"] = tax_id;
    order["billing_address"] = {{"full_name", name}, {"tax_id", tax_id}};
  }
  if (const auto promoter = text_of(body, "promoter_code"); !promoter.empty()) order["promoter_code"] = promoter;
  if (const auto location = text_of(body, "location_id"); !location.empty()) {
    order["location_id"] = location;
    auto loc = tx.get(c.shop(), "locations", location);
    // The name is copied into the order as it is at the sale. For a missing or deleted location
    // the id stays and the name is blank.
    order["location_name"] = loc && !loc->deleted ? loc->body.value("name", "") : "";
  }
  if (const auto shift = text_of(body, "till_session_id"); !shift.empty()) order["till_session_id"] = shift;
  // Only staff sales carry a staff_id; an order without one was rung up by the owner.
  if (!c.who.owner) order["staff_id"] = c.who.staff_id;
  return order;
}

// Replays the first answer for a resent body; the same key with another body is a conflict.
std::optional<Result<json>> replay(WriteTx& tx, const Ctx& c, const std::string& scope, std::string& body_hash) {
  const std::string key = text_of(c.body, "client_uuid");
  // The hash is set before the early return because the caller hands it on to remember.
  body_hash = sha256_hex(c.body.dump());
  if (key.empty()) return std::nullopt;
  auto s = tx.db().prepare("SELECT body_hash, response FROM idempotency WHERE shop=?1 AND scope=?2 AND key=?3");
  s.bind(1, c.shop()).bind(2, scope).bind(3, key);
  if (s.step()) {
    // Sale and checkout share the scope "pos", so a key used by one is also found by the other,
    // and a different body under it is refused.
    if (s.text(0) != body_hash)
      return Result<json>(conflict("This sale key was already used for a different sale", "idempotency_conflict"));
    return Result<json>(json::parse(s.view(1)));
  }
  // Catches a key that already has an order but no saved answer in this scope; going on would put
  // a second order under the same key.
  if (order_for_client_uuid(tx.db(), c.shop(), key))
    return Result<json>(conflict("This sale key was already used for a different sale", "idempotency_conflict"));
  return std::nullopt;
}

// Must run in the same write as the order and after replay found nothing, since it inserts a new
// row and does not update an old one. A body without a key saves nothing.
void remember(WriteTx& tx, const Ctx& c, const std::string& scope, const std::string& body_hash, const json& response) {
  const std::string key = text_of(c.body, "client_uuid");
  if (key.empty()) return;
  auto s = tx.db().prepare("INSERT INTO idempotency(shop, scope, key, body_hash, response) VALUES(?1,?2,?3,?4,?5)");
  s.bind(1, c.shop()).bind(2, scope).bind(3, key).bind(4, body_hash).bind(5, response.dump());
  s.run();
}

// Called once the order is stored, so a sale refused during pricing uses up nothing. A voucher
// with no used_count starts from 0.
void count_voucher_use(WriteTx& tx, const std::string& shop, const std::optional<json>& voucher) {
  if (!voucher) return;
  json v = *voucher;
  v["used_count"] = v.value("used_count", 0) + 1;
  tx.put(shop, "vouchers", v["_id"].get<std::string>(), v);
}

// Takes the status from the payments row when there is one. Cash sales and free checkouts have
// none, so their status comes from the order's own payment entry. An unknown order gives a JSON
// null, which the routes test for to answer 404.
json payment_answer(Db& db, const std::string& shop, const std::string& order_id) {
  auto s = db.prepare(
      "SELECT status, mpesa_receipt, failure_reason, reference, method FROM payments WHERE order_id=?1 AND shop=?2");
  s.bind(1, order_id).bind(2, shop);
  auto order = get_doc(db, shop, "orders", order_id);
  if (!order) return nullptr;
  json out = {{"order_id", order_id},
              {"order_number", order->body.value("order_number", "")},
              {"amount", order->body.value("total", 0.0)}};
  if (s.step()) {
    out["status"] = s.text(0);
    out["reference"] = s.text(3);
    if (!s.text(1).empty()) out["mpesa_receipt"] = s.text(1);
    // A reason is passed on only while the status is failed.
    if (!s.text(2).empty() && s.text(0) == "failed") out["failure_reason"] = s.text(2);
  } else {
    out["status"] = order->body.value("payment", json::object()).value("status", "pending");
  }
  return out;
}

// Counts digits and lets spaces, plus and minus signs stand anywhere. "0712 345 678" passes with
// 10 digits, "12345678" fails with 8, and a bracket or letter fails at once.
bool phone_ok(const std::string& phone) {
  size_t digits = 0;
  for (char ch : phone) {
    if (ch >= '0' && ch <= '9')
      ++digits;
    else if (ch != ' ' && ch != '+' && ch != '-')
      return false;
  }
  return digits >= 9 && digits <= 15;
}

}  // namespace

void add_pos_routes(App& app) {
  app.route("POST", "/api/v1/sellers/me/pos/sale", kTill, [](Ctx& c) -> Result<json> {
    std::string method = text_of(c.body, "payment_method");
    // A sale without a method is cash, and an unknown one is refused. Checkout differs: there,
    // whatever is not card is treated as mpesa.
    if (method.empty()) method = "cash";
    if (method != "cash" && method != "mpesa" && method != "card")
      return bad_request("Unknown payment method", "invalid_payment_method");
    TRY_STATUS(check_sale_request(c.body));
    TRY_STATUS(check_tax_id(c.body));
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      std::string hash;
      // Has to come before pricing, so that a resent sale gets its first answer even if a price or
      // voucher has changed since, and no second order is stored.
      if (auto again = replay(tx, c, "pos", hash)) return *again;
      TRY(draft, price_body(tx, c.shop(), c.body));
      // Recorded as paid with no service fee, whichever method was named; no payments row is made.
      json order = store_order(c.app, tx, c.shop(), build_order(tx, c, draft, method, true, 0, 0));
      count_voucher_use(tx, c.shop(), draft.voucher);
      // Read back from the order because build_order makes up a key when the body has none.
      const std::string uuid = order["client_uuid"].get<std::string>();
      json answer = {{"client_uuid", uuid},
                     {"order_id", order["_id"]},
                     {"order_number", order["order_number"]},
                     {"total", order["total"]},
                     {"receipt_url", c.app.public_url() + "/r/" + uuid}};
      remember(tx, c, "pos", hash, answer);
      // Reached only by a new sale; a replayed answer returned earlier and leaves the status as it
      // was.
      c.status = 201;
      return answer;
    });
  });

  app.route("POST", "/api/v1/sellers/me/pos/checkout", kTill, [](Ctx& c) -> Result<json> {
    const std::string method = text_of(c.body, "method") == "card" ? "card" : "mpesa";
    const std::string phone = trim(text_of(c.body, "phone"));
    // Card checkouts may leave the phone out, so only mpesa insists on it.
    if (method == "mpesa" && !phone_ok(phone))
      return bad_request("Enter the customer's M-Pesa phone number", "invalid_phone");
    TRY_STATUS(check_sale_request(c.body));
    TRY_STATUS(check_tax_id(c.body));
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      std::string hash;
      if (auto again = replay(tx, c, "pos", hash)) return *again;
      const json seller = [&] {
        auto doc = tx.get(c.shop(), "sellers", c.shop());
        return doc ? doc->body : json::object();
      }();
      // The payout routes set this flag when an account is saved and clear it when the account is
      // removed; a seller without it can't take cards.
      if (method == "card" && !seller.value("split_payments", false))
        return bad_request("Card payments unlock once payouts are set up", "card_unavailable");
      TRY(draft, price_body(tx, c.shop(), c.body));
      const double net = draft.priced.total;
      // Same default as the payout settings show: the buyer pays the fee unless the seller record
      // holds false.
      const bool pass_fees = !(seller.contains("pass_fees_to_buyer") && seller["pass_fees_to_buyer"] == false);
      double rate = 0;
      if (method == "mpesa") {
        rate = 0.015;
      } else {
        // The default card rate, replaced when the seller record holds a number under
        // transaction_fee_rates.card. The mpesa rate has no such override.
        rate = 0.029;
        if (seller.contains("transaction_fee_rates") && seller["transaction_fee_rates"].is_object() &&
            seller["transaction_fee_rates"].contains("card") && seller["transaction_fee_rates"]["card"].is_number())
          rate = seller["transaction_fee_rates"]["card"].get<double>();
      }
      // Rounded to a whole currency unit. For a net of 1250, mpesa gives 18.75 and so 19, and the
      // default card rate 36.25 and so 36. A net of 30 by mpesa gives 0.45, which rounds to no
      // fee.
      const double fee = pass_fees && net > 0 ? std::round(net * rate) : 0;
      // When a discount takes the total to zero there is nothing to collect: the order is stored
      // as paid, no payments row is made and the workers are not woken.
      const bool free = round2(net + fee) <= 0;
      json order = build_order(tx, c, draft, method, free, fee, rate);
      if (method == "mpesa") order["payment"]["phone"] = phone;
      order = store_order(c.app, tx, c.shop(), order);
      count_voucher_use(tx, c.shop(), draft.voucher);
      const std::string id = order["_id"].get<std::string>();
      const std::string uuid = order["client_uuid"].get<std::string>();
      const std::string reference = "TND" + random_hex(12);
      if (!free) {
        auto s = tx.db().prepare(
            "INSERT INTO payments(order_id, shop, method, status, due_ms, phone, reference) "
            "VALUES(?1,?2,?3,'pending',?4,?5,?6)");
        // The row falls due payment_delay_ms from now, and retry-stk later moves that time forward
        // in the same way.
        s.bind(1, id).bind(2, c.shop()).bind(3, method).bind(4, now_ms() + c.app.config.payment_delay_ms);
        s.bind(5, phone).bind(6, reference);
        s.run();
        c.app.poke_workers();
      }
      json answer = {{"status", free ? "paid" : "pending"},
                     {"order_id", id},
                     {"order_number", order["order_number"]},
                     {"amount", order["total"]},
                     {"client_uuid", uuid},
                     {"reference", reference},
                     {"receipt_url", c.app.public_url() + "/r/" + uuid}};
      // The two methods continue differently: a card buyer is sent to a checkout page, while for
      // mpesa the reference is repeated as the request id.
      if (method == "card")
        answer["authorization_url"] = c.app.public_url() + "/dev/checkout/" + id;
      else
        answer["checkout_request_id"] = reference;
      remember(tx, c, "pos", hash, answer);
      c.status = 201;
      return answer;
    });
  });

  app.route("GET", "/api/v1/sellers/me/pos/orders/{id}/payment-status", kTill, [](Ctx& c) -> Result<json> {
    auto out = c.app.store->read([&](Db& db) { return payment_answer(db, c.shop(), c.param("id")); });
    if (out.is_null()) return not_found("Order not found");
    return out;
  });

  app.route("POST", "/api/v1/sellers/me/pos/orders/{id}/retry-stk", kTill, [](Ctx& c) -> Result<json> {
    const std::string phone = trim(text_of(c.body, "phone"));
    // The phone is optional on a retry; an empty one keeps the number already on the payment.
    if (!phone.empty() && !phone_ok(phone))
      return bad_request("Enter the customer's M-Pesa phone number", "invalid_phone");
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // The method filter means a card payment, a cash sale and a free checkout all end in 404
      // here.
      auto s = tx.db().prepare("SELECT status FROM payments WHERE order_id=?1 AND shop=?2 AND method='mpesa'");
      s.bind(1, c.param("id")).bind(2, c.shop());
      if (!s.step()) return not_found("No M-Pesa payment for this order");
      // For other statuses, such as paid, nothing is changed and the answer just reports where the
      // payment stands.
      if (s.text(0) == "pending" || s.text(0) == "failed" || s.text(0) == "cancelled") {
        auto u = tx.db().prepare(
            "UPDATE payments SET status='pending', failure_reason='', due_ms=?2, "
            "phone=CASE WHEN ?3='' THEN phone ELSE ?3 END WHERE order_id=?1");
        // This update goes by order id alone; the select above has already tied that id to the
        // shop.
        u.bind(1, c.param("id")).bind(2, now_ms() + c.app.config.payment_delay_ms).bind(3, phone);
        u.run();
        auto order = tx.get(c.shop(), "orders", c.param("id"));
        // The order holds its own copy of the payment status, so it is set back along with the
        // payments row; otherwise the two would disagree.
        if (order) {
          json body = order->body;
          body["payment"]["status"] = "pending";
          body["payment"].erase("failure_reason");
          // Sending the prompt again takes back an earlier cancel at the till.
          if (body.value("status", "") == "cancelled") body["status"] = "pending";
          tx.put(c.shop(), "orders", c.param("id"), body);
        }
        c.app.poke_workers();
      }
      return payment_answer(tx.db(), c.shop(), c.param("id"));
    });
  });

  // The till gave up a prompt or card checkout: a payment that still arrives is kept apart.
  app.route("POST", "/api/v1/sellers/me/pos/orders/{id}/cancel", kTill, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // A cancel that changes nothing is no error while the order exists: the till gets the
      // current status back. Only an unknown order is a 404.
      if (!cancel_payment(tx, c.shop(), c.param("id")) && payment_answer(tx.db(), c.shop(), c.param("id")).is_null())
        return not_found("Order not found");
      return payment_answer(tx.db(), c.shop(), c.param("id"));
    });
  });

  // A trial run for the till: it works out the discount but leaves used_count alone, so checking a
  // code does not use it up.
  app.route("POST", "/api/v1/sellers/me/pos/voucher/validate", kTill, [](Ctx& c) -> Result<json> {
    TRY(code, c.text("code"));
    for (auto& ch : code) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    long long subtotal = 0;
    if (c.body.contains("subtotal")) {
      if (!c.body["subtotal"].is_number()) return bad_request("subtotal must be a number of cents");
      // The subtotal arrives in cents here, so it is not multiplied by 100 as in price_body, and
      // the discount goes back in cents too. A missing subtotal counts as 0.
      subtotal = std::llround(c.body["subtotal"].get<double>());
    }
    return c.app.store->read([&](Db& db) -> Result<json> {
      auto v = find_voucher(db, c.shop(), code);
      if (!v) return bad_request("Invalid code", "invalid_voucher");
      TRY(cents, voucher_discount_cents(*v, subtotal, now_ms()));
      return json{{"valid", true},
                  {"code", code},
                  {"discount", cents},
                  {"discount_type", v->value("discount_type", "")},
                  {"discount_value", v->value("discount_value", 0)}};
    });
  });

  app.route("GET", "/r/{uuid}", {Gate::Public}, [](Ctx& c) -> Result<json> {
    auto order = c.app.store->read([&](Db& db) -> std::optional<json> {
      // The receipt is the sale of the one shop that holds this key, read within that shop.
      auto s = db.prepare("SELECT shop, order_id FROM sales WHERE client_uuid=?1 LIMIT 2");
      s.bind(1, c.param("uuid"));
      if (!s.step()) return std::nullopt;
      const std::string shop = s.text(0), order_id = s.text(1);
      // A second row means the key does not point to one single sale, so no receipt is shown
      // rather than a guess between them.
      if (s.step()) return std::nullopt;
      auto doc = get_doc(db, shop, "orders", order_id);
      // The order itself must still carry the key from the link; a deleted order has no receipt.
      if (!doc || doc->deleted || text_of(doc->body, "client_uuid") != c.param("uuid")) return std::nullopt;
      json out = doc->body;
      auto seller = get_doc(db, shop, "sellers", shop);
      // Added only to the copy used for the page; the stored order never gets this key.
      out["__store"] = seller ? seller->body.value("store_name", "") : "";
      return out;
    });
    // The handler fills c.res with HTML itself, so the json it returns is empty on both paths.
    c.wrote_response = true;
    if (!order) {
      c.res.status = 404;
      c.res.set_content("<!doctype html><meta charset=utf-8><title>Receipt not found</title><p>Receipt not found.</p>",
                        "text/html; charset=utf-8");
      return json();
    }
    // Prints two decimals, so 12.5 becomes 12.50; a value that is not a number prints as 0.00.
    auto money = [](const json& v) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.2f", v.is_number() ? v.get<double>() : 0.0);
      return std::string(buf);
    };
    const json& o = *order;
    std::string html =
        "<!doctype html><html><head><meta charset=utf-8><meta name=viewport content=\"width=device-width\">"
        "<title>Receipt " +
        html_escape(text_of(o, "order_number")) +
        "</title>"
        "<style>body{font-family:sans-serif;max-width:28rem;margin:2rem auto;padding:0 1rem}"
        "td:last-child{text-align:right}table{width:100%}</style></head><body>";
    // Store, product and customer-facing texts are stored data, so each goes through html_escape
    // before it joins the markup.
    html += "<h1>" + html_escape(text_of(o, "__store")) + "</h1>";
    html += "<p>Receipt " + html_escape(text_of(o, "order_number")) + "<br>" + html_escape(text_of(o, "created_at")) +
            "</p><table>";
    for (const auto& item : o.value("items", json::array())) {
      if (!item.is_object()) continue;
      std::string title = text_of(item, "title");
      if (!text_of(item, "variant_name").empty()) title += " (" + text_of(item, "variant_name") + ")";
      // The quantity is written from its JSON form, and an item without one shows 1.
      html += "<tr><td>" + html_escape(title) + " × " +
              html_escape(item.contains("quantity") ? item["quantity"].dump() : "1") + "</td><td>" +
              money(item.value("subtotal", json(0))) + "</td></tr>";
    }
    const std::string currency = html_escape(text_of(o, "currency").empty() ? "KES" : text_of(o, "currency"));
    html += "<tr><td>Subtotal</td><td>" + money(o.value("subtotal", json(0))) + "</td></tr>";
    html += "<tr><td>Discount</td><td>" + money(o.value("discount", json(0))) + "</td></tr>";
    html += "<tr><td>Fee</td><td>" + money(o.value("service_fee", json(0))) + "</td></tr>";
    html += "<tr><th>Total</th><th>" + currency + " " + money(o.value("total", json(0))) + "</th></tr></table>";
    const json payment = o.value("payment", json::object());
    html += "<p>Paid by " + html_escape(payment.is_object() ? text_of(payment, "method") : "") + "</p>";
    html += "<p>KRA eTIMS: " + html_escape(text_of(o, "etims_sync_status"));
    // The status line above is printed even when the status is empty; the CU and invoice numbers
    // appear only once a CU number is on the order.
    if (!text_of(o, "etims_cu_number").empty())
      html += "<br>CU " + html_escape(text_of(o, "etims_cu_number")) + " · Invoice " +
              html_escape(text_of(o, "etims_invoice_number"));
    html += "</p></body></html>";
    c.res.set_content(html, "text/html; charset=utf-8");
    return json();
  });
}

}  // namespace tendora
