// Till shifts and refunds: pushed from tills once, stock back, the order's refund state, store
// credit and the simulated eTIMS credit note against the sale's invoice.
#include <chrono>
#include <cmath>
#include <thread>

#include "domain/crypto.hpp"
#include "http_fixture.hpp"
#include "sales.hpp"

namespace tendora::test {
namespace {

// Makes a sale as a till would and refunds it either through the sync push or the online endpoint,
// to compare how the two treat repeats and excess. sell() and refund() have to agree on the line
// key "line-1", by which a refund names the goods it returns.
class TillTest : public CloudTest {
 protected:
  // Sends a single mutation, so its verdict is the first and only result.
  json push(const std::string& token, const std::string& table, const std::string& id, const json& row) {
    auto r = call("POST", "/api/v1/sync/push",
                  {{"mutations", {{{"id", id}, {"table", table}, {"op", "upsert"}, {"row", row}}}}}, token);
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body["results"][0];
  }
  // Asks the service again at each call, so the stock read from it is current; a copy saved
  // earlier keeps the old figure for comparison.
  json product(const std::string& token) {
    return call("GET", "/api/v1/products/me?search=Cooking", nullptr, token).body["products"][0];
  }
  // An offline cash sale of three units, pushed as a till does.
  json sell(const std::string& token, const json& oil, const json& customer = nullptr) {
    const double price = oil["price"];
    // With a price of P the total is 3P, paid as P by mpesa and 2P in cash. The customer hands
    // over 2P + 50 and gets 50 back, so the payment amounts add up to the total and the change
    // stays out of them. Each call makes a new client_uuid, so two calls are two sales.
    json order = {{"_id", object_id()},
                  {"order_number", "OFF-T1"},
                  {"client_uuid", "sale-" + object_id()},
                  {"items",
                   {{{"_id", "line-1"},
                     {"title", oil["title"]},
                     {"product_id", oil["_id"]},
                     {"price", price},
                     {"quantity", 3},
                     {"subtotal", price * 3}}}},
                  {"subtotal", price * 3},
                  {"total", price * 3},
                  {"payment", {{"status", "paid"}, {"method", "split"}}},
                  {"payments",
                   {{{"method", "mpesa"}, {"amount", price}, {"reference", "QFT12ABC34"}},
                    {{"method", "cash"}, {"amount", price * 2}, {"tendered", price * 2 + 50}, {"change", 50}}}},
                  {"till_session_id", "shift-1"},
                  {"etims_sync_status", "pending"},
                  {"platform", "pos-offline"}};
    // Without a customer the field is left out altogether, which is what makes a store credit
    // refund impossible for that sale.
    if (!customer.is_null()) order["customer"] = customer;
    auto r = push(token, "orders", order["client_uuid"], order);
    EXPECT_EQ(r["status"], "ok") << r.dump();
    return r["server_row"];
  }
  // Polls for up to 100 x 20 ms = 2 s and returns the last state seen, invoiced or not, so the
  // caller must check etims_sync_status.
  json wait_invoiced(const std::string& token, const std::string& id) {
    json stored;
    for (int i = 0; i < 100; ++i) {
      stored = call("GET", "/api/v1/orders/" + id, nullptr, token).body;
      if (stored["etims_sync_status"] == "synced") break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return stored;
  }
  // The key becomes client_uuid, which identifies the refund: a second call with the same key has
  // a new _id but counts as a repeat. The amount is the order's own price times the quantity, so
  // by itself it never exceeds what those goods cost.
  static json refund(const std::string& key, const json& order, double qty, const std::string& method) {
    const double price = order["items"][0]["price"];
    return {{"_id", object_id()},
            {"client_uuid", key},
            {"order_id", order["_id"]},
            {"items",
             {{{"line_key", "line-1"},
               {"product_id", order["items"][0]["product_id"]},
               {"quantity", qty},
               {"price", price},
               {"amount", price * qty}}}},
            {"amount", price * qty},
            {"method", method},
            {"till_session_id", "shift-1"}};
  }
};

// Stock tells the story: from S the sale takes 3, refund-1 brings it to S - 2 and refund-3 back to
// S. Repeats, refused refunds and the late one must leave it where it was.
TEST_F(TillTest, ARefundPutsStockBackOnceAndIssuesTheCreditNoteAgainstTheInvoice) {
  const std::string token = demo_owner_token();
  const json oil = product(token);
  const json sale = sell(token, oil);
  // The credit note has to quote the invoice number, so the refund waits until the sale has one.
  const json invoiced = wait_invoiced(token, sale["_id"]);
  ASSERT_EQ(invoiced["etims_sync_status"], "synced");
  // The tax record carries the split.
  ASSERT_EQ(invoiced["etims_payments"].size(), 2u);
  EXPECT_EQ(invoiced["etims_payments"][1]["method"], "cash");
  // The cash entry is the 2P that paid for goods, not the 2P + 50 handed over.
  EXPECT_EQ(invoiced["etims_payments"][1]["amount"], oil["price"].get<double>() * 2);

  auto r = push(token, "refunds", "refund-mut-1", refund("refund-1", sale, 1, "cash"));
  ASSERT_EQ(r["status"], "ok") << r.dump();
  EXPECT_EQ(r["server_row"]["credit_note_status"], "issued");
  EXPECT_EQ(r["server_row"]["original_invoice_number"], invoiced["etims_invoice_number"]);
  EXPECT_EQ(r["server_row"]["credit_note_number"].get<std::string>().rfind("CN", 0), 0u);
  // oil was read before the sale, so S - 3 sold + 1 returned = S - 2.
  EXPECT_EQ(product(token)["stock"], oil["stock"].get<int>() - 2);
  EXPECT_EQ(call("GET", "/api/v1/orders/" + sale["_id"].get<std::string>(), nullptr, token).body["refund_status"],
            "partially_refunded");

  // Sent again, by the outbox under another mutation or online: the same refund, nothing moves.
  EXPECT_EQ(push(token, "refunds", "refund-mut-2", refund("refund-1", sale, 1, "cash"))["server_row"]["client_uuid"],
            "refund-1");
  // A repeat answers 200 with the existing refund; a new one answers 201, as refund-3 does below.
  auto online = call("POST", "/api/v1/refunds", refund("refund-1", sale, 1, "cash"), token);
  EXPECT_EQ(online.status, 200) << online.text;
  EXPECT_EQ(product(token)["stock"], oil["stock"].get<int>() - 2);

  // A refund above what the goods were paid for is refused, whatever the till says.
  json greedy = refund("refund-greedy", sale, 1, "cash");
  // One unit is still a valid quantity here, so the amount alone must cause the refusal.
  greedy["amount"] = 100000;
  auto too_much = call("POST", "/api/v1/refunds", greedy, token);
  EXPECT_EQ(too_much.status, 400);
  EXPECT_NE(too_much.text.find("more than was paid"), std::string::npos);

  // Online, more than is left is refused; the rest brings the order to Refunded.
  auto too_many = call("POST", "/api/v1/refunds", refund("refund-2", sale, 3, "cash"), token);
  // Three were sold and one is back, so two are left and a request for three is one too many.
  EXPECT_EQ(too_many.status, 400);
  EXPECT_NE(too_many.text.find("returned than was sold"), std::string::npos);
  auto rest = call("POST", "/api/v1/refunds", refund("refund-3", sale, 2, "cash"), token);
  ASSERT_EQ(rest.status, 201) << rest.text;
  EXPECT_EQ(call("GET", "/api/v1/orders/" + sale["_id"].get<std::string>(), nullptr, token).body["refund_status"],
            "refunded");
  EXPECT_EQ(product(token)["stock"], oil["stock"]);

  // Offline, the same excess is kept flagged for the shop, and changes nothing.
  auto late = push(token, "refunds", "refund-mut-4", refund("refund-4", sale, 1, "cash"));
  // The online endpoint refuses an excess with 400, but the push accepts it with "ok" and a flag:
  // the row is stored for the shop to see, without moving stock.
  ASSERT_EQ(late["status"], "ok");
  EXPECT_EQ(late["server_row"]["flagged"], true);
  EXPECT_EQ(product(token)["stock"], oil["stock"]);
  // refund-1, refund-3 and the flagged refund-4. The repeats added no row and the two refused
  // requests left none.
  EXPECT_EQ(
      call("GET", "/api/v1/refunds?order_id=" + sale["_id"].get<std::string>(), nullptr, token).body["refunds"].size(),
      3u);
}

TEST_F(TillTest, RefundMethodsNeedTheirReferenceOrCustomer) {
  const std::string token = demo_owner_token();
  const json oil = product(token);
  const json sale = sell(token, oil);
  EXPECT_EQ(call("POST", "/api/v1/refunds", refund("r-mpesa", sale, 1, "mpesa"), token).status, 400);
  // The same key again, now with a reference. The 201 shows that the refused attempt did not use
  // the key up; a repeat would have answered 200.
  json with_ref = refund("r-mpesa", sale, 1, "mpesa");
  with_ref["reference"] = "QRV1234567";
  EXPECT_EQ(call("POST", "/api/v1/refunds", with_ref, token).status, 201);
  // This sale was made without a customer, so there is nobody to hold the credit.
  EXPECT_EQ(call("POST", "/api/v1/refunds", refund("r-credit", sale, 1, "store_credit"), token).status, 400);
  // Two units are still refundable, so the quantity is in order and the unknown method, then the
  // empty item list, must be what is refused.
  json bad = refund("r-bad", sale, 1, "cheque");
  EXPECT_EQ(call("POST", "/api/v1/refunds", bad, token).status, 400);
  bad = refund("r-bad", sale, 1, "cash");
  bad["items"] = json::array();
  EXPECT_EQ(call("POST", "/api/v1/refunds", bad, token).status, 400);
}

// The tax service is slow here: the sale is still waiting for its invoice when the refund comes.
class TillSlowEtimsTest : public TillTest {
 protected:
  // 3,600,000 ms is one hour, far longer than the test runs, so the invoice comes only when the
  // test issues it itself.
  void configure(Config& c) override { c.etims_delay_ms = 3'600'000; }
};

TEST_F(TillSlowEtimsTest, StoreCreditGoesToTheCustomerAndTheCreditNoteWaitsForTheInvoice) {
  const std::string token = demo_owner_token();
  const json buyers = call("GET", "/api/v1/buyers?limit=1", nullptr, token).body;
  // The reply may name its list either way. This is a reference into buyers, which therefore has
  // to stay alive while list is used.
  const json& list = buyers.contains("buyers") ? buyers["buyers"] : buyers["customers"];
  ASSERT_FALSE(list.empty()) << buyers.dump();
  const std::string buyer = list[0]["_id"];
  const json sale = sell(token, product(token), {{"_id", buyer}});
  auto r = call("POST", "/api/v1/refunds", refund("r-credit", sale, 1, "store_credit"), token);
  ASSERT_EQ(r.status, 201) << r.text;
  // The refund goes through without waiting for the tax service; only its credit note stays open.
  EXPECT_EQ(r.body["refund"]["credit_note_status"], "pending");
  EXPECT_EQ(r.body["refund"]["customer_id"], buyer);

  const std::string shop = call("GET", "/api/v1/sellers/me", nullptr, token).body["_id"];
  // Issuing the sale's invoice by hand stands in for the slow service. No further refund call
  // follows, so the waiting credit note must be issued by this same step.
  app_->store->write([&](WriteTx& tx) {
    issue_etims(*app_, tx, shop, sale["_id"]);
    return true;
  });
  const json invoiced = call("GET", "/api/v1/orders/" + sale["_id"].get<std::string>(), nullptr, token).body;
  auto listed = call("GET", "/api/v1/refunds?order_id=" + sale["_id"].get<std::string>(), nullptr, token).body;
  EXPECT_EQ(listed["refunds"][0]["credit_note_status"], "issued");
  EXPECT_EQ(listed["refunds"][0]["original_invoice_number"], invoiced["etims_invoice_number"]);
  auto credit = call("GET", "/api/v1/buyers/" + buyer + "/store-credit/transactions", nullptr, token).body;
  ASSERT_EQ(credit["transactions"].size(), 1u) << credit.dump();
  // One entry only: issuing the credit note later must not pay the customer's credit a second
  // time.
  EXPECT_EQ(credit["transactions"][0]["refund_id"], r.body["refund"]["_id"]);
  // Credit is kept in whole hundredths. llround matters because a product of doubles can fall just
  // short: 0.29 * 100 comes out slightly under 29 and would be cut to 28.
  EXPECT_EQ(credit["transactions"][0]["amount_cents"], std::llround(r.body["refund"]["amount"].get<double>() * 100));
}

// The same session row is pushed twice under different mutation ids, first open and then closed,
// and must end as one session in the list.
TEST_F(TillTest, ShiftsArriveFromTheTillAndTheFinanceListShowsThem) {
  const std::string token = demo_owner_token();
  json shift = {{"_id", object_id()},    {"client_uuid", "shift-1"},  {"status", "open"},
                {"device_id", "dev-1"},  {"opened_by", "Amina"},      {"opened_at", "2026-03-01T05:00:00.000Z"},
                {"opening_float", 2000}, {"movements", json::array()}};
  ASSERT_EQ(push(token, "till_sessions", "m-open", shift)["status"], "ok");
  shift["movements"] = {{{"id", "m1"}, {"kind", "out"}, {"amount", 200}, {"reason", "Bread delivery"}}};
  shift["status"] = "closed";
  shift["counted_cash"] = 2205;
  shift["expected_cash"] = 2255;
  // Counted minus expected: 2205 - 2255 = -50, so a shortage is negative.
  shift["difference"] = -50;
  ASSERT_EQ(push(token, "till_sessions", "m-close", shift)["status"], "ok");
  // The same write again changes nothing.
  EXPECT_EQ(push(token, "till_sessions", "m-close", shift)["status"], "dedup");
  auto list = call("GET", "/api/v1/till-sessions?status=closed", nullptr, token);
  ASSERT_EQ(list.status, 200) << list.text;
  ASSERT_EQ(list.body["sessions"].size(), 1u);
  EXPECT_EQ(list.body["sessions"][0]["difference"], -50);
  json bad = shift;
  // The new mutation id keeps this from being answered as a repeat, so the negative amount itself
  // is judged.
  bad["movements"][0]["amount"] = -5;
  EXPECT_EQ(push(token, "till_sessions", "m-bad", bad)["status"], "rejected");

  // The setting is read back from the shop's own record, where tills can find it; the text "yes"
  // is refused and not turned into true.
  EXPECT_EQ(call("PUT", "/api/v1/till-sessions/policy", {{"require_session", true}}, token).status, 200);
  EXPECT_EQ(call("GET", "/api/v1/sellers/me", nullptr, token).body["require_till_session"], true);
  EXPECT_EQ(call("PUT", "/api/v1/till-sessions/policy", {{"require_session", "yes"}}, token).status, 400);
}

}  // namespace
}  // namespace tendora::test
