/*
 * Answers one message from the shop owner using the shop's own rows. ivra_reply parses the message
 * against today's shop date, and built_in picks a handler by the intent's kind. The handlers share
 * the row and label helpers above them and each fill an IvraReply with text, the screens it drew
 * on and, for expenses and orders, a draft action. They read the database and write nothing, so a
 * draft takes effect only outside this code. When a model server is configured, the handler's text
 * and drafts become the facts sent to it, and its checked answer replaces the built-in one.
 */
#include "routes/ivra_reply.hpp"

#include <algorithm>
#include <map>

#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/ivra_intents.hpp"
#include "routes/ivra_provider.hpp"
#include "routes/records.hpp"

namespace tendora {
namespace {

constexpr int64_t kDayMs = 86400000;
constexpr int64_t kShopOffsetMs = int64_t{3} * 3600000;

// The instant is moved forward three hours before formatting, so the first ten characters are the
// calendar day in the shop. A time of 22:30 UTC becomes 01:30 and so falls on the next shop day.
// Pass plain UTC milliseconds; an already shifted value would be moved twice.
std::string shop_date(int64_t ms) { return iso_ms(ms + kShopOffsetMs).substr(0, 10); }

// Fetches a table in one page of up to a million rows, so callers can filter and total in memory.
// Filters given here are applied by list_docs, which spares the caller from loading rows it would
// drop.
std::vector<json> all_rows(Db& db, const std::string& shop, const char* table,
                           std::vector<std::pair<std::string, std::string>> filters = {}) {
  ListQuery q;
  q.limit = 1000000;
  q.filters = std::move(filters);
  return list_docs(db, shop, table, q).rows;
}

json source(const std::string& label, const std::string& path) { return {{"label", label}, {"path", path}}; }

// Only an "s" is added, so pass words with a regular plural. 1 gives "1 product", while 0 and 2
// give "0 products" and "2 products".
std::string plural(int64_t n, const std::string& word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

std::string name_of(const json& customer) {
  std::string name = text_of(customer, "first_name");
  const std::string last = text_of(customer, "last_name");
  // The space goes in only when there is a first name, so a customer with just a last name gets no
  // leading blank. With neither name the email stands in, and the result is empty when that is
  // missing too.
  if (!last.empty()) name += (name.empty() ? "" : " ") + last;
  return name.empty() ? text_of(customer, "email") : name;
}

IvraReply sales(Db& db, const std::string& shop, const IvraIntent& in) {
  // daily_sales ends its series with today, so yesterday needs two days and is read from the
  // second place from the end. The lower bound of 1 keeps a zero or negative day count from
  // reaching daily_sales, which sizes an array with it.
  const int days = in.yesterday ? 2 : in.days;
  const json series = daily_sales(db, shop, std::max(days, 1));
  double total = 0;
  if (in.yesterday) {
    total = series.size() >= 2 ? series[series.size() - 2].get<double>() : 0.0;
  } else {
    for (const auto& v : series) total += v.get<double>();
  }
  const std::string when = in.yesterday ? "yesterday"
                           : days == 1  ? "today"
                                        : "in the last " + std::to_string(days) + " days";
  IvraReply r;
  if (in.swahili)
    r.content = "Mauzo " +
                std::string(in.yesterday ? "ya jana"
                            : days == 1  ? "ya leo"
                                         : "ya siku " + std::to_string(days)) +
                ": " + ksh(total) + " (malipo yaliyokamilika).";
  else
    r.content = "Paid sales " + when + ": " + ksh(total) + ".";
  r.sources = json::array({source("Sales analytics", "/analytics/sales"), source("Orders", "/orders")});
  return r;
}

IvraReply low_stock(Db& db, const std::string& shop) {
  std::vector<json> low;
  for (auto& p : all_rows(db, shop, "products"))
    if (text_of(p, "status") == "active" && is_low_stock(p)) low.push_back(std::move(p));
  // Lowest stock first, so the ten products listed below are the ones closest to running out. A
  // product without a stock field sorts as 0.
  std::sort(low.begin(), low.end(),
            [](const json& a, const json& b) { return a.value("stock", 0.0) < b.value("stock", 0.0); });
  IvraReply r;
  r.sources.push_back(source("Inventory", "/inventory"));
  if (low.empty()) {
    r.content = "No active product is at or below its low-stock level.";
    return r;
  }
  r.content = plural(static_cast<int64_t>(low.size()), "product") + " at or below the low-stock level:";
  // The text names at most ten products and the rest are given as a number: 14 low products give
  // ten lines and "and 4 more". With the inventory link already in place, ten product links make
  // 11 sources, which stays within the cap of 12.
  for (size_t i = 0; i < low.size() && i < 10; ++i) {
    const auto& p = low[i];
    r.content +=
        "\n- " + text_of(p, "title") + ": " + std::to_string(static_cast<int64_t>(p.value("stock", 0.0))) + " left";
    if (r.sources.size() < 12)
      r.sources.push_back(source(text_of(p, "title").substr(0, 120), "/product/" + text_of(p, "_id")));
  }
  if (low.size() > 10) r.content += "\n…and " + std::to_string(low.size() - 10) + " more on the inventory screen.";
  return r;
}

IvraReply best_sellers(Db& db, const std::string& shop) {
  // A rolling window of 30 times 24 hours, not whole shop days. Both sides are ISO text in the
  // same form, so comparing strings compares times.
  const std::string from = iso_ms(now_ms() - 30 * kDayMs);
  // Keyed by product id, so units sold under different titles add up to one product. The pair
  // holds the first non-empty title met and the running number of units.
  std::map<std::string, std::pair<std::string, double>> units;
  for (const auto& o : all_rows(db, shop, "orders")) {
    // Payment status is not looked at, so unpaid orders count towards units here, whereas the
    // sales answer takes paid orders alone.
    if (text_of(o, "created_at") < from || o.value("cancelled", false)) continue;
    for (const auto& item : o.value("items", json::array())) {
      const std::string id = text_of(item, "product_id");
      if (id.empty() || !item.value("quantity", json(0)).is_number()) continue;
      auto& slot = units[id];
      if (slot.first.empty()) slot.first = text_of(item, "title");
      slot.second += item["quantity"].get<double>();
    }
  }
  // The map is ordered by id, so its entries are copied to a vector that can be sorted by units.
  // Products with equal units come in no fixed order.
  std::vector<std::pair<std::string, std::pair<std::string, double>>> ranked(units.begin(), units.end());
  std::sort(ranked.begin(), ranked.end(),
            [](const auto& a, const auto& b) { return a.second.second > b.second.second; });
  IvraReply r;
  r.sources.push_back(source("Sales analytics", "/analytics/sales"));
  if (ranked.empty()) {
    r.content = "No sales in the last 30 days yet.";
    return r;
  }
  r.content = "Best sellers in the last 30 days, by units:";
  for (size_t i = 0; i < ranked.size() && i < 5; ++i) {
    const auto& [id, v] = ranked[i];
    r.content += "\n" + std::to_string(i + 1) + ". " + (v.first.empty() ? "A product" : v.first) + ": " +
                 std::to_string(static_cast<int64_t>(v.second)) + " sold";
    // A product whose id is not a well-formed object id still gets its line in the text, but no
    // link, since the link's path is built from the id.
    if (is_object_id(id))
      r.sources.push_back(source((v.first.empty() ? "Product" : v.first).substr(0, 120), "/product/" + id));
  }
  return r;
}

IvraReply spending(Db& db, const std::string& shop, const IvraIntent& in) {
  const std::string today = shop_date(now_ms());
  // Both ends of the range are included, which is why one day is taken off: 7 days runs from six
  // days ago to today. For yesterday the two ends are the same date.
  const std::string from = in.yesterday ? previous_day(today) : shop_date(now_ms() - (in.days - 1) * kDayMs);
  const std::string to = in.yesterday ? from : today;
  int64_t cents = 0, count = 0;
  for (const auto& e : all_rows(db, shop, "expenses", {{"status", "posted"}})) {
    const std::string date = text_of(e, "date");
    // Dates are compared as year-first text, where string order is date order. An expense with no
    // date sorts before the range and is left out.
    if (date < from || date > to) continue;
    // Summed as whole cents so that no rounding builds up; the division by 100 happens once, when
    // the text is made.
    cents += e.value("amount_cents", int64_t{0});
    ++count;
  }
  IvraReply r;
  const std::string when = in.yesterday   ? "yesterday"
                           : in.days == 1 ? "today"
                                          : "in the last " + std::to_string(in.days) + " days";
  r.content = "Recorded expenses " + when + ": " + ksh(static_cast<double>(cents) / 100.0) + " across " +
              plural(count, "expense") + ".";
  r.sources = json::array({source("Expenses", "/finance/expenses"), source("Financial reports", "/finance/reports")});
  return r;
}

IvraReply unpaid(Db& db, const std::string& shop) {
  int64_t count = 0;
  double owed = 0;
  std::map<std::string, double> by_customer;
  for (const auto& inv : all_rows(db, shop, "invoices")) {
    const std::string status = text_of(inv, "status");
    // Whatever is not listed here counts as unpaid, including an invoice with no status. A new
    // status that means closed has to be added to this line.
    if (status == "paid" || status == "void" || status == "voided" || status == "draft") continue;
    double due = 0;
    // The first of these keys that holds a number wins, so an amount_due of 0 is taken as 0 and
    // does not fall through to the total. With no number at all the invoice is counted but adds
    // nothing to the sum.
    for (const char* key : {"amount_due", "balance_due", "total"})
      if (inv.contains(key) && inv[key].is_number()) {
        due = inv[key].get<double>();
        break;
      }
    ++count;
    owed += due;
    // The name comes from customer, then buyer, then the plain customer_name field. An invoice
    // that names nobody still counts in the totals but cannot be the one who owes the most.
    const json& buyer = inv.value("customer", inv.value("buyer", json::object()));
    std::string who = buyer.is_object() ? name_of(buyer) : "";
    if (who.empty()) who = text_of(inv, "customer_name");
    if (!who.empty()) by_customer[who] += due;
  }
  IvraReply r;
  r.sources.push_back(source("Invoices", "/tools/invoices"));
  if (count == 0) {
    r.content = "There are no unpaid invoices.";
    return r;
  }
  r.content = plural(count, "invoice") + " still unpaid, " + ksh(owed) + " in all.";
  if (!by_customer.empty()) {
    // The map is known to hold an entry here, so the iterator can be read. On a tie the name that
    // sorts first is chosen.
    auto top = std::max_element(by_customer.begin(), by_customer.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; });
    r.content += " " + top->first + " owes the most: " + ksh(top->second) + ".";
  }
  return r;
}

IvraReply expense(const IvraIntent& in) {
  IvraReply r;
  json action = {{"type", "expense_draft"}, {"amount_cents", in.amount_cents}, {"currency", "KES"}, {"date", in.date}};
  if (!in.payee.empty()) action["payee"] = in.payee;
  if (!in.note.empty()) action["note"] = in.note;
  // The limit is in cents and equals ten billion shillings. The draft is attached to the reply
  // after this check, so a refused amount returns text with no action.
  if (in.amount_cents > 1000000000000) {
    r.content = "That amount is too large for one expense.";
    return r;
  }
  r.actions.push_back(action);
  const std::string what = in.note.empty() ? "" : " for " + in.note;
  r.content = in.swahili ? "Nimeandaa gharama ya " + ksh(static_cast<double>(in.amount_cents) / 100.0) + what + " (" +
                               in.date + "). Ifungue uikague kabla ya kuihifadhi."
                         : "I've prepared an expense of " + ksh(static_cast<double>(in.amount_cents) / 100.0) + what +
                               " dated " + in.date + ". Open it to review and save it.";
  r.sources.push_back(source("Expenses", "/finance/expenses"));
  return r;
}

// The customer is settled first, then the products, and failing at either step returns a hint
// without an action. A partly matched order still becomes a draft, with the unmatched words listed
// for the owner.
IvraReply order(Db& db, const std::string& shop, const IvraIntent& in) {
  IvraReply r;
  std::vector<IvraCandidate> customers;
  for (const auto& c : all_rows(db, shop, "customers"))
    customers.push_back({text_of(c, "_id"), name_of(c) + " " + text_of(c, "email")});
  const auto customer = in.customer.empty() ? std::nullopt : best_match(in.customer, customers);
  if (!customer) {
    r.content = in.customer.empty() ? "Who is the order for? Say, for example: make an order for Jane: 2 sugar 1kg."
                                    : "I couldn't find a customer called " + in.customer +
                                          ". Add them on the customers screen, or check the name.";
    r.sources.push_back(source("Customers", "/customers"));
    return r;
  }
  std::vector<IvraCandidate> products;
  std::map<std::string, json> by_id;
  for (auto& p : all_rows(db, shop, "products")) {
    if (text_of(p, "status") == "archived") continue;
    const std::string id = text_of(p, "_id");
    products.push_back({id, text_of(p, "title")});
    // The id and title are read before the move, because the row is empty afterwards. The whole
    // row is kept so the variants can be looked up once a product has matched.
    by_id[id] = std::move(p);
  }
  json items = json::array();
  std::vector<std::string> missing, found;
  for (const auto& wish : in.items) {
    const auto id = best_match(wish.words, products);
    // At most 20 items go into one draft, with quantities from 1 to 10000. A wish outside those
    // bounds is reported back with the unmatched ones, so it does not vanish silently.
    if (!id || !is_object_id(*id) || items.size() >= 20 || wish.quantity < 1 || wish.quantity > 10000) {
      missing.push_back(wish.words);
      continue;
    }
    json item = {{"product_id", *id}, {"quantity", wish.quantity}};
    // A variant only when the owner named one.
    std::vector<IvraCandidate> variants;
    const json& product = by_id.at(*id);
    for (const auto& v : product.value("variants", json::array()))
      if (v.value("is_active", true) && is_object_id(text_of(v, "_id")) && !text_of(v, "name").empty())
        variants.push_back({text_of(v, "_id"), text_of(v, "name")});
    // With one active, named variant or none there is nothing to choose and variant_id is left
    // out. It is also left out when the owner's words match no variant.
    if (variants.size() > 1)
      if (auto v = best_match(wish.words, variants)) item["variant_id"] = *v;
    items.push_back(item);
    found.push_back(std::to_string(wish.quantity) + " × " + text_of(product, "title"));
  }
  // The customer is read again for a clean display name, since the candidate text above also
  // carries the email. If the row cannot be read, the reply uses a neutral wording.
  const auto stored = get_doc(db, shop, "customers", *customer);
  const std::string who = stored ? name_of(stored->body) : "the customer";
  if (items.empty()) {
    r.content =
        "I found " + who + ", but none of the products. Name them as on the products screen, for example: 2 sugar 1kg.";
    r.sources.push_back(source("Products", "/products"));
    return r;
  }
  r.actions.push_back({{"type", "order_draft"}, {"customer_id", *customer}, {"items", items}});
  r.content = "I've prepared an order for " + who + ":";
  for (const auto& f : found) r.content += "\n- " + f;
  if (!missing.empty()) {
    r.content += "\nI couldn't find: ";
    for (size_t i = 0; i < missing.size(); ++i) r.content += (i ? ", " : "") + missing[i];
    r.content += ".";
  }
  r.content += "\nOpen it to check prices and stock before you create it.";
  r.sources.push_back(source(who.substr(0, 120).empty() ? "Customer" : who.substr(0, 120), "/customers/" + *customer));
  return r;
}

IvraReply help(bool swahili) {
  IvraReply r;
  r.content =
      swahili ? "Ninaweza kukusaidia na mauzo, bidhaa zinazoisha, gharama na maagizo. Jaribu: \"Nimeuza ngapi leo?\""
              : "I can answer from your shop's own records and prepare drafts for you to review. Try:\n"
                "- How much did I sell today?\n- Which products are low on stock?\n"
                "- Record an expense of 1,200 for transport yesterday\n"
                "- Make an order for Jane: 2 sugar 1kg and a soda";
  r.sources.push_back(source("Home", "/"));
  return r;
}

IvraReply built_in(const Ctx& c, Db& db, const IvraIntent& in) {
  // There is no default case, so a new intent kind without a case of its own ends in the help
  // text.
  switch (in.kind) {
    case IvraIntentKind::Expense:
      return expense(in);
    case IvraIntentKind::Order:
      return order(db, c.shop(), in);
    case IvraIntentKind::Sales:
      return sales(db, c.shop(), in);
    case IvraIntentKind::LowStock:
      return low_stock(db, c.shop());
    case IvraIntentKind::BestSellers:
      return best_sellers(db, c.shop());
    case IvraIntentKind::Spending:
      return spending(db, c.shop(), in);
    case IvraIntentKind::Unpaid:
      return unpaid(db, c.shop());
    case IvraIntentKind::Reconcile: {
      IvraReply r;
      r.content = "Open the money account you want Ivra to reconcile, then ask again.";
      r.sources.push_back(source("Money accounts", "/finance/accounts"));
      return r;
    }
    case IvraIntentKind::Help:
      break;
  }
  return help(in.swahili);
}

}  // namespace

Result<IvraReply> ivra_reply(const Ctx& c, Db& db, const std::string& message, const json& page) {
  const IvraIntent in = parse_ivra_intent(message, shop_date(now_ms()));
  // Runs even when a model server is configured, because its result supplies the facts for that
  // request.
  IvraReply own = built_in(c, db, in);
  if (c.app.config.assistant_url.empty()) return own;
  // The model server words the answer from what the built-in reader found; its reply is cut to
  // the contract before anything is stored.
  std::string facts = own.content;
  for (const auto& a : own.actions) facts += "\nProposed: " + a.dump();
  // An error from the model server goes back to the caller, and the built-in answer is not used as
  // a fallback. On success the built-in sources and actions are not merged in; the reply carries
  // those of the checked answer.
  TRY(checked, ask_ivra_provider(c.app.config, message, text_of(page, "title"), facts));
  return IvraReply{checked.content, checked.sources, checked.actions};
}

}  // namespace tendora
