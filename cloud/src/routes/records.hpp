#pragma once
// Stored records of the shop behind REST groups: the shared list, create, update and action helpers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app.hpp"

namespace tendora {

using Check = std::function<Status(Ctx&, json& record, const Doc* stored)>;

struct Group {
  std::string base;   // path under /api/v1
  std::string table;  // document table
  std::string key;    // the list's member
  Need read = signed_in();
  Need write = signed_in();
  std::optional<Need> create;  // defaults to write
  std::optional<Need> remove;  // defaults to write
  std::vector<std::string> search = {"name", "title"};
  std::vector<std::string> filters = {"status"};
  Check check = nullptr;
};

std::string text_of(const json& j, const char* key);
ListQuery list_query(const Ctx& c, const Group& g);
json list_answer(const Group& g, const ListQuery& q, ListPage page);
// Fields the service keeps for itself on every record.
void strip_service_fields(json& body);
Result<json> create_record(Ctx& c, const Group& g, json body);
Result<json> update_record(Ctx& c, const Group& g, const std::string& id, const json& changes);
// list, get, create, update (PUT and PATCH) and delete under g.base.
void add_group(App& app, const Group& g);
// POST base/{id}/verb: a small change of a stored record, inside the write.
void add_action(App& app, const std::string& path, const std::string& table, const Need& need,
                std::function<Status(Ctx&, WriteTx&, json&)> change);
// A single settings record of the shop (payout settings, preferences).
void add_singleton(App& app, const std::string& path, const std::string& table, const Need& read, const Need& write,
                   json defaults = json::object());
Status require_text(const json& body, const char* key, const char* message);
Status set_status(json& body, const std::string& status);
// Stock at or under the product's alert level (5 when it names none).
bool is_low_stock(const json& product);
// Paid sales per shop day (Nairobi time), oldest first, the last being today.
json daily_sales(Db& db, const std::string& shop, int days);
// Sends a file the caller saves (CSV exports).
void send_file(Ctx& c, const std::string& filename, const std::string& type, const std::string& content);

// The shop's print templates, one default per document type (print_templates.cpp).
void add_print_template_routes(App& app, const Need& write);

}  // namespace tendora
