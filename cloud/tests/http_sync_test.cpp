// Pull pages, push verdicts, offline orders and the change stream, against the real service.
#include <atomic>
#include <regex>
#include <set>

#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/sync_rules.hpp"
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// Exactly three decimals and a Z: with this fixed width, comparing two timestamps as text also
// orders them by time, which the tests below rely on.
const std::regex kIsoMs(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$)");

class SyncTest : public CloudTest {
 protected:
  // Status 200 covers the request as a whole; each mutation has its own verdict in the returned
  // array, in the order sent, and a rejected one still comes with a 200.
  json push(const std::string& token, const json& mutations) {
    auto r = call("POST", "/api/v1/sync/push", {{"mutations", mutations}}, token);
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body["results"];
  }
  // The query brings its own "?"; an empty one pulls from the start with the default limit.
  json pull(const std::string& token, const std::string& query) {
    auto r = call("GET", "/api/v1/sync/pull" + query, nullptr, token);
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body;
  }
  static json product(const std::string& id, const std::string& title) {
    return {{"_id", id}, {"title", title}, {"price", 10}};
  }
};

// The first page brings 500 of 1200 rows. The two writes that follow leave 700 + 2 rows to come,
// in pages of 500 and 202, which makes three pages in all.
TEST_F(SyncTest, PullPagesResumeAtTheHighWaterMarkAndMissNoWriteMadeDuringThePull) {
  const std::string token = register_owner("sync@shop.test");
  const std::string shop = call("GET", "/api/v1/sellers/me", nullptr, token).body["_id"];
  std::vector<std::string> ids;
  // Writing through the store puts all 1200 rows in with one write instead of 1200 requests.
  app_->store->write([&](WriteTx& tx) {
    for (int i = 0; i < 1200; ++i)
      ids.push_back(tx.put(shop, "products", object_id(), {{"title", "P" + std::to_string(i)}})["_id"]);
    return true;
  });

  auto page1 = pull(token, "?limit=500");
  ASSERT_EQ(page1["changes"]["products"].size(), 500u);
  ASSERT_TRUE(page1["has_more"].get<bool>());
  ASSERT_TRUE(std::regex_match(page1["server_time"].get<std::string>(), kIsoMs));

  // Writes land mid-pull: an edit of a row already delivered, and a new row.
  const std::string edited = page1["changes"]["products"][0]["_id"];
  // The edited row was already delivered, so it must come a second time, with its new title, later
  // in the same pull.
  call("PUT", "/api/v1/products/" + edited, {{"title", "Edited"}}, token);
  const std::string added = call("POST", "/api/v1/products", {{"title", "Late"}}, token).body["_id"];

  // A set, since the edited row arrives twice: 1202 rows delivered, 1201 different ids (1200 and
  // the added one).
  std::set<std::string> seen;
  for (const auto& row : page1["changes"]["products"]) seen.insert(row["_id"]);
  std::string cursor = page1["next_cursor"];
  std::string server_time = page1["server_time"];
  int pages = 1;
  bool edit_arrived = false;
  // The first page was fetched above, so the count starts at 1; the loop ends when has_more is
  // false and the cursor is set to empty.
  while (!cursor.empty()) {
    auto page = pull(token, "?limit=500&cursor=" + cursor);
    for (const auto& row : page["changes"]["products"]) {
      seen.insert(row["_id"]);
      // Assigned at each delivery of the row, so the last one decides.
      if (row["_id"] == edited) edit_arrived = row["title"] == "Edited";
    }
    // The mark may stay or advance between pages but not go back, because the last one becomes the
    // "since" of the next pull.
    EXPECT_GE(page["server_time"].get<std::string>(), server_time);
    server_time = page["server_time"];
    cursor = page["has_more"].get<bool>() ? page["next_cursor"].get<std::string>() : "";
    ++pages;
  }
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(seen.size(), 1201u);
  EXPECT_TRUE(seen.count(added));
  EXPECT_TRUE(edit_arrived);
  // Nothing is left after the stored high-water mark.
  EXPECT_EQ(pull(token, "?since=" + server_time)["changes"]["products"].size(), 0u);

  // A pull stopped after its first page resumes from that page's mark, not from "now".
  auto resumed = pull(token, "?limit=5000&since=" + page1["server_time"].get<std::string>());
  // 700 rows not yet delivered, plus the edited and the added one, make 702. The limit of 5000
  // lets them come in one page, so a smaller number would mean rows lost.
  EXPECT_EQ(resumed["changes"]["products"].size(), 1200u - 500u + 2u);
  // A cursor that cannot be read is an error for the caller; it does not quietly restart the pull
  // from the beginning.
  EXPECT_EQ(call("GET", "/api/v1/sync/pull?cursor=garbage", nullptr, token).status, 400);
}

