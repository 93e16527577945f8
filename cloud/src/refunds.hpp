#pragma once
// Refunds of till sales: goods back into stock at the branch, the order marked refunded in part or
// in full, store credit to the customer, and the simulated eTIMS credit note against the sale's
// invoice. A refund is kept once under its own client key, however often it is sent.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "domain/result.hpp"
#include "store/store.hpp"

namespace tendora {

class App;
using nlohmann::json;

// The refund kept under a till's client key, if any.
std::optional<json> refund_for_client_uuid(Db& db, const std::string& shop, const std::string& client_uuid);

// Records a new refund. A refund already kept under the same client key answers as it was stored.
// `strict` refuses quantities above what is left to return (a till asking online); otherwise
// (a refund made offline, whose cash already left the drawer) it is kept flagged, changing nothing.
Result<json> store_refund(App& app, WriteTx& tx, const std::string& shop, json refund, bool strict,
                          const std::optional<std::string>& pushed_updated_at = std::nullopt);

// Issues the credit notes of a sale's refunds that waited for the sale's own invoice.
void issue_pending_credit_notes(App& app, WriteTx& tx, const std::string& shop, const json& order);

}  // namespace tendora
