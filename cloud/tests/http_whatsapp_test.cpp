// WhatsApp alert numbers (the code flow, the limits, the primary, the alerts they receive) and the
// delivery settings of the seller and its branches.
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

const std::string kPath = "/api/v1/sellers/me/whatsapp-recipients";

// Holds the steps the tests share, all going through the HTTP API: verified() takes a number to
// the verified state, alerts_to() reads who was messaged, and item() re-reads one stored number.
class WhatsAppTest : public CloudTest {
 protected:
  // Adds and verifies a number; answers its id.
  std::string verified(const std::string& token, const std::string& phone, const json& extra = json::object()) {
    json body = extra;
    body["phone"] = phone;
    auto added = call("POST", kPath, body, token);
    // GoogleTest's ASSERT macros need a function returning void, so this helper can only use
    // EXPECT. After a failure here it carries on and the later steps fail too.
    EXPECT_EQ(added.status, 201) << added.text;
    std::string id = added.body.value("recipient_id", "");
    // The code is looked up by the normalised number from the reply, not by the phone argument, so
    // a caller may pass a number typed with spaces.
    auto ok =
        call("POST", kPath + "/" + id + "/verify", {{"pin", code_for(added.body["recipient"]["phone_e164"])}}, token);
    EXPECT_EQ(ok.body["verified"], true) << ok.text;
    return id;
  }
  // Returns the recipients of one purpose in outbox order. Messages from earlier steps of the test
  // are still included, so a later check sees a running total and not just the newest alerts.
  std::vector<std::string> alerts_to(const std::string& purpose) {
    std::vector<std::string> out;
    const auto outbox = call("GET", "/dev/outbox");
    for (const auto& m : outbox.body)
      if (m["purpose"] == purpose) out.push_back(m["recipient"]);
    return out;
  }
  json item(const std::string& token, const std::string& id) {
    // The response is kept in a named variable because indexing returns a reference into it.
    // Looping straight over the items of a temporary would, before C++23, read a destroyed object.
    const auto list = call("GET", kPath, nullptr, token);
    for (const auto& r : list.body["items"])
      if (r["id"] == id) return r;
    // An unknown id gives JSON null. Reading a flag from it with get<bool>() then throws, so a
    // missing number fails the test and does not pass as false.
    return nullptr;
  }
};

TEST_F(WhatsAppTest, ANumberIsVerifiedWithTheCodeSentToIt) {
  const std::string owner = register_owner("wa@shop.test");
  auto added = call("POST", kPath, {{"phone", "+254 712 345 678"}, {"label", " Ops line "}, {"role", "staff"}}, owner);
  ASSERT_EQ(added.status, 201) << added.text;
  EXPECT_EQ(added.body["status"], "code_sent");
  const json& r = added.body["recipient"];
  EXPECT_EQ(r["phone_e164"], "+254712345678");
  EXPECT_EQ(r["label"], "Ops line");
  // These are the alerts a number gets from the staff role when the request names no events. JSON
  // arrays compare in order, so the sequence matters as well as the content.
  EXPECT_EQ(r["events"], json({"new_order", "order_cancelled"}));
  EXPECT_FALSE(r["is_verified"].get<bool>());
  const std::string id = added.body["recipient_id"];

  // Adding the number has already sent a code, so a resend straight afterwards falls inside the
  // waiting time.
  EXPECT_EQ(call("POST", kPath + "/" + id + "/resend-otp", nullptr, owner).status, 429) << "30 s between codes";
  // A wrong code is a normal answer, status 200 with verified false, and one wrong try does not
  // use up the real code, which still works below.
  auto wrong = call("POST", kPath + "/" + id + "/verify", {{"pin", "000000"}}, owner);
  ASSERT_EQ(wrong.status, 200);
  EXPECT_EQ(wrong.body["verified"], false);
  auto right = call("POST", kPath + "/" + id + "/verify", {{"pin", code_for("+254712345678")}}, owner);
  EXPECT_EQ(right.body["verified"], true);
  EXPECT_TRUE(right.body["recipient"]["is_primary"].get<bool>()) << "the first verified number is the primary";

  // The same number without its plus sign normalises to the stored one, so the call answers with
  // the existing id and does not add a second entry.
  auto again = call("POST", kPath, {{"phone", "254712345678"}}, owner);
  EXPECT_EQ(again.body["status"], "already_verified");
  EXPECT_EQ(again.body["recipient_id"], id);
}

