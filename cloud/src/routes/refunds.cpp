// Refunds asked for online: an M-Pesa reversal (which needs the network), or a cash or store
// credit refund from a till that is connected. Offline refunds arrive through /sync/push.
#include "refunds.hpp"

#include <algorithm>

#include "app.hpp"

namespace tendora {
namespace {

const RouteOptions kRefund{Gate::Session, any_of({"manage_orders"})};

}  // namespace

void add_refund_routes(App& app) {
  app.route("POST", "/api/v1/refunds", kRefund, [](Ctx& c) -> Result<json> {
    const json& body = c.body;
    if (!body.is_object()) return bad_request("The refund must be an object");
    const std::string key = body.value("client_uuid", json("")).is_string() ? body.value("client_uuid", "") : "";
    if (key.empty()) return bad_request("A refund needs its client_uuid", "invalid_field");
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      const bool again = refund_for_client_uuid(tx.db(), c.shop(), key).has_value();
      TRY(saved, store_refund(c.app, tx, c.shop(), body, true));
      c.status = again ? 200 : 201;
      return json{{"refund", saved}};
    });
  });

  app.route("GET", "/api/v1/refunds", {Gate::Session, any_of({"manage_orders", "view_accounting"}), false},
            [](Ctx& c) -> Result<json> {
              ListQuery q;
              q.limit = std::clamp(std::atoi(c.query("limit", "100").c_str()), 1, 500);
              for (const char* key : {"order_id", "till_session_id"})
                if (const auto v = c.query(key); !v.empty()) q.filters.emplace_back(key, v);
              auto page = c.app.store->read([&](Db& db) { return list_docs(db, c.shop(), "refunds", q); });
              return json{{"refunds", page.rows}, {"total", page.total}};
            });
}

}  // namespace tendora
