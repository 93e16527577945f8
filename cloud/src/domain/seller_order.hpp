#pragma once
// An order keyed in on the back-office order form, as the record the service keeps: the form sends
// its lines, customer, address, PIN, discount and shipping; the service works out the amounts.
#include <nlohmann/json.hpp>
#include <string>

namespace tendora {

using nlohmann::json;

// The order record for the form's body. `now` stamps a paid order's payment. Fields the form does
// not send are left as they are, so older callers that send the record's own shape still work.
json seller_order_record(const json& body, const std::string& now);

}  // namespace tendora
