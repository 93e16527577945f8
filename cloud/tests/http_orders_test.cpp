// Orders over HTTP: the list's filters, the actions on one order, drafts, checkouts and export.
#include <chrono>
#include <regex>
#include <set>

#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// Tests the order endpoints against the demo shop: listing, state changes, drafts, the order form,
// abandoned checkouts and CSV export. The helpers send their requests with owner_, so a test must
// fill it from demo_owner_token() before it calls them. A typical test picks an order with one(),
// changes it with act() and reads the stored result with reload(), because the JSON it holds is a
// copy that does not follow the service. Expected totals come from the demo data and shift as a
// test cancels, archives or deletes orders, so the order of steps matters.
class OrdersTest : public CloudTest {
 protected:
  // Asks for up to 500 rows so that the demo orders fit on one page, and returns the whole answer
  // with both the rows and the total.
  json list(const std::string& query) {
    auto r = call("GET", "/api/v1/orders?limit=500&" + query, nullptr, owner_);
    // EXPECT and not ASSERT: a fatal GoogleTest assertion returns without a value, which does not
    // compile in a function that returns one.
    EXPECT_EQ(r.status, 200) << query << " " << r.text;
    return r.body;
  }
  // The first demo order matching a query.
  json one(const std::string& query) {
    const json rows = list(query)["orders"];
    EXPECT_FALSE(rows.empty()) << query;
    // Indexing an empty constant array is undefined behaviour, so a query without a match records
    // a failure and gives back an empty object.
    return rows.empty() ? json::object() : rows[0];
  }
  // Posts one action to an order. The order must carry its _id, so the empty object that one()
  // returns for no match cannot be passed here.
  Reply act(const json& order, const std::string& verb, const json& body = json::object()) {
    return call("POST", "/api/v1/orders/" + order["_id"].get<std::string>() + "/" + verb, body, owner_);
  }
  // Reads the order again by its id; the status is not checked, so a failed read shows up as
  // missing fields in the caller's comparison.
  json reload(const json& order) {
    return call("GET", "/api/v1/orders/" + order["_id"].get<std::string>(), nullptr, owner_).body;
  }
  std::string owner_;
};

TEST_F(OrdersTest, ListFiltersAsTheOrdersTabSendsThem) {
  owner_ = demo_owner_token();
  const int active = list("")["total"];
  // 150 till sales, 16 online orders and 3 on account, less two drafts and two archived ones.
  EXPECT_EQ(active, 165);
  struct Case {
    std::string query;
    int total;
  };
  // Drafts and archived orders appear when their status is asked for by name, though the plain
  // list leaves them out. The open count of 164 is the 165 active orders less the cancelled one.
  // Filters combine: adding the search to filter=unpaid still gives 10, because the unpaid orders
  // all match it.
  for (const auto& c : std::vector<Case>{{"status=draft", 2},
                                         {"status=archived", 2},
                                         {"status=pending", 3},
                                         {"status=cancelled", 1},
                                         {"filter=unfulfilled", 7},
                                         {"filter=unpaid", 10},
                                         {"filter=open", 164},
                                         {"filter=return_requests", 1},
                                         {"unpaid_bucket=awaiting_payment", 6},
                                         {"unpaid_bucket=failed", 1},
                                         {"filter=unpaid&search=TND-1", 10},
                                         {"search=no-such-order", 0}})
    EXPECT_EQ(list(c.query)["total"], c.total) << c.query;
  // Despite its name this is the start of the current day: the first ten characters of the
  // service's time are the date, and midnight is added. Using the service's clock avoids a
  // mismatch with the local date.
  const std::string week_ago =
      call("GET", "/api/v1/health").body["time"].get<std::string>().substr(0, 10) + "T00:00:00.000Z";
  const json today = list("created_after=" + week_ago);
  // Times in this fixed-width format sort as text in time order, so comparing strings is enough.
  for (const auto& o : today["orders"]) EXPECT_GE(o["created_at"].get<std::string>(), week_ago);
  // An ignored filter would return the full 165 and fail here.
  EXPECT_LT(today["total"].get<int>(), active);
  for (const char* bad : {"filter=everything", "unpaid_bucket=soon", "created_after=last-week"})
    EXPECT_EQ(call("GET", std::string("/api/v1/orders?") + bad, nullptr, owner_).status, 400) << bad;

  const json page = call("GET", "/api/v1/orders?page=2&limit=20", nullptr, owner_).body;
  // Page 2 holds rows 21 to 40 of 165, so it is full, while the total still counts the whole
  // match.
  EXPECT_EQ(page["orders"].size(), 20u);
  EXPECT_EQ(page["total"], active);
  const json first = list("limit=20")["orders"];
  // Newest first; equal times are allowed because two orders may share one.
  EXPECT_GE(first[0]["created_at"], first[1]["created_at"]);
  // A till sale is found by its client key too.
  EXPECT_EQ(call("GET", "/api/v1/orders/" + first[0]["client_uuid"].get<std::string>(), nullptr, owner_).body["_id"],
            first[0]["_id"]);
}

