#pragma once
// One customer per e-mail address and per phone number in a shop.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "domain/result.hpp"
#include "store/db.hpp"

namespace tendora {

// The 409 for a customer whose e-mail (compared without case) or phone belongs to another
// customer of the shop than `id`; the error names the one already kept.
std::optional<Error> duplicate_customer(Db& db, const std::string& shop, const std::string& id,
                                        const nlohmann::json& customer);

}  // namespace tendora
