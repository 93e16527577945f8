#pragma once
// A customer's order figures (`total_orders`, `total_spent` in cents, `last_order_at`) kept on
// the customer row itself, so a device that pulls the row knows them without asking.
#include <nlohmann/json.hpp>
#include <string>

#include "store/store.hpp"

namespace tendora {

// Store::after_write: brings the figures of the customers an order write touches (before and
// after) up to date, and fills them on a customer row written without them.
void keep_customer_figures(WriteTx& tx, const std::string& shop, const std::string& table, const nlohmann::json* before,
                           const nlohmann::json& after);

}  // namespace tendora
