#pragma once
// Writing staff rows: every path (the staff screen, invitations, /sync/push) goes through here,
// so the rule of who may give which role and keys, and the end of a removed member's login,
// hold the same everywhere.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "domain/permissions.hpp"
#include "domain/result.hpp"
#include "store/store.hpp"

namespace tendora {

// Stores `sent` over staff member `id` (or as a new member) once `who` may give the role and
// keys it asks for. The error says why not.
Result<json> put_staff(WriteTx& tx, const Principal& who, const std::string& id, const json& sent,
                       const std::optional<std::string>& pushed_updated_at = std::nullopt);

// Removes a staff member with their login: their sessions end and the address can be invited again.
json remove_staff(WriteTx& tx, const std::string& shop, const std::string& id,
                  const std::optional<std::string>& pushed_updated_at = std::nullopt);

}  // namespace tendora
