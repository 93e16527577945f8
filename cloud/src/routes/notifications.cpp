// The notification centre, its preferences and event catalogue, and the home dashboard's figures.
#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "routes/records.hpp"

namespace tendora {

void add_notification_routes(App& app) {
  const Need settings = any_of({"manage_settings"});
  // Notifications.
  app.route("GET", "/api/v1/sellers/me/notifications/unread-count", {Gate::Session, signed_in(), false}, [](Ctx& c) -> Result<json> {
    auto page = c.app.store->read([&](Db& db) {
      ListQuery q;
      q.limit = 1;
      q.filters = {{"read", "false"}};
      return list_docs(db, c.shop(), "notifications", q);
    });
    return json{{"unread_count", page.total}};
  });
  app.route("GET", "/api/v1/sellers/me/notifications", {Gate::Session, signed_in(), false}, [](Ctx& c) -> Result<json> {
    return c.app.store->read([&](Db& db) -> Result<json> {
      ListQuery q;
      q.limit = std::clamp(std::atoi(c.query("limit", "20").c_str()), 1, 200);
      auto page = list_docs(db, c.shop(), "notifications", q);
      const std::string before = c.query("before");
      if (!before.empty()) std::erase_if(page.rows, [&](const json& n) { return text_of(n, "created_at") >= before; });
      ListQuery unread;
      unread.limit = 1;
      unread.filters = {{"read", "false"}};
      return json{{"items", page.rows}, {"unread_count", list_docs(db, c.shop(), "notifications", unread).total}};
    });
  });
  app.route("POST", "/api/v1/sellers/me/notifications/mark-read", {Gate::Session}, [](Ctx& c) -> Result<json> {
    const bool all = c.body.value("all", false);
    const json ids = c.body.value("ids", json::array());
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      ListQuery q;
      q.limit = 100000;
      q.filters = {{"read", "false"}};
      int modified = 0;
      for (auto n : list_docs(tx.db(), c.shop(), "notifications", q).rows) {
        if (!all && std::find(ids.begin(), ids.end(), n["_id"]) == ids.end()) continue;
        n["read"] = true;
        tx.put(c.shop(), "notifications", n["_id"].get<std::string>(), n);
        ++modified;
      }
      q.limit = 1;
      return json{{"modified", modified}, {"unread_count", list_docs(tx.db(), c.shop(), "notifications", q).total}};
    });
  });
  app.route("GET", "/api/v1/sellers/me/notification-preferences/events", {Gate::Session, signed_in(), false}, [](Ctx&) -> Result<json> {
    json events = json::array();
    for (const auto& [key, group, text] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"order.created", "orders", "New order"}, {"payment.received", "payments", "Payment received"},
             {"inventory.low_stock", "inventory", "Low stock"}, {"customer.created", "customers", "New customer"}})
      events.push_back({{"key", key}, {"group", group}, {"label", {{"en", text}}}});
    return json{{"events", events}};
  });
  add_singleton(app, "/sellers/me/notification-preferences", "notification_preferences", signed_in(), settings,
                {{"channels", {{"email", true}, {"whatsapp", false}, {"push", true}}}, {"events", json::object()}});

}

}  // namespace tendora
