#pragma once
// Writes that must not happen twice: the first answer kept under the caller's key (`client_uuid`),
// replayed for a resend of the same body; the same key with another body is refused.
#include <optional>
#include <string>

#include "domain/result.hpp"
#include "store/store.hpp"

namespace tendora {

struct KeptWrite {
  std::string scope;
  std::string key;        // empty: the caller sent none, nothing is kept
  std::string body_hash;  // of the request body as sent
};

KeptWrite kept_write(const std::string& scope, const json& body);
// The first answer for this key, a conflict for another body, or nothing when it is new.
std::optional<Result<json>> replay_kept(WriteTx& tx, const std::string& shop, const KeptWrite& w);
void keep_answer(WriteTx& tx, const std::string& shop, const KeptWrite& w, const json& answer);

}  // namespace tendora
