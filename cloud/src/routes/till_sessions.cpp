// Till shifts as the finance screens read them, and the owner's rule that a sale needs an open
// shift. The shifts themselves arrive through /sync/push from each till.
#include <algorithm>

#include "accounts.hpp"
#include "app.hpp"

namespace tendora {
namespace {

// Serves shift lists and single shifts to staff holding any one of the three permissions, and lets
// the owner alone switch the open-shift rule. Both GET handlers go through store->read and leave
// the shifts as they are. The rule is kept on the shop's seller record and not on a shift, so the
// PUT writes to the sellers table.
const Need kSeeShifts = any_of({"manage_orders", "view_accounting", "record_expenses"});

}  // namespace

void add_till_session_routes(App& app) {
  app.route("GET", "/api/v1/till-sessions", {Gate::Session, kSeeShifts, false}, [](Ctx& c) -> Result<json> {
    ListQuery q;
    // atoi gives 0 for text that is no number, so limit=abc becomes 1, as does limit=0, while
    // limit=9999 becomes 500.
    q.limit = std::clamp(std::atoi(c.query("limit", "100").c_str()), 1, 500);
    q.page = std::max(1, std::atoi(c.query("page", "1").c_str()));
    q.sort = "opened_at";
    for (const char* key : {"status", "location_id", "device_id"})
      if (const auto v = c.query(key); !v.empty()) q.filters.emplace_back(key, v);
    auto page = c.app.store->read([&](Db& db) { return list_docs(db, c.shop(), "till_sessions", q); });
    return json{{"sessions", page.rows}, {"total", page.total}, {"page", q.page}, {"limit", q.limit}};
  });

  app.route("GET", "/api/v1/till-sessions/{id}", {Gate::Session, kSeeShifts, false}, [](Ctx& c) -> Result<json> {
    auto doc = c.app.store->read([&](Db& db) { return get_doc(db, c.shop(), "till_sessions", c.param("id")); });
    if (!doc || doc->deleted) return not_found("No such till session");
    return json{{"session", doc->body}};
  });

  app.route("PUT", "/api/v1/till-sessions/policy", {Gate::Session, owner_only()}, [](Ctx& c) -> Result<json> {
    auto it = c.body.find("require_session");
    if (it == c.body.end() || !it->is_boolean()) return bad_request("require_session must be true or false");
    const bool required = it->get<bool>();
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // The seller record is read and put back inside one write, so its other fields travel along
      // with the changed flag.
      json seller = seller_record(tx.db(), c.shop());
      seller["require_till_session"] = required;
      tx.put(c.shop(), "sellers", c.shop(), seller);
      return json{{"require_session", required}};
    });
  });
}

}  // namespace tendora
