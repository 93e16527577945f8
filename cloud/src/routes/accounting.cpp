// The shop's own books: the expenses set-up, categories, money accounts, expenses (exactly once per
// client_uuid), the owner's review of older expenses, private receipts, and the transactions export.
#include "domain/accounting.hpp"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/csv.hpp"
#include "routes/accounting.hpp"
#include "routes/records.hpp"

namespace tendora {
namespace {

namespace acc = accounting;

const std::string kBase = "/api/v1/sellers/me/accounting";
const Need kRecord = any_of({"record_expenses"});
// This lets in staff who only record expenses. The handlers then narrow what they see to their own
// entries and hide balances.
const Need kSee = any_of({"record_expenses", "view_accounting"});
const Need kTransactions = any_of({"view_accounting", "view_analytics"});
constexpr int64_t kReceiptLinkMs = 300'000;  // five minutes

struct Caps {
  bool configure, record, review, balances;
};

// The owner holds every right. Configuring and reviewing go to the owner alone; no permission key
// grants them.
Caps caps_of(const Principal& who) {
  const auto has = [&](const char* key) { return who.owner || who.permissions.count(key) > 0; };
  return {who.owner, has("record_expenses"), who.owner, has("view_accounting")};
}

// The limit is set far above ordinary table sizes, because callers add up or search the whole
// result and a short page would give wrong answers.
std::vector<json> rows_where(Db& db, const std::string& shop, const std::string& table,
                             std::vector<std::pair<std::string, std::string>> filters = {}) {
  ListQuery q;
  q.limit = 1000000;
  q.filters = std::move(filters);
  return list_docs(db, shop, table, q).rows;
}

// The settings document uses the shop's id as its own id, so there is one per shop. A shop that
// has not set up expenses reads as uninitialized with no start date.
json settings_of(Db& db, const std::string& shop) {
  auto doc = get_doc(db, shop, "accounting_settings", shop);
  return doc && !doc->deleted ? doc->body : json{{"initialized", false}, {"books_start_date", nullptr}};
}

// Only the total is needed, so one row is asked for. Expenses of any status count, rejected ones
// included.
bool has_activity(Db& db, const std::string& shop) {
  ListQuery q;
  q.limit = 1;
  return list_docs(db, shop, "expenses", q).total > 0;
}

// The shared answer of the set-up read and of both settings writes, so a client gets the new state
// back without asking again.
json setup_of(Db& db, const Ctx& c) {
  const json s = settings_of(db, c.shop());
  const Caps caps = caps_of(c.who);
  return {{"enabled", true},
          {"initialized", s.value("initialized", false)},
          {"books_start_date", s.value("books_start_date", json(nullptr))},
          {"suggested_start_date", acc::business_date(now_ms())},
          {"start_date_locked", has_activity(db, c.shop())},
          {"can_configure", caps.configure},
          {"can_record_expenses", caps.record},
          {"can_review_expenses", caps.review},
          {"can_view_balances", caps.balances}};
}

Result<std::string> start_date_from(const Ctx& c) {
  TRY(date, c.text("books_start_date"));
  if (!acc::calendar_day_ms(date)) return bad_request("Choose a valid books start date.", "invalid_date");
  // The dates are compared as text, which matches calendar order because the year comes first and
  // the parts have fixed widths. Today is taken from business_date, the same source as the
  // suggested start date.
  if (date > acc::business_date(now_ms())) return bad_request("The books start date cannot be in the future.");
  return date;
}

// Cash and M-Pesa first, then the accounts in the order they were opened.
std::vector<json> accounts_of(Db& db, const std::string& shop) {
  auto rows = rows_where(db, shop, "money_accounts");
  const auto rank = [](const json& a) {
    const std::string k = text_of(a, "key");
    return k == "cash" ? 0 : k == "mpesa" ? 1 : 2;
  };
  // Accounts of equal rank are ordered by creation time, and the stable sort keeps the listed
  // order when those times are equal too.
  std::stable_sort(rows.begin(), rows.end(), [&](const json& a, const json& b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return text_of(a, "created_at") < text_of(b, "created_at");
  });
  return rows;
}

// The recorded balance: the opening balance less the posted expenses paid from the account.
json account_view(const json& a, const std::vector<json>& posted, bool balances) {
  // `posted` must hold only posted expenses, since the status is not checked again here. Without
  // the balances right the field stays null, which tells a hidden balance apart from a zero one.
  json out = {{"key", a["key"]},
              {"name", a["name"]},
              {"kind", a["kind"]},
              {"institution", a.value("institution", "")},
              {"account_reference", a.value("account_reference", "")},
              {"balance_cents", nullptr}};
  if (balances) {
    // From an opening balance of 0, posted expenses of 150000 and 50000 cents give -200000. Income
    // is not counted, so the figure can be negative.
    int64_t cents = a.value("opening_balance_cents", int64_t{0});
    for (const auto& e : posted)
      if (text_of(e, "paid_from") == text_of(a, "key")) cents -= e.value("amount_cents", int64_t{0});
    out["balance_cents"] = cents;
  }
  return out;
}

// What a caller may see of an expense: all of them with the balances right, else their own.
bool may_see(const Ctx& c, const json& expense) {
  return caps_of(c.who).balances || text_of(expense, "created_by") == c.who.account;
}

// Only a JSON integer is accepted: 12.5 and the text "1200" are both refused, so no rounding is
// needed. The range is 1 cent up to kMaxExpenseCents.
Result<int64_t> amount_from(const json& body) {
  const auto it = body.find("amount_cents");
  if (it == body.end() || !it->is_number_integer())
    return bad_request("Enter the amount in whole cents.", "invalid_amount");
  const auto cents = it->get<int64_t>();
  if (cents < 1) return bad_request("Enter an amount greater than zero.", "invalid_amount");
  if (cents > acc::kMaxExpenseCents)
    return bad_request("The maximum expense amount is KES 10,000,000,000.", "invalid_amount");
  return cents;
}

// The length is counted in bytes, so accented letters use up more than one. One message names all
// three limits, so it has to change together with the numbers passed in by expense_from.
Result<std::string> limited(const Ctx& c, const char* key, size_t max) {
  TRY(v, c.text(key, false));
  if (v.size() > max) return bad_request("Payee must be at most 200 characters, reference 100, and notes 1,000.");
  return v;
}

// The expense as the caller sent it, checked; the stored fields of the books are added by the caller.
Result<json> expense_from(Ctx& c, Db& db, const std::string& books_start) {
  // Each TRY returns the first error it meets, so the order of the checks decides which message
  // the user sees. The result is built from named fields only, so status, author or ids in the
  // request body do not get through.
  TRY(cents, amount_from(c.body));
  TRY(date, c.text("date"));
  TRY_STATUS(acc::check_expense_date(date, books_start, now_ms()));
  TRY(paid_from, c.text("paid_from"));
  if (!get_doc(db, c.shop(), "money_accounts", paid_from)) return bad_request("Choose an available payment account.");
  TRY(category, c.text("category_key"));
  if (acc::category_name(category).empty()) return bad_request("Choose an expense category.");
  TRY(payee, limited(c, "payee", 200));
  TRY(reference, limited(c, "payment_reference", 100));
  TRY(note, limited(c, "note", 1000));
  TRY(raw_tax_id, c.text("payee_tax_id", false));
  TRY(tax_id, acc::normalize_payee_tax_id(raw_tax_id));
  json receipts = json::array();
  // A missing or null list means no receipts. The count is checked before the loop, so an overlong
  // list causes no lookups.
  if (const auto it = c.body.find("receipt_ids"); it != c.body.end() && !it->is_null()) {
    if (!it->is_array() || it->size() > static_cast<size_t>(acc::kMaxReceipts))
      return bad_request("Attach at most 5 receipts.");
    for (const auto& id : *it) {
      const auto r = id.is_string() ? get_doc(db, c.shop(), "expense_receipts", id.get<std::string>()) : std::nullopt;
      // Someone else's upload is not attached, or its file would open through this record.
      if (!r || r->deleted || (!caps_of(c.who).balances && text_of(r->body, "created_by") != c.who.account))
        return bad_request("A receipt was not found. Upload it again.", "unknown_receipt");
      receipts.push_back(id);
    }
  }
  // The category name is stored beside its key, and post_expense uses it for the ledger
  // description.
  return json{{"date", date},
              {"amount_cents", cents},
              {"paid_from", paid_from},
              {"category_key", category},
              {"category_name", acc::category_name(category)},
              {"payee", payee},
              {"payee_tax_id", tax_id},
              {"payment_reference", reference},
              {"note", note},
              {"receipt_ids", receipts}};
}

// Compares what the sender controls and leaves out what the service adds, such as status and ids.
// A field missing on one side reads as null and so differs from an empty text.
bool same_expense(const json& stored, const json& sent) {
  for (const char* k : {"date", "amount_cents", "paid_from", "category_key", "payee", "payee_tax_id",
                        "payment_reference", "note", "receipt_ids"})
    if (stored.value(k, json()) != sent.value(k, json())) return false;
  return true;
}

std::string receipt_dir(const Ctx& c) { return c.app.config.data_dir + "/receipts/" + c.shop(); }

// Signing key of the short-lived receipt links; links end with the process.
const std::string& link_key() {
  // Made once, at first use, and shared by signing and checking. Links signed before a restart no
  // longer match.
  static const std::string key = random_bytes(32);
  return key;
}

// Shop, receipt and expiry are all under the signature, so changing any of them in the link makes
// it fail. The link route must pass the same three texts in the same form.
std::string link_signature(const std::string& shop, const std::string& id, const std::string& expires) {
  return hex(hmac_sha256(link_key(), shop + "/" + id + "/" + expires));
}

void add_setup_routes(App& app) {
  app.route("GET", kBase + "/setup", {Gate::Session, signed_in(), false},
            [](Ctx& c) -> Result<json> { return c.app.store->read([&](Db& db) { return setup_of(db, c); }); });
  app.route("POST", kBase + "/setup", {Gate::Session, owner_only()}, [](Ctx& c) -> Result<json> {
    TRY(date, start_date_from(c));
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      if (settings_of(tx.db(), c.shop()).value("initialized", false))
        return conflict("Expenses are already set up.", "already_initialized");
      // Setting `initialized` here is what makes a second set-up answer with a conflict.
      tx.put(c.shop(), "accounting_settings", c.shop(), {{"initialized", true}, {"books_start_date", date}});
      // Every shop pays from cash and M-Pesa; banks are added by the owner.
      for (const auto& [key, name] : {std::pair{"cash", "Cash"}, std::pair{"mpesa", "M-Pesa"}})
        if (!tx.get(c.shop(), "money_accounts", key))
          tx.put(c.shop(), "money_accounts", key,
                 {{"key", key},
                  {"client_uuid", object_id()},
                  {"name", name},
                  {"kind", key},
                  {"institution", ""},
                  {"account_reference", ""},
                  {"opening_balance_cents", 0}});
      return setup_of(tx.db(), c);
    });
  });
  app.route("PATCH", kBase + "/settings", {Gate::Session, owner_only()}, [](Ctx& c) -> Result<json> {
    TRY(date, start_date_from(c));
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      json s = settings_of(tx.db(), c.shop());
      if (!s.value("initialized", false)) return conflict("Set up Expenses first.", "not_initialized");
      // Expense dates are checked against the start date when they are recorded. Moving it later
      // could leave existing expenses outside the books.
      if (has_activity(tx.db(), c.shop()))
        return conflict("The start date is locked because accounting activity has begun.", "start_date_locked");
      s["books_start_date"] = date;
      tx.put(c.shop(), "accounting_settings", c.shop(), s);
      return setup_of(tx.db(), c);
    });
  });
  app.route("GET", kBase + "/categories", {Gate::Session, kSee, false}, [](Ctx&) -> Result<json> {
    json list = json::array();
    for (const auto& [key, name] : acc::kCategories) list.push_back({{"key", key}, {"name", name}});
    return json{{"categories", list}};
  });
}

