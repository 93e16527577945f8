#pragma once
// The rules of synchronisation, free of storage and HTTP:
// row versions (`updated_at`), change positions (stamps), pull cursors and push verdicts.
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/result.hpp"

namespace tendora {

using nlohmann::json;

inline constexpr std::array<std::string_view, 9> kSyncTables = {
    "products", "orders", "customers", "staff", "suppliers", "purchase_orders", "segments", "till_sessions", "refunds"};
bool is_sync_table(std::string_view table);

// How far past the service's wall clock a pushed time may move a row version. A device whose
// clock runs years ahead would otherwise drag every later version of its rows with it.
inline constexpr int64_t kMaxClockLeadMs = 5 * 60 * 1000;

// A new row version, later than the stored version and the pushed row's own `updated_at`,
// so a device clock running a little ahead never makes the service's answer look older; a
// pushed time counts only up to kMaxClockLeadMs past now.
std::string next_updated_at(int64_t now_ms, const std::optional<std::string>& stored,
                            const std::optional<std::string>& pushed);

// A new order from a device: the device's time of the sale is kept as `time_of_supply`
// (as sent), while a `created_at` in the service's future becomes the service's now.
void settle_order_times(json& order, int64_t now_ms);

// Each write to a shop takes the next position on the shop's change clock. Positions are
// unique and rise in commit order (writes are serialised), so "everything after position p"
// never skips a write that lands during a pull.
inline int64_t next_stamp(int64_t now_ms, int64_t clock) { return now_ms > clock ? now_ms : clock + 1; }

struct PullCursor {
  int64_t after = 0;  // the position of the last row already delivered
};
std::string encode_cursor(const PullCursor& cursor);
Result<PullCursor> decode_cursor(std::string_view text);

// Where a pull page starts: after the cursor, else after `since`, else from the start (-1).
// A `since` beyond the shop's clock was not handed out by this service; it is ignored.
Result<int64_t> pull_start(std::string_view since, std::string_view cursor, int64_t clock);

// The page's high-water mark: the position of the last row delivered so far. An empty first
// page of a full pull reports the clock as read with the page, which no later write can precede.
int64_t page_high_water(int64_t start, std::optional<int64_t> last_delivered, int64_t clock);

inline constexpr int kPullPageDefault = 1000;
inline constexpr int kPullPageMin = 500;
inline constexpr int kPullPageMax = 5000;
int pull_page_size(std::optional<int> asked);

struct Mutation {
  std::string id;
  std::string table;
  std::string op;  // "upsert" or "delete"
  json row;
  std::string row_id;
};
// Checks one entry of a push; the error's message becomes the `rejected` reason.
Result<Mutation> parse_mutation(const json& entry);

// Offline edits carry only some fields: the sent fields go over the stored row. Fields the
// service owns keep their stored value once it has one.
json merge_row(const json& stored, const json& sent, const std::vector<std::string_view>& service_owned = {});

// Why a pushed row (merged over the stored one) cannot be kept, if it cannot.
std::optional<std::string> row_problem(std::string_view table, const json& row);

// `conflict` when the stored row moved on after the version the device started from.
std::string upsert_verdict(const std::optional<std::string>& stored_updated_at, const json& sent);

}  // namespace tendora
