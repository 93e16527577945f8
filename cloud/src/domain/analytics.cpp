/*
 * Builds two JSON reports, a store dashboard and a marketing summary, from orders and visits
 * already in memory. Both pick the visits of a time window, sort them by time and fold them into
 * sessions, then add up in ordered maps and round money only when writing it out. The dashboard
 * also compares the period with an equally long one before it and adds a live view of the last
 * minutes. Marketing looks at the current period only and at sessions that came through a source
 * or a tagged link.
 */
#include "domain/analytics.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "domain/clock.hpp"

namespace tendora::analytics {
namespace {

double round_to(double x, double unit) { return std::round(x / unit) * unit; }
double money(double x) { return round_to(x, 0.01); }
// An empty whole gives 0 instead of a division by zero; 3 of 8 gives 37.5.
double pct1(double part, double whole) { return whole > 0 ? round_to(part / whole * 100.0, 0.1) : 0.0; }

struct Window {
  int64_t start;
  int64_t end;
  // Both ends belong to the window, so neighbouring windows must not share a millisecond.
  bool has(int64_t at) const { return at >= start && at <= end; }
};

json figure(double current, double previous) {
  return json{{"value", current}, {"change_pct", change_pct(current, previous)}};
}

// Entries of a count map, largest first, ties by name so the order never wobbles.
std::vector<std::pair<std::string, double>> ranked(const std::map<std::string, double>& counts) {
  // The map hands its entries over in name order, and the stable sort keeps that order among equal
  // counts.
  std::vector<std::pair<std::string, double>> rows(counts.begin(), counts.end());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return rows;
}

json ranked_list(const std::map<std::string, double>& counts, const char* key, const char* value, size_t limit) {
  json out = json::array();
  for (const auto& [name, n] : ranked(counts)) {
    if (out.size() >= limit) break;
    out.push_back({{key, name}, {value, static_cast<int64_t>(n)}});
  }
  return out;
}

struct Session {
  std::string source;
  std::string device;
  std::string country;
  std::string ref;
  std::string landing_product;
  bool returning = false;
  int64_t purchases = 0;
  double revenue = 0;
};

// Sessions by id, taking source, device and landing page from their first event in the window.
std::map<std::string, Session> sessions_of(const std::vector<const Visit*>& visits) {
  std::map<std::string, Session> out;
  for (const Visit* v : visits) {
    // Only the first event of a session fills in its description, so the visits must arrive sorted
    // by time, as visits_in leaves them. A session that begins at "whatsapp" and later sends a
    // direct event stays with "whatsapp"; later events only add purchases.
    auto [it, fresh] = out.try_emplace(v->session_id);
    Session& s = it->second;
    if (fresh) {
      s.source = v->source.empty() ? "direct" : v->source;
      s.device = v->device;
      s.country = v->country;
      s.ref = v->ref;
      s.landing_product = v->product_id;
      s.returning = v->returning;
    }
    if (v->event == "purchase") {
      ++s.purchases;
      s.revenue += v->revenue;
    }
  }
  return out;
}

// Returns pointers into the caller's vector, which must outlive the result and not be resized
// meanwhile.
std::vector<const Visit*> visits_in(const std::vector<Visit>& visits, Window w) {
  std::vector<const Visit*> out;
  for (const Visit& v : visits)
    if (w.has(v.at_ms)) out.push_back(&v);
  std::stable_sort(out.begin(), out.end(), [](const Visit* a, const Visit* b) { return a->at_ms < b->at_ms; });
  return out;
}

json events_count(const std::vector<const Visit*>& visits) {
  // The four steps are set to 0 up front so that a step nobody reached still appears; events with
  // other names are not counted.
  json e = {{"page_view", 0}, {"add_to_cart", 0}, {"begin_checkout", 0}, {"purchase", 0}};
  for (const Visit* v : visits)
    if (e.contains(v->event)) e[v->event] = e[v->event].get<int64_t>() + 1;
  return e;
}

// The most viewed pages, with what the page shows when it is a product.
json pages_of(const std::vector<const Visit*>& visits, const std::map<std::string, Product>& products, size_t limit) {
  std::map<std::string, double> views;
  std::map<std::string, const Visit*> sample;
  for (const Visit* v : visits) {
    if (v->event != "page_view") continue;
    views[v->path] += 1;
    // emplace keeps the first visit seen for a path, so title and product come from its earliest
    // view in the window.
    sample.emplace(v->path, v);
  }
  json out = json::array();
  for (const auto& [path, n] : ranked(views)) {
    if (out.size() >= limit) break;
    const Visit& v = *sample[path];
    json row = {{"page", v.page}, {"path", path}, {"title", v.title}, {"image", nullptr}, {"views", int64_t(n)}};
    if (!v.product_id.empty()) {
      row["product_id"] = v.product_id;
      // A product no longer in the catalogue still gets its row, with the id and the title the
      // visit recorded.
      if (auto p = products.find(v.product_id); p != products.end()) {
        if (v.title.empty()) row["title"] = p->second.title;
        if (!p->second.image.empty()) row["image"] = p->second.image;
      }
    }
    // Runs after the product's title had its chance to fill the gap; what is still blank goes out
    // as null.
    if (row["title"] == "") row["title"] = nullptr;
    out.push_back(row);
  }
  return out;
}

int day_index(int64_t at, Window w, int days) {
  // Days here are slices of 24 hours counted from the window's start, not calendar days. An event
  // exactly at the end of a 7-day window gives index 7, one past the last slot, and is clamped to
  // 6.
  const auto i = static_cast<int>((at - w.start) / kDayMs);
  return std::clamp(i, 0, days - 1);
}

}  // namespace

std::optional<int> period_days(const std::string& period) {
  if (period == "7d") return 7;
  if (period == "30d") return 30;
  if (period == "90d") return 90;
  return std::nullopt;
}

json change_pct(double current, double previous) {
  // Growth from zero has no percentage, so the answer is null, not 0. From 120 to 150 gives 25.0.
  if (previous == 0) return nullptr;
  return round_to((current - previous) / previous * 100.0, 0.1);
}

json analytics_record(const std::vector<Order>& orders, const std::vector<Visit>& visits,
                      const std::map<std::string, Product>& products, int days, int64_t now_ms,
                      const std::string& currency) {
  const Window cur{now_ms - days * kDayMs, now_ms};
  // Ends one millisecond before the current window starts, so an order on the boundary is counted
  // once.
  const Window prev{cur.start - days * kDayMs, cur.start - 1};

  // `paid` is a number of orders, not an amount: the divisor for the average order value.
  struct Totals {
    double orders = 0, revenue = 0, paid = 0;
    std::set<std::string> customers;
  } now_t, prev_t;
  std::vector<double> daily_orders(days, 0), daily_revenue(days, 0), daily_views(days, 0);
  std::map<std::string, double> status_counts;
  std::map<std::string, std::pair<int64_t, double>> by_country;
  std::map<std::string, OrderItem> by_product;
  for (const Order& o : orders) {
    const bool in_cur = cur.has(o.at_ms);
    if (!in_cur && !prev.has(o.at_ms)) continue;
    Totals& t = in_cur ? now_t : prev_t;
    // Unpaid and cancelled orders count here and in the status table, while revenue, products and
    // locations take only paid orders that weren't cancelled.
    t.orders += 1;
    if (!o.customer.empty()) t.customers.insert(o.customer);
    const bool counts = o.paid && o.status != "cancelled";
    if (counts) {
      t.revenue += o.total;
      t.paid += 1;
    }
    // Orders of the previous window feed the totals for comparison and nothing else.
    if (!in_cur) continue;
    const int d = day_index(o.at_ms, cur, days);
    daily_orders[d] += 1;
    status_counts[o.status.empty() ? "pending" : o.status] += 1;
    if (!counts) continue;
    daily_revenue[d] += o.total;
    auto& loc = by_country[o.country.empty() ? "Unknown" : o.country];
    loc.first += 1;
    loc.second += o.total;
    for (const OrderItem& item : o.items) {
      // Items without a product id are grouped by title. The title shown is the one from the last
      // matching order in the input.
      OrderItem& p = by_product[item.product_id.empty() ? item.title : item.product_id];
      p.product_id = item.product_id;
      p.title = item.title;
      p.units += item.units;
      p.revenue += item.revenue;
    }
  }

  const auto now_visits = visits_in(visits, cur);
  const auto prev_visits = visits_in(visits, prev);
  double views = 0, prev_views = 0;
  for (const Visit* v : now_visits)
    if (v->event == "page_view") {
      views += 1;
      daily_views[day_index(v->at_ms, cur, days)] += 1;
    }
  for (const Visit* v : prev_visits) prev_views += v->event == "page_view" ? 1 : 0;

  const auto sessions = sessions_of(now_visits);
  std::map<std::string, double> sources, device_counts, countries;
  int64_t buying = 0, returning = 0;
  for (const auto& [id, s] : sessions) {
    sources[s.source] += 1;
    if (!s.device.empty()) device_counts[s.device] += 1;
    // A session counts once however many purchases it made, which keeps the conversion rate at or
    // below 100.
    buying += s.purchases > 0 ? 1 : 0;
    returning += s.returning ? 1 : 0;
  }
  // Counted per page view, unlike sources and devices, which count per session. An unknown country
  // is kept under an empty key and goes out as null.
  for (const Visit* v : now_visits)
    if (v->event == "page_view") countries[v->country.empty() ? "" : v->country] += 1;

  // The live window always ends now and is the same length whatever period was asked for.
  const Window live_w{now_ms - int64_t{kLiveWindowMinutes} * 60000, now_ms};
  const auto live_visits = visits_in(visits, live_w);
  const auto live_sessions = sessions_of(live_visits);
  std::map<std::string, double> live_countries, live_sources;
  for (const auto& [id, s] : live_sessions) {
    live_countries[s.country] += 1;
    live_sources[s.source] += 1;
  }
  json recent = json::array();
  // Visits are sorted oldest first, so walking backwards lists the newest events first, up to 20.
  for (auto it = live_visits.rbegin(); it != live_visits.rend() && recent.size() < 20; ++it) {
    const Visit& v = **it;
    recent.push_back({{"event", v.event},
                      {"page", v.page},
                      {"path", v.path},
                      {"title", v.title.empty() ? json(nullptr) : json(v.title)},
                      {"country", v.country.empty() ? json(nullptr) : json(v.country)},
                      {"source", v.source.empty() ? "direct" : v.source},
                      {"device", v.device},
                      {"session_id", v.session_id},
                      {"created_at", iso_ms(v.at_ms)}});
  }
  const auto live_count = static_cast<int64_t>(live_sessions.size());

  json top = json::array();
  {
    std::vector<OrderItem> rows;
    rows.reserve(by_product.size());
    for (const auto& [k, p] : by_product) rows.push_back(p);
    // Ranks by revenue, not by units sold; equal revenue keeps the map's key order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.revenue > b.revenue; });
    for (const OrderItem& p : rows) {
      if (top.size() >= 10) break;
      const auto prod = products.find(p.product_id);
      const std::string image = prod == products.end() ? "" : prod->second.image;
      top.push_back({{"product_id", p.product_id},
                     {"title", p.title},
                     {"image", image.empty() ? json(nullptr) : json(image)},
                     {"revenue", money(p.revenue)},
                     {"units_sold", p.units}});
    }
  }
  json locations = json::array();
  {
    std::vector<std::pair<std::string, std::pair<int64_t, double>>> rows(by_country.begin(), by_country.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second.second > b.second.second; });
    for (const auto& [country, f] : rows)
      locations.push_back({{"country", country}, {"orders", f.first}, {"revenue", money(f.second)}});
  }
  json order_status = json::object();
  for (const auto& [status, n] : status_counts) order_status[status] = int64_t(n);
  // The three kinds are always present, even at 0; a device with another name adds a key of its
  // own.
  json devices = {{"desktop", 0}, {"mobile", 0}, {"tablet", 0}};
  for (const auto& [kind, n] : device_counts) devices[kind] = int64_t(n);
  json by_country_views = json::array();
  for (const auto& [code, n] : ranked(countries))
    by_country_views.push_back({{"country", code.empty() ? json(nullptr) : json(code)}, {"views", int64_t(n)}});
  // Rounded once after adding up, so rounding errors don't pile up from order to order.
  for (double& r : daily_revenue) r = money(r);

