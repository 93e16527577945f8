#pragma once
// Pricing of a till sale from the catalogue, and the stock a recorded sale takes.
// Amounts are shillings rounded to cents; no storage or HTTP here.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "domain/result.hpp"

namespace tendora {

using nlohmann::json;

// round(100 × x) / 100, half away from zero as the client rounds positive amounts.
double round2(double x);

struct PricedSale {
  json items = json::array();  // order lines
  int item_count = 0;
  double subtotal = 0;
  double discount = 0;
  std::string discount_type = "amount";
  double discount_value = 0;
  double total = 0;
};

// `find_product` answers the stored product for an id (or nothing). `voucher_discount` is the
// amount a voucher grants on the subtotal, already checked by the caller.
Result<PricedSale> price_sale(const json& body,
                              const std::function<std::optional<json>(const std::string&)>& find_product,
                              double voucher_discount);

// Takes `quantity` units off a product: at the branch when the product keeps stock there,
// else off the variant, else off the product. Returns false when stock went below zero.
bool take_stock(json& product, const std::string& variant_id, const std::string& location_id, double quantity);

// The voucher's discount in cents for a subtotal in cents, or an error saying why it does not apply.
Result<long long> voucher_discount_cents(const json& voucher, long long subtotal_cents, int64_t now_ms);

}  // namespace tendora
