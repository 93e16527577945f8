/*
 * Works out the role and keys a staff write asks for, and decides whether the writer may grant
 * them. requested_access reads the old row through stored_access and fills in what was not sent;
 * check_staff_access then compares such a result with the member's present keys.
 */
#include "domain/staff_access.hpp"

#include <set>

namespace tendora {

using nlohmann::json;

// A malformed row gives an empty role and no keys instead of an error; entries that are not text
// are dropped.
StaffAccess stored_access(const json& row) {
  StaffAccess a;
  a.role = row.is_object() && row.contains("role") && row["role"].is_string() ? row["role"].get<std::string>() : "";
  if (row.is_object() && row.contains("permissions") && row["permissions"].is_array())
    for (const auto& k : row["permissions"])
      if (k.is_string()) a.permissions.push_back(k.get<std::string>());
  return a;
}

Result<StaffAccess> requested_access(const json& stored, const json& sent) {
  const StaffAccess now = stored_access(stored);
  const auto role_it = sent.find("role");
  if (role_it != sent.end() && !role_it->is_string()) return bad_request("role must be text", "invalid_role");
  StaffAccess out;
  out.role = role_it != sent.end() ? role_it->get<std::string>() : (now.role.empty() ? "staff" : now.role);
  if (!is_staff_role(out.role)) return bad_request("Unknown role", "invalid_role");
  // A role sent without keys passes null here, so the keys stored under the old role are not
  // carried over.
  if (sent.contains("permissions") || role_it != sent.end())
    out.permissions = role_permissions(out.role, sent.value("permissions", json(nullptr)));
  else
    out.permissions = now.permissions;
  return out;
}

Status check_staff_access(const Principal& who, const std::string& member_id, const std::optional<StaffAccess>& current,
                          const StaffAccess& wanted) {
  if (who.owner) return ok_status();
  // As sets, a different order or a repeated key does not count as a change.
  const std::set<std::string> want(wanted.permissions.begin(), wanted.permissions.end());
  std::set<std::string> had;
  if (current) had.insert(current->permissions.begin(), current->permissions.end());
  if (!member_id.empty() && member_id == who.staff_id) {
    if (!current || current->role != wanted.role || had != want)
      return forbidden("You cannot change your own role or permissions", "own_access");
    return ok_status();
  }
  // Keys the member keeps need nothing; a key they gain must be one the giver holds.
  std::string missing;
  // If the member had a and b, the write wants b, c and d, and the giver holds c, only d is
  // reported.
  for (const auto& key : want)
    if (!had.count(key) && !who.permissions.count(key)) missing += (missing.empty() ? "" : ", ") + key;
  if (!missing.empty())
    return forbidden("You can only give permissions you hold yourself (" + missing + ")", "permission_not_held");
  return ok_status();
}

}  // namespace tendora
