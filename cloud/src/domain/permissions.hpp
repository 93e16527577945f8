#pragma once
// Who may do what: the owner may do everything; staff only what their permission keys allow.
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tendora {

inline const std::vector<std::string> kPermissionKeys = {
    "manage_orders",  "manage_inventory", "view_customers",  "manage_customers", "view_analytics",
    "manage_payouts", "record_expenses",  "view_accounting", "manage_settings",  "manage_staff"};

struct Principal {
  std::string account;
  std::string shop;
  bool owner = false;
  std::string staff_id;
  std::set<std::string> permissions;
  std::string session;  // the sign-in this request's token came from ("" for older tokens)
};

// What a request needs: nothing beyond a session (`any_of` empty), the owner, or one of the keys.
struct Need {
  bool owner_only = false;
  std::vector<std::string> any_of;
};
inline Need signed_in() { return {}; }
inline Need owner_only() { return {true, {}}; }
inline Need any_of(std::vector<std::string> keys) { return {false, std::move(keys)}; }

bool allows(const Principal& who, const Need& need);

// The rule for one mutation of /sync/push; `exists` tells an edit from a creation.
Need mutation_need(std::string_view table, std::string_view op, bool exists);

// The keys given (unknown ones dropped), else the role's preset.
std::vector<std::string> role_permissions(std::string_view role, const nlohmann::json& given);
bool is_staff_role(std::string_view role);

}  // namespace tendora
