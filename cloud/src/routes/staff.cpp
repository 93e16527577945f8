// Staff members and invitations. Invitation tokens are kept only as hashes.
#include "accounts.hpp"
#include "app.hpp"
#include "device_codes.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/staff_access.hpp"
#include "staff_members.hpp"

namespace tendora {
namespace {

// An hour in milliseconds. The accept route takes an entry in verified_emails only while its
// verified_ms is less than this far in the past.
constexpr int64_t kVerifiedEmailTtlMs = 60LL * 60 * 1000;

// One row of the invitations table, with permissions already parsed and expires_ms in epoch
// milliseconds. The token hash is not loaded, so nothing built from this struct can carry it.
struct Invitation {
  std::string id, shop, email, role, status;
  json permissions;
  int64_t expires_ms = 0;
  std::string created_at;
};

// Loads the first row that matches, or nullopt when there is none. The where text is pasted into
// the SQL, so pass fixed text with ?1 in it and let key carry the caller's value. Nothing here
// limits the row to a shop; a caller that takes an id from a request has to compare shop itself.
std::optional<Invitation> read_invitation(Db& db, const char* where, const std::string& key) {
  auto s = db.prepare(std::string("SELECT id, shop, email, role, permissions, status, expires_ms, created_at FROM "
                                  "invitations WHERE ") +
                      where);
  s.bind(1, key);
  if (!s.step()) return std::nullopt;
  // The values follow the member order of Invitation, not the column order: status is column 5 and
  // comes before permissions, column 4. Moving a member or a column means changing this line too.
  Invitation i{s.text(0), s.text(1), s.text(2), s.text(3), s.text(5), json::parse(s.view(4)), s.integer(6), s.text(7)};
  return i;
}

json invitation_row(const Invitation& i) {
  return {{"_id", i.id},
          {"email", i.email},
          {"role", i.role},
          {"permissions", i.permissions},
          {"expires_at", iso_ms(i.expires_ms)},
          {"status", i.status},
          {"created_at", i.created_at}};
}

// The link opens the invitation screen of the app the owner is using.
std::string invite_link(const Ctx& c, const std::string& token) {
  // The Origin header comes from the client, so it becomes the base of the link only when
  // origin_allowed accepts it. A missing or unaccepted one falls back to public_url.
  std::string base = c.req.get_header_value("Origin");
  if (base.empty() || !c.app.origin_allowed(base)) base = c.app.public_url();
  return base + "/invite/" + token;
}

// Makes a fresh token for an invitation and sends the link.
std::string send_invitation(Ctx& c, WriteTx& tx, const std::string& id, const std::string& email) {
  const std::string token = random_hex(48);
  // Overwriting token_hash ends any earlier link for this row, because links are found by hash
  // alone. The expiry also starts again from now. The LL keeps the product in 64 bits: 25 days is
  // 2,160,000,000 ms, already more than a 32-bit int holds.
  auto s = tx.db().prepare("UPDATE invitations SET token_hash=?2, expires_ms=?3, status='pending' WHERE id=?1");
  s.bind(1, id).bind(2, sha256_hex(token)).bind(3, now_ms() + c.app.config.invitation_ttl_days * 86400000LL);
  s.run();
  std::string link = invite_link(c, token);
  const std::string store_name = seller_record(tx.db(), c.shop()).value("store_name", "a store");
  c.app.deliver(tx, email, "email", "invitation", token,
                "You've been invited to join " + store_name + " on Tendora. Create your account: " + link);
  return link;
}

}  // namespace

void add_staff_routes(App& app) {
  const RouteOptions managers{Gate::Session, any_of({"manage_staff"})};

  app.route("GET", "/api/v1/staff", managers, [](Ctx& c) -> Result<json> {
    return c.app.store->read([&](Db& db) -> Result<json> {
      ListQuery q;
      q.limit = 1000;
      q.descending = false;
      json staff = json::array();
      for (auto& row : list_docs(db, c.shop(), "staff", q).rows) staff.push_back(std::move(row));
      json invitations = json::array();
      // The filter looks at status alone, so a pending invitation past its time is still listed
      // and can be resent; expires_at in the row tells the two apart.
      auto s = db.prepare("SELECT id FROM invitations WHERE shop=?1 AND status='pending' ORDER BY created_at");
      s.bind(1, c.shop());
      while (s.step())
        if (auto i = read_invitation(db, "id=?1", s.text(0))) invitations.push_back(invitation_row(*i));
      return json{{"staff", staff}, {"invitations", invitations}};
    });
  });

  app.route("POST", "/api/v1/staff/invite", managers, [](Ctx& c) -> Result<json> {
    TRY(email, c.text("email"));
    // Lowered before every lookup and before storing, so the SQL comparisons on email below match
    // whatever case was typed.
    email = lower(email);
    if (!valid_email(email)) return bad_request("Enter a valid email address", "invalid_email");
    TRY(role, c.text("role", false));
    if (role.empty()) role = "staff";
    if (!is_staff_role(role)) return bad_request("Unknown role", "invalid_role");
    const json permissions = role_permissions(role, c.body.value("permissions", json(nullptr)));
    // The check runs on the role and permissions that will be stored, after role_permissions has
    // worked them out, and before anything is written.
    TRY_STATUS(check_staff_access(c.who, "", std::nullopt, {role, permissions.get<std::vector<std::string>>()}));
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // The lookup takes no shop, so an account held in another shop blocks the invitation as
      // well.
      if (account_by_email(tx.db(), email))
        return conflict("This email already has a Tendora account", "email_registered");
      // Inviting the same address again retires the pending invitation first. Its old link still
      // opens, but shows the status replaced, and accept turns it down because it is not pending.
      auto old =
          tx.db().prepare("UPDATE invitations SET status='replaced' WHERE shop=?1 AND email=?2 AND status='pending'");
      old.bind(1, c.shop()).bind(2, email);
      old.run();
      const std::string id = object_id();
      auto s = tx.db().prepare(
          "INSERT INTO invitations(id, shop, email, role, permissions, token_hash, status, "
          "expires_ms, created_at) VALUES(?1,?2,?3,?4,?5,?6,'pending',0,?7)");
      s.bind(1, id).bind(2, c.shop()).bind(3, email).bind(4, role).bind(5, permissions.dump());
      // A filler that differs for each row until send_invitation stores the real hash in the same
      // transaction. A hex digest has no colon, so no token can match it.
      s.bind(6, "unset:" + id).bind(7, now_iso());
      s.run();
      const std::string link = send_invitation(c, tx, id, email);
      c.status = 201;
      // Read back after send_invitation, because the row was inserted with expires_ms 0 and gets
      // its real expiry there.
      return json{{"invite_link", link}, {"invitation", invitation_row(*read_invitation(tx.db(), "id=?1", id))}};
    });
  });

  app.route("PUT", "/api/v1/staff/me", {}, [](Ctx& c) -> Result<json> {
    if (c.who.owner) return bad_request("The owner's details are kept on the seller record", "owner_profile");
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // The row id comes from the session, not from the request, so members reach only their own
      // record.
      auto doc = tx.get(c.shop(), "staff", c.who.staff_id);
      if (!doc || doc->deleted) return not_found("Staff member not found");
      json staff = doc->body;
      // Only these four fields are copied. A role, permissions, status or email in the body is
      // ignored, so this route cannot widen a member's own access. A field sent as null replaces
      // the stored value.
      for (const char* key : {"first_name", "last_name", "phone", "avatar"})
        if (c.body.contains(key)) staff[key] = c.body[key];
      return tx.put(c.shop(), "staff", c.who.staff_id, staff);
    });
  });

  app.route("PUT", "/api/v1/staff/{id}", managers, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto doc = tx.get(c.shop(), "staff", c.param("id"));
      if (!doc || doc->deleted) return not_found("Staff member not found");
      json changes = json::object();
      for (const char* key : {"role", "permissions"})
        if (c.body.contains(key)) changes[key] = c.body[key];
      // A status that is not a string is dropped without an error, while role and permissions go
      // to put_staff as sent.
      if (c.body.contains("status") && c.body["status"].is_string()) changes["status"] = c.body["status"];
      return put_staff(tx, c.who, c.param("id"), changes);
    });
  });

  app.route("DELETE", "/api/v1/staff/invitations/{id}", managers, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // Id, shop and status are tested in the update itself. An unknown id, another shop's
      // invitation and one already accepted, replaced or revoked all change no row and get the
      // same not found answer.
      auto s = tx.db().prepare("UPDATE invitations SET status='revoked' WHERE id=?1 AND shop=?2 AND status='pending'");
      s.bind(1, c.param("id")).bind(2, c.shop());
      s.run();
      if (tx.db().changes() == 0) return not_found("Invitation not found");
      return json{{"success", true}};
    });
  });

  app.route("POST", "/api/v1/staff/invitations/{id}/resend", managers, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto i = read_invitation(tx.db(), "id=?1", c.param("id"));
      // The row was read by id alone, so the shop is compared here. Expiry is not tested:
      // send_invitation gives an expired but pending invitation a new term.
      if (!i || i->shop != c.shop() || i->status != "pending") return not_found("Invitation not found");
      return json{{"invite_link", send_invitation(c, tx, i->id, i->email)}};
    });
  });

  app.route("DELETE", "/api/v1/staff/{id}", managers, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto doc = tx.get(c.shop(), "staff", c.param("id"));
      if (!doc || doc->deleted) return not_found("Staff member not found");
      remove_staff(tx, c.shop(), c.param("id"));
      return json{{"success", true}};
    });
  });

  app.route("GET", "/api/v1/invites/{token}", {Gate::Public}, [](Ctx& c) -> Result<json> {
    return c.app.store->read([&](Db& db) -> Result<json> {
      // The token is hashed and looked up by its hash, since the table has no plain token. The row
      // is returned in any status, so the screen can tell a used or revoked link from an unknown
      // one.
      auto i = read_invitation(db, "token_hash=?1", sha256_hex(c.param("token")));
      if (!i) return not_found("Invitation not found or the link is invalid.");
      const json seller = seller_record(db, i->shop);
      return json{{"status", i->status}, {"expired", i->expires_ms < now_ms()},
                  {"email", i->email},   {"store_name", seller.value("store_name", "")},
                  {"role", i->role},     {"store_logo", seller.contains("logo") ? seller["logo"] : json(nullptr)}};
    });
  });

  app.route("POST", "/api/v1/invites/{token}/accept", {Gate::Public}, [](Ctx& c) -> Result<json> {
    TRY(first_name, c.text("first_name"));
    TRY(last_name, c.text("last_name"));
    TRY(password, c.text("password"));
    if (auto weak = weak_password(c.body["password"].get<std::string>(), true)) return *weak;
    // Hashing with many iterations is slow on purpose, so it is done before the write transaction
    // opens and does not hold up other writers.
    const std::string hash = hash_password(c.body["password"].get<std::string>(), c.app.config.password_iterations);
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto i = read_invitation(tx.db(), "token_hash=?1", sha256_hex(c.param("token")));
      if (!i) return not_found("Invitation not found or the link is invalid.");
      // Tested inside the transaction that later sets accepted, so a second use of the link stops
      // here.
      if (i->status != "pending") return conflict("This invitation is no longer valid.", "invitation_used");
      if (i->expires_ms < now_ms())
        return bad_request("This invitation has expired. Ask the store owner to send a new one.", "invitation_expired");
      if (account_by_email(tx.db(), i->email)) return conflict("This email is already registered", "email_registered");
      // One statement both tests and uses up the verification: no deleted row means none was fresh
      // enough. With now at 10,000,000 the limit is 6,400,000, so verified_ms 6,400,001 passes and
      // 6,400,000 does not.
      auto v = tx.db().prepare("DELETE FROM verified_emails WHERE email=?1 AND verified_ms>?2");
      v.bind(1, i->email).bind(2, now_ms() - kVerifiedEmailTtlMs);
      v.run();
      if (tx.db().changes() == 0)
        return bad_request("Verify your email with the code we sent before creating an account", "email_not_verified");
      const std::string staff_id = object_id();
      // Email, role and permissions come from the invitation and not from the body, so the invited
      // person cannot choose them.
      json staff = tx.put(i->shop, "staff", staff_id,
                          {{"first_name", first_name},
                           {"last_name", last_name},
                           {"email", i->email},
                           {"role", i->role},
                           {"permissions", i->permissions},
                           {"status", "active"}});
      const std::string account = object_id();
      // The account points to the staff row through staff_id. Both are written in this
      // transaction, so neither is kept without the other.
      auto s = tx.db().prepare(
          "INSERT INTO accounts(id, shop, email, owner, staff_id, password_hash, created_at) "
          "VALUES(?1,?2,?3,0,?4,?5,?6)");
      s.bind(1, account).bind(2, i->shop).bind(3, i->email).bind(4, staff_id).bind(5, hash).bind(6, now_iso());
      s.run();
      auto u = tx.db().prepare("UPDATE invitations SET status='accepted' WHERE id=?1");
      u.bind(1, i->id);
      u.run();
      return with_device_code(tx, i->shop,
                              {{"token", c.app.issue_token(account, i->shop, false, 0)},
                               {"staff", staff},
                               {"seller", seller_record(tx.db(), i->shop)}});
    });
  });
}

}  // namespace tendora
