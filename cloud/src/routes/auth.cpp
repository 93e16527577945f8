// Sign-in with a one-time code, registration with a verified e-mail, password reset,
// the login number and the seller's own record.
#include <mutex>
#include <unordered_map>

#include "accounts.hpp"
#include "app.hpp"
#include "device_codes.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/delivery_settings.hpp"
#include "domain/payouts.hpp"

namespace tendora {
namespace {

// How long a verified address may wait for registration: 3,600,000 ms, one hour.
constexpr int64_t kVerifiedEmailTtlMs = 60LL * 60 * 1000;

// Reads an e-mail from the body, lower-cases it and then checks its form. Codes, verified
// addresses and accounts are all looked up by this text, so handlers that skip this helper, such
// as login and reset-password, must lower-case it themselves.
Result<std::string> email_field(const Ctx& c, const char* key = "email") {
  TRY(email, c.text(key));
  email = lower(email);
  if (!valid_email(email)) return bad_request("Enter a valid email address", "invalid_email");
  return email;
}

// Builds the answer shared by the login number routes. An unverified number shows as phone but
// leaves verified_phone null; with no number at all, phone is null.
json phone_status(const Account& a) {
  return {{"phone", a.login_phone.empty() ? json(nullptr) : json(a.login_phone)},
          {"verified_phone", a.phone_verified ? json(a.login_phone) : json(nullptr)},
          {"whatsapp_available", true}};
}

// Accepts a plus sign followed by 9 to 15 digits, so +254712345678 passes with 12. The length test
// runs first, which keeps p[0] and begin() + 1 within the string.
bool valid_phone(const std::string& p) {
  if (p.size() < 10 || p.size() > 16 || p[0] != '+') return false;
  return std::all_of(p.begin() + 1, p.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Loads the login behind the session afresh from the store, so callers see its present password
// hash and phone. If the account no longer exists the answer is 401.
Result<Account> me(Ctx& c) {
  auto a = c.app.store->read([&](Db& db) { return account_by_id(db, c.who.account); });
  if (!a) return unauthorized();
  return *a;
}

// Asks for the current password again before a sensitive change. Callers run it before they issue
// a code or write anything.
Status confirm_password(const Account& a, const Ctx& c) {
  // This line makes sure the field is present; the comparison below uses the raw body string, the
  // same form that registration and the password changes hash.
  TRY(password, c.text("current_password"));
  switch (check_password(a, c.body["current_password"].get<std::string>())) {
    case PasswordCheck::Ok:
      return ok_status();
    case PasswordCheck::Locked:
      return too_many("Too many wrong passwords. Try again in 15 minutes.");
    case PasswordCheck::Wrong:
      break;
  }
  return forbidden("Your current password is incorrect", "invalid_password");
}

// The seller fields a client may set through PUT or PATCH; update_seller ignores other keys
// without an error. E-mail, slug, split_payments and custom_domains are left out on purpose of
// this route: the e-mail, for one, changes only with a code through the change-email routes. A new
// editable setting has to be added here or it will be dropped silently.
const std::vector<std::string> kSellerEditable = {"store_name",
                                                  "first_name",
                                                  "last_name",
                                                  "phone",
                                                  "country",
                                                  "category",
                                                  "sales_channels",
                                                  "experience_level",
                                                  "logo",
                                                  "avatar",
                                                  "currency",
                                                  "description",
                                                  "address",
                                                  "city",
                                                  "timezone",
                                                  "store_settings",
                                                  "social_links",
                                                  "pass_fees_to_buyer",
                                                  "tax_settings",
                                                  "checkout_settings",
                                                  "shipping_settings",
                                                  "policies",
                                                  "business_type",
                                                  "kra_pin",
                                                  "support_email",
                                                  "support_phone",
                                                  "business_email",
                                                  "banner",
                                                  "tagline",
                                                  "unit_system",
                                                  "weight_unit",
                                                  "order_prefix",
                                                  "order_suffix",
                                                  "tax_id",
                                                  "auto_fulfillment",
                                                  "auto_archive_orders",
                                                  "tax",
                                                  "shipping",
                                                  "checkout",
                                                  "customer_config"};

}  // namespace

void add_auth_routes(App& app) {
  // Reset codes per address, counted whether or not the address has a login, so the answers match.
  static AttemptLimit reset_requests(5, int64_t{10} * 60 * 1000);
  const RouteOptions open{Gate::Public};

  // First step of registration: issues a code under the purpose verify_email, keyed by the address
  // itself because no account exists yet. The callback puts an error inside its Answer, and
  // to_result turns that into the route's result after the write returns; the other code routes
  // work the same way.
  app.route("POST", "/api/v1/auth/send-verification-code", open, [](Ctx& c) -> Result<json> {
    TRY(email, email_field(c));
    return to_result(c.app.store->write([&](WriteTx& tx) -> Answer {
      auto out = issue_code(c.app, tx, "verify_email", email, email, "email", "");
      if (out.error) return {out.error, {}};
      return {std::nullopt, {{"success", true}, {"message", "Verification code sent"}, {"resend_after_seconds", 60}}};
    }));
  });

  // Second step of registration: a correct code records the address and the time in
  // verified_emails, which register later consumes. Verifying again overwrites the time, so the
  // hour starts anew.
  app.route("POST", "/api/v1/auth/verify-email", open, [](Ctx& c) -> Result<json> {
    TRY(email, email_field(c));
    TRY(code, c.text("code"));
    return to_result(c.app.store->write([&](WriteTx& tx) -> Answer {
      auto out = check_code(tx, "verify_email", email, code);
      if (out.error) return {out.error, {}};
      auto s = tx.db().prepare(
          "INSERT INTO verified_emails(email, verified_ms) VALUES(?1, ?2) "
          "ON CONFLICT(email) DO UPDATE SET verified_ms=?2");
      s.bind(1, email).bind(2, now_ms());
      s.run();
      return {std::nullopt, {{"success", true}, {"verified", true}}};
    }));
  });

  // Last step of registration: creates the shop, its seller document and the owner login in one
  // write, then signs the owner in. It relies on verify-email having been completed for the same
  // address within the last hour.
  app.route("POST", "/api/v1/auth/register", open, [](Ctx& c) -> Result<json> {
    TRY(email, email_field(c));
    TRY(first_name, c.text("first_name"));
    TRY(last_name, c.text("last_name"));
    TRY(store_name, c.text("store_name"));
    TRY(password, c.text("password"));
    TRY(country, c.text("country", false));
    TRY(category, c.text("category", false));
    TRY(experience, c.text("experience_level", false));
    if (auto weak = weak_password(c.body.value("password", ""), true)) return *weak;
    // Hashing is slow by design, so it is done before the write begins and does not hold the
    // transaction open.
    const std::string hash = hash_password(c.body["password"].get<std::string>(), c.app.config.password_iterations);
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      if (account_by_email(tx.db(), email)) return conflict("This email is already registered", "email_registered");
      // The DELETE is both the check and the use of the verification: it removes a row only when
      // one is recent enough, and zero changes means there was none. An address verified at 10:00
      // is accepted until just before 11:00, and the same verification cannot create a second
      // account.
      auto v = tx.db().prepare("DELETE FROM verified_emails WHERE email=?1 AND verified_ms>?2");
      v.bind(1, email).bind(2, now_ms() - kVerifiedEmailTtlMs);
      v.run();
      if (tx.db().changes() == 0)
        return bad_request("Verify your email with the code we sent before creating an account", "email_not_verified");
      // One id serves as the shop id and as the id of its sellers document, which is why the
      // seller is looked up elsewhere with the shop id in both places.
      const std::string shop = object_id();
      json seller = {{"store_name", store_name},
                     {"first_name", first_name},
                     {"last_name", last_name},
                     {"email", email},
                     {"country", country},
                     {"category", category},
                     {"sales_channels", c.body.value("sales_channels", json::array())},
                     {"experience_level", experience},
                     {"currency", "KES"},
                     {"pass_fees_to_buyer", true},
                     {"split_payments", false},
                     {"slug", free_store_slug(tx.db(), store_name)}};
      // The client's value is copied whatever its type, so anything but an array is replaced by an
      // empty one before it is stored.
      if (!seller["sales_channels"].is_array()) seller["sales_channels"] = json::array();
      seller = tx.put(shop, "sellers", shop, seller);
      // Added after the put, so the empty list is part of the answer but not of the stored
      // document.
      seller["custom_domains"] = json::array();
      const std::string account = object_id();
      auto s = tx.db().prepare(
          "INSERT INTO accounts(id, shop, email, owner, password_hash, created_at) "
          "VALUES(?1,?2,?3,1,?4,?5)");
      s.bind(1, account).bind(2, shop).bind(3, email).bind(4, hash).bind(5, now_iso());
      s.run();
      c.status = 201;
      // The token is issued for token version 0, which must agree with the version a new accounts
      // row starts with, since the INSERT above leaves that column to its default.
      return with_device_code(tx, shop, {{"token", c.app.issue_token(account, shop, true, 0)}, {"seller", seller}});
    });
  });

