/*
 * Checks JSON proposed by a model server and builds new JSON from the parts that pass.
 * check_ivra_reply walks the reply and hands its actions to check_ivra_action, which picks
 * expense, order or reconciliation by type; each answers the accepted action or nullopt. One bad
 * field loses its whole action, while a bad source or action is left out and the rest of the reply
 * stays. The only shared state is compiled regexes, so calls may come in any order.
 */
#include "domain/ivra_contract.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>

namespace tendora {
namespace {

using nlohmann::json;

// Callers must pass an object, because key() throws for the elements of an array. Refusing extra
// keys, instead of ignoring them, is what lets reconciliation return its input unchanged.
bool only_keys(const json& o, std::initializer_list<const char*> keys) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    const std::string& name = it.key();
    if (std::none_of(keys.begin(), keys.end(), [&name](const char* key) { return name == key; })) return false;
  }
  return true;
}

bool hex24(const json& v) {
  static const std::regex re("^[0-9a-fA-F]{24}$");
  return v.is_string() && std::regex_match(v.get<std::string>(), re);
}

// Both bounds are allowed. A JSON number such as 5.0 is held as floating point and is refused even
// though its value is whole.
bool whole(const json& v, int64_t lo, int64_t hi) {
  if (!v.is_number_integer()) return false;
  const auto n = v.get<int64_t>();
  return n >= lo && n <= hi;
}

