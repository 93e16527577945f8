/*
 * Checks a settings update against tables of field rules and returns either ok or a refusal naming
 * the offending field. Each of the three settings objects has its own check, which hands its flat
 * fields to check_fields and then walks nested lists and objects itself. A missing or null field
 * is skipped, except a delivery zone's name and rate, which must be there. check_fields also
 * confirms that the value is an object, so it has to run before the code that looks inside that
 * value. Nothing is changed, defaulted or stored here.
 */
#include "domain/delivery_settings.hpp"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tendora {
namespace {

using nlohmann::json;
using Rule = std::function<bool(const json&)>;

// Measured with std::string::size, so this is bytes of UTF-8: accented or non-Latin text reaches
// the limit with fewer than 1000 characters.
constexpr std::size_t kMaxText = 1000;
// Limits the local delivery areas as well as the zones.
constexpr std::size_t kMaxZones = 200;

// `kind` has to read as the end of a sentence, as in "shipping.free_shipping_min must be an amount
// of 0 or more".
Error invalid(const std::string& field, const char* kind) {
  return bad_request(field + " must be " + kind, "invalid_fields");
}

// The returned rule outlives the initializer list, whose array ends with the calling expression,
// so the values are copied into a vector that the lambda owns. Matching is exact and
// case-sensitive, and a value that is not a string fails instead of throwing, because is_string is
// tested before get.
Rule one_of(std::initializer_list<std::string_view> values) {
  std::vector<std::string> kept(values.begin(), values.end());
  return [kept](const json& v) {
    return v.is_string() && std::find(kept.begin(), kept.end(), v.get<std::string>()) != kept.end();
  };
}
bool flag(const json& v) { return v.is_boolean(); }
// The upper bound is exclusive. A numeric string such as "250" is refused, since only JSON numbers
// count.
bool amount(const json& v) { return v.is_number() && v.get<double>() >= 0 && v.get<double>() < 1e12; }
bool text(const json& v) { return v.is_string() && v.get<std::string>().size() <= kMaxText; }

// One row of a rule table: the key to look up, the test its value must pass, and the wording for
// the refusal.
struct Field {
  const char* name;
  Rule rule;
  const char* kind;
};

// Checks the fields of `object` that `fields` names; the object itself must be an object.
Status check_fields(const std::string& path, const json& object, const std::vector<Field>& fields) {
  // find and contains do not report a wrong type, so without this test a string or a list sent in
  // place of the object would look like an object with no fields set and pass.
  if (!object.is_object()) return invalid(path, "an object");
  for (const auto& f : fields) {
    const auto it = object.find(f.name);
    // Null is how a change removes a field, so it is accepted before the rule, which would refuse
    // it as the wrong type.
    if (it == object.end() || it->is_null()) continue;
    if (!f.rule(*it)) return invalid(path + "." + f.name, f.kind);
  }
  return ok_status();
}

// Shared by the zones and the distance rates, so both accept the same estimates. The processing
// time has its own, longer list.
const Rule kEstimate = one_of({"same_day", "1_2_days", "3_5_days"});

// An empty list is valid. The first bad zone ends the check, and the message does not say which
// position in the list it had.
Status check_zones(const json& zones) {
  if (!zones.is_array() || zones.size() > kMaxZones) return invalid("shipping.delivery_zones", "a list of zones");
  for (const auto& z : zones) {
    // Must come first: the lookups of name and rate below rely on `z` being an object.
    TRY_STATUS(check_fields("shipping.delivery_zones[]", z,
                            {{"place_id", text, "text"},
                             {"est_days", kEstimate, "same_day, 1_2_days or 3_5_days"},
                             {"active", flag, "true or false"}}));
    // The name is looked up by hand because check_fields lets missing and null values through,
    // while a zone cannot go without one. Spaces alone count as a name here, as nothing is
    // trimmed.
    const auto name = z.find("name");
    if (name == z.end() || !name->is_string() || name->get<std::string>().empty() || !text(*name))
      return bad_request("Every delivery zone needs a name", "invalid_fields");
    // A rate of 0 passes `amount` but is refused here, so both tests are needed: the first for the
    // lower bound, `amount` for the upper one. For example 0 fails, 0.5 passes and 1e12 fails.
    const auto rate = z.find("rate");
    if (rate == z.end() || !rate->is_number() || !(rate->get<double>() > 0) || !amount(*rate))
      return bad_request("Every delivery zone needs a rate above 0", "invalid_fields");
  }
  return ok_status();
}

// The flat fields go first, which also proves that `s` is an object. Each nested part is then
// checked under its own path, so a refusal reads like "shipping.distance_rates.per_km must be an
// amount of 0 or more".
Status check_shipping(const json& s) {
  TRY_STATUS(check_fields("shipping", s,
                          {{"processing_time", one_of({"same_day", "1_2_days", "3_5_days", "5_7_days", "custom"}),
                            "same_day, 1_2_days, 3_5_days, 5_7_days or custom"},
                           {"custom_processing", text, "text"},
                           {"free_shipping_min", amount, "an amount of 0 or more"}}));
  // `s` is const, and operator[] on a const json must not be given a missing key, so contains has
  // to stay in front of each lookup.
  if (s.contains("delivery_zones") && !s["delivery_zones"].is_null()) TRY_STATUS(check_zones(s["delivery_zones"]));
  if (s.contains("local_delivery") && !s["local_delivery"].is_null()) {
    const json& l = s["local_delivery"];
    TRY_STATUS(check_fields("shipping.local_delivery", l,
                            {{"enabled", flag, "true or false"},
                             {"radius_km", amount, "0 or more"},
                             {"fee", amount, "an amount of 0 or more"},
                             {"min_order", amount, "an amount of 0 or more"},
                             {"instructions", text, "text"}}));
    // The list is checked by hand because a table rule sees a value only as a whole and has one
    // fixed wording. An empty list passes, but a null inside it does not: the skipping of nulls
    // applies to fields, not to list entries.
    if (l.contains("eligible_areas") && !l["eligible_areas"].is_null()) {
      const json& areas = l["eligible_areas"];
      if (!areas.is_array() || areas.size() > kMaxZones ||
          !std::all_of(areas.begin(), areas.end(), [](const json& a) { return text(a); }))
        return invalid("shipping.local_delivery.eligible_areas", "a list of area names");
    }
  }
  if (s.contains("fallback_shipping") && !s["fallback_shipping"].is_null())
    TRY_STATUS(check_fields("shipping.fallback_shipping", s["fallback_shipping"],
                            {{"enabled", flag, "true or false"},
                             {"rate", amount, "an amount of 0 or more"},
                             {"name", text, "text"},
                             {"requires_quote", flag, "true or false"}}));
  // Each amount is judged alone. The rules do not compare fields, so a min_fee above the max_fee
  // passes.
  if (s.contains("distance_rates") && !s["distance_rates"].is_null())
    TRY_STATUS(check_fields("shipping.distance_rates", s["distance_rates"],
                            {{"enabled", flag, "true or false"},
                             {"base_fee", amount, "an amount of 0 or more"},
                             {"per_km", amount, "an amount of 0 or more"},
                             {"min_fee", amount, "an amount of 0 or more"},
                             {"max_fee", amount, "an amount of 0 or more"},
                             {"max_km", amount, "0 or more"},
                             {"round_to", amount, "0 or more"},
                             {"est_days", kEstimate, "same_day, 1_2_days or 3_5_days"}}));
  return ok_status();
}

Status check_checkout(const json& c) {
  // Used by the company and phone fields. The second address line has its own rule because it
  // cannot be required.
  const Rule field3 = one_of({"hidden", "optional", "required"});
  TRY_STATUS(check_fields(
      "checkout", c,
      {{"contact_method", one_of({"phone", "email", "both"}), "phone, email or both"},
       {"require_full_name", flag, "true or false"},
       {"company_field", field3, "hidden, optional or required"},
       {"address_line2_field", one_of({"hidden", "optional"}), "hidden or optional"},
       {"phone_field", field3, "hidden, optional or required"},
       {"marketing_consent", one_of({"disabled", "opt_in", "pre_selected"}), "disabled, opt_in or pre_selected"},
       {"tipping_enabled", flag, "true or false"}}));
  if (c.contains("tipping_options") && !c["tipping_options"].is_null()) {
    const json& tips = c["tipping_options"];
    // The type is tested before the conversion, so 12.5 is refused and not cut down to 12. For
    // example [10, 15, 20] and [] pass, while [5, 10, 15, 20] fails for its length and [100] for
    // its value.
    const bool ok = tips.is_array() && tips.size() <= 3 && std::all_of(tips.begin(), tips.end(), [](const json& t) {
                      return t.is_number_integer() && t.get<int64_t>() >= 0 && t.get<int64_t>() <= 99;
                    });
    if (!ok) return invalid("checkout.tipping_options", "up to three whole percentages from 0 to 99");
  }
  return ok_status();
}

Status check_customer_config(const json& c) {
  // The two WhatsApp settings take the same three values as marketing_consent in the checkout.
  const Rule consent = one_of({"disabled", "opt_in", "pre_selected"});
  return check_fields(
      "customer_config", c,
      {{"account_mode", one_of({"disabled", "optional", "required"}), "disabled, optional or required"},
       {"login_method", one_of({"phone_otp", "email_password", "both"}), "phone_otp, email_password or both"},
       {"allow_order_history", flag, "true or false"},
       {"allow_address_book", flag, "true or false"},
       {"allow_returns", flag, "true or false"},
       {"allow_reorder", flag, "true or false"},
       // SMS marketing is not offered.
       {"sms_marketing", one_of({"disabled"}), "disabled"},
       {"whatsapp_marketing", consent, "disabled, opt_in or pre_selected"},
       {"whatsapp_updates", consent, "disabled, opt_in or pre_selected"},
       {"order_notify_via", one_of({"sms", "whatsapp", "email", "sms_and_email", "whatsapp_and_email"}),
        "sms, whatsapp, email, sms_and_email or whatsapp_and_email"}});
}

}  // namespace

// Runs the three checks in a fixed order and reports one refusal at most, so an update with faults
// in both shipping and checkout hears about shipping first. Other keys in `changes` are not looked
// at.
Status check_delivery_settings(const json& changes) {
  // Guards the const lookups below and lets a null through, which removes the whole settings
  // object.
  const auto present = [&](const char* key) { return changes.contains(key) && !changes[key].is_null(); };
  if (present("shipping")) TRY_STATUS(check_shipping(changes["shipping"]));
  if (present("checkout")) TRY_STATUS(check_checkout(changes["checkout"]));
  if (present("customer_config")) TRY_STATUS(check_customer_config(changes["customer_config"]));
  return ok_status();
}

}  // namespace tendora
