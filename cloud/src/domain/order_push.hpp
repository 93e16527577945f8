#pragma once
// What a device's push may do to an order the service already holds, by the same rules as the
// order screens: a draft may still be edited; a recorded sale keeps its lines, amounts, payment,
// customer and state, and takes only new notes and tags. No storage or HTTP here.
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "domain/result.hpp"

namespace tendora {

using nlohmann::json;

bool is_draft_order(const json& order);
bool is_cancelled_order(const json& order);

// The fields of `sent` to merge over `stored`: those that differ, less the version fields and
// `service_owned`. An honest resend of the same sale yields none. A refused change answers why.
Result<json> order_push_changes(const json& stored, const json& sent,
                                const std::vector<std::string_view>& service_owned);

// Only a draft may be deleted; a recorded sale stays for the books.
Status order_push_delete(const json& stored);

}  // namespace tendora
