// The notification centre, its preferences and event catalogue, and the home dashboard's figures.
#include <regex>

#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/sale.hpp"
#include "routes/accounting.hpp"
#include "routes/records.hpp"
#include "routes/whatsapp_recipients.hpp"

namespace tendora {
namespace {

constexpr int64_t kDayMs = 86400000;
// Shop days follow Nairobi time (UTC+3, no daylight saving).
constexpr int64_t kShopOffsetMs = int64_t{3} * 3600000;

int64_t unread_count(Db& db, const std::string& shop) {
  // A stored false reads as 0, and a missing or null is_read is turned into '0', so both count as
  // unread. A stored true reads as 1 and is left out.
  auto s = db.prepare(
      "SELECT COUNT(*) FROM docs WHERE shop=?1 AND tbl='notifications' AND deleted=0 AND "
      "IFNULL(CAST(json_extract(body,'$.is_read') AS TEXT),'0') = '0'");
  s.bind(1, shop);
  // COUNT gives exactly one row even when nothing matches, so the result of step needs no test.
  s.step();
  return s.integer(0);
}

// One kind of notification the shop can be told about. The texts are string literals, so plain
// pointers stay valid for the life of the program. The critical flag comes last with a default of
// false, which lets ordinary entries leave it out.
struct Event {
  const char* id;
  const char* group;
  const char* en;
  const char* ar;
  std::vector<const char*> channels;
  const char* about;
  bool critical = false;
};

const std::vector<Event>& catalogue() {
  // Built on the first call and shared from then on, so returning a reference is fine. The events
  // route lists the entries in this order.
  static const std::vector<Event> events = {
      {"order.created",
       "orders",
       "New order",
       "طلب جديد",
       {"inbox", "push", "whatsapp"},
       "A customer placed an order online, at the till or by invoice."},
      {"order.cancelled",
       "orders",
       "Order cancelled",
       "تم إلغاء الطلب",
       {"inbox", "push"},
       "An order was cancelled by the buyer or the shop."},
      {"order.shipping_quote_requested",
       "orders",
       "Shipping quote requested",
       "طلب عرض سعر الشحن",
       {"inbox", "push", "whatsapp"},
       "A buyer asks what delivery to their address costs."},
      {"payment.received",
       "payments",
       "Payment received",
       "تم استلام الدفع",
       {"inbox", "push"},
       "An M-Pesa, card or cash payment was recorded."},
      {"payment.failed",
       "payments",
       "Payment failed",
       "فشل الدفع",
       {"inbox", "push"},
       "A payment prompt or card checkout did not go through."},
      {"payout.sent",
       "payments",
       "Payout sent",
       "تم إرسال الدفعة",
       {"inbox", "email"},
       "Money was sent to your M-Pesa or bank account.",
       true},
      {"inventory.low_stock",
       "inventory",
       "Low stock",
       "مخزون منخفض",
       {"inbox", "email"},
       "A product fell to its low-stock level."},
      {"inventory.out_of_stock",
       "inventory",
       "Out of stock",
       "نفد المخزون",
       {"inbox", "push", "email"},
       "A product has none left to sell."},
      {"product.review",
       "products",
       "New product review",
       "مراجعة منتج جديدة",
       {"inbox"},
       "A customer reviewed one of your products."},
      {"customer.created",
       "customers",
       "New customer",
       "عميل جديد",
       {"inbox"},
       "Someone created a customer account in your store."},
      {"checkout.abandoned",
       "marketing",
       "Abandoned checkout",
       "سلة متروكة",
       {"inbox"},
       "A shopper left items in the cart without paying."},
      {"shipping.delivered",
       "shipping",
       "Delivery completed",
       "تم التسليم",
       {"inbox"},
       "A delivery reached the customer."},
      {"fulfillment.overdue",
       "fulfillment",
       "Fulfilment overdue",
       "تأخر التجهيز",
       {"inbox", "push"},
       "A paid order has waited too long to be packed."},
      {"etims.failed",
       "system",
       "eTIMS receipt failed",
       "فشل إيصال eTIMS",
       {"inbox", "email"},
       "KRA could not issue the eTIMS receipt for a sale.",
       true},
      {"account.sign_in",
       "account",
       "New sign-in",
       "تسجيل دخول جديد",
       {"inbox", "email"},
       "Your account was signed in to on a new device.",
       true},
  };
  return events;
}

// These lists decide which names a saved preference may use. The channel list is also sent to the
// client with the catalogue, so a channel added here becomes visible and accepted at once.
const std::vector<std::string> kChannels = {"inbox", "push", "email", "whatsapp"};
const std::vector<std::string> kSources = {"online", "pos", "manual", "invoice"};

// Serves twice: as the answer for a shop that has saved nothing, and as the base a sent record is
// laid over. Because of that, checked_preferences can count on these keys being there.
json empty_preferences() {
  return {
      {"language", "en"},
      {"defaults", json::object()},
      {"event_channels", json::object()},
      {"quiet_hours", {{"enabled", false}, {"start", ""}, {"end", ""}, {"timezone", ""}, {"allow_critical", true}}}};
}

// The where text is the path put in front of the error, for example
// "event_channels.order.created". An empty map passes, so a shop may leave its channels unset.
Status check_channels(const json& map, const std::string& where) {
  if (!map.is_object()) return bad_request(where + " must map channels to on or off");
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (std::find(kChannels.begin(), kChannels.end(), it.key()) == kChannels.end())
      return bad_request("Unknown channel " + it.key());
    if (!it.value().is_boolean()) return bad_request(where + "." + it.key() + " must be true or false");
  }
  return ok_status();
}

// The stored record takes the sent one whole (the screen sends its full draft); fields it does
// not know are kept as sent.
Result<json> checked_preferences(json p) {
  strip_service_fields(p);
  json out = empty_preferences();
  // Laid over the defaults by top-level key, not over the stored record. Sending just a language
  // of "ar" therefore gives a record with no channel choices and quiet hours off. A sent
  // quiet_hours object replaces the default one whole.
  for (auto it = p.begin(); it != p.end(); ++it) out[it.key()] = it.value();
  const std::string language = out.value("language", "en");
  if (language != "en" && language != "ar") return bad_request("language must be en or ar");
  TRY_STATUS(check_channels(out["defaults"], "defaults"));
  if (!out["event_channels"].is_object()) return bad_request("event_channels must map events to channels");
  // The channels under each event are checked, but the event names are not compared with the
  // catalogue, so an unknown event is kept.
  for (auto it = out["event_channels"].begin(); it != out["event_channels"].end(); ++it)
    TRY_STATUS(check_channels(it.value(), "event_channels." + it.key()));
  json& quiet = out["quiet_hours"];
  if (!quiet.is_object()) return bad_request("quiet_hours must be an object");
  // Two digits are needed on each side, from 00:00 to 23:59: "09:30" passes, while "9:30" and
  // "24:00" do not. The expression is compiled once and reused.
  static const std::regex hhmm("^([01][0-9]|2[0-3]):[0-5][0-9]$");
  // Times are looked at only while quiet hours are on, so a half-filled draft can be saved with
  // them off. The order of start and end is not checked, so a span over midnight such as 22:00 to
  // 06:00 is accepted.
  if (quiet.value("enabled", false)) {
    const std::string start = quiet.value("start", ""), end = quiet.value("end", "");
    if (start.empty() || end.empty())
      return bad_request("Start and end times are required when Do Not Disturb is enabled.", "quiet_hours_incomplete");
    if (!std::regex_match(start, hhmm) || !std::regex_match(end, hhmm))
      return bad_request("Write Do Not Disturb times as HH:MM", "quiet_hours_invalid");
  }
  // This key has no default, so its absence is kept and can be told apart from an empty list,
  // which also passes.
  if (out.contains("new_order_whatsapp_sources")) {
    const json& s = out["new_order_whatsapp_sources"];
    if (!s.is_array()) return bad_request("new_order_whatsapp_sources must be a list");
    for (const auto& v : s)
      if (!v.is_string() || std::find(kSources.begin(), kSources.end(), v.get<std::string>()) == kSources.end())
        return bad_request("Unknown order source " + v.dump());
  }
  return out;
}

// A notification's time is unique within the shop, so paging by `before` never skips one.
std::string free_time(WriteTx& tx, const std::string& shop, int64_t ms) {
  // Steps forward one millisecond at a time until no row holds the time. If .500 and .501 are
  // taken, the result is .502. Deleted notifications still hold theirs, as the query does not
  // leave them out. Call it in the transaction that stores the row, or the time could be taken in
  // between.
  for (;; ++ms) {
    auto s = tx.db().prepare("SELECT 1 FROM docs WHERE shop=?1 AND tbl='notifications' AND created_at=?2");
    s.bind(1, shop).bind(2, iso_ms(ms));
    if (!s.step()) return iso_ms(ms);
  }
}

}  // namespace

