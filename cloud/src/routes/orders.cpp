// Orders: the lists with their filters, the actions on one order (each noted on its timeline),
// drafts, archived orders, abandoned checkouts and the CSV export.
#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/csv.hpp"
#include "domain/sale.hpp"
#include "domain/seller_order.hpp"
#include "domain/validation.hpp"
#include "routes/records.hpp"
#include "sales.hpp"

namespace tendora {
namespace {

// Turns request parameters into SQL conditions over stored JSON order bodies, and changes one
// order at a time inside a write transaction. The list and the export share order_query, order_by
// and run_query, so they filter and sort alike. A change loads the stored body, edits a copy in
// memory, usually adds an event through note_event, and only then saves, so an error returned
// before the save leaves the record as it was. Reading one order goes through order_for, which
// also accepts a client key, and timeline_of builds its history from stored and derived events.
const Need kOrders = any_of({"manage_orders"});

// Fixed SQL conditions over an order's body; values only ever arrive as bound parameters.
constexpr const char* kCancelled =
    "(IFNULL(CAST(json_extract(body,'$.cancelled') AS TEXT),'0')='1' OR IFNULL(json_extract(body,'$.status'),'') IN "
    "('cancelled','canceled'))";
// SQLite's json_extract gives JSON true as the integer 1, hence the cast to text and the
// comparison with '1'. IFNULL matters because this condition is also used under NOT: without it an
// order lacking both fields would yield NULL and drop out of the active lists.
constexpr const char* kArchived =
    "(IFNULL(CAST(json_extract(body,'$.archived') AS TEXT),'0')='1' OR "
    "IFNULL(json_extract(body,'$.status'),'')='archived')";
constexpr const char* kStatus = "IFNULL(json_extract(body,'$.status'),'')";
constexpr const char* kPayment = "IFNULL(json_extract(body,'$.payment.status'),'')";

// Collects the WHERE text and its values side by side. The two must stay in step: each placeholder
// in the text refers to a position in params.
struct OrderQuery {
  std::string where = " WHERE shop=?1 AND tbl='orders' AND deleted=0";
  std::vector<std::string> params;
  // Placeholder ?1 is the shop, so the first value pushed gets ?2, the second ?3, and so on.
  // run_query relies on the same offset of two when it binds params by index.
  std::string bind(std::string v) {
    params.push_back(std::move(v));
    return "?" + std::to_string(params.size() + 1);
  }
  void add(const std::string& condition) { where += " AND " + condition; }
};

// Builds the conditions for both the list and the export. The parameters combine with AND, and an
// unknown filter or bucket is refused instead of being ignored, so a typing error cannot return a
// wider list than the caller meant.
Result<OrderQuery> order_query(const Ctx& c) {
  OrderQuery q;
  const std::string status = trim(c.query("status"));
  if (status == "archived") {
    q.add(kArchived);
  } else {
    // The active lists leave archived orders and drafts to their own screens.
    q.add(std::string("NOT ") + kArchived);
    // Without a status, or with "all", drafts are hidden; asking for "draft" by name reaches the
    // last branch and lists them. Cancelled orders have their own branch because either the flag
    // or the status can mark them.
    if (status.empty() || status == "all")
      q.add(std::string(kStatus) + " <> 'draft'");
    else if (status == "cancelled" || status == "canceled")
      q.add(kCancelled);
    else
      q.add(std::string(kStatus) + " = " + q.bind(status));
  }
  const std::string filter = c.query("filter", "all");
  if (filter == "unfulfilled")
    q.add("IFNULL(json_extract(body,'$.fulfillment_status'),'unfulfilled') <> 'fulfilled'");
  else if (filter == "unpaid")
    q.add(std::string(kPayment) + " NOT IN ('', 'paid')");
  else if (filter == "open")
    q.add(std::string(kStatus) + " NOT IN ('cancelled','canceled','archived')");
  else if (filter == "local_delivery")
    q.add("IFNULL(json_extract(body,'$.delivery_method'),'') IN ('local_delivery','local-delivery','delivery')");
  else if (filter == "return_requests")
    q.add("(" + std::string(kStatus) +
          " IN ('returned','return_requested') OR json_extract(body,'$.return_status') IS NOT NULL)");
  else if (filter != "all")
    return bad_request("Unknown order filter " + filter, "invalid_filter");

  // The bucket narrows whatever status and filter have already selected. An order with no payment
  // status counts as awaiting payment here, while the "unpaid" filter above leaves it out.
  const std::string bucket = c.query("unpaid_bucket");
  if (bucket == "awaiting_payment")
    q.add(std::string(kPayment) + " IN ('pending','due_later','') AND " + kStatus +
          " NOT IN ('abandoned','draft') AND NOT " + kCancelled);
  else if (bucket == "failed")
    q.add(std::string(kPayment) + " = 'failed'");
  else if (bucket == "abandoned")
    q.add(std::string(kStatus) + " = 'abandoned'");
  else if (!bucket.empty())
    return bad_request("Unknown unpaid bucket " + bucket, "invalid_filter");

  // The range includes its start and excludes its end, so two adjoining ranges never both contain
  // the same order.
  for (const auto& [param, op] : {std::pair{"created_after", ">="}, std::pair{"created_before", "<"}}) {
    const std::string v = c.query(param);
    if (v.empty()) continue;
    const auto at = parse_iso(v);
    if (!at) return bad_request(std::string(param) + " must be an ISO 8601 time");
    // The time is parsed and written again by iso_ms, so the column is compared with one format
    // and not with the caller's spelling of it.
    q.add(std::string("created_at ") + op + " " + q.bind(iso_ms(*at)));
  }
  for (const char* f : {"payment_status", "etims_sync_status", "location_id", "platform", "fulfillment_status"}) {
    const std::string v = c.query(f);
    if (v.empty() || v == "all") continue;
    // Payment status sits one level down in the body; the other names are top-level fields.
    const std::string path = std::string(f) == "payment_status" ? "$.payment.status" : std::string("$.") + f;
    // The cast lets a field stored as a number equal the text value from the query. An order
    // without the field gives NULL and is left out. The two bind calls may run in either order,
    // because each placeholder carries the number of its own value.
    q.add("CAST(json_extract(body," + q.bind(path) + ") AS TEXT) = " + q.bind(v));
  }
  if (const std::string customer = c.query("customer_id"); !customer.empty())
    q.add("json_extract(body,'$.customer._id') = " + q.bind(customer));
  if (const std::string search = trim(c.query("search", c.query("q"))); !search.empty()) {
    // The search text is matched literally: the LIKE wildcards and the escape character get a
    // backslash in front. A search for 50%_A becomes %50\%\_a%, where only the outer percent signs
    // act as wildcards.
    std::string like = "%";
    for (char ch : lower(search)) {
      if (ch == '%' || ch == '_' || ch == '\\') like.push_back('\\');
      like.push_back(ch);
    }
    like += "%";
    // Bound once; every comparison below reuses this one placeholder.
    const std::string p = q.bind(like);
    std::string any;
    for (const char* path :
         {"$.order_number", "$.offline_number", "$.offline_order_number", "$.client_uuid", "$.customer.first_name",
          "$.customer.last_name", "$.customer.email", "$.customer.phone", "$.shipping_address.full_name",
          "$.shipping_address.email", "$.shipping_address.phone", "$.items[0].title"})
      any += std::string(any.empty() ? "" : " OR ") + "lower(IFNULL(json_extract(body,'" + path + "'),'')) LIKE " + p +
             " ESCAPE '\\'";
    // First and last name are also tested joined by a space, so "jane doe" finds a customer whose
    // two name fields each hold only half of it.
    any +=
        " OR lower(IFNULL(json_extract(body,'$.customer.first_name'),'') || ' ' || "
        "IFNULL(json_extract(body,'$.customer.last_name'),'')) LIKE " +
        p + " ESCAPE '\\'";
    // The parentheses are essential: AND binds tighter than OR, so without them a match on any
    // later field would bypass the shop, deleted and status conditions.
    q.add("(" + any + ")");
  }
  return q;
}

// The requested sort is only compared with known words and never copied into the SQL; an unknown
// word falls back to created_at. The direction comes from sort_dir, then from order, and is
// descending unless it says "asc".
std::string order_by(const Ctx& c) {
  const std::string sort = c.query("sort", "created_at");
  const bool asc = lower(c.query("sort_dir", c.query("order", "desc"))) == "asc";
  std::string key = "created_at";
  if (sort == "total")
    key = "CAST(json_extract(body,'$.total') AS REAL)";
  else if (sort == "order_number" || sort == "order")
    key = "json_extract(body,'$.order_number')";
  else if (sort == "updated_at")
    key = "updated_at";
  // The id breaks ties in the same direction. Without it, orders with equal keys could change
  // places between two queries and be repeated or skipped from page to page.
  return " ORDER BY " + key + (asc ? " ASC" : " DESC") + ", id" + (asc ? " ASC" : " DESC");
}

// One page of order bodies, with the number of orders that match before the limit is applied.
struct OrderPage {
  std::vector<json> rows;
  int64_t total = 0;
};

OrderPage run_query(Db& db, const std::string& shop, const OrderQuery& q, const std::string& order, int limit,
                    int64_t offset) {
  // Both statements share the same WHERE text, so one binder serves both. It must run on each of
  // them, since bindings belong to a statement.
  auto bind = [&](Stmt& s) {
    s.bind(1, shop);
    for (size_t i = 0; i < q.params.size(); ++i) s.bind(static_cast<int>(i + 2), q.params[i]);
  };
  OrderPage page;
  auto count = db.prepare("SELECT COUNT(*) FROM docs" + q.where);
  bind(count);
  if (count.step()) page.total = count.integer(0);
  // Limit and offset are integers here, so they can be joined into the text. An offset past the
  // last match gives no rows but still reports the total.
  auto s = db.prepare("SELECT body FROM docs" + q.where + order + " LIMIT " + std::to_string(limit) + " OFFSET " +
                      std::to_string(offset));
  bind(s);
  while (s.step()) page.rows.push_back(json::parse(s.view(0)));
  return page;
}

// Either mark is enough. The flag is needed because archiving overwrites the status, and a
// cancelled order must still count as cancelled afterwards.
bool is_cancelled(const json& o) {
  const std::string s = text_of(o, "status");
  return o.value("cancelled", false) == true || s == "cancelled" || s == "canceled";
}
bool is_paid(const json& o) {
  const json p = o.value("payment", json::object());
  return p.is_object() && text_of(p, "status") == "paid";
}

// The owner's name comes from the seller record, stored under the shop's own id; a staff member's
// comes from the staff record. The words "Owner" and "Staff" stand in only when that record is not
// found.
std::string actor_name(Ctx& c, WriteTx& tx) {
  if (c.who.owner) {
    auto seller = tx.get(c.shop(), "sellers", c.shop());
    return seller ? trim(seller->body.value("first_name", "") + " " + seller->body.value("last_name", "")) : "Owner";
  }
  auto staff = tx.get(c.shop(), "staff", c.who.staff_id);
  return staff ? trim(staff->body.value("first_name", "") + " " + staff->body.value("last_name", "")) : "Staff";
}

// Changes only the JSON passed in, so the caller must save the order afterwards for the event to
// last. A timeline that is missing or not a list is replaced by an empty one first, since
// push_back would throw on other values.
void note_event(Ctx& c, WriteTx& tx, json& order, const std::string& type, const std::string& message) {
  json timeline = order.value("timeline", json::array());
  if (!timeline.is_array()) timeline = json::array();
  timeline.push_back({{"type", type},
                      {"message", message},
                      {"created_at", now_iso()},
                      {"actor_name", actor_name(c, tx)},
                      {"actor_type", c.who.owner ? "owner" : "staff"}});
  order["timeline"] = timeline;
}

using Change = std::function<Status(Ctx&, WriteTx&, json&)>;

// POST /orders/{id}/verb: a checked change of one order, noted on its timeline by the change.
void add_order_action(App& app, const std::string& verb, Change change) {
  // The change is captured by value because the route's handler outlives this function call.
  app.route("POST", "/api/v1/orders/{id}/" + verb, {Gate::Session, kOrders}, [change](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), "orders", c.param("id"));
      if (!stored || stored->deleted) return not_found("Order not found");
      json b = stored->body;
      // A failed change returns here, before the put, so its partial edits exist only in the copy.
      // A change that finds nothing to do returns ok, and the order is then saved as it stood.
      TRY_STATUS(change(c, tx, b));
      json saved = tx.put(c.shop(), "orders", c.param("id"), b);
      return json{{"success", true}, {"order", saved}};
    });
  });
}

