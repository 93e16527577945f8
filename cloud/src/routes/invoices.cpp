// Customer invoices: composing one from lines and a customer's unbilled orders, sending it with
// its payment link, reminders, marking paid, voiding, the PDF, and the customer's pay page.
#include "domain/invoices.hpp"

#include <cmath>

#include "app.hpp"
#include "customer_identity.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/sale.hpp"
#include "idempotency.hpp"
#include "invoice_pdf.hpp"
#include "invoices.hpp"
#include "routes/records.hpp"

namespace tendora {
namespace {

// A 64-bit constant, so multiplying a number of days by it is done in 64 bits.
constexpr int64_t kDayMs = 86400000;
// The refusal message in orders_to_bill spells out this number, so change both together.
constexpr size_t kMaxLinkedOrders = 50;

// Required by every signed-in invoice route. The pay page routes do without it, since a customer
// opens them with only a token.
const Need kInvoices = any_of({"manage_orders"});

// Trimming the joined name avoids a stray space when only one half is set. The fallbacks are tried
// in order, name and then e-mail, and the result is empty when none of them is filled.
std::string full_name(const json& c) {
  std::string name = trim(text_of(c, "first_name") + " " + text_of(c, "last_name"));
  if (name.empty()) name = text_of(c, "name");
  if (name.empty()) name = text_of(c, "email");
  return name;
}

// Builds a single line from the address list, or uses the plain default_address field when there
// is no list or it is empty.
std::string address_line(const json& c) {
  const json list = c.value("addresses", json::array());
  if (!list.is_array() || list.empty()) return text_of(c, "default_address");
  // Starts with the first address, so a list without a default still gives one. If several are
  // marked default, the last of them wins.
  json chosen = list.front();
  for (const auto& a : list)
    if (a.is_object() && a.value("is_default", false)) chosen = a;
  std::string out;
  for (const char* k : {"address_line_1", "address_line_2", "city", "country"}) {
    const std::string part = trim(text_of(chosen, k));
    // Skips a part whose text is already in the line. With "Moi Avenue, Nairobi" as the first line
    // and "Nairobi" as the city, the city is not added again.
    if (part.empty() || out.find(part) != std::string::npos) continue;
    out += (out.empty() ? "" : ", ") + part;
  }
  return out;
}

// Credit is stored in hundredths, so a stored 12550 becomes 125.5. A missing, non-numeric or
// negative balance counts as zero.
double kes_credit(const json& c) {
  const json credit = c.value("store_credit", json::object());
  return credit.is_object() && credit.contains("KES") && credit["KES"].is_number()
             ? std::max(0.0, credit["KES"].get<double>() / 100)
             : 0.0;
}

// A customer as the invoice form picks one.
json picked_customer(const json& c) {
  return {{"_id", c["_id"]},
          {"name", full_name(c)},
          {"email", text_of(c, "email")},
          {"phone", text_of(c, "phone")},
          {"kra_pin", text_of(c, "kra_pin")},
          {"default_address", address_line(c)},
          {"currency", text_of(c, "currency").empty() ? "KES" : text_of(c, "currency")},
          {"tax_exempt", c.value("tax_exempt", false)},
          {"store_credit_kes", kes_credit(c)}};
}

// Accepts either place an order may name its customer, the same two fields customer_orders
// searches.
bool belongs_to(const json& order, const std::string& customer_id) {
  const json customer = order.value("customer", json::object());
  return text_of(customer, "_id") == customer_id || text_of(order, "user_id") == customer_id;
}

// An order still to be billed: unpaid, not on an invoice, and a real sale (no draft, nothing undone).
bool is_unbilled(const json& order) {
  // create_invoice writes invoice_id on each order it bills, and that is what takes the order out
  // of this list.
  if (!text_of(order, "invoice_id").empty() || order.value("archived", false)) return false;
  const json payment = order.value("payment", json::object());
  const std::string paid = payment.is_object() ? text_of(payment, "status") : "";
  // An order with no payment status counts as unpaid, and so does one whose payment failed. Any
  // status not named here, such as "paid", rules the order out.
  if (!paid.empty() && paid != "pending" && paid != "failed" && paid != "due_later") return false;
  const std::string status = text_of(order, "status");
  return status != "draft" && status != "cancelled" && status != "refunded" && status != "returned";
}

json unbilled_row(const json& o) {
  // When the order has no item_count, the number of item lines stands in, not the sum of their
  // quantities: two lines of three pieces each give 2.
  return {{"_id", o["_id"]},
          {"order_number", text_of(o, "order_number")},
          {"summary_line", order_summary(o)},
          {"item_count", o.value("item_count", static_cast<int>(o.value("items", json::array()).size()))},
          {"created_at", o.value("created_at", json(nullptr))},
          {"total", o.value("total", 0.0)},
          {"tax", o.value("tax", 0.0)},
          {"currency", text_of(o, "currency").empty() ? "KES" : text_of(o, "currency")}};
}

// Orders name their customer on `customer._id`, older ones on `user_id` alone.
std::vector<json> customer_orders(Db& db, const std::string& shop, const std::string& customer_id) {
  // Runs one query for each field that can name the customer, each capped at 500 rows. The second
  // pass skips orders the first already found, so an order carrying the id in both fields appears
  // once. The two results are joined, not sorted together.
  ListQuery q;
  q.limit = 500;
  q.filters = {{"customer._id", customer_id}};
  std::vector<json> rows = list_docs(db, shop, "orders", q).rows;
  q.filters = {{"user_id", customer_id}};
  for (auto& o : list_docs(db, shop, "orders", q).rows)
    if (text_of(o.value("customer", json::object()), "_id") != customer_id) rows.push_back(std::move(o));
  return rows;
}

// The seller record is stored under the shop's own id. When it is missing the result is an empty
// object, so an invoice can still be mailed or shown without a store name.
json seller_of(Db& db, const std::string& shop) {
  auto doc = get_doc(db, shop, "sellers", shop);
  return doc ? doc->body : json::object();
}

// The invoice as the shop reads it: the shown status and, while it can be paid, its link.
json read_invoice(const App& app, const std::string& shop, json stored) {
  // Read before the body is moved away. The link depends on this stored status and not on the
  // shown one: an overdue invoice is still stored as "sent" or "viewed" and so keeps its link. In
  // any other state a pay_url left in the body is dropped.
  const std::string state = text_of(stored, "status");
  json out = present_invoice(std::move(stored), now_ms());
  if (state == "sent" || state == "viewed")
    out["pay_url"] = invoice_pay_url(app, shop, text_of(out, "_id"));
  else
    out.erase("pay_url");
  return out;
}

// Loads the invoice inside the caller's write transaction, so the status a handler checks is the
// one it then changes. A deleted invoice is reported like one that never existed.
Result<json> stored_invoice(WriteTx& tx, const std::string& shop, const std::string& id) {
  auto doc = tx.get(shop, "invoices", id);
  if (!doc || doc->deleted) return not_found("Invoice not found");
  return doc->body;
}

// create_invoice sets no due_date when the terms give no days, and that case is worded "due on
// receipt".
std::string due_words(const json& invoice) {
  const std::string due = day_text(text_of(invoice, "due_date"));
  return due.empty() ? "due on receipt" : "due " + due;
}

std::string amount_words(const json& invoice) {
  return (text_of(invoice, "currency").empty() ? "KES" : text_of(invoice, "currency")) + " " +
         money_text(invoice.value("total", 0.0));
}

// Sends the invoice (or a reminder) to the customer's e-mail with the payment link.
Status mail_customer(App& app, WriteTx& tx, const std::string& shop, const json& invoice, const std::string& purpose) {
  // Checked before anything is delivered. The caller stops on this error, so an invoice without an
  // e-mail keeps its status and gets no event.
  const std::string email = text_of(invoice.value("customer", json::object()), "email");
  if (email.empty()) return bad_request("Add the customer's email to send the invoice.", "no_email");
  const std::string store = text_of(seller_of(tx.db(), shop), "store_name");
  const std::string number = text_of(invoice, "invoice_number");
  const std::string link = invoice_pay_url(app, shop, text_of(invoice, "_id"));
  const std::string opening = purpose == "invoice_reminder" ? "A reminder: invoice " : "Invoice ";
  // The delivery is given the caller's transaction, the one that also stores the new status and
  // event. The code argument is empty because this message carries a link and no code. The store
  // name is left out of the sentence when the shop has none.
  app.deliver(tx, email, "email", purpose, "",
              opening + number + (store.empty() ? "" : " from " + store) + " for " + amount_words(invoice) + ", " +
                  due_words(invoice) + ". Pay by M-Pesa or card: " + link);
  return ok_status();
}

// Checks each requested order and returns their bodies in the order asked for. The first one that
// fails refuses the whole invoice, and nothing is written here: create_invoice links the orders
// once composing has succeeded.
Result<std::vector<json>> orders_to_bill(WriteTx& tx, const std::string& shop, const json& body,
                                         const std::string& buyer_id) {
  const json ids = body.value("linked_order_ids", json::array());
  if (!ids.is_array()) return bad_request("linked_order_ids must be a list of order ids");
  if (ids.size() > kMaxLinkedOrders) return bad_request("An invoice bills at most 50 orders.");
  // With an empty buyer id, belongs_to would match any order that names no customer, so linked
  // orders need a buyer.
  if (!ids.empty() && buyer_id.empty()) return bad_request("Pick the customer whose orders this invoice bills.");
  std::vector<json> orders;
  for (const auto& id : ids) {
    if (!id.is_string()) return bad_request("linked_order_ids must be a list of order ids");
    auto doc = tx.get(shop, "orders", id.get<std::string>());
    // An order of another customer gets the same answer as a missing one, so the reply does not
    // reveal that it exists.
    if (!doc || doc->deleted || !belongs_to(doc->body, buyer_id)) return not_found("Order not found");
    const std::string number = text_of(doc->body, "order_number");
    // Tested ahead of is_unbilled so the shop is told which invoice holds the order instead of
    // getting the general refusal.
    if (const auto on = text_of(doc->body, "invoice_number"); !on.empty()) {
      std::string message = "Order " + number + " is already on invoice ";
      message += on;
      message += '.';
      return conflict(message, "already_billed");
    }
    if (!is_unbilled(doc->body)) return conflict("Order " + number + " can no longer be invoiced.", "not_billable");
    // The stored orders are not yet linked at this point, so the checks above cannot notice an id
    // repeated within one request. Without this scan the order would go to compose_invoice twice.
    for (const auto& o : orders)
      if (o["_id"] == doc->body["_id"]) return bad_request("Order " + number + " is listed twice.");
    orders.push_back(doc->body);
  }
  return orders;
}

// Details typed on the invoice join the customer book: the customer with the same e-mail or phone,
// else a new one. Only linked: the invoice's totals stay as the form showed them.
std::string customer_for(WriteTx& tx, const std::string& shop, const json& typed) {
  // The same lowercased e-mail and phone serve the search and any new record, so a later invoice
  // with the same details finds this customer again.
  const json lookup = {{"email", lower(text_of(typed, "email"))}, {"phone", text_of(typed, "phone")}};
  if (auto same = duplicate_customer(tx.db(), shop, "", lookup)) return same->existing_id;
  const std::string name = text_of(typed, "name");
  // Splits at the first space: "Ann Mary Lee" becomes "Ann" and "Mary Lee". Without a space, find
  // gives npos, substr takes the whole name as the first name, and the last name stays empty.
  const auto space = name.find(' ');
  json customer = {{"first_name", name.substr(0, space)},
                   {"last_name", space == std::string::npos ? "" : trim(name.substr(space + 1))},
                   {"email", lookup["email"]},
                   {"phone", lookup["phone"]},
                   {"status", "active"},
                   {"source", "invoice"},
                   {"tax_exempt", false},
                   {"customer_tags", json::array()}};
  if (!text_of(typed, "kra_pin").empty()) customer["kra_pin"] = text_of(typed, "kra_pin");
  // The typed address goes in whole as the first line of a default entry, which is the form
  // address_line picks from.
  if (!text_of(typed, "address").empty())
    customer["addresses"] = {
        {{"_id", object_id()}, {"address_line_1", text_of(typed, "address")}, {"is_default", true}}};
  std::string id = object_id();
  tx.put(shop, "customers", id, customer);
  return id;
}

Result<json> create_invoice(Ctx& c) {
  // Ties the request to its key, so that a repeated submit can be recognised inside the
  // transaction.
  const KeptWrite kept = kept_write("invoice_create", c.body);
  return c.app.store->write([&](WriteTx& tx) -> Result<json> {
    // Must come before any other work: a repeat gets the first answer back and creates no second
    // invoice, uses no number and takes no credit again.
    if (auto again = replay_kept(tx, c.shop(), kept)) return *again;
    const std::string buyer_id = text_of(c.body, "buyer_id");
    InvoiceSources sources;
    std::string currency = text_of(c.body, "currency").empty() ? "KES" : text_of(c.body, "currency");
    if (!buyer_id.empty()) {
      auto buyer = tx.get(c.shop(), "customers", buyer_id);
      if (!buyer || buyer->deleted) return not_found("Customer not found");
      sources.tax_exempt = buyer->body.value("tax_exempt", false);
      // Only the KES balance is read, so an invoice in another currency is composed without store
      // credit.
      if (currency == "KES") sources.store_credit = kes_credit(buyer->body);
    }
    // Orders and form are both validated before the counter is advanced or any record is put, so a
    // refused request does not get as far as taking an invoice number.
    TRY(orders, orders_to_bill(tx, c.shop(), c.body, buyer_id));
    sources.orders = std::move(orders);
    TRY(body, compose_invoice(c.body, sources));
    const std::string id = object_id();
    const int64_t now = now_ms();
    body["invoice_number"] = invoice_number(tx.next_counter(c.shop(), "invoice_number", 1));
    body["status"] = "draft";
    body["issue_date"] = iso_ms(now);
    // Unknown terms count as zero days and leave due_date unset. Terms of 30 days add 30 *
    // 86400000 = 2592000000 ms, more than a 32-bit int can hold, which is why the 64-bit type of
    // kDayMs matters.
    if (const int days = invoice_term_days(text_of(body, "terms")).value_or(0); days > 0)
      body["due_date"] = iso_ms(now + days * kDayMs);
    if (!kept.key.empty()) body["client_uuid"] = kept.key;
    body["events"] = json::array();
    add_invoice_event(body, "created");
    // Links each order to the invoice in the same transaction that stores it, so another invoice
    // cannot claim the order in between. The id is generated earlier because the orders need it
    // before the invoice is saved.
    for (auto order : sources.orders) {
      order["invoice_id"] = id;
      order["invoice_number"] = body["invoice_number"];
      tx.put(c.shop(), "orders", order["_id"].get<std::string>(), order);
    }
    // Without a chosen buyer, the typed details are matched to a customer or saved as a new one,
    // and the invoice then carries that id. This comes after composing, so a matched customer's
    // tax exemption and credit do not alter the totals.
    if (buyer_id.empty()) {
      const std::string kept_id = customer_for(tx, c.shop(), body["customer"]);
      body["buyer_id"] = kept_id;
      body["customer"]["buyer_id"] = kept_id;
    }
    body["_id"] = id;
    // Called once the body has both its own id and its buyer's, and in the transaction that saves
    // the invoice, so the credit and the invoice change together.
    take_store_credit(tx, c.shop(), body);
    json saved = read_invoice(c.app, c.shop(), tx.put(c.shop(), "invoices", id, body));
    // Stores the finished answer under the key, and replay_kept returns it when the same request
    // comes again.
    keep_answer(tx, c.shop(), kept, saved);
    // Set only when an invoice was really created; a replay returns earlier and leaves the status
    // alone.
    c.status = 201;
    return saved;
  });
}

// send and remind mail the customer; a resend of the same request (same key) mails nothing more.
Result<json> mail_action(Ctx& c, bool reminder) {
  const std::string id = c.param("id");
  // The action and the invoice id are part of the scope, so a key used to send one invoice does
  // not replay for its reminder or for another invoice.
  const KeptWrite kept = kept_write(std::string(reminder ? "invoice_remind:" : "invoice_send:") + id, c.body);
  return c.app.store->write([&](WriteTx& tx) -> Result<json> {
    if (auto again = replay_kept(tx, c.shop(), kept)) return *again;
    TRY(invoice, stored_invoice(tx, c.shop(), id));
    const std::string state = text_of(invoice, "status");
    // Settled and voided invoices are refused before the mail goes out. A draft may be sent but
    // not reminded, because its customer has not been sent anything yet.
    if (state == "paid") return conflict("This invoice is already paid.", "invoice_paid");
    if (state == "void") return conflict("This invoice was voided.", "invoice_void");
    if (reminder && state == "draft") return conflict("Send the invoice before reminding the customer.", "draft");
    // Comes before the invoice is changed: if it fails, no date, event or status is recorded for a
    // message that did not go out.
    TRY_STATUS(mail_customer(c.app, tx, c.shop(), invoice, reminder ? "invoice_reminder" : "invoice"));
    const std::string email = text_of(invoice["customer"], "email");
    if (reminder) {
      invoice["reminded_at"] = now_iso();
      add_invoice_event(invoice, "reminder_sent", email);
    } else {
      // Sending again overwrites the date and logs "resent".
      invoice["sent_at"] = now_iso();
      add_invoice_event(invoice, state == "draft" ? "sent" : "resent", email);
      // Only a draft moves to "sent". Resending an invoice the customer has already opened leaves
      // it at "viewed".
      if (state == "draft") invoice["status"] = "sent";
    }
    json saved = read_invoice(c.app, c.shop(), tx.put(c.shop(), "invoices", id, invoice));
    json answer = {{"success", true}, {"invoice", saved}};
    // Repeated at the top level of the answer. The saved invoice has a link here because it is now
    // stored as "sent" or "viewed".
    if (saved.contains("pay_url")) answer["pay_url"] = saved["pay_url"];
    keep_answer(tx, c.shop(), kept, answer);
    return answer;
  });
}

Result<json> list_invoices(Ctx& c) {
  const std::string tab = c.query("status", "all");
  if (tab != "all" && tab != "draft" && tab != "outstanding" && tab != "overdue" && tab != "paid" && tab != "void")
    return bad_request("status must be all, draft, outstanding, overdue, paid or void");
  // atoi gives 0 for text that is no number, which clamp raises to 1, while 500 is cut to 200.
  const size_t limit = static_cast<size_t>(std::clamp(std::atoi(c.query("limit", "50").c_str()), 1, 200));
  return c.app.store->read([&](Db& db) -> Result<json> {
    const int64_t now = now_ms();
    ListQuery q;
    // Set high because the tab filter and the count are applied in the loop below. A page-sized
    // limit here would drop rows before they were counted.
    q.limit = 100000;
    q.search = trim(c.query("q", c.query("search")));
    q.search_fields = {"invoice_number", "customer.name", "customer.email", "customer.phone"};
    // Overdue is worked out from today's date, so the tab is chosen after reading.
    if (tab == "draft" || tab == "paid" || tab == "void") q.filters = {{"status", tab}};
    json rows = json::array();
    int64_t matched = 0;
    for (auto& row : list_docs(db, c.shop(), "invoices", q).rows) {
      // Uses the status worked out for the current time. All rows are judged against the one value
      // of now taken above, so none changes tab during the loop.
      if (!in_invoice_tab(tab, invoice_status(row, now).status)) continue;
      // Counts every match, including those past the limit: with 120 matches and a limit of 50,
      // total is 120 and 50 invoices are returned.
      ++matched;
      if (rows.size() < limit) rows.push_back(read_invoice(c.app, c.shop(), std::move(row)));
    }
    double outstanding = 0, overdue = 0;
    int64_t outstanding_n = 0, overdue_n = 0;
    // The summary has its own query because it covers all sent and viewed invoices of the shop,
    // whatever tab, search or limit was asked for.
    auto s = db.prepare(
        "SELECT body FROM docs WHERE shop=?1 AND tbl='invoices' AND deleted=0 AND "
        "json_extract(body, '$.status') IN ('sent', 'viewed')");
    s.bind(1, c.shop());
    while (s.step()) {
      const json inv = json::parse(s.view(0));
      const double total = inv.value("total", 0.0);
      // Overdue invoices count in both sums. One overdue invoice of 1000 and one of 500 not yet
      // due give 1500 outstanding from two invoices and 1000 overdue from one.
      outstanding += total;
      ++outstanding_n;
      if (invoice_status(inv, now).status == "overdue") {
        overdue += total;
        ++overdue_n;
      }
    }
    return json{{"invoices", rows},
                {"total", matched},
                {"summary",
                 {{"outstanding_total", round2(outstanding)},
                  {"outstanding_count", outstanding_n},
                  {"overdue_total", round2(overdue)},
                  {"overdue_count", overdue_n}}}};
  });
}

// Used by both the shop's and the customer's PDF routes. It fills the response itself and sets
// wrote_response, so callers return an empty JSON value afterwards.
void send_pdf(Ctx& c, const json& invoice, const json& seller) {
  c.res.set_header("Content-Disposition", "attachment; filename=\"" + text_of(invoice, "invoice_number") + ".pdf\"");
  c.res.set_content(invoice_pdf(invoice, seller), "application/pdf");
  c.wrote_response = true;
}

// ---- the customer's pay page ----

void html_reply(Ctx& c, int status, const std::string& html) {
  c.res.status = status;
  // The page changes as the invoice is paid or voided, so browsers must not keep a copy. The
  // address contains the pay token, and the no-referrer policy stops the browser passing it on
  // when the customer follows a link or goes to the card checkout.
  c.res.set_header("Cache-Control", "no-store");
  c.res.set_header("Referrer-Policy", "no-referrer");
  c.res.set_content(html, "text/html; charset=utf-8");
  c.wrote_response = true;
}

// The class names here are the ones pay_page writes into its markup.
const char* kPageStyle =
    "<style>body{font-family:system-ui,sans-serif;color:#202223;background:#F6F6F7;margin:0}"
    "main{max-width:36rem;margin:2rem auto;background:#fff;border:1px solid #E1E3E5;border-radius:14px;"
    "padding:1.5rem}h1{font-size:1.25rem;margin:0 0 .25rem}table{width:100%;border-collapse:collapse;"
    "margin:1rem 0}td,th{padding:6px 4px;border-bottom:1px solid #E1E3E5;text-align:left}"
    "td:last-child,th:last-child{text-align:right}.total td{font-weight:700;border:0}"
    ".muted{color:#5c5f62}button{font:inherit;font-weight:600;padding:.6rem 1rem;border-radius:10px;"
    "border:0;background:#202223;color:#fff;cursor:pointer}button:focus-visible,input:focus-visible{"
    "outline:3px solid #2C6ECB;outline-offset:2px}input{font:inherit;padding:.55rem;border:1px solid #8c9196;"
    "border-radius:8px}.pay{display:flex;flex-wrap:wrap;gap:.75rem;align-items:end;margin-top:1rem}"
    ".paid{color:#2E7D32;font-weight:700}.void{color:#5c5f62;font-weight:700}td:last-child{white-space:nowrap}"
    "@media(max-width:40rem){main{margin:1rem;padding:1rem}}</style>";

// Works from the page's own path, so /i/{token} posts to /i/{token}/pay and polls
// /i/{token}/status. A card payment leaves for the returned address. An M-Pesa payment polls up to
// 60 times, 2 seconds apart, so for about two minutes, and then reloads when paid or shows the
// failure reason. It needs the elements with ids card, mpesa, phone and out to be on the page.
const char* kPageScript =
    "<script>const base=location.pathname;const out=document.getElementById('out');"
    "async function pay(method){out.textContent='';const phone=document.getElementById('phone').value;"
    "const r=await fetch(base+'/pay',{method:'POST',headers:{'Content-Type':'application/json'},"
    "body:JSON.stringify({method,phone})});const j=await r.json().catch(()=>({}));"
    "if(!r.ok){out.textContent=j.error||'The payment could not start. Try again.';return}"
    "if(j.authorization_url){location.href=j.authorization_url;return}"
    "out.textContent='Check your phone and enter your M-Pesa PIN.';wait()}"
    "async function wait(){for(let i=0;i<60;i++){await new Promise(r=>setTimeout(r,2000));"
    "const r=await fetch(base+'/status');const j=await r.json().catch(()=>({}));"
    "if(j.status==='paid'){location.reload();return}if(j.payment==='failed'){out.textContent="
    "j.failure_reason||'The payment did not go through.';return}}}"
    "document.getElementById('card').onclick=()=>pay('card');"
    "document.getElementById('mpesa').onsubmit=e=>{e.preventDefault();pay('mpesa')};</script>";

// Builds the complete page as one string. Text from the invoice and the seller passes through
// html_escape on its way in, and any new field needs the same, because this page is public.
std::string pay_page(const json& invoice, const json& seller, const std::string& token) {
  const std::string number = html_escape(text_of(invoice, "invoice_number"));
  const std::string state = text_of(invoice, "status");
  const std::string currency = text_of(invoice, "currency").empty() ? "KES" : text_of(invoice, "currency");
  auto money = [&](double v) { return html_escape(currency) + " " + money_text(v); };
  std::string html =
      "<!doctype html><html lang=en><head><meta charset=utf-8>"
      "<meta name=viewport content=\"width=device-width,initial-scale=1\"><title>Invoice " +
      number + "</title>" + kPageStyle + "</head><body><main>";
  html += "<p class=muted>" + html_escape(text_of(seller, "store_name")) + "</p>";
  html += "<h1>Invoice " + number + "</h1>";
  html += "<p class=muted>For " + html_escape(text_of(invoice.value("customer", json::object()), "name")) + " · " +
          html_escape(due_words(invoice)) + "</p><table><tr><th>Item</th><th>Qty</th><th>Amount</th></tr>";
  // An item without a quantity is shown as 1 and one without an amount as 0.
  for (const auto& item : invoice.value("items", json::array()))
    html += "<tr><td>" + html_escape(text_of(item, "description")) + "</td><td>" +
            quantity_text(item.value("quantity", 1.0)) + "</td><td>" + money(item.value("amount", 0.0)) + "</td></tr>";
  // Discount, VAT and store credit rows appear only when above zero, so a simple invoice shows
  // just its items and the total.
  if (invoice.value("discount", 0.0) > 0)
    html += "<tr><td colspan=2>Discount</td><td>−" + money(invoice.value("discount", 0.0)) + "</td></tr>";
  if (invoice.value("tax_amount", 0.0) > 0)
    html += "<tr><td colspan=2>VAT</td><td>" + money(invoice.value("tax_amount", 0.0)) + "</td></tr>";
  if (invoice.value("store_credit_applied", 0.0) > 0)
    html +=
        "<tr><td colspan=2>Store credit</td><td>−" + money(invoice.value("store_credit_applied", 0.0)) + "</td></tr>";
  html +=
      "<tr class=total><td colspan=2>Total due</td><td>" + money(invoice.value("total", 0.0)) + "</td></tr></table>";
  // Only an invoice that can still be paid gets the form. The ids in that last branch are what
  // kPageScript looks up.
  if (state == "paid") {
    html += "<p class=paid>Paid " + html_escape(day_text(text_of(invoice, "paid_at"))) + ". Thank you.</p>";
  } else if (state == "void") {
    html += "<p class=void>This invoice was voided and can no longer be paid.</p>";
  } else {
    html +=
        "<div class=pay><button id=card type=button>Pay by card</button></div>"
        "<form id=mpesa class=pay><label>M-Pesa phone<br><input id=phone type=tel autocomplete=tel "
        "placeholder=\"0712 345 678\"></label><button type=submit>Pay with M-Pesa</button></form>"
        "<p id=out role=status></p>";
  }
  // The token is hexadecimal, checked before the page is made.
  html += "<p><a href=\"/i/" + token + "/pdf\">Download PDF</a></p></main>";
  // On a paid or voided page the buttons do not exist, and the script would fail when it attached
  // its handlers, so it is left out.
  if (state != "paid" && state != "void") html += kPageScript;
  html += "</body></html>";
  return html;
}

// Finds the invoice from the token in the address, together with its shop. The public routes have
// no signed-in shop, so the shop they use must come from this pair.
std::optional<std::pair<std::string, json>> by_token(Ctx& c) {
  return c.app.store->read([&](Db& db) { return invoice_for_pay_token(db, c.app, c.param("token")); });
}

void add_pay_page_routes(App& app) {
  app.route("GET", "/i/{token}", {Gate::Public, signed_in(), false}, [](Ctx& c) -> Result<json> {
    auto found = by_token(c);
    // Paid and voided invoices are accepted too, so an old link still opens and shows what became
    // of the invoice. A draft is not.
    const bool payable =
        found && (text_of(found->second, "status") == "sent" || text_of(found->second, "status") == "viewed" ||
                  text_of(found->second, "status") == "paid" || text_of(found->second, "status") == "void");
    // An unknown token and a draft get the same page, so the reply does not tell which it was.
    if (!payable) {
      html_reply(c, 404,
                 "<!doctype html><meta charset=utf-8><title>Invoice not found</title><p>This invoice link is not "
                 "valid.</p>");
      return json();
    }
    const std::string shop = found->first;
    json invoice = found->second;
    if (text_of(invoice, "status") == "sent") {
      // The first opening of the link is what the shop sees as "viewed".
      invoice = c.app.store->write([&](WriteTx& tx) {
        // Read again because the first lookup ran outside this transaction, and the invoice may
        // have been paid or voided since.
        auto now = tx.get(shop, "invoices", text_of(invoice, "_id"));
        json b = now ? now->body : invoice;
        // If the status has moved on, the newer body is returned unchanged: a paid invoice is
        // never set back to "viewed", and the page shows its present state.
        if (text_of(b, "status") != "sent") return b;
        b["status"] = "viewed";
        b["viewed_at"] = now_iso();
        add_invoice_event(b, "viewed");
        return tx.put(shop, "invoices", text_of(b, "_id"), b);
      });
    }
    const json seller = c.app.store->read([&](Db& db) { return seller_of(db, shop); });
    html_reply(c, 200, pay_page(invoice, seller, c.param("token")));
    return json();
  });

  app.route("GET", "/i/{token}/pdf", {Gate::Public, signed_in(), false}, [](Ctx& c) -> Result<json> {
    auto found = by_token(c);
    // A draft stays hidden here as on the page, while paid and voided invoices can still be
    // downloaded.
    if (!found || text_of(found->second, "status") == "draft") return not_found("Invoice not found");
    const json seller = c.app.store->read([&](Db& db) { return seller_of(db, found->first); });
    send_pdf(c, found->second, seller);
    return json();
  });

  app.route("GET", "/i/{token}/status", {Gate::Public, signed_in(), false}, [](Ctx& c) -> Result<json> {
    auto found = by_token(c);
    if (!found) return not_found("Invoice not found");
    return c.app.store->read([&](Db& db) -> Result<json> {
      json out = {{"status", text_of(found->second, "status")}};
      // Payments are keyed by order_id, and for an invoice that column holds the invoice's id.
      // Until a payment has been started there is no row, and the answer has no payment field.
      auto s = db.prepare("SELECT status, failure_reason FROM payments WHERE order_id=?1 AND shop=?2");
      s.bind(1, text_of(found->second, "_id")).bind(2, found->first);
      if (s.step()) {
        out["payment"] = s.text(0);
        // The reason is sent only for a failed payment; the page falls back to its own wording
        // when it is empty.
        if (s.text(0) == "failed") out["failure_reason"] = s.text(1);
      }
      return out;
    });
  });

  app.route("POST", "/i/{token}/pay", {Gate::Public}, [](Ctx& c) -> Result<json> {
    // Anything other than "mpesa" is taken as a card payment, including a missing method.
    const std::string method = text_of(c.body, "method") == "mpesa" ? "mpesa" : "card";
    std::string phone = trim(text_of(c.body, "phone"));
    if (method == "mpesa") {
      size_t digits = 0;
      for (char ch : phone)
        if (ch >= '0' && ch <= '9') ++digits;
      // Digits are counted apart from the separators: "0712 345 678" has 10 and passes, while a
      // letter or any other sign is refused whatever the count.
      if (digits < 9 || digits > 15 || phone.find_first_not_of("0123456789 +-") != std::string::npos)
        return bad_request("Enter your M-Pesa phone number", "invalid_phone");
    } else {
      // A number typed in the form but not needed for a card is not stored with the payment.
      phone.clear();
    }
    auto found = by_token(c);
    if (!found) return not_found("Invoice not found");
    const std::string shop = found->first;
    const std::string id = text_of(found->second, "_id");
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // Loaded again inside the write, so the checks below see the current invoice and not the
      // copy found by token a moment ago.
      TRY(invoice, stored_invoice(tx, shop, id));
      const std::string state = text_of(invoice, "status");
      if (state == "paid") return conflict("This invoice is already paid.", "invoice_paid");
      if (state != "sent" && state != "viewed") return conflict("This invoice can no longer be paid.", "not_payable");
      // Written as a negated comparison so that zero, negative and NaN totals are all refused.
      if (!(invoice.value("total", 0.0) > 0)) return conflict("Nothing is due on this invoice.", "nothing_due");
      const std::string reference = "TND" + random_hex(12);
      // Each invoice has one payment row. A new attempt reuses it, replacing the method, phone and
      // reference and clearing the old failure, so a failed card payment can be followed by
      // M-Pesa. The WHERE clause leaves a row that is already paid as it was.
      auto s = tx.db().prepare(
          "INSERT INTO payments(order_id, shop, method, status, due_ms, phone, reference) "
          "VALUES(?1,?2,?3,'pending',?4,?5,?6) ON CONFLICT(order_id) DO UPDATE SET method=?3, status='pending', "
          "due_ms=?4, phone=?5, reference=?6, failure_reason='' WHERE payments.status NOT IN ('paid')");
      s.bind(1, id).bind(2, shop).bind(3, method).bind(4, now_ms() + c.app.config.payment_delay_ms);
      s.bind(5, phone).bind(6, reference);
      s.run();
      c.app.poke_workers();
      json answer = {{"status", "pending"}, {"reference", reference}};
      // The page script follows this address for cards. It carries the invoice's id, the same
      // value the payment row holds as order_id, so the checkout page can settle it.
      if (method == "card") answer["authorization_url"] = c.app.public_url() + "/dev/checkout/" + id;
      return answer;
    });
  });
}

}  // namespace

