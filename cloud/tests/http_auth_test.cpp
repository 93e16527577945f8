// Registration, sign-in with a one-time code, tokens, password reset and staff permissions.
#include <sys/stat.h>

#include "domain/crypto.hpp"
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

class AuthTest : public CloudTest {};

// The same body is sent three times and meets three answers: 400 while the address is unverified,
// 201 once it is verified, and 409 when the account exists.
TEST_F(AuthTest, RegistrationNeedsAVerifiedEmailAndRefusesADuplicate) {
  const json body = {{"email", "new@shop.test"}, {"password", "Secret#123"},  {"first_name", "Asha"},
                     {"last_name", "Otieno"},    {"store_name", "Asha Shop"}, {"country", "Kenya"}};
  auto unverified = call("POST", "/api/v1/auth/register", body);
  EXPECT_EQ(unverified.status, 400);
  // Clients can branch on error_code, which stays fixed where the readable text may change.
  EXPECT_EQ(unverified.body["error_code"], "email_not_verified");

  // A wrong code is refused; the right one verifies.
  call("POST", "/api/v1/auth/send-verification-code", {{"email", "new@shop.test"}});
  // Seven characters with a letter can't match a six-character code by chance. The wrong try must
  // leave the real code usable, since the next call verifies with it.
  EXPECT_EQ(call("POST", "/api/v1/auth/verify-email", {{"email", "new@shop.test"}, {"code", "000000x"}}).status, 400);
  ASSERT_EQ(call("POST", "/api/v1/auth/verify-email", {{"email", "new@shop.test"}, {"code", code_for("new@shop.test")}})
                .status,
            200);
  auto created = call("POST", "/api/v1/auth/register", body);
  ASSERT_EQ(created.status, 201) << created.text;
  EXPECT_EQ(created.body["seller"]["store_name"], "Asha Shop");
  EXPECT_FALSE(created.body["seller"].contains("password_hash"));

  auto again = call("POST", "/api/v1/auth/register", body);
  EXPECT_EQ(again.status, 409);
  EXPECT_NE(again.body["error"].get<std::string>().find("already registered"), std::string::npos);
}

// A correct password gives no token yet, only a challenge_id. That id is then used to choose a
// channel and to hand in the code, and a token comes at the end.
TEST_F(AuthTest, SignInTakesThePasswordThenTheCodeAndTheTokenCarriesExp) {
  register_owner("owner@shop.test");
  auto wrong = call("POST", "/api/v1/auth/login", {{"email", "owner@shop.test"}, {"password", "nope"}});
  EXPECT_EQ(wrong.status, 401);

  auto challenge = call("POST", "/api/v1/auth/login", {{"email", "owner@shop.test"}, {"password", "Secret#123"}});
  ASSERT_EQ(challenge.status, 200);
  EXPECT_EQ(challenge.body["destinations"][0]["channel"], "email");
  EXPECT_EQ(challenge.body["destinations"][0]["masked"], "ow***@shop.test");
  const std::string id = challenge.body["challenge_id"];
  auto sent = call("POST", "/api/v1/auth/send-login-code", {{"challenge_id", id}, {"channel", "whatsapp"}});
  // A channel that isn't set up is refused by name, and the challenge survives, so the same id can
  // go on with e-mail.
  EXPECT_EQ(sent.body["error_code"], "whatsapp_not_configured");
  sent = call("POST", "/api/v1/auth/send-login-code", {{"challenge_id", id}, {"channel", "email"}});
  ASSERT_EQ(sent.status, 200);
  EXPECT_GT(sent.body["resend_after_seconds"].get<int>(), 0);

  // Five wrong codes spend the code, so guessing ends.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(
        call("POST", "/api/v1/auth/verify-login-code", {{"challenge_id", id}, {"code", "99999" + std::to_string(i)}})
            .status,
        400);
  // Now the real code is sent and is refused as well, because the five misses have used it up.
  EXPECT_EQ(
      call("POST", "/api/v1/auth/verify-login-code", {{"challenge_id", id}, {"code", code_for("owner@shop.test")}})
          .status,
      400);

  // A new sign-in works straight away, so the spent code closes only its own challenge and does
  // not lock the account.
  const json verified = sign_in("owner@shop.test", "Secret#123");
  const std::string token = verified["token"];
  // staff is null for an owner, which lets a client tell an owner's session from a staff member's.
  EXPECT_TRUE(verified["staff"].is_null());
  // The token is three base64url parts joined by dots. The claims are the middle one, from first +
  // 1 with length second - first - 1.
  const auto first = token.find('.'), second = token.find('.', first + 1);
  ASSERT_NE(second, std::string::npos);
  auto claims = json::parse(*base64url_decode(token.substr(first + 1, second - first - 1)));
  const int64_t exp = claims["exp"];
  // A session lasts 30 days, which is 30 * 86400 = 2,592,000 seconds; the tolerance is 5.
  EXPECT_NEAR(static_cast<double>(exp - claims["iat"].get<int64_t>()), 30.0 * 86400, 5);

  EXPECT_EQ(call("GET", "/api/v1/me", nullptr, token).status, 200);
  std::string tampered = token;
  // Changes one character of the claims. If it is already A it becomes B, so the text is certain
  // to differ and the signature no longer fits it.
  tampered[second - 2] = tampered[second - 2] == 'A' ? 'B' : 'A';
  EXPECT_EQ(call("GET", "/api/v1/me", nullptr, tampered).status, 401);
  EXPECT_EQ(call("GET", "/api/v1/me").status, 401);

  // The signing secret lives in the data directory, readable by its owner only.
  struct stat st {};
  // Asserted first, because the mode below means nothing when stat fails.
  ASSERT_EQ(stat((dir_ / "token-secret").c_str(), &st), 0);
  // The mask drops the file-type bits and keeps the permissions, so 0600 means read and write for
  // the owner and nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600);
}

