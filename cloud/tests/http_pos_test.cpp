// The till: priced sales, idempotent resends, simulated payments and vouchers.
#include <regex>
#include <set>

#include "device_codes.hpp"
#include "http_fixture.hpp"
#include "seed.hpp"

namespace tendora::test {
namespace {

// Drives the till's HTTP endpoints end to end. Apart from the device-code test, each test reads
// one catalogue product as a baseline, posts a sale or checkout, then reads the order, payment and
// stock back through the API. Expected prices and stock are worked out from that first read, so
// they follow the seeded values. Under this fixture a payment stays pending until the test posts
// to /dev/payments/<order>, which makes the order of calls decide the outcome; PosAutoTest swaps
// that setting for a short delay and polls instead.
class PosTest : public CloudTest {
 protected:
  void configure(Config& c) override { c.payment_outcome = "manual"; }
  // Called before a sale for the baseline and again afterwards for the new stock level, so the
  // search has to keep putting the same product first for the comparisons to mean anything.
  json first_product(const std::string& token) {
    return call("GET", "/api/v1/products/me?search=Cooking", nullptr, token).body["products"][0];
  }
};

TEST_F(PosTest, SaleIsPricedFromTheCatalogueAndAResendReturnsTheSameOrder) {
  const std::string token = demo_owner_token();
  const json oil = first_product(token);
  // The line price of 1 is a decoy that must not reach the total. With a catalogue price of 100
  // the answer has to be 2 * 100 - 30 = 170; using the client's price would give 2 * 1 - 30 = -28.
  const json sale = {{"client_uuid", "sale-key-1"},
                     {"payment_method", "cash"},
                     {"discount_type", "amount"},
                     {"discount_value", 30},
                     {"items", {{{"product_id", oil["_id"]}, {"quantity", 2}, {"price", 1}}}}};
  auto first = call("POST", "/api/v1/sellers/me/pos/sale", sale, token);
  ASSERT_EQ(first.status, 201) << first.text;
  EXPECT_EQ(first.body["total"], 2 * oil["price"].get<double>() - 30);
  EXPECT_EQ(first.body["client_uuid"], "sale-key-1");

  // The same client_uuid with the same body stands for a till that lost the first answer and
  // resent. It must get the original order back, not a second one.
  auto again = call("POST", "/api/v1/sellers/me/pos/sale", sale, token);
  EXPECT_EQ(again.body["order_id"], first.body["order_id"]);
  EXPECT_EQ(again.body["order_number"], first.body["order_number"]);
  // Reusing the key for different content is a conflict, not a resend: answering with the first
  // order would hide that three items were asked for and two recorded.
  json changed = sale;
  changed["items"][0]["quantity"] = 3;
  EXPECT_EQ(call("POST", "/api/v1/sellers/me/pos/sale", changed, token).status, 409);
  // Three posts were made but only the first may move stock. Had the resend counted, the drop
  // would be 4 instead of 2.
  EXPECT_EQ(first_product(token)["stock"], oil["stock"].get<int>() - 2);

  auto bad =
      call("POST", "/api/v1/sellers/me/pos/sale", {{"items", {{{"product_id", "nope"}, {"quantity", 1}}}}}, token);
  EXPECT_EQ(bad.status, 400);
  // The item is valid here, so the 400 can only come from the tax_id.
  EXPECT_EQ(call("POST", "/api/v1/sellers/me/pos/sale",
                 {{"tax_id", "X123"}, {"items", {{{"product_id", oil["_id"]}, {"quantity", 1}}}}}, token)
                .status,
            400);
}

TEST_F(PosTest, MpesaCheckoutIsPendingUntilTheHookDecides) {
  const std::string token = demo_owner_token();
  const json oil = first_product(token);
  // The asserted amount is the price plus the rounded fee: at a price of 450 the fee is 450 *
  // 0.015 = 6.75, rounded to 7, and the buyer is asked for 457.
  auto checkout = call("POST", "/api/v1/sellers/me/pos/checkout",
                       {{"phone", "0712345678"}, {"items", {{{"product_id", oil["_id"]}, {"quantity", 1}}}}}, token);
  ASSERT_EQ(checkout.status, 201) << checkout.text;
  EXPECT_EQ(checkout.body["status"], "pending");
  // The M-Pesa fee (1.5%, rounded) is added for the buyer.
  EXPECT_EQ(checkout.body["amount"], oil["price"].get<double>() + std::round(oil["price"].get<double>() * 0.015));
  const std::string order = checkout.body["order_id"];
  const std::string status_path = "/api/v1/sellers/me/pos/orders/" + order + "/payment-status";
  EXPECT_EQ(call("GET", status_path, nullptr, token).body["status"], "pending");
  // A pending checkout leaves stock alone; the item is taken only once the payment is reported as
  // paid.
  EXPECT_EQ(first_product(token)["stock"], oil["stock"]);

  ASSERT_EQ(call("POST", "/dev/payments/" + order, {{"status", "failed"}}).status, 200);
  auto failed = call("GET", status_path, nullptr, token).body;
  EXPECT_EQ(failed["status"], "failed");
  EXPECT_FALSE(failed["failure_reason"].get<std::string>().empty());

  // The retry reuses the failed order's id and puts it back to pending, so the next hook call
  // settles the same order and status_path stays valid.
  EXPECT_EQ(call("POST", "/api/v1/sellers/me/pos/orders/" + order + "/retry-stk", {{"phone", "0712345678"}}, token)
                .body["status"],
            "pending");
  ASSERT_EQ(call("POST", "/dev/payments/" + order, {{"status", "paid"}}).status, 200);
  auto paid = call("GET", status_path, nullptr, token).body;
  EXPECT_EQ(paid["status"], "paid");
  EXPECT_FALSE(paid["mpesa_receipt"].get<std::string>().empty());
  EXPECT_EQ(first_product(token)["stock"], oil["stock"].get<int>() - 1);
  // Once paid, the order has no prompt left to settle, so a repeated report finds nothing and
  // answers 404.
  EXPECT_EQ(call("POST", "/dev/payments/" + order, {{"status", "paid"}}).status, 404);
}

// Covers both orders of events: cancel then payment, and payment then cancel. Each needs its own
// checkout, because the first order ends up cancelled.
TEST_F(PosTest, APaymentForACancelledPromptIsKeptApartAndTakesNoStock) {
  const std::string token = demo_owner_token();
  const json oil = first_product(token);
  auto checkout = call("POST", "/api/v1/sellers/me/pos/checkout",
                       {{"phone", "0712345678"}, {"items", {{{"product_id", oil["_id"]}, {"quantity", 1}}}}}, token);
  ASSERT_EQ(checkout.status, 201) << checkout.text;
  const std::string order = checkout.body["order_id"];
  const std::string cancel = "/api/v1/sellers/me/pos/orders/" + order + "/cancel";
  auto cancelled = call("POST", cancel, json::object(), token);
  ASSERT_EQ(cancelled.status, 200) << cancelled.text;
  EXPECT_EQ(cancelled.body["status"], "cancelled");
  EXPECT_EQ(call("GET", "/api/v1/orders/" + order, nullptr, token).body["status"], "cancelled");
  EXPECT_EQ(call("POST", "/api/v1/sellers/me/pos/orders/nope/cancel", json::object(), token).status, 404);

  // The hook still accepts a payment for the cancelled order, since the buyer may confirm the
  // prompt after the till gave up on it.
  ASSERT_EQ(call("POST", "/dev/payments/" + order, {{"status", "paid"}}).status, 200);
  const json stored = call("GET", "/api/v1/orders/" + order, nullptr, token).body;
  // The late money is recorded on the payment while the order's own status stays cancelled.
  // Keeping the two apart is what lets the payment be seen without turning the order back into a
  // sale.
  EXPECT_EQ(stored["payment"]["status"], "paid_after_cancel");
  EXPECT_EQ(stored["payment"]["status_label"], "Paid after cancel");
  EXPECT_EQ(stored["status"], "cancelled");
  EXPECT_EQ(call("GET", "/api/v1/sellers/me/pos/orders/" + order + "/payment-status", nullptr, token).body["status"],
            "paid_after_cancel");
  EXPECT_EQ(first_product(token)["stock"], oil["stock"]);
  // The notification text is how the seller learns there is money to act on, so its wording is
  // checked.
  auto notes = call("GET", "/api/v1/sellers/me/notifications", nullptr, token);
  EXPECT_NE(notes.text.find("Payment received for a cancelled sale: refund or keep"), std::string::npos) << notes.text;

  // A paid prompt cannot be cancelled after the fact: the answer says it was paid.
  auto paid = call("POST", "/api/v1/sellers/me/pos/checkout",
                   {{"phone", "0712345678"}, {"items", {{{"product_id", oil["_id"]}, {"quantity", 1}}}}}, token);
  // This order is settled before the cancel call, the reverse of the case above, and the cancel
  // must then report paid.
  const std::string paid_order = paid.body["order_id"];
  ASSERT_EQ(call("POST", "/dev/payments/" + paid_order, {{"status", "paid"}}).status, 200);
  EXPECT_EQ(
      call("POST", "/api/v1/sellers/me/pos/orders/" + paid_order + "/cancel", json::object(), token).body["status"],
      "paid");
}

TEST_F(PosTest, EverySessionReplyCarriesADeviceCodeUniqueWithinTheShop) {
  // Codes are two base-36 digits, with 0-9 before A-Z. Index 35 is 0 * 36 + 35, giving "0Z", and
  // 36 is 1 * 36 + 0, giving "10". "ZZ" is index 1295, so there are 1296 codes before the count
  // wraps.
  EXPECT_EQ(device_code_at(0), "00");
  EXPECT_EQ(device_code_at(35), "0Z");
  EXPECT_EQ(device_code_at(36), "10");
  EXPECT_EQ(device_code_at(kDeviceCodeCount - 1), "ZZ");
  // After all are out, the first one issued comes back.
  EXPECT_EQ(device_code_at(kDeviceCodeCount), "00");

  auto login = seed_demo(*app_);
  ASSERT_TRUE(login.ok());
  // The set drops duplicates, so a size of 3 proves three sign-ins got three different codes. A
  // reply without a code would add an empty string, which the pattern check below catches.
  std::set<std::string> codes;
  json owner;
  for (int i = 0; i < 3; ++i) {
    owner = sign_in(login->first, login->second);
    codes.insert(owner.value("device_code", ""));
  }
  EXPECT_EQ(codes.size(), 3u);
  for (const auto& code : codes) EXPECT_TRUE(std::regex_match(code, std::regex("^[0-9A-Z]{2}$"))) << code;

  // Invitation acceptance and registration hand out codes too, each shop counting on its own.
  const std::string email = "juma@shop.test";
  auto invite = call("POST", "/api/v1/staff/invite",
                     {{"email", email}, {"role", "custom"}, {"permissions", {"manage_orders"}}}, owner["token"]);
  const std::string link = invite.body.value("invite_link", "");
  // The address has to be verified before the invitation is accepted, and the code has to be sent
  // before code_for can supply it.
  ASSERT_EQ(call("POST", "/api/v1/auth/send-verification-code", {{"email", email}}).status, 200);
  ASSERT_EQ(call("POST", "/api/v1/auth/verify-email", {{"email", email}, {"code", code_for(email)}}).status, 200);
  // The invitation token is the last path segment of the link: one ending in /abc gives "abc".
  // With an empty link, npos + 1 wraps to 0 and the token is empty, so the status check below
  // fails.
  auto accepted = call("POST", "/api/v1/invites/" + link.substr(link.rfind('/') + 1) + "/accept",
                       {{"first_name", "Juma"}, {"last_name", "K"}, {"password", "Staff#1234"}});
  ASSERT_EQ(accepted.status, 200) << accepted.text;
  // A missing code would default to an empty string, which is not in the set either, so this check
  // needs the length check after it.
  EXPECT_EQ(codes.count(accepted.body.value("device_code", "")), 0u);
  EXPECT_EQ(accepted.body.value("device_code", "").size(), 2u);

  const std::string other = "other@shop.test";
  ASSERT_EQ(call("POST", "/api/v1/auth/send-verification-code", {{"email", other}}).status, 200);
  ASSERT_EQ(call("POST", "/api/v1/auth/verify-email", {{"email", other}, {"code", code_for(other)}}).status, 200);
  auto reg = call("POST", "/api/v1/auth/register",
                  {{"email", other},
                   {"password", "Secret#123"},
                   {"first_name", "Asha"},
                   {"last_name", "Otieno"},
                   {"store_name", "Other Shop"}});
  ASSERT_EQ(reg.status, 201) << reg.text;
  // The first shop has already used several codes, yet the new shop starts from the first one
  // again.
  EXPECT_EQ(reg.body["device_code"], "00");
}

TEST_F(PosTest, CardCheckoutAnswersAScanAddressAndVouchersAreInCents) {
  const std::string token = demo_owner_token();
  const json oil = first_product(token);
  auto card = call("POST", "/api/v1/sellers/me/pos/checkout",
                   {{"method", "card"}, {"items", {{{"product_id", oil["_id"]}, {"quantity", 1}}}}}, token);
  ASSERT_EQ(card.status, 201) << card.text;
  EXPECT_FALSE(card.body["authorization_url"].get<std::string>().empty());
  EXPECT_FALSE(card.body["reference"].get<std::string>().empty());

  // Amounts are in cents: a tenth of 25000 (250.00) is 2500 (25.00).
  auto voucher =
      call("POST", "/api/v1/sellers/me/pos/voucher/validate", {{"code", "karibu10"}, {"subtotal", 25000}}, token);
  ASSERT_EQ(voucher.status, 200) << voucher.text;
  EXPECT_EQ(voucher.body["discount"], 2500);
  EXPECT_EQ(
      call("POST", "/api/v1/sellers/me/pos/voucher/validate", {{"code", "NOPE"}, {"subtotal", 100}}, token).status,
      400);
}

// This configure replaces the parent's without calling it, so the "manual" outcome is not set and
// a payment can settle with no hook call.
class PosAutoTest : public PosTest {
 protected:
  void configure(Config& c) override { c.payment_delay_ms = 100; }
};

TEST_F(PosAutoTest, PaymentSettlesAfterTheDelay) {
  const std::string token = demo_owner_token();
  const json oil = first_product(token);
  auto checkout = call("POST", "/api/v1/sellers/me/pos/checkout",
                       {{"phone", "0712345678"}, {"items", {{{"product_id", oil["_id"]}, {"quantity", 1}}}}}, token);
  const std::string path =
      "/api/v1/sellers/me/pos/orders/" + checkout.body["order_id"].get<std::string>() + "/payment-status";
  std::string status;
  // Polls every 50 ms for at most 40 rounds, about 2 seconds, and stops as soon as the order is
  // paid. The wide margin over the 100 ms delay keeps a slow machine from failing the test.
  for (int i = 0; i < 40 && status != "paid"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = call("GET", path, nullptr, token).body["status"];
  }
  EXPECT_EQ(status, "paid");
}

}  // namespace
}  // namespace tendora::test
