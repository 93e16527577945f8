/*
 * Checks what a seller sends about payouts, store settings and identity, and answers with the
 * result or the first error to show. payout_account and kyc_submission build a new JSON object
 * from the fields they know, so extra ones are dropped; check_store_settings only judges the
 * changes and returns no data. Helper text reads a missing or non-text field as empty, so such a
 * field is handled like a blank one. The bank list and PIN pattern are constants, so calls don't
 * depend on each other.
 */
#include "domain/payouts.hpp"

#include <algorithm>
#include <cctype>
#include <regex>

namespace tendora {
namespace {

std::string text(const json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Empty text must be refused separately, because all_of is true for an empty range.
bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool digits_between(std::string_view s, size_t low, size_t high) {
  return all_digits(s) && s.size() >= low && s.size() <= high;
}

// Characters, not bytes: a prefix such as "№" is one.
size_t code_points(std::string_view s) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the others gives one per
  // character. "№" is three bytes, two of them continuations, and counts as 1.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool one_of(const std::string& value, std::initializer_list<const char*> allowed) {
  return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return value == a; });
}

// The list also holds mobile money entries, so the type test keeps "MPESA" from being taken as a
// bank. The pointer stays valid because payout_banks returns a static list.
const PayoutBank* bank_by_code(const std::string& code) {
  for (const auto& b : payout_banks())
    if (b.code == code && b.type == "bank") return &b;
  return nullptr;
}

Status kind_error(const std::string& field, const char* kind) {
  return bad_request(field + " must be " + kind, "invalid_fields");
}

}  // namespace

const std::vector<PayoutBank>& payout_banks() {
  static const std::vector<PayoutBank> banks = {
      {"KCB Bank", "01", "bank"},
      {"Standard Chartered", "02", "bank"},
      {"Absa Bank Kenya", "03", "bank"},
      {"Bank of Baroda", "06", "bank"},
      {"NCBA Bank", "07", "bank"},
      {"Prime Bank", "10", "bank"},
      {"Co-operative Bank", "11", "bank"},
      {"National Bank of Kenya", "12", "bank"},
      {"Bank of Africa", "19", "bank"},
      {"Stanbic Bank", "31", "bank"},
      {"Ecobank", "43", "bank"},
      {"I&M Bank", "57", "bank"},
      {"HFC (Housing Finance)", "61", "bank"},
      {"Diamond Trust Bank", "63", "bank"},
      {"Mayfair CIB Bank", "65", "bank"},
      {"Sidian Bank", "66", "bank"},
      {"Equity Bank", "68", "bank"},
      {"Family Bank", "70", "bank"},
      {"Gulf African Bank", "72", "bank"},
      {"M-Pesa", "MPESA", "mobile_money"},
      {"Airtel Money", "ATL_KE", "mobile_money"},
  };
  return banks;
}

// Drops spaces and hyphens, then brings both "+254712345678" and "0712 345 678" to "254712345678".
// Anything else comes back otherwise unchanged, so the caller must still check the result, as
// payout_account does.
std::string normalise_mpesa_phone(std::string phone) {
  std::erase_if(phone, [](char c) { return c == ' ' || c == '-'; });
  if (phone.rfind("+254", 0) == 0) return phone.substr(1);
  if (phone.rfind('0', 0) == 0 && phone.size() >= 10) return "254" + phone.substr(1);
  return phone;
}

// Takes capitals only: A or P, nine digits and a letter. kyc_submission upper-cases the text
// before asking; check_store_settings asks with the value as sent.
bool is_kra_pin(std::string_view pin) {
  static const std::regex pattern("^[AP][0-9]{9}[A-Z]$");
  return std::regex_match(pin.begin(), pin.end(), pattern);
}