void add_account_routes(App& app) {
  app.route("GET", kBase + "/money-accounts", {Gate::Session, kSee, false}, [](Ctx& c) -> Result<json> {
    return c.app.store->read([&](Db& db) -> Result<json> {
      const bool balances = caps_of(c.who).balances;
      // The expenses are read only when a balance will be shown; otherwise account_view does not
      // look at them.
      const auto posted = balances ? rows_where(db, c.shop(), "expenses", {{"status", "posted"}}) : std::vector<json>{};
      json list = json::array();
      for (const auto& a : accounts_of(db, c.shop())) list.push_back(account_view(a, posted, balances));
      return json{{"accounts", list}};
    });
  });
  app.route("POST", kBase + "/money-accounts", {Gate::Session, owner_only()}, [](Ctx& c) -> Result<json> {
    TRY(uuid, c.text("client_uuid"));
    if (!is_object_id(uuid)) return bad_request("client_uuid must be 24 hexadecimal digits.");
    TRY(name, c.text("name"));
    TRY(kind, c.text("kind"));
    // Cash is not offered here: the one cash account comes from the set-up.
    if (kind != "bank" && kind != "mpesa") return bad_request("Choose a bank or M-Pesa account.");
    TRY(institution, c.text("institution", false));
    TRY(reference, c.text("account_reference", false));
    TRY_STATUS(acc::check_account_fields(name, institution, reference));
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // The key is looked up in the same transaction that would save the account, so a retry finds
      // the first record instead of opening a second one.
      const auto same = rows_where(tx.db(), c.shop(), "money_accounts", {{"client_uuid", uuid}});
      if (!same.empty()) {
        // Only name and kind decide whether it is the same account. A retry with another
        // institution or reference answers with the stored account, unchanged.
        if (text_of(same[0], "name") != name || text_of(same[0], "kind") != kind)
          return conflict("This request key was already used for a different account.", "key_reused");
        return json{{"account", account_view(same[0], {}, false)}, {"replayed", true}};
      }
      const std::string base = acc::account_key_base(name);
      std::string key = base;
      // Takes the first free key: "savings", then "savings_2", then "savings_3". Existing accounts
      // keep theirs, because expenses refer to them by key.
      for (int n = 2; tx.get(c.shop(), "money_accounts", key); ++n) key = base + "_" + std::to_string(n);
      const json saved = tx.put(c.shop(), "money_accounts", key,
                                {{"key", key},
                                 {"client_uuid", uuid},
                                 {"name", name},
                                 {"kind", kind},
                                 {"institution", institution},
                                 {"account_reference", reference},
                                 {"opening_balance_cents", 0}});
      // Only a newly opened account sets 201; a replay returns above without it.
      c.status = 201;
      return json{{"account", account_view(saved, {}, caps_of(c.who).balances)}};
    });
  });
}

