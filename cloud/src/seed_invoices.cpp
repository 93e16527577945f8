/*
 * Writes three unpaid orders for one business customer and three invoices for other customers, in
 * the caller's transaction. An order is stored together with a row in the sales table that refers
 * to it. An invoice is composed from a request first, then given its number, dates, status and
 * event history before it is stored. Document numbers come from per-shop counters, so the order of
 * the calls decides which record gets which number.
 */
#include "seed_invoices.hpp"

#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/invoices.hpp"
#include "domain/sale.hpp"

namespace tendora {
namespace {

constexpr int64_t kDay = 86400000;

std::string name_of(const json& c) {
  return c["first_name"].get<std::string>() + " " + c["last_name"].get<std::string>();
}

// Stores an order with a single line. Discount, tax, shipping and service fee are all zero, so
// total equals subtotal and item_count equals qty; a change to one of these amounts must be
// carried into the others.
void order_on_account(WriteTx& tx, const std::string& shop, const json& customer, const json& product, int qty,
                      int days_ago, const std::string& location) {
  const double subtotal = round2(product["price"].get<double>() * qty);
  const std::string created = iso_ms(now_ms() - days_ago * kDay);
  // The same value goes into the order and its sales row, and so links the two.
  const std::string uuid = object_id();
  const json order = {{"order_number", "TND-" + std::to_string(tx.next_counter(shop, "order_number", 1001))},
                      {"client_uuid", uuid},
                      {"items",
                       {{{"_id", object_id()},
                         {"product_id", product["_id"]},
                         {"title", product["title"]},
                         {"price", product["price"]},
                         {"quantity", qty},
                         {"subtotal", subtotal},
                         {"discount", 0},
                         {"tax", 0}}}},
                      {"item_count", qty},
                      {"subtotal", subtotal},
                      {"discount", 0},
                      {"shipping_cost", 0},
                      {"tax", 0},
                      {"service_fee", 0},
                      {"total", subtotal},
                      {"currency", "KES"},
                      {"status", "processing"},
                      {"fulfillment_status", "fulfilled"},
                      {"payment", {{"status", "pending"}, {"method", "invoice"}}},
                      {"customer",
                       {{"_id", customer["_id"]},
                        {"first_name", customer["first_name"]},
                        {"last_name", customer["last_name"]},
                        {"email", customer["email"]},
                        {"phone", customer["phone"]}}},
                      {"tax_id", customer.value("kra_pin", "")},
                      {"platform", "manual"},
                      {"source", "manual"},
                      {"channel", "Manual order"},
                      {"location_id", location},
                      {"etims_sync_status", "skipped"},
                      {"created_at", created}};
  const std::string id = object_id();
  tx.put(shop, "orders", id, order);
  // stock_taken is set to 1 directly; the product counts stay as they were passed in.
  auto sale = tx.db().prepare("INSERT INTO sales(shop, client_uuid, order_id, stock_taken) VALUES(?1,?2,?3,1)");
  sale.bind(1, shop).bind(2, uuid).bind(3, id);
  sale.run();
}

// The state decides how far the history goes: a draft has only the created event, sent adds one
// more, and paid adds viewed and paid on top.
void invoice(WriteTx& tx, const std::string& shop, const json& customer, const json& lines, const std::string& terms,
             const std::string& state, int days_ago) {
  const json request = {{"customer",
                         {{"name", name_of(customer)},
                          {"email", customer["email"]},
                          {"phone", customer["phone"]},
                          {"kra_pin", customer.value("kra_pin", "")}}},
                        {"buyer_id", customer["_id"]},
                        {"items", lines},
                        {"tax_rate", 16},
                        {"terms", terms},
                        {"notes", "Thank you for your business."}};
  auto composed = compose_invoice(request, {});
  // A request that compose_invoice refuses is dropped here, before next_counter runs, so it uses
  // up no invoice number.
  if (!composed) return;
  json body = composed.value();
  const int64_t issued = now_ms() - days_ago * kDay;
  body["invoice_number"] = invoice_number(tx.next_counter(shop, "invoice_number", 1));
  body["issue_date"] = iso_ms(issued);
  body["created_at"] = iso_ms(issued);
  // Terms that give no days, or zero, leave the invoice without a due_date. With 14 days, an
  // invoice issued 20 days ago was due 6 days ago.
  if (const int days = invoice_term_days(terms).value_or(0); days > 0) body["due_date"] = iso_ms(issued + days * kDay);
  body["status"] = state;
  const std::string at = iso_ms(issued);
  const std::string email = customer["email"];
  // The extra braces make an array that holds one object, which the push_back calls below need.
  body["events"] = {{{"action", "created"}, {"timestamp", at}}};
  if (state != "draft") {
    body["sent_at"] = at;
    body["events"].push_back({{"action", "sent"}, {"note", email}, {"timestamp", at}});
  }
  // A paid invoice has also been through the block above, as its state is not draft. The events
  // stay in time order: issued 12 days ago, it is viewed 11 and paid 10 days ago.
  if (state == "paid") {
    const std::string paid = iso_ms(issued + 2 * kDay);
    body["paid_at"] = paid;
    body["paid_method"] = "mpesa";
    body["events"].push_back({{"action", "viewed"}, {"timestamp", iso_ms(issued + kDay)}});
    body["events"].push_back({{"action", "paid"}, {"note", "M-Pesa"}, {"timestamp", paid}});
  }
  tx.put(shop, "invoices", object_id(), body);
}

}  // namespace

void seed_invoices(WriteTx& tx, const std::string& shop, const std::vector<json>& products,
                   const std::vector<json>& customers, const std::string& location) {
  // With too few customers or products nothing at all is seeded, because the code below picks them
  // by position, up to customer 8 and product 21.
  if (customers.size() < 9 || products.size() < 30) return;
  // Juma Traders buys on account and settles by invoice.
  const json& traders = customers[8];
  // These orders are 6, 4 and 2 days old, and each has a pending payment with the method invoice.
  order_on_account(tx, shop, traders, products[0], 10, 6, location);
  order_on_account(tx, shop, traders, products[2], 6, 4, location);
  order_on_account(tx, shop, traders, products[21], 4, 2, location);

  invoice(tx, shop, customers[4],
          {{{"description", "Event catering — 40 guests"}, {"quantity", 1}, {"unit_price", 18000}},
           {{"description", "Delivery to Karen"}, {"quantity", 1}, {"unit_price", 1500}}},
          "net_7", "paid", 12);
  invoice(tx, shop, customers[7],
          {{{"description", "Kiondo baskets, wholesale"}, {"quantity", 12}, {"unit_price", 1200}}}, "net_14", "sent",
          20);
  invoice(tx, shop, customers[5], {{{"description", "Sufuria sets"}, {"quantity", 3}, {"unit_price", 2400}}},
          "due_on_receipt", "draft", 1);
}

}  // namespace tendora
