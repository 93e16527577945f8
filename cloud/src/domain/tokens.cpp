/*
 * Issues and checks signed login tokens. sign_token packs the claims and signs the encoded text;
 * verify_token goes the other way and reads the claims only once the signature matches. It returns
 * shop, version and session without comparing them to anything, so that is left to the caller.
 */
#include "domain/tokens.hpp"

#include <nlohmann/json.hpp>

#include "domain/crypto.hpp"

namespace tendora {

using nlohmann::json;

std::string sign_token(const TokenClaims& c, std::string_view secret) {
  const std::string header = base64url(R"({"alg":"HS256","typ":"JWT"})");
  json body = {{"sub", c.account}, {"shop", c.shop}, {"role", c.owner ? "owner" : "staff"},
               {"ver", c.version}, {"iat", c.iat},   {"exp", c.exp}};
  // Left out when empty; verify_token then reads it back as an empty string.
  if (!c.session.empty()) body["sid"] = c.session;
  const std::string signing_input = header + "." + base64url(body.dump());
  return signing_input + "." + base64url(hmac_sha256(secret, signing_input));
}

Result<TokenClaims> verify_token(std::string_view token, std::string_view secret, int64_t now_s) {
  const auto first = token.find('.');
  const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
  // Exactly two dots are accepted, so a token has three parts, no more and no fewer.
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
    return unauthorized("Invalid token", "invalid_token");
  const auto signing_input = token.substr(0, second);
  const auto signature = base64url_decode(token.substr(second + 1));
  // The signature is computed over the text as received, not over re-encoded JSON, so key order
  // and spacing cannot alter the result. The header is not decoded: the method is HMAC-SHA256
  // whatever it says.
  if (!signature || !same_bytes(*signature, hmac_sha256(secret, signing_input)))
    return unauthorized("Invalid token", "invalid_token");
  const auto payload = base64url_decode(token.substr(first + 1, second - first - 1));
  if (!payload) return unauthorized("Invalid token", "invalid_token");
  const json body = json::parse(*payload, nullptr, false);
  if (!body.is_object() || !body.contains("exp") || !body["exp"].is_number_integer() || !body.contains("sub") ||
      !body["sub"].is_string() || !body.contains("shop") || !body["shop"].is_string() ||
      (body.contains("sid") && !body["sid"].is_string()) || (body.contains("ver") && !body["ver"].is_number_integer()))
    return unauthorized("Invalid token", "invalid_token");
  TokenClaims c;
  c.account = body["sub"].get<std::string>();
  c.shop = body["shop"].get<std::string>();
  c.owner = body.value("role", "") == "owner";
  c.version = body.value("ver", int64_t{0});
  c.session = body.value("sid", "");
  c.iat = body.contains("iat") && body["iat"].is_number_integer() ? body["iat"].get<int64_t>() : 0;
  c.exp = body["exp"].get<int64_t>();
  // Expiry is exclusive: a token with exp 1000 is already refused at second 1000.
  if (c.exp <= now_s) return unauthorized("Session expired. Please sign in again.", "token_expired");
  return c;
}

}  // namespace tendora
