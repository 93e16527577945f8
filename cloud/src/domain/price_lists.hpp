#pragma once
// What a stored price list may hold: a name, rules with whole positive values (a percentage at
// most 100), dates as YYYY-MM-DD, tags and buyer ids as plain text. No storage or HTTP here.
#include <nlohmann/json.hpp>

#include "domain/result.hpp"

namespace tendora {

using nlohmann::json;

// Checks a whole price list and brings it to its stored form (trimmed name, plain ids, rules with
// a minimum quantity, empty dates dropped). Product titles are the caller's.
Status check_price_list(json& list);

}  // namespace tendora
