#pragma once
// Customer segments: a filter of rules over a customer's facts. No storage, no HTTP.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "domain/result.hpp"

namespace tendora {

using nlohmann::json;

struct SegmentRule {
  std::string field, op;
  json value;  // a number for numeric fields, a bool for boolean ones, else text
};

struct SegmentFilter {
  bool match_any = false;
  std::vector<SegmentRule> rules;
};

// The facts a rule reads, from one customer and the figures of their orders:
// total_spent_kes, total_orders, last_order_days_ago (null without orders), has_abandoned,
// has_ordered, email_subscribed, created_days_ago, status, email, first_name, last_name,
// country, customer_tags.
struct CustomerFigures {
  int64_t orders = 0;
  int64_t spent_cents = 0;
  std::optional<int64_t> last_order_ms;
  bool abandoned = false;
};
json customer_facts(const json& customer, const CustomerFigures& figures, int64_t now_ms);

// One of a customer's orders as the figures read it. Drafts, abandoned and cancelled orders
// do not count; only paid ones add to the amount spent.
struct OrderFacts {
  std::string status, payment;
  double total = 0;
  int64_t at = 0;
  bool cancelled = false;
};
bool counts_as_order(const OrderFacts& order);
void add_order(CustomerFigures& figures, const OrderFacts& order);

// Checks fields, operators and values; `{match, rules}` (rules may be empty).
Result<SegmentFilter> parse_segment_filter(const json& filter);
bool segment_matches(const SegmentFilter& filter, const json& facts);
// The built-in tabs of the customer list ("all", "subscribed", "abandoned", "first_time",
// "returning"); nullopt for any other id.
std::optional<SegmentFilter> builtin_segment(const std::string& id);

}  // namespace tendora
