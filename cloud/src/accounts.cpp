/*
 * Reads accounts, checks passwords, issues and verifies one-time codes, and shapes seller and
 * staff data. A code passes from issue_code, which voids older ones and stores the new one hashed,
 * to check_code, which counts wrong tries and spends the code on success; both work in the
 * caller's transaction. Password checks share one in-memory limiter. The remaining functions
 * derive slugs, mask contact details and validate input.
 */
#include "accounts.hpp"

#include <cctype>
#include <map>
#include <regex>

#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"

namespace tendora {
namespace {

// Columns are read by position, so this order must match the SELECT in kAccountColumns.
Account read_account(Stmt& s) {
  Account a;
  a.id = s.text(0);
  a.shop = s.text(1);
  a.email = s.text(2);
  a.owner = s.integer(3) != 0;
  a.staff_id = s.text(4);
  a.password_hash = s.text(5);
  a.token_version = s.integer(6);
  a.login_phone = s.text(7);
  a.phone_verified = s.integer(8) != 0;
  return a;
}

constexpr const char* kAccountColumns =
    "SELECT id, shop, email, owner, IFNULL(staff_id,''), password_hash, token_version, IFNULL(login_phone,''), "
    "login_phone_verified FROM accounts ";

// The row id is part of the hash, so the same digits hash differently in each row.
std::string code_hash(const std::string& id, const std::string& code) { return sha256_hex(id + ":" + code); }

}  // namespace

// Attempts older than the window are dropped before comparing, so a block lifts by itself as they
// age. Asking does not count as an attempt, and a key left with none is erased to keep the map
// small.
bool AttemptLimit::blocked(const std::string& key) {
  std::lock_guard lock(m_);
  auto it = attempts_.find(key);
  if (it == attempts_.end()) return false;
  const int64_t since = now_ms() - window_ms_;
  std::erase_if(it->second, [&](int64_t t) { return t < since; });
  if (it->second.empty()) {
    attempts_.erase(it);
    return false;
  }
  return it->second.size() >= limit_;
}

void AttemptLimit::count(const std::string& key) {
  std::lock_guard lock(m_);
  attempts_[key].push_back(now_ms());
}

void AttemptLimit::clear(const std::string& key) {
  std::lock_guard lock(m_);
  attempts_.erase(key);
}

// One limiter for the whole process: ten failures within 15 minutes block a key. It lives in
// memory, so a restart clears it.
AttemptLimit& password_attempts() {
  static AttemptLimit limit(10, int64_t{15} * 60 * 1000);
  return limit;
}

// The limit is tested first, so a locked account gets Locked even for the right password and costs
// no hashing. Ten wrong tries inside the window lock out the eleventh; a correct password before
// that resets the count.
PasswordCheck check_password(const Account& a, std::string_view password) {
  const std::string key = lower(a.email);
  if (password_attempts().blocked(key)) return PasswordCheck::Locked;
  if (!verify_password(password, a.password_hash)) {
    password_attempts().count(key);
    return PasswordCheck::Wrong;
  }
  password_attempts().clear(key);
  return PasswordCheck::Ok;
}

// With no account to check against, this runs a full verification against the hash of a random
// password and drops the result, so the work is like that of a real check at the same cost. The
// lock covers finding or first creating the hash, not the verification, so callers do not queue
// for that.
void check_no_password(std::string_view password, int iterations) {
  static std::mutex m;
  static std::map<int, std::string> stand_ins;  // one made-up hash per cost
  std::string stored;
  {
    std::lock_guard lock(m);
    auto& h = stand_ins[iterations];
    if (h.empty()) h = hash_password(random_hex(16), iterations);
    stored = h;
  }
  verify_password(password, stored);
}

std::optional<Account> account_by_email(Db& db, const std::string& email) {
  auto s = db.prepare(std::string(kAccountColumns) + "WHERE email=?1");
  // The lookup uses the trimmed lowercase form, so an email stored with capitals would not be
  // found.
  s.bind(1, lower(trim(email)));
  if (!s.step()) return std::nullopt;
  return read_account(s);
}

std::optional<Account> account_by_id(Db& db, const std::string& id) {
  auto s = db.prepare(std::string(kAccountColumns) + "WHERE id=?1");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return read_account(s);
}

Outcome issue_code(App& app, WriteTx& tx, const std::string& purpose, const std::string& subject,
                   const std::string& recipient, const std::string& channel, const std::string& detail) {
  const int64_t now = now_ms();
  {
    auto s = tx.db().prepare("SELECT COUNT(*) FROM codes WHERE purpose=?1 AND subject=?2 AND created_ms>?3");
    s.bind(1, purpose).bind(2, subject).bind(3, now - int64_t{10} * 60 * 1000);
    // The sixth request within 10 minutes for the same purpose and subject is refused; codes
    // already used or replaced count too.
    if (s.step() && s.integer(0) >= 5) return {too_many("Too many codes requested. Please wait a few minutes.")};
  }
  // Earlier unused codes are voided, so only the newest code for a purpose and subject can work.
  auto spend = tx.db().prepare("UPDATE codes SET used=1 WHERE purpose=?1 AND subject=?2 AND used=0");
  spend.bind(1, purpose).bind(2, subject);
  spend.run();
  const std::string id = object_id();
  const std::string code = random_digits(6);
  auto s = tx.db().prepare(
      "INSERT INTO codes(id, purpose, subject, code_hash, detail, expires_ms, created_ms) "
      "VALUES(?1,?2,?3,?4,?5,?6,?7)");
  s.bind(1, id).bind(2, purpose).bind(3, subject).bind(4, code_hash(id, code)).bind(5, detail);
  s.bind(6, now + app.config.code_ttl_ms).bind(7, now);
  s.run();
  app.deliver(tx, recipient, channel, purpose, code, "Your Tendora code is " + code + ". It expires in 10 minutes.");
  return {std::nullopt, detail, id};
}

Outcome check_code(WriteTx& tx, const std::string& purpose, const std::string& subject, const std::string& code,
                   const std::string& code_id) {
  // Without an id the newest code is taken; rowid breaks ties within one millisecond.
  auto s = code_id.empty() ? tx.db().prepare(
                                 "SELECT id, code_hash, expires_ms, attempts, used, detail FROM codes WHERE purpose=?1 "
                                 "AND subject=?2 ORDER BY created_ms DESC, rowid DESC LIMIT 1")
                           : tx.db().prepare(
                                 "SELECT id, code_hash, expires_ms, attempts, used, detail FROM codes WHERE purpose=?1 "
                                 "AND subject=?2 AND id=?3");
  s.bind(1, purpose).bind(2, subject);
  if (!code_id.empty()) s.bind(3, code_id);
  const Error invalid = bad_request("Invalid verification code", "invalid_code");
  if (!s.step()) return {invalid};
  const std::string id = s.text(0);
  if (s.integer(4) != 0)
    return {bad_request("This code was already used or replaced. Request a new one.", "code_used")};
  if (s.integer(2) < now_ms()) return {bad_request("This code has expired. Request a new one.", "code_expired")};
  if (s.integer(3) >= 5) return {too_many("Too many wrong codes. Request a new one.")};
  const std::string detail = s.text(5);
  // The failed try is written in the caller's transaction, which must be committed even though an
  // error comes back, or the count is lost. On the right-hand side attempts is the old value: at
  // 4, the update stores 5 and marks the code used.
  if (!same_bytes(s.text(1), code_hash(id, trim(code)))) {
    auto u = tx.db().prepare(
        "UPDATE codes SET attempts=attempts+1, used=CASE WHEN attempts+1>=5 THEN 1 ELSE used END WHERE id=?1");
    u.bind(1, id);
    u.run();
    return {invalid};
  }
  auto u = tx.db().prepare("UPDATE codes SET used=1 WHERE id=?1");
  u.bind(1, id);
  u.run();
  return {std::nullopt, detail, id};
}

json seller_record(Db& db, const std::string& shop) {
  auto doc = get_doc(db, shop, "sellers", shop);
  return doc ? doc->body : json{{"_id", shop}};
}

json seller_view(Db& db, const std::string& shop) {
  json seller = seller_record(db, shop);
  ListQuery q;
  // The same query serves domains and locations: oldest first, up to 1000 of each.
  q.limit = 1000;
  q.sort = "created_at";
  q.descending = false;
  json domains = json::array();
  for (const auto& d : list_docs(db, shop, "domains", q).rows)
    domains.push_back({{"_id", d.value("_id", "")},
                       {"domain", d.value("domain", "")},
                       {"status", d.value("status", "pending")},
                       {"primary", d.value("is_primary", false) == true}});
  seller["custom_domains"] = domains;
  // The shop's branches travel with the seller record, so a till opened offline still knows them.
  json locations = json::array();
  for (const auto& l : list_docs(db, shop, "locations", q).rows)
    locations.push_back(
        {{"_id", l.value("_id", "")}, {"name", l.value("name", "")}, {"active", l.value("active", true) != false}});
  seller["locations"] = locations;
  const auto payout = get_doc(db, shop, "payout_settings", shop);
  // A missing or deleted payout record gives null, and the erase below then removes any
  // payout_method already in the seller body.
  const json method = payout && !payout->deleted ? payout->body.value("payout_method", json(nullptr)) : json(nullptr);
  if (method.is_string() && !method.get<std::string>().empty())
    seller["payout_method"] = method;
  else
    seller.erase("payout_method");
  return seller;
}

// Each run of other characters becomes one dash, so "Mama's Shop!" gives "mama-s-shop". If that is
// taken, -2, -3 and so on are tried. Nothing is reserved: the slug is free only as far as db shows
// at this moment.
std::string free_store_slug(Db& db, const std::string& store_name) {
  std::string base;
  for (unsigned char ch : store_name) {
    if (std::isalnum(ch))
      base.push_back(static_cast<char>(std::tolower(ch)));
    else if (!base.empty() && base.back() != '-')
      base.push_back('-');
  }
  while (!base.empty() && base.back() == '-') base.pop_back();
  // Cutting at 40 can leave a dash at the end, hence the second trim. The number suffix is added
  // later and may go past 40.
  if (base.size() > 40) base.resize(40);
  while (!base.empty() && base.back() == '-') base.pop_back();
  if (base.empty()) base = "store";
  for (int n = 1;; ++n) {
    std::string slug = n == 1 ? base : base + "-" + std::to_string(n);
    auto taken = db.prepare("SELECT 1 FROM docs WHERE tbl='sellers' AND json_extract(body,'$.slug')=?1");
    taken.bind(1, slug);
    if (!taken.step()) return slug;
  }
}

json staff_record(Db& db, const std::string& shop, const std::string& staff_id) {
  auto doc = get_doc(db, shop, "staff", staff_id);
  return doc && !doc->deleted ? doc->body : json(nullptr);
}

std::string mask_email(const std::string& email) {
  const auto at = email.find('@');
  if (at == std::string::npos) return "***";
  // "jane" before the @ shows as "ja***"; the domain stays readable.
  return email.substr(0, std::min<size_t>(2, at)) + "***" + email.substr(at);
}

std::string mask_phone(const std::string& phone) {
  // With six characters the four leading and two trailing ones would reveal the whole number, so
  // short values are hidden entirely. A 13-character number shows 7 stars.
  if (phone.size() <= 6) return "***";
  return phone.substr(0, 4) + std::string(phone.size() - 6, '*') + phone.substr(phone.size() - 2);
}

bool valid_email(const std::string& email) {
  static const std::regex rx(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)");
  // The length is tested first, so the regex never runs on long input.
  return email.size() <= 254 && std::regex_match(email, rx);
}

// Lengths are in bytes, and the first broken rule is the one returned. With full false only the
// length rules apply.
std::optional<Error> weak_password(const std::string& p, bool full) {
  if (p.size() < 8) return bad_request("Password must be at least 8 characters", "weak_password");
  if (p.size() > 256) return bad_request("Password is too long", "weak_password");
  if (!full) return std::nullopt;
  bool upper = false, lower_c = false, digit = false, other = false;
  for (unsigned char c : p) {
    if (std::isupper(c))
      upper = true;
    else if (std::islower(c))
      lower_c = true;
    else if (std::isdigit(c))
      digit = true;
    else
      other = true;
  }
  if (!upper) return bad_request("Password must include an uppercase letter", "weak_password");
  if (!lower_c) return bad_request("Password must include a lowercase letter", "weak_password");
  if (!digit) return bad_request("Password must include a number", "weak_password");
  if (!other) return bad_request("Password must include a special character", "weak_password");
  return std::nullopt;
}

}  // namespace tendora