TEST_F(WhatsAppTest, BadInputLimitsAndTheOnePrimary) {
  const std::string owner = register_owner("wa-limits@shop.test");
  // A local number with a leading zero, one with too few digits, one with letters and an empty one
  // are all refused. The country code is required, though the test above shows that the plus sign
  // is not.
  for (const char* phone : {"0712345678", "+123456", "+2547abc1234", ""})
    EXPECT_EQ(call("POST", kPath, {{"phone", phone}}, owner).status, 400) << phone;
  EXPECT_EQ(call("POST", kPath, {{"phone", "+254700000001"}, {"label", std::string(41, 'x')}}, owner).status, 400);
  EXPECT_EQ(call("POST", kPath, {{"phone", "+254700000001"}, {"role", "boss"}}, owner).status, 400);

  const std::string a = verified(owner, "+254700000001");
  // The first number became the primary when it was verified, so this one starts as an ordinary
  // number and can be promoted below.
  const std::string b = verified(owner, "+254700000002", {{"role", "manager"}});
  // Numbers 3 to 5 are added but never verified. They still count towards the limit: two verified
  // and three pending make five, so the sixth is refused.
  for (int i = 3; i <= 5; ++i)
    ASSERT_EQ(call("POST", kPath, {{"phone", "+25470000000" + std::to_string(i)}}, owner).status, 201);
  EXPECT_EQ(call("POST", kPath, {{"phone", "+254700000006"}}, owner).status, 409) << "five numbers at most";

  // Making one number primary must also clear the flag on the old one. Both are read back from the
  // list, since the reply describes only the changed number.
  auto primary = call("PATCH", kPath + "/" + b, {{"is_primary", true}}, owner);
  ASSERT_EQ(primary.status, 200) << primary.text;
  EXPECT_FALSE(item(owner, a)["is_primary"].get<bool>());
  EXPECT_TRUE(item(owner, b)["is_primary"].get<bool>());

  // Choosing events by hand replaces those of the role and sets custom_events, which marks the
  // number as no longer following its role.
  auto custom = call("PATCH", kPath + "/" + b, {{"events", {"low_stock"}}, {"label", "Shop floor"}}, owner);
  EXPECT_EQ(custom.body["events"], json({"low_stock"}));
  EXPECT_TRUE(custom.body["custom_events"].get<bool>());
  // The reset drops the hand-picked list and goes back to the role. For an owner the events key is
  // then absent, which means every alert and not none.
  auto reset = call("PATCH", kPath + "/" + b, {{"role", "owner"}, {"reset_events", true}}, owner);
  EXPECT_FALSE(reset.body.contains("events")) << "the owner role gets every alert";
  EXPECT_FALSE(reset.body["custom_events"].get<bool>());

  auto off = call("PATCH", kPath + "/" + b, {{"is_active", false}}, owner);
  EXPECT_FALSE(off.body["is_primary"].get<bool>()) << "a paused number is no one's primary";
  // Only two of the five numbers were verified, so the third in the list is a pending one. A
  // number must be verified before it can be primary.
  const std::string unverified = call("GET", kPath, nullptr, owner).body["items"][2]["id"];
  EXPECT_EQ(call("PATCH", kPath + "/" + unverified, {{"is_primary", true}}, owner).status, 400);

  ASSERT_EQ(call("DELETE", kPath + "/" + a, nullptr, owner).status, 200);
  EXPECT_EQ(call("POST", kPath, {{"phone", "+254700000006"}}, owner).status, 201) << "room again after a removal";
  // The number is already gone, so deleting it again answers 404 and does not repeat the success.
  EXPECT_EQ(call("DELETE", kPath + "/" + a, nullptr, owner).status, 404);
}

