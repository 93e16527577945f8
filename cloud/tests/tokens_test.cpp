/*
 * Signs and verifies login tokens, and hashes and checks passwords. A token has three parts joined
 * by dots, with its claims in the middle one and a signature over them at the end. The tests build
 * one set of claims, sign it, then alter the secret, the time, the text or the signature and
 * expect refusal. The verification time is an argument, so expiry is tested without waiting.
 */
#include "domain/tokens.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "domain/crypto.hpp"

namespace tendora {
namespace {

// Times are in seconds and start at 1000, which lets the tests verify at 2000 for a valid token
// and at exp for an expired one.
TokenClaims claims() {
  TokenClaims c;
  c.account = "acc";
  c.shop = "shop";
  c.owner = true;
  c.version = 2;
  c.iat = 1000;
  c.exp = 1000 + kTokenLifetimeSeconds;
  return c;
}

TEST(Tokens, ThreePartsWithExpReadableInTheMiddle) {
  const std::string t = sign_token(claims(), "secret-one");
  const auto a = t.find('.'), b = t.rfind('.');
  ASSERT_NE(a, b);
  // The claims are encoded, not encrypted, so this reads the expiry without the secret. Nothing
  // confidential belongs in them.
  auto middle = nlohmann::json::parse(*base64url_decode(t.substr(a + 1, b - a - 1)));
  EXPECT_EQ(middle["exp"], 1000 + kTokenLifetimeSeconds);
  auto v = verify_token(t, "secret-one", 2000);
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->account, "acc");
  EXPECT_EQ(v->version, 2);
  EXPECT_TRUE(v->owner);
}

TEST(Tokens, RefusesForgedExpiredAndMalformed) {
  const std::string t = sign_token(claims(), "secret-one");
  EXPECT_FALSE(verify_token(t, "secret-two", 2000).ok());
  // The lifetime excludes its last moment: at exactly exp the token has already expired.
  EXPECT_EQ(verify_token(t, "secret-one", 1000 + kTokenLifetimeSeconds).error().code, "token_expired");
  // A middle part rewritten to a later expiry breaks the signature.
  TokenClaims later = claims();
  later.exp += 1000000;
  const std::string other = sign_token(later, "attacker");
  const std::string spliced = t.substr(0, t.find('.') + 1) +
                              other.substr(other.find('.') + 1, other.rfind('.') - other.find('.') - 1) +
                              t.substr(t.rfind('.'));
  EXPECT_FALSE(verify_token(spliced, "secret-one", 2000).ok());
  // These cover an empty text, too few parts, too many parts, empty parts, and three parts that
  // hold no real token.
  for (const char* bad : {"", "a.b", "a.b.c.d", "...", "x.y.z"})
    EXPECT_FALSE(verify_token(bad, "secret-one", 2000).ok()) << bad;
}

TEST(Tokens, OnlyTheOneSpellingOfTheSignatureIsAccepted) {
  const std::string t = sign_token(claims(), "secret-one");
  const std::string head = t.substr(0, t.rfind('.') + 1);
  const std::string sig = t.substr(t.rfind('.') + 1);
  ASSERT_EQ(sig.size(), 43u);  // 32 bytes: two stray bits in the last character
  std::string standard = sig;
  // Rewrites the URL alphabet into the standard one, where - is + and _ is /.
  for (auto& ch : standard) ch = ch == '-' ? '+' : ch == '_' ? '/' : ch;
  // The same 32 bytes with a stray bit set: a second spelling of one signature.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string stray = sig;
  // Flipping the lowest bit of the last character changes only a bit beyond the 32 bytes, so a
  // lenient decoder would still produce the same signature.
  stray.back() = alphabet[alphabet.find(stray.back()) ^ 1];
  std::string with_plus = sig;
  with_plus[0] = '+';
  // A signature without - or _ is identical in both alphabets and would rightly verify, so in that
  // case a trailing slash is used to keep the entry invalid.
  for (const std::string& bad :
       {sig + "=", sig + "==", standard == sig ? sig + "/" : standard, stray, with_plus, sig.substr(0, 42) + " "})
    EXPECT_FALSE(verify_token(head + bad, "secret-one", 2000).ok()) << bad;
  EXPECT_TRUE(verify_token(t, "secret-one", 2000).ok());
}

TEST(Tokens, EachTokenCarriesItsSession) {
  TokenClaims a = claims(), b = claims();
  a.session = "s1";
  b.session = "s2";
  EXPECT_NE(sign_token(a, "k"), sign_token(b, "k"));
  EXPECT_EQ(verify_token(sign_token(a, "k"), "k", 2000)->session, "s1");
  // A token signed without a session still verifies and reads back as an empty one.
  EXPECT_EQ(verify_token(sign_token(claims(), "k"), "k", 2000)->session, "");
}

TEST(Passwords, SaltedSlowHashesVerifyOnlyTheirPassword) {
  const std::string h1 = hash_password("Secret#123", 1000);
  const std::string h2 = hash_password("Secret#123", 1000);
  // Each hash gets its own salt, so equal passwords give different texts. verify_password receives
  // nothing but the password and that text, so the salt has to be stored inside it.
  EXPECT_NE(h1, h2);
  EXPECT_EQ(h1.find("Secret"), std::string::npos);
  EXPECT_TRUE(verify_password("Secret#123", h1));
  EXPECT_FALSE(verify_password("Secret#124", h1));
  // Text that is not in the hash format is a failed match, not an exception.
  EXPECT_FALSE(verify_password("Secret#123", "plain"));
}

}  // namespace
}  // namespace tendora
