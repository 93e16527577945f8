#pragma once
// Bearer tokens: base64url(header).base64url(claims).base64url(HMAC-SHA256 of the first two parts).
// The client reads only `exp` from the middle part.
#include <cstdint>
#include <string>
#include <string_view>

#include "domain/result.hpp"

namespace tendora {

inline constexpr int64_t kTokenLifetimeSeconds = 30LL * 24 * 3600;

struct TokenClaims {
  std::string account;  // the signed-in login
  std::string shop;
  bool owner = false;
  int64_t version = 0;  // the login's token version; a password change moves it
  std::string session;  // one per sign-in, so two sign-ins never share a token
  int64_t iat = 0;
  int64_t exp = 0;
};

std::string sign_token(const TokenClaims& claims, std::string_view secret);
// Checks shape, signature and expiry; `now_s` is seconds since the epoch.
Result<TokenClaims> verify_token(std::string_view token, std::string_view secret, int64_t now_s);

}  // namespace tendora