// Both methods answer the same five keys, with null where the other method's details would be, so
// merging the result over an earlier account leaves none of the old details behind.
// paybill_account_ref is empty text for a till or a personal number.
Result<json> payout_account(const json& body) {
  const std::string method = text(body, "payout_method");
  if (method == "mpesa") {
    std::string type = text(body, "mpesa_type");
    // Registration names a personal number "personal".
    if (type.empty() || type == "personal") type = "personal_pochi";
    if (!one_of(type, {"personal_pochi", "till", "paybill"})) return bad_request("Unknown M-Pesa account type");
    std::string number = trimmed(text(body, "mpesa_phone"));
    std::string reference;
    if (type == "till") {
      if (number.empty()) return bad_request("Till number is required.");
      if (!digits_between(number, 5, 8)) return bad_request("Enter a valid till number (5–8 digits).");
    } else if (type == "paybill") {
      if (number.empty()) return bad_request("Paybill number is required.");
      if (!digits_between(number, 5, 7)) return bad_request("Enter a valid paybill number (5–7 digits).");
      reference = trimmed(text(body, "paybill_account_ref"));
      if (reference.empty()) return bad_request("Account reference is required for Paybill.");
    } else {
      if (number.empty()) return bad_request("Phone number is required.");
      number = normalise_mpesa_phone(number);
      // The length is tested first, so reading number[3] stays in range. "254712345678" passes: 12
      // digits, with a 7 right after the 254 prefix.
      if (!(number.size() == 12 && number.rfind("254", 0) == 0 && (number[3] == '1' || number[3] == '7') &&
            all_digits(number)))
        return bad_request("Enter a valid Kenyan phone number (e.g. 0712 345 678).");
    }
    return json{{"payout_method", "mpesa"},
                {"mpesa_type", type},
                {"mpesa_phone", number},
                {"paybill_account_ref", reference},
                {"bank_details", nullptr}};
  }
  if (method == "bank_transfer") {
    // A missing bank_details becomes an empty object and ends at the bank lookup below; one that
    // isn't an object stops sooner, with the same message.
    const json details = body.value("bank_details", json::object());
    if (!details.is_object()) return bad_request("Select a bank.");
    const PayoutBank* bank = bank_by_code(text(details, "bank_code"));
    if (!bank) return bad_request("Select a bank.");
    const std::string holder = trimmed(text(details, "account_name"));
    if (code_points(holder) < 3) return bad_request("Enter the full account holder name.");
    std::string number = text(details, "account_number");
    std::erase_if(number, [](char c) { return c == ' '; });
    if (!digits_between(number, 6, 16)) return bad_request("Enter a valid account number (6–16 digits).");
    // Bank name and code come from the matched list entry, so a bank name sent in the body has no
    // effect.
    return json{{"payout_method", "bank_transfer"},
                {"mpesa_type", nullptr},
                {"mpesa_phone", nullptr},
                {"paybill_account_ref", nullptr},
                {"bank_details",
                 {{"bank_name", bank->name},
                  {"bank_code", bank->code},
                  {"account_name", holder},
                  {"account_number", number},
                  {"currency", "KES"}}}};
  }
  return bad_request("Select a payout method to continue.");
}

// Till and paybill accounts answer false, and so does a record with no known method.
bool settles_instantly(const json& account) {
  const std::string method = text(account, "payout_method");
  return method == "bank_transfer" || (method == "mpesa" && text(account, "mpesa_type") == "personal_pochi");
}

