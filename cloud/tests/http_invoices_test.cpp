// Customer invoices: composed from a customer's unbilled orders and lines, sent once per key, paid
// through the link's simulated checkout, voided and deleted, with the orders and credit they hold.
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// Gives each test the owner's token and the one demo customer whose three unbilled orders the
// invoices are made from.
class InvoicesTest : public CloudTest {
 protected:
  // Payments wait for the checkout's decision.
  void configure(Config& c) override { c.payment_outcome = "manual"; }

  // A fatal failure here keeps the test body from running, so no test works with a missing
  // customer.
  void SetUp() override {
    CloudTest::SetUp();
    owner = demo_owner_token();
    const Reply found = call("GET", "/api/v1/invoices/customers/search?q=Juma", nullptr, owner);
    ASSERT_EQ(found.body["customers"].size(), 1u) << found.text;
    buyer = found.body["customers"][0];
  }

  // Asks again on every call, so comparing sizes shows which orders an invoice has taken or given
  // back. Tests keep the first answer to go on naming the orders by index.
  json unbilled() {
    return call("GET", "/api/v1/invoices/customers/" + buyer["_id"].get<std::string>() + "/unbilled-orders", nullptr,
                owner)
        .body["orders"];
  }

  // Builds a request body for the demo customer. Of the orders only their ids are sent; the
  // amounts come from the service. The extra fields are copied last, so they can replace a default
  // as well as add a field.
  json invoice_of(const json& orders, json items, json extra = json::object()) {
    json body = {{"buyer_id", buyer["_id"]},
                 {"customer", {{"name", buyer["name"]}, {"email", buyer["email"]}, {"kra_pin", buyer["kra_pin"]}}},
                 {"items", std::move(items)},
                 {"linked_order_ids", json::array()},
                 {"tax_rate", 16},
                 {"terms", "net_7"}};
    for (const auto& o : orders) body["linked_order_ids"].push_back(o["_id"]);
    for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
    return body;
  }

  // Counts over the whole outbox whoever the recipient is, so an expected 1 also means that no
  // earlier message had this purpose.
  size_t outbox_count(const std::string& purpose) {
    size_t n = 0;
    for (const auto& m : call("GET", "/dev/outbox").body)
      if (m["purpose"] == purpose) ++n;
    return n;
  }

  std::string owner;
  json buyer;
};

