/*
 * Serves a shop's stored JSON documents over REST from a Group, which names the path, table,
 * permissions, search fields and an optional check. add_group wires the routes: lists pass through
 * list_query and list_answer, and writes through create_record or update_record, which run the
 * check before they store. Handlers work under the session's shop, and a change loads, edits and
 * stores its record inside one store->write callback. add_action and add_singleton follow the same
 * path, for a small change to one record and for a settings record kept under the shop's own id.
 */
#include "routes/records.hpp"

#include "domain/clock.hpp"
#include "domain/crypto.hpp"

namespace tendora {

// A missing key, a null, a number and a j that is no object all give an empty string, so callers
// cannot tell absent from empty.
std::string text_of(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

ListQuery list_query(const Ctx& c, const Group& g) {
  ListQuery q;
  // Text that is no number reads as 0, so page becomes 1 and limit becomes 1; a limit of 5000
  // becomes 1000. Keeping limit above 0 also protects the division in list_answer.
  q.page = std::max(1, std::atoi(c.query("page", "1").c_str()));
  q.limit = std::clamp(std::atoi(c.query("limit", "50").c_str()), 1, 1000);
  q.search = trim(c.query("search", c.query("q")));
  q.search_fields = g.search;
  for (const auto& f : g.filters) {
    const std::string v = c.query(f);
    // The value all means no filter, the same as leaving the parameter out.
    if (!v.empty() && v != "all") q.filters.emplace_back(f, v);
  }
  const std::string sort = c.query("sort", c.query("sort_by"));
  if (!sort.empty() && is_field_name(sort)) q.sort = sort;
  const std::string dir = lower(c.query("sort_dir", c.query("order", "")));
  // With no direction sent, the two time fields sort newest first and other fields ascending. Any
  // sent value but desc means ascending.
  q.descending = dir.empty() ? q.sort == "created_at" || q.sort == "updated_at" : dir == "desc";
  return q;
}

json list_answer(const Group& g, const ListQuery& q, ListPage page) {
  json rows = json::array();
  for (auto& r : page.rows) rows.push_back(std::move(r));
  // Pages round up: 101 records at 50 a page give (101 + 49) / 50 = 3, and no records give 0.
  return {{g.key, rows},
          {"total", page.total},
          {"page", q.page},
          {"limit", q.limit},
          {"pages", (page.total + q.limit - 1) / q.limit}};
}

void strip_service_fields(json& body) {
  for (const char* k : {"_id", "updated_at", "created_at", "deleted_at"}) body.erase(k);
}

Result<json> create_record(Ctx& c, const Group& g, json body) {
  // Read before strip_service_fields erases it.
  std::string id = text_of(body, "_id");
  strip_service_fields(body);
  return c.app.store->write([&](WriteTx& tx) -> Result<json> {
    // A create sent again under the id the device made (its first answer was lost) is the same record.
    if (auto same = is_object_id(id) ? tx.get(c.shop(), g.table, id) : std::nullopt; same && !same->deleted)
      return same->body;
    // A live record under this id was already returned above, so an id still taken belongs to a
    // deleted record and the new one gets a fresh id.
    if (!is_object_id(id) || tx.get(c.shop(), g.table, id)) id = object_id();
    // Comes after the resend test on purpose: a voucher sent twice would otherwise be refused for
    // clashing with its own first copy.
    if (g.check) TRY_STATUS(g.check(c, body, nullptr));
    c.status = 201;
    return tx.put(c.shop(), g.table, id, body);
  });
}

Result<json> update_record(Ctx& c, const Group& g, const std::string& id, const json& changes) {
  return c.app.store->write([&](WriteTx& tx) -> Result<json> {
    auto stored = tx.get(c.shop(), g.table, id);
    if (!stored || stored->deleted) return not_found();
    json body = stored->body;
    json sent = changes;
    strip_service_fields(sent);
    for (auto it = sent.begin(); it != sent.end(); ++it) body[it.key()] = it.value();
    // The check sees the merged record, and stored still holds it as it was before the changes.
    if (g.check) TRY_STATUS(g.check(c, body, &*stored));
    return tx.put(c.shop(), g.table, id, body);
  });
}

// The handlers copy g, because they run long after the caller's Group is gone.
void add_group(App& app, const Group& g) {
  const std::string base = "/api/v1" + g.base;
  app.route("GET", base, {Gate::Session, g.read, false}, [g](Ctx& c) -> Result<json> {
    const ListQuery q = list_query(c, g);
    return list_answer(g, q, c.app.store->read([&](Db& db) { return list_docs(db, c.shop(), g.table, q); }));
  });
  app.route("GET", base + "/{id}", {Gate::Session, g.read, false}, [g](Ctx& c) -> Result<json> {
    auto doc = c.app.store->read([&](Db& db) { return get_doc(db, c.shop(), g.table, c.param("id")); });
    if (!doc || doc->deleted) return not_found();
    return doc->body;
  });
  app.route("POST", base, {Gate::Session, g.create.value_or(g.write)},
            [g](Ctx& c) -> Result<json> { return create_record(c, g, c.body); });
  auto update = [g](Ctx& c) -> Result<json> { return update_record(c, g, c.param("id"), c.body); };
  app.route("PUT", base + "/{id}", {Gate::Session, g.write}, update);
  app.route("PATCH", base + "/{id}", {Gate::Session, g.write}, update);
  app.route("DELETE", base + "/{id}", {Gate::Session, g.remove.value_or(g.write)}, [g](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // Loaded first so that deleting a record twice answers not found the second time.
      auto stored = tx.get(c.shop(), g.table, c.param("id"));
      if (!stored || stored->deleted) return not_found();
      tx.remove(c.shop(), g.table, c.param("id"));
      return json{{"success", true}, {"_id", c.param("id")}};
    });
  });
}