  // First half of signing in: checks the password and answers with a challenge id and masked
  // destinations, but no token. The client then calls send-login-code and verify-login-code with
  // that id.
  app.route("POST", "/api/v1/auth/login", open, [](Ctx& c) -> Result<json> {
    TRY(email, c.text("email"));
    email = lower(email);
    TRY(password, c.text("password"));
    // Checked before the lookup and the hash, so a blocked address costs neither, whether or not
    // it has an account.
    if (password_attempts().blocked(email))
      return too_many("Too many failed sign-in attempts. Try again in 15 minutes.");
    auto account = c.app.store->read([&](Db& db) { return account_by_email(db, email); });
    const std::string& given = c.body["password"].get_ref<const std::string&>();
    // An unknown address costs the same hash as a wrong password, and answers the same.
    if (!account) check_no_password(given, c.app.config.password_iterations);
    if (!account || check_password(*account, given) != PasswordCheck::Ok) {
      // Counts the failure here for an unknown address, because check_password never runs without
      // an account. Known and unknown addresses then share one error answer.
      if (!account) password_attempts().count(email);
      return unauthorized("Invalid email or password", "invalid_credentials");
    }
    // The challenge row remembers which account passed the password check, so the following steps
    // take the account from it and not from the client.
    const std::string id = random_hex(32);
    const int64_t expires = now_ms() + c.app.config.challenge_ttl_ms;
    c.app.store->write([&](WriteTx& tx) {
      auto s = tx.db().prepare("INSERT INTO challenges(id, account, expires_ms) VALUES(?1,?2,?3)");
      s.bind(1, id).bind(2, account->id).bind(3, expires);
      s.run();
      return true;
    });
    // E-mail is always offered, WhatsApp only for a number that is present and verified. The
    // addresses are masked because the caller has so far proved only the password.
    json destinations = json::array({{{"channel", "email"}, {"masked", mask_email(account->email)}}});
    if (account->phone_verified && !account->login_phone.empty())
      destinations.push_back({{"channel", "whatsapp"}, {"masked", mask_phone(account->login_phone)}});
    return json{{"challenge_id", id}, {"expires_at", iso_ms(expires)}, {"destinations", destinations}};
  });

