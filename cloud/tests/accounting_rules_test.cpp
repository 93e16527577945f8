// Bookkeeping rules: business dates, payment dates, payee tax ids, account fields and receipt types.
#include <gtest/gtest.h>

#include "domain/accounting.hpp"
#include "domain/clock.hpp"

namespace tendora::accounting {
namespace {

int64_t at(const char* iso) { return *parse_iso(iso); }

TEST(AccountingRules, BusinessDateIsNairobiTime) {
  EXPECT_EQ(business_date(at("2026-03-01T20:59:59.999Z")), "2026-03-01");
  EXPECT_EQ(business_date(at("2026-03-01T21:00:00.000Z")), "2026-03-02");
  EXPECT_EQ(business_date(at("2026-12-31T22:30:00.000Z")), "2027-01-01");
}

TEST(AccountingRules, PaymentDates) {
  const int64_t now = at("2026-03-10T22:30:00.000Z");  // already 11 March in Nairobi
  const struct {
    const char* date;
    const char* start;
    bool ok;
  } cases[] = {
      {"2026-03-11", "", true}, {"2026-03-12", "", false},          {"2026-02-30", "", false},
      {"2026-3-01", "", false}, {"2026-01-01", "2026-01-01", true}, {"2025-12-31", "2026-01-01", false},
      {"2024-02-29", "", true}, {"2025-02-29", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(check_expense_date(c.date, c.start, now).ok(), c.ok) << c.date;
  EXPECT_EQ(check_expense_date("2025-12-31", "2026-01-01", now).error().message,
            "Expenses must be dated on or after 2026-01-01.");
}

TEST(AccountingRules, PayeeTaxIds) {
  EXPECT_EQ(*normalize_payee_tax_id(" p051 234 567x "), "P051234567X");
  EXPECT_EQ(*normalize_payee_tax_id("12345678"), "12345678");
  EXPECT_EQ(*normalize_payee_tax_id(""), "");
  for (const char* bad : {"12345", "B051234567X", "P05123456X", "12345678901"})
    EXPECT_FALSE(normalize_payee_tax_id(bad).ok()) << bad;
}

TEST(AccountingRules, AccountFieldsAndKeys) {
  EXPECT_TRUE(check_account_fields("KCB Business", "KCB Bank", "5678").ok());
  EXPECT_FALSE(check_account_fields("", "", "").ok());
  EXPECT_FALSE(check_account_fields("Till", "", "0712345678").ok());
  EXPECT_FALSE(check_account_fields("Till", "", std::string(51, 'x')).ok());
  EXPECT_EQ(account_key_base("KCB Business  Acc."), "kcb_business_acc");
  EXPECT_EQ(account_key_base("1st Bank"), "account_1st_bank");
  EXPECT_EQ(account_key_base("!!!"), "account");
}

TEST(AccountingRules, ReceiptTypesComeFromTheBytes) {
  EXPECT_EQ(receipt_type("\xFF\xD8\xFF\xE0rest"), "image/jpeg");
  EXPECT_EQ(receipt_type("%PDF-1.7\n"), "application/pdf");
  EXPECT_EQ(receipt_type(std::string("RIFF\0\0\0\0WEBPVP8 ", 16)), "image/webp");
  EXPECT_FALSE(receipt_type("<html><script>alert(1)</script>"));
}

}  // namespace
}  // namespace tendora::accounting
