#pragma once
// The seller's delivery and storefront settings objects (`shipping`, `checkout`, `customer_config`):
// which fields a change may hold and of what kind. Fields not named here pass unchecked. No storage
// or HTTP here.
#include <nlohmann/json.hpp>

#include "domain/result.hpp"

namespace tendora {

// `changes` holds the seller fields of one update; a null removes a field and is always allowed.
Status check_delivery_settings(const nlohmann::json& changes);

}  // namespace tendora
