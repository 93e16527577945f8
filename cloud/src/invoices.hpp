#pragma once
// Invoices in storage: the customer's payment link, what paying or voiding does to the invoice's
// orders and store credit, and the settlement of a payment started from the link.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "store/store.hpp"

namespace tendora {

class App;
using nlohmann::json;

// The link is the invoice id and a keyed digest of it: nothing secret is stored, and a link
// cannot be made up for another invoice.
std::string invoice_pay_url(const App& app, const std::string& shop, const std::string& id);
// The shop and stored invoice a link's token names, if it is genuine.
std::optional<std::pair<std::string, json>> invoice_for_pay_token(Db& db, const App& app, const std::string& token);

void add_invoice_event(json& invoice, const std::string& action, const std::string& note = "");

// Paid, with the paid orders billed to it. `action` is "paid" (online) or "marked_paid".
json mark_invoice_paid(App& app, WriteTx& tx, const std::string& shop, json invoice, const std::string& method,
                       const std::string& action, const std::string& note = "");

// Gives back what the invoice held: its orders become unbilled again and its store credit returns
// to the customer. For a voided invoice or a deleted draft.
void release_invoice(WriteTx& tx, const std::string& shop, const json& invoice);

// Takes the store credit a new invoice applies off the customer's balance.
void take_store_credit(WriteTx& tx, const std::string& shop, const json& invoice);

// Settles a simulated payment started from an invoice's link; false when `id` is no invoice.
bool settle_invoice_payment(App& app, WriteTx& tx, const std::string& shop, const std::string& id, bool paid,
                            const std::string& method, const std::string& reason);

}  // namespace tendora
