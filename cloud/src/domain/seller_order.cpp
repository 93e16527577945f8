/*
 * Turns an order form's body into a stored record, working on a copy. Line amounts come first,
 * then discount and shipping, because the total reads all three from the copy; the billing name
 * likewise reads the customer written just before it. The body itself stays unchanged, so a block
 * can still read the form's shape after the copy's field is replaced.
 */
#include "domain/seller_order.hpp"

#include <algorithm>
#include <cstdint>

#include "domain/sale.hpp"

namespace tendora {
namespace {

std::string text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// A number sent as text, such as "5", counts as 0.
double number(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : 0;
}

}  // namespace

json seller_order_record(const json& body, const std::string& now) {
  json order = body;
  if (order.contains("items") && order["items"].is_array()) {
    double subtotal = 0;
    double units = 0;
    for (auto& item : order["items"]) {
      if (!item.is_object()) continue;
      const double qty = number(item, "quantity");
      // Each line is rounded before it is added, so the subtotal agrees with the amounts kept on
      // the items.
      const double line = round2(number(item, "price") * qty);
      item["subtotal"] = line;
      if (!item.contains("tax")) item["tax"] = 0;
      subtotal += line;
      units += qty;
    }
    order["subtotal"] = round2(subtotal);
    // Part units are cut off, not rounded: quantities 1.5 and 1 give 2.
    order["item_count"] = static_cast<int64_t>(units);
  }
  // The form's discount and shipping objects become the record's amounts.
  if (body.contains("discount") && body["discount"].is_object()) {
    // Bound to the body, since the next line replaces the order's discount object with a number.
    const json& d = body["discount"];
    order["discount"] = round2(number(d, "amount"));
    order["discount_type"] = text(d, "type").empty() ? "amount" : text(d, "type");
    order["discount_value"] = round2(number(d, "value"));
  }
  if (body.contains("shipping") && body["shipping"].is_object()) {
    order["shipping_cost"] = round2(number(body["shipping"], "amount"));
    order.erase("shipping");
  }
  if (order.contains("subtotal")) {
    if (!order.contains("tax")) order["tax"] = 0;
    // Subtotal 1000, discount 50 and shipping 200 give 1150; a discount above the other two gives
    // 0, not a negative total.
    order["total"] =
        round2(std::max(0.0, number(order, "subtotal") - number(order, "discount") + number(order, "shipping_cost")));
  }
  // The name key marks the form's customer; a customer object without it passes through unchanged.
  if (body.contains("customer") && body["customer"].is_object() && body["customer"].contains("name")) {
    const json& c = body["customer"];
    const std::string name = text(c, "name");
    order["customer"] = {{"first_name", name}, {"email", text(c, "email")}, {"phone", text(c, "phone")}};
    json ship = body.value("shipping_address", json::object());
    if (!ship.is_object()) ship = json::object();
    ship["full_name"] = name;
    ship["email"] = text(c, "email");
    ship["phone"] = text(c, "phone");
    if (!text(ship, "address").empty()) ship["address_line_1"] = text(ship, "address");
    if (text(ship, "country").empty()) ship["country"] = "Kenya";
    order["shipping_address"] = ship;
  }
  if (const std::string pin = text(body, "tax_id"); !pin.empty())
    order["billing_address"] = {{"full_name", text(order.value("customer", json::object()), "first_name")},
                                {"tax_id", pin}};
  if (body.contains("payment_due_later") && body["payment_due_later"].is_boolean()) {
    const bool later = body["payment_due_later"].get<bool>();
    order["payment"] =
        later ? json{{"status", "pending"}} : json{{"status", "paid"}, {"method", "cash"}, {"paid_at", now}};
    if (!later) order["time_of_supply"] = now;
    order.erase("payment_due_later");
  }
  if (!order.contains("fulfillment_status")) order["fulfillment_status"] = "unfulfilled";
  return order;
}

}  // namespace tendora
