#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/store.hpp"

namespace tendora {
// The demo shop's invoices (paid, overdue, a draft) and a business customer's orders on account,
// waiting to be invoiced.
void seed_invoices(WriteTx& tx, const std::string& shop, const std::vector<json>& products,
                   const std::vector<json>& customers, const std::string& location);
}  // namespace tendora
