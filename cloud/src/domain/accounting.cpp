/*
 * Checks and converts bookkeeping input without storing anything; the current time is passed in.
 * Dates move between milliseconds and YYYY-MM-DD through two day-number functions that invert each
 * other, and the date check relies on that round trip to reject days that don't exist. The checks
 * for expenses, tax ids and accounts return an error with wording for the person typing, while
 * receipt files are recognised by their leading bytes alone.
 */
#include "domain/accounting.hpp"

#include <cctype>
#include <cstdio>

namespace tendora::accounting {
namespace {

constexpr int64_t kDayMs = 86'400'000;
constexpr int64_t kEastAfricaOffsetMs = 10'800'000;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // January and February count towards the previous year, which puts the leap day at the very end
  // of a year that starts in March.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, or 146,097 days. For 1970-01-01 the year becomes 1969, so era 4 gives
  // 584,388 and the day within the era is 135,080; together 719,468, which the last term brings to
  // 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

std::string civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 gives the right year within the
  // era even on its last day.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
  char out[40];
  std::snprintf(out, sizeof out, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
  return out;
}

// Plain division rounds towards zero, which would put the last moment of 1969 on day 0; this gives
// -1.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool all_digits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

}  // namespace

std::string category_name(std::string_view key) {
  for (const auto& c : kCategories)
    if (key == c.key) return c.name;
  return "";
}

// The offset is added before the day is cut off: 22:30 UTC on 31 January is already 1 February
// here.
std::string business_date(int64_t ms) { return civil_from_days(floor_div(ms + kEastAfricaOffsetMs, kDayMs)); }

std::optional<int64_t> calendar_day_ms(std::string_view date) {
  // The shape is checked first because the number conversions below throw on text without digits.
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !all_digits(date.substr(0, 4)) ||
      !all_digits(date.substr(5, 2)) || !all_digits(date.substr(8, 2)))
    return std::nullopt;
  const int64_t y = std::stoll(std::string(date.substr(0, 4)));
  const auto m = static_cast<unsigned>(std::stoul(std::string(date.substr(5, 2))));
  const auto d = static_cast<unsigned>(std::stoul(std::string(date.substr(8, 2))));
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  const int64_t days = days_from_civil(y, m, d);
  // 2026-02-30 rolls into March; only a date that prints back the same is real.
  if (civil_from_days(days) != date) return std::nullopt;
  return days * kDayMs;
}

Status check_expense_date(std::string_view date, std::string_view books_start, int64_t now) {
  // Must come first: comparing dates as text, as below, only works once the form is known to be
  // right.
  if (!calendar_day_ms(date)) return bad_request("Enter a valid payment date as YYYY-MM-DD.", "invalid_date");
  // Dates in the fixed form compare as text.
  if (date > std::string_view(business_date(now)))
    return bad_request("An expense payment cannot be dated in the future.", "future_date");
  if (!books_start.empty() && date < books_start)
    return bad_request("Expenses must be dated on or after " + std::string(books_start) + ".", "before_books_start");
  return ok_status();
}

Result<std::string> normalize_payee_tax_id(std::string_view text) {
  std::string out;
  // Spaces inside are dropped too: "p051 234 567x" becomes "P051234567X".
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const bool pin = out.size() == 11 && (out[0] == 'A' || out[0] == 'P') &&
                   all_digits(std::string_view(out).substr(1, 9)) && std::isupper(static_cast<unsigned char>(out[10]));
  const bool id_number = out.size() >= 6 && out.size() <= 10 && all_digits(out);
  // Empty input passes, so the tax id is optional.
  if (!out.empty() && !pin && !id_number)
    return bad_request("Enter a valid KRA PIN (e.g. P051234567X) or ID number.", "invalid_tax_id");
  return out;
}

Status check_account_fields(std::string_view name, std::string_view institution, std::string_view reference) {
  if (name.empty() || name.size() > 100 || institution.size() > 100 || reference.size() > 50)
    return bad_request(
        "Enter an account name (up to 100 characters), institution (up to 100), and reference (up to 50).");
  // Counts digits in a row and starts again at any other character: eight together pass, nine are
  // refused.
  int run = 0;
  for (char c : reference) {
    run = std::isdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
    if (run >= 9)
      return bad_request("Use the last four digits or a short account identifier, not a full account or phone number.",
                         "full_account_number");
  }
  return ok_status();
}

std::string account_key_base(std::string_view name) {
  std::string key;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u))
      key += static_cast<char>(std::tolower(u));
    else if (!key.empty() && key.back() != '_')
      key += '_';
  }
  while (!key.empty() && key.back() == '_') key.pop_back();
  // A key can't start with a digit or be empty: "123" becomes "account_123", and a name with no
  // usable character ends as "account" after the trim below.
  if (key.empty() || !std::islower(static_cast<unsigned char>(key[0]))) key = "account_" + key;
  // The cut may fall right after an underscore, hence the second trim.
  if (key.size() > 56) key.resize(56);
  while (!key.empty() && key.back() == '_') key.pop_back();
  return key;
}

std::optional<std::string> receipt_type(std::string_view b) {
  if (b.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  if (b.starts_with("\x89PNG\r\n\x1A\n")) return "image/png";
  // Bytes 4 to 7 of a RIFF file hold its size, so they are skipped and the format name is read
  // from byte 8.
  if (b.size() >= 12 && b.starts_with("RIFF") && b.substr(8, 4) == "WEBP") return "image/webp";
  if (b.starts_with("%PDF-")) return "application/pdf";
  return std::nullopt;
}

}  // namespace tendora::accounting