  // Divides by paid orders, not by all orders: with three orders of which two are paid, at 300 and
  // 500, the average is 400.
  const double aov = now_t.paid > 0 ? money(now_t.revenue / now_t.paid) : 0;
  const double prev_aov = prev_t.paid > 0 ? money(prev_t.revenue / prev_t.paid) : 0;
  json live_countries_list = json::array();
  for (const auto& [code, n] : ranked(live_countries))
    live_countries_list.push_back({{"country", code.empty() ? json(nullptr) : json(code)}, {"count", int64_t(n)}});

  // Changes are computed from the rounded amounts that are shown. New visitors are the sessions
  // left after taking out the returning ones. Live visitors and live sessions are the same number,
  // since one session stands for one visitor.
  return json{
      {"currency", currency.empty() ? "KES" : currency},
      {"summary",
       {{"store_views", figure(views, prev_views)},
        {"total_orders", figure(now_t.orders, prev_t.orders)},
        {"total_revenue", figure(money(now_t.revenue), money(prev_t.revenue))},
        {"total_customers",
         figure(static_cast<double>(now_t.customers.size()), static_cast<double>(prev_t.customers.size()))},
        {"average_order_value", figure(aov, prev_aov)},
        {"conversion_rate", pct1(static_cast<double>(buying), static_cast<double>(sessions.size()))}}},
      {"daily_views", daily_views},
      {"daily_orders", daily_orders},
      {"daily_revenue", daily_revenue},
      {"live_visitors", live_count},
      {"top_products", top},
      {"order_status", order_status},
      {"sales_by_location", locations},
      {"traffic_sources", ranked_list(sources, "source", "count", 20)},
      {"devices", devices},
      {"visitors", {{"new", static_cast<int64_t>(sessions.size()) - returning}, {"returning", returning}}},
      {"visitors_by_country", by_country_views},
      {"funnel", events_count(now_visits)},
      {"top_pages", pages_of(now_visits, products, 10)},
      {"live",
       {{"visitors", live_count},
        {"window_minutes", kLiveWindowMinutes},
        {"sessions", live_count},
        {"events", events_count(live_visits)},
        {"active_pages", pages_of(live_visits, products, 8)},
        {"active_countries", live_countries_list},
        {"active_sources", ranked_list(live_sources, "source", "count", 8)},
        {"recent_events", recent}}},
  };
}