// The routes registered here take the shop from the session through c.shop(). Those added by
// add_pay_page_routes at the end take it from the token instead.
void add_invoice_routes(App& app) {
  // Routes with a fixed word where an id could stand come first.
  app.route("GET", "/api/v1/invoices/customers/search", {Gate::Session, kInvoices, false}, [](Ctx& c) -> Result<json> {
    ListQuery q;
    q.limit = 20;
    q.search = trim(c.query("q"));
    // The id too: a screen opened for one customer finds them however large the book.
    q.search_fields = {"first_name", "last_name", "email", "phone", "kra_pin", "_id"};
    q.sort = "first_name";
    q.descending = false;
    auto page = c.app.store->read([&](Db& db) { return list_docs(db, c.shop(), "customers", q); });
    json out = json::array();
    // Erased customers are dropped after the query, so fewer than 20 may come back, and total
    // counts the customers returned, not all matches in the book.
    for (const auto& row : page.rows)
      if (text_of(row, "status") != "erased") out.push_back(picked_customer(row));
    return json{{"customers", out}, {"total", out.size()}};
  });
  app.route("GET", "/api/v1/invoices/customers/{id}/unbilled-orders", {Gate::Session, kInvoices, false},
            [](Ctx& c) -> Result<json> {
              // The orders are filtered with is_unbilled, the same test create_invoice applies
              // through orders_to_bill, so the form and the server agree on what can be billed.
              auto orders = c.app.store->read([&](Db& db) { return customer_orders(db, c.shop(), c.param("id")); });
              json out = json::array();
              for (const auto& o : orders)
                if (is_unbilled(o)) out.push_back(unbilled_row(o));
              return json{{"orders", out}, {"total", out.size()}};
            });

  app.route("GET", "/api/v1/invoices", {Gate::Session, kInvoices, false}, list_invoices);
  app.route("POST", "/api/v1/invoices", {Gate::Session, kInvoices}, create_invoice);
  app.route("GET", "/api/v1/invoices/{id}", {Gate::Session, kInvoices, false}, [](Ctx& c) -> Result<json> {
    auto doc = c.app.store->read([&](Db& db) { return get_doc(db, c.shop(), "invoices", c.param("id")); });
    if (!doc || doc->deleted) return not_found("Invoice not found");
    return read_invoice(c.app, c.shop(), doc->body);
  });
  app.route("GET", "/api/v1/invoices/{id}/pdf", {Gate::Session, kInvoices, false}, [](Ctx& c) -> Result<json> {
    // Both records come from one read, so the PDF is made from a single state of the store. An
    // empty result stands for a missing or deleted invoice.
    auto found = c.app.store->read([&](Db& db) -> std::optional<std::pair<json, json>> {
      auto doc = get_doc(db, c.shop(), "invoices", c.param("id"));
      if (!doc || doc->deleted) return std::nullopt;
      return std::pair{doc->body, seller_of(db, c.shop())};
    });
    if (!found) return not_found("Invoice not found");
    send_pdf(c, found->first, found->second);
    return json();
  });
  app.route("DELETE", "/api/v1/invoices/{id}", {Gate::Session, kInvoices}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      TRY(invoice, stored_invoice(tx, c.shop(), c.param("id")));
      // A sent invoice has already reached the customer, so it has to be voided, which keeps the
      // record and its number.
      if (text_of(invoice, "status") != "draft")
        return conflict("Only a draft can be deleted. Void a sent invoice instead.", "not_draft");
      // Called while the invoice still exists, and in the same transaction as its removal, so the
      // two take effect together.
      release_invoice(tx, c.shop(), invoice);
      tx.remove(c.shop(), "invoices", c.param("id"));
      return json{{"success", true}, {"_id", c.param("id")}};
    });
  });

  app.route("POST", "/api/v1/invoices/{id}/send", {Gate::Session, kInvoices},
            [](Ctx& c) { return mail_action(c, false); });
  app.route("POST", "/api/v1/invoices/{id}/remind", {Gate::Session, kInvoices},
            [](Ctx& c) { return mail_action(c, true); });
  app.route("POST", "/api/v1/invoices/{id}/mark-paid", {Gate::Session, kInvoices}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      TRY(invoice, stored_invoice(tx, c.shop(), c.param("id")));
      const std::string state = text_of(invoice, "status");
      // Marking a paid invoice again simply returns it, so a second click is no error and
      // mark_invoice_paid does not run twice.
      if (state == "paid") return read_invoice(c.app, c.shop(), invoice);
      // What is left here is a draft or a voided invoice, and the message tells the two apart.
      if (state != "sent" && state != "viewed")
        return conflict(state == "void" ? "This invoice was voided." : "Send the invoice before marking it paid.",
                        "not_payable");
      return read_invoice(c.app, c.shop(), mark_invoice_paid(c.app, tx, c.shop(), invoice, "manual", "marked_paid"));
    });
  });
  app.route("POST", "/api/v1/invoices/{id}/void", {Gate::Session, kInvoices}, [](Ctx& c) -> Result<json> {
    const std::string reason = trim(text_of(c.body, "reason"));
    // Measured after trimming and in bytes, so an accented letter in UTF-8 counts as more than
    // one.
    if (reason.size() > 500) return bad_request("Keep the reason under 500 characters.");
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      TRY(invoice, stored_invoice(tx, c.shop(), c.param("id")));
      const std::string state = text_of(invoice, "status");
      // Voiding twice returns the invoice as it stands, keeping the first date and reason and not
      // calling release_invoice again.
      if (state == "void") return read_invoice(c.app, c.shop(), invoice);
      // Drafts and sent or viewed invoices pass on to be voided.
      if (state == "paid") return conflict("A paid invoice can't be voided.", "invoice_paid");
      invoice["status"] = "void";
      invoice["voided_at"] = now_iso();
      if (!reason.empty()) invoice["void_reason"] = reason;
      add_invoice_event(invoice, "voided", reason);
      // Runs in the same transaction as the put below, so the invoice is not stored as void
      // without being released.
      release_invoice(tx, c.shop(), invoice);
      return read_invoice(c.app, c.shop(), tx.put(c.shop(), "invoices", c.param("id"), invoice));
    });
  });

  add_pay_page_routes(app);
}

}  // namespace tendora