// The client key is tried when the id finds nothing and also when it finds a deleted order. The
// second check then covers a deleted record reached by either path.
Result<json> order_for(Db& db, const std::string& shop, const std::string& id) {
  auto doc = get_doc(db, shop, "orders", id);
  if (!doc || doc->deleted) {
    // A till sale is also found by its client key, as the device knows it.
    if (auto by_uuid = order_for_client_uuid(db, shop, id)) doc = get_doc(db, shop, "orders", *by_uuid);
  }
  if (!doc || doc->deleted) return not_found("Order not found");
  return doc->body;
}

// The server's timeline, the notes, and the system events it lacks, newest first.
json timeline_of(const json& o) {
  json events = json::array();
  // Remembers which kinds of event are already recorded, by type or, where that is empty, by
  // status, so that derived events do not duplicate them.
  std::set<std::string> kinds;
  for (const char* list : {"timeline", "internal_notes"})
    for (const auto& e : o.value(list, json::array()))
      if (e.is_object()) {
        events.push_back(e);
        kinds.insert(text_of(e, "type").empty() ? text_of(e, "status") : text_of(e, "type"));
      }
  // Adds a derived event only if its kind is absent and its time is text. An order cancelled
  // through the cancel action already has a "cancelled" event, so no second one appears.
  auto add = [&](const char* type, const char* message, const json& at) {
    if (!kinds.count(type) && at.is_string())
      events.push_back({{"type", type}, {"message", message}, {"created_at", at}});
  };
  add("created", "Order placed", o.value("created_at", json(nullptr)));
  if (is_paid(o)) {
    const json& p = o["payment"];
    // Uses the payment's own time when there is one, otherwise the time the order was created.
    add("paid", "Payment received", p.contains("paid_at") ? p["paid_at"] : o.value("created_at", json(nullptr)));
  }
  if (text_of(o, "fulfillment_status") == "fulfilled")
    add("fulfilled", "Order fulfilled", o.value("updated_at", json(nullptr)));
  // No cancellation time is looked up here; the order's last update stands in for it, as it does
  // for fulfilment above.
  if (o.value("cancelled", false) == true) add("cancelled", "Order cancelled", o.value("updated_at", json(nullptr)));
  // Entries without created_at are placed by their timestamp field instead.
  auto at = [](const json& e) { return e.contains("created_at") ? text_of(e, "created_at") : text_of(e, "timestamp"); };
  // Times are compared as text, which follows time order as long as they share one ISO format. The
  // sort is stable, so entries with equal times keep their order: timeline first, then notes, then
  // derived events.
  std::stable_sort(events.begin(), events.end(), [&](const json& a, const json& b) { return at(a) > at(b); });
  return events;
}

