/*
 * Decides which customers belong to a segment by testing rules against a flat set of facts. Orders
 * go one by one through add_order into CustomerFigures, and customer_facts joins those totals with
 * the customer record. parse_segment_filter checks a filter and converts its values, and
 * segment_matches then compares it with the facts. Matching relies on that conversion: a rule that
 * skipped parsing must already hold a known field, a fitting operator and a value of the right
 * type.
 */
#include "domain/segments.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "domain/clock.hpp"

namespace tendora {
namespace {

enum class Kind { Numeric, Boolean, Text, Tag };

struct FieldRule {
  const char* field;
  Kind kind;
};

// The names must equal the keys that customer_facts writes. A field listed only here would parse,
// yet be tested as a missing value for each customer.
constexpr FieldRule kFields[] = {
    {"total_spent_kes", Kind::Numeric},  {"total_orders", Kind::Numeric}, {"last_order_days_ago", Kind::Numeric},
    {"has_abandoned", Kind::Boolean},    {"has_ordered", Kind::Boolean},  {"email_subscribed", Kind::Boolean},
    {"created_days_ago", Kind::Numeric}, {"status", Kind::Text},          {"email", Kind::Text},
    {"first_name", Kind::Text},          {"last_name", Kind::Text},       {"country", Kind::Text},
    {"customer_tags", Kind::Tag}};

// rule_matches handles the last operator of each list as its fallback, so one added here without
// its own branch there would silently behave like that fallback.
std::vector<std::string> operators(Kind k) {
  switch (k) {
    case Kind::Numeric:
      return {"gt", "gte", "lt", "lte", "eq", "ne"};
    case Kind::Boolean:
      return {"is", "is_not"};
    case Kind::Text:
      return {"eq", "ne", "contains", "not_contains", "starts_with"};
    case Kind::Tag:
      return {"contains", "not_contains"};
  }
  return {};
}

std::optional<Kind> kind_of(const std::string& field) {
  for (const auto& f : kFields)
    if (field == f.field) return f.kind;
  return std::nullopt;
}

std::string folded(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::string text(const json& j) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_number() || j.is_boolean()) return j.dump();
  return "";
}

// Accepts a number or text that is a number as a whole: " 12 " gives 12, but "12abc" is refused.
// The finite check turns away "inf", "nan" and overflowing values such as "1e999".
std::optional<double> number(const json& j) {
  if (j.is_number()) return j.get<double>();
  if (!j.is_string()) return std::nullopt;
  const std::string s = folded(j.get<std::string>());
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<bool> boolean(const json& j) {
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_string()) {
    const std::string s = folded(j.get<std::string>());
    if (s == "true") return true;
    if (s == "false") return false;
  }
  return std::nullopt;
}

bool rule_matches(const SegmentRule& r, const json& facts) {
  // Dereferenced without a test because parsing refuses unknown fields.
  const Kind k = *kind_of(r.field);
  // The contains test is needed because operator[] on a const json must not be given a missing
  // key. The null is a temporary, which the const reference keeps alive until the function ends.
  const json& have = facts.contains(r.field) ? facts[r.field] : json(nullptr);
  switch (k) {
    case Kind::Numeric: {
      // A customer without the figure (no orders yet) matches no comparison.
      if (!have.is_number()) return false;
      const double a = have.get<double>(), b = r.value.get<double>();
      if (r.op == "gt") return a > b;
      if (r.op == "gte") return a >= b;
      if (r.op == "lt") return a < b;
      if (r.op == "lte") return a <= b;
      if (r.op == "eq") return a == b;
      return a != b;
    }
    case Kind::Boolean: {
      // A missing or non-boolean fact counts as false, so "is false" matches it.
      const bool a = have.is_boolean() && have.get<bool>();
      return r.op == "is" ? a == r.value.get<bool>() : a != r.value.get<bool>();
    }
    case Kind::Text: {
      // Case and outer blanks are ignored on both sides, and a missing fact is compared as empty
      // text. An empty rule value is contained in any text, so "contains" then matches everyone
      // and "not_contains" no one.
      const std::string a = folded(text(have)), b = folded(r.value.get<std::string>());
      if (r.op == "eq") return a == b;
      if (r.op == "ne") return a != b;
      if (r.op == "contains") return a.find(b) != std::string::npos;
      if (r.op == "not_contains") return a.find(b) == std::string::npos;
      return a.starts_with(b);
    }
    case Kind::Tag: {
      // Unlike the text operators, "contains" here means one whole tag is equal: "vip" matches the
      // tag "VIP" but not "vip gold".
      const std::string b = folded(r.value.get<std::string>());
      bool found = false;
      if (have.is_array())
        for (const auto& t : have)
          if (folded(text(t)) == b) found = true;
      return r.op == "contains" ? found : !found;
    }
  }
  return false;
}

}  // namespace

bool counts_as_order(const OrderFacts& o) {
  return !o.cancelled && o.status != "draft" && o.status != "abandoned" && o.status != "cancelled" &&
         o.status != "canceled";
}

// Unpaid orders raise the count and the last order date but not the amount spent. Orders may come
// in any sequence, since the latest time is kept by comparison. f.abandoned is not touched here
// and must be set by the caller.
void add_order(CustomerFigures& f, const OrderFacts& o) {
  if (!counts_as_order(o)) return;
  ++f.orders;
  // Rounding each order to cents keeps the sum exact: 19.99 adds 1999.
  if (o.payment == "paid") f.spent_cents += std::llround(o.total * 100);
  if (!f.last_order_ms || o.at > *f.last_order_ms) f.last_order_ms = o.at;
}