  // Resolves a challenge id to its account, for both remaining login steps. An unknown id or a
  // vanished account is invalid; a used or outdated one is expired, and one whose expiry equals
  // the current millisecond still counts. The routes capture this lambda by copy because their
  // handlers run after add_auth_routes has returned.
  auto challenge_account = [](WriteTx& tx, const std::string& challenge) -> Result<Account> {
    auto s = tx.db().prepare("SELECT account, expires_ms, used FROM challenges WHERE id=?1");
    s.bind(1, challenge);
    if (!s.step()) return bad_request("This login attempt is not valid. Sign in again.", "invalid_challenge");
    if (s.integer(2) != 0 || s.integer(1) < now_ms())
      return bad_request("This login attempt has expired. Go back and enter your password again.", "challenge_expired");
    auto a = account_by_id(tx.db(), s.text(0));
    if (!a) return bad_request("This login attempt is not valid. Sign in again.", "invalid_challenge");
    return *a;
  };

  // Sends the second factor for a challenge, by e-mail unless the client names WhatsApp. It can be
  // called again for the same challenge, since sending does not mark it used.
  app.route("POST", "/api/v1/auth/send-login-code", open, [challenge_account](Ctx& c) -> Result<json> {
    TRY(challenge, c.text("challenge_id"));
    TRY(channel, c.text("channel", false));
    if (channel.empty()) channel = "email";
    if (channel != "email" && channel != "whatsapp") return bad_request("Unknown delivery channel", "invalid_channel");
    return to_result(c.app.store->write([&](WriteTx& tx) -> Answer {
      auto a = challenge_account(tx, challenge);
      if (!a) return {a.error(), {}};
      // The channel comes from the client, and the number may have been removed since login listed
      // it, so the condition is tested again here.
      if (channel == "whatsapp" && !(a->phone_verified && !a->login_phone.empty()))
        return {
            bad_request("No verified WhatsApp number for this account. Use email instead.", "whatsapp_not_configured"),
            {}};
      const std::string to = channel == "email" ? a->email : a->login_phone;
      // The code is keyed by the challenge id, not by the account, so it fits only the login
      // attempt it was sent for.
      auto out = issue_code(c.app, tx, "login", challenge, to, channel, "");
      if (out.error) return {out.error, {}};
      return {std::nullopt,
              {{"channel", channel},
               {"masked", channel == "email" ? mask_email(to) : mask_phone(to)},
               {"resend_after_seconds", c.app.config.resend_after_seconds}}};
    }));
  });

