// Storefront and sales figures for the analytics and marketing screens, and the development hook
// that records storefront visits.
#include "domain/analytics.hpp"

#include <set>

#include "app.hpp"
#include "domain/clock.hpp"
#include "routes/records.hpp"

namespace tendora {
namespace {

namespace an = analytics;

// Reads a member as a number whether it was stored as a JSON number or as text, so both 250 and
// "250.00" work. A missing key, another type or unreadable text gives 0, so one odd record cannot
// abort a whole report.
double number_of(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    try {
      // std::stod throws on text with no leading number and on values out of range; both end up as
      // 0 through the catch.
      return std::stod(it->get<std::string>());
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

// Derives a slug from a title: ASCII letters and digits are kept in lower case, and each run of
// other characters becomes a single hyphen. "Kanga & Co. 2" gives "kanga-co-2". Leading separators
// are never written, trailing ones are popped, and a title without letters or digits gives an
// empty slug.
std::string slug_of(const std::string& title) {
  std::string out;
  for (char ch : title) {
    // The cast matters because std::isalnum and std::tolower are undefined for negative char
    // values, which the bytes of UTF-8 text can be.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c)) {
      out.push_back(static_cast<char>(std::tolower(c)));
    } else if (!out.empty() && out.back() != '-') {
      out.push_back('-');
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

// Picks one picture for a product: thumbnail, then image, then the first entry of images, which
// may be a plain string or an object with a url. Later entries are not tried, so the result can be
// empty.
std::string first_image(const json& p) {
  for (const char* key : {"thumbnail", "image"})
    if (auto v = text_of(p, key); !v.empty()) return v;
  if (auto it = p.find("images"); it != p.end() && it->is_array() && !it->empty()) {
    const json& first = it->front();
    if (first.is_string()) return first.get<std::string>();
    if (first.is_object()) return text_of(first, "url");
  }
  return "";
}

// Maps product id to title, slug and picture for products that are not deleted. A stored slug wins
// over one derived from the title.
std::map<std::string, an::Product> load_products(Db& db, const std::string& shop) {
  std::map<std::string, an::Product> out;
  auto s = db.prepare("SELECT id, body FROM docs WHERE shop=?1 AND tbl='products' AND deleted=0");
  s.bind(1, shop);
  while (s.step()) {
    // With exceptions switched off, a broken body parses to a discarded value, which is not an
    // object, so the row is skipped instead of throwing.
    const json p = json::parse(s.text(1), nullptr, false);
    if (!p.is_object()) continue;
    const std::string title = text_of(p, "title");
    const std::string slug = text_of(p, "slug");
    out[s.text(0)] = {title, slug.empty() ? slug_of(title) : slug, first_image(p)};
  }
  return out;
}

// Turns order documents created at or after since_ms into flat rows. The query has no ORDER BY, so
// callers must not count on any order.
std::vector<an::Order> load_orders(Db& db, const std::string& shop, int64_t since_ms) {
  std::vector<an::Order> out;
  auto s =
      db.prepare("SELECT created_at, body FROM docs WHERE shop=?1 AND tbl='orders' AND deleted=0 AND created_at>=?2");
  // created_at is compared as text, so the limit has to be written in the same ISO form as the
  // stored times for the comparison to follow time.
  s.bind(1, shop).bind(2, iso_ms(since_ms));
  while (s.step()) {
    const json o = json::parse(s.text(1), nullptr, false);
    if (!o.is_object()) continue;
    an::Order row;
    row.at_ms = parse_iso(s.text(0)).value_or(0);
    row.status = text_of(o, "status");
    // The default covers an absent payment only; a payment stored as null still arrives as null,
    // hence the is_object test before reading it. Customer and shipping address follow the same
    // pattern.
    const json payment = o.value("payment", json::object());
    row.paid = payment.is_object() && text_of(payment, "status") == "paid";
    row.total = number_of(o, "total");
    row.discount = number_of(o, "discount");
    const json customer = o.value("customer", json::object());
    if (customer.is_object()) row.customer = text_of(customer, "_id");
    const json address = o.value("shipping_address", json::object());
    if (address.is_object()) row.country = text_of(address, "country");
    // The first non-empty key in this order wins, so a voucher code hides a promo code on the same
    // order.
    for (const char* key : {"voucher_code", "discount_code", "promo_code"})
      if (row.code.empty()) row.code = text_of(o, key);
    if (auto items = o.find("items"); items != o.end() && items->is_array())
      for (const json& item : *items) {
        if (!item.is_object()) continue;
        const double qty = number_of(item, "quantity");
        // A stored subtotal is taken as it stands; without one the line is price times quantity,
        // so 250 at quantity 3 gives 750.
        const double subtotal =
            item.contains("subtotal") ? number_of(item, "subtotal") : number_of(item, "price") * qty;
        row.items.push_back({text_of(item, "product_id"), text_of(item, "title"), static_cast<int64_t>(qty), subtotal});
      }
    out.push_back(std::move(row));
  }
  return out;
}

// Loads visits from since_ms on, oldest first; seq settles the order of events that share a
// millisecond.
std::vector<an::Visit> load_visits(Db& db, const std::string& shop, int64_t since_ms) {
  std::vector<an::Visit> out;
  auto s = db.prepare(
      "SELECT session_id, event, page, path, title, product_id, country, source, device, ref, repeat_visit, "
      "CAST(revenue AS TEXT), at_ms FROM visits WHERE shop=?1 AND at_ms>=?2 ORDER BY at_ms, seq");
  s.bind(1, shop).bind(2, since_ms);
  while (s.step()) {
    // The initialiser is positional: the first ten selected columns must stay in the order of the
    // leading members of an::Visit, and the indices 10 to 12 below follow the same SELECT list.
    an::Visit v{s.text(0), s.text(1), s.text(2), s.text(3), s.text(4),
                s.text(5), s.text(6), s.text(7), s.text(8), s.text(9)};
    v.returning = s.integer(10) != 0;
    // std::stod throws on empty text, so an empty value is replaced by "0" first.
    v.revenue = std::stod(s.text(11).empty() ? "0" : s.text(11));
    v.at_ms = s.integer(12);
    out.push_back(std::move(v));
  }
  return out;
}

// Reads the period query parameter, 30d when absent, and answers 400 for a value that period_days
// does not accept.
Result<int> days_of(const Ctx& c) {
  const auto days = an::period_days(c.query("period", "30d"));
  if (!days) return bad_request("period must be 7d, 30d or 90d");
  return *days;
}

const std::set<std::string> kEvents = {"page_view", "add_to_cart", "begin_checkout", "purchase"};
const std::set<std::string> kPages = {"home", "product", "collection", "search", "page", "cart", "checkout", "account"};
const std::set<std::string> kDevices = {"desktop", "mobile", "tablet"};

// A body text member no longer than `limit`, or a 400 naming it.
Result<std::string> field(const json& body, const char* key, const std::string& fallback, size_t limit) {
  // An absent key and an explicit null both give the fallback, but an empty string is kept as
  // sent. Sending page as "" therefore fails the later page check instead of becoming home.
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return fallback;
  if (!it->is_string()) return bad_request(std::string(key) + " must be text");
  std::string v = it->get<std::string>();
  // The limit counts bytes, not characters, so accented text reaches it sooner.
  if (v.size() > limit) return bad_request(std::string(key) + " is too long");
  return v;
}

}  // namespace

void add_analytics_routes(App& app) {
  const Need analytics = any_of({"view_analytics"});

  app.route("GET", "/api/v1/sellers/me/analytics", {Gate::Session, analytics, false}, [](Ctx& c) -> Result<json> {
    auto days = days_of(c);
    if (!days) return days.error();
    const int64_t now = now_ms();
    // Loads twice the requested period, so 30d reaches 60 days back, while the marketing route
    // loads a single period. The cast makes the multiplication 64-bit.
    const int64_t since = now - 2 * int64_t{*days} * an::kDayMs;
    return c.app.store->read([&](Db& db) -> Result<json> {
      // KES stands unless the seller row exists, parses to an object and has a non-empty currency.
      std::string currency = "KES";
      auto s = db.prepare("SELECT body FROM docs WHERE shop=?1 AND tbl='sellers' AND id=?1 AND deleted=0");
      s.bind(1, c.shop());
      if (s.step()) {
        const json seller = json::parse(s.text(0), nullptr, false);
        if (seller.is_object() && !text_of(seller, "currency").empty()) currency = text_of(seller, "currency");
      }
      return an::analytics_record(load_orders(db, c.shop(), since), load_visits(db, c.shop(), since),
                                  load_products(db, c.shop()), *days, now, currency);
    });
  });

  app.route("GET", "/api/v1/sellers/me/marketing", {Gate::Session, analytics, false}, [](Ctx& c) -> Result<json> {
    auto days = days_of(c);
    if (!days) return days.error();
    const int64_t now = now_ms();
    const int64_t since = now - int64_t{*days} * an::kDayMs;
    return c.app.store->read([&](Db& db) -> Result<json> {
      return an::marketing_record(load_orders(db, c.shop(), since), load_visits(db, c.shop(), since),
                                  load_products(db, c.shop()), *days, now);
    });
  });

  // Records one storefront event as the storefront would, so the figures move while someone watches.
  // The shop is the body's `shop`, else the first shop of this cloud.
  app.route("POST", "/dev/visits", {Gate::Loopback, signed_in(), true}, [](Ctx& c) -> Result<json> {
    const json& b = c.body;
    std::vector<std::string> v;
    // The order here fixes the indices used below: v[0] is the shop, v[1] the session, v[2] the
    // event, v[3] the page, v[4] the path, v[7] the country and v[9] the device. Moving or
    // inserting an entry means changing those uses and the INSERT columns too.
    const std::tuple<const char*, std::string, size_t> spec[] = {
        {"shop", "", 64},         {"session_id", "", 64}, {"event", "page_view", 32},
        {"page", "home", 32},     {"path", "/", 300},     {"title", "", 200},
        {"product_id", "", 64},   {"country", "", 2},     {"source", "direct", 32},
        {"device", "mobile", 16}, {"ref", "", 64}};
    for (const auto& [key, fallback, limit] : spec) {
      auto f = field(b, key, fallback, limit);
      if (!f) return f.error();
      v.push_back(*f);
    }
    if (!kEvents.count(v[2])) return bad_request("event must be page_view, add_to_cart, begin_checkout or purchase");
    if (!kPages.count(v[3])) return bad_request("page is not a storefront page kind");
    if (!kDevices.count(v[9])) return bad_request("device must be desktop, mobile or tablet");
    // The empty test comes first because v[4][0] would otherwise look at a string with no first
    // character.
    if (v[4].empty() || v[4][0] != '/') return bad_request("path must start with /");
    for (char& ch : v[7]) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Revenue that is missing or not a number counts as 0; only a negative number is refused.
    const double revenue = b.contains("revenue") && b["revenue"].is_number() ? b["revenue"].get<double>() : 0.0;
    if (revenue < 0) return bad_request("revenue must not be negative");
    const int64_t at = now_ms();
    // An event without a session gets one made from the current time, so such calls normally
    // appear as separate sessions. The id is returned, and sending it back ties later events to
    // the same session.
    if (v[1].empty()) v[1] = "dev-" + std::to_string(at);
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      std::string shop = v[0];
      // The two statements differ in parameters, so ?1 is bound only when a shop was named.
      // Reading the id back then gives one resolved shop for both cases, and an empty shops table
      // answers not found.
      auto find = tx.db().prepare(shop.empty() ? "SELECT id FROM shops ORDER BY rowid LIMIT 1"
                                               : "SELECT id FROM shops WHERE id=?1");
      if (!shop.empty()) find.bind(1, shop);
      if (!find.step()) return not_found("No such shop");
      shop = find.text(0);
      auto s = tx.db().prepare(
          "INSERT INTO visits(shop, session_id, event, page, path, title, product_id, country, source, device, ref, "
          "repeat_visit, revenue, at_ms) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)");
      s.bind(1, shop);
      // v[1] to v[10] go to parameters 2 to 11, since parameter 1 is the resolved shop and not
      // v[0].
      for (int i = 1; i <= 10; ++i) s.bind(i + 1, v[static_cast<size_t>(i)]);
      s.bind(12, int64_t{b.value("returning", false) ? 1 : 0}).bind(13, revenue).bind(14, at);
      s.run();
      return json{{"success", true}, {"shop", shop}, {"session_id", v[1]}, {"created_at", iso_ms(at)}};
    });
  });
}

}  // namespace tendora