bool calendar_date(const json& v) {
  static const std::regex re(R"(^(\d{4})-(\d{2})-(\d{2})$)");
  std::smatch m;
  if (!v.is_string()) return false;
  const std::string s = v.get<std::string>();
  if (!std::regex_match(s, m, re)) return false;
  const int y = std::stoi(m[1]), mo = std::stoi(m[2]), d = std::stoi(m[3]);
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes days. 2024-02-29 passes because 2024 is a leap
  // year and the limit is 28 + 1; 1900-02-29 fails, as 1900 divides by 100 but not by 400.
  if (mo < 1 || mo > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= days[mo - 1] + (mo == 2 && leap ? 1 : 0);
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// An optional text: absent or blank is dropped, else kept trimmed; too long or not text breaks it.
bool optional_text(const json& in, json& out, const char* key, size_t max) {
  if (!in.contains(key) || in[key].is_null()) return true;
  if (!in[key].is_string()) return false;
  const std::string v = trim(in[key].get<std::string>());
  // The limit counts bytes after trimming, so outer blanks don't use it up.
  if (v.size() > max) return false;
  if (!v.empty()) out[key] = v;
  return true;
}

std::optional<json> expense(const json& a) {
  if (!only_keys(a, {"type", "amount_cents", "currency", "date", "payee", "note"})) return std::nullopt;
  // A missing key reads as null and so fails its test. The amount is in cents, up to
  // 1000000000000, which is KES 10,000,000,000.
  if (a.value("currency", json()) != "KES" || !whole(a.value("amount_cents", json()), 1, 1000000000000))
    return std::nullopt;
  json out = {{"type", "expense_draft"}, {"amount_cents", a["amount_cents"]}, {"currency", "KES"}};
  if (a.contains("date") && !a["date"].is_null()) {
    if (!calendar_date(a["date"])) return std::nullopt;
    out["date"] = a["date"];
  }
  if (!optional_text(a, out, "payee", 200) || !optional_text(a, out, "note", 1000)) return std::nullopt;
  return out;
}

std::optional<json> order(const json& a) {
  if (!only_keys(a, {"type", "customer_id", "items", "note"}) || !hex24(a.value("customer_id", json())))
    return std::nullopt;
  const json items = a.value("items", json());
  if (!items.is_array() || items.empty() || items.size() > 20) return std::nullopt;
  // Adds up quantities per product and variant so that repeated lines cannot pass the limit
  // together: 6000 and 5000 of one product make 11000 and refuse the order. The map serves only
  // this test; the lines go out as they came, unmerged.
  std::map<std::string, int64_t> merged;
  for (const auto& item : items) {
    if (!item.is_object() || !only_keys(item, {"product_id", "variant_id", "quantity"})) return std::nullopt;
    if (!hex24(item.value("product_id", json())) || !whole(item.value("quantity", json()), 1, 10000))
      return std::nullopt;
    if (item.contains("variant_id") && !item["variant_id"].is_null() && !hex24(item["variant_id"])) return std::nullopt;
    std::string key =
        item["product_id"].get<std::string>() + ":" +
        (item.contains("variant_id") && item["variant_id"].is_string() ? item["variant_id"].get<std::string>() : "");
    // A hex id may come in either letter case, so both spellings must share a key. A missing and a
    // null variant also share one, with nothing after the colon.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if ((merged[key] += item["quantity"].get<int64_t>()) > 10000) return std::nullopt;
  }
  json out = {{"type", "order_draft"}, {"customer_id", a["customer_id"]}, {"items", items}};
  if (!optional_text(a, out, "note", 500)) return std::nullopt;
  return out;
}

std::optional<json> reconciliation(const json& a) {
  static const std::regex key_re("^[A-Za-z0-9_-]{1,64}$");
  if (!only_keys(a, {"type", "account_key", "transaction_ids"})) return std::nullopt;
  const json key = a.value("account_key", json());
  const json ids = a.value("transaction_ids", json());
  if (!key.is_string() || !std::regex_match(key.get<std::string>(), key_re)) return std::nullopt;
  if (!ids.is_array() || ids.empty() || ids.size() > 20) return std::nullopt;
  std::set<std::string> seen;
  for (const auto& id : ids) {
    if (!hex24(id)) return std::nullopt;
    std::string low = id.get<std::string>();
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
    // insert reports false for an id already seen, so one repeat refuses the action.
    if (!seen.insert(low).second) return std::nullopt;
  }
  return a;
}

}  // namespace

std::optional<json> check_ivra_action(const json& action) {
  if (!action.is_object() || !action.contains("type") || !action["type"].is_string()) return std::nullopt;
  const std::string type = action["type"];
  if (type == "expense_draft") return expense(action);
  if (type == "order_draft") return order(action);
  if (type == "reconciliation_review") return reconciliation(action);
  // Photo and website proposals need tokens only this service can issue; a model server cannot make them.
  return std::nullopt;
}

std::optional<IvraChecked> check_ivra_reply(const json& reply) {
  if (!reply.is_object() || !reply.contains("content") || !reply["content"].is_string()) return std::nullopt;
  IvraChecked out;
  out.content = reply["content"].get<std::string>().substr(0, 20000);
  // Allows "/" alone or segments of letters, digits, _ and -, such as "/orders/12". A full web
  // address, "//", a trailing slash, a dot or a query doesn't match.
  static const std::regex path_re("^/([A-Za-z0-9_-]{1,64}(/[A-Za-z0-9_-]{1,64})*)?$");
  if (reply.contains("sources") && reply["sources"].is_array())
    for (const auto& s : reply["sources"]) {
      // Counts accepted sources, so the ones skipped below don't use up a place.
      if (out.sources.size() >= 12) break;
      if (!s.is_object() || !s.contains("label") || !s["label"].is_string() || !s.contains("path") ||
          !s["path"].is_string())
        continue;
      const std::string label = trim(s["label"].get<std::string>());
      const std::string path = s["path"].get<std::string>();
      if (label.empty() || label.size() > 120 || path.size() > 200 || !std::regex_match(path, path_re)) continue;
      out.sources.push_back({{"label", label}, {"path", path}});
    }
  if (reply.contains("actions") && reply["actions"].is_array())
    for (const auto& a : reply["actions"]) {
      if (out.actions.size() >= 5) break;
      if (auto ok = check_ivra_action(a)) out.actions.push_back(*ok);
    }
  return out;
}

}  // namespace tendora