  // Finishes signing in: challenge, code and staff status must all hold before a token is issued.
  app.route("POST", "/api/v1/auth/verify-login-code", open, [challenge_account](Ctx& c) -> Result<json> {
    TRY(challenge, c.text("challenge_id"));
    TRY(code, c.text("code"));
    return to_result(c.app.store->write([&](WriteTx& tx) -> Answer {
      auto a = challenge_account(tx, challenge);
      if (!a) return {a.error(), {}};
      auto out = check_code(tx, "login", challenge, code);
      if (out.error) return {out.error, {}};
      // Marking the challenge used makes challenge_account refuse it from now on, so one password
      // check yields at most one token.
      auto used = tx.db().prepare("UPDATE challenges SET used=1 WHERE id=?1");
      used.bind(1, challenge);
      used.run();
      // An owner has no staff record, so staff is null in the answer.
      json staff = a->owner ? json(nullptr) : staff_record(tx.db(), a->shop, a->staff_id);
      // The null test must come first, because value() throws on a JSON null. A record without a
      // status counts as active; a missing record or any other status refuses the login.
      if (!a->owner && (staff.is_null() || staff.value("status", "active") != "active"))
        return {unauthorized("This staff account is no longer active", "staff_revoked"), {}};
      // The token carries the login's current token_version, the counter that a password change or
      // reset raises to end older sessions.
      return {std::nullopt, with_device_code(tx, a->shop,
                                             {{"token", c.app.issue_token(a->id, a->shop, a->owner, a->token_version)},
                                              {"seller", seller_view(tx.db(), a->shop)},
                                              {"staff", staff}})};
    }));
  });