TEST_F(OrdersTest, ActionsFollowTheOrderStatesAndLeaveATimeline) {
  owner_ = demo_owner_token();
  json pending = one("unpaid_bucket=awaiting_payment");
  ASSERT_EQ(act(pending, "cancel").status, 200);
  // Cancelling closes the order to both fulfilment and payment, which answer 409 and must leave it
  // cancelled.
  EXPECT_EQ(act(pending, "fulfill").status, 409);
  EXPECT_EQ(act(pending, "mark-paid").status, 409);
  pending = reload(pending);
  EXPECT_EQ(pending["status"], "cancelled");
  const json events = call("GET", "/api/v1/orders/" + pending["_id"].get<std::string>() + "/timeline", nullptr, owner_)
                          .body["timeline"];
  // Fatal, because the lines below index into the list. The timeline runs newest first, so the
  // cancellation leads and the creation comes last.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0]["type"], "cancelled");
  EXPECT_EQ(events[0]["actor_name"], "Njeri Wambui");
  EXPECT_EQ(events.back()["type"], "created");

  // Marking paid starts the KRA receipt.
  json unpaid = one("unpaid_bucket=awaiting_payment");
  auto paid = act(unpaid, "mark-paid");
  ASSERT_EQ(paid.status, 200) << paid.text;
  EXPECT_EQ(paid.body["order"]["payment"]["status"], "paid");
  // The receipt is synced after the answer has been sent, so the test polls every 20 ms for up to
  // 3 seconds. The steady clock keeps the limit right if the system time is changed.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (reload(unpaid)["etims_sync_status"] != "synced" && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The loop also ends on timeout, so the state is checked once more to tell success from giving
  // up.
  EXPECT_EQ(reload(unpaid)["etims_sync_status"], "synced");
  EXPECT_EQ(act(unpaid, "mark-paid").status, 200) << "marking again changes nothing";

  json failed = one("etims_sync_status=failed_permanent");
  ASSERT_EQ(act(failed, "retry-etims").status, 200);
  // A new deadline, since the first wait may have used up most of the old one.
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (reload(failed)["etims_sync_status"] != "synced" && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(reload(failed)["etims_sync_status"], "synced");
  // A successful sync removes the stored error along with the failed state.
  EXPECT_FALSE(reload(failed).contains("etims_last_error"));
  // An order whose payment failed has no receipt to retry, so the action conflicts with its state.
  EXPECT_EQ(act(one("unpaid_bucket=failed"), "retry-etims").status, 409);

  json delivered = one("status=delivered&platform=online");
  ASSERT_EQ(act(delivered, "archive").status, 200);
  // Two archived demo orders plus this one. Unarchiving must bring back the delivered status it
  // had before.
  EXPECT_EQ(list("status=archived")["total"], 3);
  ASSERT_EQ(act(delivered, "unarchive").status, 200);
  EXPECT_EQ(reload(delivered)["status"], "delivered");
  EXPECT_EQ(reload(delivered)["archived"], false);

  // A note of nothing but spaces counts as empty.
  EXPECT_EQ(act(delivered, "notes", {{"note", "  "}}).status, 400);
  ASSERT_EQ(act(delivered, "notes", {{"note", "Rider called twice"}}).status, 200);
  EXPECT_EQ(reload(delivered)["internal_notes"].back()["message"], "Rider called twice");
  auto tags = call("PATCH", "/api/v1/orders/" + delivered["_id"].get<std::string>(),
                   {{"tags", {" vip ", "", "vip", "rush"}}}, owner_);
  // Tags are trimmed, then blanks and repeats are dropped with the order kept: " vip ", "", "vip",
  // "rush" becomes vip, rush. Trimming has to come before the comparison, or " vip " and "vip"
  // would both stay.
  EXPECT_EQ(tags.body["tags"], json({"vip", "rush"}));
  EXPECT_EQ(call("PATCH", "/api/v1/orders/" + delivered["_id"].get<std::string>(), {{"tags", "vip"}}, owner_).status,
            400);
}

TEST_F(OrdersTest, ShippingQuoteMakesAPayLinkAndDraftsStayDrafts) {
  owner_ = demo_owner_token();
  json quote = one("status=awaiting_shipping_quote");
  // Negative, sent as text, or missing: the cost must be a JSON number of zero or more. The same
  // order is quoted right after, so these refusals must leave it waiting for a quote.
  for (const json& bad : {json{{"shipping_cost", -1}}, json{{"shipping_cost", "300"}}, json::object()})
    EXPECT_EQ(act(quote, "shipping-quote", bad).status, 400) << bad.dump();
  // Zero is a real quote, meaning free delivery, and must not be mistaken for a missing value; the
  // total then equals the subtotal.
  auto quoted = act(quote, "shipping-quote", {{"shipping_cost", 0}});
  ASSERT_EQ(quoted.status, 200) << quoted.text;
  EXPECT_EQ(quoted.body["order"]["status"], "pending");
  EXPECT_EQ(quoted.body["order"]["total"], quote["subtotal"]);
  EXPECT_NE(quoted.body["order"]["pay_url"].get<std::string>().find("/r/"), std::string::npos);
  EXPECT_EQ(act(one("status=delivered"), "shipping-quote", {{"shipping_cost", 100}}).status, 409);

  const json draft = one("status=draft");
  const json recorded = one("status=delivered");
  // Editing and deleting are for drafts; a delivered order answers 409 to both.
  EXPECT_EQ(
      call("PUT", "/api/v1/orders/" + recorded["_id"].get<std::string>() + "/draft", {{"notes", "x"}}, owner_).status,
      409);
  EXPECT_EQ(call("DELETE", "/api/v1/orders/" + recorded["_id"].get<std::string>(), nullptr, owner_).status, 409);
  auto edited = call("PUT", "/api/v1/orders/" + draft["_id"].get<std::string>() + "/draft",
                     {{"notes", "Deliver after 5pm"}, {"order_number", "HACKED-1"}}, owner_);
  ASSERT_EQ(edited.status, 200) << edited.text;
  EXPECT_EQ(edited.body["order"]["notes"], "Deliver after 5pm");
  // An order number in the body is ignored, not refused: the notes are saved and the number stays.
  EXPECT_EQ(edited.body["order"]["order_number"], draft["order_number"]);
  EXPECT_EQ(call("DELETE", "/api/v1/orders/" + draft["_id"].get<std::string>(), nullptr, owner_).status, 200);
  // The demo shop starts with two drafts and one was just deleted.
  EXPECT_EQ(list("status=draft")["total"], 1);
}

TEST_F(OrdersTest, OrderFormCreatesOnceAndDraftsReopenWithTheirAmounts) {
  owner_ = demo_owner_token();
  const json product = call("GET", "/api/v1/products/me?limit=1", nullptr, owner_).body["products"][0];
  // 20 % on 1,000 less a 100 line discount: 280 off in all, then 150 shipping.
  json form = {{"items",
                {{{"product_id", product["_id"]},
                  {"title", "Shirt"},
                  {"variant_name", ""},
                  {"price", 500},
                  {"quantity", 2},
                  {"discount", 100},
                  {"taxable", false},
                  {"physical", true}},
                 {{"product_id", "custom_1766300000000"},
                  {"title", "Engraving"},
                  {"variant_name", ""},
                  {"price", 0},
                  {"quantity", 1},
                  {"discount", 0}}}},
               {"customer", {{"name", "Wanjiru Kamau"}, {"email", "w@duka.demo"}, {"phone", "0712345678"}}},
               {"shipping_address", {{"address", "Moi Avenue 12"}, {"city", "Nairobi"}, {"country", "Kenya"}}},
               {"notes", "Call first"},
               {"tags", {"vip"}},
               {"currency", "KES"},
               {"tax_id", "P051234567X"},
               {"discount", {{"type", "percent"}, {"value", 20}, {"amount", 280}}},
               {"shipping", {{"amount", 150}}}};

  // A copy, so that form stays free of a status and can serve the paid, unpaid and invalid cases
  // below.
  json draft_body = form;
  draft_body["status"] = "draft";
  auto draft = call("POST", "/api/v1/orders/seller", draft_body, owner_);
  ASSERT_EQ(draft.status, 201) << draft.text;
  const json d = draft.body["order"];
  EXPECT_EQ(d["status"], "draft");
  EXPECT_EQ(d["subtotal"], 1000);
  EXPECT_EQ(d["discount"], 280);
  EXPECT_EQ(d["shipping_cost"], 150);
  // 2 × 500 is a subtotal of 1,000. The line discount leaves 900, 20 % of that is 180, and 100 +
  // 180 makes 280. Then 1,000 − 280 + 150 = 870.
  EXPECT_EQ(d["total"], 870);
  // The form's address has no name, so the customer's is filled in, and its address field is
  // stored as address_line_1.
  EXPECT_EQ(d["shipping_address"]["full_name"], "Wanjiru Kamau");
  EXPECT_EQ(d["shipping_address"]["address_line_1"], "Moi Avenue 12");
  // The form sends the tax id at the top level; it ends up in the billing address.
  EXPECT_EQ(d["billing_address"]["tax_id"], "P051234567X");
  EXPECT_EQ(d["items"][1]["product_id"], "custom_1766300000000");
  draft_body["notes"] = "Deliver Friday";
  auto edited = call("PUT", "/api/v1/orders/" + d["_id"].get<std::string>() + "/draft", draft_body, owner_);
  ASSERT_EQ(edited.status, 200) << edited.text;
  EXPECT_EQ(edited.body["order"]["notes"], "Deliver Friday");
  // Saving the whole form again must not take the discount off a second time.
  EXPECT_EQ(edited.body["order"]["discount"], 280);

  // A resend under the same key after a lost answer finds the first order.
  json paid = form;
  paid["payment_due_later"] = false;
  paid["client_uuid"] = "form-key-1";
  auto first = call("POST", "/api/v1/orders/seller", paid, owner_);
  ASSERT_EQ(first.status, 201) << first.text;
  EXPECT_EQ(first.body["order"]["payment"]["status"], "paid");
  EXPECT_EQ(first.body["order"]["client_uuid"], "form-key-1");
  auto again = call("POST", "/api/v1/orders/seller", paid, owner_);
  // A new order answers 201 and a resend 200, so the caller can tell them apart while getting the
  // same _id.
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body["_id"], first.body["_id"]);
  // The draft above has the same customer, but the plain list leaves drafts out, so one match
  // means the resend added no order. This must run before the next form is posted, which adds
  // another.
  EXPECT_EQ(list("search=Wanjiru")["total"], 1);

  json later = form;
  later["payment_due_later"] = true;
  EXPECT_EQ(call("POST", "/api/v1/orders/seller", later, owner_).body["order"]["payment"]["status"], "pending");
  json bad = form;
  // The custom_ prefix alone does not make an id valid; what follows it is checked as well.
  bad["items"][1]["product_id"] = "custom_x; drop";
  EXPECT_EQ(call("POST", "/api/v1/orders/seller", bad, owner_).status, 400);
}

