// Two services on one database, as several tills in several branches reach a shop's server:
// each sale is stored once whichever service takes it, and each service's streams hear the other.
#include <atomic>
#include <set>

#include "domain/crypto.hpp"
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// Starts a second App from a copy of the first one's configuration and runs it on its own thread,
// so a test can send the same data to port_ and other_port_ and compare the outcome. The base
// fixture is set up first, because its config is what gets copied, and torn down last, after the
// second service has stopped.
class SharedDatabaseTest : public CloudTest {
 protected:
  void SetUp() override {
    CloudTest::SetUp();
    // The same folder (its token secret) and the same database as the first service.
    Config config = app_->config;
    // Port 0 lets the system pick a free port, so the copy does not compete for the first
    // service's; bind() returns the number chosen.
    config.port = 0;
    auto other = App::create(config);
    ASSERT_TRUE(other.ok()) << other.error().message;
    other_ = std::move(*other);
    // Binding comes before the thread starts, so other_port_ is set when a test body reads it and
    // a failure ends the set-up here.
    auto port = other_->bind();
    ASSERT_TRUE(port.ok()) << port.error().message;
    other_port_ = *port;
    other_server_ = std::thread([this] { other_->run(); });
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a failed SetUp, hence the null and joinable checks.
    // stop() has to come before join(), which waits for run() to return, and the App is destroyed
    // only once its thread is done with it.
    if (other_) other_->stop();
    if (other_server_.joinable()) other_server_.join();
    other_.reset();
    CloudTest::TearDown();
  }
  // Each call opens its own client, so till threads share no connection. Returns the HTTP status,
  // or 0 when no answer came, in which case results is left untouched.
  static int push(int port, const std::string& token, const json& mutations, json* results = nullptr) {
    httplib::Client cli("127.0.0.1", port);
    cli.set_read_timeout(30, 0);
    auto r = cli.Post("/api/v1/sync/push", {{"Authorization", "Bearer " + token}},
                      json{{"mutations", mutations}}.dump(), "application/json");
    if (!r) return 0;
    if (results) *results = json::parse(r->body, nullptr, false)["results"];
    return r->status;
  }
  // One unit at 50. Two calls with the same key give rows with different _id values, so
  // client_uuid is what ties the repeats together.
  static json sale(const std::string& key, const std::string& product_id) {
    return {{"_id", object_id()},
            {"client_uuid", key},
            {"items", {{{"_id", object_id()}, {"product_id", product_id}, {"price", 50}, {"quantity", 1}}}},
            {"subtotal", 50},
            {"total", 50},
            {"payment", {{"status", "paid"}, {"method", "cash"}}},
            {"platform", "pos-offline"}};
  }

  std::unique_ptr<App> other_;
  std::thread other_server_;
  int other_port_ = 0;
};

