// Price lists, and the account search that targets them at buyers (this shop's customers) and at
// seller accounts (other shops, by their public store name only).
#include "domain/price_lists.hpp"

#include "accounts.hpp"
#include "app.hpp"
#include "domain/crypto.hpp"
#include "routes/records.hpp"

namespace tendora {
namespace {

// Caps the ids one resolve call looks up, since each may cost two document reads.
constexpr size_t kMaxResolve = 100;

// Builds a contains pattern for LIKE. The wildcards % and _ and the backslash itself get a
// backslash in front, so they match as typed: 50%_off becomes %50\%\_off%. This depends on the
// ESCAPE clause in sellers_matching naming the same character.
std::string like_pattern(std::string_view text) {
  std::string out = "%";
  for (char ch : text) {
    if (ch == '%' || ch == '_' || ch == '\\') out.push_back('\\');
    out.push_back(ch);
  }
  return out + "%";
}

// The trim drops the space left over when one of the two names is missing. With no name at all the
// email stands in as display name, and it is the secondary line too; the phone shows there when
// the email is empty.
json buyer_account(const json& c) {
  const std::string name = trim(text_of(c, "first_name") + " " + text_of(c, "last_name"));
  const std::string email = text_of(c, "email");
  return {{"id", text_of(c, "_id")},
          {"account_type", "buyer"},
          {"display_name", name.empty() ? email : name},
          {"secondary", email.empty() ? text_of(c, "phone") : email}};
}

// Copies out just the store name and city, so nothing else in another shop's record reaches the
// caller. The id is the shop's own id.
json seller_account(const std::string& shop, const json& s) {
  return {{"id", shop},
          {"account_type", "seller"},
          {"display_name", text_of(s, "store_name")},
          {"secondary", text_of(s, "city")}};
}

std::vector<json> sellers_matching(Db& db, const std::string& own_shop, const std::string& text, int limit) {
  // Reads across shops, so it queries docs directly. The id=shop condition picks the record a shop
  // keeps under its own id, the same one the resolve route loads with get_doc.
  auto s = db.prepare(
      "SELECT shop, body FROM docs WHERE tbl='sellers' AND deleted=0 AND id=shop AND shop<>?1 AND "
      "json_extract(body,'$.store_name') LIKE ?2 ESCAPE '\\' ORDER BY json_extract(body,'$.store_name') LIMIT ?3");
  s.bind(1, own_shop).bind(2, like_pattern(text)).bind(3, static_cast<int64_t>(limit));
  std::vector<json> out;
  while (s.step()) out.push_back(seller_account(s.text(0), json::parse(s.view(1))));
  return out;
}

// Rules name their product's title as stored now. A rule whose product was deleted since keeps its
// last title, so the list can still be switched off or copied.
Status price_list_check(Ctx& c, json& body, const Doc*) {
  // Runs before the titles are filled in, because the loop reads each product_id as a string and
  // would throw on another type.
  TRY_STATUS(check_price_list(body));
  c.app.store->read([&](Db& db) {
    for (auto& rule : body["rules"]) {
      auto product = get_doc(db, c.shop(), "products", rule["product_id"].get<std::string>());
      if (product && !product->deleted)
        rule["product_title"] = text_of(product->body, "title");
      else if (text_of(rule, "product_title").empty())
        rule["product_title"] = "Deleted product";
    }
    return 0;
  });
  return ok_status();
}

}  // namespace

void add_price_list_routes(App& app) {
  const Need inventory = any_of({"manage_inventory"});
  const Need targeting = any_of({"manage_inventory", "manage_settings", "view_customers", "manage_customers"});
  Group lists{"/price-lists", "price_lists", "price_lists", signed_in(), inventory, {}, {}, {"name"}, {"is_active"}};
  lists.check = price_list_check;
  add_group(app, lists);

  app.route("GET", "/api/v1/search/accounts", {Gate::Session, targeting, false}, [](Ctx& c) -> Result<json> {
    const std::string q = trim(c.query("q"));
    // Text that is no number reads as 0 and becomes 1; 500 becomes 20.
    const int limit = std::clamp(std::atoi(c.query("limit", "8").c_str()), 1, 20);
    const std::string type = c.query("type");
    json accounts = json::array();
    if (q.size() < 2) return json{{"accounts", accounts}};
    c.app.store->read([&](Db& db) {
      if (type.empty() || type == "buyer") {
        ListQuery lq;
        lq.limit = limit;
        lq.search = q;
        lq.search_fields = {"first_name", "last_name", "email", "phone"};
        for (const auto& b : list_docs(db, c.shop(), "customers", lq).rows) accounts.push_back(buyer_account(b));
      }
      if (type.empty() || type == "seller")
        for (auto& s : sellers_matching(db, c.shop(), q, limit)) accounts.push_back(std::move(s));
      return 0;
    });
    // Buyers and sellers may each bring up to limit rows. Buyers were added first, so at limit 8
    // with 5 buyers and 6 sellers, the last 3 sellers are cut.
    if (accounts.size() > static_cast<size_t>(limit)) accounts.erase(accounts.begin() + limit, accounts.end());
    return json{{"accounts", accounts}};
  });

  app.route("GET", "/api/v1/search/accounts/resolve", {Gate::Session, targeting, false}, [](Ctx& c) -> Result<json> {
    std::vector<std::string> ids;
    const std::string raw = c.query("ids");
    // Letting at reach raw.size() handles the last piece, which has no comma after it. Two
    // 24-character ids joined by a comma make 49 characters: the pieces start at 0 and 25, then at
    // becomes 50 and the loop ends.
    for (size_t at = 0; at <= raw.size() && ids.size() < kMaxResolve;) {
      const size_t comma = std::min(raw.find(',', at), raw.size());
      const std::string id = trim(raw.substr(at, comma - at));
      if (is_object_id(id)) ids.push_back(id);
      at = comma + 1;
    }
    json accounts = json::array();
    c.app.store->read([&](Db& db) {
      for (const auto& id : ids) {
        // Ids that match nothing, deleted records and the caller's own shop are left out, so the
        // answer can be shorter than the request.
        if (auto buyer = get_doc(db, c.shop(), "customers", id); buyer && !buyer->deleted)
          accounts.push_back(buyer_account(buyer->body));
        else if (auto seller = get_doc(db, id, "sellers", id); seller && !seller->deleted && id != c.shop())
          accounts.push_back(seller_account(id, seller->body));
      }
      return 0;
    });
    return json{{"accounts", accounts}};
  });
}

}  // namespace tendora