TEST_F(OrdersTest, CountryListServesPhoneCodes) {
  owner_ = demo_owner_token();
  EXPECT_EQ(call("GET", "/api/v1/countries").status, 401);
  // This variable hides the list() helper for the rest of the test.
  const json list = call("GET", "/api/v1/countries", nullptr, owner_).body["countries"];
  ASSERT_GE(list.size(), 100u);
  std::set<std::string> codes;
  for (const auto& c : list) {
    // regex_match covers the whole string, so a code must be a plus sign followed by nothing but
    // digits.
    EXPECT_TRUE(std::regex_match(c["dial_code"].get<std::string>(), std::regex(R"(\+\d+)"))) << c;
    // insert() reports false for a code already present. Dial codes are not checked this way,
    // since countries such as the United States and Canada share one.
    EXPECT_TRUE(codes.insert(c["code"].get<std::string>()).second) << c;
  }
  EXPECT_TRUE(codes.count("KE") && codes.count("SS") && codes.count("GR"));
}

TEST_F(OrdersTest, AbandonedCheckoutsGetRecoveryMessages) {
  owner_ = demo_owner_token();
  auto all = call("GET", "/api/v1/orders/abandoned?limit=20", nullptr, owner_);
  ASSERT_EQ(all.status, 200);
  EXPECT_EQ(all.body["total"], 4);
  EXPECT_EQ(call("GET", "/api/v1/orders/abandoned?recovery_email_sent=true", nullptr, owner_).body["total"], 1);
  // Both filters apply together, leaving the single checkout that has not yet had its message.
  const json waiting =
      call("GET", "/api/v1/orders/abandoned?recovery_email_sent=false&search=peter", nullptr, owner_).body["checkouts"];
  ASSERT_EQ(waiting.size(), 1u);
  auto sent =
      call("POST", "/api/v1/orders/" + waiting[0]["_id"].get<std::string>() + "/send-recovery", json::object(), owner_);
  ASSERT_EQ(sent.status, 200) << sent.text;
  EXPECT_EQ(sent.body["checkout"]["recovery_email_sent"], true);
  bool delivered = false;
  // The outbox may hold other messages, so the loop looks for one that matches both the recipient
  // and the purpose.
  for (const auto& m : call("GET", "/dev/outbox").body)
    delivered |= m["recipient"] == "peter.ouma@mail.demo" && m["purpose"] == "checkout_recovery";
  EXPECT_TRUE(delivered);
  // One checkout was marked as sent at the start, and the message just sent makes two.
  EXPECT_EQ(call("GET", "/api/v1/orders/abandoned?recovery_email_sent=true", nullptr, owner_).body["total"], 2);
}