// One invoice goes from draft to sent, viewed and paid. The order of the steps matters, since each
// status is reached from the one before.
TEST_F(InvoicesTest, BillsTwoOrdersAndALineSendsOnceAndIsPaidThroughItsLink) {
  EXPECT_EQ(buyer["name"], "Juma Traders Ltd");
  EXPECT_EQ(buyer["kra_pin"], "P052222222R");
  EXPECT_FALSE(buyer["default_address"].get<std::string>().empty());
  // A screen opened for this customer finds them by id, however many customers come first.
  const Reply by_id =
      call("GET", "/api/v1/invoices/customers/search?q=" + buyer["_id"].get<std::string>(), nullptr, owner);
  ASSERT_EQ(by_id.body["customers"].size(), 1u);
  EXPECT_EQ(by_id.body["customers"][0]["_id"], buyer["_id"]);
  const json orders = unbilled();
  // Fatal because the orders are used by index below.
  ASSERT_EQ(orders.size(), 3u);
  const double orders_total = orders[0]["total"].get<double>() + orders[1]["total"].get<double>();

  json body =
      invoice_of(json::array({orders[0], orders[1]}),
                 {{{"description", "Delivery"}, {"quantity", 1}, {"unit_price", 500}}}, {{"client_uuid", "inv-key-1"}});
  const Reply made = call("POST", "/api/v1/invoices", body, owner);
  ASSERT_EQ(made.status, 201) << made.text;
  const std::string id = made.body["_id"];
  EXPECT_EQ(made.body["status"], "draft");
  // The 16 percent tax is added to the typed line alone: 500 * 0.16 = 80. The two orders enter at
  // their own totals.
  EXPECT_EQ(made.body["total"], orders_total + 500 + 80);
  // Each order becomes one item, and the delivery line makes three.
  EXPECT_EQ(made.body["items"].size(), 3u);
  // There is nothing to pay through until the invoice is sent.
  EXPECT_FALSE(made.body.contains("pay_url"));
  // A lost answer resent with its key is the same invoice; the key cannot name another one.
  const Reply again = call("POST", "/api/v1/invoices", body, owner);
  EXPECT_EQ(again.body["_id"], id);
  EXPECT_EQ(again.body["invoice_number"], made.body["invoice_number"]);
  // Same key with different content is a conflict, not an edit of the first invoice.
  body["notes"] = "changed";
  EXPECT_EQ(call("POST", "/api/v1/invoices", body, owner).status, 409);
  // 3 - 2 = 1, so neither the resent nor the refused request took another order.
  ASSERT_EQ(unbilled().size(), 1u);
  // This body carries no key, so the 409 can only come from the order being on an invoice already.
  const Reply billed_twice =
      call("POST", "/api/v1/invoices", invoice_of(json::array({orders[0]}), json::array()), owner);
  EXPECT_EQ(billed_twice.status, 409) << billed_twice.text;

  const Reply sent = call("POST", "/api/v1/invoices/" + id + "/send", {{"client_uuid", "send-1"}}, owner);
  ASSERT_EQ(sent.status, 200) << sent.text;
  // The repeated send succeeds, yet the outbox holds one message: the key makes a retry harmless
  // to the customer.
  EXPECT_EQ(call("POST", "/api/v1/invoices/" + id + "/send", {{"client_uuid", "send-1"}}, owner).status, 200);
  EXPECT_EQ(outbox_count("invoice"), 1u);
  const std::string pay_url = sent.body["pay_url"];
  // The link is absolute, but call() takes a path, so everything before /i/ is cut off.
  const std::string link = pay_url.substr(pay_url.find("/i/"));
  EXPECT_NE(call("GET", "/dev/outbox").text.find(pay_url), std::string::npos);

  // The last character is swapped for one that surely differs: a 0 becomes 1 and anything else
  // becomes 0. One wrong character is enough for a 404.
  std::string forged = link;
  forged.back() = forged.back() == '0' ? '1' : '0';
  EXPECT_EQ(call("GET", forged).status, 404);
  const Reply page = call("GET", link);
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.text.find("Pay by card"), std::string::npos);
  // Opening the page above is what moved the invoice from sent to viewed, so this read has to come
  // after it.
  const Reply viewed = call("GET", "/api/v1/invoices/" + id, nullptr, owner);
  EXPECT_EQ(viewed.body["status"], "viewed");
  EXPECT_EQ(viewed.body["events"].back()["action"], "viewed");

  // Paying only hands out a checkout address. With the manual outcome set in configure(), the
  // invoice is settled by the decision posted to /dev/payments.
  const Reply checkout = call("POST", link + "/pay", {{"method", "card"}});
  ASSERT_EQ(checkout.status, 200) << checkout.text;
  EXPECT_NE(checkout.body["authorization_url"].get<std::string>().find("/dev/checkout/" + id), std::string::npos);
  ASSERT_EQ(call("POST", "/dev/payments/" + id, {{"status", "paid"}}).status, 200);
  const Reply paid = call("GET", "/api/v1/invoices/" + id, nullptr, owner);
  EXPECT_EQ(paid.body["status"], "paid");
  EXPECT_EQ(paid.body["events"].back()["action"], "paid");
  EXPECT_FALSE(paid.body.contains("pay_url"));
  // The payment reaches both linked orders, and they go on naming their invoice.
  for (const auto& o : {orders[0], orders[1]}) {
    const Reply order = call("GET", "/api/v1/orders/" + o["_id"].get<std::string>(), nullptr, owner);
    EXPECT_EQ(order.body["payment"]["status"], "paid");
    EXPECT_EQ(order.body["invoice_id"], id);
  }
  // Paid is final: it can be neither paid again nor voided.
  EXPECT_EQ(call("POST", link + "/pay", {{"method", "card"}}).status, 409);
  EXPECT_EQ(call("POST", "/api/v1/invoices/" + id + "/void", json::object(), owner).status, 409);

  const Reply pdf = call("GET", "/api/v1/invoices/" + id + "/pdf", nullptr, owner);
  ASSERT_EQ(pdf.status, 200);
  EXPECT_EQ(pdf.header("Content-Type"), "application/pdf");
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix.
  EXPECT_EQ(pdf.text.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(call("GET", link + "/pdf").text.rfind("%PDF-", 0), 0u);
}

