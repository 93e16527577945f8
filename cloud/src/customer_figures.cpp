/*
 * Recomputes a customer's order count, spending and last order time from the stored orders and
 * writes them to the customer row when they differ. A write to an order refreshes the customers it
 * names before and after the change; a write to a customer refreshes that customer. Figures are
 * rebuilt from all live orders rather than adjusted, so repeating a refresh gives the same result.
 */
#include "customer_figures.hpp"

#include <set>

#include "domain/clock.hpp"
#include "domain/segments.hpp"

namespace tendora {
namespace {

// The embedded customer's id wins over `user_id`, the same precedence as the IFNULL in the query
// below; the two must stay in step. Empty means the order names no customer.
std::string customer_of(const json& order) {
  if (auto c = order.find("customer"); c != order.end() && c->is_object())
    if (auto id = c->find("_id"); id != c->end() && id->is_string()) return id->get<std::string>();
  if (auto u = order.find("user_id"); u != order.end() && u->is_string()) return u->get<std::string>();
  return "";
}

CustomerFigures figures_from_orders(Db& db, const std::string& shop, const std::string& customer) {
  // The expression matches the orders_by_customer index.
  auto s = db.prepare(
      "SELECT IFNULL(json_extract(body,'$.status'),''), IFNULL(json_extract(body,'$.payment.status'),''), "
      "IFNULL(CAST(json_extract(body,'$.total') AS REAL),0), created_at, IFNULL(json_extract(body,'$.cancelled'),'0') "
      "FROM docs WHERE shop=?1 AND tbl='orders' AND deleted=0 AND "
      "IFNULL(json_extract(body,'$.customer._id'), json_extract(body,'$.user_id'))=?2");
  s.bind(1, shop).bind(2, customer);
  CustomerFigures f;
  while (s.step()) {
    const std::string total = s.text(2);
    // std::stod throws on empty text, hence the guard. A creation time that can't be parsed counts
    // as 0.
    add_order(f, {s.text(0), s.text(1), total.empty() ? 0 : std::stod(total), parse_iso(s.text(3)).value_or(0),
                  s.integer(4) != 0});
  }
  return f;
}

void refresh(WriteTx& tx, const std::string& shop, const std::string& customer) {
  auto doc = tx.get(shop, "customers", customer);
  if (!doc || doc->deleted) return;
  const CustomerFigures f = figures_from_orders(tx.db(), shop, customer);
  json body = doc->body;
  const json last = f.last_order_ms ? json(iso_ms(*f.last_order_ms)) : json(nullptr);
  // Skips the write when nothing changed, which also ends the cycle should the put below trigger
  // this hook again. A missing `last_order_at` must be told apart from null: a customer without
  // orders gets an explicit null.
  if (body.value("total_orders", json()) == json(f.orders) &&
      body.value("total_spent", json()) == json(f.spent_cents) && body.contains("last_order_at") &&
      body["last_order_at"] == last)
    return;
  body["total_orders"] = f.orders;
  body["total_spent"] = f.spent_cents;
  body["last_order_at"] = last;
  tx.put(shop, "customers", customer, body);
}

}  // namespace

void keep_customer_figures(WriteTx& tx, const std::string& shop, const std::string& table, const json* before,
                           const json& after) {
  if (table == "customers") {
    if (!after.contains("deleted_at") && after.contains("_id") && after["_id"].is_string())
      refresh(tx, shop, after["_id"].get<std::string>());
    return;
  }
  if (table != "orders") return;
  // An order moved from one customer to another refreshes both; the set keeps an unchanged
  // customer from being refreshed twice. `before` may be null.
  std::set<std::string> customers;
  for (const json* order : {before, &after})
    if (order)
      if (auto id = customer_of(*order); !id.empty()) customers.insert(id);
  for (const auto& id : customers) refresh(tx, shop, id);
}

}  // namespace tendora
