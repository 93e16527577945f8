/*
 * Prices a till sale from catalogue data, takes sold units off a product's stock and works out
 * what a voucher grants. price_sale works in shillings and voucher_discount_cents in whole cents,
 * so the voucher amount must be converted before it is passed to price_sale: 1250 cents go in as
 * 12.5. take_stock changes the product it is given and leaves storing it to the caller.
 */
#include "domain/sale.hpp"

#include <algorithm>
#include <cmath>

#include "domain/clock.hpp"
#include "domain/crypto.hpp"

namespace tendora {

double round2(double x) { return std::round(x * 100.0) / 100.0; }

namespace {

double number_or(const json& j, const char* key, double fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}
std::string text_or(const json& j, const char* key, const std::string& fallback = "") {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace

// Builds the order lines first, then applies one discount to the whole sale. Prices come from
// find_product, and a price sent in the item is ignored. The first bad item ends the work with an
// error, so no partly priced sale is returned.
Result<PricedSale> price_sale(const json& body,
                              const std::function<std::optional<json>(const std::string&)>& find_product,
                              double voucher_discount) {
  if (!body.contains("items") || !body["items"].is_array() || body["items"].empty())
    return bad_request("A sale needs at least one item");
  PricedSale sale;
  double gross = 0;
  for (const auto& item : body["items"]) {
    if (!item.is_object()) return bad_request("Each item must be an object");
    const std::string product_id = text_or(item, "product_id");
    if (product_id.empty()) return bad_request("Each item needs a product_id");
    if (!item.contains("quantity") || !item["quantity"].is_number()) return bad_request("Each item needs a quantity");
    const double quantity = item["quantity"].get<double>();
    // Written as !(quantity > 0) so that NaN is refused too. The upper bound keeps the int cast
    // for item_count within range for each line.
    if (!(quantity > 0) || quantity > 1e6 || std::floor(quantity) != quantity)
      return bad_request("Item quantities must be whole numbers above 0");
    auto product = find_product(product_id);
    if (!product) return bad_request("Product " + product_id + " is not in the catalogue", "product_not_found");
    const std::string variant_id = text_or(item, "variant_id");
    double price = number_or(*product, "price", 0);
    std::string variant_name = text_or(item, "variant_name");
    if (!variant_id.empty()) {
      bool found = false;
      for (const auto& v : product->value("variants", json::array())) {
        if (v.is_object() && text_or(v, "_id") == variant_id) {
          // A variant without a numeric price of its own sells at the product's price.
          price = number_or(v, "price", price);
          if (variant_name.empty()) variant_name = text_or(v, "name");
          found = true;
          break;
        }
      }
      if (!found) return bad_request("Variant " + variant_id + " is not in the catalogue", "variant_not_found");
    }
    const double line_subtotal = round2(price * quantity);
    // The gross adds unrounded amounts, so line subtotals need not add up to the sale's subtotal.
    // Two lines at 10.004 show 10.00 each, while the subtotal is 20.008 rounded to 20.01.
    gross += price * quantity;
    sale.item_count += static_cast<int>(quantity);
    json line = {{"_id", object_id()},
                 {"product_id", product_id},
                 {"title", text_or(*product, "title")},
                 {"variant_name", variant_name},
                 {"image", item.contains("image") && item["image"].is_string() ? item["image"].get<std::string>() : ""},
                 {"sku", text_or(*product, "sku")},
                 {"price", price},
                 {"quantity", quantity},
                 {"subtotal", line_subtotal},
                 {"discount", 0},
                 {"tax", 0},
                 {"status", "delivered"}};
    if (!variant_id.empty()) line["variant_id"] = variant_id;
    sale.items.push_back(std::move(line));
  }
  sale.subtotal = round2(gross);
  const std::string type = text_or(body, "discount_type", "amount");
  const double value = number_or(body, "discount_value", 0);
  if (type == "voucher") {
    sale.discount_type = "voucher";
    sale.discount = voucher_discount;
  } else if (type == "percentage") {
    sale.discount_type = "percentage";
    sale.discount_value = std::clamp(value, 0.0, 100.0);
    sale.discount = gross * sale.discount_value / 100.0;
  } else {
    // An unknown discount type also lands here and is treated as an amount, the default of
    // PricedSale.
    sale.discount_value = std::max(0.0, value);
    sale.discount = sale.discount_value;
  }
  // The discount cannot exceed the gross, so the total does not fall below zero.
  sale.discount = round2(std::clamp(sale.discount, 0.0, gross));
  // For vouchers and amounts the recorded value is what was really granted: 500 off a 300 sale
  // stores 300 and a total of 0. A percentage keeps its rate, so 10 off 250 stores 10 with a
  // discount of 25.
  if (sale.discount_type == "voucher" || sale.discount_type == "amount") sale.discount_value = sale.discount;
  sale.total = round2(gross - sale.discount);
  return sale;
}

namespace {
// Stock counts are whole units; keep them integers on the wire.
json units(double v) { return std::floor(v) == v ? json(static_cast<int64_t>(v)) : json(v); }
}  // namespace

// Stock is reduced even when there is too little, and the result only reports the shortage. With
// branches at 3 and 5, selling 4 from the first leaves -1 and 5, sets the product's stock to 4 and
// returns false.
bool take_stock(json& product, const std::string& variant_id, const std::string& location_id, double quantity) {
  bool enough = true;
  auto sum_of = [](const json& list, const char* key) {
    double total = 0;
    for (const auto& e : list)
      if (e.is_object() && e.contains(key) && e[key].is_number()) total += e[key].get<double>();
    return total;
  };
  bool at_branch = false;
  if (!location_id.empty() && product.contains("inventory_locations") && product["inventory_locations"].is_array()) {
    for (auto& entry : product["inventory_locations"]) {
      if (entry.is_object() && text_or(entry, "location_id") == location_id) {
        const double left = number_or(entry, "available", 0) - quantity;
        entry["available"] = units(left);
        enough = enough && left >= 0;
        at_branch = true;
        break;
      }
    }
  }
  bool on_variant = false;
  // The variant's count drops even when a branch already took the units, but then the branch alone
  // decides whether there was enough.
  if (!variant_id.empty() && product.contains("variants") && product["variants"].is_array()) {
    for (auto& v : product["variants"]) {
      if (v.is_object() && text_or(v, "_id") == variant_id) {
        const double left = number_or(v, "stock", 0) - quantity;
        v["stock"] = units(left);
        if (!at_branch) enough = enough && left >= 0;
        on_variant = true;
        break;
      }
    }
  }
  // Where a branch or variant was found, the product's total is recomputed from that list instead
  // of being reduced, so it stays equal to the sum of its parts.
  if (at_branch) {
    product["stock"] = units(sum_of(product["inventory_locations"], "available"));
  } else if (on_variant) {
    product["stock"] = units(sum_of(product["variants"], "stock"));
  } else {
    const double left = number_or(product, "stock", 0) - quantity;
    product["stock"] = units(left);
    enough = enough && left >= 0;
  }
  return enough;
}

// The checks run from the voucher's state to its dates, uses and minimum, and the first failure
// gives the error. used_count is only read here, so counting a use is up to the caller.
Result<long long> voucher_discount_cents(const json& v, long long subtotal_cents, int64_t now) {
  if (!v.value("is_active", true)) return bad_request("This code is not active", "voucher_inactive");
  const auto from = v.contains("valid_from") && v["valid_from"].is_string()
                        ? parse_iso(v["valid_from"].get<std::string>())
                        : std::nullopt;
  const auto until = v.contains("valid_until") && v["valid_until"].is_string()
                         ? parse_iso(v["valid_until"].get<std::string>())
                         : std::nullopt;
  // Both ends are inclusive, and a date that is missing or not text sets no bound.
  if (from && now < *from) return bad_request("This code is not valid yet", "voucher_not_started");
  if (until && now > *until) return bad_request("This code has expired", "voucher_expired");
  const auto limit = static_cast<long long>(number_or(v, "usage_limit", 0));
  // A limit of 0 or none means unlimited uses.
  if (limit > 0 && static_cast<long long>(number_or(v, "used_count", 0)) >= limit)
    return bad_request("This code has been used up", "voucher_depleted");
  const auto minimum = static_cast<long long>(number_or(v, "min_order_value", 0));
  if (subtotal_cents < minimum) return bad_request("The order is below this code's minimum", "voucher_minimum");
  const std::string type = text_or(v, "discount_type", "percentage");
  const double value = number_or(v, "discount_value", 0);
  long long cents = 0;
  if (type == "percentage") {
    // Ten percent of 12345 cents is 1234.5, which rounds to 1235; a max_discount of 1000 then
    // brings it to 1000.
    cents = std::llround(static_cast<double>(subtotal_cents) * std::clamp(value, 0.0, 100.0) / 100.0);
    const auto cap = static_cast<long long>(number_or(v, "max_discount", 0));
    if (cap > 0) cents = std::min(cents, cap);
  } else if (type == "fixed_amount") {
    cents = std::llround(value);
  }
  // A fixed 5000 on a subtotal of 3000 grants 3000, and an unknown type grants 0 without an error.
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  return std::clamp(cents, 0LL, std::max(0LL, subtotal_cents));
}

}  // namespace tendora
