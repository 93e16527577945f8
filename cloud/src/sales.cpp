/*
 * Carries an order from first save to tax receipt, inside the write transaction the caller passes
 * in. store_order is the centre: it inserts or merges the order, registers it in the sales table,
 * takes stock once the order is paid and queues the receipt. settle_payment sends a successful
 * payment back through store_order, so a late payment takes stock and queues its receipt by the
 * same path as a sale that arrives paid. issue_etims later consumes the queue row and fills in the
 * receipt fields. The stock_taken flag on the sales row is the shared guard that keeps repeated
 * saves from taking stock twice.
 */
#include "sales.hpp"

#include <cmath>

#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/sale.hpp"
#include "domain/sync_rules.hpp"
#include "domain/validation.hpp"
#include "invoices.hpp"
#include "refunds.hpp"

namespace tendora {
namespace {

// An absent key, a null and a value of another type all read as "", so callers can treat "not set"
// and "empty" as one case.
std::string text_of(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// Matches the exact status "paid". An order marked "paid_after_cancel" does not count, which keeps
// it out of the stock and receipt steps in store_order.
bool is_paid(const json& order) {
  auto it = order.find("payment");
  return it != order.end() && it->is_object() && text_of(*it, "status") == "paid";
}

// Problems a device-made order may carry; they are shown to the shop, the sale is kept.
std::vector<std::string> order_problems(WriteTx& tx, const std::string& shop, const json& row) {
  std::vector<std::string> problems;
  const auto items = row.find("items");
  // Without items there is nothing to add up or look up, so this is the one problem reported and
  // the other checks are skipped.
  if (items == row.end() || !items->is_array() || items->empty()) {
    problems.emplace_back("The order has no items");
    return problems;
  }
  double sum = 0;
  // Entries that are not objects are passed over, and a price or quantity that is absent or not a
  // number counts as 0, so a malformed line shows up as a wrong total instead of throwing.
  for (const auto& item : *items) {
    if (!item.is_object()) continue;
    const double price = item.contains("price") && item["price"].is_number() ? item["price"].get<double>() : 0;
    const double qty = item.contains("quantity") && item["quantity"].is_number() ? item["quantity"].get<double>() : 0;
    sum += price * qty;
    const std::string product_id = text_of(item, "product_id");
    // Custom items have no product row behind them, so looking them up would flag each one as
    // unknown.
    if (!product_id.empty() && !is_custom_item_id(product_id)) {
      auto product = tx.get(shop, "products", product_id);
      if (!product || product->deleted) problems.push_back("Unknown product " + product_id);
    }
  }
  // The tolerance absorbs floating-point noise but still catches a whole cent: three at 33.33 add
  // up to 99.99, so a subtotal of 100 differs by 0.01 and is flagged. An order without a numeric
  // subtotal is not checked.
  if (row.contains("subtotal") && row["subtotal"].is_number() &&
      std::fabs(round2(sum) - row["subtotal"].get<double>()) > 0.005)
    problems.emplace_back("The line totals do not add up to the subtotal");
  return problems;
}

// Looks at other shops alone; a key this shop has already used is not reported here.
bool client_uuid_elsewhere(Db& db, const std::string& shop, const std::string& client_uuid) {
  auto s = db.prepare("SELECT 1 FROM sales WHERE client_uuid=?1 AND shop<>?2 LIMIT 1");
  s.bind(1, client_uuid).bind(2, shop);
  return s.step();
}

}  // namespace

std::optional<std::string> order_for_client_uuid(Db& db, const std::string& shop, const std::string& client_uuid) {
  auto s = db.prepare("SELECT order_id FROM sales WHERE shop=?1 AND client_uuid=?2");
  s.bind(1, shop).bind(2, client_uuid);
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

// The order must carry a string "_id", since reading it throws otherwise. Fields are settled
// first, then the sales row, stock, flags and finally the order itself, because stock shortfalls
// have to reach the flags before the order is written. The returned row is the one tx.put gives
// back.
json store_order(App& app, WriteTx& tx, const std::string& shop, json order,
                 const std::optional<std::string>& pushed_updated_at) {
  const std::string id = order["_id"].get<std::string>();
  auto stored = tx.get(shop, "orders", id);
  // A deleted order counts as new: it goes through numbering and checks again instead of being
  // merged over the deleted body.
  const bool fresh = !stored || stored->deleted;
  json row;
  std::vector<std::string> problems;
  // On a merge, the listed fields are the service's own, so a device copy that still holds an old
  // number or receipt status does not replace them. The order checks are not repeated; they run
  // when the order is first stored.
  if (!fresh) {
    row = merge_row(stored->body, order, kServiceOwnedOrderFields);
  } else {
    row = std::move(order);
    settle_order_times(row, now_ms());
    std::string uuid = text_of(row, "client_uuid");
    // A receipt key belongs to one shop: another shop's sale never takes over its receipt link.
    if (uuid.empty() || client_uuid_elsewhere(tx.db(), shop, uuid)) uuid = object_id();
    row["client_uuid"] = uuid;
    const std::string number = text_of(row, "order_number");
    // A number given by a device while offline, such as "OFF-12", moves to the two offline fields
    // and the order gets the shop's next TND number. Any other non-empty number is kept and uses
    // up no counter value.
    if (number.empty() || number.rfind("OFF-", 0) == 0) {
      if (!number.empty()) {
        row["offline_number"] = number;
        row["offline_order_number"] = number;
      }
      row["order_number"] = "TND-" + std::to_string(tx.next_counter(shop, "order_number", 1001));
    }
    if (text_of(row, "currency").empty()) row["currency"] = "KES";
    // "pending" is the state that lets a paid order into the receipt queue below and lets
    // issue_etims act on it, so an order with no status has to start there.
    if (text_of(row, "etims_sync_status").empty()) row["etims_sync_status"] = "pending";
    problems = order_problems(tx, shop, row);
  }
  const std::string uuid = text_of(row, "client_uuid");
  {
    // Runs on each save. On a conflict the existing row stays as it is, including its stock_taken
    // flag; replacing it would let a re-saved paid order take its stock again.
    auto s = tx.db().prepare("INSERT INTO sales(shop, client_uuid, order_id) VALUES(?1,?2,?3) ON CONFLICT DO NOTHING");
    s.bind(1, shop).bind(2, uuid).bind(3, id);
    s.run();
  }
  if (is_paid(row)) {
    // The update claims the stock step: it changes a row the first time a paid order gets here and
    // none after that. It has to follow the insert above, which supplies the row to claim.
    auto s = tx.db().prepare("UPDATE sales SET stock_taken=1 WHERE shop=?1 AND order_id=?2 AND stock_taken=0");
    s.bind(1, shop).bind(2, id);
    s.run();
    // changes() reports on the latest write, so it must be read before any other statement writes
    // on this connection.
    if (tx.db().changes() > 0 && row.contains("items") && row["items"].is_array()) {
      const std::string location = text_of(row, "location_id");
      for (const auto& item : row["items"]) {
        if (!item.is_object()) continue;
        const std::string product_id = text_of(item, "product_id");
        // The product is read again for each line and saved at the end of the pass, so two lines
        // for the same product each see what the other took.
        auto product = product_id.empty() ? std::nullopt : tx.get(shop, "products", product_id);
        if (!product || product->deleted) continue;
        const double qty =
            item.contains("quantity") && item["quantity"].is_number() ? item["quantity"].get<double>() : 0;
        if (!(qty > 0)) continue;
        json body = product->body;
        // A shortfall is noted for the shop and does not stop the sale; the sold count still rises
        // and the product is still saved.
        if (!take_stock(body, text_of(item, "variant_id"), location, qty))
          problems.push_back("Stock ran short for " + text_of(body, "title"));
        if (body.contains("sold_count") && body["sold_count"].is_number())
          body["sold_count"] = static_cast<int64_t>(body["sold_count"].get<double>() + qty);
        else
          body["sold_count"] = static_cast<int64_t>(qty);
        tx.put(shop, "products", product_id, body);
      }
    }
  }
  // New reasons are added after those already on the order, so an earlier flag survives a later
  // save. A flag_reasons value that is not an array is replaced by a fresh one.
  if (!problems.empty()) {
    json reasons = row.value("flag_reasons", json::array());
    if (!reasons.is_array()) reasons = json::array();
    for (auto& p : problems) reasons.push_back(p);
    row["flagged"] = true;
    row["flag_reasons"] = reasons;
  }
  json saved = tx.put(shop, "orders", id, row, pushed_updated_at);
  if (is_paid(saved) && text_of(saved, "etims_sync_status") == "pending") {
    // On a conflict the queued row keeps its due time, so saving the order again does not postpone
    // the receipt.
    auto s = tx.db().prepare("INSERT INTO etims_queue(shop, order_id, due_ms) VALUES(?1,?2,?3) ON CONFLICT DO NOTHING");
    s.bind(1, shop).bind(2, id).bind(3, now_ms() + app.config.etims_delay_ms);
    s.run();
    app.poke_workers();
  }
  return saved;
}

namespace {

// The till gave this sale up (and likely recorded the cart another way), yet the money came: the
// payment is kept on the order for the shop to refund or keep, and its stock is never taken.
void record_paid_after_cancel(WriteTx& tx, const std::string& shop, const std::string& order_id, json order,
                              const std::string& receipt) {
  auto u = tx.db().prepare(
      "UPDATE payments SET status='paid_after_cancel', mpesa_receipt=?2, failure_reason='' WHERE order_id=?1");
  u.bind(1, order_id).bind(2, receipt);
  u.run();
  // Sets the flag without touching any product. If the order is later saved as paid, store_order
  // finds nothing to claim and leaves the stock alone.
  auto guard = tx.db().prepare("UPDATE sales SET stock_taken=1 WHERE shop=?1 AND order_id=?2");
  guard.bind(1, shop).bind(2, order_id);
  guard.run();
  json payment = order.value("payment", json::object());
  if (!payment.is_object()) payment = json::object();
  payment["status"] = "paid_after_cancel";
  payment["status_label"] = "Paid after cancel";
  payment["paid_at"] = now_iso();
  if (!receipt.empty()) payment["mpesa_receipt"] = receipt;
  payment.erase("failure_reason");
  order["payment"] = payment;
  order["paid_after_cancel"] = true;
  // Saved directly, not through store_order, so no receipt is queued for money the shop may still
  // refund.
  tx.put(shop, "orders", order_id, order);
  const std::string number = text_of(order, "order_number");
  tx.put(shop, "notifications", object_id(),
         {{"type", "payment_after_cancel"},
          {"title", "Paid after cancel"},
          {"body", "Payment received for a cancelled sale: refund or keep (" + number + ")."},
          {"order_id", order_id},
          {"action_url", "/orders/" + order_id},
          {"is_read", false},
          {"read_at", nullptr},
          {"priority", "urgent"},
          {"is_whatsapp", false},
          {"created_at", now_iso()}});
}

}  // namespace

std::string mpesa_receipt_number() {
  static const char* alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
  std::string out;
  for (unsigned char b : random_bytes(10)) out.push_back(alphabet[b % 34]);
  // Forces the first character into Q to X: 'A' is 65, 65 % 8 is 1, so it becomes 'R'.
  out[0] = static_cast<char>('Q' + out[0] % 8);
  return out;
}

// Repeating a cancel answers true, so callers may retry. A payment that is already paid answers
// false and is left untouched, and so does one in any state other than pending, failed or
// cancelled.
bool cancel_payment(WriteTx& tx, const std::string& shop, const std::string& order_id) {
  auto s = tx.db().prepare("SELECT status FROM payments WHERE order_id=?1 AND shop=?2");
  s.bind(1, order_id).bind(2, shop);
  if (!s.step()) return false;
  if (s.text(0) != "pending" && s.text(0) != "failed") return s.text(0) == "cancelled";
  auto u = tx.db().prepare("UPDATE payments SET status='cancelled' WHERE order_id=?1");
  u.bind(1, order_id);
  u.run();
  auto stored = tx.get(shop, "orders", order_id);
  if (stored && !stored->deleted) {
    json order = stored->body;
    // Reading the key creates it as null when absent, so this check covers both a missing payment
    // and one of the wrong type.
    if (!order["payment"].is_object()) order["payment"] = json::object();
    order["payment"]["status"] = "cancelled";
    order["status"] = "cancelled";
    tx.put(shop, "orders", order_id, order);
  }
  return true;
}

// Picks up a payment row only while it is pending or cancelled, so a second result for a settled
// payment finds no row and answers false. A cancelled row is still accepted because money can
// arrive after the till gave up.
bool settle_payment(App& app, WriteTx& tx, const std::string& order_id, bool paid, const std::string& reason) {
  auto s = tx.db().prepare(
      "SELECT shop, method, status FROM payments WHERE order_id=?1 AND status IN ('pending','cancelled')");
  s.bind(1, order_id);
  if (!s.step()) return false;
  const std::string shop = s.text(0);
  const std::string method = s.text(1);
  const bool cancelled = s.text(2) == "cancelled";
  auto stored = tx.get(shop, "orders", order_id);
  // A payment started from an invoice's link settles the invoice.
  if (!stored) return settle_invoice_payment(app, tx, shop, order_id, paid, method, reason);
  if (stored->deleted) return false;
  json order = stored->body;
  json payment = order.value("payment", json::object());
  if (!payment.is_object()) payment = json::object();
  const std::string receipt = paid && method == "mpesa" ? mpesa_receipt_number() : "";
  if (cancelled) {
    // A decline of a cancelled sale changes nothing; a payment is kept for the shop to settle.
    if (paid) record_paid_after_cancel(tx, shop, order_id, order, receipt);
    return true;
  }
  std::string why = paid ? "" : reason;
  if (!paid && why.empty())
    why = method == "card" ? "The card charge was declined." : "The customer cancelled or the prompt failed.";
  auto u = tx.db().prepare("UPDATE payments SET status=?2, mpesa_receipt=?3, failure_reason=?4 WHERE order_id=?1");
  u.bind(1, order_id).bind(2, paid ? "paid" : "failed").bind(3, receipt).bind(4, why);
  u.run();
  if (paid) {
    payment["status"] = "paid";
    payment["paid_at"] = now_iso();
    if (!receipt.empty()) payment["mpesa_receipt"] = receipt;
    payment.erase("failure_reason");
    order["payment"] = payment;
    order["payments"] = json::array({{{"method", method}, {"amount", order.value("total", 0.0)}}});
    if (!receipt.empty()) order["payments"][0]["reference"] = receipt;
    order["status"] = "delivered";
    order["fulfillment_status"] = "fulfilled";
    // Goes through store_order so that this payment takes the stock and queues the receipt; a
    // plain put would skip both.
    store_order(app, tx, shop, order);
  } else {
    payment["status"] = "failed";
    payment["failure_reason"] = why;
    order["payment"] = payment;
    // A failed payment needs neither stock nor a receipt, so the order is written directly. Its
    // own status is left alone.
    tx.put(shop, "orders", order_id, order);
  }
  return true;
}

namespace {

// The payment breakdown the tax record carries: each part of a split sale, else its one method.
json etims_payment_breakdown(const json& order) {
  json out = json::array();
  const auto parts = order.find("payments");
  if (parts != order.end() && parts->is_array() && !parts->empty()) {
    for (const auto& p : *parts)
      if (p.is_object()) out.push_back({{"method", text_of(p, "method")}, {"amount", p.value("amount", 0.0)}});
    return out;
  }
  const auto payment = order.find("payment");
  const std::string method = payment != order.end() && payment->is_object() ? text_of(*payment, "method") : "";
  // Without a split, one part covers the whole total: an order of 500 with no method is reported
  // as 500 in cash.
  out.push_back({{"method", method.empty() ? "cash" : method}, {"amount", order.value("total", 0.0)}});
  return out;
}

}  // namespace

void issue_etims(App& app, WriteTx& tx, const std::string& shop, const std::string& order_id) {
  // The queue row goes first, so an order that is gone or no longer pending also leaves the queue
  // when the function returns early below.
  auto del = tx.db().prepare("DELETE FROM etims_queue WHERE shop=?1 AND order_id=?2");
  del.bind(1, shop).bind(2, order_id);
  del.run();
  auto stored = tx.get(shop, "orders", order_id);
  if (!stored || stored->deleted || text_of(stored->body, "etims_sync_status") != "pending") return;
  json order = stored->body;
  // Drawn after the checks, so an order that gets no receipt uses up no invoice number.
  const int64_t n = tx.next_counter(shop, "etims_invoice", 1);
  // Derived from the shop id, so a shop gets the same unit number on each receipt. Seven hex
  // digits reach at most 268435455, so the sum stays at nine digits: a hash starting 00000ff is
  // 255 and gives KRACU0100000255.
  std::string cu =
      "KRACU0" + std::to_string(100000000 + std::stoll(sha256_hex(shop).substr(0, 7), nullptr, 16) % 900000000);
  char invoice[32];
  // Pads to ten digits, so 42 becomes 0000000042. The buffer has room for the longest 64-bit
  // value.
  std::snprintf(invoice, sizeof invoice, "%010lld", static_cast<long long>(n));
  order["etims_sync_status"] = "synced";
  order["etims_cu_number"] = cu;
  order["etims_invoice_number"] = std::string(invoice);
  order["etims_qr_url"] = app.public_url() + "/r/" + text_of(order, "client_uuid");
  order["etims_synced_at"] = now_iso();
  order["etims_payments"] = etims_payment_breakdown(order);
  order.erase("etims_last_error");
  json saved = tx.put(shop, "orders", order_id, order);
  // Runs after the order is saved and receives the saved row, so the credit notes work from an
  // order that already has its invoice number.
  issue_pending_credit_notes(app, tx, shop, saved);
}

}  // namespace tendora
