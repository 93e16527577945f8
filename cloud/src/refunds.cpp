/*
 * Records refunds of paid sales and applies what follows from them: stock, the order's refund
 * state, store credit and the eTIMS credit note. store_refund first looks for a refund already
 * kept, then measures the request against the sale and its earlier refunds, and only then changes
 * anything. A refund that does not fit is either refused or kept flagged, and flagged refunds are
 * left out of later sums. Credit notes of sales without an eTIMS invoice number wait as "pending"
 * until issue_pending_credit_notes is called with the order.
 */
#include "refunds.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/sale.hpp"
#include "domain/validation.hpp"

namespace tendora {
namespace {

std::string text_of(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

double number_of(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : 0;
}

// Names a sold line by its id, or by its position when it has none: the third line becomes "#2".
// Refund lines must carry the same key to be matched.
std::string line_key(const json& item, size_t index) {
  const std::string id = text_of(item, "_id");
  return id.empty() ? "#" + std::to_string(index) : id;
}

std::vector<json> refunds_of(Db& db, const std::string& shop, const std::string& order_id) {
  ListQuery q;
  q.limit = 1000;
  q.filters = {{"order_id", order_id}};
  return list_docs(db, shop, "refunds", q).rows;
}

// Units already returned per sold line, counting only refunds that took effect.
std::map<std::string, double> returned_by_line(const std::vector<json>& refunds) {
  std::map<std::string, double> out;
  for (const auto& r : refunds) {
    // A flagged refund moved no goods, so its quantities still count as left to return.
    if (r.value("flagged", false)) continue;
    for (const auto& l : r.value("items", json::array()))
      if (l.is_object()) out[text_of(l, "line_key")] += number_of(l, "quantity");
  }
  return out;
}

// Fills in the refund in memory only; the caller must store it afterwards. A counter value of 42
// gives "CN0000000042".
void issue_credit_note(App& app, WriteTx& tx, const std::string& shop, json& refund, const json& order) {
  const int64_t n = tx.next_counter(shop, "etims_credit_note", 1);
  char number[32];
  std::snprintf(number, sizeof number, "CN%010lld", static_cast<long long>(n));
  refund["credit_note_number"] = std::string(number);
  refund["credit_note_status"] = "issued";
  refund["original_invoice_number"] = text_of(order, "etims_invoice_number");
  refund["etims_cu_number"] = text_of(order, "etims_cu_number");
  refund["etims_qr_url"] = app.public_url() + "/r/" + text_of(order, "client_uuid") + "?credit_note=" + number;
  refund["etims_synced_at"] = now_iso();
}

void credit_customer(WriteTx& tx, const std::string& shop, const std::string& customer_id, const json& refund,
                     const std::string& currency) {
  auto stored = tx.get(shop, "customers", customer_id);
  if (!stored || stored->deleted) return;
  json body = stored->body;
  json credit = body.value("store_credit", json::object());
  if (!credit.is_object()) credit = json::object();
  // Refund amounts are in whole currency units and balances in cents, so 12.5 adds 1250.
  const int64_t cents = std::llround(number_of(refund, "amount") * 100);
  const int64_t balance = credit.value(currency, int64_t{0}) + cents;
  credit[currency] = balance;
  body["store_credit"] = credit;
  tx.put(shop, "store_credit_transactions", object_id(),
         {{"buyer_id", customer_id},
          {"amount_cents", cents},
          {"currency", currency},
          {"balance_cents", balance},
          {"reason", "Refund of " + text_of(refund, "order_number")},
          {"refund_id", refund["_id"]},
          {"actor_type", "till"}});
  tx.put(shop, "customers", customer_id, body);
}

}  // namespace

std::optional<json> refund_for_client_uuid(Db& db, const std::string& shop, const std::string& client_uuid) {
  ListQuery q;
  q.limit = 1;
  q.filters = {{"client_uuid", client_uuid}};
  auto page = list_docs(db, shop, "refunds", q);
  if (page.rows.empty()) return std::nullopt;
  return page.rows.front();
}

// The checks run before the first write, so an error return leaves the transaction without changes
// from here. The outcome is a refused refund, one kept as flagged, or one fully applied.
Result<json> store_refund(App& app, WriteTx& tx, const std::string& shop, json refund, bool strict,
                          const std::optional<std::string>& pushed_updated_at) {
  TRY_STATUS(check_refund_fields(refund));
  const std::string key = text_of(refund, "client_uuid");
  if (key.empty()) return bad_request("A refund needs its client_uuid", "invalid_field");
  // A repeated send ends here, before stock or credit could move a second time. The id check below
  // does the same for a refund that comes back under its document id.
  if (auto same = refund_for_client_uuid(tx.db(), shop, key)) return *same;
  std::string id = text_of(refund, "_id");
  if (!is_object_id(id)) id = object_id();
  if (auto same = tx.get(shop, "refunds", id); same && !same->deleted) return same->body;
  refund["_id"] = id;
  const std::string method = text_of(refund, "method");
  if (method == "mpesa" && text_of(refund, "reference").empty())
    return bad_request("Enter the reference of the M-Pesa reversal", "invalid_field");
  auto stored = tx.get(shop, "orders", text_of(refund, "order_id"));
  if (!stored || stored->deleted) return not_found("The sale of this refund is not on the service");
  json order = stored->body;
  if (text_of(order.value("payment", json::object()), "status") != "paid")
    return bad_request("Only a paid sale can be refunded", "not_paid");

  // Starts as what earlier refunds took back and grows with each line of this one.
  const auto earlier = refunds_of(tx.db(), shop, text_of(order, "_id"));
  auto returned = returned_by_line(earlier);
  const json items = order.value("items", json::array());
  // The pointers lead into `items`, a separate copy that stays unchanged while `order` is edited
  // further down.
  std::map<std::string, const json*> sold;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].is_object()) sold[line_key(items[i], i)] = &items[i];
  // What the returned goods were paid for: the sale's own prices, less its discount's share, and
  // never more than is left of what was paid for the goods.
  const double subtotal = number_of(order, "subtotal");
  // The share of the price left after the discount: a subtotal of 1000 with 100 off gives 0.9, so
  // two units at 200 are worth 360. A sale with no subtotal uses 1.
  const double rate = subtotal > 0 ? std::clamp((subtotal - number_of(order, "discount")) / subtotal, 0.0, 1.0) : 1.0;
  double owed = 0;
  std::string problem;
  for (const auto& l : refund["items"]) {
    const std::string key = text_of(l, "line_key");
    auto it = sold.find(key);
    // A key the sale does not know has nothing left, so any positive quantity on it is a problem.
    const double left = it == sold.end() ? 0 : number_of(*it->second, "quantity") - returned[key];
    // The small margin keeps fractional quantities, such as 0.1 + 0.2 against 0.3, from failing on
    // floating-point error.
    if (number_of(l, "quantity") > left + 1e-9) {
      problem = "More of " + (it == sold.end() ? key : text_of(*it->second, "title")) +
                " returned than was sold less earlier returns";
      break;
    }
    // Adding at once makes repeated lines share what is left: with 3 sold, lines of 2 and 2 under
    // one key fail at the second.
    returned[key] += number_of(l, "quantity");
    owed += number_of(*it->second, "price") * number_of(l, "quantity") * rate;
  }
  double refunded_before = 0;
  for (const auto& r : earlier)
    if (!r.value("flagged", false)) refunded_before += number_of(r, "amount");
  // The service fee and shipping are not part of what returned goods can bring back.
  const double paid_for_goods =
      number_of(order, "total") - number_of(order, "service_fee") - number_of(order, "shipping_cost");
  // Two limits, each with a cent of slack for rounding. With goods worth 360, 900 paid and 700
  // already refunded, 200 is left, so the limit is 200.01.
  owed = std::min(round2(owed) + 0.01, std::max(0.0, paid_for_goods - refunded_before) + 0.01);
  if (problem.empty() && number_of(refund, "amount") > owed)
    problem = "The refund is more than was paid for the returned goods";
  if (!problem.empty() && strict) return bad_request(problem, "too_many_returned");
  // Done before flagging, so a flagged refund to store credit also names its customer.
  if (method == "store_credit" && text_of(refund, "customer_id").empty()) {
    const std::string customer = text_of(order.value("customer", json::object()), "_id");
    if (customer.empty()) return bad_request("Store credit needs a customer on the sale", "no_customer");
    refund["customer_id"] = customer;
  }
  refund["order_number"] = text_of(order, "order_number");
  if (!problem.empty()) {
    // Kept for the shop to settle; it moves no stock and no order state.
    refund["flagged"] = true;
    refund["problem"] = problem;
    refund["credit_note_status"] = "held";
    return tx.put(shop, "refunds", id, refund, pushed_updated_at);
  }

