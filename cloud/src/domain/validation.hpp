#pragma once
// Types and ranges of the fields the service computes with, checked before anything is stored.
// Absent fields pass and `null` counts as absent; the first wrong field is named in a 400
// ("items[1].quantity must be a number above 0"). No storage or HTTP here.
#include <nlohmann/json.hpp>
#include <string_view>

#include "domain/result.hpp"

namespace tendora {

using nlohmann::json;

// An order row: a device's offline sale, a back-office order or a draft.
Status check_order_fields(const json& order);
// The body of a till sale or checkout.
Status check_sale_request(const json& body);
// A product's prices, stock counts, variants and stock per branch.
Status check_product_fields(const json& product);
// A customer's contact fields, tags, addresses and consent flags.
Status check_customer_fields(const json& customer);

// A refund a till records: its order, returned lines, amount and method.
Status check_refund_fields(const json& refund);
// A till shift: float, cash movements and the count at closing.
Status check_till_session_fields(const json& session);

// A client-made key of a sale (`client_uuid`): 1 to 128 letters, digits or "-_.:".
bool is_client_key(std::string_view key);

// An order line keyed in by hand names no product record: its id is "custom_" and digits.
bool is_custom_item_id(std::string_view id);

}  // namespace tendora
