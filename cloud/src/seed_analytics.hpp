#pragma once
// The demo shop's storefront visit log: two plausible months of sessions and a few visitors right now.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/store.hpp"

namespace tendora {

void seed_analytics(WriteTx& tx, const std::string& shop, const std::vector<nlohmann::json>& products);

}  // namespace tendora