// Nearly all the mutations act on one product, and their order matters: m1 creates it, m2 moves
// its version on, m3 edits from the version before m2, and m2 is then sent again.
TEST_F(SyncTest, PushMergesFieldsAndAnswersRepeatsWithDedup) {
  const std::string token = register_owner("push@shop.test");
  const std::string id = object_id();
  auto first = push(
      token,
      {{{"id", "m1"},
        {"table", "products"},
        {"op", "upsert"},
        {"row",
         {{"_id", id}, {"title", "Tea"}, {"price", 100}, {"stock", 5}, {"updated_at", "2020-01-01T00:00:00.000Z"}}}}});
  ASSERT_EQ(first[0]["status"], "ok");
  // Kept as the version that a device which missed m2 would still hold; m3 sends it below.
  const std::string v1 = first[0]["server_row"]["updated_at"];
  EXPECT_TRUE(std::regex_match(v1, kIsoMs));

  // An offline edit sends only the changed field, from a device whose clock runs ahead.
  auto second = push(token, {{{"id", "m2"},
                              {"table", "products"},
                              {"op", "upsert"},
                              {"row", {{"_id", id}, {"stock", 3}, {"updated_at", "2031-05-05T10:00:00Z"}}}}});
  EXPECT_EQ(second[0]["status"], "ok");
  // The title was not in the pushed row, so a missing field means "unchanged" and not "cleared".
  EXPECT_EQ(second[0]["server_row"]["title"], "Tea");
  EXPECT_EQ(second[0]["server_row"]["stock"], 3);
  // The version stays within five minutes of the service's clock, not years ahead with the device.
  const std::string v2 = second[0]["server_row"]["updated_at"];
  // The device claimed 2031; the stored version may lead the service's clock by kMaxClockLeadMs at
  // most.
  EXPECT_LE(*parse_iso(v2), now_ms() + kMaxClockLeadMs);

  // A stale edit is merged and reported as a conflict with the service's row.
  auto stale = push(token, {{{"id", "m3"},
                             {"table", "products"},
                             {"op", "upsert"},
                             {"row", {{"_id", id}, {"price", 120}, {"updated_at", v1}}}}});
  // "conflict" is a notice and not a refusal: the price of 120 is stored, and the row gets a
  // version later than v2 so that other devices pull it.
  EXPECT_EQ(stale[0]["status"], "conflict");
  EXPECT_EQ(stale[0]["server_row"]["price"], 120);
  EXPECT_GT(stale[0]["server_row"]["updated_at"].get<std::string>(), v2);
  // Compared as text, a time in 2029 or before sorts below "2030", while one taken from the 2031
  // device clock would sort above it.
  EXPECT_LT(stale[0]["server_row"]["updated_at"].get<std::string>(), "2030");

  // The mutation id alone marks the repeat. The different payload, stock 99, is ignored and the
  // answer carries the row as it stands, with stock 3.
  auto repeat =
      push(token, {{{"id", "m2"}, {"table", "products"}, {"op", "upsert"}, {"row", {{"_id", id}, {"stock", 99}}}}});
  EXPECT_EQ(repeat[0]["status"], "dedup");
  EXPECT_EQ(repeat[0]["server_row"]["stock"], 3);

  // m2 and m3 could leave the title out because their row existed; this id is new, so there is no
  // title to merge with.
  auto untitled = push(
      token, {{{"id", "m7"}, {"table", "products"}, {"op", "upsert"}, {"row", {{"_id", object_id()}, {"price", 5}}}}});
  EXPECT_EQ(untitled[0]["status"], "rejected");
  EXPECT_EQ(untitled[0]["reason"], "A product needs a title");

  // A malformed row id and a table that push does not accept, followed by a valid delete: two
  // rejections in a batch must not stop the third mutation.
  auto bad = push(token, {{{"id", "m4"}, {"table", "products"}, {"op", "upsert"}, {"row", {{"_id", "x"}}}},
                          {{"id", "m5"}, {"table", "wallets"}, {"op", "upsert"}, {"row", {{"_id", id}}}},
                          {{"id", "m6"},
                           {"table", "products"},
                           {"op", "delete"},
                           {"row", {{"_id", id}, {"deleted_at", "2031-05-05T10:00:00.000Z"}}}}});
  EXPECT_EQ(bad[0]["status"], "rejected");
  EXPECT_EQ(bad[1]["status"], "rejected");
  EXPECT_EQ(bad[2]["status"], "ok");
  // The deleted product still comes in a pull, marked with deleted_at, so that devices learn to
  // drop it, while a read by id answers 404. The size of 1 also shows that the rejected rows were
  // not stored.
  auto all = pull(token, "");
  ASSERT_EQ(all["changes"]["products"].size(), 1u);
  EXPECT_TRUE(all["changes"]["products"][0].contains("deleted_at"));
  EXPECT_EQ(call("GET", "/api/v1/products/" + id, nullptr, token).status, 404);
}