  // Starts a password reset. Both the limit and its count are applied before the account is looked
  // up, so an unknown address uses up its allowance just as a known one does.
  app.route("POST", "/api/v1/auth/forgot-password", open, [](Ctx& c) -> Result<json> {
    TRY(email, email_field(c));
    if (reset_requests.blocked(email)) return too_many("Too many codes requested. Please wait a few minutes.");
    reset_requests.count(email);
    return to_result(c.app.store->write([&](WriteTx& tx) -> Answer {
      // The answer is the same whether or not the address has an account; a code the store's own
      // limit holds back (counted before a restart) is not told apart either.
      if (account_by_email(tx.db(), email)) issue_code(c.app, tx, "reset_password", email, email, "email", "");
      return {std::nullopt,
              {{"success", true}, {"message", "If the address has an account, a reset code is on its way."}}};
    }));
  });

  // Completes a reset with the code that forgot-password sent. The address is lower-cased to match
  // the key the code was issued under; its form is not checked, as an address without a code fails
  // in check_code.
  app.route("POST", "/api/v1/auth/reset-password", open, [](Ctx& c) -> Result<json> {
    TRY(email, c.text("email"));
    email = lower(email);
    TRY(code, c.text("code"));
    TRY(password, c.text("new_password"));
    // The new password is checked before the code, so a weak choice is turned down without
    // touching the code and the client can try again with it.
    if (auto weak = weak_password(c.body["new_password"].get<std::string>(), false)) return *weak;
    const std::string hash = hash_password(c.body["new_password"].get<std::string>(), c.app.config.password_iterations);
    return to_result(c.app.store->write([&](WriteTx& tx) -> Answer {
      auto out = check_code(tx, "reset_password", email, code);
      if (out.error) return {out.error, {}};
      // A reset ends every session of the login.
      auto s = tx.db().prepare("UPDATE accounts SET password_hash=?2, token_version=token_version+1 WHERE email=?1");
      s.bind(1, email).bind(2, hash);
      s.run();
      // change-password writes kept_sessions rows to carry a session over to a new version; these
      // go too, so that no session outlives the reset. Accounts are matched by e-mail because the
      // caller is not signed in.
      auto kept =
          tx.db().prepare("DELETE FROM kept_sessions WHERE account IN (SELECT id FROM accounts WHERE email=?1)");
      kept.bind(1, email);
      kept.run();
      return {std::nullopt, {{"success", true}, {"message", "Password updated. Sign in with your new password."}}};
    }));
  });

  // ---- the signed-in login ----

  app.route("GET", "/api/v1/me", {}, [](Ctx& c) -> Result<json> {
    // An owner is given the full list of permission keys, while staff get just those granted to
    // them; the role tells the client which case applies.
    return c.app.store->read([&](Db& db) -> Result<json> {
      json perms = json::array();
      if (c.who.owner)
        perms = kPermissionKeys;
      else
        for (const auto& p : c.who.permissions) perms.push_back(p);
      return json{{"seller", seller_view(db, c.shop())},
                  {"staff", c.who.owner ? json(nullptr) : staff_record(db, c.shop(), c.who.staff_id)},
                  {"role", c.who.owner ? "owner" : "staff"},
                  {"permissions", perms}};
    });
  });

  // Replaces the password of the signed-in login. The current password is confirmed before the new
  // one is even read, so a wrong one is reported first.
  app.route("POST", "/api/v1/me/change-password", {}, [](Ctx& c) -> Result<json> {
    TRY(a, me(c));
    TRY_STATUS(confirm_password(a, c));
    TRY(password, c.text("new_password"));
    if (auto weak = weak_password(c.body["new_password"].get<std::string>(), true)) return *weak;
    const std::string hash = hash_password(c.body["new_password"].get<std::string>(), c.app.config.password_iterations);
    c.app.store->write([&](WriteTx& tx) {
      // Every other session of the login ends; this one is carried to the new version.
      auto s = tx.db().prepare(
          "UPDATE accounts SET password_hash=?2, token_version=token_version+1 WHERE id=?1 RETURNING token_version");
      s.bind(1, a.id).bind(2, hash);
      // RETURNING hands back the version as stored after the increment, for example 4 when it was
      // 3. The kept session must be tied to exactly that number; the sum is a fallback for when no
      // row comes back.
      const int64_t version = s.step() ? s.integer(0) : a.token_version + 1;
      s.run();
      // Rows from earlier password changes are removed before the new one is added, so a login has
      // at most one kept session, the one making this request.
      auto drop = tx.db().prepare("DELETE FROM kept_sessions WHERE account=?1");
      drop.bind(1, a.id);
      drop.run();
      // Without a session id there is nothing to identify the session by, so no row is written.
      if (!c.who.session.empty()) {
        auto keep = tx.db().prepare("INSERT INTO kept_sessions(id, account, version) VALUES(?1,?2,?3)");
        keep.bind(1, c.who.session).bind(2, a.id).bind(3, version);
        keep.run();
      }
      return true;
    });
    return json{{"success", true}, {"message", "Password changed"}};
  });