// Works from sessions rather than single events: each qualifying session adds to its channel and,
// when it carries a ref, also to a link row. Promotions are added up separately from the orders,
// by their code.
json marketing_record(const std::vector<Order>& orders, const std::vector<Visit>& visits,
                      const std::map<std::string, Product>& products, int days, int64_t now_ms) {
  const Window cur{now_ms - days * kDayMs, now_ms};
  const auto in_window = visits_in(visits, cur);
  const auto sessions = sessions_of(in_window);

  struct Channel {
    int64_t visits = 0, orders = 0;
    double revenue = 0;
  };
  std::map<std::string, Channel> channels;
  struct Link {
    std::string source, product_id;
    int64_t clicks = 0, orders = 0;
    double revenue = 0;
  };
  std::map<std::pair<std::string, std::string>, Link> links;
  int64_t clicks = 0, m_orders = 0, m_visits = 0;
  double m_revenue = 0;
  std::set<std::string> marketing_sessions;
  for (const auto& [id, s] : sessions) {
    // A session is left out only when it is direct and has no ref, so a tagged link still counts
    // when its source is unknown.
    if (s.source == "direct" && s.ref.empty()) continue;
    marketing_sessions.insert(id);
    Channel& ch = channels[s.source];
    ch.visits += 1;
    // Counts sessions that bought, while revenue takes in all their purchases. One session buying
    // twice, at 200 and 300, adds 1 order and 500 revenue, so the channel's average is per buying
    // session.
    ch.orders += s.purchases > 0 ? 1 : 0;
    ch.revenue += s.revenue;
    m_visits += 1;
    m_orders += s.purchases > 0 ? 1 : 0;
    m_revenue += s.revenue;
    // From here on only tagged links count. Each such session is one click, however many pages it
    // viewed.
    if (s.ref.empty()) continue;
    clicks += 1;
    // A link row is a pair of source and landing product. Landings without a product share one row
    // per source, whose product goes out as null.
    Link& l = links[{s.source, s.landing_product}];
    l.source = s.source;
    l.product_id = s.landing_product;
    l.clicks += 1;
    l.orders += s.purchases > 0 ? 1 : 0;
    l.revenue += s.revenue;
  }
  // Holds all page views of the marketing sessions, including pages opened after the landing.
  std::vector<double> daily(days, 0);
  for (const Visit* v : in_window)
    if (v->event == "page_view" && marketing_sessions.count(v->session_id)) daily[day_index(v->at_ms, cur, days)] += 1;

  json attribution = json::array();
  for (const auto& [source, ch] : channels)
    attribution.push_back({{"source", source},
                           {"visits", ch.visits},
                           {"orders", ch.orders},
                           {"revenue", money(ch.revenue)},
                           {"conversion_rate", pct1(double(ch.orders), double(ch.visits))},
                           {"aov", ch.orders ? money(ch.revenue / double(ch.orders)) : 0.0}});

  struct Promo {
    int64_t orders = 0;
    double revenue = 0, discount = 0;
    std::set<std::string> customers;
  };
  std::map<std::string, Promo> promos;
  for (const Order& o : orders) {
    // Only orders placed with a code in the current window count, and cancelled ones are dropped.
    if (!cur.has(o.at_ms) || o.code.empty() || o.status == "cancelled") continue;
    Promo& p = promos[o.code];
    p.orders += 1;
    // An unpaid order still raises the order count and the discount given, but brings no revenue.
    p.revenue += o.paid ? o.total : 0;
    p.discount += o.discount;
    if (!o.customer.empty()) p.customers.insert(o.customer);
  }
  json promotions = json::array();
  for (const auto& [code, p] : promos)
    promotions.push_back({{"code", code},
                          {"orders", p.orders},
                          {"revenue", money(p.revenue)},
                          {"discount_given", money(p.discount)},
                          {"unique_customers", static_cast<int64_t>(p.customers.size())}});

  std::vector<Link> link_rows;
  link_rows.reserve(links.size());
  for (const auto& [key, l] : links) link_rows.push_back(l);
  // Most clicked first; equal clicks keep the map's order, by source and then by product id.
  std::stable_sort(link_rows.begin(), link_rows.end(),
                   [](const Link& a, const Link& b) { return a.clicks > b.clicks; });
  json share_links = json::array();
  for (const Link& l : link_rows) {
    const auto p = products.find(l.product_id);
    // When the product is not in the catalogue the row stays, with its id but with null for title
    // and image.
    const bool known = p != products.end();
    share_links.push_back({{"source", l.source},
                           {"product_id", l.product_id.empty() ? json(nullptr) : json(l.product_id)},
                           {"product_title", known ? json(p->second.title) : json(nullptr)},
                           {"product_image", known && !p->second.image.empty() ? json(p->second.image) : json(nullptr)},
                           {"clicks", l.clicks},
                           {"orders", l.orders},
                           {"revenue", money(l.revenue)}});
  }

  // The conversion rate is taken over all marketing sessions, not over link clicks alone: 40
  // sessions, 25 of them with a ref, and 4 that bought give 25 clicks and a rate of 10.0.
  return json{{"summary",
               {{"total_link_clicks", clicks},
                {"marketing_orders", m_orders},
                {"marketing_revenue", money(m_revenue)},
                {"marketing_conversion_rate", pct1(double(m_orders), double(m_visits))}}},
              {"channel_attribution", attribution},
              {"daily_marketing_views", daily},
              {"promotions", promotions},
              {"share_links", share_links}};
}

}  // namespace tendora::analytics
