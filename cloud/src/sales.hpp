#pragma once
// Recording sales: service order numbers, unique client keys, stock taken once, the simulated
// eTIMS receipt and the simulated M-Pesa / card payments.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/store.hpp"

namespace tendora {

class App;
using nlohmann::json;

// Fields of an order that the service sets and a device's copy must not overwrite.
inline const std::vector<std::string_view> kServiceOwnedOrderFields = {
    "order_number",         "client_uuid",     "etims_sync_status",    "etims_qr_url",  "etims_cu_number",
    "etims_invoice_number", "etims_synced_at", "offline_order_number", "offline_number"};

// The order already recorded under a sale's client key, if any.
std::optional<std::string> order_for_client_uuid(Db& db, const std::string& shop, const std::string& client_uuid);

// Stores an order (new, or merged over the stored one). A new order gets the service's order
// number and keeps its client key; a paid one has its stock taken (once) and is queued for
// its eTIMS receipt. Problems are flagged on the order, never refused.
json store_order(App& app, WriteTx& tx, const std::string& shop, json order,
                 const std::optional<std::string>& pushed_updated_at = std::nullopt);

// A simulated M-Pesa receipt number.
std::string mpesa_receipt_number();

// Settles a simulated payment as paid or failed; answers false when there is none pending.
bool settle_payment(App& app, WriteTx& tx, const std::string& order_id, bool paid, const std::string& reason = "");

// Marks a sale's pending (or failed) electronic payment cancelled at the till, with its order.
// Answers false when the order has no such payment (a paid one stays paid).
bool cancel_payment(WriteTx& tx, const std::string& shop, const std::string& order_id);

// Issues the simulated eTIMS receipt for a queued order.
void issue_etims(App& app, WriteTx& tx, const std::string& shop, const std::string& order_id);

}  // namespace tendora
