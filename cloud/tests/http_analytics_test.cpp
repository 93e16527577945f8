// Analytics and marketing figures over HTTP against the demo shop's orders and visit log, and the
// development hook that records a storefront visit.
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

class AnalyticsTest : public CloudTest {};

TEST_F(AnalyticsTest, TheDemoMonthHasFiguresForEveryPeriod) {
  const std::string owner = demo_owner_token();
  // The first element spells out std::pair so that the type of the list can be deduced; the others
  // take it over.
  for (const auto& [period, days] : {std::pair{"7d", 7}, {"30d", 30}, {"90d", 90}}) {
    const auto r = call("GET", std::string("/api/v1/sellers/me/analytics?period=") + period, nullptr, owner);
    ASSERT_EQ(r.status, 200) << r.text;
    const json& d = r.body;
    // The series has one entry for each day of the period, so a day without visits must appear
    // too; a chart can then use the position as the day.
    EXPECT_EQ(d["daily_views"].size(), static_cast<size_t>(days));
    EXPECT_EQ(d["daily_revenue"].size(), static_cast<size_t>(days));
    EXPECT_GT(d["summary"]["store_views"]["value"].get<double>(), 0);
    EXPECT_GT(d["summary"]["total_revenue"]["value"].get<double>(), 0);
    const json& f = d["funnel"];
    // Only two pairs of steps are compared: views against carts, and checkouts against purchases.
    // Carts and checkouts are not held against each other.
    EXPECT_GE(f["page_view"].get<int>(), f["add_to_cart"].get<int>());
    EXPECT_GE(f["begin_checkout"].get<int>(), f["purchase"].get<int>());
    EXPECT_FALSE(d["traffic_sources"].empty());
    EXPECT_FALSE(d["top_pages"].empty());
    EXPECT_FALSE(d["top_products"].empty());
  }
  // The month before the last one is in the log, so the 30-day change is known; 90 days reaches
  // past the log's start, so its previous period had no views and the change is unknown.
  const auto month = call("GET", "/api/v1/sellers/me/analytics?period=30d", nullptr, owner).body;
  EXPECT_TRUE(month["summary"]["store_views"]["change_pct"].is_number());
  const auto quarter = call("GET", "/api/v1/sellers/me/analytics?period=90d", nullptr, owner).body;
  // Null keeps "no earlier figure to compare with" apart from 0, which would read as no change.
  EXPECT_TRUE(quarter["summary"]["store_views"]["change_pct"].is_null());

  const auto m = call("GET", "/api/v1/sellers/me/marketing?period=30d", nullptr, owner);
  ASSERT_EQ(m.status, 200) << m.text;
  EXPECT_GT(m.body["summary"]["total_link_clicks"].get<int>(), 0);
  EXPECT_FALSE(m.body["channel_attribution"].empty());
  EXPECT_FALSE(m.body["share_links"].empty());
  // As with the analytics series, days without marketing visits still count towards the 30.
  EXPECT_EQ(m.body["daily_marketing_views"].size(), 30u);
}

// A period outside the known ones must not fall back silently to a default, as the caller would
// then read figures for the wrong span.
TEST_F(AnalyticsTest, AnUnknownPeriodIsRefused) {
  const std::string owner = demo_owner_token();
  for (const char* path : {"/api/v1/sellers/me/analytics?period=1y", "/api/v1/sellers/me/marketing?period=x"})
    EXPECT_EQ(call("GET", path, nullptr, owner).status, 400) << path;
}

TEST_F(AnalyticsTest, APostedVisitShowsInTheLiveWindow) {
  const std::string owner = demo_owner_token();
  // The demo log may already have visits in the live window, so later checks compare with this
  // state. auto makes a copy, which outlives the temporary reply.
  const auto before = call("GET", "/api/v1/sellers/me/analytics?period=7d", nullptr, owner).body["live"];
  const auto posted = call("POST", "/dev/visits",
                           {{"session_id", "watcher-1"},
                            {"event", "add_to_cart"},
                            {"page", "product"},
                            {"path", "/products/kikoi"},
                            {"title", "Kikoi wrap"},
                            {"country", "ug"},
                            {"source", "instagram"},
                            {"device", "tablet"}});
  ASSERT_EQ(posted.status, 200) << posted.text;
  const auto live = call("GET", "/api/v1/sellers/me/analytics?period=7d", nullptr, owner).body["live"];
  // The session id is new, so one event raises the visitor count by one as well as the event
  // count.
  EXPECT_EQ(live["visitors"].get<int>(), before["visitors"].get<int>() + 1);
  // before is const, and reading a missing key from a const json is undefined, so the reply has to
  // list add_to_cart even when its count is 0.
  EXPECT_EQ(live["events"]["add_to_cart"].get<int>(), before["events"]["add_to_cart"].get<int>() + 1);
  // The newest event comes first, so the posted visit is at index 0.
  const json& latest = live["recent_events"][0];
  EXPECT_EQ(latest["session_id"], "watcher-1");
  // The country was posted as "ug" and is stored in capitals.
  EXPECT_EQ(latest["country"], "UG");
  EXPECT_EQ(latest["title"], "Kikoi wrap");
}

TEST_F(AnalyticsTest, ABadVisitIsRefusedAndRecordsNothing) {
  const std::string owner = demo_owner_token();
  const auto before = call("GET", "/api/v1/sellers/me/analytics?period=7d", nullptr, owner).body["live"]["visitors"];
  // Each body holds one field with a bad value, among them a path without its leading slash, a
  // three-letter country and a title that is a number.
  for (const json& body : {json{{"event", "login"}}, json{{"page", "admin"}}, json{{"path", "products"}},
                           json{{"device", "fridge"}}, json{{"country", "KEN"}}, json{{"title", 5}}})
    EXPECT_EQ(call("POST", "/dev/visits", body).status, 400) << body.dump();
  // An unchanged visitor count shows that the six refused posts were not logged before they were
  // checked.
  EXPECT_EQ(call("GET", "/api/v1/sellers/me/analytics?period=7d", nullptr, owner).body["live"]["visitors"], before);
}

}  // namespace
}  // namespace tendora::test