  const std::string location =
      text_of(refund, "location_id").empty() ? text_of(order, "location_id") : text_of(refund, "location_id");
  // A line whose product is missing or deleted is skipped, while the money side of the refund
  // still goes ahead.
  for (const auto& l : refund["items"]) {
    const std::string product_id = text_of(l, "product_id");
    auto product = product_id.empty() ? std::nullopt : tx.get(shop, "products", product_id);
    if (!product || product->deleted) continue;
    json body = product->body;
    const double qty = number_of(l, "quantity");
    // The negative quantity puts the goods back.
    take_stock(body, text_of(l, "variant_id"), location, -qty);
    if (body.contains("sold_count") && body["sold_count"].is_number())
      body["sold_count"] = static_cast<int64_t>(std::max(0.0, body["sold_count"].get<double>() - qty));
    tx.put(shop, "products", product_id, body);
  }

  // `returned` now includes this refund, so a sale of 2 with 1 returned earlier and 1 now is fully
  // refunded.
  bool all_back = true;
  for (const auto& [key, line] : sold)
    if (returned[key] + 1e-9 < number_of(*line, "quantity")) all_back = false;
  order["refunded_amount"] = round2(refunded_before + number_of(refund, "amount"));
  order["refund_status"] = all_back ? "refunded" : "partially_refunded";

  if (method == "store_credit")
    credit_customer(tx, shop, text_of(refund, "customer_id"), refund,
                    text_of(order, "currency").empty() ? "KES" : text_of(order, "currency"));
  // The credit note quotes the sale's eTIMS invoice number, so without one it has to wait.
  if (!text_of(order, "etims_invoice_number").empty())
    issue_credit_note(app, tx, shop, refund, order);
  else
    refund["credit_note_status"] = "pending";
  tx.put(shop, "orders", text_of(order, "_id"), order);
  return tx.put(shop, "refunds", id, refund, pushed_updated_at);
}

// `order` must already carry its eTIMS numbers, as they are copied into each note. Only "pending"
// refunds are taken, so "held" ones stay as they are and a second call issues nothing twice.
void issue_pending_credit_notes(App& app, WriteTx& tx, const std::string& shop, const json& order) {
  for (json r : refunds_of(tx.db(), shop, text_of(order, "_id"))) {
    if (text_of(r, "credit_note_status") != "pending") continue;
    issue_credit_note(app, tx, shop, r, order);
    tx.put(shop, "refunds", text_of(r, "_id"), r);
  }
}

}  // namespace tendora