// Paid sales per shop day, oldest first, the last being today.
json daily_sales(Db& db, const std::string& shop, int days) {
  // Days are counted as whole shop days since the epoch: the clock is moved to shop time and the
  // division drops the hours. At 22:30 UTC the shop is already in the next day, so today is one
  // higher than the UTC day.
  const int64_t today = (now_ms() + kShopOffsetMs) / kDayMs;
  // The UTC instant at which the first shop day begins. With days of 1 that is the latest shop
  // midnight, which is 21:00 UTC. The offset is taken off again because created_at is stored in
  // UTC.
  const int64_t from = (today - days + 1) * kDayMs - kShopOffsetMs;
  // One slot per day, filled with zeros, so days without sales still appear and the result has
  // exactly as many entries as asked for. Callers pass at least 1, which is what makes the last
  // entry exist.
  std::vector<double> sums(static_cast<size_t>(days), 0.0);
  // Counts orders whose payment status is paid and that are not cancelled. A missing cancelled
  // field reads as '0', the same as a stored false, and a missing total adds 0.
  auto s = db.prepare(
      "SELECT created_at, IFNULL(CAST(json_extract(body,'$.total') AS REAL),0) FROM docs WHERE shop=?1 AND "
      "tbl='orders' AND deleted=0 AND created_at>=?2 AND json_extract(body,'$.payment.status')='paid' AND "
      "IFNULL(CAST(json_extract(body,'$.cancelled') AS TEXT),'0')='0'");
  s.bind(1, shop).bind(2, iso_ms(from));
  while (s.step()) {
    const auto at = parse_iso(s.text(0));
    if (!at) continue;
    // Turns the order's shop day into a position in the series. If today is day 100 and 7 days are
    // asked for, day 94 lands at 0 and day 100 at 6.
    const int64_t i = (*at + kShopOffsetMs) / kDayMs - (today - days + 1);
    // The bounds test keeps an order dated after today from being written past the end of the
    // array.
    if (i >= 0 && i < days) sums[static_cast<size_t>(i)] += std::stod(s.text(1).empty() ? "0" : s.text(1));
  }
  json out = json::array();
  // Rounded after summing, so the rounding does not add up from order to order.
  for (double v : sums) out.push_back(round2(v));
  return out;
}

