// Stock transfers between the shop's locations. A sent transfer takes its units out of the origin
// (they are in transit until counted); every received batch adds what arrived to the destination.
#include "domain/transfers.hpp"

#include <map>

#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "routes/records.hpp"

namespace tendora {
namespace {

// Carries a transfer from draft through in_transit to receipt and keeps product stock in step with
// it. Create and update both run fill_draft, which validates the route and the lines without
// touching stock; send lowers stock at the origin, and receive raises it at the destination. Every
// step on an existing transfer first passes in_state, inside the same write transaction as its
// effects, so a transfer in the wrong status is refused before anything is written. The list
// answer also carries metrics computed from the stored transfers.
constexpr int64_t kDayMs = 86400000;

// Gives nothing for an empty id and for a location that is unknown, deleted or inactive, so
// callers need one check for all of these. A location without an "active" field counts as active.
std::optional<Place> place_of(Db& db, const std::string& shop, const std::string& id) {
  if (id.empty()) return std::nullopt;
  auto doc = get_doc(db, shop, "locations", id);
  if (!doc || doc->deleted || !doc->body.value("active", true)) return std::nullopt;
  return Place{id, text_of(doc->body, "name"), doc->body.value("default", false)};
}

// The default location holds the stock of products that keep none per location.
Place home_of(Db& db, const std::string& shop) {
  // Oldest first, so if several active locations are marked default the earliest created one wins.
  // Without such a location the caller gets an empty Place, not an error.
  ListQuery q;
  q.limit = 200;
  q.sort = "created_at";
  q.descending = false;
  auto page = list_docs(db, shop, "locations", q);
  for (const auto& l : page.rows)
    if (l.value("default", false) && l.value("active", true)) return Place{text_of(l, "_id"), text_of(l, "name"), true};
  return Place{};
}

// Tries "thumbnail", then "image", each either an object with a url or a plain string, and falls
// back to the first entry of "images". A product with none of these gives an empty string.
std::string image_of(const json& product) {
  for (const char* key : {"thumbnail", "image"}) {
    auto it = product.find(key);
    if (it != product.end() && it->is_object() && !text_of(*it, "url").empty()) return text_of(*it, "url");
    if (it != product.end() && it->is_string()) return it->get<std::string>();
  }
  auto images = product.find("images");
  if (images != product.end() && images->is_array() && !images->empty() && images->front().is_object())
    return text_of(images->front(), "url");
  return "";
}

// The draft's route, courier and lines, checked against what the origin holds now.
Status fill_draft(Ctx& c, WriteTx& tx, json& transfer, const json& sent) {
  for (const char* key : {"courier_name", "courier_phone", "vehicle_plate", "notes"}) {
    // A key that was not sent keeps its stored value, while a blank or non-text value removes it.
    // That lets PUT and PATCH share this code for partial changes.
    if (!sent.contains(key)) continue;
    const std::string v = sent[key].is_string() ? trim(sent[key].get<std::string>()) : "";
    if (v.empty())
      transfer.erase(key);
    else
      transfer[key] = v;
  }
  // A location id that is not text is stored as empty, which place_of then turns down.
  for (const char* key : {"origin_location_id", "destination_location_id"})
    if (sent.contains(key)) transfer[key] = sent[key].is_string() ? sent[key].get<std::string>() : "";
  // Both ends are read from the merged transfer and not from the request, so a change that sends
  // only one of them is still checked against the other.
  auto origin = place_of(tx.db(), c.shop(), text_of(transfer, "origin_location_id"));
  auto destination = place_of(tx.db(), c.shop(), text_of(transfer, "destination_location_id"));
  if (!origin) return bad_request("Choose an active origin location", "invalid_origin");
  if (!destination) return bad_request("Choose an active destination location", "invalid_destination");
  if (origin->id == destination->id) return bad_request("The origin and the destination must differ", "same_location");
  // The names are copied onto the transfer because the list searches by origin_name and
  // destination_name.
  transfer["origin_name"] = origin->name;
  transfer["destination_name"] = destination->name;
  // A new transfer must bring lines. An update without line_items keeps the stored ones, and an
  // update with them replaces the whole list.
  if (sent.contains("line_items") || !transfer.contains("line_items")) {
    TRY(lines, transfer_lines(sent.value("line_items", json())));
    json items = json::array();
    for (const auto& [product_id, quantity] : lines) {
      auto product = tx.get(c.shop(), "products", product_id);
      if (!product || product->deleted) return bad_request("Unknown product " + product_id, "unknown_product");
      // With 3.7 units held and 5 asked for, the line is refused and the message says 3 available,
      // since the cast drops the fraction.
      if (stock_at(product->body, *origin) < static_cast<double>(quantity))
        return conflict("Not enough stock of " + text_of(product->body, "title") + " at " + origin->name + ": " +
                            std::to_string(static_cast<int64_t>(stock_at(product->body, *origin))) + " available",
                        "insufficient_stock");
      // Title, SKU and image are copied as they are now, so the transfer still reads the same
      // after the product is edited. Send relies on the copied title to name a product that has
      // since been deleted.
      items.push_back({{"product_id", product_id},
                       {"title", text_of(product->body, "title")},
                       {"sku", text_of(product->body, "sku")},
                       {"image", image_of(product->body)},
                       {"sent_quantity", quantity},
                       {"received_quantity", 0},
                       {"damaged_quantity", 0},
                       {"missing_quantity", 0}});
    }
    transfer["line_items"] = items;
  }
  settle_totals(transfer, now_iso());
  return ok_status();
}

// Works the figures out afresh from the stored transfers on each call, so no running counter has
// to be kept in step with send and receive.
json metrics_of(Db& db, const std::string& shop) {
  ListQuery all;
  all.limit = 1000000;
  const auto transfers = list_docs(db, shop, "transfers", all).rows;
  const std::string since = iso_ms(now_ms() - 30 * kDayMs);
  int64_t in_transit = 0, lost = 0;
  for (const auto& t : transfers) {
    // Units received, damaged or missing are no longer on the road. Of 10 items with 6 received, 1
    // damaged and 1 missing, 2 remain in transit.
    const int64_t accounted = t.value("total_received", int64_t{0}) + t.value("total_damaged", int64_t{0}) +
                              t.value("total_missing", int64_t{0});
    if (text_of(t, "status") == "in_transit") in_transit += t.value("total_items", int64_t{0}) - accounted;
    // ISO timestamps of one format sort as text in time order, so comparing strings is enough. The
    // window goes by the transfer's last update, and its whole damaged and missing totals count.
    if (text_of(t, "updated_at") >= since)
      lost += t.value("total_damaged", int64_t{0}) + t.value("total_missing", int64_t{0});
  }
  ListQuery active;
  // Only the total is used, so a single row is fetched.
  active.limit = 1;
  active.filters = {{"active", "true"}};
  return {{"stock_in_transit", in_transit},
          {"active_locations", list_docs(db, shop, "locations", active).total},
          {"discrepancies_30d", lost}};
}

// Guards the steps that change a stored transfer: a missing or deleted one is not found, and one
// in another status is a conflict with the caller's own refusal text. It must run in the
// transaction that then writes, so that the status it checked is the one being replaced.
Result<json> in_state(WriteTx& tx, const std::string& shop, const std::string& id, const char* status,
                      const char* refusal) {
  auto stored = tx.get(shop, "transfers", id);
  if (!stored || stored->deleted) return not_found("Transfer not found");
  if (text_of(stored->body, "status") != status) return conflict(refusal, "invalid_status");
  return stored->body;
}

}  // namespace

void add_transfer_routes(App& app) {
  const Need inventory = any_of({"manage_inventory"});
  const Group transfers{
      "/transfers", "transfers",
      "transfers",  inventory,
      inventory,    {},
      {},           {"transfer_no", "origin_name", "destination_name", "courier_name", "vehicle_plate"},
      {"status"}};

  app.route("GET", "/api/v1/transfers/locations/{id}/products", {Gate::Session, inventory, false},
            [](Ctx& c) -> Result<json> {
              return c.app.store->read([&](Db& db) -> Result<json> {
                auto place = place_of(db, c.shop(), c.param("id"));
                if (!place) return not_found("Location not found");
                ListQuery q;
                q.limit = std::clamp(std::atoi(c.query("limit", "200").c_str()), 1, 1000);
                q.search = trim(c.query("search"));
                q.search_fields = {"title", "sku", "barcode"};
                q.sort = "title";
                q.descending = false;
                json items = json::array();
                for (const auto& p : list_docs(db, c.shop(), "products", q).rows)
                  items.push_back({{"_id", p["_id"]},
                                   {"title", text_of(p, "title")},
                                   {"sku", text_of(p, "sku")},
                                   {"image", image_of(p)},
                                   {"available_at_location", stock_at(p, *place)}});
                // Here total is the number of products in this answer, so it stays within limit.
                return json{{"products", items}, {"total", items.size()}};
              });
            });

  // The group is captured by copy because it is a local of add_transfer_routes, while the handler
  // runs later.
  app.route("GET", "/api/v1/transfers", {Gate::Session, inventory, false}, [transfers](Ctx& c) -> Result<json> {
    const ListQuery q = list_query(c, transfers);
    return c.app.store->read([&](Db& db) {
      json out = list_answer(transfers, q, list_docs(db, c.shop(), "transfers", q));
      out["metrics"] = metrics_of(db, c.shop());
      return out;
    });
  });
  app.route("GET", "/api/v1/transfers/{id}", {Gate::Session, inventory, false}, [](Ctx& c) -> Result<json> {
    auto doc = c.app.store->read([&](Db& db) { return get_doc(db, c.shop(), "transfers", c.param("id")); });
    if (!doc || doc->deleted) return not_found("Transfer not found");
    return doc->body;
  });

  app.route("POST", "/api/v1/transfers", {Gate::Session, inventory}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      json transfer = {{"status", "draft"}};
      // Runs before the counter is drawn, so a refused draft returns without asking for a transfer
      // number.
      TRY_STATUS(fill_draft(c, tx, transfer, c.body));
      transfer["transfer_no"] = "TR-" + std::to_string(tx.next_counter(c.shop(), "transfer_no", 1001));
      c.status = 201;
      return tx.put(c.shop(), "transfers", object_id(), transfer);
    });
  });
  auto update = [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // fill_draft works on the stored body, so fields that were not sent survive the update.
      TRY(transfer, in_state(tx, c.shop(), c.param("id"), "draft", "Only a draft transfer can be changed"));
      TRY_STATUS(fill_draft(c, tx, transfer, c.body));
      return tx.put(c.shop(), "transfers", c.param("id"), transfer);
    });
  };
  app.route("PUT", "/api/v1/transfers/{id}", {Gate::Session, inventory}, update);
  app.route("PATCH", "/api/v1/transfers/{id}", {Gate::Session, inventory}, update);
  app.route("DELETE", "/api/v1/transfers/{id}", {Gate::Session, inventory}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // Once sent, a transfer has taken stock from the origin, and deleting it would lose track of
      // those units. So only drafts can go.
      TRY(transfer, in_state(tx, c.shop(), c.param("id"), "draft", "Only a draft transfer can be deleted"));
      tx.remove(c.shop(), "transfers", c.param("id"));
      return json{{"success", true}, {"_id", c.param("id")}};
    });
  });

  app.route("POST", "/api/v1/transfers/{id}/send", {Gate::Session, inventory}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // This check also stops a second send from taking the same units out of the origin twice.
      TRY(transfer, in_state(tx, c.shop(), c.param("id"), "draft", "This transfer has already been sent"));
      // The location is looked up again because it may have been switched off or deleted since the
      // draft was saved.
      auto origin = place_of(tx.db(), c.shop(), text_of(transfer, "origin_location_id"));
      if (!origin) return conflict("The origin location is no longer active", "invalid_origin");
      for (const auto& line : transfer.value("line_items", json::array())) {
        const std::string id = text_of(line, "product_id");
        auto product = tx.get(c.shop(), "products", id);
        if (!product || product->deleted)
          return conflict(text_of(line, "title") + " is no longer in the catalogue", "unknown_product");
        json body = product->body;
        // Stock may have been sold since the draft was checked, so the outcome of take_from
        // decides here. An error ends the send before the status changes.
        TRY_STATUS(take_from(body, *origin, line.value("sent_quantity", 0.0)));
        tx.put(c.shop(), "products", id, body);
      }
      transfer["status"] = "in_transit";
      transfer["sent_at"] = now_iso();
      return tx.put(c.shop(), "transfers", c.param("id"), transfer);
    });
  });

  app.route("POST", "/api/v1/transfers/{id}/receive", {Gate::Session, inventory}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // The transfer is read by its current status, so batches can keep coming for as long as it
      // stays in_transit.
      TRY(transfer, in_state(tx, c.shop(), c.param("id"), "in_transit", "Only a transfer in transit can be received"));
      TRY(batch, apply_receipt(transfer, c.body.value("line_items", json())));
      // Read with get_doc and not place_of on purpose of effect: the units have already left the
      // origin, so a destination switched off after sending can still receive them. If its record
      // is gone, the name saved on the transfer is used.
      auto destination = get_doc(tx.db(), c.shop(), "locations", text_of(transfer, "destination_location_id"));
      const Place to{text_of(transfer, "destination_location_id"),
                     destination ? text_of(destination->body, "name") : text_of(transfer, "destination_name")};
      const Place home = home_of(tx.db(), c.shop());
      for (const auto& counted : batch) {
        // A line counted only as missing brings nothing to the destination, so its product is left
        // alone.
        if (counted.received + counted.damaged == 0) continue;
        auto product = tx.get(c.shop(), "products", counted.product_id);
        // Unlike send, a product deleted meanwhile does not block the receipt; only its stock
        // update is skipped, and the other lines go on.
        if (!product || product->deleted) continue;
        json body = product->body;
        add_at(body, to, home, static_cast<double>(counted.received), static_cast<double>(counted.damaged));
        tx.put(c.shop(), "products", counted.product_id, body);
      }
      // The totals are settled after the batch has been applied, and the transfer is then saved in
      // the same transaction as the stock.
      settle_totals(transfer, now_iso());
      return tx.put(c.shop(), "transfers", c.param("id"), transfer);
    });
  });
}

}  // namespace tendora
