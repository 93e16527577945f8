// Orders: the lists with their filters, the actions on one order, drafts, archived orders and
// abandoned checkouts.
#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/sale.hpp"
#include "routes/records.hpp"
#include "sales.hpp"

namespace tendora {

void add_order_routes(App& app) {
  const Need orders = any_of({"manage_orders"});
  // Orders.
  const Group order_group{"/orders", "orders", "orders", orders, orders, {}, orders,
                          {"order_number", "shipping_address.full_name", "customer.email", "customer.first_name"},
                          {"status", "payment.status", "etims_sync_status", "location_id", "platform", "archived"}};
  app.route("GET", "/api/v1/orders/abandoned", {Gate::Session, orders, false}, [](Ctx& c) -> Result<json> {
    Group g{"/orders/abandoned", "abandoned_checkouts", "checkouts"};
    const ListQuery q = list_query(c, g);
    json out = list_answer(g, q, c.app.store->read([&](Db& db) { return list_docs(db, c.shop(), g.table, q); }));
    out["orders"] = out["checkouts"];
    return out;
  });
  app.route("POST", "/api/v1/orders/seller", {Gate::Session, orders}, [](Ctx& c) -> Result<json> {
    json order = c.body;
    strip_service_fields(order);
    order.erase("order_number");
    order["_id"] = object_id();
    order["source"] = "seller_app";
    if (!order.contains("status")) order["status"] = "pending";
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      c.status = 201;
      json saved = store_order(c.app, tx, c.shop(), order);
      return json{{"order", saved}, {"_id", saved["_id"]}, {"order_number", saved["order_number"]}};
    });
  });
  app.route("PUT", "/api/v1/orders/{id}/draft", {Gate::Session, orders}, [order_group](Ctx& c) -> Result<json> {
    return update_record(c, order_group, c.param("id"), c.body);
  });
  app.route("DELETE", "/api/v1/orders/{id}", {Gate::Session, orders}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), "orders", c.param("id"));
      if (!stored || stored->deleted) return not_found();
      // Recorded sales stay; only drafts can be deleted.
      if (text_of(stored->body, "status") != "draft") return conflict("Only draft orders can be deleted", "not_a_draft");
      tx.remove(c.shop(), "orders", c.param("id"));
      return json{{"success", true}};
    });
  });
  app.route("PATCH", "/api/v1/orders/{id}", {Gate::Session, orders}, [order_group](Ctx& c) -> Result<json> {
    json changes = json::object();
    for (const char* k : {"tags", "notes", "internal_notes"})
      if (c.body.contains(k)) changes[k] = c.body[k];
    return update_record(c, order_group, c.param("id"), changes);
  });
  add_action(app, "/orders/{id}/cancel", "orders", orders, [](Ctx&, WriteTx&, json& b) {
    b["cancelled"] = true;
    return set_status(b, "cancelled");
  });
  add_action(app, "/orders/{id}/archive", "orders", orders, [](Ctx&, WriteTx&, json& b) -> Status {
    b["archived"] = true;
    b["archived_at"] = now_iso();
    b["status_before_archive"] = text_of(b, "status");
    return set_status(b, "archived");
  });
  add_action(app, "/orders/{id}/unarchive", "orders", orders, [](Ctx&, WriteTx&, json& b) -> Status {
    b["archived"] = false;
    const std::string before = text_of(b, "status_before_archive");
    b.erase("status_before_archive");
    return set_status(b, before.empty() ? "completed" : before);
  });
  add_action(app, "/orders/{id}/fulfill", "orders", orders, [](Ctx& c, WriteTx&, json& b) -> Status {
    b["fulfillment_status"] = "fulfilled";
    for (const char* k : {"carrier", "tracking_number", "delivery_method"})
      if (c.body.contains(k)) b[k] = c.body[k];
    return set_status(b, "fulfilled");
  });
  add_action(app, "/orders/{id}/notes", "orders", orders, [](Ctx& c, WriteTx&, json& b) -> Status {
    const std::string note = trim(text_of(c.body, "note"));
    if (note.empty()) return bad_request("note is required");
    json notes = b.value("internal_notes", json::array());
    if (!notes.is_array()) notes = json::array();
    notes.push_back({{"type", "note"}, {"message", note}, {"created_at", now_iso()},
                     {"actor_type", c.who.owner ? "owner" : "staff"}});
    b["internal_notes"] = notes;
    return ok_status();
  });
  add_action(app, "/orders/{id}/shipping-quote", "orders", orders, [](Ctx& c, WriteTx&, json& b) -> Status {
    if (!c.body.contains("shipping_cost") || !c.body["shipping_cost"].is_number() || c.body["shipping_cost"].get<double>() < 0)
      return bad_request("shipping_cost must be a number of shillings");
    b["shipping_cost"] = round2(c.body["shipping_cost"].get<double>());
    b["total"] = round2(b.value("subtotal", 0.0) - b.value("discount", 0.0) + b["shipping_cost"].get<double>() +
                        b.value("service_fee", 0.0));
    if (text_of(b, "status") == "awaiting_shipping_quote") b["status"] = "pending";
    return ok_status();
  });
  add_action(app, "/orders/{id}/send-invoice", "orders", orders, [](Ctx& c, WriteTx&, json& b) -> Status {
    b["invoice_sent_at"] = now_iso();
    if (!b.contains("pay_url")) b["pay_url"] = c.app.public_url() + "/r/" + text_of(b, "client_uuid");
    return ok_status();
  });
  add_action(app, "/orders/{id}/send-recovery", "abandoned_checkouts", orders, [](Ctx&, WriteTx&, json& b) -> Status {
    b["recovery_email_sent"] = true;
    b["recovery_email_sent_at"] = now_iso();
    return ok_status();
  });
  app.route("POST", "/api/v1/orders/{id}/mark-paid", {Gate::Session, orders}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), "orders", c.param("id"));
      if (!stored || stored->deleted) return not_found();
      json b = stored->body;
      json payment = b.value("payment", json::object());
      if (!payment.is_object()) payment = json::object();
      payment["status"] = "paid";
      payment["paid_at"] = now_iso();
      if (text_of(payment, "method").empty()) payment["method"] = "cash";
      b["payment"] = payment;
      return store_order(c.app, tx, c.shop(), b);
    });
  });
  app.route("POST", "/api/v1/orders/{id}/retry-etims", {Gate::Session, orders}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), "orders", c.param("id"));
      if (!stored || stored->deleted) return not_found();
      json b = stored->body;
      if (text_of(b, "etims_sync_status") == "synced") return json{{"success", true}, {"order", b}};
      b["etims_sync_status"] = "pending";
      b = tx.put(c.shop(), "orders", c.param("id"), b);
      auto s = tx.db().prepare("INSERT INTO etims_queue(shop, order_id, due_ms) VALUES(?1,?2,?3) ON CONFLICT DO NOTHING");
      s.bind(1, c.shop()).bind(2, c.param("id")).bind(3, now_ms() + c.app.config.etims_delay_ms);
      s.run();
      c.app.poke_workers();
      return json{{"success", true}, {"order", b}};
    });
  });
  app.route("GET", "/api/v1/orders/{id}/invoice-pdf", {Gate::Session, orders, false}, [](Ctx&) -> Result<json> {
    return Error{501, "Invoice PDFs are not produced by the local service", "not_implemented"};
  });
  {
    // Orders are written through the routes above; the group adds list, get and create.
    Group g = order_group;
    app.route("GET", "/api/v1/orders", {Gate::Session, orders, false}, [g](Ctx& c) -> Result<json> {
      ListQuery q = list_query(c, g);
      return list_answer(g, q, c.app.store->read([&](Db& db) { return list_docs(db, c.shop(), "orders", q); }));
    });
    app.route("GET", "/api/v1/orders/{id}", {Gate::Session, orders, false}, [](Ctx& c) -> Result<json> {
      auto doc = c.app.store->read([&](Db& db) { return get_doc(db, c.shop(), "orders", c.param("id")); });
      if (!doc || doc->deleted) return not_found("Order not found");
      return doc->body;
    });
  }

}

}  // namespace tendora
