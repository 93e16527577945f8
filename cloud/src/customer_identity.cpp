/*
 * Looks for another live customer of the shop with the same e-mail or phone and describes the
 * clash as a conflict error, or returns nothing. It only reads; `id` must be the id of the
 * customer being saved, so that the record does not clash with itself.
 */
#include "customer_identity.hpp"

#include <algorithm>
#include <cctype>

namespace tendora {
namespace {

// A missing field or one that isn't a string reads as empty, which the search treats as not given.
std::string field(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string lowered(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return s;
}

}  // namespace

std::optional<Error> duplicate_customer(Db& db, const std::string& shop, const std::string& id,
                                        const nlohmann::json& customer) {
  const std::string email = lowered(field(customer, "email"));
  const std::string phone = field(customer, "phone");
  if (email.empty() && phone.empty()) return std::nullopt;
  // Each half of the OR requires a value that isn't empty; otherwise two customers without a phone
  // would count as duplicates.
  auto s = db.prepare(
      "SELECT id, body FROM docs WHERE shop=?1 AND tbl='customers' AND deleted=0 AND id<>?2 AND "
      "((?3<>'' AND lower(IFNULL(json_extract(body,'$.email'),''))=?3) OR "
      "(?4<>'' AND IFNULL(json_extract(body,'$.phone'),'')=?4)) LIMIT 1");
  s.bind(1, shop).bind(2, id).bind(3, email).bind(4, phone);
  if (!s.step()) return std::nullopt;
  // Parsing without exceptions: an unreadable body yields no fields, and the error then simply
  // carries no name.
  const auto other = nlohmann::json::parse(s.view(1), nullptr, false);
  const bool same_email = !email.empty() && lowered(field(other, "email")) == email;
  std::string name = field(other, "first_name");
  if (const std::string last = field(other, "last_name"); !last.empty()) name += (name.empty() ? "" : " ") + last;
  if (name.empty()) name = field(other, "email");
  Error e = conflict(std::string("A customer with this ") + (same_email ? "email" : "phone number") +
                         " already exists" + (name.empty() ? "" : ": " + name),
                     "duplicate_customer");
  e.existing_id = s.text(0);
  return e;
}

}  // namespace tendora
