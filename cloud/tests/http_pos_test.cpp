// The till: priced sales, idempotent resends, simulated payments and vouchers.
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

class PosTest : public CloudTest {
 protected:
  void configure(Config& c) override { c.payment_outcome = "manual"; }
  json first_product(const std::string& token) {
    return call("GET", "/api/v1/products/me?search=Cooking", nullptr, token).body["products"][0];
  }
};

TEST_F(PosTest, SaleIsPricedFromTheCatalogueAndAResendReturnsTheSameOrder) {
  const std::string token = demo_owner_token();
  const json oil = first_product(token);
  const json sale = {{"client_uuid", "sale-key-1"},
                     {"payment_method", "cash"},
                     {"discount_type", "amount"},
                     {"discount_value", 30},
                     {"items", {{{"product_id", oil["_id"]}, {"quantity", 2}, {"price", 1}}}}};
  auto first = call("POST", "/api/v1/sellers/me/pos/sale", sale, token);
  ASSERT_EQ(first.status, 201) << first.text;
  EXPECT_EQ(first.body["total"], 2 * oil["price"].get<double>() - 30);
  EXPECT_EQ(first.body["client_uuid"], "sale-key-1");

  auto again = call("POST", "/api/v1/sellers/me/pos/sale", sale, token);
  EXPECT_EQ(again.body["order_id"], first.body["order_id"]);
  EXPECT_EQ(again.body["order_number"], first.body["order_number"]);
  json changed = sale;
  changed["items"][0]["quantity"] = 3;
  EXPECT_EQ(call("POST", "/api/v1/sellers/me/pos/sale", changed, token).status, 409);
  EXPECT_EQ(first_product(token)["stock"], oil["stock"].get<int>() - 2);

  auto bad =
      call("POST", "/api/v1/sellers/me/pos/sale", {{"items", {{{"product_id", "nope"}, {"quantity", 1}}}}}, token);
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(call("POST", "/api/v1/sellers/me/pos/sale",
                 {{"tax_id", "X123"}, {"items", {{{"product_id", oil["_id"]}, {"quantity", 1}}}}}, token)
                .status,
            400);
}

TEST_F(PosTest, MpesaCheckoutIsPendingUntilTheHookDecides) {
  const std::string token = demo_owner_token();
  const json oil = first_product(token);
  auto checkout = call("POST", "/api/v1/sellers/me/pos/checkout",
                       {{"phone", "0712345678"}, {"items", {{{"product_id", oil["_id"]}, {"quantity", 1}}}}}, token);
  ASSERT_EQ(checkout.status, 201) << checkout.text;
  EXPECT_EQ(checkout.body["status"], "pending");
  // The M-Pesa fee (1.5%, rounded) is added for the buyer.
  EXPECT_EQ(checkout.body["amount"], oil["price"].get<double>() + std::round(oil["price"].get<double>() * 0.015));
  const std::string order = checkout.body["order_id"];
  const std::string status_path = "/api/v1/sellers/me/pos/orders/" + order + "/payment-status";
  EXPECT_EQ(call("GET", status_path, nullptr, token).body["status"], "pending");
  EXPECT_EQ(first_product(token)["stock"], oil["stock"]);

  ASSERT_EQ(call("POST", "/dev/payments/" + order, {{"status", "failed"}}).status, 200);
  auto failed = call("GET", status_path, nullptr, token).body;
  EXPECT_EQ(failed["status"], "failed");
  EXPECT_FALSE(failed["failure_reason"].get<std::string>().empty());

  EXPECT_EQ(call("POST", "/api/v1/sellers/me/pos/orders/" + order + "/retry-stk", {{"phone", "0712345678"}}, token)
                .body["status"],
            "pending");
  ASSERT_EQ(call("POST", "/dev/payments/" + order, {{"status", "paid"}}).status, 200);
  auto paid = call("GET", status_path, nullptr, token).body;
  EXPECT_EQ(paid["status"], "paid");
  EXPECT_FALSE(paid["mpesa_receipt"].get<std::string>().empty());
  EXPECT_EQ(first_product(token)["stock"], oil["stock"].get<int>() - 1);
  EXPECT_EQ(call("POST", "/dev/payments/" + order, {{"status", "paid"}}).status, 404);
}

TEST_F(PosTest, CardCheckoutAnswersAScanAddressAndVouchersAreInCents) {
  const std::string token = demo_owner_token();
  const json oil = first_product(token);
  auto card = call("POST", "/api/v1/sellers/me/pos/checkout",
                   {{"method", "card"}, {"items", {{{"product_id", oil["_id"]}, {"quantity", 1}}}}}, token);
  ASSERT_EQ(card.status, 201) << card.text;
  EXPECT_FALSE(card.body["authorization_url"].get<std::string>().empty());
  EXPECT_FALSE(card.body["reference"].get<std::string>().empty());

  auto voucher =
      call("POST", "/api/v1/sellers/me/pos/voucher/validate", {{"code", "karibu10"}, {"subtotal", 25000}}, token);
  ASSERT_EQ(voucher.status, 200) << voucher.text;
  EXPECT_EQ(voucher.body["discount"], 2500);
  EXPECT_EQ(
      call("POST", "/api/v1/sellers/me/pos/voucher/validate", {{"code", "NOPE"}, {"subtotal", 100}}, token).status,
      400);
}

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
  for (int i = 0; i < 40 && status != "paid"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = call("GET", path, nullptr, token).body["status"];
  }
  EXPECT_EQ(status, "paid");
}

}  // namespace
}  // namespace tendora::test
