/*
 * Checks and stores staff rows, and on removal also deletes the member's login account, all within
 * the caller's transaction.
 */
#include "staff_members.hpp"

#include "domain/staff_access.hpp"
#include "domain/sync_rules.hpp"

namespace tendora {

Result<json> put_staff(WriteTx& tx, const Principal& who, const std::string& id, const json& sent,
                       const std::optional<std::string>& pushed) {
  auto doc = tx.get(who.shop, "staff", id);
  // A deleted row counts as absent, so its old role and permissions do not carry over.
  const bool exists = doc && !doc->deleted;
  const json stored = exists ? doc->body : json::object();
  TRY(access, requested_access(stored, sent));
  TRY_STATUS(check_staff_access(who, id, exists ? std::optional(stored_access(stored)) : std::nullopt, access));
  json row = merge_row(stored, sent);
  // The access that passed the check replaces whatever the merge took from sent.
  row["role"] = access.role;
  row["permissions"] = access.permissions;
  return tx.put(who.shop, "staff", id, row, pushed);
}

json remove_staff(WriteTx& tx, const std::string& shop, const std::string& id,
                  const std::optional<std::string>& pushed) {
  json tomb = tx.remove(shop, "staff", id, pushed);
  // The owner=0 condition keeps an owner's login in place.
  auto s = tx.db().prepare("DELETE FROM accounts WHERE shop=?1 AND staff_id=?2 AND owner=0");
  s.bind(1, shop).bind(2, id);
  s.run();
  return tomb;
}

}  // namespace tendora