TEST_F(WhatsAppTest, AlertsReachTheActiveNumbersThatChoseThemPrimaryFirst) {
  const std::string owner = register_owner("wa-alerts@shop.test");
  // Staff is verified first and so starts as the primary. Promoting the second number below makes
  // the expected alert order differ from the order in which they were added.
  const std::string staff = verified(owner, "+254711000001", {{"role", "staff"}});
  const std::string boss = verified(owner, "+254711000002");
  // This number is verified before it is paused, so the pause alone explains why it gets no
  // alerts.
  const std::string paused = verified(owner, "+254711000003");
  ASSERT_EQ(call("PATCH", kPath + "/" + boss, {{"is_primary", true}}, owner).status, 200);
  ASSERT_EQ(call("PATCH", kPath + "/" + paused, {{"is_active", false}}, owner).status, 200);
  ASSERT_EQ(call("POST", kPath, {{"phone", "+254711000004"}}, owner).status, 201);  // never verified

  // Stock starts at 10 with an alert level of 3. The sale of 8 leaves 2, which is below the level,
  // so that one sale raises both a new order and a low stock alert.
  auto product = call("POST", "/api/v1/products",
                      {{"title", "Maize flour"}, {"price", 150}, {"stock", 10}, {"low_stock_alert", 3}}, owner);
  ASSERT_EQ(product.status, 201) << product.text;
  auto sale = call("POST", "/api/v1/sellers/me/pos/sale",
                   {{"client_uuid", "wa-sale-1"},
                    {"payment_method", "cash"},
                    {"items", {{{"product_id", product.body["_id"]}, {"quantity", 8}}}}},
                   owner);
  ASSERT_EQ(sale.status, 201) << sale.text;
  // The primary comes first, then the staff number. The paused and the unverified numbers are left
  // out.
  EXPECT_EQ(alerts_to("alert:new_order"), (std::vector<std::string>{"+254711000002", "+254711000001"}));
  EXPECT_EQ(alerts_to("alert:low_stock"), std::vector<std::string>{"+254711000002"}) << "staff did not choose it";

  auto invoice = call("POST", "/api/v1/invoices",
                      {{"customer", {{"name", "Amina Wafula"}, {"email", "amina@mail.demo"}}},
                       {"items", {{{"description", "Catering"}, {"quantity", 1}, {"unit_price", 500}}}},
                       {"terms", "net_7"}},
                      owner);
  ASSERT_EQ(invoice.status, 201) << invoice.text;
  const std::string at = "/api/v1/invoices/" + invoice.body["_id"].get<std::string>();
  ASSERT_EQ(call("POST", at + "/send", {{"client_uuid", "wa-send-1"}}, owner).status, 200);
  const std::string paid = at + "/mark-paid";
  ASSERT_EQ(call("POST", paid, nullptr, owner).status, 200);
  // Marking the invoice as paid again still succeeds, but it must not send a second alert.
  ASSERT_EQ(call("POST", paid, nullptr, owner).status, 200);
  EXPECT_EQ(alerts_to("alert:payment_received"), std::vector<std::string>{"+254711000002"}) << "once per payment";

  // The shop turned WhatsApp off for new orders in its notification settings.
  auto prefs = call("PUT", "/api/v1/sellers/me/notification-preferences",
                    {{"event_channels", {{"order.created", {{"whatsapp", false}}}}}}, owner);
  ASSERT_EQ(prefs.status, 200) << prefs.text;
  // This sale has its own client_uuid, so it cannot be taken for a repeat of the first one.
  ASSERT_EQ(call("POST", "/api/v1/sellers/me/pos/sale",
                 {{"client_uuid", "wa-sale-2"},
                  {"payment_method", "cash"},
                  {"items", {{{"product_id", product.body["_id"]}, {"quantity", 1}}}}},
                 owner)
                .status,
            201);
  // The two messages are those of the first sale. A count of 2 therefore means that the second
  // sale sent nothing.
  EXPECT_EQ(alerts_to("alert:new_order").size(), 2U);
}