  app.route("GET", "/api/v1/me/login-phone", {}, [](Ctx& c) -> Result<json> {
    TRY(a, me(c));
    return phone_status(a);
  });

  // Starts linking a WhatsApp number to the login. It needs the current password as well as the
  // session, because the number will afterwards receive sign-in codes.
  app.route("POST", "/api/v1/me/login-phone/send-code", {}, [](Ctx& c) -> Result<json> {
    TRY(a, me(c));
    TRY_STATUS(confirm_password(a, c));
    TRY(phone, c.text("phone"));
    // Spaces and hyphens are dropped before the check, so "+254 712-345-678" becomes
    // "+254712345678", the form that is stored later.
    std::erase_if(phone, [](char ch) { return ch == ' ' || ch == '-'; });
    if (!valid_phone(phone))
      return bad_request("Enter the number with its country code, for example +254712345678", "invalid_phone");
    return to_result(c.app.store->write([&](WriteTx& tx) -> Answer {
      // The last argument keeps the number with the code as its detail. Verification takes it from
      // there, so the client cannot swap in another number between the two calls.
      auto out = issue_code(c.app, tx, "login_phone", a.id, phone, "whatsapp", phone);
      if (out.error) return {out.error, {}};
      return {std::nullopt,
              {{"challenge_id", out.id},
               {"channel", "whatsapp"},
               {"masked", mask_phone(phone)},
               {"resend_after_seconds", c.app.config.resend_after_seconds}}};
    }));
  });

  // Confirms the number. Both the code and the challenge id from send-code are needed, and the
  // code is looked up under the signed-in account.
  app.route("POST", "/api/v1/me/login-phone/verify", {}, [](Ctx& c) -> Result<json> {
    TRY(a, me(c));
    TRY(challenge, c.text("challenge_id"));
    TRY(code, c.text("code"));
    return to_result(c.app.store->write([&](WriteTx& tx) -> Answer {
      auto out = check_code(tx, "login_phone", a.id, code, challenge);
      if (out.error) return {out.error, {}};
      auto s = tx.db().prepare("UPDATE accounts SET login_phone=?2, login_phone_verified=1 WHERE id=?1");
      // out.detail is the number the code was sent to; the body of this request carries none.
      s.bind(1, a.id).bind(2, out.detail);
      s.run();
      // The account was read before the update, so a copy is brought in line with the new row to
      // build the answer without a second read.
      Account updated = a;
      updated.login_phone = out.detail;
      updated.phone_verified = true;
      return {std::nullopt, phone_status(updated)};
    }));
  });

  // Unlinks the number after the password is confirmed. Number and flag are cleared together,
  // since login offers WhatsApp only when both are set; from then on sign-in codes go by e-mail.
  app.route("POST", "/api/v1/me/login-phone/remove", {}, [](Ctx& c) -> Result<json> {
    TRY(a, me(c));
    TRY_STATUS(confirm_password(a, c));
    c.app.store->write([&](WriteTx& tx) {
      auto s = tx.db().prepare("UPDATE accounts SET login_phone=NULL, login_phone_verified=0 WHERE id=?1");
      s.bind(1, a.id);
      s.run();
      return true;
    });
    // Changes only the local copy, so that the answer shows the state just written.
    a.login_phone.clear();
    a.phone_verified = false;
    return phone_status(a);
  });