void add_action(App& app, const std::string& path, const std::string& table, const Need& need,
                std::function<Status(Ctx&, WriteTx&, json&)> change) {
  app.route("POST", "/api/v1" + path, {Gate::Session, need}, [table, change](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), table, c.param("id"));
      if (!stored || stored->deleted) return not_found();
      json body = stored->body;
      // An error from change returns before the put, so the record stays as it was.
      TRY_STATUS(change(c, tx, body));
      return tx.put(c.shop(), table, c.param("id"), body);
    });
  });
}

void add_singleton(App& app, const std::string& path, const std::string& table, const Need& read, const Need& write,
                   json defaults) {
  app.route("GET", "/api/v1" + path, {Gate::Session, read, false}, [table, defaults](Ctx& c) -> Result<json> {
    auto doc = c.app.store->read([&](Db& db) { return get_doc(db, c.shop(), table, c.shop()); });
    return doc && !doc->deleted ? doc->body : defaults;
  });
  auto put = [table, defaults](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto doc = tx.get(c.shop(), table, c.shop());
      // The first save starts from the defaults, so members the caller did not send are stored
      // too.
      json body = doc && !doc->deleted ? doc->body : defaults;
      json sent = c.body;
      strip_service_fields(sent);
      for (auto it = sent.begin(); it != sent.end(); ++it) body[it.key()] = it.value();
      return tx.put(c.shop(), table, c.shop(), body);
    });
  };
  app.route("PUT", "/api/v1" + path, {Gate::Session, write}, put);
  app.route("PATCH", "/api/v1" + path, {Gate::Session, write}, put);
}

Status require_text(const json& body, const char* key, const char* message) {
  if (text_of(body, key).empty() || trim(text_of(body, key)).empty()) return bad_request(message);
  return ok_status();
}

Status set_status(json& body, const std::string& status) {
  body["status"] = status;
  return ok_status();
}

bool is_low_stock(const json& p) {
  const auto stock = p.find("stock");
  // A product without a numeric stock is not counted as low.
  if (stock == p.end() || !stock->is_number()) return false;
  const auto alert = p.find("low_stock_alert");
  // The level itself counts as low: with no alert set, 5 is low and 6 is not.
  return stock->get<double>() <= (alert != p.end() && alert->is_number() ? alert->get<double>() : 5.0);
}

void send_file(Ctx& c, const std::string& filename, const std::string& type, const std::string& content) {
  c.res.set_header("Content-Disposition", "attachment; filename=\"" + filename + "\"");
  c.res.set_content(content, type);
  c.wrote_response = true;
}

}  // namespace tendora
