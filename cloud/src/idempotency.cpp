/*
 * Stores a write's first answer per shop, scope and key, and finds it again for a repeat. A caller
 * builds the KeptWrite, asks replay_kept(), and calls keep_answer() only when that found nothing,
 * in the same transaction as the write itself.
 */
#include "idempotency.hpp"

#include "domain/crypto.hpp"

namespace tendora {

KeptWrite kept_write(const std::string& scope, const json& body) {
  std::string key;
  if (body.is_object() && body.contains("client_uuid") && body["client_uuid"].is_string())
    key = body["client_uuid"].get<std::string>();
  // dump() writes object members in sorted order and without spacing, so a resend that differs
  // only in those has the same hash.
  return {scope, key.size() <= 100 ? key : key.substr(0, 100), sha256_hex(body.dump())};
}

std::optional<Result<json>> replay_kept(WriteTx& tx, const std::string& shop, const KeptWrite& w) {
  if (w.key.empty()) return std::nullopt;
  auto s = tx.db().prepare("SELECT body_hash, response FROM idempotency WHERE shop=?1 AND scope=?2 AND key=?3");
  s.bind(1, shop).bind(2, w.scope).bind(3, w.key);
  if (!s.step()) return std::nullopt;
  if (s.text(0) != w.body_hash)
    return Result<json>(conflict("This request key was already used for a different request", "idempotency_conflict"));
  return Result<json>(json::parse(s.view(1)));
}

void keep_answer(WriteTx& tx, const std::string& shop, const KeptWrite& w, const json& answer) {
  if (w.key.empty()) return;
  auto s = tx.db().prepare("INSERT INTO idempotency(shop, scope, key, body_hash, response) VALUES(?1,?2,?3,?4,?5)");
  s.bind(1, shop).bind(2, w.scope).bind(3, w.key).bind(4, w.body_hash).bind(5, answer.dump());
  s.run();
}

}  // namespace tendora