  // ---- the seller record ----

  app.route("GET", "/api/v1/sellers/me", {}, [](Ctx& c) -> Result<json> {
    return c.app.store->read([&](Db& db) { return seller_view(db, c.shop()); });
  });

  // Handles both PUT and PATCH, so a PUT does not replace the whole record either: fields the body
  // leaves out stay as they are.
  auto update_seller = [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      json changes = json::object();
      // A key sent as null is still contained in the body and is copied, which is what lets the
      // merge below remove that field.
      for (const auto& key : kSellerEditable)
        if (c.body.contains(key)) changes[key] = c.body[key];
      // Both checks see just the changed fields and run before the merge, so a refused body leaves
      // the stored record untouched.
      TRY_STATUS(check_store_settings(changes));
      TRY_STATUS(check_delivery_settings(changes));
      // A partial body changes only what it names, down into nested settings; null removes a field.
      json seller = seller_record(tx.db(), c.shop());
      // merge_patch follows JSON Merge Patch: objects merge key by key, while arrays and plain
      // values are replaced whole. Stored {"a":1,"b":2} patched with {"b":null,"c":3} becomes
      // {"a":1,"c":3}, but a list must be sent complete.
      seller.merge_patch(changes);
      tx.put(c.shop(), "sellers", c.shop(), seller);
      return seller_view(tx.db(), c.shop());
    });
  };
  app.route("PUT", "/api/v1/sellers/me", {Gate::Session, any_of({"manage_settings"})}, update_seller);
  app.route("PATCH", "/api/v1/sellers/me", {Gate::Session, any_of({"manage_settings"})}, update_seller);

  // Starts changing the owner's e-mail. The code goes to the new address, to prove that the owner
  // can read it, and is keyed by the account with the new address kept as its detail.
  app.route("POST", "/api/v1/sellers/me/change-email/send-code", {Gate::Session, owner_only()},
            [](Ctx& c) -> Result<json> {
              TRY(email, email_field(c, "new_email"));
              return to_result(c.app.store->write([&](WriteTx& tx) -> Answer {
                if (account_by_email(tx.db(), email))
                  return {conflict("This email is already registered", "email_registered"), {}};
                auto out = issue_code(c.app, tx, "change_email", c.who.account, email, "email", email);
                if (out.error) return {out.error, {}};
                return {std::nullopt, {{"success", true}, {"masked", mask_email(email)}, {"resend_after_seconds", 60}}};
              }));
            });

  app.route("POST", "/api/v1/sellers/me/change-email/verify", {Gate::Session, owner_only()},
            [](Ctx& c) -> Result<json> {
              TRY(email, email_field(c, "new_email"));
              TRY(code, c.text("code"));
              return to_result(c.app.store->write([&](WriteTx& tx) -> Answer {
                auto out = check_code(tx, "change_email", c.who.account, code);
                if (out.error) return {out.error, {}};
                // The code belongs to the account, so this comparison is what ties it to one
                // address: a code sent for one cannot confirm a different new_email.
                if (out.detail != email)
                  return {bad_request("The code was sent for another address", "invalid_code"), {}};
                // Checked again although send-code did so, because someone may have registered the
                // address in the meantime.
                if (account_by_email(tx.db(), email))
                  return {conflict("This email is already registered", "email_registered"), {}};
                auto s = tx.db().prepare("UPDATE accounts SET email=?2 WHERE id=?1");
                s.bind(1, c.who.account).bind(2, email);
                s.run();
                // The address is held twice, in accounts for signing in and in the seller document
                // for display, so both are updated within the same write to keep them equal.
                json seller = seller_record(tx.db(), c.shop());
                seller["email"] = email;
                return {std::nullopt, {{"success", true}, {"seller", tx.put(c.shop(), "sellers", c.shop(), seller)}}};
              }));
            });
}

}  // namespace tendora
