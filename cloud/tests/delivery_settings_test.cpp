// What a change of the shipping, checkout and customer settings may hold.
#include "domain/delivery_settings.hpp"

#include <gtest/gtest.h>

namespace tendora {
namespace {

using nlohmann::json;

// A partial change must pass, so the check may judge only the fields it is given and may not ask
// for absent ones.
TEST(DeliverySettings, AcceptsWhatTheScreensSendAndPartialChanges) {
  // Several zeros here must stay legal: max_fee, max_km, the local fee and one tipping option. A
  // delivery zone is different, since the next test has its rate of 0 refused.
  const json whole = json::parse(R"({
    "shipping": {"processing_time": "custom", "custom_processing": "Made to order", "free_shipping_min": 2000,
      "delivery_zones": [{"name": "Westlands", "place_id": "p1", "rate": 250, "est_days": "same_day",
                          "active": true, "carrier_integration": "custom"}],
      "local_delivery": {"enabled": true, "radius_km": 10, "eligible_areas": ["Kilimani"], "fee": 0,
                         "min_order": 0, "instructions": ""},
      "fallback_shipping": {"enabled": false, "rate": 0, "name": "Standard Shipping", "requires_quote": false},
      "distance_rates": {"enabled": true, "base_fee": 100, "per_km": 30, "min_fee": 100, "max_fee": 0,
                         "max_km": 0, "round_to": 10, "est_days": "same_day"}},
    "checkout": {"contact_method": "both", "company_field": "required", "address_line2_field": "hidden",
                 "tipping_enabled": true, "tipping_options": [5, 0, 15]},
    "customer_config": {"account_mode": "disabled", "login_method": "both", "sms_marketing": "disabled",
                        "order_notify_via": "whatsapp_and_email", "allow_returns": false}
  })");
  EXPECT_TRUE(check_delivery_settings(whole).ok());
  // nlohmann turns a braced list of string-and-value pairs into an object, so this is one number
  // three levels deep with no neighbours.
  EXPECT_TRUE(check_delivery_settings({{"shipping", {{"distance_rates", {{"per_km", 45}}}}}}).ok());
  // A null section passes, and so does store_name, a key outside the three sections.
  EXPECT_TRUE(check_delivery_settings({{"checkout", nullptr}, {"store_name", "Duka"}}).ok());
}

TEST(DeliverySettings, RefusesWrongKindsNamingTheField) {
  // Some refusals hang on one detail. "required" suits company_field but not address_line2_field,
  // and four tipping options fail where the three in the test above pass. The extra braces around
  // a zone make delivery_zones an array holding one object.
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"shipping", "fast"}}, "shipping must be an object"},
      {{{"shipping", {{"processing_time", "tomorrow"}}}}, "shipping.processing_time"},
      {{{"shipping", {{"free_shipping_min", -5}}}}, "shipping.free_shipping_min"},
      {{{"shipping", {{"distance_rates", {{"per_km", "30"}}}}}}, "shipping.distance_rates.per_km"},
      {{{"shipping", {{"delivery_zones", {{{"name", ""}, {"rate", 200}}}}}}}, "needs a name"},
      {{{"shipping", {{"delivery_zones", {{{"name", "CBD"}, {"rate", 0}}}}}}}, "rate above 0"},
      {{{"shipping", {{"local_delivery", {{"eligible_areas", "Kilimani"}}}}}}, "eligible_areas"},
      {{{"checkout", {{"company_field", "mandatory"}}}}, "checkout.company_field"},
      {{{"checkout", {{"address_line2_field", "required"}}}}, "checkout.address_line2_field"},
      {{{"checkout", {{"tipping_options", {5, 10, 150}}}}}, "checkout.tipping_options"},
      {{{"checkout", {{"tipping_options", {5, 10, 15, 20}}}}}, "checkout.tipping_options"},
      {{{"customer_config", {{"sms_marketing", "opt_in"}}}}, "customer_config.sms_marketing"},
      {{{"customer_config", {{"allow_returns", "yes"}}}}, "customer_config.allow_returns"},
  };
  for (const auto& [changes, words] : cases) {
    const auto status = check_delivery_settings(changes);
    // This has to be an ASSERT, because the lines below read error(), which only a failed status
    // has.
    ASSERT_FALSE(status.ok()) << changes.dump();
    EXPECT_EQ(status.error().status, 400);
    // Only a part of the message is compared, so its wording may change as long as the field stays
    // named.
    EXPECT_NE(status.error().message.find(words), std::string::npos) << status.error().message;
  }
}

}  // namespace
}  // namespace tendora