// Both day figures start as null and stay so when there is no order or no readable creation date,
// which makes numeric rules on them fail, "ne" included.
json customer_facts(const json& c, const CustomerFigures& f, int64_t now) {
  constexpr double kDay = 86400000.0;
  auto str = [&](const char* k) { return c.contains(k) && c[k].is_string() ? c[k].get<std::string>() : std::string(); };
  bool subscribed = false;
  // A boolean email consent takes precedence, and the older-style flag marketing_opt_in is read
  // only without one.
  if (c.contains("marketing_consent") && c["marketing_consent"].is_object() &&
      c["marketing_consent"].contains("email") && c["marketing_consent"]["email"].is_boolean())
    subscribed = c["marketing_consent"]["email"].get<bool>();
  else if (c.contains("marketing_opt_in") && c["marketing_opt_in"].is_boolean())
    subscribed = c["marketing_opt_in"].get<bool>();
  // The country of the default address, else of the first, else the record's own.
  std::string country = str("country");
  if (c.contains("addresses") && c["addresses"].is_array() && !c["addresses"].empty()) {
    const json* pick = &c["addresses"][0];
    // With several addresses marked default, the last one wins. If the chosen address has no
    // country text, the record's own country stays.
    for (const auto& a : c["addresses"])
      if (a.is_object() && a.value("is_default", false)) pick = &a;
    if (pick->is_object() && pick->contains("country") && (*pick)["country"].is_string())
      country = (*pick)["country"].get<std::string>();
  }
  json facts = {{"total_spent_kes", static_cast<double>(f.spent_cents) / 100.0},
                {"total_orders", f.orders},
                {"last_order_days_ago", nullptr},
                {"has_abandoned", f.abandoned},
                {"has_ordered", f.orders > 0},
                {"email_subscribed", subscribed},
                {"created_days_ago", nullptr},
                {"status", str("status").empty() ? "active" : str("status")},
                {"email", str("email")},
                {"first_name", str("first_name")},
                {"last_name", str("last_name")},
                {"country", country},
                {"customer_tags",
                 c.contains("customer_tags") && c["customer_tags"].is_array() ? c["customer_tags"] : json::array()}};
  // Only full days count: an order placed 36 hours ago gives 1.
  if (f.last_order_ms) facts["last_order_days_ago"] = std::floor(static_cast<double>(now - *f.last_order_ms) / kDay);
  if (auto created = parse_iso(str("created_at")))
    facts["created_days_ago"] = std::floor(static_cast<double>(now - *created) / kDay);
  return facts;
}

// One bad rule rejects the whole filter, and the message gives its position counted from 1.
// Numeric and boolean values sent as text are stored as real numbers and booleans, as rule_matches
// expects.
Result<SegmentFilter> parse_segment_filter(const json& filter) {
  if (!filter.is_object()) return bad_request("The segment filter must be an object", "invalid_filter");
  SegmentFilter out;
  const std::string match = filter.value("match", "all");
  // Any other text than "any" means that all rules must match.
  out.match_any = match == "any";
  const json rules = filter.value("rules", json::array());
  if (!rules.is_array()) return bad_request("rules must be a list", "invalid_filter");
  int n = 0;
  for (const auto& r : rules) {
    ++n;
    const std::string where = "Rule " + std::to_string(n) + ": ";
    if (!r.is_object() || !r.contains("field") || !r["field"].is_string())
      return bad_request(where + "choose a field", "invalid_filter");
    SegmentRule rule{r["field"].get<std::string>(), r.value("op", ""), r.value("value", json(nullptr))};
    const auto kind = kind_of(rule.field);
    if (!kind) return bad_request(where + "unknown field " + rule.field, "invalid_filter");
    const auto ops = operators(*kind);
    if (std::find(ops.begin(), ops.end(), rule.op) == ops.end())
      return bad_request(where + "unknown operator for " + rule.field, "invalid_filter");
    if (*kind == Kind::Numeric) {
      auto v = number(rule.value);
      if (!v) return bad_request(where + "enter a number", "invalid_filter");
      rule.value = *v;
    } else if (*kind == Kind::Boolean) {
      auto v = boolean(rule.value);
      if (!v) return bad_request(where + "choose true or false", "invalid_filter");
      rule.value = *v;
    } else {
      rule.value = text(rule.value);
    }
    out.rules.push_back(std::move(rule));
  }
  return out;
}

bool segment_matches(const SegmentFilter& filter, const json& facts) {
  // Without this line, a filter with match_any set and no rules would match nobody.
  if (filter.rules.empty()) return true;
  for (const auto& r : filter.rules) {
    const bool hit = rule_matches(r, facts);
    if (filter.match_any && hit) return true;
    if (!filter.match_any && !hit) return false;
  }
  // Reaching this point means no rule hit in "any" mode, or none missed in "all" mode.
  return !filter.match_any;
}

// These filters bypass parse_segment_filter, so their values are written in the converted form. A
// customer with no counted order is in neither "first_time" nor "returning", since 0 is not 1 and
// not above it. An unknown id gives nullopt.
std::optional<SegmentFilter> builtin_segment(const std::string& id) {
  if (id == "all") return SegmentFilter{};
  if (id == "subscribed") return SegmentFilter{false, {{"email_subscribed", "is", true}}};
  if (id == "abandoned") return SegmentFilter{false, {{"has_abandoned", "is", true}}};
  if (id == "first_time") return SegmentFilter{false, {{"total_orders", "eq", 1.0}}};
  if (id == "returning") return SegmentFilter{false, {{"total_orders", "gt", 1.0}}};
  return std::nullopt;
}

}  // namespace tendora