void add_expense_routes(App& app) {
  app.route("GET", kBase + "/expenses", {Gate::Session, kSee, false}, [](Ctx& c) -> Result<json> {
    ListQuery q;
    // Text that is no number reads as 0, so it becomes page 1 here and a limit of 1 below. A limit
    // of 500 is cut to 100.
    q.page = std::max(1, std::atoi(c.query("page", "1").c_str()));
    q.limit = std::clamp(std::atoi(c.query("limit", "20").c_str()), 1, 100);
    q.sort = "date";
    q.descending = true;
    if (const auto s = c.query("status"); !s.empty() && s != "all") q.filters.emplace_back("status", s);
    // Filtering in the query rather than afterwards keeps the total and page count to the caller's
    // own expenses too.
    if (!caps_of(c.who).balances) q.filters.emplace_back("created_by", c.who.account);
    auto page = c.app.store->read([&](Db& db) { return list_docs(db, c.shop(), "expenses", q); });
    // Rounds up: 41 expenses at 20 a page give (41 + 19) / 20 = 3 pages. An empty list still
    // counts as one page.
    return json{{"expenses", page.rows},
                {"page", q.page},
                {"pages", std::max<int64_t>(1, (page.total + q.limit - 1) / q.limit)},
                {"total", page.total}};
  });
  app.route("GET", kBase + "/expenses/{id}", {Gate::Session, kSee, false}, [](Ctx& c) -> Result<json> {
    auto doc = c.app.store->read([&](Db& db) { return get_doc(db, c.shop(), "expenses", c.param("id")); });
    // An expense the caller may not see answers just like a missing one, so the reply does not
    // tell that it exists.
    if (!doc || doc->deleted || !may_see(c, doc->body)) return not_found("Expense not found.");
    return json{{"expense", doc->body}};
  });
  app.route("POST", kBase + "/expenses", {Gate::Session, kRecord}, [](Ctx& c) -> Result<json> {
    TRY(uuid, c.text("client_uuid"));
    if (!is_object_id(uuid)) return bad_request("client_uuid must be 24 hexadecimal digits.");
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      const json settings = settings_of(tx.db(), c.shop());
      if (!settings.value("initialized", false)) return conflict("Set up Expenses first.", "not_initialized");
      // The checks run before the search for an earlier record, so a retry must pass them as well.
      // The comparison below then works on normalized values, such as the tax id.
      TRY(sent, expense_from(c, tx.db(), text_of(settings, "books_start_date")));
      // A retry of an unconfirmed save answers with the record it made the first time.
      const auto same = rows_where(tx.db(), c.shop(), "expenses", {{"client_uuid", uuid}});
      if (!same.empty()) {
        if (!same_expense(same[0], sent))
          return conflict("This record key was already used for a different expense.", "key_reused");
        return json{{"expense", same[0]}, {"replayed", true}};
      }
      // These fields come from the service, not from the sender. The id has to be set before
      // post_expense, which writes it into the ledger row.
      sent["client_uuid"] = uuid;
      sent["created_by"] = c.who.account;
      sent["_id"] = object_id();
      const json expense = post_expense(tx, c.shop(), sent);
      c.status = 201;
      return json{{"expense", tx.put(c.shop(), "expenses", expense["_id"], expense)}};
    });
  });
  // Builds the handler for either verdict. The verb is captured by value because the handler is
  // called long after this function has returned.
  auto review = [](const std::string& verb) {
    return [verb](Ctx& c) -> Result<json> {
      std::string reason;
      if (verb == "reject") {
        // The field is read as optional so that a missing reason gets the message below rather
        // than a general one.
        TRY(r, c.text("reason", false));
        if (r.empty()) return bad_request("Add a reason before rejecting this expense.");
        if (r.size() > 500) return bad_request("The reason must be at most 500 characters.");
        reason = r;
      }
      return c.app.store->write([&](WriteTx& tx) -> Result<json> {
        auto doc = tx.get(c.shop(), "expenses", c.param("id"));
        if (!doc || doc->deleted) return not_found("Expense not found.");
        json e = doc->body;
        // Reviewing moves an expense out of this state, so a second approval stops here. Without
        // the check it would write a second ledger row for the same expense.
        if (text_of(e, "status") != "pending_approval")
          return conflict("This expense is no longer awaiting review.", "not_pending");
        if (verb == "approve") {
          // Approval posts to the ledger just as a direct save does. Rejection writes no ledger
          // row, so no account balance changes.
          e = post_expense(tx, c.shop(), e);
        } else {
          e["status"] = "rejected";
          e["rejection_reason"] = reason;
        }
        // Set after posting because `e` is replaced by what post_expense returns.
        e["reviewed_by"] = c.who.account;
        e["reviewed_at"] = now_iso();
        return json{{"expense", tx.put(c.shop(), "expenses", c.param("id"), e)}};
      });
    };
  };
  app.route("POST", kBase + "/expenses/{id}/approve", {Gate::Session, owner_only()}, review("approve"));
  app.route("POST", kBase + "/expenses/{id}/reject", {Gate::Session, owner_only()}, review("reject"));
}

