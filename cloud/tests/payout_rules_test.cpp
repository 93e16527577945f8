// The payout account, KRA PIN, store setting and identity submission rules.
#include <gtest/gtest.h>

#include "domain/payouts.hpp"

namespace tendora {
namespace {

TEST(PayoutRules, PhonesAreNormalisedToTheCountryCode) {
  // Spaces, dashes and the plus sign are dropped and a leading 0 becomes 254. A number that does
  // not fit is returned as typed, so normalising alone does not prove a number valid.
  const std::pair<const char*, const char*> cases[] = {
      {"0712 345 678", "254712345678"}, {"+254712345678", "254712345678"}, {"0712-345-678", "254712345678"},
      {"254112345678", "254112345678"}, {"071234567", "071234567"},  // too short to be a local number
  };
  for (const auto& [typed, stored] : cases) EXPECT_EQ(normalise_mpesa_phone(typed), stored) << typed;
}

TEST(PayoutRules, AccountsAreCheckedInTheFormsOrder) {
  struct Case {
    json body;
    std::string error;  // empty: accepted
  };
  // Only the first problem is reported. The paybill 12345678 is too long and also lacks its
  // account reference, and the message is about the length. The same eight digits are accepted for
  // a till, so the limit depends on the type. Names and numbers are cleaned before they are
  // measured: " Al " counts as two characters and "12 34" as four digits.
  const Case cases[] = {
      {json::object(), "Select a payout method to continue."},
      {{{"payout_method", "mpesa"}}, "Phone number is required."},
      {{{"payout_method", "mpesa"}, {"mpesa_type", "till"}, {"mpesa_phone", "1234"}},
       "Enter a valid till number (5–8 digits)."},
      {{{"payout_method", "mpesa"}, {"mpesa_type", "till"}, {"mpesa_phone", "12345678"}}, ""},
      {{{"payout_method", "mpesa"}, {"mpesa_type", "paybill"}, {"mpesa_phone", "12345678"}},
       "Enter a valid paybill number (5–7 digits)."},
      {{{"payout_method", "mpesa"}, {"mpesa_type", "paybill"}, {"mpesa_phone", "400200"}},
       "Account reference is required for Paybill."},
      {{{"payout_method", "mpesa"}, {"mpesa_phone", "0812 345 678"}},
       "Enter a valid Kenyan phone number (e.g. 0712 345 678)."},
      {{{"payout_method", "bank_transfer"}, {"bank_details", {{"bank_code", "zz"}}}}, "Select a bank."},
      {{{"payout_method", "bank_transfer"}, {"bank_details", {{"bank_code", "MPESA"}}}}, "Select a bank."},
      {{{"payout_method", "bank_transfer"}, {"bank_details", {{"bank_code", "68"}, {"account_name", " Al "}}}},
       "Enter the full account holder name."},
      {{{"payout_method", "bank_transfer"},
        {"bank_details", {{"bank_code", "68"}, {"account_name", "Asha"}, {"account_number", "12 34"}}}},
       "Enter a valid account number (6–16 digits)."},
  };
  for (const auto& c : cases) {
    auto out = payout_account(c.body);
    // An accepted body has no error to read, so success and failure are checked in separate
    // branches.
    if (c.error.empty())
      EXPECT_TRUE(out.ok()) << c.body.dump();
    else
      EXPECT_EQ(out.ok() ? "" : out.error().message, c.error) << c.body.dump();
  }
}

TEST(PayoutRules, StoredAccountsAreNormalisedAndOnlyDirectOnesSettleInstantly) {
  auto phone = payout_account({{"payout_method", "mpesa"}, {"mpesa_phone", "0712 345 678"}});
  ASSERT_TRUE(phone.ok());
  EXPECT_EQ((*phone)["mpesa_phone"], "254712345678");
  // The type was left out of the request, so this is the default.
  EXPECT_EQ((*phone)["mpesa_type"], "personal_pochi");
  EXPECT_TRUE(settles_instantly(*phone));
  // The name "personal" is accepted as well but is stored as the same type as the default, so
  // later code has one value to compare with.
  auto registered =
      payout_account({{"payout_method", "mpesa"}, {"mpesa_type", "personal"}, {"mpesa_phone", "0712345678"}});
  ASSERT_TRUE(registered.ok()) << "registration's name for a personal number";
  EXPECT_EQ((*registered)["mpesa_type"], "personal_pochi");

  // The bank name sent here is deliberately wrong. The stored name must come from the bank code,
  // so a seller cannot save a name that contradicts it.
  auto bank = payout_account({{"payout_method", "bank_transfer"},
                              {"bank_details",
                               {{"bank_code", "68"},
                                {"bank_name", "Anything"},
                                {"account_name", " Asha Traders "},
                                {"account_number", "0123 4567 89"}}}});
  ASSERT_TRUE(bank.ok());
  EXPECT_EQ((*bank)["bank_details"]["bank_name"], "Equity Bank") << "the service's own name for the code";
  EXPECT_EQ((*bank)["bank_details"]["account_name"], "Asha Traders");
  // Spaces inside the account number are removed and its leading zero is kept, which is why it is
  // stored as text.
  EXPECT_EQ((*bank)["bank_details"]["account_number"], "0123456789");
  EXPECT_TRUE(settles_instantly(*bank));

  auto till = payout_account({{"payout_method", "mpesa"}, {"mpesa_type", "till"}, {"mpesa_phone", " 123456 "}});
  ASSERT_TRUE(till.ok());
  EXPECT_EQ((*till)["mpesa_phone"], "123456");
  // The till is a valid account, but unlike the personal number and the bank account it does not
  // settle instantly.
  EXPECT_FALSE(settles_instantly(*till));
}

TEST(PayoutRules, KraPins) {
  for (const char* pin : {"P051234567X", "A012345678Z"}) EXPECT_TRUE(is_kra_pin(pin)) << pin;
  // The check is exact: A or P, nine digits, then a capital letter. It neither trims nor changes
  // case, so a caller that accepts loose typing must clean the value first.
  for (const char* pin : {"", "p051234567x", "B051234567X", "P05123456X", "P0512345678X", "P051234567", " P051234567X"})
    EXPECT_FALSE(is_kra_pin(pin)) << pin;
}

TEST(PayoutRules, StoreSettingsOfTheWrongKindAreRefused) {
  // An empty tax id and a null logo are accepted, so these fields can be cleared. The prefix is
  // one character but three bytes in UTF-8.
  const json good = {{"currency", "GHS"},     {"unit_system", "imperial"},
                     {"weight_unit", "lb"},   {"order_prefix", "№"},
                     {"order_suffix", "-KE"}, {"tax_id", ""},
                     {"logo", nullptr},       {"tax", {{"enabled", true}, {"rate", 16}, {"name", "VAT"}}}};
  EXPECT_TRUE(check_store_settings(good).ok());
  // Each body has one wrong field and nothing else, so a refusal can only come from that field.
  // The prefix has 11 characters, the tax rate is above 100, and the lower-case tax id is refused
  // rather than corrected.
  const json bad[] = {
      {{"currency", "XYZ"}},       {{"unit_system", "cubits"}},        {{"order_prefix", "ABCDEFGHIJK"}},
      {{"tax_id", "p051234567x"}}, {{"auto_fulfillment", "some"}},     {{"auto_archive_orders", "yes"}},
      {{"store_name", "  "}},      {{"logo", "https://x.test/a.png"}}, {{"social_links", {{"instagram", 5}}}},
      {{"tax", {{"rate", 120}}}}};
  for (const auto& b : bad) EXPECT_FALSE(check_store_settings(b).ok()) << b.dump();
}

TEST(PayoutRules, IdentitySubmissions) {
  const json individual = {{"id_type", "national_id"}, {"id_number", " 12345678 "}, {"account_type", "individual"}};
  auto ok = kyc_submission(individual);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ((*ok)["id_number"], "12345678");
  // An individual may leave the PIN out, and it is then stored as an empty string and not left
  // missing.
  EXPECT_EQ((*ok)["kra_pin"], "");

  json lower_pin = individual;
  lower_pin["kra_pin"] = " a012345678z ";
  // Unlike is_kra_pin(), the submission trims the PIN and raises it to capitals before checking
  // it.
  EXPECT_EQ((*kyc_submission(lower_pin))["kra_pin"], "A012345678Z");

  struct Case {
    json changes;
    std::string error;
  };
  // Each case changes a valid individual submission just enough to break one rule. A partnership
  // needs a PIN, and a company with a valid PIN still needs a business name longer than one
  // letter.
  const Case cases[] = {
      {{{"id_number", "1234"}}, "Enter a valid ID number (5–20 characters)."},
      {{{"kra_pin", "B012345678Z"}}, "Enter a valid KRA PIN (e.g. A012345678Z)."},
      {{{"account_type", "partnership"}}, "KRA PIN is required for registered businesses."},
      {{{"account_type", "company"}, {"kra_pin", "P051234567X"}, {"business_name", "A"}},
       "Enter your registered business name exactly as it appears on the certificate."},
  };
  for (const auto& c : cases) {
    json body = individual;
    // update() overwrites the keys it is given and keeps the others, and body is a fresh copy on
    // each pass, so cases do not affect one another.
    body.update(c.changes);
    auto out = kyc_submission(body);
    EXPECT_EQ(out.ok() ? "" : out.error().message, c.error) << c.changes.dump();
  }
  // A passport needs one photo, an alien ID two.
  EXPECT_EQ(id_photos_needed("passport"), 1u);
  EXPECT_EQ(id_photos_needed("alien_id"), 2u);
  // Only the last four characters stay readable.
  EXPECT_EQ(mask_id_number("12345678"), "••••5678");
}

}  // namespace
}  // namespace tendora
