#pragma once
// The customer CSV import: which rows are valid, new or updates, and the record each one makes.
// Matching is by e-mail, case-insensitive. No storage, no HTTP.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/result.hpp"

namespace tendora {

using nlohmann::json;

inline constexpr size_t kMaxImportRows = 50000;
inline const std::vector<std::string> kImportColumns = {
    "email",         "first_name", "last_name",      "phone",          "tags", "marketing_email",
    "marketing_sms", "language",   "address_line_1", "address_line_2", "city", "state",
    "postal_code",   "country",    "notes"};

struct ImportRow {
  int line = 0;
  std::string email;                    // trimmed, lower-cased
  json fields = json::object();         // the customer fields the row sets
  std::optional<std::string> existing;  // id of the customer it updates
  std::string error;                    // set when the row is skipped
  json preview;                         // email, first_name, last_name, phone, tags as written
};

struct ImportPlan {
  std::vector<ImportRow> rows;
  int created = 0, updated = 0, invalid = 0;
};

// `find` answers the id of the shop's customer with that (lower-cased) e-mail, if any. A file
// that cannot be read at all (no e-mail column, too many rows) is an error.
Result<ImportPlan> plan_import(std::string_view csv,
                               const std::function<std::optional<std::string>(const std::string&)>& find);

// The stored customer after an import row: given fields replace, tags are added, an address
// is added when it is new.
json apply_import_row(json customer, const json& fields);

}  // namespace tendora