void add_receipt_routes(App& app) {
  app.route("POST", kBase + "/receipts", {Gate::Session, kRecord, false}, [](Ctx& c) -> Result<json> {
    if (!c.req.has_file("file"))
      return bad_request("Send the receipt as the multipart part named file", "missing_file");
    const auto file = c.req.get_file_value("file");
    if (file.content.size() > acc::kMaxReceiptBytes)
      return bad_request("Receipt must be no larger than 10 MB.", "too_large");
    // The bytes decide the type, so a page or a script can never be stored as a receipt.
    const auto type = acc::receipt_type(file.content);
    if (!type) return bad_request("Choose a JPEG, PNG, WebP image or PDF receipt.", "unsupported_type");
    // The file is stored under a random name, and the sender's filename is kept only as data, so
    // it has no part in the path. The link route accepts exactly this form of 32 hex digits.
    const std::string stored = random_hex(32);
    std::error_code ec;
    // Failures go into `ec` instead of being thrown. A folder that could not be made shows up
    // below, when the file fails to open.
    std::filesystem::create_directories(receipt_dir(c), ec);
    std::filesystem::permissions(c.app.config.data_dir + "/receipts", std::filesystem::perms::owner_all, ec);
    std::filesystem::permissions(receipt_dir(c), std::filesystem::perms::owner_all, ec);
    const std::string path = receipt_dir(c) + "/" + stored;
    {
      // The block closes the file before its permissions are narrowed to the owning account.
      std::ofstream out(path, std::ios::binary);
      out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
      if (!out) return internal("The receipt could not be stored");
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    std::string filename = file.filename.empty() ? "receipt" : file.filename.substr(0, 200);
    // The record is written after the file, so a failed write above leaves no receipt that points
    // at nothing.
    const json saved = c.app.store->write([&](WriteTx& tx) {
      return tx.put(c.shop(), "expense_receipts", object_id(),
                    {{"filename", filename},
                     {"content_type", *type},
                     {"size", file.content.size()},
                     {"stored_name", stored},
                     {"created_by", c.who.account}});
    });
    c.status = 201;
    // Returns only what the form needs to attach the receipt: its id goes into receipt_ids of the
    // expense. The stored name stays on the service.
    return json{{"receipt", {{"_id", saved["_id"]}, {"filename", filename}}}};
  });
  // A link that opens outside the app carries no session, so it is signed for this shop and receipt
  // and ends after a few minutes.
  app.route("GET", kBase + "/receipts/{id}", {Gate::Session, kSee, false}, [](Ctx& c) -> Result<json> {
    const std::string id = c.param("id");
    // There are three ways to see a receipt: the balances right, having uploaded it, or having
    // recorded an expense it is attached to. The last needs a search through the caller's
    // expenses, so it comes after the cheaper two.
    const bool visible = c.app.store->read([&](Db& db) {
      const auto r = get_doc(db, c.shop(), "expense_receipts", id);
      if (!r || r->deleted) return false;
      if (caps_of(c.who).balances || text_of(r->body, "created_by") == c.who.account) return true;
      for (const auto& e : rows_where(db, c.shop(), "expenses", {{"created_by", c.who.account}}))
        for (const auto& rid : e.value("receipt_ids", json::array()))
          if (rid == id) return true;
      return false;
    });
    if (!visible) return not_found("Receipt not found.");
    // The expiry is signed as text, so the link carries exactly the characters that were signed.
    const std::string expires = std::to_string(now_ms() + kReceiptLinkMs);
    return json{{"url", c.app.public_url() + "/api/v1/accounting/receipt-files/" + id + "?shop=" + c.shop() +
                            "&expires=" + expires + "&sig=" + link_signature(c.shop(), id, expires)}};
  });
  // This route is public and has no session to go by: the shop comes from the link, and the
  // signature is what vouches for it.
  app.route(
      "GET", "/api/v1/accounting/receipt-files/{id}", {Gate::Public, signed_in(), false}, [](Ctx& c) -> Result<json> {
        const std::string id = c.param("id"), shop = c.query("shop"), expires = c.query("expires");
        // Sixteen digits always fit in a 64-bit integer, so std::stoll below cannot throw. That
        // depends on the order of the conditions, with this test ahead of the conversion.
        static const std::regex digits("^[0-9]{1,16}$");
        if (!is_object_id(id) || !is_object_id(shop) || !std::regex_match(expires, digits) ||
            std::stoll(expires) < now_ms() || !same_bytes(link_signature(shop, id, expires), c.query("sig")))
          return forbidden("This receipt link has expired. Open the receipt again from the expense.", "link_expired");
        const auto r = c.app.store->read([&](Db& db) { return get_doc(db, shop, "expense_receipts", id); });
        if (!r || r->deleted) return not_found();
        const std::string stored = text_of(r->body, "stored_name");
        // The name becomes part of a file path, so anything but 32 hex digits is turned away. No
        // slash or dot can lead out of the shop's folder.
        static const std::regex stored_name("^[0-9a-f]{32}$");
        if (!std::regex_match(stored, stored_name)) return not_found();
        std::ifstream in(c.app.config.data_dir + "/receipts/" + shop + "/" + stored, std::ios::binary);
        if (!in) return not_found();
        std::ostringstream data;
        data << in.rdbuf();
        // The browser must keep to the stored type, store no copy, and open the file in a sandbox
        // where scripts do not run.
        c.res.set_header("X-Content-Type-Options", "nosniff");
        c.res.set_header("Cache-Control", "private, no-store");
        c.res.set_header("Content-Security-Policy", "sandbox");
        c.res.set_content(data.str(), text_of(r->body, "content_type"));
        // The file is already in the response, so the empty JSON returned below is not the answer.
        c.wrote_response = true;
        return json();
      });
}

void add_transaction_export(App& app) {
  app.route("GET", "/api/v1/sellers/me/transactions/export", {Gate::Session, kTransactions, false},
            [](Ctx& c) -> Result<json> {
              // Exports every transaction of the shop, without paging or a date range. Amounts
              // stay in cents, and expenses appear as negative numbers because post_expense stores
              // them that way.
              auto rows = c.app.store->read([&](Db& db) { return rows_where(db, c.shop(), "transactions"); });
              // The column order must match the cells joined in the loop below. Text cells go
              // through csv_cell, while the amount is a plain integer and needs no quoting.
              std::string out = "id,created_at,type,description,amount_cents,currency,order_id\n";
              for (const auto& t : rows)
                out += csv_cell(text_of(t, "_id")) + "," + csv_cell(text_of(t, "created_at")) + "," +
                       csv_cell(text_of(t, "type")) + "," + csv_cell(text_of(t, "description")) + "," +
                       std::to_string(t.value("amount_cents", int64_t{0})) + "," +
                       csv_cell(t.value("currency", std::string("KES"))) + "," + csv_cell(text_of(t, "order_id")) +
                       "\n";
              send_file(c, "transactions.csv", "text/csv; charset=utf-8", out);
              return json();
            });
}

}  // namespace