TEST_F(OrdersTest, ExportWritesTheChosenColumnsAllQuoted) {
  owner_ = demo_owner_token();
  json order = one("status=pending");
  auto file = call("GET", "/api/v1/orders/export?ids=" + order["_id"].get<std::string>(), nullptr, owner_);
  ASSERT_EQ(file.status, 200) << file.text;
  EXPECT_NE(file.header("Content-Disposition").find("orders-"), std::string::npos);
  EXPECT_EQ(file.text.substr(0, file.text.find('\n')),
            R"("Order","Date","Customer","Total","Payment","Fulfillment","Items","Status")");
  // One line break ends the header and one ends the single row, so the last line is terminated
  // too.
  EXPECT_EQ(std::count(file.text.begin(), file.text.end(), '\n'), 2);
  EXPECT_NE(file.text.find("\"" + order["order_number"].get<std::string>() + "\""), std::string::npos);

  auto picked = call("GET", "/api/v1/orders/export?status=draft&columns=order,etims_status,tags", nullptr, owner_);
  // Columns come out in the order asked for, under their display labels and not the names used in
  // the query.
  EXPECT_EQ(picked.text.substr(0, picked.text.find('\n')), R"("Order","eTIMS status","Tags")");
  // The header plus the two demo drafts.
  EXPECT_EQ(std::count(picked.text.begin(), picked.text.end(), '\n'), 3);
  // One unknown column refuses the whole export, so the caller never gets a file with a column
  // silently left out.
  EXPECT_EQ(call("GET", "/api/v1/orders/export?columns=order,secret", nullptr, owner_).status, 400);
}

}  // namespace
}  // namespace tendora::test
