// The notification centre, its preferences, the development hook and the home dashboard.
#include "http_fixture.hpp"
#include "seed.hpp"

namespace tendora::test {
namespace {

// Exercises the notification endpoints, the preferences, the dashboard figures and the seller
// profile by sending requests and comparing the JSON answers. CloudTest supplies the calls, the
// tokens and the app, so the class adds nothing of its own. Apart from the development hook test,
// the tests sign in as the demo shop's owner and check counts that the demo data fixes, so a
// change to that data moves the numbers here. Steps within a test build on each other: later
// counts follow from what earlier calls created or marked.
class NotificationsTest : public CloudTest {};

TEST_F(NotificationsTest, PagesByBeforeCountsUnreadAndMarksRead) {
  const std::string owner = demo_owner_token();
  const std::string base = "/api/v1/sellers/me/notifications";
  EXPECT_EQ(call("GET", base + "/unread-count", nullptr, owner).body["unread_count"], 4);
  // Enough made in one go to share milliseconds; none may be lost between pages.
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(
        call("POST", "/dev/notifications", {{"title", "Order " + std::to_string(i)}, {"type", "order_update"}}, owner)
            .status,
        201);
  // Ids go into a set, so a row served twice would not raise the count; the page total checked
  // after the loop guards against that.
  std::set<std::string> seen;
  std::string before;
  int pages = 0;
  for (;;) {
    // The first request has no cursor; later ones pass the created_at of the last row received.
    // The loop relies on the service honouring it, since an ignored cursor would return the same
    // rows without end.
    auto page = call("GET", base + "?limit=30" + (before.empty() ? "" : "&before=" + before), nullptr, owner);
    ASSERT_EQ(page.status, 200) << page.text;
    const json& items = page.body["items"];
    // The empty page ends the loop before it is counted, so three requests give a page count of 2.
    if (items.empty()) break;
    ++pages;
    // Strictly greater, not equal: with a time as the cursor, two rows sharing one created_at
    // across a page break would cost the reader the second row.
    for (size_t i = 1; i < items.size(); ++i) EXPECT_GT(items[i - 1]["created_at"], items[i]["created_at"]);
    for (const auto& n : items) seen.insert(n["_id"].get<std::string>());
    before = items.back()["created_at"];
  }
  // 40 made here plus 8 from the demo data, read as one page of 30 and one of 18.
  EXPECT_EQ(seen.size(), 48u);
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(call("GET", base + "?before=yesterday", nullptr, owner).status, 400);

  auto first = call("GET", base + "?limit=2", nullptr, owner).body["items"];
  auto one = call("POST", base + "/mark-read", {{"ids", {first[0]["_id"]}}}, owner);
  EXPECT_EQ(one.body["modified"], 1);
  // 4 unread at the start plus 40 new ones makes 44, less the one just marked.
  EXPECT_EQ(one.body["unread_count"], 43);
  // Nothing has been added since, so the newest row is still the one marked above.
  const std::string read_at = call("GET", base + "?limit=1", nullptr, owner).body["items"][0]["read_at"];
  // Marking again leaves the first read time.
  EXPECT_EQ(call("POST", base + "/mark-read", {{"ids", {first[0]["_id"]}}}, owner).body["modified"], 0);
  EXPECT_EQ(call("GET", base + "?limit=1", nullptr, owner).body["items"][0]["read_at"], read_at);
  // Marking everything has its own flag; the word "all" in place of the id list is refused instead
  // of being taken as a request to mark the lot.
  EXPECT_EQ(call("POST", base + "/mark-read", {{"ids", "all"}}, owner).status, 400);
  auto all = call("POST", base + "/mark-read", {{"all", true}}, owner);
  EXPECT_EQ(all.body["modified"], 43);
  EXPECT_EQ(all.body["unread_count"], 0);
  EXPECT_EQ(call("GET", base + "/unread-count", nullptr, owner).body["unread_count"], 0);
}

TEST_F(NotificationsTest, DevelopmentHookNeedsAShopAndThisMachine) {
  register_owner("one@shop.test");
  register_owner("two@shop.test");
  // Without a token or an owner_email the hook cannot tell which of the two shops is meant.
  EXPECT_EQ(call("POST", "/dev/notifications", {{"title", "Hi"}}).body["error_code"], "shop_required");
  auto made = call("POST", "/dev/notifications", {{"title", "Hi"}, {"owner_email", "two@shop.test"}});
  ASSERT_EQ(made.status, 201) << made.text;
  EXPECT_EQ(made.body["is_read"], false);
  const std::string two = sign_in("two@shop.test", "Secret#123")["token"];
  // Exactly 1 shows that the hook chose the shop by email and that registering leaves no unread
  // notification behind.
  EXPECT_EQ(call("GET", "/api/v1/sellers/me/notifications/unread-count", nullptr, two).body["unread_count"], 1);
}

TEST_F(NotificationsTest, PreferencesAreCheckedAndTheCatalogueNamesEveryEvent) {
  const std::string owner = demo_owner_token();
  const std::string path = "/api/v1/sellers/me/notification-preferences";
  auto empty = call("GET", path, nullptr, owner);
  EXPECT_EQ(empty.body["language"], "en");
  EXPECT_EQ(empty.body["quiet_hours"]["allow_critical"], true);
  auto catalog = call("GET", path + "/events", nullptr, owner).body["events"];
  ASSERT_GT(catalog.size(), 5u);
  for (const auto& e : catalog)
    for (const char* k : {"id", "group", "label", "default_channels", "critical"}) EXPECT_TRUE(e.contains(k)) << k;

  // Starting from the body the service answered keeps the fields this test does not set, so the
  // PUT sends a full set of preferences.
  json prefs = empty.body;
  prefs["defaults"] = {{"email", false}};
  prefs["event_channels"] = {{"order.created", {{"whatsapp", true}}}};
  prefs["new_order_whatsapp_sources"] = {"online", "pos"};
  // The end is earlier in the day than the start, so this range runs over midnight, from 22:00 to
  // 07:00 the next morning, and has to be accepted.
  prefs["quiet_hours"] = {{"enabled", true},
                          {"start", "22:00"},
                          {"end", "07:00"},
                          {"timezone", "Africa/Nairobi"},
                          {"allow_critical", true}};
  auto saved = call("PUT", path, prefs, owner);
  ASSERT_EQ(saved.status, 200) << saved.text;
  // The PUT must answer exactly what a later GET reads, so a client can keep the answer without
  // loading again.
  EXPECT_EQ(call("GET", path, nullptr, owner).body, saved.body);

  struct Bad {
    const char* field;
    json value;
  };
  for (const auto& b : std::vector<Bad>{{"language", "fr"},
                                        {"defaults", {{"sms", true}}},
                                        {"event_channels", {{"order.created", {{"email", "yes"}}}}},
                                        {"quiet_hours", {{"enabled", true}, {"start", ""}, {"end", "07:00"}}},
                                        {"quiet_hours", {{"enabled", true}, {"start", "25:00"}, {"end", "07:00"}}},
                                        {"new_order_whatsapp_sources", {"online", "fax"}}}) {
    // Each case starts from a fresh copy of the body accepted above and replaces one top-level
    // field, so a refusal points to that field and no case affects the next.
    json sent = prefs;
    sent[b.field] = b.value;
    EXPECT_EQ(call("PUT", path, sent, owner).status, 400) << b.field << " " << b.value.dump();
  }
  const std::string cashier = staff_token(owner, "till@duka.demo", {"manage_orders"});
  // The body is the one the owner saved, so the 403 comes from the cashier's permissions and not
  // from the content.
  EXPECT_EQ(call("PUT", path, prefs, cashier).status, 403);
}

TEST_F(NotificationsTest, DashboardAndFinanceSummaryShowTheDemoShop) {
  const std::string owner = demo_owner_token();
  auto d = call("GET", "/api/v1/sellers/me/dashboard", nullptr, owner);
  ASSERT_EQ(d.status, 200) << d.text;
  EXPECT_GT(d.body["total_orders"].get<int>(), 150);
  EXPECT_EQ(d.body["pending_orders"], 3);
  EXPECT_EQ(d.body["low_stock"], 3);
  EXPECT_EQ(d.body["total_products"], 60);
  EXPECT_EQ(d.body["unread_notifications"], 4);
  // One amount per day with today last, which is why the next check reads back().
  EXPECT_EQ(d.body["sparkline"].size(), 30u);
  EXPECT_GT(d.body["sparkline"].back().get<double>(), 0) << "the demo shop has sold today";
  // The dashboard's own requests.
  EXPECT_EQ(call("GET", "/api/v1/orders?status=pending&limit=1", nullptr, owner).body["total"], 3);
  auto low = call("GET", "/api/v1/products/me?low_stock=true&status=active&limit=1", nullptr, owner);
  EXPECT_EQ(low.body["total"], 3);
  // The total counts the matching products, not the returned page: 3 match while limit=1 returns
  // one.
  EXPECT_EQ(low.body["products"].size(), 1u);

  auto f = call("GET", "/api/v1/sellers/me/finance/summary", nullptr, owner);
  ASSERT_EQ(f.status, 200);
  ASSERT_EQ(f.body["sparkline"].size(), 30u);
  double sum = 0;
  int days_with_sales = 0;
  for (const auto& v : f.body["sparkline"]) {
    sum += v.get<double>();
    // The comparison yields 0 or 1, so this counts the days with an amount above zero.
    days_with_sales += v.get<double>() > 0;
  }
  EXPECT_GT(days_with_sales, 20);
  // The sparkline is in whole currency units and the gross in cents. Adding doubles leaves tiny
  // errors, so the product is rounded: 0.1 + 0.2 times 100 comes out slightly above 30 and rounds
  // to 30.
  EXPECT_EQ(f.body["gross_sales_cents"], std::llround(sum * 100));
  EXPECT_EQ(f.body["payout_method_configured"], false);
  // A payout account is changed behind the login's password.
  const std::string password = seed_demo(*app_)->second;
  // The status is not checked here; a refused save would show in the summary read next, where the
  // flag would still be false.
  call("PUT", "/api/v1/sellers/me/payout-settings",
       {{"payout_method", "mpesa"}, {"mpesa_phone", "+254712345678"}, {"password", password}}, owner);
  EXPECT_EQ(call("GET", "/api/v1/sellers/me/finance/summary", nullptr, owner).body["payout_method_configured"], true);
}

TEST_F(NotificationsTest, SellerCarriesTheStoreAddressAndPayoutMethodTheHomeScreenReads) {
  const std::string owner = demo_owner_token();
  const std::string me = "/api/v1/sellers/me";
  auto seller = call("GET", me, nullptr, owner).body;
  EXPECT_EQ(seller["slug"], "mama-njeri-duka");
  EXPECT_EQ(seller["tenant_type"], "live");
  EXPECT_EQ(seller["split_payments"], true);
  EXPECT_EQ(seller["custom_domains"], json::array());
  // Before an account is saved the key is absent, not empty, so readers must test for its
  // presence.
  EXPECT_FALSE(seller.contains("payout_method"));

  // Domains and the payout method are their own records; the seller shows their current state.
  auto domain = call("POST", me + "/domains", {{"domain", "MamaNjeri.co.ke"}}, owner);
  ASSERT_EQ(domain.status, 201) << domain.text;
  const std::string id = domain.body["_id"];
  auto pending = call("GET", me, nullptr, owner).body["custom_domains"];
  ASSERT_EQ(pending.size(), 1u);
  // The name was sent with capitals and is stored in lower case.
  EXPECT_EQ(pending[0]["domain"], "mamanjeri.co.ke");
  EXPECT_EQ(pending[0]["status"], "pending");
  EXPECT_EQ(pending[0]["primary"], false);
  // Verifying turns the status from pending to active, and the second call sets the primary flag;
  // both are read back from the seller below.
  ASSERT_EQ(call("POST", me + "/domains/" + id + "/verify", json::object(), owner).status, 200);
  ASSERT_EQ(call("PUT", me + "/domains/" + id + "/primary", json::object(), owner).status, 200);
  call("PUT", me + "/payout-settings",
       {{"payout_method", "mpesa"}, {"mpesa_phone", "+254712345678"}, {"password", seed_demo(*app_)->second}}, owner);
  auto after = call("GET", me, nullptr, owner).body;
  EXPECT_EQ(after["custom_domains"][0]["status"], "active");
  EXPECT_EQ(after["custom_domains"][0]["primary"], true);
  EXPECT_EQ(after["payout_method"], "mpesa");
  // A profile save answers the same view.
  auto saved = call("PUT", me, {{"store_name", "Mama Njeri Duka Ltd"}}, owner);
  ASSERT_EQ(saved.status, 200) << saved.text;
  EXPECT_EQ(saved.body["payout_method"], "mpesa");
  // Renaming the store leaves the slug alone, so links built on it keep working.
  EXPECT_EQ(saved.body["slug"], "mama-njeri-duka");
  EXPECT_EQ(call("GET", "/api/v1/me", nullptr, owner).body["seller"]["custom_domains"].size(), 1u);

  // New shops get a handle of their own, even under the same name.
  register_owner("one@shop.test");
  // Both shops register under the same name, so the second handle gets the suffix -2.
  register_owner("two@shop.test");
  EXPECT_EQ(sign_in("one@shop.test", "Secret#123")["seller"]["slug"], "asha-shop");
  EXPECT_EQ(sign_in("two@shop.test", "Secret#123")["seller"]["slug"], "asha-shop-2");
}

}  // namespace
}  // namespace tendora::test
