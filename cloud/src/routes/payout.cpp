// Where the shop's payouts go: the payout account behind the login's password, who pays payment
// fees, the manual payment methods, and the banks the service pays out to.
#include "accounts.hpp"
#include "app.hpp"
#include "domain/payouts.hpp"
#include "routes/records.hpp"
#include "routes/verification.hpp"

namespace tendora {
namespace {

// Shows and changes one shop's payout settings, which live in two records: the account and manual
// methods in the shop's settings document, the fee choice and split_payments flag in its seller
// record. A change is checked in full before the write opens, then both records are read and put
// back inside that one write. Touching the account needs the login's password and also resets
// split_payments, while fees and manual methods can change without it. The view is built from both
// records, so reading and saving answer in the same shape.
const char* const kTable = "payout_settings";
const std::vector<std::string> kAccountFields = {"payout_method", "mpesa_type", "mpesa_phone", "paybill_account_ref",
                                                 "bank_details"};

// The signed-in login's own password, throttled like a sign-in; a wrong one is a 403 the screen
// answers by asking again.
Status confirm_password(const Ctx& c) {
  const json given = c.body.value("password", json(nullptr));
  if (!given.is_string() || given.get<std::string>().empty())
    return forbidden("Enter your password to change payout details", "password_required");
  auto a = c.app.store->read([&](Db& db) { return account_by_id(db, c.who.account); });
  // A login with no account record counts as a wrong password, so the caller can't tell the two
  // apart.
  const auto check = a ? check_password(*a, given.get<std::string>()) : PasswordCheck::Wrong;
  if (check == PasswordCheck::Locked) return too_many("Too many wrong passwords. Try again in 15 minutes.");
  if (check != PasswordCheck::Ok) return forbidden("The password is incorrect", "invalid_password");
  return ok_status();
}

// The shop id is also the document id, so a shop has one settings document. A missing or deleted
// one reads as an empty object, which lets callers merge into it directly.
json stored_settings(Db& db, const std::string& shop) {
  auto doc = get_doc(db, shop, kTable, shop);
  return doc && !doc->deleted ? doc->body : json::object();
}

// Returns both flags whatever is stored; a missing one is false. The PUT route relies on this to
// start its merge from a full pair.
json manual_payments(const json& stored) {
  const json m = stored.value("manual_payments", json::object());
  auto flag = [&](const char* key) { return m.is_object() && m.value(key, false) == true; };
  return {{"cash_on_delivery", flag("cash_on_delivery")}, {"whatsapp", flag("whatsapp")}};
}

json settings_view(Db& db, const std::string& shop) {
  const json stored = stored_settings(db, shop);
  const json seller = seller_record(db, shop);
  json view = starter_figures(db, shop);
  const json method = stored.value("payout_method", json(nullptr));
  // DELETE leaves the account fields as null, so a null or empty method means no account. The
  // method then shows as an empty string and the other account fields as null.
  const bool has_account = method.is_string() && !method.get<std::string>().empty();
  view["payout_method"] = has_account ? method : json("");
  for (const auto& key : kAccountFields)
    if (key != "payout_method") view[key] = has_account && stored.contains(key) ? stored[key] : json(nullptr);
  // An M-Pesa account stored without a type is shown as personal_pochi; the stored document is not
  // changed.
  if (has_account && view["mpesa_type"].is_null() && method == "mpesa") view["mpesa_type"] = "personal_pochi";
  // Buyers pay the fees unless the seller record says false outright; a missing value counts as
  // true.
  view["pass_fees_to_buyer"] = seller.value("pass_fees_to_buyer", json(true)) != false;
  view["manual_payments"] = manual_payments(stored);
  view["instant_payout_ready"] = has_account && settles_instantly(stored);
  view["split_payments_ready"] = seller.value("split_payments", false) == true;
  return view;
}

// Goes by the presence of a key, not its value: a body with bank_details set to null still counts
// as an account change and needs the password.
bool touches_account(const json& body) {
  return std::any_of(kAccountFields.begin(), kAccountFields.end(),
                     [&](const std::string& k) { return body.contains(k); });
}

}  // namespace

void add_payout_routes(App& app) {
  const Need payouts = any_of({"manage_payouts"});

  app.route("GET", "/api/v1/sellers/me/payout-settings", {Gate::Session, payouts, false}, [](Ctx& c) -> Result<json> {
    return c.app.store->read([&](Db& db) { return settings_view(db, c.shop()); });
  });

  app.route("PUT", "/api/v1/sellers/me/payout-settings", {Gate::Session, payouts}, [](Ctx& c) -> Result<json> {
    const bool account_change = touches_account(c.body);
    std::optional<json> account;
    if (account_change) {
      // The password comes before the account check, so a wrong one is answered before any fault
      // in the details.
      TRY_STATUS(confirm_password(c));
      TRY(checked, payout_account(c.body));
      account = std::move(checked);
    }
    const json fees = c.body.value("pass_fees_to_buyer", json(nullptr));
    if (!fees.is_null() && !fees.is_boolean()) return bad_request("pass_fees_to_buyer must be true or false");
    const json manual = c.body.value("manual_payments", json(nullptr));
    if (!manual.is_null()) {
      if (!manual.is_object()) return bad_request("manual_payments must name cash_on_delivery and whatsapp");
      for (const auto& [key, value] : manual.items())
        if ((key != "cash_on_delivery" && key != "whatsapp") || !value.is_boolean())
          return bad_request("manual_payments takes cash_on_delivery and whatsapp as true or false");
    }
    if (!account && fees.is_null() && manual.is_null()) return bad_request("Nothing to change");

    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      json stored = stored_settings(tx.db(), c.shop());
      if (!manual.is_null()) {
        json merged = manual_payments(stored);
        // Only the flags sent are replaced. With cash_on_delivery stored as true, a body of
        // whatsapp true leaves both true.
        merged.update(manual);
        stored["manual_payments"] = merged;
      }
      json seller = seller_record(tx.db(), c.shop());
      bool seller_changed = false;
      if (account) {
        // Overwrites the account's keys and keeps the rest of the document, manual_payments among
        // them.
        stored.update(*account);
        // Card payments at the till settle through the provider, which needs an account it pays
        // out to directly.
        seller["split_payments"] = settles_instantly(*account);
        seller_changed = true;
      }
      if (fees.is_boolean()) {
        seller["pass_fees_to_buyer"] = fees;
        seller_changed = true;
      }
      tx.put(c.shop(), kTable, c.shop(), stored);
      if (seller_changed) tx.put(c.shop(), "sellers", c.shop(), seller);
      return settings_view(tx.db(), c.shop());
    });
  });

  app.route("DELETE", "/api/v1/sellers/me/payout-settings", {Gate::Session, payouts}, [](Ctx& c) -> Result<json> {
    TRY_STATUS(confirm_password(c));
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      json stored = stored_settings(tx.db(), c.shop());
      // The manual payment methods are not the payout account; they stay.
      for (const auto& key : kAccountFields) stored[key] = nullptr;
      tx.put(c.shop(), kTable, c.shop(), stored);
      json seller = seller_record(tx.db(), c.shop());
      // Card checkout at the till reads this flag, so it has to fall together with the account.
      seller["split_payments"] = false;
      tx.put(c.shop(), "sellers", c.shop(), seller);
      return json{{"success", true}};
    });
  });

  // Writes nothing and grants nothing lasting: an account change or DELETE still asks for the
  // password itself.
  app.route("POST", "/api/v1/sellers/me/payout/verify-password", {Gate::Session, payouts}, [](Ctx& c) -> Result<json> {
    TRY_STATUS(confirm_password(c));
    return json{{"verified", true}};
  });

  app.route("GET", "/api/v1/sellers/payout/banks", {Gate::Session, payouts, false}, [](Ctx& c) -> Result<json> {
    const std::string type = c.query("type");
    json banks = json::array();
    // Without a type every bank is listed; a type no bank has gives an empty list, not an error.
    for (const auto& b : payout_banks())
      if (type.empty() || b.type == type) banks.push_back({{"name", b.name}, {"code", b.code}, {"type", b.type}});
    return json{{"banks", banks}};
  });
}

}  // namespace tendora
