#pragma once
// Posting an expense to the books, shared by the expense routes and the demo seed.
#include <optional>
#include <string>

#include "app.hpp"

namespace tendora {

// Marks the expense posted with its journal entry and adds its outgoing transaction (at `at`, else now).
json post_expense(WriteTx& tx, const std::string& shop, json expense,
                  const std::optional<std::string>& at = std::nullopt);

// Today's M-Pesa and card sales (business day in Nairobi) and card sales not yet settled, in cents.
void add_settlement_figures(Db& db, const std::string& shop, json& summary);

}  // namespace tendora
