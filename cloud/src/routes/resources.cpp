// The shop's other records as stored documents: one table of groups, a few lines each.
#include <fstream>
#include <regex>
#include <sstream>

#include "accounts.hpp"
#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/csv.hpp"
#include "domain/sale.hpp"
#include "domain/validation.hpp"
#include "routes/records.hpp"
#include "routes/verification.hpp"
#include "sales.hpp"

namespace tendora {

namespace {

// Uploads are served as images only when they are raster images; anything else (HTML, SVG) as plain
// bytes, so a stored file can never run as a page of this origin.
const char* upload_content_type(const std::string& name) {
  // Compared with the whole text from the last dot, in lower case, which is how the upload route
  // stores extensions. A name ending in .png gives image/png; one ending in .html, or with no dot,
  // falls through to plain bytes.
  static const std::pair<const char*, const char*> images[] = {{".png", "image/png"},
                                                               {".jpg", "image/jpeg"},
                                                               {".jpeg", "image/jpeg"},
                                                               {".gif", "image/gif"},
                                                               {".webp", "image/webp"}};
  const auto dot = name.rfind('.');
  if (dot != std::string::npos)
    for (const auto& [ext, type] : images)
      if (name.compare(dot, std::string::npos, ext) == 0) return type;
  return "application/octet-stream";
}

}  // namespace
namespace {}  // namespace

// Open without a session, and it reads nothing from the store, so it shows that the process
// answers and not that the data can be read.
void add_health_routes(App& app) {
  app.route("GET", "/api/v1/health", {Gate::Public, signed_in(), false}, [](Ctx&) -> Result<json> {
    return json{{"ok", true}, {"service", "tendora-cloud"}, {"version", "1.0.0"}, {"time", now_iso()}};
  });
}

// Registers the shop's remaining records, mostly as groups with a few special routes ahead of
// them. Group members are given by position: base, table, key, read, write, create, remove,
// search, filters, check. The two empty braces after write leave create and remove unset, so
// add_group falls back to the write permission. Members left off the end keep the defaults in
// Group, while an empty brace for filters means none.
void add_resource_routes(App& app) {
  const Need inventory = any_of({"manage_inventory"});
  const Need orders = any_of({"manage_orders"});
  const Need settings = any_of({"manage_settings"});
  const Need customers_read = any_of({"view_customers", "manage_customers", "manage_orders"});
  const Need customers_edit = any_of({"view_customers", "manage_customers"});
  const Need customers_manage = any_of({"manage_customers"});
  const Need analytics = any_of({"view_analytics"});
  const Need accounting = any_of({"view_accounting", "view_analytics"});
  const Need payouts = any_of({"manage_payouts"});

  // Routes with a fixed word where an id could stand come before their group.
  const Group products{"/products",
                       "products",
                       "products",
                       signed_in(),
                       inventory,
                       {},
                       {},
                       {"title", "sku", "barcode", "brand_name"},
                       {"status", "category_id", "barcode", "sku"},
                       [](Ctx&, json& body, const Doc*) -> Status {
                         // Runs on the merged record when a product is updated, so a change that
                         // leaves out the title passes as long as the stored product has one.
                         TRY_STATUS(check_product_fields(body));
                         return require_text(body, "title", "Title is required");
                       }};
  // Reuses the products group for its search fields, filters and answer shape, so this list
  // behaves like the plain one with collection_id and low_stock added. The handler keeps its own
  // copy of the group, since the local one ends with this function.
  app.route("GET", "/api/v1/products/me", {Gate::Session, signed_in(), false}, [products](Ctx& c) -> Result<json> {
    ListQuery q = list_query(c, products);
    if (const auto col = c.query("collection_id"); !col.empty()) q.filters.emplace_back("collection_ids", col);
    if (c.query("low_stock") != "true")
      return list_answer(products, q,
                         c.app.store->read([&](Db& db) { return list_docs(db, c.shop(), "products", q); }));
    // Low stock is judged per product, so the page and its total are cut after the test.
    ListQuery all = q;
    // Fetches the matching products as one big page, keeping the caller's search, filters and
    // sort. Cutting pages before the stock test would give short pages and a total that counts
    // products with enough stock.
    all.page = 1;
    all.limit = 1000000;
    auto page = c.app.store->read([&](Db& db) { return list_docs(db, c.shop(), "products", all); });
    std::erase_if(page.rows, [](const json& p) { return !is_low_stock(p); });
    page.total = static_cast<int64_t>(page.rows.size());
    // Cuts the caller's page out by hand. With 45 low products, page 3 at 20 a page starts at 40
    // and keeps the last 5. With 30 products the start is held at 30, so the page comes back empty
    // instead of erasing past the end. The cast comes before the multiplication, so a huge page
    // number does not overflow an int.
    const size_t from = std::min(page.rows.size(), static_cast<size_t>(q.page - 1) * q.limit);
    page.rows.erase(page.rows.begin(), page.rows.begin() + static_cast<std::ptrdiff_t>(from));
    if (page.rows.size() > static_cast<size_t>(q.limit)) page.rows.resize(q.limit);
    // Answers with q and not all, so the caller sees the page and limit it asked for, next to the
    // total of low products.
    return list_answer(products, q, std::move(page));
  });
  add_group(app, products);

  // Catalogue, stock and suppliers.
  add_group(app, {"/collections", "collections", "collections", signed_in(), inventory, {}, {}, {"title"}, {"type"}});
  app.route("GET", "/api/v1/suppliers/{id}/profile", {Gate::Session, inventory, false}, [](Ctx& c) -> Result<json> {
    auto doc = c.app.store->read([&](Db& db) { return get_doc(db, c.shop(), "suppliers", c.param("id")); });
    if (!doc || doc->deleted) return not_found();
    return doc->body;
  });
  add_group(app, {"/suppliers", "suppliers", "suppliers", inventory, inventory, {}, {}, {"name", "email", "company"}});

  // Promotions.
  auto voucher_check = [](Ctx& c, json& body, const Doc* stored) -> Status {
    // Codes are stored trimmed and in upper case, so save10 and SAVE10 count as the same voucher.
    // The length is tested after the trim, so spaces do not help a short code through. The
    // unsigned char cast is needed because toupper is undefined for negative values.
    std::string code = trim(text_of(body, "code"));
    for (auto& ch : code) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (code.size() < 3) return bad_request("Code must be at least 3 characters.");
    body["code"] = code;
    // Starts the counter on a new voucher. An update passes the merged record, so a stored count
    // is kept.
    if (!body.contains("used_count")) body["used_count"] = 0;
    auto same = c.app.store->read([&](Db& db) {
      ListQuery q;
      // Two rows are enough to find a clash: at most one of them can be the voucher being saved,
      // so a second must be another one. On create stored is null, and any row found is a clash.
      q.limit = 2;
      q.filters = {{"code", code}};
      return list_docs(db, c.shop(), "vouchers", q);
    });
    for (const auto& v : same.rows)
      if (!stored || text_of(v, "_id") != text_of(stored->body, "_id"))
        return conflict("A voucher with this code already exists", "duplicate_code");
    return ok_status();
  };
  add_group(
      app,
      {"/vouchers", "vouchers", "vouchers", signed_in(), settings, {}, {}, {"code"}, {"is_active"}, voucher_check});
  add_group(app, {"/discounts", "discounts", "discounts", signed_in(), settings, {}, {}, {"name"}, {"is_active"}});
  app.route("POST", "/api/v1/gift-cards/lookup", {Gate::Session, orders}, [](Ctx& c) -> Result<json> {
    TRY(code, c.text("code"));
    auto page = c.app.store->read([&](Db& db) {
      ListQuery q;
      q.limit = 1;
      q.filters = {{"code", code}};
      return list_docs(db, c.shop(), "gift_cards", q);
    });
    if (page.rows.empty()) return not_found("Gift card not found");
    return page.rows.front();
  });
  app.route("POST", "/api/v1/gift-cards/redeem", {Gate::Session, orders}, [](Ctx& c) -> Result<json> {
    TRY(code, c.text("code"));
    // Refuses text, fractions, zero and negative amounts; a negative one would add to the balance
    // when it is subtracted below.
    if (!c.body.contains("amount_cents") || !c.body["amount_cents"].is_number_integer() ||
        c.body["amount_cents"].get<int64_t>() <= 0)
      return bad_request("amount_cents must be a whole number of cents above 0");
    const int64_t amount = c.body["amount_cents"].get<int64_t>();
    // The card is found, tested and lowered inside one write, so the balance tested is the balance
    // reduced. From 5000 cents, redeeming 1500 leaves 3500, redeeming 5000 leaves 0, and redeeming
    // 6000 is refused with the card unchanged.
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      ListQuery q;
      q.limit = 1;
      q.filters = {{"code", code}};
      auto page = list_docs(tx.db(), c.shop(), "gift_cards", q);
      if (page.rows.empty()) return not_found("Gift card not found");
      json card = page.rows.front();
      // A card with no balance_cents counts as 0, so any redemption is refused; one with no
      // is_active counts as active.
      const int64_t balance = card.value("balance_cents", int64_t{0});
      if (!card.value("is_active", true)) return bad_request("This gift card is not active", "gift_card_inactive");
      if (amount > balance) return bad_request("The gift card balance is too low", "insufficient_balance");
      card["balance_cents"] = balance - amount;
      return tx.put(c.shop(), "gift_cards", card["_id"].get<std::string>(), card);
    });
  });
  // The message is handed to deliver with the same write that stores notified_at. A card without a
  // recipient email returns an error before either step, so it is not marked as notified.
  add_action(app, "/gift-cards/{id}/send-notification", "gift_cards", settings,
             [](Ctx& c, WriteTx& tx, json& b) -> Status {
               const std::string email = text_of(b, "recipient_email");
               if (email.empty()) return bad_request("This gift card has no recipient email");
               c.app.deliver(tx, email, "email", "gift_card", text_of(b, "code"), "You received a gift card.");
               b["notified_at"] = now_iso();
               return ok_status();
             });
  add_group(app, {"/gift-cards",
                  "gift_cards",
                  "gift_cards",
                  signed_in(),
                  settings,
                  {},
                  {},
                  {"code", "recipient_email"},
                  {"is_active"},
                  [](Ctx&, json& b, const Doc* stored) -> Status {
                    // A code is made up on create only, when none was sent. Clearing the code in a
                    // later update does not bring a new one.
                    if (!stored && text_of(b, "code").empty()) b["code"] = random_hex(16);
                    // A new card starts with its full value: initial_value_cents of 5000 and no
                    // balance sent gives a balance of 5000. Later edits skip this line, so
                    // changing the initial value does not refill a card that is partly spent.
                    if (!stored && !b.contains("balance_cents")) b["balance_cents"] = b.value("initial_value_cents", 0);
                    return ok_status();
                  }});

  // Purchase orders, with a public share link for the supplier.
  auto share_po = [](Ctx& c, const std::string& token) {
    // Finds an order by its link alone. A supplier has no session and so no shop, which is why the
    // search runs across shops and returns the owning shop with the body. The record holds a hash
    // of the token, so the token from the link is hashed before it is compared.
    return c.app.store->read([&](Db& db) -> std::optional<std::pair<std::string, json>> {
      auto s = db.prepare(
          "SELECT shop, body FROM docs WHERE tbl='purchase_orders' AND deleted=0 AND "
          "json_extract(body, '$.share_token_hash')=?1 LIMIT 1");
      s.bind(1, sha256_hex(token));
      if (!s.step()) return std::nullopt;
      return std::pair{s.text(0), json::parse(s.view(1))};
    });
  };
  auto public_po = [](json po) {
    // The supplier sees the order without the hash kept for matching the link.
    po.erase("share_token_hash");
    return po;
  };
  app.route("GET", "/api/v1/purchase-orders/share/{token}", {Gate::Public, signed_in(), false},
            [share_po, public_po](Ctx& c) -> Result<json> {
              auto po = share_po(c, c.param("token"));
              if (!po) return not_found("Purchase order not found or the link has expired.");
              return public_po(po->second);
            });
  for (const char* verb : {"accept", "decline"}) {
    // The handler runs long after this loop, so it captures its own copy of the word to tell
    // accept from decline.
    const std::string v = verb;
    app.route("POST", "/api/v1/purchase-orders/share/{token}/" + v, {Gate::Public},
              [share_po, public_po, v](Ctx& c) -> Result<json> {
                auto po = share_po(c, c.param("token"));
                if (!po) return not_found("Purchase order not found or the link has expired.");
                return c.app.store->write([&](WriteTx& tx) -> Result<json> {
                  json b = po->second;
                  b["supplier_status"] = v == "accept" ? "accepted" : "declined";
                  if (v == "decline") b["decline_reason"] = c.body.value("reason", "");
                  // Stored under the shop that came with the order, because this public route has
                  // no shop of its own to write to. The answer goes through public_po like the
                  // read does.
                  return public_po(tx.put(po->first, "purchase_orders", b["_id"].get<std::string>(), b));
                });
              });
  }
  app.route("GET", "/api/v1/purchase-orders/incoming", {Gate::Session, inventory, false}, [](Ctx&) -> Result<json> {
    return json{{"purchase_orders", json::array()}, {"total", 0}};
  });
  app.route("POST", "/api/v1/purchase-orders/{id}/send", {Gate::Session, inventory}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), "purchase_orders", c.param("id"));
      if (!stored || stored->deleted) return not_found();
      json b = stored->body;
      // Each send makes a new token and overwrites the stored hash, so links from earlier sends
      // stop matching. The token itself is not put in the order; it leaves through the link, so a
      // lost link means sending the order again.
      const std::string token = random_hex(40);
      b["share_token_hash"] = sha256_hex(token);
      b["status"] = "ordered";
      b["sent_at"] = now_iso();
      const std::string link = c.app.public_url() + "/po/" + token;
      // An order without a supplier email is still marked as ordered. The caller gets share_url
      // back and can pass the link on by other means.
      if (const auto email = text_of(b, "supplier_email"); !email.empty())
        c.app.deliver(tx, email, "email", "purchase_order", token, "A purchase order is waiting for you: " + link);
      json saved = tx.put(c.shop(), "purchase_orders", c.param("id"), b);
      saved.erase("share_token_hash");
      return json{{"purchase_order", saved}, {"share_url", link}};
    });
  });
  add_action(app, "/purchase-orders/{id}/receive", "purchase_orders", inventory, [](Ctx& c, WriteTx&, json& b) {
    b["received_at"] = now_iso();
    // The delivered lines are kept beside the ordered line_items, not over them, so the two can be
    // compared. Without line_items in the body, the order is just marked as received.
    if (c.body.contains("line_items")) b["received_line_items"] = c.body["line_items"];
    return set_status(b, "received");
  });
  add_action(app, "/purchase-orders/{id}/fulfill", "purchase_orders", inventory,
             [](Ctx&, WriteTx&, json& b) { return set_status(b, "fulfilled"); });
  app.route("GET", "/api/v1/purchase-orders/{id}/pdf", {Gate::Session, inventory, false}, [](Ctx&) -> Result<json> {
    return Error{501, "Purchase order PDFs are not produced by the local service", "not_implemented"};
  });
  add_group(app, {"/purchase-orders",
                  "purchase_orders",
                  "purchase_orders",
                  inventory,
                  inventory,
                  {},
                  {},
                  {"supplier_name", "reference_number", "po_number"},
                  {"status", "supplier_id"}});

  // Online store.
  add_action(app, "/sellers/me/themes/{id}/publish", "themes", settings, [](Ctx&, WriteTx&, json& b) -> Status {
    b["is_published"] = true;
    b["published_at"] = now_iso();
    return ok_status();
  });
  app.route("GET", "/api/v1/sellers/me/themes/templates", {Gate::Session, signed_in(), false},
            [](Ctx&) -> Result<json> {
              return json{{"templates", json::array({{{"_id", "classic"}, {"name", "Classic"}},
                                                     {{"_id", "market"}, {"name", "Market"}}})}};
            });
  app.route("POST", "/api/v1/sellers/me/themes/{id}/duplicate", {Gate::Session, settings}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto stored = tx.get(c.shop(), "themes", c.param("id"));
      if (!stored || stored->deleted) return not_found();
      json copy = stored->body;
      // Drops the original's _id and times, since the copy is stored under a new id. The copy
      // starts unpublished even when the original is live, and Market becomes Market (Copy).
      strip_service_fields(copy);
      copy["name"] = text_of(copy, "name") + " (Copy)";
      copy["is_published"] = false;
      c.status = 201;
      return tx.put(c.shop(), "themes", object_id(), copy);
    });
  });
  // Stops after the write permission, so the Group defaults apply: search in name and title,
  // filter by status, and no check.
  add_group(app, {"/sellers/me/themes", "themes", "themes", signed_in(), settings});
  add_group(app, {"/menus", "menus", "menus", signed_in(), settings, {}, {}, {"name", "title", "handle"}});
  add_group(app, {"/pages",
                  "pages",
                  "pages",
                  signed_in(),
                  settings,
                  {},
                  {},
                  {"title", "slug"},
                  {"is_published"},
                  [](Ctx&, json& b, const Doc* stored) -> Status {
                    // Makes a slug from the title when a new page comes without one. Letters and
                    // digits are kept in lower case, and a run of anything else becomes one
                    // hyphen, with none at either end: Summer Sale -- 50% off! gives
                    // summer-sale-50-off. A title with no such characters gives page. Updates skip
                    // this, so renaming a page keeps its address.
                    if (!stored && text_of(b, "slug").empty()) {
                      std::string slug;
                      for (char ch : lower(text_of(b, "title")))
                        if (std::isalnum(static_cast<unsigned char>(ch)))
                          slug.push_back(ch);
                        else if (!slug.empty() && slug.back() != '-')
                          slug.push_back('-');
                      while (!slug.empty() && slug.back() == '-') slug.pop_back();
                      b["slug"] = slug.empty() ? "page" : slug;
                    }
                    return ok_status();
                  }});
  add_print_template_routes(app, settings);
  add_location_routes(app);
  add_place_routes(app);
  add_action(app, "/sellers/me/domains/{id}/verify", "domains", settings, [](Ctx&, WriteTx&, json& b) -> Status {
    b["verified"] = true;
    b["verified_at"] = now_iso();
    return set_status(b, "active");
  });
  app.route("PUT", "/api/v1/sellers/me/domains/{id}/primary", {Gate::Session, settings}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto target = tx.get(c.shop(), "domains", c.param("id"));
      if (!target || target->deleted) return not_found();
      ListQuery q;
      q.limit = 1000;
      // Goes through the shop's domains, turning the flag on for the chosen one and off for the
      // rest, all in one write so two primaries are not left behind by a failure halfway. Only
      // domains whose flag differs are stored again: moving from A to B among five domains writes
      // two records.
      for (auto d : list_docs(tx.db(), c.shop(), "domains", q).rows) {
        const bool primary = d["_id"] == c.param("id");
        if (d.value("is_primary", false) != primary) {
          d["is_primary"] = primary;
          tx.put(c.shop(), "domains", d["_id"].get<std::string>(), d);
        }
      }
      // Read again because target was loaded before the loop and still holds the old flag.
      return tx.get(c.shop(), "domains", c.param("id"))->body;
    });
  });
  for (const char* path : {"/sellers/me/domains/search", "/sellers/me/domains/quote"}) {
    app.route("GET", std::string("/api/v1") + path, {Gate::Session, settings, false}, [](Ctx&) -> Result<json> {
      return Error{501, "Domain purchase is not available on the local service", "not_implemented"};
    });
  }
  add_group(app, {"/sellers/me/domains/purchases", "domain_purchases", "purchases", settings, settings});
  add_group(app, {"/sellers/me/domains",
                  "domains",
                  "domains",
                  signed_in(),
                  settings,
                  {},
                  {},
                  {"domain"},
                  {},
                  [](Ctx&, json& b, const Doc* stored) -> Status {
                    // A new domain is trimmed and put in lower case, and needs at least one dot:
                    // Shop.Example becomes shop.example, while shop alone is refused. Status and
                    // verified are set here whatever the caller sent, so a domain cannot be
                    // created as already verified. Without the test on stored, each edit would
                    // reset a verified domain to pending.
                    if (!stored) {
                      b["domain"] = lower(trim(text_of(b, "domain")));
                      if (text_of(b, "domain").find('.') == std::string::npos)
                        return bad_request("Enter a valid domain name");
                      b["status"] = "pending";
                      b["verified"] = false;
                    }
                    return ok_status();
                  }});

  // Media and uploads: files are kept in the data directory and served back by name.
  app.route("POST", "/api/v1/storage/upload", {Gate::Session, signed_in(), false, true}, [](Ctx& c) -> Result<json> {
    if (!c.req.has_file("file")) return bad_request("Send the file as the multipart part named file", "missing_file");
    const auto file = c.req.get_file_value("file");
    std::string container = c.query("container", "seller-assets");
    // These go to their own store before anything is written to the uploads directory, because
    // files there are served by a public route that asks for no session.
    if (container == "kyc-documents") return store_kyc_document(c, file);
    // Refused when both tests fail: the name is no field name and it holds something besides small
    // letters and hyphens. The second test is there for names such as seller-assets. The container
    // is a label on the media record and takes no part in the file's path.
    if (!is_field_name(container) && container.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") != std::string::npos)
      return bad_request("Unknown container");
    std::string ext;
    // Only the extension of the sender's file name is used on disk, from its last dot and in lower
    // case: Photo.JPG gives .jpg. One longer than 8 characters with the dot, such as .markdown, or
    // holding other characters is dropped. The file is still stored, and is later served as plain
    // bytes.
    if (auto dot = file.filename.rfind('.'); dot != std::string::npos) {
      ext = lower(file.filename.substr(dot));
      if (ext.size() > 8 || ext.find_first_not_of(".abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
        ext.clear();
    }
    const std::string uuid = random_hex(32);
    const std::string name = uuid + ext;
    const std::string dir = c.app.config.data_dir + "/uploads";
    std::filesystem::create_directories(dir);
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
    // Closed before the test because writes are buffered: a full disk may not show until the last
    // bytes are flushed. A file that could not be opened is caught here too.
    out.close();
    if (!out) return internal("The file could not be stored");
    const std::string url = c.app.public_url() + "/api/v1/storage/files/" + name;
    json asset = {{"filename", file.filename},
                  {"content_type", file.content_type},
                  {"size", file.content.size()},
                  {"blob_url", url},
                  {"url", url},
                  {"container", container},
                  {"alt", ""},
                  {"uploaded_at", now_iso()}};
    // The record is written after the file, so a failed upload leaves no media entry pointing at
    // nothing. Its id is the first 24 characters of the file's name, which ties the two together.
    // The uuid in the answer is this shorter id, while the url carries the full name.
    json saved = c.app.store->write([&](WriteTx& tx) { return tx.put(c.shop(), "media", uuid.substr(0, 24), asset); });
    c.status = 201;
    return json{{"uuid", saved["_id"]}, {"url", url}, {"blob_url", url}, {"asset", saved}};
  });
  app.route("GET", "/api/v1/storage/files/{name}", {Gate::Public, signed_in(), false}, [](Ctx& c) -> Result<json> {
    // Stored names are 32 hex digits and the upload's own short extension; nothing else can name a file.
    static const std::regex stored_name("^[0-9a-f]{32}(\\.[a-z0-9]{1,8})?$");
    const std::string name = c.param("name");
    if (!std::regex_match(name, stored_name)) return not_found();
    std::ifstream in(c.app.config.data_dir + "/uploads/" + name, std::ios::binary);
    if (!in) return not_found();
    std::ostringstream data;
    data << in.rdbuf();
    // Tells browsers to keep to the type sent and not guess one from the bytes, which could turn a
    // plain upload into a page.
    c.res.set_header("X-Content-Type-Options", "nosniff");
    c.res.set_content(data.str(), upload_content_type(name));
    // The file's bytes are already in the response, so the handler marks it as written and returns
    // an empty value.
    c.wrote_response = true;
    return json();
  });
  add_group(
      app,
      {"/sellers/me/media", "media", "items", signed_in(), signed_in(), {}, {}, {"filename", "alt"}, {"container"}});

  // Programs (referral and partner).
  app.route("GET", "/api/v1/sellers/me/programs/summary", {Gate::Session, settings, false}, [](Ctx& c) -> Result<json> {
    // Asks for a single row because only the total is used.
    auto page = c.app.store->read([&](Db& db) { return list_docs(db, c.shop(), "programs", {1, 1}); });
    return json{{"programs", page.total}, {"promoters", 0}, {"commission_cents", 0}};
  });
  app.route("GET", "/api/v1/sellers/me/programs/debt", {Gate::Session, settings, false}, [](Ctx&) -> Result<json> {
    return json{{"debt_cents", 0}, {"currency", "KES"}};
  });
  add_group(app, {"/sellers/me/programs/{program}/promoters", "promoters", "promoters", settings, settings});
  app.route("GET", "/api/v1/sellers/me/programs/{id}/suggested-promoters", {Gate::Session, settings, false},
            [](Ctx&) -> Result<json> {
              return json{{"promoters", json::array()}};
            });
  app.route("GET", "/api/v1/sellers/me/programs/{id}/ledger", {Gate::Session, settings, false},
            [](Ctx&) -> Result<json> {
              return json{{"entries", json::array()}, {"total", 0}};
            });
  add_group(app, {"/sellers/me/programs", "programs", "programs", settings, settings});

  // Settings records of the shop.
  add_singleton(app, "/sellers/me/finance/preferences", "finance_preferences", accounting, owner_only());
  app.route("POST", "/api/v1/sellers/me/push-tokens", {Gate::Session}, [](Ctx& c) -> Result<json> {
    TRY(token, c.text("token"));
    return c.app.store->write([&](WriteTx& tx) {
      // The record's id comes from a hash of the token, so a device that registers again
      // overwrites its own record instead of adding another. The account is stored anew each time,
      // so the token follows whoever signed in last on that device within the shop.
      json b = {{"token", token}, {"platform", c.body.value("platform", "")}, {"account", c.who.account}};
      return tx.put(c.shop(), "push_tokens", sha256_hex(token).substr(0, 24), b);
    });
  });
  app.route("DELETE", "/api/v1/sellers/me/push-tokens/{token}", {Gate::Session}, [](Ctx& c) -> Result<json> {
    // Works out the same id from the token in the path as registration did, 24 characters of its
    // hash; a change to one must be made in both.
    c.app.store->write(
        [&](WriteTx& tx) { return tx.remove(c.shop(), "push_tokens", sha256_hex(c.param("token")).substr(0, 24)); });
    return json{{"success", true}};
  });

  // Figures computed from the orders.
  auto figures = [](Db& db, const std::string& shop, int64_t since_ms) {
    // Counts and sums paid orders from the start time on. SUM over no rows is null, so IFNULL
    // turns it into 0, and the cast makes totals add up as numbers. The start is bound in the form
    // iso_ms gives, which has to match how created_at is stored for the comparison to hold.
    auto s = db.prepare(
        "SELECT COUNT(*), IFNULL(SUM(CAST(json_extract(body,'$.total') AS REAL)),0) FROM docs WHERE shop=?1 "
        "AND tbl='orders' AND deleted=0 AND created_at>=?2 AND json_extract(body,'$.payment.status')='paid'");
    s.bind(1, shop).bind(2, iso_ms(since_ms));
    s.step();
    const int64_t count = s.integer(0);
    const double revenue = std::stod(s.text(1).empty() ? "0" : s.text(1));
    // The average is 0 when there are no orders, which avoids dividing by zero. Otherwise it is
    // taken from the unrounded revenue: 3 orders worth 100 give 33.33.
    return json{{"orders", count},
                {"revenue", round2(revenue)},
                {"aov", count ? round2(revenue / static_cast<double>(count)) : 0.0}};
  };
  auto period_start = [](const std::string& period) {
    // Counts back whole days of 86400000 ms from now, so today covers the last 24 hours and not
    // the time since midnight. Any period not named here, 30d among them, means 30 days.
    const int64_t day = 86400000;
    const int64_t days = period == "today"                    ? 1
                         : period == "7d" || period == "week" ? 7
                         : period == "90d"                    ? 90
                         : period == "year"                   ? 365
                                                              : 30;
    return now_ms() - days * day;
  };
  app.route("GET", "/api/v1/sellers/me/finance/reports", {Gate::Session, accounting, false},
            [figures, period_start](Ctx& c) -> Result<json> {
              return c.app.store->read([&](Db& db) -> Result<json> {
                const json f = figures(db, c.shop(), period_start(c.query("period", "30d")));
                // Rounded and not cut, because a decimal amount may sit just under its true value:
                // 1.15 times 100 comes out slightly below 115, and a plain cast would give 114.
                const auto cents = std::llround(f["revenue"].get<double>() * 100);
                return json{{"currency", "KES"},
                            {"gross_sales_cents", cents},
                            {"net_sales_cents", cents},
                            {"take_home_cents", cents},
                            {"orders", f["orders"]}};
              });
            });
  app.route("GET", "/api/v1/sellers/me/finance/reports/export", {Gate::Session, accounting, false},
            [](Ctx& c) -> Result<json> {
              // Sends the heading row with no figures under it, filling the response directly
              // because the answer is CSV and not JSON.
              c.res.set_content("metric,value\n", "text/csv; charset=utf-8");
              c.wrote_response = true;
              return json();
            });
  add_group(app, {"/sellers/me/transactions",
                  "transactions",
                  "transactions",
                  accounting,
                  owner_only(),
                  {},
                  {},
                  {"description"},
                  {"type"}});

  // Reference data.
  app.route("GET", "/api/v1/categories", {Gate::Public, signed_in(), false}, [](Ctx&) -> Result<json> {
    json cats = json::array();
    // Ids come from the position in the list, so Fashion & Apparel ends in 1 and Other in 9.
    // Adding or moving a name in the middle would renumber those after it, and products that store
    // a category_id would point at another category. A tenth name would also make an id one
    // character longer than the rest.
    int n = 0;
    for (const char* name : {"Fashion & Apparel", "Electronics", "Beauty & Skincare", "Food & Beverages",
                             "Home & Living", "Health & Wellness", "Art & Crafts", "Digital Products", "Other"})
      cats.push_back(
          {{"_id", "00000000000000000000000" + std::to_string(++n)}, {"name", name}, {"parent_id", nullptr}});
    return json{{"categories", cats}};
  });
}

}  // namespace tendora
