#pragma once
// Bookkeeping rules: expense amounts, business dates in East Africa Time, payee tax ids and the fields
// of a money account. No HTTP, no storage.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/result.hpp"

namespace tendora::accounting {

inline constexpr int64_t kMaxExpenseCents = 1'000'000'000'000;
inline constexpr int64_t kMaxReceipts = 5;
inline constexpr size_t kMaxReceiptBytes = 10'485'760;

struct Category {
  const char* key;
  const char* name;
};
inline constexpr Category kCategories[] = {
    {"rent", "Rent"},
    {"transport", "Transport"},
    {"utilities", "Utilities (power, water, internet)"},
    {"salaries", "Salaries and wages"},
    {"stock", "Stock purchases"},
    {"marketing", "Marketing"},
    {"repairs", "Repairs and maintenance"},
    {"bank_charges", "Bank and M-Pesa charges"},
    {"other", "Other business expenses"},
};
// The category's name, or empty for a key that is not one of them.
std::string category_name(std::string_view key);

// The calendar date in Nairobi (UTC+3) of a moment.
std::string business_date(int64_t ms);
// Midnight UTC of a real YYYY-MM-DD date, else nothing.
std::optional<int64_t> calendar_day_ms(std::string_view date);
// A payment date: a real date, not after today's business date, and not before the books start date.
Status check_expense_date(std::string_view date, std::string_view books_start, int64_t now);
// Whitespace removed and upper-cased; empty, a KRA PIN or an ID number of 6 to 10 digits.
Result<std::string> normalize_payee_tax_id(std::string_view text);
// Account name, institution and reference as the owner typed them (already trimmed).
Status check_account_fields(std::string_view name, std::string_view institution, std::string_view reference);
// A key for a new account: lower-case letters, digits and "_", starting with a letter, at most 64.
std::string account_key_base(std::string_view name);
// One of the receipt types the books keep: JPEG, PNG, WebP or PDF, judged by the file's first bytes.
std::optional<std::string> receipt_type(std::string_view bytes);

}  // namespace tendora::accounting