// Joins first and last name, and trimming removes the space left when one is missing. With no
// customer name it falls back to the shipping address, and the result is empty when neither has
// one.
std::string customer_name(const json& o) {
  const json c = o.value("customer", json::object());
  std::string n = c.is_object() ? trim(text_of(c, "first_name") + " " + text_of(c, "last_name")) : "";
  if (n.empty() && o.contains("shipping_address") && o["shipping_address"].is_object())
    n = trim(text_of(o["shipping_address"], "full_name"));
  return n;
}

// Two decimals with no currency and no thousands separator: 1234.5 becomes 1234.50. Used both for
// export cells and for timeline messages.
std::string money(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// One export column: its header and its cell.
struct Column {
  // The name a caller gives in the columns parameter to choose this column.
  const char* key;
  const char* header;
  std::function<std::string(const json&)> cell;
};

const std::vector<Column>& export_columns() {
  // Reads a text one level down, giving the fallback when the object is missing, is not an object,
  // or holds an empty value. The cells capture it by copy because the static list outlives this
  // local.
  auto sub = [](const json& o, const char* obj, const char* key, const char* fallback) {
    const json v = o.value(obj, json::object());
    const std::string s = v.is_object() ? text_of(v, key) : "";
    return s.empty() ? std::string(fallback) : s;
  };
  // Built once, on the first call, and not changed afterwards, so export_orders can keep pointers
  // to its elements.
  static const std::vector<Column> columns = {
      {"order", "Order", [](const json& o) { return text_of(o, "order_number"); }},
      {"date", "Date", [](const json& o) { return text_of(o, "created_at"); }},
      {"customer", "Customer", customer_name},
      {"channel", "Channel",
       [](const json& o) {
         // An explicit channel wins, then the till platforms, then the source. An order made
         // through the seller route has the source "seller_app" and shows as "Manual" if neither
         // earlier test applies.
         if (!text_of(o, "channel").empty()) return text_of(o, "channel");
         const std::string p = text_of(o, "platform");
         if (p == "pos" || p == "pos-offline") return std::string("Point of Sale");
         return std::string(text_of(o, "source") == "seller_app" ? "Manual" : "Online Store");
       }},
      {"total", "Total", [](const json& o) { return money(o.value("total", 0.0)); }},
      {"payment_status", "Payment", [sub](const json& o) { return sub(o, "payment", "status", "pending"); }},
      {"fulfillment_status", "Fulfillment",
       [](const json& o) {
         return text_of(o, "fulfillment_status").empty() ? "unfulfilled" : text_of(o, "fulfillment_status");
       }},
      {"items", "Items",
       [](const json& o) {
         // A stored count is preferred; otherwise the number of item lines is used, not their
         // quantities. One line for three units then counts as 1.
         if (o.contains("item_count") && o["item_count"].is_number())
           return std::to_string(o["item_count"].get<int64_t>());
         return std::to_string(o.value("items", json::array()).size());
       }},
      {"status", "Status", [](const json& o) { return text_of(o, "status"); }},
      {"delivery_status", "Delivery status", [](const json& o) { return text_of(o, "delivery_status"); }},
      {"delivery_method", "Delivery method",
       [](const json& o) {
         return text_of(o, "delivery_method").empty() ? "Shipping" : text_of(o, "delivery_method");
       }},
      {"tags", "Tags",
       [](const json& o) {
         std::string t;
         for (const auto& v : o.value("tags", json::array()))
           if (v.is_string()) t += (t.empty() ? "" : ", ") + v.get<std::string>();
         return t;
       }},
      {"destination", "Destination",
       [sub](const json& o) {
         // Trimming covers a missing part: no city and the country Kenya gives "Kenya" without a
         // leading space.
         return trim(sub(o, "shipping_address", "city", "") + " " + sub(o, "shipping_address", "country", ""));
       }},
      {"return_status", "Return status", [](const json& o) { return text_of(o, "return_status"); }},
      {"po_number", "PO number", [](const json& o) { return text_of(o, "po_number"); }},
      {"label_status", "Label status", [](const json& o) { return text_of(o, "label_status"); }},
      {"etims_status", "eTIMS status", [](const json& o) { return text_of(o, "etims_sync_status"); }},
      {"location", "Location", [](const json& o) { return text_of(o, "location_name"); }},
  };
  return columns;
}

Result<json> export_orders(Ctx& c) {
  // Columns appear in the order they were asked for, and a key given twice yields the column
  // twice.
  std::vector<const Column*> chosen;
  std::string keys = c.query("columns", "order,date,customer,total,payment_status,fulfillment_status,items,status");
  for (size_t pos = 0; pos <= keys.size();) {
    auto end = keys.find(',', pos);
    if (end == std::string::npos) end = keys.size();
    const std::string key = trim(keys.substr(pos, end - pos));
    pos = end + 1;
    // Blank parts are skipped, so "order,,total" gives two columns. A list of nothing but commas
    // ends in the error after the loop.
    if (key.empty()) continue;
    const auto& all = export_columns();
    auto it = std::find_if(all.begin(), all.end(), [&](const Column& col) { return key == col.key; });
    if (it == all.end()) return bad_request("Unknown export column " + key, "invalid_column");
    chosen.push_back(&*it);
  }
  if (chosen.empty()) return bad_request("Choose at least one column", "invalid_column");
  // An empty set means no restriction by id. Blank parts are dropped, since a list such as ","
  // would otherwise leave an empty id in the set and filter out every order that has one.
  std::set<std::string> ids;
  for (const auto& id : [&] {
         std::vector<std::string> v;
         const std::string list = c.query("ids");
         for (size_t pos = 0; pos < list.size();) {
           auto end = list.find(',', pos);
           if (end == std::string::npos) end = list.size();
           v.push_back(trim(list.substr(pos, end - pos)));
           pos = end + 1;
         }
         return v;
       }())
    if (!id.empty()) ids.insert(id);
  TRY(q, order_query(c));
  // Takes up to a million matching orders in one query, sorted as the list would be.
  auto page = c.app.store->read([&](Db& db) { return run_query(db, c.shop(), q, order_by(c), 1000000, 0); });
  std::string csv;
  for (size_t i = 0; i < chosen.size(); ++i) csv += (i ? "," : "") + csv_quoted(chosen[i]->header);
  csv += "\n";
  for (const auto& o : page.rows) {
    // The ids narrow the query's result and do not replace its filters. An archived order named
    // here is still left out unless the status parameter asks for archived orders.
    if (!ids.empty() && !ids.count(text_of(o, "_id"))) continue;
    for (size_t i = 0; i < chosen.size(); ++i) csv += (i ? "," : "") + csv_quoted(chosen[i]->cell(o));
    csv += "\n";
  }
  // The first ten characters of the ISO time are the date, which goes into the file name.
  send_file(c, "orders-" + now_iso().substr(0, 10) + ".csv", "text/csv; charset=utf-8", csv);
  return json();
}

// The branch's name as the order lists show it, from the shop's own location record.
void name_location(WriteTx& tx, const std::string& shop, json& order) {
  // An order without a location is left alone. With one, the stored name replaces whatever the
  // caller sent, and becomes empty when the location is unknown or deleted.
  const std::string id = text_of(order, "location_id");
  if (id.empty()) return;
  auto loc = tx.get(shop, "locations", id);
  order["location_name"] = loc && !loc->deleted ? loc->body.value("name", "") : "";
}

void queue_etims(Ctx& c, WriteTx& tx, const std::string& id) {
  // The row is written through the caller's transaction, so it stands or falls with the order
  // change. If it conflicts with a row already queued, that row stays with its own due time.
  auto s = tx.db().prepare("INSERT INTO etims_queue(shop, order_id, due_ms) VALUES(?1,?2,?3) ON CONFLICT DO NOTHING");
  s.bind(1, c.shop()).bind(2, id).bind(3, now_ms() + c.app.config.etims_delay_ms);
  s.run();
  c.app.poke_workers();
}

}  // namespace