// Follows one sale of three units from the push to the printed receipt. The title holds "<b>" so
// that the receipt page can be checked for escaping at the end.
TEST_F(SyncTest, OfflineOrderIsKeptNumberedFiscalisedAndTakesStockOnce) {
  const std::string token = register_owner("till@shop.test");
  const std::string product_id =
      call("POST", "/api/v1/products", {{"title", "Soap <b>"}, {"price", 50}, {"stock", 10}}, token).body["_id"];
  const std::string buyer_id =
      call("POST", "/api/v1/buyers", {{"first_name", "Amina"}, {"email", "amina@buyer.test"}}, token).body["_id"];
  const std::string order_id = object_id();
  const json order = {{"_id", order_id},
                      {"customer", {{"_id", buyer_id}}},
                      {"created_at", "2031-05-05T10:00:00.000Z"},  // the till's clock runs years ahead
                      {"order_number", "OFF-ABC123"},
                      {"client_uuid", "abc123-xyz"},
                      {"items",
                       {{{"_id", object_id()},
                         {"title", "Soap <b>"},
                         {"product_id", product_id},
                         {"price", 50},
                         {"quantity", 3},
                         {"subtotal", 150}}}},
                      {"subtotal", 150},
                      {"total", 150},
                      {"payment", {{"status", "paid"}, {"method", "cash"}}},
                      {"etims_sync_status", "pending"},
                      {"platform", "pos-offline"}};
  auto r = push(token, {{{"id", "abc123-xyz"}, {"table", "orders"}, {"op", "upsert"}, {"row", order}}});
  ASSERT_EQ(r[0]["status"], "ok");
  EXPECT_EQ(r[0]["server_row"]["_id"], order_id);
  EXPECT_EQ(r[0]["server_row"]["client_uuid"], "abc123-xyz");
  // rfind with position 0 is a "starts with" test. The service gives the order its own number; the
  // one from the till moves to offline_number, checked below.
  EXPECT_EQ(r[0]["server_row"]["order_number"].get<std::string>().rfind("TND-", 0), 0u);
  // The till's time is kept as the time of supply, even though it is years ahead, while created_at
  // follows the service's clock.
  EXPECT_EQ(r[0]["server_row"]["time_of_supply"], "2031-05-05T10:00:00.000Z");
  EXPECT_LT(r[0]["server_row"]["created_at"].get<std::string>(), "2030");

  // The buyer's row carries the sale's figures, so a pull brings them to every device.
  json buyer;
  // Held in a named value because the loop refers into it; a temporary would be destroyed before
  // the first pass.
  const json pulled = pull(token, "");
  for (const auto& row : pulled["changes"]["customers"])
    if (row["_id"] == buyer_id) buyer = row;
  EXPECT_EQ(buyer["total_orders"], 1);
  // The buyer's total is in hundredths: a sale of 150 adds 15000.
  EXPECT_EQ(buyer["total_spent"], 15000);
  EXPECT_EQ(buyer["last_order_at"], r[0]["server_row"]["created_at"]);
  EXPECT_EQ(r[0]["server_row"]["offline_number"], "OFF-ABC123");
  // The orders search finds the sale by either number.
  for (const std::string& q : {std::string("off-abc123"), r[0]["server_row"]["order_number"].get<std::string>()}) {
    // The till's number is searched in lower case and must still match "OFF-ABC123".
    auto found = call("GET", "/api/v1/orders?q=" + q, nullptr, token).body["orders"];
    ASSERT_EQ(found.size(), 1u) << q;
    EXPECT_EQ(found[0]["_id"], order_id);
  }

  // The same sale under another id and mutation is recognised by its client key.
  json copy = order;
  // Only the row id and the mutation id change; client_uuid stays, and the answer must be the
  // first order's row. Stock then reads 10 - 3 = 7, where a second sale would leave 4.
  copy["_id"] = object_id();
  auto again = push(token, {{{"id", "other-mutation"}, {"table", "orders"}, {"op", "upsert"}, {"row", copy}}});
  EXPECT_EQ(again[0]["status"], "dedup");
  EXPECT_EQ(again[0]["server_row"]["_id"], order_id);
  EXPECT_EQ(call("GET", "/api/v1/products/" + product_id, nullptr, token).body["stock"], 7);

  // The simulated eTIMS answers a moment later.
  json stored;
  // Polls for at most 50 x 50 ms = 2.5 s; if the state never arrives, the check after the loop
  // reports it.
  for (int i = 0; i < 50; ++i) {
    stored = call("GET", "/api/v1/orders/" + order_id, nullptr, token).body;
    if (stored["etims_sync_status"] == "synced") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(stored["etims_sync_status"], "synced");
  EXPECT_FALSE(stored["etims_cu_number"].get<std::string>().empty());
  EXPECT_FALSE(stored["etims_invoice_number"].get<std::string>().empty());
  // The address ends in the client key that the till itself sent, not in the order's id or number.
  EXPECT_EQ(stored["etims_qr_url"], base_ + "/r/abc123-xyz");

  // Fetched without passing a token, as a customer who scans the code would. The title must appear
  // escaped and nowhere raw.
  auto receipt = call("GET", "/r/abc123-xyz");
  EXPECT_EQ(receipt.status, 200);
  EXPECT_NE(receipt.text.find("Soap &lt;b&gt;"), std::string::npos);
  EXPECT_EQ(receipt.text.find("Soap <b>"), std::string::npos);
  EXPECT_EQ(call("GET", "/r/unknown").status, 404);
}

TEST_F(SyncTest, StreamTakesTheQueryTokenAndDeliversAChange) {
  const std::string token = register_owner("stream@shop.test");
  // A bad token is answered with a status of its own before any stream begins.
  EXPECT_EQ(call("GET", "/api/v1/sync/stream?token=bad").status, 401);
  std::string received;
  std::string origin_header;
  std::atomic<bool> done{false};
  std::thread listener([&] {
    httplib::Client cli("127.0.0.1", port_);
    cli.set_read_timeout(5, 0);
    // The first callback sees the headers before any body arrives and returns true to go on. The
    // second gets the body and returns false once the change event is in, which makes Get return
    // and lets the thread end; a silent stream ends by the read timeout.
    cli.Get(("/api/v1/sync/stream?token=" + token).c_str(), {{"Origin", "tendora://app"}},
            [&](const httplib::Response& res) {
              origin_header = res.get_header_value("Access-Control-Allow-Origin");
              return true;
            },
            [&](const char* data, size_t len) {
              // Chunks need not match events, so the text is gathered and searched as a whole.
              received.append(data, len);
              done = received.find("event: change") != std::string::npos;
              return !done.load();
            });
  });
  for (int i = 0; i < 100 && received.find("connected") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  call("POST", "/api/v1/products", {{"title", "Fresh"}}, token);
  // received and origin_header are checked after the join, when the listener no longer writes to
  // them.
  listener.join();
  EXPECT_EQ(origin_header, "tendora://app");
  EXPECT_NE(received.find("event: change\ndata: {\"table\":\"products\"}"), std::string::npos) << received;
}

}  // namespace
}  // namespace tendora::test