namespace {

// Asks for a single row because just the total is used, which counts the matches beyond the page.
// The caller's query is copied, so its own limit is untouched.
int64_t count_where(Db& db, const std::string& shop, const std::string& table, const ListQuery& base) {
  ListQuery q = base;
  q.limit = 1;
  return list_docs(db, shop, table, q).total;
}

}  // namespace

void add_notification_routes(App& app) {
  // Saving preferences needs manage_settings. The finance summary opens to a user with either of
  // the two accounting permissions.
  const Need settings = any_of({"manage_settings"});
  const Need accounting = any_of({"view_accounting", "view_analytics"});

  app.route("GET", "/api/v1/sellers/me/notifications/unread-count", {Gate::Session, signed_in(), false},
            [](Ctx& c) -> Result<json> {
              return json{{"unread_count", c.app.store->read([&](Db& db) { return unread_count(db, c.shop()); })}};
            });
  app.route("GET", "/api/v1/sellers/me/notifications", {Gate::Session, signed_in(), false}, [](Ctx& c) -> Result<json> {
    // A missing limit means 30. Text that is not a number reads as 0 and is raised to 1, and 500
    // is lowered to 100.
    const int limit = std::clamp(std::atoi(c.query("limit", "30").c_str()), 1, 100);
    const std::string before = c.query("before");
    if (!before.empty() && !parse_iso(before)) return bad_request("before must be an ISO 8601 time");
    return c.app.store->read([&](Db& db) -> Result<json> {
      // Times are stored in one fixed form, so text order is time order.
      auto s = db.prepare(
          "SELECT body FROM docs WHERE shop=?1 AND tbl='notifications' AND deleted=0 AND "
          "(?2 = '' OR created_at < ?2) ORDER BY created_at DESC, id DESC LIMIT ?3");
      // The time is parsed and written again in the stored form, since the comparison in the query
      // is between texts. One row more than the limit is asked for, to learn whether another page
      // follows.
      s.bind(1, c.shop()).bind(2, before.empty() ? "" : iso_ms(*parse_iso(before))).bind(3, limit + 1);
      json items = json::array();
      while (s.step()) items.push_back(json::parse(s.view(0)));
      const bool more = items.size() > static_cast<size_t>(limit);
      // With a limit of 30, a 31st row proves there is more and is then dropped. The client goes
      // on by sending the created_at of the last item as before.
      if (more) items.erase(items.end() - 1);
      return json{{"items", items}, {"unread_count", unread_count(db, c.shop())}, {"has_more", more}};
    });
  });
  app.route("POST", "/api/v1/sellers/me/notifications/mark-read", {Gate::Session}, [](Ctx& c) -> Result<json> {
    const bool all = c.body.value("all", false) == true;
    const json ids = c.body.value("ids", json::array());
    // One id that is not text refuses the whole request before anything is marked. When all is
    // true the ids are still checked but not used.
    if (!ids.is_array() || std::any_of(ids.begin(), ids.end(), [](const json& i) { return !i.is_string(); }))
      return bad_request("ids must be a list of notification ids");
    if (!all && ids.empty()) return bad_request("Send ids or all");
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      const std::string at = now_iso();
      int modified = 0;
      auto mark = [&](const std::string& id) {
        auto doc = tx.get(c.shop(), "notifications", id);
        // Unknown, deleted and already read notifications are passed over without an error. An id
        // sent twice therefore counts once, since the second look finds it read, and modified is
        // the number really changed.
        if (!doc || doc->deleted || doc->body.value("is_read", false) == true) return;
        json b = doc->body;
        b["is_read"] = true;
        b["read_at"] = at;
        tx.put(c.shop(), "notifications", id, b);
        ++modified;
      };
      if (all) {
        auto s = tx.db().prepare(
            "SELECT id FROM docs WHERE shop=?1 AND tbl='notifications' AND deleted=0 AND "
            "IFNULL(CAST(json_extract(body,'$.is_read') AS TEXT),'0') = '0'");
        s.bind(1, c.shop());
        // The ids are gathered before any row is written, because marking changes the very field
        // the query selects on.
        std::vector<std::string> unread;
        while (s.step()) unread.push_back(s.text(0));
        for (const auto& id : unread) mark(id);
      } else {
        for (const auto& id : ids) mark(id.get<std::string>());
      }
      // Counted in the same transaction after the marking, so the number matches what was just
      // saved.
      return json{{"modified", modified}, {"unread_count", unread_count(tx.db(), c.shop())}};
    });
  });

  app.route("GET", "/api/v1/sellers/me/notification-preferences/events", {Gate::Session, signed_in(), false},
            [](Ctx&) -> Result<json> {
              json events = json::array();
              for (const auto& e : catalogue()) {
                // The event's id is sent as both id and key. The label comes in two languages, the
                // description in English alone.
                events.push_back({{"id", e.id},
                                  {"key", e.id},
                                  {"group", e.group},
                                  {"label", {{"en", e.en}, {"ar", e.ar}}},
                                  {"description", {{"en", e.about}}},
                                  {"default_channels", e.channels},
                                  {"critical", e.critical}});
                // The key a WhatsApp number's alert list names this event by.
                if (auto alert = whatsapp_alert_of(e.id)) events.back()["alert"] = *alert;
              }
              return json{{"events", events}, {"channels", kChannels}};
            });
  app.route("GET", "/api/v1/sellers/me/notification-preferences", {Gate::Session, signed_in(), false},
            [](Ctx& c) -> Result<json> {
              // A shop has a single preferences record, stored under the shop's own id, so no
              // search is needed.
              auto doc = c.app.store->read(
                  [&](Db& db) { return get_doc(db, c.shop(), "notification_preferences", c.shop()); });
              // The defaults are returned without being saved; a record appears with the first PUT
              // or PATCH.
              if (!doc || doc->deleted) return empty_preferences();
              json b = doc->body;
              strip_service_fields(b);
              return b;
            });
  auto save = [](Ctx& c) -> Result<json> {
    // Checked before the transaction opens, so a bad request never starts a write. The saved
    // record is returned without its service fields, in the same shape the GET route gives.
    TRY(prefs, checked_preferences(c.body));
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      json saved = tx.put(c.shop(), "notification_preferences", c.shop(), prefs);
      strip_service_fields(saved);
      return saved;
    });
  };
  app.route("PUT", "/api/v1/sellers/me/notification-preferences", {Gate::Session, settings}, save);
  app.route("PATCH", "/api/v1/sellers/me/notification-preferences", {Gate::Session, settings}, save);

  // Development: make a notification appear, as the service would on an event.
  app.route("POST", "/dev/notifications", {Gate::Loopback}, [](Ctx& c) -> Result<json> {
    // The shop is taken from shop_id first, then from the bearer token, then from the account
    // list, narrowed by owner_email when one is sent. A token that fails to authenticate ends the
    // request and does not fall through to the list.
    std::string shop = trim(c.body.value("shop_id", ""));
    const std::string header = c.req.get_header_value("Authorization");
    if (shop.empty() && header.size() > 7) {
      auto who = c.app.authenticate(trim(header.substr(7)));
      if (!who) return who.error();
      shop = who->shop;
    }
    const std::string email = lower(trim(c.body.value("owner_email", "")));
    std::vector<std::string> shops;
    c.app.store->read([&](Db& db) {
      auto s = email.empty() ? db.prepare("SELECT shop FROM accounts WHERE owner=1")
                             : db.prepare("SELECT shop FROM accounts WHERE owner=1 AND email=?1");
      if (!email.empty()) s.bind(1, email);
      while (s.step()) shops.push_back(s.text(0));
      return true;
    });
    if (shop.empty()) {
      // The list decides only when it holds exactly one shop. With no hint and two shops, or an
      // email that matches no owner, the caller is asked to name the shop and nothing is guessed.
      if (shops.size() != 1)
        return bad_request("Name the shop: a bearer token, owner_email or shop_id", "shop_required");
      shop = shops.front();
    }
    // The request body becomes the notification itself, so extra fields are kept. The two fields
    // that only pick the shop are removed first.
    json n = c.body;
    n.erase("shop_id");
    n.erase("owner_email");
    strip_service_fields(n);
    if (text_of(n, "title").empty()) n["title"] = "Test notification";
    if (!n.contains("body")) n["body"] = "Made by the development hook.";
    if (text_of(n, "type").empty()) n["type"] = "system";
    if (!n.contains("priority")) n["priority"] = "normal";
    // Set whatever was sent, so a new notification starts unread; the other fields around it are
    // filled in only when missing.
    n["is_read"] = false;
    n["read_at"] = nullptr;
    if (!n.contains("is_whatsapp")) n["is_whatsapp"] = false;
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // Chosen inside the write transaction, so the time found free is still free when the row is
      // put.
      n["created_at"] = free_time(tx, shop, now_ms());
      c.status = 201;
      return tx.put(shop, "notifications", object_id(), n);
    });
  });

  // The home screen's figures.
  app.route("GET", "/api/v1/sellers/me/dashboard", {Gate::Session, signed_in(), false}, [](Ctx& c) -> Result<json> {
    return c.app.store->read([&](Db& db) -> Result<json> {
      const json series = daily_sales(db, c.shop(), 30);
      double month = 0, week = 0;
      for (size_t i = 0; i < series.size(); ++i) {
        month += series[i].get<double>();
        // True for the last seven entries: with 30 days these are positions 23 to 29, which
        // includes today.
        if (i + 7 >= series.size()) week += series[i].get<double>();
      }
      ListQuery pending;
      pending.filters = {{"status", "pending"}};
      ListQuery all_products;
      all_products.limit = 1000000;
      int64_t low = 0;
      // The rows are loaded and tested here because is_low_stock works on a whole product; the
      // other counts need just a total.
      for (const auto& p : list_docs(db, c.shop(), "products", all_products).rows)
        if (text_of(p, "status") == "active" && is_low_stock(p)) ++low;
      // The figures come from one read. Today's sales are the last entry of the series, which
      // holds 30 entries even for a shop with no orders.
      return json{{"total_orders", count_where(db, c.shop(), "orders", {})},
                  {"pending_orders", count_where(db, c.shop(), "orders", pending)},
                  {"total_products", count_where(db, c.shop(), "products", {})},
                  {"low_stock", low},
                  {"customers", count_where(db, c.shop(), "customers", {})},
                  {"unread_notifications", unread_count(db, c.shop())},
                  {"sales", {{"today", series.back()}, {"7d", round2(week)}, {"30d", round2(month)}}},
                  {"sparkline", series},
                  {"currency", "KES"}};
    });
  });
  app.route("GET", "/api/v1/sellers/me/finance/summary", {Gate::Session, accounting, false},
            [](Ctx& c) -> Result<json> {
              return c.app.store->read([&](Db& db) -> Result<json> {
                const json series = daily_sales(db, c.shop(), 30);
                double month = 0;
                for (const auto& v : series) month += v.get<double>();
                auto s = db.prepare(
                    "SELECT COUNT(*) FROM docs WHERE shop=?1 AND tbl='orders' AND deleted=0 AND created_at>=?2 AND "
                    "json_extract(body,'$.payment.status')='paid'");
                s.bind(1, c.shop()).bind(2, iso_ms(now_ms() - 30 * kDayMs));
                s.step();
                const auto payout = get_doc(db, c.shop(), "payout_settings", c.shop());
                // A record without a payout method and one where it is null are treated alike:
                // neither counts as configured. A deleted record does not count either.
                const bool configured =
                    payout && !payout->deleted && !payout->body.value("payout_method", json(nullptr)).is_null();
                // Rounded to the nearest cent, not cut off, because a product such as 1.15 * 100
                // can come out just below 115 and would lose a cent.
                const auto cents = std::llround(month * 100);
                json summary = {{"currency", "KES"},      {"gross_sales_cents", cents},
                                {"balance_cents", cents}, {"orders", s.integer(0)},
                                {"sparkline", series},    {"payout_method_configured", configured}};
                // Called last, on the summary already filled with gross sales and balance, so the
                // settlement figures are worked into it before it is returned.
                add_settlement_figures(db, c.shop(), summary);
                return summary;
              });
            });
}

}  // namespace tendora
