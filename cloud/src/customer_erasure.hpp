#pragma once
// Erasing a customer's personal data everywhere the service holds it.
#include <nlohmann/json.hpp>
#include <string>

#include "store/store.hpp"

namespace tendora {

// The customer record becomes an erased stub; their orders, abandoned checkouts and invoices lose
// the name, e-mail and phone; their data requests and the messages sent to them go. Answers the
// stored stub.
json erase_customer(WriteTx& tx, const std::string& shop, const json& customer);

}  // namespace tendora