// Actions that fit the pattern of load, change and put are registered through add_order_action.
// The routes written out in full differ from it: they save through store_order, answer early
// without writing, or work on another table.
void add_order_routes(App& app) {
  // Fixed words first: they would otherwise be read as order ids.
  app.route("GET", "/api/v1/orders/abandoned", {Gate::Session, kOrders, false}, [](Ctx& c) -> Result<json> {
    Group g{"/orders/abandoned",
            "abandoned_checkouts",
            "checkouts",
            kOrders,
            kOrders,
            {},
            {},
            {"shipping_address.full_name", "email", "shipping_address.email", "order_number"},
            {"recovery_email_sent"}};
    const ListQuery q = list_query(c, g);
    json out = list_answer(g, q, c.app.store->read([&](Db& db) { return list_docs(db, c.shop(), g.table, q); }));
    // The same list is answered under both names.
    out["orders"] = out["checkouts"];
    return out;
  });
  app.route("GET", "/api/v1/orders/export", {Gate::Session, kOrders, false}, [](Ctx& c) { return export_orders(c); });
  // The POST form runs the same export and also takes its choices from the query, not from the
  // body.
  app.route("POST", "/api/v1/orders/export", {Gate::Session, kOrders, false}, [](Ctx& c) { return export_orders(c); });
  app.route("GET", "/api/v1/orders", {Gate::Session, kOrders, false}, [](Ctx& c) -> Result<json> {
    TRY(q, order_query(c));
    // atoi gives 0 for text that is not a number, so a bad page becomes 1. A limit of 0 or less
    // becomes 1, and 9999 becomes 500.
    const int page = std::max(1, std::atoi(c.query("page", "1").c_str()));
    const int limit = std::clamp(std::atoi(c.query("limit", "20").c_str()), 1, 500);
    // The page is widened to 64 bits before the multiplication, because a large page number times
    // the limit can exceed an int.
    auto found = c.app.store->read(
        [&](Db& db) { return run_query(db, c.shop(), q, order_by(c), limit, static_cast<int64_t>(page - 1) * limit); });
    // The page count rounds up: 41 orders at 20 a page give (41 + 19) / 20 = 3, and no orders give
    // 0.
    return json{{"orders", found.rows},
                {"total", found.total},
                {"page", page},
                {"limit", limit},
                {"pages", (found.total + limit - 1) / limit}};
  });
  app.route("POST", "/api/v1/orders/seller", {Gate::Session, kOrders}, [](Ctx& c) -> Result<json> {
    // Read from the sent body before the service's own fields are stripped from the record; it is
    // set again below.
    const std::string key = text_of(c.body, "client_uuid");
    json order = seller_order_record(c.body, now_iso());
    strip_service_fields(order);
    for (const auto& k : kServiceOwnedOrderFields) order.erase(std::string(k));
    // The id and source are set after the stripping, so they are the server's values whatever the
    // caller sent.
    order["_id"] = object_id();
    order["source"] = "seller_app";
    if (!order.contains("status")) order["status"] = "pending";
    // The sale keeps its key, so a resend after a lost answer and the same sale pushed from the
    // device's outbox both find this order instead of making another.
    if (!key.empty()) order["client_uuid"] = key;
    // Checked before the write begins, so a bad order never opens a transaction.
    TRY_STATUS(check_order_fields(order));
    auto answer = [](const json& saved) {
      return json{{"order", saved}, {"_id", saved["_id"]}, {"order_number", saved["order_number"]}};
    };
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // The lookup shares a transaction with the store below. Without a key there is no lookup,
      // and each request makes a new order.
      if (auto same = key.empty() ? std::nullopt : order_for_client_uuid(tx.db(), c.shop(), key))
        if (auto doc = tx.get(c.shop(), "orders", *same); doc && !doc->deleted) return answer(doc->body);
      name_location(tx, c.shop(), order);
      note_event(c, tx, order, "created",
                 text_of(order, "status") == "draft" ? "Draft order created" : "Order created by staff");
      // Set only for a new order; a resend that found its earlier order has already returned
      // without it.
      c.status = 201;
      return answer(store_order(c.app, tx, c.shop(), order));
    });
  });
  app.route("PUT", "/api/v1/orders/{id}/draft", {Gate::Session, kOrders}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), "orders", c.param("id"));
      if (!stored || stored->deleted) return not_found("Order not found");
      // A recorded order is never rewritten through the draft editor.
      if (text_of(stored->body, "status") != "draft") return conflict("Only draft orders can be edited", "not_a_draft");
      // The sent draft goes through the same build, stripping and checks as a new order, so
      // editing is no way around them.
      json sent = seller_order_record(c.body, now_iso());
      strip_service_fields(sent);
      for (const auto& k : kServiceOwnedOrderFields) sent.erase(std::string(k));
      TRY_STATUS(check_order_fields(sent));
      name_location(tx, c.shop(), sent);
      json b = stored->body;
      // The merge works on top-level fields: each one sent replaces the stored value whole, and
      // fields not sent are kept. A sent customer object therefore replaces the entire stored
      // customer.
      for (auto it = sent.begin(); it != sent.end(); ++it) b[it.key()] = it.value();
      // A status other than "draft" turns the draft into an order. From then on the check above
      // refuses further edits through this route.
      if (text_of(b, "status") != "draft") note_event(c, tx, b, "created", "Draft completed as an order");
      json saved = store_order(c.app, tx, c.shop(), b);
      return json{{"order", saved}, {"_id", saved["_id"]}, {"order_number", saved["order_number"]}};
    });
  });
  app.route("DELETE", "/api/v1/orders/{id}", {Gate::Session, kOrders}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // Loaded inside the write, so the status that is tested belongs to the record that is then
      // removed.
      auto stored = tx.get(c.shop(), "orders", c.param("id"));
      if (!stored || stored->deleted) return not_found("Order not found");
      // Recorded sales stay; only drafts can be deleted.
      if (text_of(stored->body, "status") != "draft")
        return conflict("Only draft orders can be deleted", "not_a_draft");
      tx.remove(c.shop(), "orders", c.param("id"));
      return json{{"success", true}};
    });
  });
  app.route("PATCH", "/api/v1/orders/{id}", {Gate::Session, kOrders}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), "orders", c.param("id"));
      if (!stored || stored->deleted) return not_found("Order not found");
      json b = stored->body;
      // Only tags and notes are taken from the body; other fields are ignored. An error in either
      // one returns before the put, so a request with good tags and bad notes changes nothing.
      if (c.body.contains("tags")) {
        if (!c.body["tags"].is_array()) return bad_request("tags must be a list of texts");
        json tags = json::array();
        for (const auto& t : c.body["tags"]) {
          if (!t.is_string()) return bad_request("tags must be a list of texts");
          const std::string v = trim(t.get<std::string>());
          // Tags are trimmed, and blanks and exact repeats dropped, keeping the first position: "
          // vip ", "vip" and "" become one tag, while "VIP" would stay separate. An empty list
          // clears the tags.
          if (!v.empty() && std::find(tags.begin(), tags.end(), v) == tags.end()) tags.push_back(v);
        }
        b["tags"] = tags;
        note_event(c, tx, b, "tags", "Tags updated");
      }
      if (c.body.contains("notes")) {
        if (!c.body["notes"].is_string()) return bad_request("notes must be text");
        // This is the order's own note text, replaced as a whole and without a timeline event. The
        // entries added by the notes action are kept apart in internal_notes.
        b["notes"] = c.body["notes"];
      }
      return tx.put(c.shop(), "orders", c.param("id"), b);
    });
  });

  add_order_action(app, "cancel", [](Ctx& c, WriteTx& tx, json& b) -> Status {
    // A repeated cancel succeeds without a second event or a new cancellation time.
    if (is_cancelled(b)) return ok_status();
    b["cancelled"] = true;
    b["cancelled_at"] = now_iso();
    b["status"] = "cancelled";
    note_event(c, tx, b, "cancelled", "Order cancelled");
    return ok_status();
  });
  add_order_action(app, "archive", [](Ctx& c, WriteTx& tx, json& b) -> Status {
    if (b.value("archived", false) == true) return ok_status();
    b["archived"] = true;
    b["archived_at"] = now_iso();
    // The status must be remembered before the next line overwrites it, since unarchive restores
    // it from here.
    b["status_before_archive"] = text_of(b, "status");
    b["status"] = "archived";
    note_event(c, tx, b, "archived", "Order archived");
    return ok_status();
  });
  add_order_action(app, "unarchive", [](Ctx& c, WriteTx& tx, json& b) -> Status {
    // Either mark counts as archived, matching the condition the lists use.
    if (b.value("archived", false) != true && text_of(b, "status") != "archived") return ok_status();
    b["archived"] = false;
    const std::string before = text_of(b, "status_before_archive");
    b.erase("status_before_archive");
    b.erase("archived_at");
    // An order archived while "fulfilled" returns to "fulfilled"; one with no remembered status
    // becomes "completed".
    b["status"] = before.empty() ? "completed" : before;
    note_event(c, tx, b, "unarchived", "Order unarchived");
    return ok_status();
  });
  add_order_action(app, "fulfill", [](Ctx& c, WriteTx& tx, json& b) -> Status {
    if (is_cancelled(b)) return conflict("A cancelled order cannot be fulfilled", "order_cancelled");
    // A repeat returns before the shipping fields are read, so it leaves the carrier and tracking
    // number as they were.
    if (text_of(b, "fulfillment_status") == "fulfilled") return ok_status();
    b["fulfillment_status"] = "fulfilled";
    b["fulfilled_at"] = now_iso();
    if (b.contains("items") && b["items"].is_array())
      for (auto& item : b["items"])
        if (item.is_object()) item["fulfilled"] = true;
    // Each shipping field is optional, and a value that is not text is ignored without an error.
    for (const char* k : {"carrier", "tracking_number", "delivery_method"})
      if (c.body.contains(k) && c.body[k].is_string()) b[k] = c.body[k];
    b["status"] = "fulfilled";
    note_event(c, tx, b, "fulfilled", "Order fulfilled");
    return ok_status();
  });
  add_order_action(app, "notes", [](Ctx& c, WriteTx& tx, json& b) -> Status {
    const std::string note = trim(text_of(c.body, "note"));
    if (note.empty()) return bad_request("note is required");
    if (note.size() > 5000) return bad_request("A note holds at most 5,000 characters");
    // Notes go to their own list, not to the timeline; timeline_of merges the two when the history
    // is read.
    json notes = b.value("internal_notes", json::array());
    if (!notes.is_array()) notes = json::array();
    notes.push_back({{"type", "note"},
                     {"message", note},
                     {"created_at", now_iso()},
                     {"actor_name", actor_name(c, tx)},
                     {"actor_type", c.who.owner ? "owner" : "staff"}});
    b["internal_notes"] = notes;
    return ok_status();
  });
  add_order_action(app, "shipping-quote", [](Ctx& c, WriteTx& tx, json& b) -> Status {
    const auto cost = c.body.find("shipping_cost");
    // Written as "not at least zero" so that NaN, which fails every comparison, is refused too.
    // The finite test then refuses infinity. A cost of zero is accepted.
    if (cost == c.body.end() || !cost->is_number() || !(cost->get<double>() >= 0) ||
        !std::isfinite(cost->get<double>()))
      return bad_request("Enter a valid shipping cost in KES.", "invalid_amount");
    if (is_cancelled(b)) return conflict("This order is cancelled", "order_cancelled");
    if (is_paid(b)) return conflict("This order is already paid", "order_paid");
    b["shipping_cost"] = round2(cost->get<double>());
    // The total is worked out afresh from its parts, so quoting again replaces the earlier
    // shipping cost instead of adding to it. With subtotal 1000, discount 100, shipping 250 and
    // fee 20 it is 1170; missing parts count as 0.
    b["total"] = round2(b.value("subtotal", 0.0) - b.value("discount", 0.0) + b["shipping_cost"].get<double>() +
                        b.value("service_fee", 0.0));
    // Only an order waiting for this quote moves on; any other status is kept.
    if (text_of(b, "status") == "awaiting_shipping_quote") b["status"] = "pending";
    b["pay_url"] = c.app.public_url() + "/r/" + text_of(b, "client_uuid");
    note_event(c, tx, b, "shipping_quote", "Shipping quoted at KES " + money(b["shipping_cost"].get<double>()));
    return ok_status();
  });
  add_order_action(app, "send-invoice", [](Ctx& c, WriteTx& tx, json& b) -> Status {
    // A link that is already stored is kept. It must be set before the message below is composed,
    // because the text quotes it.
    if (!b.contains("pay_url")) b["pay_url"] = c.app.public_url() + "/r/" + text_of(b, "client_uuid");
    b["invoice_sent_at"] = now_iso();
    const json cust = b.value("customer", json::object());
    // The customer's own address comes first, then the one on the shipping address.
    const std::string email = cust.is_object() && !text_of(cust, "email").empty()
                                  ? text_of(cust, "email")
                                  : (b.contains("shipping_address") && b["shipping_address"].is_object()
                                         ? text_of(b["shipping_address"], "email")
                                         : "");
    if (!email.empty())
      c.app.deliver(tx, email, "email", "order_invoice", "",
                    "Your order " + text_of(b, "order_number") + " is ready for payment: " + text_of(b, "pay_url"));
    note_event(c, tx, b, "invoice_sent", "Pay link sent");
    return ok_status();
  });
  app.route("POST", "/api/v1/orders/{id}/mark-paid", {Gate::Session, kOrders}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), "orders", c.param("id"));
      if (!stored || stored->deleted) return not_found("Order not found");
      json b = stored->body;
      // A repeat returns the stored order without writing, which keeps the first payment time and
      // adds no second event.
      if (is_paid(b)) return json{{"success", true}, {"order", b}};
      if (is_cancelled(b)) return conflict("A cancelled order cannot be marked paid", "order_cancelled");
      // Starts from the stored payment so its other fields survive. The method becomes "cash" only
      // when none was recorded.
      json payment = b.value("payment", json::object());
      if (!payment.is_object()) payment = json::object();
      payment["status"] = "paid";
      payment["paid_at"] = now_iso();
      if (text_of(payment, "method").empty()) payment["method"] = "cash";
      b["payment"] = payment;
      if (text_of(b, "status") == "awaiting_shipping_quote") b["status"] = "pending";
      // Marking paid starts fiscalisation, unless a receipt exists already.
      if (text_of(b, "etims_sync_status") != "synced") b["etims_sync_status"] = "pending";
      note_event(c, tx, b, "paid", "Marked as paid");
      tx.put(c.shop(), "orders", c.param("id"), b);
      json saved = store_order(c.app, tx, c.shop(), b);
      return json{{"success", true}, {"order", saved}};
    });
  });
  app.route("POST", "/api/v1/orders/{id}/retry-etims", {Gate::Session, kOrders}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), "orders", c.param("id"));
      if (!stored || stored->deleted) return not_found("Order not found");
      json b = stored->body;
      const std::string status = text_of(b, "etims_sync_status");
      // Nothing is queued when a receipt exists or one is already under way.
      if (status == "synced" || status == "pending") return json{{"success", true}, {"order", b}};
      if (!is_paid(b)) return conflict("Only paid orders get a KRA receipt", "order_unpaid");
      b["etims_sync_status"] = "pending";
      b["etims_retried_at"] = now_iso();
      note_event(c, tx, b, "etims_retry", "eTIMS sync re-queued");
      // Takes back what put returned, so the answer shows the record as saved.
      b = tx.put(c.shop(), "orders", c.param("id"), b);
      // Queued in the same transaction that sets the status to pending, so neither is saved
      // without the other.
      queue_etims(c, tx, c.param("id"));
      return json{{"success", true}, {"order", b}};
    });
  });
  app.route("POST", "/api/v1/orders/{id}/send-recovery", {Gate::Session, kOrders}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // The id here names an abandoned checkout, not an order, although the path is under orders.
      auto stored = tx.get(c.shop(), "abandoned_checkouts", c.param("id"));
      if (!stored || stored->deleted) return not_found("Checkout not found");
      json b = stored->body;
      // The checkout's own address is preferred, then the one on its shipping address. With
      // neither, the request fails before anything is sent or marked.
      std::string email = text_of(b, "email");
      if (email.empty() && b.contains("shipping_address") && b["shipping_address"].is_object())
        email = text_of(b["shipping_address"], "email");
      if (email.empty()) return bad_request("This checkout has no email address", "no_email");
      auto seller = tx.get(c.shop(), "sellers", c.shop());
      // The shop's name falls back to "our shop" when the seller record or its store name is
      // missing.
      c.app.deliver(tx, email, "email", "checkout_recovery", "",
                    "You left some items in your cart at " +
                        (seller ? seller->body.value("store_name", "our shop") : "our shop") +
                        ". Would you like to complete your purchase?");
      b["recovery_email_sent"] = true;
      b["recovery_email_sent_at"] = now_iso();
      return json{{"success", true}, {"checkout", tx.put(c.shop(), "abandoned_checkouts", c.param("id"), b)}};
    });
  });
  app.route("GET", "/api/v1/orders/{id}/timeline", {Gate::Session, kOrders, false}, [](Ctx& c) -> Result<json> {
    // Only the lookup happens inside the read; the timeline is built afterwards from the returned
    // copy.
    TRY(o, c.app.store->read([&](Db& db) { return order_for(db, c.shop(), c.param("id")); }));
    return json{{"timeline", timeline_of(o)}};
  });
  // Answers 501 without looking the order up, so an unknown id gets the same reply.
  app.route("GET", "/api/v1/orders/{id}/invoice-pdf", {Gate::Session, kOrders, false}, [](Ctx&) -> Result<json> {
    return Error{501, "Invoice PDFs are not produced by the local service", "not_implemented"};
  });
  app.route("GET", "/api/v1/orders/{id}", {Gate::Session, kOrders, false}, [](Ctx& c) -> Result<json> {
    // Through order_for, the id in the path may also be the client key of a till sale.
    return c.app.store->read([&](Db& db) { return order_for(db, c.shop(), c.param("id")); });
  });
}

}  // namespace tendora