TEST_F(AuthTest, PasswordResetEndsOldSessions) {
  const std::string old_token = register_owner("reset@shop.test");
  // An unknown address gets the same 200 as a known one, so the reply doesn't reveal who has an
  // account.
  EXPECT_EQ(call("POST", "/api/v1/auth/forgot-password", {{"email", "nobody@shop.test"}}).status, 200);
  ASSERT_EQ(call("POST", "/api/v1/auth/forgot-password", {{"email", "reset@shop.test"}}).status, 200);
  // No second code is requested after this refusal, so a password that is too short must not use
  // up the code.
  EXPECT_EQ(call("POST", "/api/v1/auth/reset-password",
                 {{"email", "reset@shop.test"}, {"code", code_for("reset@shop.test")}, {"new_password", "short"}})
                .status,
            400);
  // This password has no capital and no symbol and is still accepted, so the rules for a reset are
  // looser than those for accepting an invitation.
  auto reset =
      call("POST", "/api/v1/auth/reset-password",
           {{"email", "reset@shop.test"}, {"code", code_for("reset@shop.test")}, {"new_password", "plainletters8"}});
  ASSERT_EQ(reset.status, 200) << reset.text;
  // The token was issued before the reset and hasn't expired, so the server must check more than
  // signature and expiry.
  EXPECT_EQ(call("GET", "/api/v1/me", nullptr, old_token).status, 401);
  EXPECT_FALSE(sign_in("reset@shop.test", "plainletters8")["token"].get<std::string>().empty());
}