// Writes the ledger row but not the expense: the caller must store the returned document, or the
// ledger would show an expense that still has its old status. The expense needs its _id, amount
// and category name beforehand.
json post_expense(WriteTx& tx, const std::string& shop, json expense, const std::optional<std::string>& at) {
  expense["status"] = "posted";
  expense["journal_entry_id"] = object_id();
  std::string description = "Expense · " + text_of(expense, "category_name");
  if (!text_of(expense, "payee").empty()) description += " · " + text_of(expense, "payee");
  // Money going out is negative in the ledger: an expense of 2500 cents becomes -2500. The expense
  // itself keeps the positive amount.
  json entry = {
      {"type", "expense"}, {"description", description},   {"amount_cents", -expense.value("amount_cents", int64_t{0})},
      {"currency", "KES"}, {"expense_id", expense["_id"]}, {"order_id", nullptr}};
  // Lets a caller place the row at a given time; without it no created_at is set here.
  if (at) entry["created_at"] = *at;
  tx.put(shop, "transactions", object_id(), entry);
  return expense;
}

// Adds three figures to `summary` and leaves its other fields alone. Only paid orders count, and a
// method other than card or mpesa adds to none of them.
void add_settlement_figures(Db& db, const std::string& shop, json& summary) {
  // Nairobi is three hours ahead of UTC all year, which is 10,800,000 ms. The day of 21 December
  // there begins at 21:00 UTC on the 20th.
  const int64_t today = *acc::calendar_day_ms(acc::business_date(now_ms())) - 10'800'000;  // midnight in Nairobi
  auto s = db.prepare(
      "SELECT IFNULL(json_extract(body,'$.payment.method'),''), IFNULL(CAST(json_extract(body,'$.total') AS REAL),0), "
      "created_at FROM docs WHERE shop=?1 AND tbl='orders' AND deleted=0 AND created_at>=?2 AND "
      "json_extract(body,'$.payment.status')='paid'");
  // Card payments clear in one to two business days.
  s.bind(1, shop).bind(2, iso_ms(today - 172'800'000));
  int64_t mpesa = 0, card = 0, pending = 0;
  while (s.step()) {
    // Order totals are in shillings; rounding after the multiplication keeps 19.99 from becoming
    // 1998 cents.
    const auto cents = std::llround(std::stod(s.text(1).empty() ? "0" : s.text(1)) * 100);
    // ISO times in one format sort as text in time order, so no parsing is needed.
    const bool is_today = s.text(2) >= iso_ms(today);
    if (s.text(0) == "card") {
      // A card payment made today counts twice on purpose of the two figures: once as pending and
      // once as today's card sales. M-Pesa is not counted as pending at all.
      pending += cents;
      if (is_today) card += cents;
    } else if (s.text(0) == "mpesa" && is_today) {
      mpesa += cents;
    }
  }
  summary["today_mpesa_cents"] = mpesa;
  summary["today_card_cents"] = card;
  summary["pending_settlement_cents"] = pending;
}

void add_accounting_routes(App& app) {
  add_setup_routes(app);
  add_account_routes(app);
  add_expense_routes(app);
  add_receipt_routes(app);
  add_transaction_export(app);
}

}  // namespace tendora