// An invoice holds its orders and the credit spent on it from the draft on. Voiding is the way
// back once it is sent, deleting while it is a draft.
TEST_F(InvoicesTest, VoidingAndDeletingGiveBackTheOrdersAndTheCredit) {
  const std::string buyer_id = buyer["_id"];
  ASSERT_EQ(
      call("POST", "/api/v1/buyers/" + buyer_id + "/store-credit/adjust", {{"amount_cents", 50000}}, owner).status,
      200);
  const json orders = unbilled();
  const Reply made = call("POST", "/api/v1/invoices",
                          invoice_of(json::array({orders[2]}), json::array(), {{"apply_store_credit", true}}), owner);
  ASSERT_EQ(made.status, 201) << made.text;
  const std::string id = made.body["_id"];
  // The credit was given as 50000 cents, and the invoice states it in whole shillings: 500.
  EXPECT_EQ(made.body["store_credit_applied"], 500);
  // Reads the balance afresh, in cents, so giving back the 500 shows as 50000.
  auto credit = [&] {
    return call("GET", "/api/v1/buyers/" + buyer_id, nullptr, owner).body["customer"]["store_credit"]["KES"];
  };
  // Credit and order are already gone although nothing has been sent.
  EXPECT_EQ(credit(), 0);
  EXPECT_EQ(unbilled().size(), 2u);

  EXPECT_EQ(call("POST", "/api/v1/invoices/" + id + "/remind", json::object(), owner).status, 409);  // a draft
  ASSERT_EQ(call("POST", "/api/v1/invoices/" + id + "/send", json::object(), owner).status, 200);
  // A sent invoice cannot be deleted, only voided.
  EXPECT_EQ(call("DELETE", "/api/v1/invoices/" + id, nullptr, owner).status, 409);
  ASSERT_EQ(call("POST", "/api/v1/invoices/" + id + "/remind", json::object(), owner).status, 200);
  EXPECT_EQ(outbox_count("invoice_reminder"), 1u);
  const Reply voided = call("POST", "/api/v1/invoices/" + id + "/void", {{"reason", "Billed twice"}}, owner);
  ASSERT_EQ(voided.status, 200) << voided.text;
  EXPECT_EQ(voided.body["status"], "void");
  EXPECT_EQ(voided.body["void_reason"], "Billed twice");
  EXPECT_EQ(unbilled().size(), 3u);
  EXPECT_EQ(credit(), 50000);
  // The order must also drop its reference to the voided invoice.
  EXPECT_EQ(
      call("GET", "/api/v1/orders/" + orders[2]["_id"].get<std::string>(), nullptr, owner).body.contains("invoice_id"),
      false);
  EXPECT_EQ(call("POST", "/api/v1/invoices/" + id + "/mark-paid", json::object(), owner).status, 409);

  // Billing the same order again works only because voiding released it. Deleting this draft then
  // brings the count back to three.
  const Reply draft = call(
      "POST", "/api/v1/invoices",
      invoice_of(json::array({orders[2]}), {{{"description", "Crates"}, {"quantity", 2}, {"unit_price", 50}}}), owner);
  ASSERT_EQ(draft.status, 201) << draft.text;
  ASSERT_EQ(call("DELETE", "/api/v1/invoices/" + draft.body["_id"].get<std::string>(), nullptr, owner).status, 200);
  EXPECT_EQ(unbilled().size(), 3u);
}