TEST_F(WhatsAppTest, CatalogueNamesTheAlertKeysNumbersChoose) {
  const std::string owner = register_owner("wa-catalogue@shop.test");
  auto catalogue = call("GET", "/api/v1/sellers/me/notification-preferences/events", nullptr, owner);
  std::map<std::string, std::string> alerts;
  // Not every event has to carry an alert key, so those without one are skipped.
  for (const auto& e : catalogue.body["events"])
    if (e.contains("alert")) alerts[e["id"]] = e["alert"];
  // Indexing a std::map with an absent key inserts an empty string, so a missing event shows up as
  // a failed comparison.
  EXPECT_EQ(alerts["order.created"], "new_order");
  EXPECT_EQ(alerts["inventory.low_stock"], "low_stock");
}

// GoogleTest ties a TEST_F suite to one fixture class, so a service with another configuration
// needs a class of its own.
class WhatsAppOffTest : public WhatsAppTest {
 protected:
  void configure(Config& c) override { c.whatsapp = "off"; }
};

TEST_F(WhatsAppOffTest, AServiceWithoutWhatsAppSaysSo) {
  const std::string owner = register_owner("wa-off@shop.test");
  // The number is well formed, so the refusal comes from the setting and not from the input check.
  auto added = call("POST", kPath, {{"phone", "+254712345678"}}, owner);
  EXPECT_EQ(added.status, 503);
  EXPECT_EQ(added.body["error_code"], "whatsapp_not_configured");
}

TEST_F(WhatsAppTest, PickupSettingsOfABranchAreChecked) {
  const std::string owner = register_owner("pickup@shop.test");
  const std::string path = "/api/v1/sellers/me/locations";
  auto branch = call("POST", path, {{"name", "Westlands"}}, owner);
  const std::string at = path + "/" + branch.body["_id"].get<std::string>();
  auto on = call("PUT", at, {{"pickup_enabled", true}, {"pickup_ready_time", "1_hour"}}, owner);
  ASSERT_EQ(on.status, 200) << on.text;
  EXPECT_EQ(on.body["name"], "Westlands") << "a partial body keeps the rest";
  // Each refused body has a single wrong field: a ready time that is not one of the choices, text
  // in place of a boolean, and a number in place of text.
  EXPECT_EQ(call("PUT", at, {{"pickup_ready_time", "tomorrow"}}, owner).status, 400);
  EXPECT_EQ(call("PUT", at, {{"pickup_enabled", "yes"}}, owner).status, 400);
  EXPECT_EQ(call("PUT", at, {{"pickup_instructions", 5}}, owner).status, 400);
}

TEST_F(WhatsAppTest, ShippingSettingsAreSavedWholeAndWrongKindsChangeNothing) {
  const std::string owner = register_owner("shipping@shop.test");
  const json shipping = {{"free_shipping_min", 2000}, {"distance_rates", {{"enabled", true}, {"per_km", 24}}}};
  auto saved = call("PUT", "/api/v1/sellers/me", {{"shipping", shipping}}, owner);
  ASSERT_EQ(saved.status, 200) << saved.text;
  EXPECT_EQ(saved.body["shipping"]["distance_rates"]["per_km"], 24);
  auto refused = call("PUT", "/api/v1/sellers/me", {{"shipping", {{"free_shipping_min", "lots"}}}}, owner);
  EXPECT_EQ(refused.status, 400);
  // Reading the seller back shows that the refused update left the earlier 2000 in place.
  EXPECT_EQ(call("GET", "/api/v1/sellers/me", nullptr, owner).body["shipping"]["free_shipping_min"], 2000);
}

}  // namespace
}  // namespace tendora::test
