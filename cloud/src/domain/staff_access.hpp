#pragma once
// Who may give a staff member which role and permission keys. The owner may give anything. A
// member who manages staff never changes their own role or keys, and gives only keys they hold
// themselves. Every path that writes a staff row or an invitation asks here.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "domain/permissions.hpp"
#include "domain/result.hpp"

namespace tendora {

struct StaffAccess {
  std::string role;
  std::vector<std::string> permissions;
};

// The role and keys a stored staff row gives.
StaffAccess stored_access(const nlohmann::json& row);

// What a write asks for over the stored row (an empty object for a new member): the keys sent,
// else the sent role's preset, else what is stored. An unknown role is refused.
Result<StaffAccess> requested_access(const nlohmann::json& stored, const nlohmann::json& sent);

// `member_id` is the member written (empty for an invitation); `current` their stored access
// (none for a new member or an invitation).
Status check_staff_access(const Principal& who, const std::string& member_id, const std::optional<StaffAccess>& current,
                          const StaffAccess& wanted);

}  // namespace tendora