// Four tills each send the same 60 sales in batches of 10: 240 mutations that must end as 60
// orders.
TEST_F(SharedDatabaseTest, TheSameSalesSentThroughBothServicesAtOnceAreStoredOnceAndTakeStockOnce) {
  const std::string token = register_owner("branches@shop.test");
  const std::string product_id =
      call("POST", "/api/v1/products", {{"title", "Soap"}, {"price", 50}, {"stock", 500}}, token).body["_id"];
  constexpr int kSales = 60;
  // Each till resends its sales: half under the same mutation id, half as a new mutation with a
  // new row id, which only the sale key tells apart.
  std::vector<std::thread> tills;
  std::atomic<int> refused{0};
  for (int till = 0; till < 4; ++till)
    tills.emplace_back([&, till] {
      // Tills 0 and 2 use the first service, 1 and 3 the second, so each sale reaches both.
      const int port = till % 2 == 0 ? port_ : other_port_;
      for (int first = 0; first < kSales; first += 10) {
        json batch = json::array();
        for (int i = first; i < first + 10; ++i) {
          const std::string key = "sale-" + std::to_string(i);
          // Sale 4 is "sale-4" from every till; sale 5 is "sale-5-till-0" to "sale-5-till-3".
          const std::string id = i % 2 == 0 ? key : key + "-till-" + std::to_string(till);
          batch.push_back({{"id", id}, {"table", "orders"}, {"op", "upsert"}, {"row", sale(key, product_id)}});
        }
        json results;
        if (push(port, token, batch, &results) != 200) ++refused;
        // The first copy to be stored answers "ok" and later ones "dedup". After a push without an
        // answer results is still null, so this loop adds nothing to the count.
        for (const auto& r : results)
          if (r.value("status", "") != "ok" && r.value("status", "") != "dedup") ++refused;
      }
    });
  for (auto& t : tills) t.join();
  EXPECT_EQ(refused, 0);

  // A multiset keeps repeats, so a sale stored twice shows up in both the size and the count
  // checks below; a set would hide it.
  std::multiset<std::string> keys;
  std::string cursor;
  // The cap of 20 pages ends the test even if has_more stays true.
  for (int page = 0; page < 20; ++page) {
    auto r = call("GET", "/api/v1/sync/pull?limit=500" + (cursor.empty() ? "" : "&cursor=" + cursor), nullptr, token);
    ASSERT_EQ(r.status, 200) << r.text;
    for (const auto& row : r.body["changes"]["orders"]) keys.insert(row.value("client_uuid", ""));
    if (!r.body["has_more"].get<bool>()) break;
    cursor = r.body["next_cursor"];
  }
  EXPECT_EQ(keys.size(), static_cast<size_t>(kSales));
  for (int i = 0; i < kSales; ++i) EXPECT_EQ(keys.count("sale-" + std::to_string(i)), 1u) << i;
  // 500 - 60 = 440; each repeat that took stock again would leave less.
  EXPECT_EQ(call("GET", "/api/v1/products/" + product_id, nullptr, token).body["stock"], 500 - kSales);
}

TEST_F(SharedDatabaseTest, ASalePushedToOneServiceReachesTheOtherServicesStream) {
  if (app_->store->engine() == std::string("sqlite")) GTEST_SKIP() << "one SQLite file serves one process";
  const std::string token = register_owner("fanout@shop.test");
  const std::string product_id =
      call("POST", "/api/v1/products", {{"title", "Soap"}, {"price", 50}, {"stock", 5}}, token).body["_id"];
  std::string received;
  std::atomic<bool> connected{false};
  std::thread listener([&] {
    httplib::Client cli("127.0.0.1", other_port_);
    cli.set_read_timeout(5, 0);
    // The deadline is checked only when data arrives; the read timeout above covers a silent
    // stream.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    cli.Get(("/api/v1/sync/stream?token=" + token).c_str(), [&](const char* data, size_t len) {
      received.append(data, len);
      // The whole text is searched each time, because a word may be split between two chunks.
      connected = received.find("connected") != std::string::npos;
      return received.find("event: change") == std::string::npos && std::chrono::steady_clock::now() < give_up;
    });
  });
  // Waits up to 200 x 10 ms = 2 s, so that the sale is pushed only once the stream is open.
  for (int i = 0; i < 200 && !connected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(connected);
  json results;
  ASSERT_EQ(push(port_, token,
                 {{{"id", "m-1"}, {"table", "orders"}, {"op", "upsert"}, {"row", sale("k-1", product_id)}}}, &results),
            200);
  EXPECT_EQ(results[0]["status"], "ok") << results;
  // The callback returns false at the change event, which ends Get; received is read only after
  // the join.
  listener.join();
  EXPECT_NE(received.find("event: change\ndata: {\"table\":\"orders\"}"), std::string::npos) << received;
  // The other service pulls what the first stored.
  httplib::Client cli("127.0.0.1", other_port_);
  auto pulled = cli.Get("/api/v1/sync/pull", {{"Authorization", "Bearer " + token}});
  ASSERT_TRUE(pulled);
  EXPECT_EQ(json::parse(pulled->body)["changes"]["orders"][0]["client_uuid"], "k-1");
}

}  // namespace
}  // namespace tendora::test
