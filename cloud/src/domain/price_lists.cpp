/*
 * Validates a price list and rewrites it in place to the form that is stored. check_price_list
 * runs the steps in order (name, active flag, dates, rules, then tags and buyers) and stops at the
 * first error. The list may already be partly rewritten by then, so a caller must not store it
 * after an error.
 */
#include "domain/price_lists.hpp"

#include <cmath>
#include <regex>
#include <set>

namespace tendora {
namespace {

std::string trimmed(const json& j) {
  if (!j.is_string()) return "";
  const std::string s = j.get<std::string>();
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// An id stored either as text or as an object with an `$oid` member.
std::string plain_id(const json& ref) {
  if (ref.is_string()) return ref.get<std::string>();
  if (ref.is_object() && ref.contains("$oid") && ref["$oid"].is_string()) return ref["$oid"].get<std::string>();
  return "";
}

bool whole_number(const json& j) { return j.is_number() && std::floor(j.get<double>()) == j.get<double>(); }

// The fixed width and zero padding let check_price_list compare two dates as plain text.
bool is_date(const std::string& s) {
  static const std::regex shape("^\\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\\d|3[01])$");
  return std::regex_match(s, shape);
}

Status check_date(json& list, const char* key) {
  if (!list.contains(key)) return ok_status();
  const std::string d = trimmed(list[key]);
  // A value that is not text also trims to "" and is dropped, so a key that survives this function
  // holds a valid date string.
  if (d.empty()) {
    list.erase(key);
    return ok_status();
  }
  if (!is_date(d)) return bad_request(std::string(key) + " must be a date as YYYY-MM-DD", "invalid_date");
  list[key] = d;
  return ok_status();
}

// Rules are rebuilt into a new array that replaces the old one only once each has passed. Members
// not checked here are carried over as they came.
Status check_rules(json& list) {
  json rules = json::array();
  for (const auto& r : list.value("rules", json::array())) {
    if (!r.is_object()) return bad_request("Every rule needs a product", "invalid_rule");
    json rule = r;
    const std::string product = plain_id(r.value("product_id", json()));
    if (product.empty()) return bad_request("Every rule needs a product", "invalid_rule");
    rule["product_id"] = product;
    const std::string type = r.value("adjustment_type", "");
    if (type != "percentage_discount" && type != "fixed_override")
      return bad_request("adjustment_type must be percentage_discount or fixed_override", "invalid_rule");
    const json value = r.value("adjustment_value", json());
    if (!whole_number(value) || value.get<double>() <= 0)
      return bad_request("adjustment_value must be a whole number above 0", "invalid_rule");
    if (type == "percentage_discount" && value.get<double>() > 100)
      return bad_request("A percentage discount cannot exceed 100", "invalid_rule");
    // A whole number sent as 10.0 passes the check and is stored as the integer 10.
    rule["adjustment_value"] = static_cast<int64_t>(value.get<double>());
    const json min = r.value("min_quantity", json(1));
    if (!min.is_null() && (!whole_number(min) || min.get<double>() < 0))
      return bad_request("min_quantity must be a whole number", "invalid_rule");
    // A missing, null or 0 minimum becomes 1, while a negative one was refused above.
    rule["min_quantity"] =
        min.is_null() || min.get<double>() < 1 ? int64_t{1} : static_cast<int64_t>(min.get<double>());
    rules.push_back(rule);
  }
  list["rules"] = rules;
  return ok_status();
}

// Keeps the first of each repeated entry and the original order, and skips entries that yield no
// text. A missing or non-array member gives an empty array.
json texts(const json& list, const char* key, bool ids) {
  json out = json::array();
  std::set<std::string> seen;
  if (!list.contains(key) || !list[key].is_array()) return out;
  for (const auto& v : list[key]) {
    const std::string t = ids ? plain_id(v) : trimmed(v);
    if (!t.empty() && seen.insert(t).second) out.push_back(t);
  }
  return out;
}

}  // namespace

Status check_price_list(json& list) {
  const std::string name = trimmed(list.value("name", json()));
  if (name.empty()) return bad_request("Price list name is required.", "name_required");
  list["name"] = name;
  if (!list.contains("is_active") || !list["is_active"].is_boolean()) list["is_active"] = false;
  TRY_STATUS(check_date(list, "valid_from"));
  TRY_STATUS(check_date(list, "valid_to"));
  // Both dates must have gone through check_date first, since get<std::string> throws on other
  // types. Equal dates pass, giving a list valid for one day.
  if (list.contains("valid_from") && list.contains("valid_to") &&
      list["valid_to"].get<std::string>() < list["valid_from"].get<std::string>())
    return bad_request("The end date cannot be before the start date", "invalid_dates");
  if (list.contains("rules") && !list["rules"].is_array()) return bad_request("rules must be a list", "invalid_rule");
  TRY_STATUS(check_rules(list));
  list["customer_tags"] = texts(list, "customer_tags", false);
  list["specific_buyers"] = texts(list, "specific_buyers", true);
  return ok_status();
}

}  // namespace tendora
