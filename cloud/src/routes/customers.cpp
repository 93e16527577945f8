// Customers ("buyers" on the wire): the book with its figures, segments, import and export,
// merge, invitations, personal-data requests and erasure, bulk actions and store credit.
#include <map>
#include <regex>

#include "app.hpp"
#include "customer_erasure.hpp"
#include "customer_identity.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/csv.hpp"
#include "domain/customer_import.hpp"
#include "domain/sale.hpp"
#include "domain/segments.hpp"
#include "domain/validation.hpp"
#include "routes/records.hpp"

namespace tendora {
namespace {

// One permission out of the list is enough. Staff who handle orders may look customers up, but
// manage_orders is absent from the two lists below, so it opens no route that changes, exports or
// imports them.
const Need kRead = any_of({"view_customers", "manage_customers", "manage_orders"});
const Need kEdit = any_of({"view_customers", "manage_customers"});
// Held apart from kEdit for the steps that remove a customer, touch personal data or move money:
// bulk delete, merge, the personal-data routes and store credit adjustments.
const Need kManage = any_of({"manage_customers"});

// Matches eleven characters: A or P, nine digits and a capital letter. Lower-case letters fail, so
// check_customer raises the text to upper case before matching.
const std::regex kKraPin("^[AP][0-9]{9}[A-Z]$");

using OrderLine = OrderFacts;

// Everything the list, the segments and the export read: customers with their order figures.
struct Book {
  std::vector<json> customers;                           // newest first
  std::map<std::string, std::vector<OrderLine>> orders;  // by customer id
  std::set<std::string> abandoned;  // customer ids and lower-cased e-mails with a checkout left behind
};

// Reads the shop's customers, orders and abandoned checkouts once and keys the last two for
// lookup, so figures_of can work out each customer's figures without going back to the database.
Book load_book(Db& db, const std::string& shop) {
  Book b;
  ListQuery q;
  q.limit = 1000000;
  b.customers = list_docs(db, shop, "customers", q).rows;
  // An order belongs to the id in customer._id or, where that is absent, to user_id. Absent
  // status, total and cancelled values are replaced in the query, so the loop below has to deal
  // with a null in the first column alone.
  auto s = db.prepare(
      "SELECT IFNULL(json_extract(body,'$.customer._id'), json_extract(body,'$.user_id')), "
      "IFNULL(json_extract(body,'$.status'),''), IFNULL(json_extract(body,'$.payment.status'),''), "
      "IFNULL(CAST(json_extract(body,'$.total') AS REAL),0), created_at, IFNULL(json_extract(body,'$.cancelled'),'0') "
      "FROM docs WHERE shop=?1 AND tbl='orders' AND deleted=0");
  s.bind(1, shop);
  while (s.step()) {
    // Without a customer id the order can be credited to nobody, so it adds to no one's figures.
    if (s.is_null(0)) continue;
    // The fields follow the column order of the query, so a change to one needs the same change to
    // the other. An empty total counts as 0 and a date that can't be parsed becomes 0.
    OrderLine o{s.text(1), s.text(2), std::stod(s.text(3).empty() ? "0" : s.text(3)), parse_iso(s.text(4)).value_or(0),
                s.integer(5) != 0};
    b.orders[s.text(0)].push_back(o);
  }
  // A checkout may carry a customer id, an e-mail address or both, and the address may sit in
  // three places. The first one present is taken and lower-cased in the query.
  auto a = db.prepare(
      "SELECT IFNULL(json_extract(body,'$.buyer_id'), IFNULL(json_extract(body,'$.customer._id'),'')), "
      "lower(IFNULL(json_extract(body,'$.email'), IFNULL(json_extract(body,'$.customer.email'), "
      "IFNULL(json_extract(body,'$.shipping_address.email'),'')))) FROM docs WHERE shop=?1 AND "
      "tbl='abandoned_checkouts' AND deleted=0");
  a.bind(1, shop);
  while (a.step()) {
    // Ids and addresses share one set. Blank values must stay out, or a customer without an id or
    // e-mail could match a checkout that has none either.
    if (!a.text(0).empty()) b.abandoned.insert(a.text(0));
    if (!a.text(1).empty()) b.abandoned.insert(a.text(1));
  }
  return b;
}

// Folds the customer's orders into the figures one at a time through add_order. A customer with no
// orders keeps the starting values of CustomerFigures.
CustomerFigures figures_of(const Book& b, const json& c) {
  CustomerFigures f;
  const std::string id = text_of(c, "_id");
  if (auto it = b.orders.find(id); it != b.orders.end()) {
    for (const auto& o : it->second) add_order(f, o);
  }
  // The e-mail is tried as well as the id, so a checkout left by someone who gave just an address
  // still counts. It is lower-cased to match how load_book stored it.
  f.abandoned =
      b.abandoned.count(id) || (!text_of(c, "email").empty() && b.abandoned.count(lower(text_of(c, "email"))));
  return f;
}

// The list's row: the stored record with its order figures.
json with_figures(json c, const CustomerFigures& f) {
  // Works on its own copy of the record, so the book stays unchanged. These values replace fields
  // of the same name in the stored record, and total_spent is in cents.
  c["total_orders"] = f.orders;
  c["total_spent"] = f.spent_cents;
  c["last_order_at"] = f.last_order_ms ? json(iso_ms(*f.last_order_ms)) : json(nullptr);
  return c;
}

// Built-in segments are looked up first, so a stored segment with the same id would not be
// reached. A deleted segment answers like a missing one. Stored rules are read from filters, with
// filter as the fallback key.
Result<SegmentFilter> segment_by_id(Db& db, const std::string& shop, const std::string& id) {
  if (auto builtin = builtin_segment(id)) return *builtin;
  auto doc = get_doc(db, shop, "segments", id);
  if (!doc || doc->deleted) return not_found("Segment not found");
  const json& body = doc->body;
  return parse_segment_filter(body.contains("filters") ? body["filters"] : body.value("filter", json::object()));
}

// Matches when the needle occurs anywhere in one of the fields or tags, whatever the case. First
// and last name are joined with a space, so "ann be" finds Ann Bell although neither name holds it
// alone. An empty needle matches everyone.
bool matches_search(const json& c, const std::string& needle) {
  if (needle.empty()) return true;
  const std::string n = lower(needle);
  auto has = [&](const std::string& v) { return lower(v).find(n) != std::string::npos; };
  const std::string name = text_of(c, "first_name") + " " + text_of(c, "last_name");
  for (const auto& v : {name, text_of(c, "name"), text_of(c, "email"), text_of(c, "phone"), text_of(c, "kra_pin")})
    if (has(v)) return true;
  for (const auto& t : c.value("customer_tags", json::array()))
    if (t.is_string() && has(t.get<std::string>())) return true;
  return false;
}

// This is the sort key for names, not text for display. Customers with no name sort by their
// e-mail, and lower-casing keeps capitals from sorting ahead of small letters.
std::string display_name(const json& c) {
  std::string n = trim(text_of(c, "first_name") + " " + text_of(c, "last_name"));
  if (n.empty()) n = text_of(c, "email");
  return lower(n);
}

// The customers a list, an export or a segment preview selects, newest first unless sorted.
struct Selection {
  // The ids are one comma-separated text, as they arrive in the query. An empty segment, search or
  // ids field sets no limit, and the limits that are set must all hold.
  std::string segment_id, search, sort = "created_at", ids;
  bool descending = true;
  std::optional<SegmentFilter> filter;  // an unsaved filter (the segment preview)
};

// Resolves the filter, splits the ids, loads the book, then tests each customer and sorts what is
// left. The list, the export, the segment preview and the segment counts all come through here, so
// a change to the rules reaches all four.
Result<std::vector<json>> select_customers(Db& db, const std::string& shop, const Selection& sel) {
  // An unsaved filter wins over segment_id. The segment is looked up just when no filter was
  // given, and an unknown id ends the call with its error instead of selecting everyone.
  std::optional<SegmentFilter> filter = sel.filter;
  if (!filter && !sel.segment_id.empty()) {
    TRY(f, segment_by_id(db, shop, sel.segment_id));
    filter = std::move(f);
  }
  std::set<std::string> ids;
  // Splits at commas, trims each piece and drops blanks: "a, b,," gives a and b. If nothing usable
  // remains, the set is empty and the test below lets every customer through.
  for (size_t pos = 0; pos < sel.ids.size();) {
    auto end = sel.ids.find(',', pos);
    if (end == std::string::npos) end = sel.ids.size();
    if (auto id = trim(sel.ids.substr(pos, end - pos)); !id.empty()) ids.insert(id);
    pos = end + 1;
  }
  const Book book = load_book(db, shop);
  // Taken once, so rules that depend on the time judge all customers at the same moment.
  const int64_t now = now_ms();
  std::vector<json> out;
  for (const auto& c : book.customers) {
    if (!ids.empty() && !ids.count(text_of(c, "_id"))) continue;
    if (!matches_search(c, sel.search)) continue;
    // The cheap id and search tests run first, so figures are worked out just for customers who
    // pass them.
    const CustomerFigures f = figures_of(book, c);
    if (filter && !segment_matches(*filter, customer_facts(c, f, now))) continue;
    out.push_back(with_figures(c, f));
  }
  // A missing or null field becomes an empty text, which sorts before ordinary text when ascending
  // and after it when descending. Customers with no last order thus come last in a newest-first
  // list.
  auto key = [&](const json& c) -> json {
    if (sel.sort == "name") return display_name(c);
    if (sel.sort == "total_orders" || sel.sort == "total_spent") return c.value(sel.sort, 0);
    const auto it = c.find(sel.sort);
    return it == c.end() || it->is_null() ? json("") : *it;
  };
  // Stable, so customers with equal keys keep the newest-first order of the book.
  std::stable_sort(out.begin(), out.end(), [&](const json& a, const json& b) {
    const json ka = key(a), kb = key(b);
    // Numbers must be compared as numbers: as text, 10 would sort before 9. Everything else is
    // compared as its JSON text.
    const bool less = ka.is_number() && kb.is_number() ? ka.get<double>() < kb.get<double>() : ka.dump() < kb.dump();
    // The reverse order is worked out on its own and not as "not less". Equal keys would then each
    // claim to come before the other, which breaks the ordering std::stable_sort requires.
    const bool greater = ka.is_number() && kb.is_number() ? kb.get<double>() < ka.get<double>() : kb.dump() < ka.dump();
    return sel.descending ? greater : less;
  });
  return out;
}

Selection selection_from_query(const Ctx& c) {
  Selection sel;
  sel.segment_id = trim(c.query("segment_id"));
  // The word all stands for no segment, so it must be cleared before segment_by_id tries to find
  // it.
  if (sel.segment_id == "all") sel.segment_id.clear();
  sel.search = trim(c.query("search", c.query("q")));
  sel.ids = c.query("ids");
  const std::string sort = c.query("sort", "created_at");
  // Just these names are taken over as sort fields. Anything else leaves sort at its default,
  // created_at, without an error.
  for (const char* allowed : {"created_at", "updated_at", "name", "total_orders", "total_spent", "email", "first_name",
                              "last_name", "last_order_at"})
    if (sort == allowed) sel.sort = sort;
  const std::string dir = lower(c.query("sort_dir", ""));
  // With no direction given, names run from A to Z and every other field runs from high to low or
  // new to old. When one is given, any word except asc means descending.
  sel.descending = dir.empty() ? sel.sort != "name" : dir != "asc";
  return sel;
}

// The shared rules of a created or edited customer.
Status check_customer(Ctx& c, json& b, const Doc* stored) {
  TRY_STATUS(check_customer_fields(b));
  // Store credit moves only through its ledger (the adjust action and its own permission).
  if (stored && stored->body.contains("store_credit"))
    b["store_credit"] = stored->body["store_credit"];
  else
    b.erase("store_credit");
  // Stored in lower case so that later comparisons need not care how the address was typed.
  if (b.contains("email") && b["email"].is_string()) b["email"] = lower(trim(b["email"].get<std::string>()));
  if (b.contains("phone") && b["phone"].is_string()) b["phone"] = trim(b["phone"].get<std::string>());
  // Only a new or changed address is checked, so customers kept twice before can still be edited.
  const bool identity_changed = !stored || text_of(stored->body, "email") != text_of(b, "email") ||
                                text_of(stored->body, "phone") != text_of(b, "phone");
  // Empty for a new customer, as there is no stored record that could be mistaken for its twin.
  const std::string own_id = stored ? text_of(stored->body, "_id") : "";
  if (identity_changed)
    if (auto twin = c.app.store->read([&](Db& db) { return duplicate_customer(db, c.shop(), own_id, b); }))
      return *twin;
  // Null and blank text both clear the PIN by removing the key. Otherwise it is trimmed and raised
  // to upper case first, so " p051234567x" is accepted and stored as P051234567X.
  if (b.contains("kra_pin")) {
    if (b["kra_pin"].is_null()) {
      b.erase("kra_pin");
    } else {
      if (!b["kra_pin"].is_string()) return bad_request("kra_pin must be text");
      std::string pin = trim(b["kra_pin"].get<std::string>());
      for (auto& ch : pin) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (pin.empty())
        b.erase("kra_pin");
      else if (!std::regex_match(pin, kKraPin))
        return bad_request("KRA PIN looks wrong - expected e.g. P051234567X", "invalid_kra_pin");
      else
        b["kra_pin"] = pin;
    }
  }
  if (b.contains("customer_tags")) {
    if (!b["customer_tags"].is_array()) return bad_request("customer_tags must be a list of texts");
    // Rebuilt in the order sent, without blanks or repeats: [" VIP", "VIP", ""] becomes ["VIP"].
    // The comparison is exact, so "vip" and "VIP" stay two tags.
    json tags = json::array();
    for (const auto& t : b["customer_tags"]) {
      if (!t.is_string()) return bad_request("customer_tags must be a list of texts");
      const std::string v = trim(t.get<std::string>());
      if (!v.empty() && std::find(tags.begin(), tags.end(), v) == tags.end()) tags.push_back(v);
    }
    b["customer_tags"] = tags;
  }
  // Addresses that already have an id keep it, so references to them survive an edit. New ones get
  // theirs here.
  if (b.contains("addresses") && b["addresses"].is_array())
    for (auto& a : b["addresses"])
      if (a.is_object() && !a.contains("_id")) a["_id"] = object_id();
  if (!b.contains("status")) b["status"] = "active";
  return ok_status();
}

// Accepts the rules under filters or filter but stores them under filters alone. The rules are
// parsed before saving, so a segment that can't be evaluated is refused here and not when someone
// opens it.
Status check_segment(Ctx&, json& b, const Doc*) {
  if (text_of(b, "name").empty() || trim(text_of(b, "name")).empty()) return bad_request("Give your segment a name");
  b["name"] = trim(text_of(b, "name"));
  json filter = b.contains("filters") ? b["filters"] : b.value("filter", json::object());
  TRY(parsed, parse_segment_filter(filter));
  // A segment without rules is refused even though it parses.
  if (parsed.rules.empty()) return bad_request("Add at least one rule", "invalid_filter");
  // Writes the match mode out in full, so the stored rules don't depend on the parser's default.
  filter["match"] = parsed.match_any ? "any" : "all";
  b["filters"] = filter;
  b.erase("filter");
  return ok_status();
}

const Group kBuyers{"/buyers",
                    "customers",
                    "buyers",
                    kRead,
                    kEdit,
                    kRead,
                    kManage,
                    {"first_name", "last_name", "email", "phone", "name"},
                    {"status", "kra_pin"},
                    check_customer};
const Group kSegments{"/buyers/segments", "segments", "segments", kRead, kEdit, {}, {}, {"name"}, {}, check_segment};

std::string today() { return now_iso().substr(0, 10); }

std::string import_text(const Ctx& c) {
  return c.req.has_file("file") ? c.req.get_file_value("file").content : std::string();
}

// The samples are capped at 20 errors and 10 previews to keep the answer small, while the counts
// still cover the whole file.
json import_answer(const ImportPlan& plan) {
  json errors = json::array(), preview = json::array();
  for (const auto& r : plan.rows) {
    if (!r.error.empty() && errors.size() < 20)
      errors.push_back({{"line", r.line}, {"message", r.error}, {"email", r.email}});
    if (r.error.empty() && preview.size() < 10) preview.push_back(r.preview);
  }
  return {{"total_rows", plan.rows.size()}, {"new", plan.created},     {"updated", plan.updated},
          {"invalid", plan.invalid},        {"sample_errors", errors}, {"preview_rows", preview}};
}

// Shared by the preflight and the import itself, so both judge a file by the same rules. It writes
// nothing; the caller decides what to do with the plan.
Result<ImportPlan> plan_for(Ctx& c, Db& db) {
  if (!c.req.has_file("file")) return bad_request("Send the CSV file as the multipart part named file", "missing_file");
  std::map<std::string, std::string> by_email;
  ListQuery q;
  q.limit = 1000000;
  // Reverses the usual newest-first order. Since the loop keeps the first customer seen for an
  // address, the older of two customers with the same e-mail is the one an import updates.
  q.descending = false;
  for (const auto& row : list_docs(db, c.shop(), "customers", q).rows)
    if (auto e = lower(trim(text_of(row, "email"))); !e.empty() && !by_email.count(e))
      by_email[e] = text_of(row, "_id");
  // The lookup is exact and the keys are trimmed and lower-cased, so an address finds its customer
  // when it is passed in that same form.
  return plan_import(import_text(c), [&](const std::string& email) -> std::optional<std::string> {
    auto it = by_email.find(email);
    if (it == by_email.end()) return std::nullopt;
    return it->second;
  });
}

// Builds the detail page's figures from the full order records. Amounts here are in whole currency
// units, unlike the cents that the list's total_spent carries.
json customer_stats(const json& c, const std::vector<json>& orders) {
  double spent = 0, open = 0;
  int64_t paid = 0, unpaid = 0, counted = 0, first = 0, last = 0;
  for (const auto& o : orders) {
    const std::string status = text_of(o, "status");
    const json pay = o.value("payment", json::object());
    const std::string ps = pay.is_object() ? text_of(pay, "status") : "";
    // Drafts, abandoned orders and cancelled ones, in either spelling or by the flag, count
    // towards nothing.
    if (o.value("cancelled", false) || status == "cancelled" || status == "canceled" || status == "draft" ||
        status == "abandoned")
      continue;
    const double total = o.value("total", 0.0);
    const int64_t at = parse_iso(text_of(o, "created_at")).value_or(0);
    ++counted;
    if (!first || at < first) first = at;
    if (at > last) last = at;
    // Paid orders add to spent, and pending, due_later or blank ones to the open balance. Orders
    // with some other payment status still count in total_orders but in neither sum.
    if (ps == "paid") {
      spent += total;
      ++paid;
    } else if (ps == "pending" || ps == "due_later" || ps.empty()) {
      open += total;
      ++unpaid;
    }
  }
  json credit = c.value("store_credit", json::object());
  return {{"total_spent", round2(spent)},
          {"open_balance", round2(open)},
          {"aov", paid ? round2(spent / static_cast<double>(paid)) : 0.0},
          {"unpaid_count", unpaid},
          {"total_orders", counted},
          {"avg_order_interval_days",
           counted > 1 ? json(round2(static_cast<double>(last - first) / 86400000.0 / static_cast<double>(counted - 1)))
                       : json(nullptr)},
          {"last_order_at", last ? json(iso_ms(last)) : json(nullptr)},
          {"store_credit", credit.is_object() ? credit : json::object()}};
}

std::vector<json> orders_of(Db& db, const std::string& shop, const std::string& id) {
  ListQuery q;
  q.limit = 500;
  q.filters = {{"customer._id", id}};
  return list_docs(db, shop, "orders", q).rows;
}

// Puts events from several sources into one list and sorts it newest first.
json timeline_of(const json& c, const std::vector<json>& orders, const std::vector<json>& credits) {
  json events = json::array();
  auto add = [&](const std::string& type, const std::string& message, const json& at) {
    // An event without a text date is left out. This is how a customer who was never invited, or
    // never asked for their data, gets no such entry.
    if (at.is_string()) events.push_back({{"type", type}, {"message", message}, {"created_at", at}});
  };
  add("created", "Customer created", c.value("created_at", json(nullptr)));
  for (const auto& o : orders)
    add("order", "Order " + text_of(o, "order_number") + " placed", o.value("created_at", json(nullptr)));
  for (const auto& t : credits)
    add("store_credit",
        "Store credit " + std::string(t.value("amount_cents", 0) >= 0 ? "added" : "used") + ": KES " +
            std::to_string(std::llabs(t.value("amount_cents", int64_t{0})) / 100),
        t.value("created_at", json(nullptr)));
  add("invite", "Account invitation sent", c.value("invited_at", json(nullptr)));
  add("data_request", "Personal data requested", c.value("data_request_at", json(nullptr)));
  // ISO timestamps in one common format sort by time when compared as text, so they need no
  // parsing.
  std::sort(events.begin(), events.end(), [](const json& a, const json& b) {
    return a["created_at"].get<std::string>() > b["created_at"].get<std::string>();
  });
  return events;
}

// The seller record is stored under the shop's own id, which is why shop is passed twice.
std::string store_name(WriteTx& tx, const std::string& shop) {
  auto seller = tx.get(shop, "sellers", shop);
  return seller ? seller->body.value("store_name", "our shop") : "our shop";
}

// Hands back the body, which the callers change and then store themselves with tx.put. A deleted
// customer is treated as missing, so none of them can bring one back by writing to it.
Result<json> stored_customer(WriteTx& tx, const std::string& shop, const std::string& id) {
  auto doc = tx.get(shop, "customers", id);
  if (!doc || doc->deleted) return not_found("Customer not found");
  return doc->body;
}

}  // namespace

void add_customer_routes(App& app) {
  // Segments come first: their fixed words would otherwise be read as customer ids.
  app.route("POST", "/api/v1/buyers/segments/evaluate", {Gate::Session, kRead}, [](Ctx& c) -> Result<json> {
    const json& b = c.body;
    // The rules may come under filters, under filter, or as the whole body.
    const json filter = b.contains("filters") ? b["filters"] : b.contains("filter") ? b["filter"] : b;
    TRY(parsed, parse_segment_filter(filter));
    Selection sel;
    sel.filter = parsed;
    // Limits just the sample, between 0 and 20. The count below still covers all matches.
    const int sample = std::clamp(b.value("limit", 5), 0, 20);
    TRY(rows, c.app.store->read([&](Db& db) { return select_customers(db, c.shop(), sel); }));
    json samples = json::array();
    for (size_t i = 0; i < rows.size() && static_cast<int>(i) < sample; ++i) samples.push_back(rows[i]);
    return json{{"count", rows.size()}, {"total", rows.size()}, {"sample", samples}, {"customers", samples}};
  });
  app.route("GET", "/api/v1/buyers/segments", {Gate::Session, kRead, false}, [](Ctx& c) -> Result<json> {
    return c.app.store->read([&](Db& db) -> Result<json> {
      ListQuery q;
      q.limit = 500;
      q.descending = false;
      auto page = list_docs(db, c.shop(), "segments", q);
      json out = json::array();
      for (auto& s : page.rows) {
        Selection sel;
        sel.segment_id = text_of(s, "_id");
        // Counts are worked out afresh on each request by running the full selection for each
        // segment.
        auto rows = select_customers(db, c.shop(), sel);
        // If a segment's selection fails, its count is null, so one bad segment does not fail the
        // whole list.
        s["count"] = rows ? json(rows->size()) : json(nullptr);
        out.push_back(std::move(s));
      }
      return json{{"segments", out}, {"total", page.total}};
    });
  });
  // Added after the list route above, so that the list with its counts answers instead of the
  // group's plain one.
  add_group(app, kSegments);

  app.route("GET", "/api/v1/buyers", {Gate::Session, kRead, false}, [](Ctx& c) -> Result<json> {
    const Selection sel = selection_from_query(c);
    // Text that isn't a number reads as 0 and is then raised to the lowest allowed value, here and
    // for the limit.
    const int page = std::max(1, std::atoi(c.query("page", "1").c_str()));
    const int limit = std::clamp(std::atoi(c.query("limit", "50").c_str()), 1, 1000);
    TRY(rows, c.app.store->read([&](Db& db) { return select_customers(db, c.shop(), sel); }));
    // Runs before the total is taken, so the page count fits the filtered list. A customer without
    // a status counts as active, the same default that check_customer stores.
    if (const std::string status = c.query("status"); !status.empty() && status != "all")
      std::erase_if(rows, [&](const json& r) { return r.value("status", "active") != status; });
    json list = json::array();
    // Page 3 with a limit of 50 starts at index 100. A page past the end gives an empty list, not
    // an error.
    for (size_t i = static_cast<size_t>(page - 1) * limit; i < rows.size() && list.size() < static_cast<size_t>(limit);
         ++i)
      list.push_back(rows[i]);
    // The page count rounds up: 101 customers at 50 a page give (101 + 49) / 50 = 3, and none give
    // 0.
    const auto total = static_cast<int64_t>(rows.size());
    return json{{"buyers", list}, {"customers", list}, {"total", total},
                {"page", page},   {"limit", limit},    {"pages", (total + limit - 1) / limit}};
  });

  app.route("POST", "/api/v1/buyers/export", {Gate::Session, kEdit, false}, [](Ctx& c) -> Result<json> {
    TRY(rows, c.app.store->read([&](Db& db) { return select_customers(db, c.shop(), selection_from_query(c)); }));
    std::string csv =
        "id,email,first_name,last_name,phone,kra_pin,tags,marketing_email,marketing_sms,language,address_line_1,"
        "address_line_2,city,state,postal_code,country,notes,total_orders,total_spent,created_at\n";
    // Cells are written in the order of the header above, so a new column must be added at the
    // same position in both.
    for (const auto& b : rows) {
      std::string tags;
      for (const auto& t : b.value("customer_tags", json::array()))
        if (t.is_string()) tags += (tags.empty() ? "" : "|") + t.get<std::string>();
      json consent = b.value("marketing_consent", json::object());
      if (!consent.is_object()) consent = json::object();
      // The newer consent record decides if it mentions e-mail at all. Otherwise the single
      // marketing_opt_in flag is used.
      const bool email_ok =
          consent.contains("email") ? consent.value("email", false) : b.value("marketing_opt_in", false);
      json address = json::object();
      // Takes the first address, then lets one marked as default replace it, so a customer with no
      // default still exports an address.
      for (const auto& a : b.value("addresses", json::array()))
        if (a.is_object() && (address.empty() || a.value("is_default", false))) address = a;
      std::string line = csv_cell(text_of(b, "_id"));
      for (const std::string& v : {text_of(b, "email"), text_of(b, "first_name"), text_of(b, "last_name"),
                                   text_of(b, "phone"), text_of(b, "kra_pin"), tags})
        line += "," + csv_cell(v);
      line += std::string(",") + (email_ok ? "true" : "false") + "," + (consent.value("sms", false) ? "true" : "false");
      line += "," + csv_cell(text_of(b, "locale"));
      for (const char* k : {"address_line_1", "address_line_2", "city", "state", "postal_code", "country"})
        line += "," + csv_cell(text_of(address, k));
      line += "," + csv_cell(text_of(b, "notes")) + "," + std::to_string(b.value("total_orders", 0)) + ",";
      char spent[32];
      // Turns cents into units for the file: 12345 is written as 123.45.
      std::snprintf(spent, sizeof spent, "%.2f", static_cast<double>(b.value("total_spent", int64_t{0})) / 100.0);
      line += std::string(spent) + "," + csv_cell(text_of(b, "created_at"));
      csv += line + "\n";
    }
    // The file is the response, so the handler returns an empty JSON value.
    send_file(c, "customers-" + today() + ".csv", "text/csv; charset=utf-8", csv);
    return json();
  });

  app.route("POST", "/api/v1/buyers/import/preflight", {Gate::Session, kEdit, true, true}, [](Ctx& c) -> Result<json> {
    // Plans under a read alone, so the user sees the counts and errors before anything is stored.
    TRY(plan, c.app.store->read([&](Db& db) { return plan_for(c, db); }));
    return import_answer(plan);
  });
  app.route("POST", "/api/v1/buyers/import", {Gate::Session, kEdit, true, true}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // The plan is made again inside the write transaction, so rows are matched against the
      // customers as they are now and not as they were at the preflight.
      TRY(plan, plan_for(c, tx.db()));
      int created = 0, updated = 0;
      for (const auto& r : plan.rows) {
        // Rows with an error are passed over and the good ones are still stored.
        if (!r.error.empty()) continue;
        // An existing customer's stored record is the base, and the row's fields are applied on
        // top of it. The id was listed earlier in this same transaction, which the direct use of
        // the result relies on.
        json body = r.existing ? tx.get(c.shop(), "customers", *r.existing)->body : json{{"status", "active"}};
        body = apply_import_row(std::move(body), r.fields);
        if (body.contains("addresses") && body["addresses"].is_array())
          for (auto& a : body["addresses"])
            if (a.is_object() && !a.contains("_id")) a["_id"] = object_id();
        tx.put(c.shop(), "customers", r.existing.value_or(object_id()), body);
        ++(r.existing ? updated : created);
      }
      json out = import_answer(plan);
      out["created"] = created;
      out["updated"] = updated;
      out["skipped"] = plan.invalid;
      return out;
    });
  });

  app.route("POST", "/api/v1/buyers/bulk", {Gate::Session, kEdit}, [](Ctx& c) -> Result<json> {
    const std::string action = c.body.value("action", "");
    const json ids = c.body.value("ids", json::array());
    if (!ids.is_array()) return bad_request("ids must be a list");
    if (ids.size() > 10000) return bad_request("Choose at most 10,000 customers at once");
    const json payload = c.body.value("payload", json::object());
    json tags = payload.is_object() && payload.contains("tags") ? payload["tags"] : c.body.value("tags", json::array());
    if (action != "delete" && action != "add_tags" && action != "remove_tags")
      return bad_request("Unknown bulk action", "invalid_action");
    // The route admits anyone who may edit, so deleting needs this second, stricter check.
    if (action == "delete" && !allows(c.who, kManage)) return forbidden();
    if (action != "delete") {
      if (!tags.is_array() || tags.empty()) return bad_request("Name at least one tag");
      // Trimmed in the same way as check_customer does it, because tags are found by exact
      // comparison when they are added or removed.
      for (auto& t : tags) {
        if (!t.is_string() || trim(t.get<std::string>()).empty()) return bad_request("Tags must be texts");
        t = trim(t.get<std::string>());
      }
    }
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      int modified = 0;
      for (const auto& id : ids) {
        // Ids that are not text, unknown or already deleted are skipped, so one stale choice
        // doesn't stop the batch. They are left out of modified.
        if (!id.is_string()) continue;
        auto doc = tx.get(c.shop(), "customers", id.get<std::string>());
        if (!doc || doc->deleted) continue;
        if (action == "delete") {
          tx.remove(c.shop(), "customers", id.get<std::string>());
        } else {
          json body = doc->body;
          json have = body.value("customer_tags", json::array());
          if (!have.is_array()) have = json::array();
          for (const auto& t : tags) {
            // Searched again for each tag, since adding or erasing an element makes earlier
            // positions invalid.
            auto pos = std::find(have.begin(), have.end(), t);
            if (action == "add_tags" && pos == have.end()) have.push_back(t);
            if (action == "remove_tags" && pos != have.end()) have.erase(pos);
          }
          body["customer_tags"] = have;
          tx.put(c.shop(), "customers", id.get<std::string>(), body);
        }
        ++modified;
      }
      return json{{"success", true}, {"modified", modified}};
    });
  });

  app.route("GET", "/api/v1/buyers/{id}", {Gate::Session, kRead, false}, [](Ctx& c) -> Result<json> {
    return c.app.store->read([&](Db& db) -> Result<json> {
      auto doc = get_doc(db, c.shop(), "customers", c.param("id"));
      if (!doc || doc->deleted) return not_found("Customer not found");
      auto orders = orders_of(db, c.shop(), c.param("id"));
      ListQuery q;
      q.limit = 200;
      q.filters = {{"buyer_id", c.param("id")}};
      const auto credits = list_docs(db, c.shop(), "store_credit_transactions", q).rows;
      json stats = customer_stats(doc->body, orders);
      json customer = doc->body;
      customer["total_orders"] = stats["total_orders"];
      // Back to cents, to match the list. Rounding is needed because 19.99 * 100 comes out just
      // below 1999 in floating point, and plain truncation would give 1998.
      customer["total_spent"] = std::llround(stats["total_spent"].get<double>() * 100);
      json out = {{"customer", customer},
                  {"buyer", customer},
                  {"stats", stats},
                  {"last_order", orders.empty() ? json(nullptr) : orders.front()},
                  {"timeline", timeline_of(doc->body, orders, credits)}};
      // Moved last, because last_order and the timeline above still read from it.
      out["orders"] = std::move(orders);
      return out;
    });
  });

  // Folds each duplicate into a copy of the kept record, moves its orders and credit history over
  // and removes it. The kept customer is written once, at the end. A dry run does the same folding
  // but writes nothing.
  app.route("POST", "/api/v1/buyers/{id}/merge", {Gate::Session, kManage}, [](Ctx& c) -> Result<json> {
    const json dups = c.body.value("duplicate_ids", json::array());
    if (!dups.is_array() || dups.empty()) return bad_request("duplicate_ids must name the customers to merge in");
    const bool dry = c.body.value("dry_run", false);
    const std::string keep_id = c.param("id");
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      TRY(merged, stored_customer(tx, c.shop(), keep_id));
      int count = 0, moved = 0;
      for (const auto& d : dups) {
        // The kept customer may appear in its own list of duplicates. Without this it would be
        // merged into itself and then removed.
        if (!d.is_string() || d.get<std::string>() == keep_id) continue;
        const std::string other_id = d.get<std::string>();
        auto other = tx.get(c.shop(), "customers", other_id);
        if (!other || other->deleted) return not_found("Customer " + other_id + " not found");
        const json& o = other->body;
        for (auto it = o.begin(); it != o.end(); ++it) {
          const std::string& k = it.key();
          // The kept customer's identity and dates stay its own.
          if (k == "_id" || k == "created_at" || k == "updated_at") continue;
          if (k == "customer_tags" || k == "addresses") {
            json have = merged.value(k, json::array());
            if (!have.is_array()) have = json::array();
            for (const auto& v : it.value())
              if (std::find(have.begin(), have.end(), v) == have.end()) {
                json copy = v;
                // A default address carried over would compete with the kept customer's default,
                // so the copy loses the mark.
                if (k == "addresses" && copy.is_object()) copy["is_default"] = false;
                have.push_back(copy);
              }
            merged[k] = have;
          } else if (k == "store_credit" && it.value().is_object()) {
            json credit = merged.value("store_credit", json::object());
            if (!credit.is_object()) credit = json::object();
            // Balances are added per currency: KES 500 and a duplicate's KES 250 and USD 100 make
            // KES 750 and USD 100. Values that are not whole numbers are ignored.
            for (auto m = it.value().begin(); m != it.value().end(); ++m)
              if (m.value().is_number_integer())
                credit[m.key()] = credit.value(m.key(), int64_t{0}) + m.value().get<int64_t>();
            merged["store_credit"] = credit;
          } else if (k == "notes" && it.value().is_string() && !it.value().get<std::string>().empty() &&
                     !text_of(merged, "notes").empty()) {
            // Both notes are kept, one below the other. If the kept customer has none, the rule
            // below copies the duplicate's instead.
            merged["notes"] = text_of(merged, "notes") + "\n" + it.value().get<std::string>();
          } else if (!merged.contains(k) || merged[k].is_null() ||
                     (merged[k].is_string() && merged[k].get<std::string>().empty())) {
            merged[k] = it.value();
          }
        }
        // The duplicate's orders and credit history now belong to the kept customer.
        for (auto order : orders_of(tx.db(), c.shop(), other_id)) {
          // Counted before the dry-run check, so the preview can report how many orders would
          // move.
          ++moved;
          if (dry) continue;
          order["customer"]["_id"] = keep_id;
          tx.put(c.shop(), "orders", order["_id"].get<std::string>(), order);
        }
        if (!dry) {
          ListQuery q;
          q.limit = 100000;
          q.filters = {{"buyer_id", other_id}};
          for (auto t : list_docs(tx.db(), c.shop(), "store_credit_transactions", q).rows) {
            // The ledger follows the balance added above, so the kept customer's transactions
            // still account for its credit.
            t["buyer_id"] = keep_id;
            tx.put(c.shop(), "store_credit_transactions", t["_id"].get<std::string>(), t);
          }
          tx.remove(c.shop(), "customers", other_id);
        }
        ++count;
      }
      if (dry)
        return json{
            {"dry_run", true}, {"merged", count}, {"orders_moved", moved}, {"buyer", merged}, {"customer", merged}};
      // Stored after the loop, so the record holds what every duplicate contributed.
      json saved = tx.put(c.shop(), "customers", keep_id, merged);
      return json{{"merged", count}, {"orders_moved", moved}, {"buyer", saved}, {"customer", saved}};
    });
  });

  app.route("POST", "/api/v1/buyers/{id}/invite", {Gate::Session, kEdit}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      TRY(b, stored_customer(tx, c.shop(), c.param("id")));
      const std::string email = text_of(b, "email");
      if (email.empty()) return bad_request("This customer has no email address", "no_email");
      // The message, the invited_at stamp and the customer record go through one write
      // transaction. The stamp is what puts the invitation on the timeline.
      c.app.deliver(tx, email, "email", "customer_invite", "",
                    "You're invited to create your account at " + store_name(tx, c.shop()) + ".");
      b["invited_at"] = now_iso();
      return json{{"success", true}, {"customer", tx.put(c.shop(), "customers", c.param("id"), b)}};
    });
  });

  // Personal data: only the owner or staff who manage customers.
  app.route("POST", "/api/v1/buyers/{id}/gdpr-request", {Gate::Session, kManage}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      TRY(b, stored_customer(tx, c.shop(), c.param("id")));
      const std::string email = text_of(b, "email");
      if (email.empty()) return bad_request("This customer has no email address", "no_email");
      // Read once, so the time stored on the customer and the time in the answer are the same.
      const std::string at = now_iso();
      // The export itself is kept with the request; the message only says it is on its way.
      tx.put(c.shop(), "data_requests", object_id(),
             {{"buyer_id", c.param("id")},
              {"email", email},
              {"status", "sent"},
              {"requested_by", c.who.account},
              {"export", {{"customer", b}, {"orders", orders_of(tx.db(), c.shop(), c.param("id"))}}}});
      c.app.deliver(tx, email, "email", "customer_data_export", "",
                    "The personal data " + store_name(tx, c.shop()) + " keeps about you is ready.");
      // Set after the copy of the record went into the export, so the export shows the customer as
      // it was before this request.
      b["data_request_at"] = at;
      tx.put(c.shop(), "customers", c.param("id"), b);
      return json{{"success", true}, {"queued", true}, {"requested_at", at}};
    });
  });
  app.route("POST", "/api/v1/buyers/{id}/gdpr-erase", {Gate::Session, kManage}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // A missing or already deleted customer is refused here, before erase_customer is called on
      // the record in the same transaction.
      TRY(b, stored_customer(tx, c.shop(), c.param("id")));
      return json{{"success", true}, {"customer", erase_customer(tx, c.shop(), b)}};
    });
  });

  app.route("POST", "/api/v1/buyers/{id}/store-credit/adjust", {Gate::Session, kManage}, [](Ctx& c) -> Result<json> {
    // Zero would leave a ledger entry that moves nothing, and fractions such as 10.5 are refused
    // because amounts are kept in whole cents. Negative amounts are allowed and take credit away.
    if (!c.body.contains("amount_cents") || !c.body["amount_cents"].is_number_integer() || c.body["amount_cents"] == 0)
      return bad_request("amount_cents must be a whole number of cents other than 0");
    const int64_t amount = c.body["amount_cents"].get<int64_t>();
    const std::string currency = c.body.value("currency", "KES");
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      TRY(body, stored_customer(tx, c.shop(), c.param("id")));
      json credit = body.value("store_credit", json::object());
      if (!credit.is_object()) credit = json::object();
      // Each currency has its own balance and starts at 0. With 500 stored, -200 leaves 300, while
      // -600 would leave -100 and is refused before anything is written.
      const int64_t balance = credit.value(currency, int64_t{0}) + amount;
      if (balance < 0) return bad_request("The customer has less store credit than that", "insufficient_credit");
      credit[currency] = balance;
      body["store_credit"] = credit;
      // The entry keeps the balance after the move as well as the amount, so the history can be
      // read without adding it up. It is written in the same transaction as the customer's new
      // balance.
      json t = tx.put(c.shop(), "store_credit_transactions", object_id(),
                      {{"buyer_id", c.param("id")},
                       {"amount_cents", amount},
                       {"currency", currency},
                       {"balance_cents", balance},
                       {"reason", c.body.value("reason", "")},
                       {"actor_type", c.who.owner ? "owner" : "staff"}});
      json saved = tx.put(c.shop(), "customers", c.param("id"), body);
      return json{{"buyer", saved},
                  {"customer", saved},
                  {"transaction", t},
                  {"balance_cents", balance},
                  {"store_credit", credit}};
    });
  });
  app.route("GET", "/api/v1/buyers/{id}/store-credit/transactions", {Gate::Session, kRead, false},
            [](Ctx& c) -> Result<json> {
              ListQuery q;
              q.limit = 500;
              // Transactions point to their customer through buyer_id, the field that a merge
              // rewrites.
              q.filters = {{"buyer_id", c.param("id")}};
              auto page =
                  c.app.store->read([&](Db& db) { return list_docs(db, c.shop(), "store_credit_transactions", q); });
              return json{{"transactions", page.rows}, {"total", page.total}};
            });
  // Added last, so the list, detail and fixed-word routes above are met before the group's general
  // ones.
  add_group(app, kBuyers);
}

}  // namespace tendora