// Works on a partial set of settings: an absent key isn't checked, and a key with no rule here
// passes. The first failure ends the check.
Status check_store_settings(const json& changes) {
  for (const auto& [key, value] : changes.items()) {
    // Null is accepted for every setting but store_name. It must be let through before the type
    // tests below, which would refuse it.
    if (value.is_null()) {
      if (key == "store_name") return bad_request("Enter your store name");
      continue;
    }
    if (key == "store_name" && (!value.is_string() || trimmed(value.get<std::string>()).empty()))
      return bad_request("Enter your store name");
    if (key == "currency" &&
        !(value.is_string() && one_of(value.get<std::string>(), {"KES", "USD", "EUR", "GBP", "NGN", "ZAR", "AED", "SAR",
                                                                 "INR", "UGX", "TZS", "GHS"})))
      return bad_request("Choose one of the offered currencies");
    if (key == "unit_system" && !(value.is_string() && one_of(value.get<std::string>(), {"metric", "imperial"})))
      return kind_error(key, "metric or imperial");
    if (key == "weight_unit" && !(value.is_string() && one_of(value.get<std::string>(), {"kg", "g", "lb", "oz"})))
      return kind_error(key, "kg, g, lb or oz");
    if (key == "auto_fulfillment" &&
        !(value.is_string() && one_of(value.get<std::string>(), {"all", "gift_cards", "none"})))
      return kind_error(key, "all, gift_cards or none");
    if ((key == "order_prefix" || key == "order_suffix") &&
        !(value.is_string() && code_points(value.get<std::string>()) <= 10))
      return bad_request("The order ID prefix and suffix take at most 10 characters");
    // Empty text is allowed, so a shop can go without a PIN; anything else must match in full.
    if (key == "tax_id" &&
        !(value.is_string() && (value.get<std::string>().empty() || is_kra_pin(value.get<std::string>()))))
      return bad_request("Invalid KRA PIN", "invalid_kra_pin");
    if ((key == "auto_archive_orders" || key == "pass_fees_to_buyer") && !value.is_boolean())
      return kind_error(key, "true or false");
    if ((key == "business_email" || key == "timezone" || key == "tagline" || key == "description") &&
        !value.is_string())
      return kind_error(key, "text");
    if ((key == "logo" || key == "banner") && !(value.is_object() && value.value("url", json()).is_string()))
      return kind_error(key, "an image with a url, or null");
    if (key == "social_links") {
      if (!value.is_object()) return kind_error(key, "an object of links");
      for (const auto& [network, link] : value.items())
        if (!link.is_string() && !link.is_null()) return kind_error("social_links." + network, "text");
    }
    if (key == "tax") {
      if (!value.is_object()) return kind_error(key, "an object");
      // A missing rate counts as 0 and passes, but a rate sent as null stays null and is refused.
      // Both 0 and 100 are allowed.
      const json rate = value.value("rate", json(0));
      if (!rate.is_number() || rate.get<double>() < 0 || rate.get<double>() > 100)
        return bad_request("The tax rate must be a number from 0 to 100");
      for (const char* flag : {"enabled", "prices_include"})
        if (value.contains(flag) && !value[flag].is_boolean())
          return kind_error(std::string("tax.") + flag, "true or false");
      if (value.contains("name") && !value["name"].is_string()) return kind_error("tax.name", "text");
    }
  }
  return ok_status();
}

// Any id_type other than "passport" gives 2, even one that kyc_submission would refuse, so the
// number alone doesn't show that the type is known.
size_t id_photos_needed(const std::string& id_type) { return id_type == "passport" ? 1 : 2; }

Result<json> kyc_submission(const json& body) {
  const std::string id_type = text(body, "id_type");
  if (!one_of(id_type, {"national_id", "passport", "alien_id", "refugee_id"}))
    return bad_request("Choose the ID you are verifying with");
  const std::string account_type = text(body, "account_type");
  if (!one_of(account_type, {"individual", "company", "partnership"})) return bad_request("Choose how you sell");
  // A partnership counts as registered just as a company does: both must give a PIN and a business
  // name, while an individual may leave the PIN out.
  const bool registered = account_type != "individual";
  const std::string number = trimmed(text(body, "id_number"));
  if (number.size() < 5 || number.size() > 20) return bad_request("Enter a valid ID number (5–20 characters).");
  std::string pin = trimmed(text(body, "kra_pin"));
  // Must come before the pattern test, which takes capitals only: "a012345678z" becomes
  // "A012345678Z".
  std::transform(pin.begin(), pin.end(), pin.begin(), [](unsigned char c) { return std::toupper(c); });
  if (!pin.empty() && !is_kra_pin(pin)) return bad_request("Enter a valid KRA PIN (e.g. A012345678Z).");
  if (registered && pin.empty()) return bad_request("KRA PIN is required for registered businesses.");
  // An individual's business name is dropped, not refused.
  const std::string name = registered ? trimmed(text(body, "business_name")) : "";
  if (registered && code_points(name) < 2)
    return bad_request("Enter your registered business name exactly as it appears on the certificate.");
  return json{{"id_type", id_type},
              {"id_number", number},
              {"kra_pin", pin},
              {"account_type", account_type},
              {"business_name", name}};
}

std::string mask_id_number(const std::string& number) {
  if (number.size() <= 4) return number;
  // The row of bullets has a fixed length, so it doesn't show how long the number is: "12345678"
  // gives "••••5678".
  return "••••" + number.substr(number.size() - 4);
}

}  // namespace tendora
