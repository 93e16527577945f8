/*
 * Compares an order sent by a device with the stored one, field by field, and answers the fields
 * to merge or an error. A draft takes every difference that isn't skipped; on other orders a
 * differing field outside kEditableOnRecordedOrder is refused. One refused field refuses the whole
 * push, so nothing is merged halfway.
 */
#include "domain/order_push.hpp"

#include <algorithm>
#include <string>

namespace tendora {
namespace {

std::string text_of(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

bool listed(const std::vector<std::string_view>& list, const std::string& key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

const std::vector<std::string_view> kVersionFields = {"_id", "updated_at", "created_at", "deleted_at"};
// What the order screens let anyone change on a recorded order without a dedicated action.
const std::vector<std::string_view> kEditableOnRecordedOrder = {"notes", "tags"};
const std::vector<std::string_view> kStateFields = {"status",   "cancelled",          "payment",
                                                    "archived", "fulfillment_status", "cancelled_at"};

}  // namespace

bool is_draft_order(const json& order) { return text_of(order, "status") == "draft"; }

// The flag or either spelling of the status is enough; the flag must be a JSON true, not text.
bool is_cancelled_order(const json& order) {
  const std::string s = text_of(order, "status");
  return (order.contains("cancelled") && order["cancelled"] == true) || s == "cancelled" || s == "canceled";
}

Result<json> order_push_changes(const json& stored, const json& sent,
                                const std::vector<std::string_view>& service_owned) {
  json changes = json::object();
  std::string refused;
  bool reopens = false;
  for (auto it = sent.begin(); it != sent.end(); ++it) {
    const std::string& key = it.key();
    if (listed(kVersionFields, key) || listed(service_owned, key)) continue;
    const auto have = stored.find(key);
    // A null sent for a field the stored order lacks counts as no change; otherwise resending a
    // recorded sale with empty fields would be refused.
    if (have != stored.end() ? *have == it.value() : it.value().is_null()) continue;
    if (is_draft_order(stored) || listed(kEditableOnRecordedOrder, key)) {
      changes[key] = it.value();
      continue;
    }
    // The loop goes on after a refusal so that the message names all refused fields together.
    refused += (refused.empty() ? "" : ", ") + key;
    reopens = reopens || listed(kStateFields, key);
  }
  if (refused.empty()) return changes;
  // A refused state field on a cancelled order gets its own error code.
  if (reopens && is_cancelled_order(stored))
    return bad_request("This order was cancelled; it cannot be reopened (" + refused + ")", "order_cancelled");
  return bad_request("A recorded sale cannot be changed (" + refused + ")", "order_recorded");
}

Status order_push_delete(const json& stored) {
  if (!is_draft_order(stored)) return conflict("Recorded sales are kept; only drafts can be deleted", "not_a_draft");
  return ok_status();
}

}  // namespace tendora
