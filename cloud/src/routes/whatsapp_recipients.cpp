// WhatsApp numbers that receive the shop's alerts: each confirmed with a code sent to it, at most
// five, one primary. Alerts go out when their event is written (see send_whatsapp_alerts).
#include "routes/whatsapp_recipients.hpp"

#include <algorithm>
#include <array>

#include "accounts.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "routes/records.hpp"

namespace tendora {
namespace {

// Manages the numbers that get a shop's WhatsApp alerts, and turns record writes into messages to
// them. A number is added unverified with a code sent to it, and verify_recipient then makes it
// eligible; patch_recipient changes its label, role, alert list, active state and primary flag. On
// the other path, send_whatsapp_alerts gets a record before and after a write, derives an alert
// from the difference, picks the recipients who want it and delivers the text. Both paths meet in
// the stored recipient record, whose flags and event list are read by wants.
constexpr const char* kTable = "whatsapp_recipients";
constexpr const char* kPurpose = "whatsapp_recipient";
constexpr std::size_t kMaxRecipients = 5;
constexpr std::size_t kMaxLabel = 40;

const std::array<const char*, 3> kRoles = {"owner", "manager", "staff"};

// The alerts a role receives until someone picks them by hand; the owner gets every alert.
std::optional<json> role_events(const std::string& role) {
  if (role == "manager")
    return json{"new_order", "order_cancelled", "order_refunded", "payment_failed",
                "low_stock", "out_of_stock",    "daily_summary"};
  if (role == "staff") return json{"new_order", "order_cancelled"};
  return std::nullopt;
}

// Replaces the alert list with the role's own. For an owner the list is removed, which wants reads
// as every alert, so alerts added later reach owners without a change to their records. Clearing
// custom_events lets a later role change replace the list again.
void apply_role_events(json& r) {
  auto events = role_events(r.value("role", "owner"));
  if (events)
    r["events"] = *events;
  else
    r.erase("events");
  r["custom_events"] = false;
}

// Answers carry the id under "id" as well as "_id". The record is taken by value, so the extra key
// stays out of the caller's copy.
json view(json r) {
  r["id"] = r.value("_id", "");
  return r;
}

// The limit of 100 lies well above kMaxRecipients, so the callers that count numbers or look for a
// duplicate see the whole list.
std::vector<json> recipients_of(Db& db, const std::string& shop) {
  ListQuery q;
  q.limit = 100;
  q.descending = false;
  return list_docs(db, shop, kTable, q).rows;
}

// A number must be verified, active and not opted out before its event list matters. No list means
// every alert, while an empty list means none.
bool wants(const json& r, const std::string& alert) {
  if (!r.value("is_verified", false) || !r.value("is_active", false)) return false;
  if (r.contains("opt_out_at") && !r["opt_out_at"].is_null()) return false;
  const auto events = r.find("events");
  if (events == r.end() || !events->is_array()) return true;
  return std::find(events->begin(), events->end(), alert) != events->end();
}

Error not_configured() {
  return {503, "WhatsApp messages are not set up on this service", "whatsapp_not_configured", {}};
}

// Blanks, dashes, dots and brackets dropped; "+" and 7 to 15 digits, a leading "00" read as "+".
std::optional<std::string> e164(std::string phone) {
  std::erase_if(phone, [](char ch) { return ch == ' ' || ch == '-' || ch == '.' || ch == '(' || ch == ')'; });
  // "00254 700-000-000" has lost its blanks and dashes by now and becomes "+254700000000", which
  // has 12 digits and passes. "0700 000 000" becomes "+0700000000" and is refused for its leading
  // zero, since it lacks a country code.
  if (phone.rfind("00", 0) == 0) phone = "+" + phone.substr(2);
  if (!phone.empty() && phone[0] != '+') phone = "+" + phone;
  const std::string digits = phone.substr(1);
  if (digits.size() < 7 || digits.size() > 15 || digits[0] == '0') return std::nullopt;
  if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return phone;
}

// An absent or null label comes back as empty text and not as an error. add_recipient then stores
// no label, and patch_recipient removes the stored one.
Result<std::string> label_of(const json& body) {
  const auto it = body.find("label");
  if (it == body.end() || it->is_null()) return std::string();
  if (!it->is_string()) return bad_request("label must be text");
  std::string label = trim(it->get<std::string>());
  if (label.size() > kMaxLabel) return bad_request("Label must be 40 characters or less.", "label_too_long");
  return label;
}

// The fallback tells the callers' cases apart: add_recipient passes "owner" as the default, and
// patch_recipient passes an empty string to learn that no role was sent.
Result<std::string> role_of(const json& body, const std::string& fallback) {
  const auto it = body.find("role");
  if (it == body.end() || it->is_null()) return fallback;
  const std::string role = it->is_string() ? it->get<std::string>() : "";
  if (std::find(kRoles.begin(), kRoles.end(), role) == kRoles.end())
    return bad_request("role must be owner, manager or staff", "invalid_role");
  return role;
}

// Another code only after the last one has stood for the resend wait.
std::optional<Error> too_soon(App& app, WriteTx& tx, const std::string& id) {
  auto s = tx.db().prepare("SELECT MAX(created_ms) FROM codes WHERE purpose=?1 AND subject=?2");
  s.bind(1, kPurpose).bind(2, id);
  // MAX over no rows still yields one row holding null, so the null check is what recognises a
  // number without an earlier code.
  if (!s.step() || s.is_null(0)) return std::nullopt;
  // With a wait of 60 s and a code sent 12.4 s ago, 47,600 ms remain. The message rounds up to 48
  // s, so that coming back at the stated time is not too early.
  const int64_t wait_ms = int64_t{app.config.resend_after_seconds} * 1000 - (now_ms() - s.integer(0));
  if (wait_ms <= 0) return std::nullopt;
  return too_many("Wait " + std::to_string((wait_ms + 999) / 1000) + " s before asking for another code.",
                  "resend_too_soon");
}

// Both adding and resending go through here, so adding the same number again cannot get round the
// resend wait. An empty result means the code was issued.
std::optional<Error> send_code(App& app, WriteTx& tx, const std::string& id, const std::string& phone) {
  if (auto wait = too_soon(app, tx, id)) return wait;
  return issue_code(app, tx, kPurpose, id, phone, "whatsapp", "").error;
}

// Makes `id` the only primary of the shop.
void make_primary(WriteTx& tx, const std::string& shop, const std::string& id) {
  // Writes only the records whose flag has to change, so numbers that are already right are not
  // saved again.
  for (auto r : recipients_of(tx.db(), shop)) {
    const bool mine = text_of(r, "_id") == id;
    if (r.value("is_primary", false) == mine) continue;
    r["is_primary"] = mine;
    tx.put(shop, kTable, text_of(r, "_id"), r);
  }
}

Result<json> add_recipient(Ctx& c) {
  // Checked before any input, since without the channel no code could reach the number.
  if (c.app.config.whatsapp != "simulator") return not_configured();
  TRY(typed, c.text("phone"));
  auto phone = e164(typed);
  if (!phone) return bad_request("Invalid phone number — include the country code", "invalid_phone");
  TRY(label, label_of(c.body));
  TRY(role, role_of(c.body, "owner"));
  return to_result(c.app.store->write([&](WriteTx& tx) -> Answer {
    const auto all = recipients_of(tx.db(), c.shop());
    const auto same =
        std::find_if(all.begin(), all.end(), [&](const json& r) { return text_of(r, "phone_e164") == *phone; });
    // A number already in the list gets no second record. An opted-out one is refused, a verified
    // one is reported as such, and an unverified one is sent another code; the label and role of
    // the repeated request are not applied.
    if (same != all.end()) {
      const std::string id = text_of(*same, "_id");
      if (same->contains("opt_out_at") && !(*same)["opt_out_at"].is_null())
        return {forbidden("This number has opted out of WhatsApp notifications.", "opted_out"), {}};
      if (same->value("is_verified", false))
        return {std::nullopt, {{"status", "already_verified"}, {"recipient_id", id}}};
      if (auto failed = send_code(c.app, tx, id, *phone)) return {*failed, {}};
      return {std::nullopt, {{"status", "code_sent"}, {"recipient_id", id}}};
    }
    // Unverified numbers count towards the five. The check comes after the duplicate case, so a
    // shop with a full list can still ask for a code for a number it has already added.
    if (all.size() >= kMaxRecipients)
      return {conflict("You can add up to 5 WhatsApp numbers. Remove one first.", "recipient_limit"), {}};
    // The id is made before the record exists because the code is issued against it, and
    // verify_recipient later checks the code by the same id.
    const std::string id = object_id();
    json r = {{"phone_e164", *phone}, {"role", role},      {"is_primary", false},
              {"is_verified", false}, {"is_active", true}, {"opt_out_at", nullptr}};
    if (!label.empty()) r["label"] = label;
    apply_role_events(r);
    // The code is sent before the record is put, so a failure here returns without storing the
    // number.
    if (auto failed = send_code(c.app, tx, id, *phone)) return {*failed, {}};
    json saved = tx.put(c.shop(), kTable, id, r);
    c.status = 201;
    return {std::nullopt, {{"status", "code_sent"}, {"recipient_id", id}, {"recipient", view(saved)}}};
  }));
}

Result<json> verify_recipient(Ctx& c) {
  TRY(pin, c.text("pin"));
  return to_result(c.app.store->write([&](WriteTx& tx) -> Answer {
    auto stored = tx.get(c.shop(), kTable, c.param("id"));
    if (!stored || stored->deleted) return {not_found("WhatsApp number not found"), {}};
    json r = stored->body;
    // Verifying twice is harmless: the second call answers success without looking at the code.
    if (r.value("is_verified", false)) return {std::nullopt, {{"verified", true}, {"recipient", view(r)}}};
    auto out = check_code(tx, kPurpose, c.param("id"), trim(pin));
    // A wrong code is an answer, not a failure: the screen asks again; spent or expired codes say why.
    if (out.error && out.error->code == "invalid_code") return {std::nullopt, {{"verified", false}}};
    if (out.error) return {out.error, {}};
    r["is_verified"] = true;
    r["is_active"] = true;
    r["verified_at"] = now_iso();
    // The list is read before this record is saved, so the number being verified still counts as
    // unverified here. The first number a shop verifies therefore becomes its primary.
    const auto all = recipients_of(tx.db(), c.shop());
    const bool has_primary = std::any_of(all.begin(), all.end(), [](const json& o) {
      return o.value("is_primary", false) && o.value("is_active", false) && o.value("is_verified", false);
    });
    if (!has_primary) r["is_primary"] = true;
    json saved = tx.put(c.shop(), kTable, c.param("id"), r);
    return {std::nullopt, {{"verified", true}, {"recipient", view(saved)}}};
  }));
}

Result<json> resend_code(Ctx& c) {
  if (c.app.config.whatsapp != "simulator") return not_configured();
  return to_result(c.app.store->write([&](WriteTx& tx) -> Answer {
    auto stored = tx.get(c.shop(), kTable, c.param("id"));
    if (!stored || stored->deleted) return {not_found("WhatsApp number not found"), {}};
    if (stored->body.value("is_verified", false))
      return {bad_request("This number is already verified.", "already_verified"), {}};
    // send_code applies the resend wait, so a request made too early comes back with the seconds
    // left.
    if (auto failed = send_code(c.app, tx, c.param("id"), text_of(stored->body, "phone_e164"))) return {*failed, {}};
    return {std::nullopt, {{"success", true}, {"resend_after_seconds", c.app.config.resend_after_seconds}}};
  }));
}

// The caller must have checked that the key is present, because [] on a const json object needs an
// existing key.
Result<bool> flag(const json& body, const char* key) {
  if (!body[key].is_boolean()) return bad_request(std::string(key) + " must be true or false");
  return body[key].get<bool>();
}

Result<json> patch_recipient(Ctx& c) {
  TRY(role_change, role_of(c.body, ""));
  // Being optional keeps "not sent" apart from an empty list, which is stored and silences the
  // number.
  std::optional<json> events;
  if (c.body.contains("events")) {
    const json& e = c.body["events"];
    if (!e.is_array() || !std::all_of(e.begin(), e.end(), [](const json& k) { return k.is_string(); }))
      return bad_request("events must be a list of alert keys");
    events = e;
  }
  return c.app.store->write([&](WriteTx& tx) -> Result<json> {
    auto stored = tx.get(c.shop(), kTable, c.param("id"));
    if (!stored || stored->deleted) return not_found("WhatsApp number not found");
    json r = stored->body;
    if (c.body.contains("label")) {
      TRY(label, label_of(c.body));
      if (label.empty())
        r.erase("label");
      else
        r["label"] = label;
    }
    if (!role_change.empty()) r["role"] = role_change;
    // An explicit list wins and is marked as custom. Otherwise the role's list is applied on
    // reset_events, or on a role change if the list was not custom: a manager with a hand-picked
    // list who becomes staff keeps that list.
    if (events) {
      r["events"] = *events;
      r["custom_events"] = true;
    } else if (c.body.value("reset_events", false) == true ||
               (!role_change.empty() && !r.value("custom_events", false))) {
      apply_role_events(r);
    }
    bool primary = false;
    // is_active is handled before is_primary, so the primary check sees the new state. Sending
    // both as true works for a verified number, while is_active false with is_primary true is
    // refused.
    if (c.body.contains("is_active")) {
      TRY(on, flag(c.body, "is_active"));
      r["is_active"] = on;
      // A switched-off number gives up the primary flag, which leaves it free for the next number
      // verified.
      if (!on) r["is_primary"] = false;
    }
    if (c.body.contains("is_primary")) {
      TRY(on, flag(c.body, "is_primary"));
      if (on && !(r.value("is_verified", false) && r.value("is_active", false)))
        return bad_request("Only a verified, active number can be the primary", "not_verified");
      r["is_primary"] = on;
      primary = on;
    }
    json saved = tx.put(c.shop(), kTable, c.param("id"), r);
    // Runs after the put, so make_primary reads this record as already primary and only has to
    // clear the flag on the others.
    if (primary) make_primary(tx, c.shop(), c.param("id"));
    return view(saved);
  });
}

json alert_message(const std::string& alert, const json& record) {
  const std::string currency = record.value("currency", "KES");
  // Gives an empty string if the field is missing or not a number, so the message simply ends
  // without a sum. A total of 1499.5 in KES is rounded and reads " · KES 1500".
  auto amount = [&](const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return std::string();
    return " · " + (currency.empty() ? std::string("KES") : currency) + " " +
           std::to_string(std::llround(it->get<double>()));
  };
  if (alert == "new_order") return "New order " + text_of(record, "order_number") + amount("total");
  if (alert == "payment_received")
    return "Invoice " + text_of(record, "invoice_number") + " was paid" + amount("total");
  if (alert == "out_of_stock") return text_of(record, "title") + " is out of stock";
  // What remains here is low_stock, the one other alert that alert_of returns.
  const auto stock = record.find("stock");
  const std::string left = stock != record.end() && stock->is_number()
                               ? std::to_string(std::llround(stock->get<double>()))
                               : std::string("few");
  return "Low stock: " + text_of(record, "title") + " has " + left + " left";
}

// The alert a write stands for, if any: a new order, a product falling to its alert level or to
// nothing, an invoice becoming paid.
std::optional<std::string> alert_of(const std::string& table, const json* before, const json& after) {
  // A record marked as deleted raises no alert, whatever else changed in it.
  if (after.contains("deleted_at")) return std::nullopt;
  if (table == "orders") {
    // Orders alert on their first write only, so later edits do not announce the same order again.
    if (before || text_of(after, "status") == "draft") return std::nullopt;
    return "new_order";
  }
  // Product alerts need an earlier state to compare with, so a newly created product raises none.
  if (table == "products" && before) {
    auto stock = [](const json& p) {
      const auto s = p.find("stock");
      return s != p.end() && s->is_number() ? std::optional(s->get<double>()) : std::nullopt;
    };
    const auto was = stock(*before);
    const auto now = stock(after);
    if (!now) return std::nullopt;
    // Only the crossing counts: 3 to 0 alerts, while 0 to -1 stays silent. Stock that was not a
    // number before and is 0 now alerts as well.
    if (*now <= 0 && (!was || *was > 0)) return "out_of_stock";
    // Needs stock above zero, so a fall straight to nothing gives out_of_stock alone. Further
    // sales below the alert level stay silent, because the product was low already.
    if (*now > 0 && is_low_stock(after) && !is_low_stock(*before)) return "low_stock";
    return std::nullopt;
  }
  if (table == "invoices" && text_of(after, "status") == "paid" && (!before || text_of(*before, "status") != "paid"))
    return "payment_received";
  return std::nullopt;
}

// Notification catalogue events and the WhatsApp alert keys they go by.
constexpr std::array<std::pair<const char*, const char*>, 7> kEventAlerts = {{
    {"order.created", "new_order"},
    {"order.cancelled", "order_cancelled"},
    {"payment.received", "payment_received"},
    {"payment.failed", "payment_failed"},
    {"inventory.low_stock", "low_stock"},
    {"inventory.out_of_stock", "out_of_stock"},
    {"order.shipping_quote_requested", "shipping_quote_requested"},
}};

// The reverse of whatsapp_alert_of, reading the same table. role_events also names order_refunded
// and daily_summary, which have no entry there and get an empty result.
std::string event_of(const std::string& alert) {
  for (const auto& [event, key] : kEventAlerts)
    if (alert == key) return event;
  return "";
}

// The setting for the single event decides first, and the shop's default only if that one is
// absent or not a boolean. With order.created set to true for WhatsApp and a default of false, new
// orders are still sent. With neither set, alerts are on.
bool turned_off(Db& db, const std::string& shop, const std::string& alert) {
  auto prefs = get_doc(db, shop, "notification_preferences", shop);
  if (!prefs || prefs->deleted) return false;
  const json& b = prefs->body;
  const auto channels = b.find("event_channels");
  if (channels != b.end() && channels->is_object()) {
    const auto ev = channels->find(event_of(alert));
    if (ev != channels->end() && ev->is_object() && ev->contains("whatsapp") && (*ev)["whatsapp"].is_boolean())
      return !(*ev)["whatsapp"].get<bool>();
  }
  const auto defaults = b.find("defaults");
  return defaults != b.end() && defaults->is_object() && defaults->contains("whatsapp") &&
         (*defaults)["whatsapp"] == false;
}

}  // namespace

// An event without an entry in kEventAlerts gives nothing, which tells the caller that no WhatsApp
// alert goes with it.
std::optional<std::string> whatsapp_alert_of(const std::string& event_id) {
  for (const auto& [event, key] : kEventAlerts)
    if (event_id == event) return key;
  return std::nullopt;
}

// Drops those who do not want the alert, then puts the primary first and the others by creation
// time, oldest first. It works on its own copy of the list.
std::vector<json> alert_recipients(std::vector<json> recipients, const std::string& alert) {
  std::erase_if(recipients, [&](const json& r) { return !wants(r, alert); });
  std::stable_sort(recipients.begin(), recipients.end(), [](const json& a, const json& b) {
    const bool pa = a.value("is_primary", false);
    const bool pb = b.value("is_primary", false);
    if (pa != pb) return pa;
    return text_of(a, "created_at") < text_of(b, "created_at");
  });
  return recipients;
}

// Meant to be called with the transaction of the write itself; `before` is null for a new record,
// which is how alert_of recognises new orders. Writes that stand for no alert leave before any
// recipient is read.
void send_whatsapp_alerts(App& app, WriteTx& tx, const std::string& shop, const std::string& table, const json* before,
                          const json& after) {
  if (app.config.whatsapp != "simulator") return;
  const auto alert = alert_of(table, before, after);
  if (!alert) return;
  auto recipients = alert_recipients(recipients_of(tx.db(), shop), *alert);
  // The preferences are read only if someone would receive the alert.
  if (recipients.empty() || turned_off(tx.db(), shop, *alert)) return;
  const std::string message = alert_message(*alert, after);
  for (const auto& r : recipients)
    app.deliver(tx, text_of(r, "phone_e164"), "whatsapp", "alert:" + *alert, "", message);
}

void add_whatsapp_recipient_routes(App& app) {
  const Need settings = any_of({"manage_settings"});
  const std::string base = "/api/v1/sellers/me/whatsapp-recipients";
  app.route("GET", base, {Gate::Session, settings, false}, [](Ctx& c) -> Result<json> {
    json items = json::array();
    for (auto& r : c.app.store->read([&](Db& db) { return recipients_of(db, c.shop()); })) items.push_back(view(r));
    return json{{"items", items}};
  });
  app.route("POST", base, {Gate::Session, settings}, add_recipient);
  app.route("POST", base + "/{id}/verify", {Gate::Session, settings}, verify_recipient);
  app.route("POST", base + "/{id}/resend-otp", {Gate::Session, settings}, resend_code);
  app.route("PATCH", base + "/{id}", {Gate::Session, settings}, patch_recipient);
  app.route("DELETE", base + "/{id}", {Gate::Session, settings}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), kTable, c.param("id"));
      if (!stored || stored->deleted) return not_found("WhatsApp number not found");
      // No other number is made primary here. The remaining ones still get their alerts, since
      // is_primary only affects their order in alert_recipients.
      tx.remove(c.shop(), kTable, c.param("id"));
      return json{{"success", true}};
    });
  });
}

}  // namespace tendora
