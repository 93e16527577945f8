// Branch locations. Every write settles the default so the shop keeps exactly one while it has any.
#include "domain/locations.hpp"

#include "domain/crypto.hpp"
#include "routes/records.hpp"

namespace tendora {
namespace {

// Pickup at a branch: whether customers may collect there, how soon, and what to tell them.
Status check_pickup(const json& b) {
  // Checks the fields that are present and lets missing ones pass, so a location needs no pickup
  // settings. A field sent as null counts as present and is refused.
  if (b.contains("pickup_enabled") && !b["pickup_enabled"].is_boolean())
    return bad_request("pickup_enabled must be true or false", "invalid_pickup");
  if (b.contains("pickup_ready_time")) {
    const json& t = b["pickup_ready_time"];
    if (!t.is_string() || (t != "1_hour" && t != "2_hours" && t != "same_day" && t != "next_day"))
      return bad_request("pickup_ready_time must be 1_hour, 2_hours, same_day or next_day", "invalid_pickup");
  }
  if (b.contains("pickup_instructions") &&
      !(b["pickup_instructions"].is_string() && b["pickup_instructions"].get<std::string>().size() <= 1000))
    return bad_request("Pickup instructions must be text of at most 1000 characters", "invalid_pickup");
  return ok_status();
}

// Reading takes any signed-in session, while writing needs manage_settings. The check at the end
// sees the merged body, so an update that leaves out the name passes as long as the stored
// location has one.
const Group kLocations{"/sellers/me/locations",
                       "locations",
                       "locations",
                       signed_in(),
                       any_of({"manage_settings"}),
                       {},
                       {},
                       {"name", "city"},
                       {"active"},
                       [](Ctx&, json& b, const Doc* stored) -> Status {
                         // Applied to new locations alone. On an update the stored value is left
                         // as it is, so a location switched off stays off.
                         if (!stored && !b.contains("active")) b["active"] = true;
                         TRY_STATUS(check_pickup(b));
                         return require_text(b, "name", "Location name is required");
                       }};

// Rewrites the default flag of every location the settled answer changes.
void settle(WriteTx& tx, const std::string& shop, const std::string& written, bool written_default) {
  // Read through the open transaction, so the list already reflects the location just put or
  // removed. At most 1000 locations are considered.
  ListQuery q;
  q.limit = 1000;
  q.descending = false;
  auto rows = list_docs(tx.db(), shop, kLocations.table, q).rows;
  std::vector<LocationFlag> flags;
  flags.reserve(rows.size());
  for (const auto& r : rows) flags.push_back({text_of(r, "_id"), r.value("default", false) == true});
  // The answer is matched to rows and flags by position, so settle_default has to keep their order
  // and length.
  const auto settled = settle_default(flags, written, written_default);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (settled[i].is_default != flags[i].is_default) {
      // Just the rows whose flag changes are put again. When the default moves from one branch to
      // another that was saved with it set, only the old one is rewritten.
      json row = rows[i];
      row["default"] = settled[i].is_default;
      tx.put(shop, kLocations.table, settled[i].id, row);
    }
}

bool wants_default(const json& body) { return body.value("default", false) == true; }

Result<json> write_location(Ctx& c, const std::optional<std::string>& id) {
  json sent = c.body;
  strip_service_fields(sent);
  // Tested before the transaction opens, because wants_default and settle treat anything but true
  // as not default and would hide a wrong type.
  if (sent.contains("default") && !sent["default"].is_boolean())
    return bad_request("default must be true or false", "invalid_default");
  return c.app.store->write([&](WriteTx& tx) -> Result<json> {
    std::string key = id.value_or("");
    json body = json::object();
    std::optional<Doc> stored;
    if (id) {
      stored = tx.get(c.shop(), kLocations.table, key);
      if (!stored || stored->deleted) return not_found("Location not found");
      body = stored->body;
    } else {
      key = text_of(c.body, "_id");
      // A new location may bring its own id. If that id is malformed or already has a row, even a
      // deleted one, a fresh id is made and no error is returned.
      if (!is_object_id(key) || tx.get(c.shop(), kLocations.table, key)) key = object_id();
      c.status = 201;
    }
    // Sent fields replace stored ones at the top level and the others stay, for PUT as well as
    // PATCH. Nested objects are replaced whole.
    for (auto it = sent.begin(); it != sent.end(); ++it) body[it.key()] = it.value();
    TRY_STATUS(kLocations.check(c, body, stored ? &*stored : nullptr));
    tx.put(c.shop(), kLocations.table, key, body);
    // Must follow the put, so that the new location is among those settled. The merged body is
    // passed, so editing just the name of the default branch still asks for it to stay default.
    settle(tx, c.shop(), key, wants_default(body));
    // Read back because settle may have changed this location's default flag after it was put.
    return tx.get(c.shop(), kLocations.table, key)->body;
  });
}

}  // namespace

void add_location_routes(App& app) {
  const std::string base = "/api/v1" + kLocations.base;
  app.route("GET", base, {Gate::Session, kLocations.read, false}, [](Ctx& c) -> Result<json> {
    const ListQuery q = list_query(c, kLocations);
    return list_answer(kLocations, q,
                       c.app.store->read([&](Db& db) { return list_docs(db, c.shop(), kLocations.table, q); }));
  });
  app.route("GET", base + "/{id}", {Gate::Session, kLocations.read, false}, [](Ctx& c) -> Result<json> {
    auto doc = c.app.store->read([&](Db& db) { return get_doc(db, c.shop(), kLocations.table, c.param("id")); });
    if (!doc || doc->deleted) return not_found("Location not found");
    return doc->body;
  });
  app.route("POST", base, {Gate::Session, kLocations.write},
            [](Ctx& c) -> Result<json> { return write_location(c, std::nullopt); });
  auto update = [](Ctx& c) -> Result<json> { return write_location(c, c.param("id")); };
  app.route("PUT", base + "/{id}", {Gate::Session, kLocations.write}, update);
  app.route("PATCH", base + "/{id}", {Gate::Session, kLocations.write}, update);
  app.route("DELETE", base + "/{id}", {Gate::Session, kLocations.write}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), kLocations.table, c.param("id"));
      if (!stored || stored->deleted) return not_found("Location not found");
      tx.remove(c.shop(), kLocations.table, c.param("id"));
      // Runs in the same transaction as the removal, so the default can pass to a remaining branch
      // before others see the change. No location was written, so none asks to be the default.
      settle(tx, c.shop(), "", false);
      return json{{"success", true}, {"_id", c.param("id")}};
    });
  });
}

}  // namespace tendora
