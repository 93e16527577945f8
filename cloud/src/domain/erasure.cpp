/*
 * Finds the records that belong to one customer and strips the personal data from them.
 * erased_customer first reduces the customer's record to a normalized id, e-mail and phone, and
 * holds_customer and addressed_to compare other records and message recipients with those. The
 * erase functions take a record by value and return the reduced copy, so the caller has to store
 * it. The identity must be taken before the customer's own record is erased, because that removes
 * the e-mail and phone used for matching.
 */
#include "domain/erasure.hpp"

#include <algorithm>
#include <cctype>

namespace tendora {
namespace {

// Gives "" for a missing key, a value that is not a string or a `j` that is not an object, so
// callers treat all of these as having no value.
std::string text_at(const json& j, const char* key) {
  if (!j.is_object()) return "";
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string email_key(std::string s) {
  // For a string of blanks alone the search gives npos, and erase(0, npos) empties it. The next
  // line then computes npos + 1, which wraps to 0, and erases nothing more.
  s.erase(0, s.find_first_not_of(" \t\r\n"));
  s.erase(s.find_last_not_of(" \t\r\n") + 1);
  // The cast to unsigned char is required: tolower is undefined for the negative values a plain
  // char can have with non-ASCII bytes.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string digits(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c >= '0' && c <= '9') out.push_back(c);
  return out;
}

// 0712 345 678 and +254 712 345 678 are one number: the last nine digits decide.
bool same_phone(const std::string& a, const std::string& b) {
  // Short numbers match nothing. This also keeps two missing phones, both "", from counting as the
  // same person.
  if (a.size() < 9 || b.size() < 9) return false;
  return a.compare(a.size() - 9, 9, b, b.size() - 9, 9) == 0;
}

const char* const kPersonFields[] = {"first_name", "last_name", "name", "full_name", "email", "phone"};

}  // namespace

// Both sides of a comparison must go through the same helpers, so a change to email_key or digits
// applies to the stored identity and to the records alike.
ErasedCustomer erased_customer(const json& c) {
  return {text_at(c, "_id"), email_key(text_at(c, "email")), digits(text_at(c, "phone"))};
}

// Tries the ids first and then the e-mail, so a guest order without an id is still found by its
// address. The phone is not used for records.
bool holds_customer(const json& r, const ErasedCustomer& who) {
  if (!r.is_object()) return false;
  const json none = json::object();
  const json& customer = r.contains("customer") && r["customer"].is_object() ? r["customer"] : none;
  // Absent ids read as "", so without this test a customer with no id would match every record
  // that lacks one of these fields.
  if (!who.id.empty())
    for (const std::string& id :
         {text_at(customer, "_id"), text_at(r, "buyer_id"), text_at(r, "customer_id"), text_at(r, "user_id")})
      if (id == who.id) return true;
  if (who.email.empty()) return false;
  for (const std::string& e :
       {text_at(r, "email"), text_at(customer, "email"), text_at(r.value("shipping_address", none), "email"),
        text_at(r.value("billing_address", none), "email")})
    if (!e.empty() && email_key(e) == who.email) return true;
  return false;
}

bool addressed_to(const std::string& recipient, const ErasedCustomer& who) {
  if (!who.email.empty() && email_key(recipient) == who.email) return true;
  return recipient.find('@') == std::string::npos && same_phone(digits(recipient), who.phone);
}

// Removes a fixed list of keys and keeps the rest, the _id included, so a new personal field must
// be added here to be erased. Keys that are absent are no problem for erase.
json erase_customer_record(json b, const std::string& at) {
  for (const char* k : {"first_name", "last_name", "name", "email", "phone", "addresses", "default_address", "notes",
                        "kra_pin", "metafields", "company_contacts", "marketing_consent", "marketing_opt_in",
                        "last_login_at", "email_verified", "phone_verified", "gender", "customer_tags"})
    b.erase(k);
  b["status"] = "erased";
  b["erased_at"] = at;
  return b;
}

// Afterwards the sale can be matched by id but no longer by e-mail, since each place
// holds_customer looks for one has been cleared.
json erase_from_sale(json r) {
  if (r.contains("customer")) {
    const std::string id = text_at(r["customer"], "_id");
    if (id.empty())
      r.erase("customer");
    else
      r["customer"] = {{"_id", id}};
  }
  for (const char* addr : {"shipping_address", "billing_address"})
    if (r.contains(addr) && r[addr].is_object()) {
      // Built from a list of what to keep, so an unexpected address field is dropped by default.
      json kept = json::object();
      for (const char* k : {"city", "state", "country"})
        if (r[addr].contains(k)) kept[k] = r[addr][k];
      r[addr] = kept;
    }
  for (const char* k : kPersonFields) r.erase(k);
  if (r.contains("payment") && r["payment"].is_object()) r["payment"].erase("phone");
  return r;
}

// Unlike a sale, an invoice loses its addresses whole, and its customer keeps the kra_pin beside
// the _id.
json erase_from_invoice(json r) {
  if (r.contains("customer") && r["customer"].is_object()) {
    json kept = json::object();
    for (const char* k : {"_id", "kra_pin"})
      if (r["customer"].contains(k)) kept[k] = r["customer"][k];
    r["customer"] = kept;
  }
  for (const char* k : {"customer_name", "customer_email", "customer_phone", "billing_address", "shipping_address"})
    r.erase(k);
  // Sending and reminding note the address they went to.
  if (r.contains("events") && r["events"].is_array())
    for (auto& e : r["events"])
      if (e.is_object() && (text_at(e, "action") == "sent" || text_at(e, "action") == "resent" ||
                            text_at(e, "action") == "reminder_sent"))
        e.erase("note");
  for (const char* k : kPersonFields) r.erase(k);
  return r;
}

}  // namespace tendora
