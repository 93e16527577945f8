/*
 * Decides how a pushed change is checked, merged and versioned, and where a pull page starts and
 * ends. On the push side, parse_mutation vets the entry, upsert_verdict compares versions, and
 * merge_row builds the row that row_problem judges. On the pull side, decode_cursor feeds
 * pull_start, whose result page_high_water falls back on when a page is empty. The functions share
 * no state; the current time and the shop's clock are passed in.
 */
#include "domain/sync_rules.hpp"

#include <algorithm>

#include "domain/clock.hpp"
#include "domain/crypto.hpp"

namespace tendora {

bool is_sync_table(std::string_view table) {
  return std::find(kSyncTables.begin(), kSyncTables.end(), table) != kSyncTables.end();
}

// Takes the latest of now, the stored time plus 1 ms, and the pushed time plus 1 ms under its cap.
// With now at 1000 and a stored time of 1500 the result is 1501; a pushed time an hour ahead adds
// only five minutes to now. Text that does not parse is ignored.
std::string next_updated_at(int64_t now, const std::optional<std::string>& stored,
                            const std::optional<std::string>& pushed) {
  int64_t at = now;
  if (stored)
    if (auto ms = parse_iso(*stored)) at = std::max(at, *ms + 1);
  if (pushed)
    if (auto ms = parse_iso(*pushed)) at = std::max(at, std::min(*ms + 1, now + kMaxClockLeadMs));
  std::string text = iso_ms(at);
  // A stored text that is not in the fixed form may still sort after ours; step past it.
  if (stored && *stored >= text) {
    if (auto ms = parse_iso(*stored)) text = iso_ms(*ms + 1);
  }
  return text;
}

void settle_order_times(json& order, int64_t now) {
  if (!order.is_object()) return;
  const auto created = order.find("created_at");
  const bool has_created = created != order.end() && created->is_string();
  const auto supply = order.find("time_of_supply");
  // Must run before created_at is replaced below, or the device's own time of the sale would be
  // lost. A time_of_supply already sent as text is kept.
  if ((supply == order.end() || !supply->is_string()) && has_created) order["time_of_supply"] = *created;
  if (!has_created) return;
  const auto ms = parse_iso(order["created_at"].get<std::string>());
  // Text that cannot be read as a time is replaced by now as well, not only a future time.
  if (!ms || *ms > now) order["created_at"] = iso_ms(now);
}

std::string encode_cursor(const PullCursor& cursor) {
  return base64url(json{{"v", 1}, {"after", cursor.after}}.dump());
}

Result<PullCursor> decode_cursor(std::string_view text) {
  auto raw = base64url_decode(text);
  if (!raw) return bad_request("Invalid cursor", "invalid_cursor");
  // With exceptions turned off, bad JSON yields a discarded value, which fails the is_object test
  // below.
  const json j = json::parse(*raw, nullptr, false);
  if (!j.is_object() || !j.contains("after") || !j["after"].is_number_integer())
    return bad_request("Invalid cursor", "invalid_cursor");
  return PullCursor{j["after"].get<int64_t>()};
}

// A cursor wins over since, which is then not even parsed. The value -1 lies before position 0, so
// it asks for everything.
Result<int64_t> pull_start(std::string_view since, std::string_view cursor, int64_t clock) {
  if (!cursor.empty()) {
    TRY(c, decode_cursor(cursor));
    return c.after;
  }
  if (since.empty()) return int64_t{-1};
  auto ms = parse_iso(since);
  if (!ms) return bad_request("Invalid since: expected an ISO 8601 time", "invalid_since");
  if (*ms > clock) return int64_t{-1};
  return *ms;
}

int64_t page_high_water(int64_t start, std::optional<int64_t> last_delivered, int64_t clock) {
  if (last_delivered) return *last_delivered;
  // Nothing new after a known position: the same position is handed back, so the next pull resumes
  // there.
  if (start >= 0) return start;
  return clock;
}

int pull_page_size(std::optional<int> asked) {
  if (!asked) return kPullPageDefault;
  // An asked size of 100 becomes 500 and 9000 becomes 5000; out-of-range sizes are not an error.
  return std::clamp(*asked, kPullPageMin, kPullPageMax);
}

// Each type test comes before the matching get, which would throw on another type. The id may hold
// up to 128 bytes, and updated_at may be absent or null but not a number.
Result<Mutation> parse_mutation(const json& e) {
  if (!e.is_object()) return bad_request("mutation must be an object");
  Mutation m;
  if (!e.contains("id") || !e["id"].is_string() || e["id"].get<std::string>().empty() ||
      e["id"].get<std::string>().size() > 128)
    return bad_request("mutation id is required");
  m.id = e["id"].get<std::string>();
  if (!e.contains("table") || !e["table"].is_string() || !is_sync_table(e["table"].get<std::string>()))
    return bad_request("unknown table");
  m.table = e["table"].get<std::string>();
  if (!e.contains("op") || !e["op"].is_string()) return bad_request("unknown op");
  m.op = e["op"].get<std::string>();
  if (m.op != "upsert" && m.op != "delete") return bad_request("unknown op");
  if (!e.contains("row") || !e["row"].is_object()) return bad_request("row must be an object");
  m.row = e["row"];
  if (!m.row.contains("_id") || !m.row["_id"].is_string() || !is_object_id(m.row["_id"].get<std::string>()))
    return bad_request("row _id must be 24 lower-case hexadecimal digits");
  m.row_id = m.row["_id"].get<std::string>();
  if (m.row.contains("updated_at") && !m.row["updated_at"].is_string() && !m.row["updated_at"].is_null())
    return bad_request("row updated_at must be text");
  return m;
}

json merge_row(const json& stored, const json& sent, const std::vector<std::string_view>& service_owned) {
  json out = stored.is_object() ? stored : json::object();
  for (auto it = sent.begin(); it != sent.end(); ++it) {
    const bool owned = std::find(service_owned.begin(), service_owned.end(), it.key()) != service_owned.end();
    // A stored null does not count as a value, so the sender may still fill a service-owned field
    // once. For other fields even a sent null replaces what is stored.
    if (owned && out.contains(it.key()) && !out[it.key()].is_null()) continue;
    out[it.key()] = it.value();
  }
  return out;
}

std::optional<std::string> row_problem(std::string_view table, const json& row) {
  if (table == "products") {
    const auto title = row.find("title");
    if (title == row.end() || !title->is_string() ||
        title->get<std::string>().find_first_not_of(" \t\r\n") == std::string::npos)
      return "A product needs a title";
  }
  return std::nullopt;
}

std::string upsert_verdict(const std::optional<std::string>& stored_updated_at, const json& sent) {
  if (!stored_updated_at) return "ok";
  const auto it = sent.find("updated_at");
  if (it == sent.end() || !it->is_string()) return "ok";
  // Compared as text, which follows time order only when both versions have the same fixed form.
  // Equal versions are "ok", and so is a row sent without a version.
  return *stored_updated_at > it->get<std::string>() ? "conflict" : "ok";
}

}  // namespace tendora