// Sending and reminding put two messages in the outbox, so the erasure has copies of the
// customer's details to reach beyond the invoice itself.
TEST_F(InvoicesTest, ErasingTheCustomerReachesTheirInvoicesAndTheMailSentToThem) {
  const Reply made =
      call("POST", "/api/v1/invoices",
           invoice_of(json::array(), {{{"description", "Crates"}, {"quantity", 1}, {"unit_price", 90}}}), owner);
  ASSERT_EQ(made.status, 201) << made.text;
  const std::string id = made.body["_id"];
  ASSERT_EQ(call("POST", "/api/v1/invoices/" + id + "/send", json::object(), owner).status, 200);
  ASSERT_EQ(call("POST", "/api/v1/invoices/" + id + "/remind", json::object(), owner).status, 200);
  ASSERT_EQ(
      call("POST", "/api/v1/buyers/" + buyer["_id"].get<std::string>() + "/gdpr-erase", json::object(), owner).status,
      200);
  // Both answers are searched as raw text, so a trace in any field is found, not just in the
  // expected ones.
  const std::string everything =
      call("GET", "/api/v1/invoices/" + id, nullptr, owner).text + call("GET", "/dev/outbox").text;
  for (const char* trace : {"Juma Traders", "accounts@jumatraders.demo"})
    EXPECT_EQ(everything.find(trace), std::string::npos) << trace;
}

// The request has no buyer id, so the service finds or adds the customer from the typed details.
// It has no key either, so the second post is matched by those details and not as a resend.
TEST_F(InvoicesTest, TypedDetailsJoinTheCustomerBookOnce) {
  const json typed = {
      {"customer", {{"name", "Wambui Karanja"}, {"email", "Wambui@Mail.test"}, {"phone", "0722000111"}}},
      {"items", {{{"description", "Alterations"}, {"quantity", 1}, {"unit_price", 700}}}}};
  const Reply first = call("POST", "/api/v1/invoices", typed, owner);
  ASSERT_EQ(first.status, 201) << first.text;
  const std::string added = first.body["buyer_id"];
  const Reply customer = call("GET", "/api/v1/buyers/" + added, nullptr, owner);
  // The single typed name is split, and the address is kept in lower case.
  EXPECT_EQ(customer.body["customer"]["first_name"], "Wambui");
  EXPECT_EQ(customer.body["customer"]["email"], "wambui@mail.test");
  // The same person typed again is the customer kept the first time.
  const Reply again = call("POST", "/api/v1/invoices", typed, owner);
  EXPECT_EQ(again.body["buyer_id"], added);
  EXPECT_EQ(again.body["customer"]["buyer_id"], added);
}

// The three demo invoices are one draft, one paid and one overdue, and the overdue one is also the
// only one outstanding.
TEST_F(InvoicesTest, ListsByTabWithOutstandingAndOverdueSums) {
  auto list = [&](const std::string& query) { return call("GET", "/api/v1/invoices?" + query, nullptr, owner).body; };
  const json all = list("limit=50");
  ASSERT_EQ(all["invoices"].size(), 3u) << all.dump();
  const json overdue = list("status=overdue");
  ASSERT_EQ(overdue["invoices"].size(), 1u);
  EXPECT_EQ(overdue["invoices"][0]["status"], "overdue");
  // Overdue is worked out when reading: the invoice is still stored as sent.
  EXPECT_EQ(overdue["invoices"][0]["stored_status"], "sent");
  EXPECT_GE(overdue["invoices"][0]["days_overdue"].get<int>(), 5);
  EXPECT_EQ(list("status=outstanding")["invoices"].size(), 1u);
  EXPECT_EQ(list("status=paid")["invoices"].size(), 1u);
  EXPECT_EQ(list("status=draft&q=Fatuma")["invoices"].size(), 1u);
  EXPECT_EQ(list("q=nobody-here")["invoices"].size(), 0u);
  const json summary = all["summary"];
  EXPECT_EQ(summary["outstanding_count"], 1);
  EXPECT_EQ(summary["overdue_count"], 1);
  // With one overdue invoice, the sum must equal its total.
  EXPECT_EQ(summary["overdue_total"], overdue["invoices"][0]["total"]);
  // An unknown tab is an error, not an empty list.
  EXPECT_EQ(call("GET", "/api/v1/invoices?status=late", nullptr, owner).status, 400);
}

}  // namespace
}  // namespace tendora::test
