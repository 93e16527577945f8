/*
 * Decides whether a signed-in principal may make a change. mutation_need turns a table and an
 * operation into a Need, and allows tests that Need against the principal's owner flag and keys.
 * role_permissions produces the key list for a staff role, either hand-picked or preset.
 */
#include "domain/permissions.hpp"

#include <algorithm>

namespace tendora {

bool allows(const Principal& who, const Need& need) {
  if (who.owner) return true;
  // owner_only() leaves any_of empty, so this test must come before the empty-list one, which
  // would let every principal through.
  if (need.owner_only) return false;
  if (need.any_of.empty()) return true;
  return std::any_of(need.any_of.begin(), need.any_of.end(),
                     [&](const std::string& key) { return who.permissions.count(key) > 0; });
}

Need mutation_need(std::string_view table, std::string_view op, bool exists) {
  const bool remove = op == "delete";
  if (table == "products") return any_of({"manage_inventory"});
  if (table == "orders") return any_of({"manage_orders"});
  if (table == "customers") {
    if (remove) return any_of({"manage_customers"});
    if (!exists) return any_of({"view_customers", "manage_customers", "manage_orders"});
    return any_of({"view_customers", "manage_customers"});
  }
  if (table == "staff") return any_of({"manage_staff"});
  if (table == "suppliers" || table == "purchase_orders") return any_of({"manage_inventory"});
  if (table == "segments") return any_of({"view_customers", "manage_customers"});
  if (table == "till_sessions" || table == "refunds") return any_of({"manage_orders"});
  // A table with no rule above is closed to staff, whatever keys they hold.
  return owner_only();
}

bool is_staff_role(std::string_view role) {
  return role == "admin" || role == "manager" || role == "staff" || role == "custom";
}

std::vector<std::string> role_permissions(std::string_view role, const nlohmann::json& given) {
  // The owner may hand-pick keys for any role; the role's preset applies only when none are given.
  if (given.is_array() || role == "custom") {
    // An empty list still counts as given: [] for a manager returns no keys, while null returns
    // the manager preset.
    std::vector<std::string> out;
    for (const auto& v : given.is_array() ? given : nlohmann::json::array()) {
      if (!v.is_string()) continue;
      const auto key = v.get<std::string>();
      if (std::find(kPermissionKeys.begin(), kPermissionKeys.end(), key) != kPermissionKeys.end() &&
          std::find(out.begin(), out.end(), key) == out.end())
        out.push_back(key);
    }
    return out;
  }
  if (role == "admin") {
    std::vector<std::string> all;
    // Without manage_customers, this preset can still create and edit customers through
    // view_customers, but not delete them.
    for (const auto& k : kPermissionKeys)
      if (k != "manage_customers") all.push_back(k);
    return all;
  }
  if (role == "manager")
    return {"manage_orders", "manage_inventory", "view_customers", "view_analytics", "manage_settings"};
  if (role == "staff") return {"manage_orders", "manage_inventory", "view_customers"};
  return {};
}

}  // namespace tendora
