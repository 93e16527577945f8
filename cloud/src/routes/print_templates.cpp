// The shop's print templates: stored documents, with one default per document type kept by the
// service, so every till and screen agrees on which template a receipt or invoice uses.
#include <set>
#include <string>

#include "app.hpp"
#include "domain/crypto.hpp"
#include "routes/records.hpp"

namespace tendora {

namespace {

// The writes here and the group at the end must share this table, or saved templates would not be
// listed.
const char* const kTable = "print_templates";

const std::set<std::string>& known_types() {
  static const std::set<std::string> types = {"invoice", "quotation",     "packing_slip",     "pick_list",
                                              "receipt", "delivery_note", "delivery_manifest"};
  return types;
}

// Updates pass the merged record, so a change that leaves out type or name still passes on the
// stored values.
Status check_template(const json& b) {
  if (!known_types().count(text_of(b, "type"))) return bad_request("Unknown print template type");
  TRY_STATUS(require_text(b, "name", "Template name is required"));
  if (b.contains("settings") && !b["settings"].is_object()) return bad_request("Template settings must be an object");
  // clear_other_defaults reads is_default as a boolean, which would throw on another type.
  if (b.contains("is_default") && !b["is_default"].is_boolean()) return bad_request("is_default must be true or false");
  return ok_status();
}

// The saved template is the only default of its type.
void clear_other_defaults(WriteTx& tx, const std::string& shop, const json& saved) {
  // Saving a template that is not the default leaves the others alone, so a type can end up with
  // no default.
  if (!saved.value("is_default", false)) return;
  const std::string id = text_of(saved, "_id");
  const std::string type = text_of(saved, "type");
  ListQuery q;
  q.limit = 1000;
  for (auto doc : list_docs(tx.db(), shop, kTable, q).rows) {
    if (text_of(doc, "_id") == id || text_of(doc, "type") != type || !doc.value("is_default", false)) continue;
    doc["is_default"] = false;
    // Taken before strip_service_fields erases _id, since put needs it.
    const std::string other = text_of(doc, "_id");
    strip_service_fields(doc);
    tx.put(shop, kTable, other, doc);
  }
}

}  // namespace

// The group supplies list, get and delete. Create and update are written out here because clearing
// the other defaults needs the write transaction, and a Group check is not given one.
void add_print_template_routes(App& app, const Need& write) {
  const std::string base = "/api/v1/sellers/me/print-templates";
  // Registered ahead of the plain group, so these writes are the ones served.
  app.route("POST", base, {Gate::Session, write}, [](Ctx& c) -> Result<json> {
    // A body that is no object becomes an empty one, so check_template answers it with a bad
    // request.
    json body = c.body.is_object() ? c.body : json::object();
    strip_service_fields(body);
    TRY_STATUS(check_template(body));
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      c.status = 201;
      // Saved first, because clear_other_defaults needs the new _id to skip this record. Both
      // steps share one write.
      json saved = tx.put(c.shop(), kTable, object_id(), body);
      clear_other_defaults(tx, c.shop(), saved);
      return saved;
    });
  });
  auto update = [](Ctx& c) -> Result<json> {
    if (!c.body.is_object()) return bad_request("Send the changes as an object");
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), kTable, c.param("id"));
      if (!stored || stored->deleted) return not_found();
      json body = stored->body;
      json sent = c.body;
      strip_service_fields(sent);
      // Merges top-level members only: a sent settings object replaces the stored one whole, so
      // settings it leaves out are lost.
      for (auto it = sent.begin(); it != sent.end(); ++it) body[it.key()] = it.value();
      strip_service_fields(body);
      TRY_STATUS(check_template(body));
      json saved = tx.put(c.shop(), kTable, c.param("id"), body);
      clear_other_defaults(tx, c.shop(), saved);
      return saved;
    });
  };
  app.route("PUT", base + "/{id}", {Gate::Session, write}, update);
  app.route("PATCH", base + "/{id}", {Gate::Session, write}, update);
  add_group(app, {"/sellers/me/print-templates", kTable, "templates", signed_in(), write, {}, {}, {"name"}, {"type"}});
}

}  // namespace tendora
