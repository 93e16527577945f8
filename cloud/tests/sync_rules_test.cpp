/*
 * Checks the rules that decide how a device's changes merge with stored rows: timestamps,
 * versions, change positions and pull cursors. Two orderings run side by side: updated_at is a
 * text version compared to detect conflicts, while integer positions tell a pull where to
 * continue. A pull picks its start from a cursor or a time, and the high-water mark of its page
 * gives the place to go on from. Current times are passed in as arguments, so the results do not
 * depend on when the tests run.
 */
#include "domain/sync_rules.hpp"

#include <gtest/gtest.h>

#include "domain/clock.hpp"

namespace tendora {
namespace {

TEST(Clock, WritesTheFixedFormAndReadsDeviceForms) {
  EXPECT_EQ(iso_ms(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(iso_ms(1709294400123), "2024-03-01T12:00:00.123Z");
  struct Case {
    const char* text;
    std::optional<int64_t> ms;
  };
  // An offset is converted to UTC, so 15:00+03:00 equals 12:00Z. Digits beyond milliseconds are
  // cut, .1234567 giving 123. A bare date means midnight UTC, but a date with a time and no zone
  // is refused because its instant is unknown.
  const Case cases[] = {
      {"2024-03-01T12:00:00.123Z", 1709294400123},
      {"2024-03-01T12:00:00Z", 1709294400000},
      {"2024-03-01T15:00:00+03:00", 1709294400000},
      {"2024-03-01T12:00:00.1234567Z", 1709294400123},
      {"2024-03-01", 1709251200000},
      {"2024-03-01T12:00:00", std::nullopt},
      {"yesterday", std::nullopt},
      {"2024-13-01T00:00:00Z", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_iso(c.text), c.ms) << c.text;
}

TEST(UpdatedAt, IsLaterThanTheStoredAndAPlausiblePushedVersion) {
  const int64_t now = 1709294400000;  // 2024-03-01T12:00:00.000Z
  struct Case {
    std::optional<std::string> stored, pushed;
    const char* want;
  };
  // The result is the latest of three times: now, the stored version plus 1 ms, and the pushed
  // version plus 1 ms held to five minutes ahead. The limit applies to the pushed time only: a
  // stored version from 2030 still moves forward by 1 ms, otherwise the row would go back in time.
  // An unreadable pushed time is ignored.
  const Case cases[] = {
      {std::nullopt, std::nullopt, "2024-03-01T12:00:00.000Z"},
      {"2024-03-01T12:00:00.000Z", std::nullopt, "2024-03-01T12:00:00.001Z"},  // same millisecond
      {std::nullopt, "2024-03-01T12:03:00.000Z", "2024-03-01T12:03:00.001Z"},  // device a little ahead
      // A device years ahead moves the version no further than five minutes past now.
      {std::nullopt, "2031-01-01T00:00:00.000Z", "2024-03-01T12:05:00.000Z"},
      {"2024-03-01T12:05:00.000Z", "2031-01-01T00:00:00.000Z", "2024-03-01T12:05:00.001Z"},
      {"2030-06-01T00:00:00.000Z", "2024-01-01T00:00:00Z", "2030-06-01T00:00:00.001Z"},
      {std::nullopt, "not a time", "2024-03-01T12:00:00.000Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(next_updated_at(now, c.stored, c.pushed), c.want);
}

TEST(OrderTimes, TheSaleTimeIsKeptAndAFutureCreationIsNow) {
  const int64_t now = 1709294400000;  // 2024-03-01T12:00:00.000Z
  struct Case {
    json sent;
    const char* created;
    const char* supply;
  };
  // When created_at is moved to now, the value the device sent survives in time_of_supply, unless
  // the order already has a time_of_supply, which then stays. Unreadable text such as "soon" is
  // handled the same way.
  const Case cases[] = {
      {{{"created_at", "2024-03-01T11:00:00.000Z"}}, "2024-03-01T11:00:00.000Z", "2024-03-01T11:00:00.000Z"},
      {{{"created_at", "2031-01-01T00:00:00.000Z"}}, "2024-03-01T12:00:00.000Z", "2031-01-01T00:00:00.000Z"},
      {{{"created_at", "2031-01-01T00:00:00.000Z"}, {"time_of_supply", "2031-01-01T00:00:01.000Z"}},
       "2024-03-01T12:00:00.000Z",
       "2031-01-01T00:00:01.000Z"},
      {{{"created_at", "soon"}}, "2024-03-01T12:00:00.000Z", "soon"},
  };
  for (const auto& c : cases) {
    json order = c.sent;
    settle_order_times(order, now);
    EXPECT_EQ(order["created_at"], c.created) << c.sent.dump();
    EXPECT_EQ(order["time_of_supply"], c.supply) << c.sent.dump();
  }
  json bare = json::object();
  settle_order_times(bare, now);
  EXPECT_FALSE(bare.contains("created_at"));  // put stamps it with the version
}

TEST(ChangeClock, PositionsRiseEvenWhenTheWallClockStandsStill) {
  // The stamp is the larger of the wall clock and the last stamp plus one. A clock that has fallen
  // back to 900 after 1000 therefore still gives 1001.
  EXPECT_EQ(next_stamp(1000, 5), 1000);
  EXPECT_EQ(next_stamp(1000, 1000), 1001);
  EXPECT_EQ(next_stamp(900, 1000), 1001);
}

TEST(PullCursor, RoundTripsAndRefusesGarbage) {
  auto c = decode_cursor(encode_cursor({123456789}));
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->after, 123456789);
  EXPECT_FALSE(decode_cursor("!!").ok());
  // This one decodes to valid JSON but carries no position, so decoding alone is not enough for a
  // cursor to be accepted.
  EXPECT_FALSE(decode_cursor("e30").ok());  // "{}"
}

TEST(PullStart, CursorThenSinceThenEverything) {
  const int64_t clock = 1709294400500;
  // -1 lies before every position, so the pull delivers everything. Below, a since time becomes
  // its millisecond value, and a cursor wins when both are given.
  EXPECT_EQ(*pull_start("", "", clock), -1);
  EXPECT_EQ(*pull_start("2024-03-01T12:00:00.100Z", "", clock), 1709294400100);
  EXPECT_EQ(*pull_start("2024-03-01T12:00:00.100Z", encode_cursor({1709294400200}), clock), 1709294400200);
  // A mark this service never handed out (after its clock) starts over rather than skip rows.
  EXPECT_EQ(*pull_start("2099-01-01T00:00:00.000Z", "", clock), -1);
  // An unreadable time is an error for the caller, unlike a time past the clock, which restarts
  // the pull.
  EXPECT_FALSE(pull_start("soon", "", clock).ok());
}

TEST(HighWater, IsTheLastDeliveredPositionNeverNow) {
  // The arguments are the start, the last delivered position if there was one, and the clock. An
  // empty page keeps its start of 10, so nothing is skipped. Only an empty pull from the very
  // beginning, -1, takes the clock's 99.
  EXPECT_EQ(page_high_water(10, 42, 99), 42);
  EXPECT_EQ(page_high_water(10, std::nullopt, 99), 10);
  EXPECT_EQ(page_high_water(-1, std::nullopt, 99), 99);
  EXPECT_EQ(pull_page_size(std::nullopt), kPullPageDefault);
  // Sizes outside the range are moved to the nearest limit rather than refused.
  EXPECT_EQ(pull_page_size(10), kPullPageMin);
  EXPECT_EQ(pull_page_size(1 << 20), kPullPageMax);
}

TEST(Merge, SentFieldsWinExceptWhatTheServiceOwns) {
  const json stored = {{"_id", "a"}, {"title", "Tea"}, {"stock", 5}, {"order_number", "TND-1001"}};
  // Fields that were not sent keep their stored value, and those named in the last argument keep
  // it even when sent.
  const json merged = merge_row(stored, {{"stock", 3}, {"order_number", "OFF-ABC"}}, {"order_number"});
  EXPECT_EQ(merged["title"], "Tea");
  EXPECT_EQ(merged["stock"], 3);
  EXPECT_EQ(merged["order_number"], "TND-1001");
}

TEST(Verdict, ConflictOnlyWhenTheStoredRowMovedOn) {
  // With no stored row there is nothing to conflict with. Equal versions pass too, and a stored
  // row just 1 ms newer than the sent one is a conflict.
  EXPECT_EQ(upsert_verdict(std::nullopt, {{"updated_at", "2024"}}), "ok");
  EXPECT_EQ(upsert_verdict("2024-03-01T12:00:00.000Z", {{"updated_at", "2024-03-01T12:00:00.000Z"}}), "ok");
  EXPECT_EQ(upsert_verdict("2024-03-01T12:00:00.001Z", {{"updated_at", "2024-03-01T12:00:00.000Z"}}), "conflict");
}

TEST(RowProblem, AProductNeedsATitle) {
  EXPECT_EQ(row_problem("products", {{"title", "Tea"}}), std::nullopt);
  // Missing, blank, null and non-text titles all give the same message. The rule is tied to the
  // table, so an empty customer row passes.
  for (const json& row : {json::object(), json{{"title", "  "}}, json{{"title", nullptr}}, json{{"title", 5}}})
    EXPECT_EQ(row_problem("products", row), "A product needs a title") << row.dump();
  EXPECT_EQ(row_problem("customers", json::object()), std::nullopt);
}

TEST(Mutation, OnlyWellFormedEntriesPass) {
  const json good = {
      {"id", "m1"}, {"table", "orders"}, {"op", "upsert"}, {"row", {{"_id", "0123456789abcdef01234567"}}}};
  EXPECT_TRUE(parse_mutation(good).ok());
  // Each entry spoils one field of a fresh copy of the good mutation. The row is tried twice: once
  // as text instead of an object, once with an id of the wrong form.
  for (auto [key, value] : std::vector<std::pair<std::string, json>>{
           {"id", ""}, {"table", "users"}, {"op", "merge"}, {"row", "x"}, {"row", {{"_id", "ABC"}}}}) {
    json bad = good;
    bad[key] = value;
    EXPECT_FALSE(parse_mutation(bad).ok()) << key;
  }
}

}  // namespace
}  // namespace tendora
