#pragma once
// Logins, one-time codes and the records a session may see (never a secret).
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "domain/result.hpp"
#include "store/store.hpp"

namespace tendora {

class App;
using nlohmann::json;

struct Account {
  std::string id, shop, email, staff_id, password_hash, login_phone;
  bool owner = false;
  bool phone_verified = false;
  int64_t token_version = 0;
};

// Attempts per key in a sliding window, kept in memory: `limit` of them within `window_ms` block the key.
class AttemptLimit {
 public:
  AttemptLimit(size_t limit, int64_t window_ms) : limit_(limit), window_ms_(window_ms) {}
  bool blocked(const std::string& key);
  void count(const std::string& key);
  void clear(const std::string& key);

 private:
  size_t limit_;
  int64_t window_ms_;
  std::mutex m_;
  std::unordered_map<std::string, std::vector<int64_t>> attempts_;
};

// Wrong passwords per e-mail address, at sign-in and behind a session alike: ten in fifteen minutes.
AttemptLimit& password_attempts();

enum class PasswordCheck { Ok, Wrong, Locked };
// The login's password, counted against its address like a sign-in.
PasswordCheck check_password(const Account& a, std::string_view password);
// Spends as long as checking a real password, for addresses without a login.
void check_no_password(std::string_view password, int iterations);

std::optional<Account> account_by_email(Db& db, const std::string& email);
std::optional<Account> account_by_id(Db& db, const std::string& id);

// What a failed check left behind must still be committed (a counted attempt), so these
// return an outcome rather than an error that would roll the write back.
struct Outcome {
  std::optional<Error> error;
  std::string detail;  // what the code was issued for (a new e-mail, a phone number)
  std::string id;      // the code's id
};

// Issues a six-digit code and delivers it to the outbox. At most five per subject in ten minutes.
Outcome issue_code(App& app, WriteTx& tx, const std::string& purpose, const std::string& subject,
                   const std::string& recipient, const std::string& channel, const std::string& detail);
// Checks the newest code of (purpose, subject), or the code with `code_id`; five wrong tries spend it.
Outcome check_code(WriteTx& tx, const std::string& purpose, const std::string& subject, const std::string& code,
                   const std::string& code_id = "");

json seller_record(Db& db, const std::string& shop);
// The seller as the client reads it: the stored record with the shop's domains (`custom_domains`)
// and its payout method, which live in their own records.
json seller_view(Db& db, const std::string& shop);
// A storefront handle made from the store name, not yet used by another shop.
std::string free_store_slug(Db& db, const std::string& store_name);
json staff_record(Db& db, const std::string& shop, const std::string& staff_id);

std::string mask_email(const std::string& email);
std::string mask_phone(const std::string& phone);
bool valid_email(const std::string& email);
// Registration and invitations ask for upper, lower, digit and another character; resets only length.
std::optional<Error> weak_password(const std::string& password, bool full_rules);

}  // namespace tendora