TEST_F(AuthTest, StaffActOnlyWithinTheirPermissions) {
  const std::string owner = register_owner("boss@shop.test");
  const std::string cashier = staff_token(owner, "cashier@shop.test", {"manage_orders"});
  ASSERT_FALSE(cashier.empty());

  EXPECT_EQ(call("GET", "/api/v1/staff", nullptr, cashier).status, 403);
  // The product is valid, so the 403 comes from the missing permission and not from the input.
  EXPECT_EQ(call("POST", "/api/v1/products", {{"title", "Tea"}, {"price", 10}}, cashier).status, 403);
  // Customers: the till may create one, but not delete.
  auto created = call("POST", "/api/v1/buyers", {{"email", "Buyer@Mail.test "}}, cashier);
  ASSERT_EQ(created.status, 201) << created.text;
  EXPECT_EQ(created.body["email"], "buyer@mail.test");
  EXPECT_EQ(call("DELETE", "/api/v1/buyers/" + created.body["_id"].get<std::string>(), nullptr, cashier).status, 403);
  // The owner deletes the same customer that the cashier could not, which also shows that the
  // refused delete left the record in place.
  EXPECT_EQ(call("DELETE", "/api/v1/buyers/" + created.body["_id"].get<std::string>(), nullptr, owner).status, 200);
  auto kyc = call("GET", "/api/v1/sellers/me/kyc", nullptr, cashier);
  EXPECT_EQ(kyc.status, 403);
  // owner_only tells the client that this is reserved for the owner, and not a permission that the
  // staff member happens to lack.
  EXPECT_EQ(kyc.body["error_code"], "owner_only");

  // Sync mutations are checked one by one.
  auto push = call("POST", "/api/v1/sync/push",
                   {{"mutations",
                     {{{"id", "m-prod"},
                       {"table", "products"},
                       {"op", "upsert"},
                       {"row", {{"_id", "0123456789abcdef01234567"}, {"title", "Sneaky"}}}}}}},
                   cashier);
  // The push as a whole answers 200 even though its only mutation is rejected. A client must read
  // the status of each result and not rely on the HTTP status.
  ASSERT_EQ(push.status, 200);
  EXPECT_EQ(push.body["results"][0]["status"], "rejected");
  EXPECT_FALSE(push.body["results"][0]["reason"].get<std::string>().empty());

  // The staff list shows no secrets, and removing a member ends their session.
  auto list = call("GET", "/api/v1/staff", nullptr, owner);
  // The one entry is the cashier, so the owner is not counted as staff.
  ASSERT_EQ(list.body["staff"].size(), 1u);
  // The raw text is searched and not the parsed fields, so a secret is found at any depth of the
  // reply.
  for (const char* secret : {"password_hash", "token_hash", "password"})
    EXPECT_EQ(list.text.find(secret), std::string::npos) << secret;
  EXPECT_EQ(call("DELETE", "/api/v1/staff/" + list.body["staff"][0]["_id"].get<std::string>(), nullptr, owner).status,
            200);
  // The token that got 403 above now gets 401: the session itself is gone, not just a permission.
  EXPECT_EQ(call("GET", "/api/v1/me", nullptr, cashier).status, 401);
}

// The link starts with the Origin header of the inviting request, so it leads back to the client
// from which the owner sent it.
TEST_F(AuthTest, InvitationAnswersItsStateAndIsUsedOnce) {
  const std::string owner = register_owner("boss2@shop.test");
  auto invite = call("POST", "/api/v1/staff/invite", {{"email", "helper@shop.test"}, {"role", "manager"}}, owner,
                     {{"Origin", "http://127.0.0.1:5173"}});
  const std::string link = invite.body["invite_link"];
  // rfind with position 0 looks only at the start, so a result of 0 means that the link begins
  // with this prefix.
  EXPECT_EQ(link.rfind("http://127.0.0.1:5173/invite/", 0), 0u);
  const std::string token = link.substr(link.rfind('/') + 1);
  // No sign-in is needed here, since the invited person has no account yet and holds only the
  // token from the link.
  auto info = call("GET", "/api/v1/invites/" + token);
  EXPECT_EQ(info.body["status"], "pending");
  EXPECT_EQ(info.body["expired"], false);
  EXPECT_EQ(info.body["store_name"], "Asha Shop");
  EXPECT_EQ(call("GET", "/api/v1/invites/not-a-token").status, 404);
  // The invitation e-mail must be verified, and the password must meet the full rules.
  const json account = {{"first_name", "H"}, {"last_name", "K"}, {"password", "Helper#123"}};
  // The account data is the same that succeeds below, so only the unverified address can be the
  // cause.
  EXPECT_EQ(call("POST", "/api/v1/invites/" + token + "/accept", account).body["error_code"], "email_not_verified");
  call("POST", "/api/v1/auth/send-verification-code", {{"email", "helper@shop.test"}});
  call("POST", "/api/v1/auth/verify-email", {{"email", "helper@shop.test"}, {"code", code_for("helper@shop.test")}});
  // The address is verified by now, so the password, without a capital or a symbol, is what fails.
  // The invitation stays open for the next try.
  EXPECT_EQ(call("POST", "/api/v1/invites/" + token + "/accept",
                 {{"first_name", "H"}, {"last_name", "K"}, {"password", "helper1234"}})
                .status,
            400);
  auto accepted = call("POST", "/api/v1/invites/" + token + "/accept", account);
  ASSERT_EQ(accepted.status, 200) << accepted.text;
  // The role comes from the invitation; the accepting request doesn't name one.
  EXPECT_EQ(accepted.body["staff"]["role"], "manager");
  EXPECT_EQ(call("GET", "/api/v1/invites/" + token).body["status"], "accepted");
  // A used invitation can still be read, as the line above shows, but accepting it again is a
  // conflict.
  EXPECT_EQ(call("POST", "/api/v1/invites/" + token + "/accept", account).status, 409);
}

}  // namespace
}  // namespace tendora::test
