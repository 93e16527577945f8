#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/store.hpp"

namespace tendora {
// The demo shop's transfers (one in transit, one with a discrepancy, a draft) and price lists
// (active, scheduled, expired and a draft). `home` is the default location.
void seed_inventory(WriteTx& tx, const std::string& shop, std::vector<json>& products,
                    const std::vector<json>& customers, const std::string& home, const std::string& branch);
}  // namespace tendora
