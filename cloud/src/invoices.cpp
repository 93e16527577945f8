/*
 * Makes and checks the payment links of invoices, and carries a payment, a void or a deletion
 * through to the linked orders, the customer's store credit and the payment rows. Everything that
 * changes stored documents works in the caller's WriteTx. Settlement reads the invoice's status,
 * records the outcome on the payment row, and goes through mark_invoice_paid only while the
 * invoice is sent or viewed. Paying and releasing touch an order only if its own invoice_id still
 * points back at the invoice.
 */
#include "invoices.hpp"

#include <cmath>

#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "routes/records.hpp"
#include "sales.hpp"

namespace tendora {
namespace {

// A token is 24 id digits followed by 32 digest digits, 56 in all, with no separator. Building and
// checking both rely on this split, so changing either length breaks links already handed out.
constexpr size_t kIdDigits = 24;
constexpr size_t kMacDigits = 32;

// The digest covers the shop as well as the id, so the same id under another shop gives a
// different token. Only its first 32 characters are used, on both the building and the checking
// side.
std::string pay_mac(const App& app, const std::string& shop, const std::string& id) {
  return app.sign("invoice-pay:" + shop + ":" + id).substr(0, kMacDigits);
}

// Upper-case digits are refused, and an empty string passes, so the caller checks the length as
// well.
bool all_hex(const std::string& s) { return s.find_first_not_of("0123456789abcdef") == std::string::npos; }

// Store credit moves through the customer's ledger, like a manual adjustment.
void move_store_credit(WriteTx& tx, const std::string& shop, const std::string& buyer_id, int64_t cents,
                       const std::string& reason) {
  // `cents` is signed: positive gives credit, negative takes it. Without a customer, or when the
  // customer is gone, neither the balance nor the ledger changes.
  if (buyer_id.empty() || cents == 0) return;
  auto stored = tx.get(shop, "customers", buyer_id);
  if (!stored || stored->deleted) return;
  json customer = stored->body;
  json credit = customer.value("store_credit", json::object());
  if (!credit.is_object()) credit = json::object();
  // The balance stops at zero: 500 less 800 leaves 0, not -300.
  const int64_t balance = std::max<int64_t>(0, credit.value("KES", int64_t{0}) + cents);
  credit["KES"] = balance;
  customer["store_credit"] = credit;
  tx.put(shop, "store_credit_transactions", object_id(),
         {{"buyer_id", buyer_id},
          {"amount_cents", cents},
          {"currency", "KES"},
          {"balance_cents", balance},
          {"reason", reason},
          {"actor_type", "system"}});
  tx.put(shop, "customers", buyer_id, customer);
}

std::vector<std::string> linked_orders(const json& invoice) {
  std::vector<std::string> ids;
  for (const auto& id : invoice.value("linked_order_ids", json::array()))
    if (id.is_string()) ids.push_back(id.get<std::string>());
  return ids;
}

}  // namespace

std::string invoice_pay_url(const App& app, const std::string& shop, const std::string& id) {
  return app.public_url() + "/i/" + id + pay_mac(app, shop, id);
}

// The token does not say which shop it belongs to. Each live invoice with the id is tried, and the
// one whose shop yields the same digest is the answer.
std::optional<std::pair<std::string, json>> invoice_for_pay_token(Db& db, const App& app, const std::string& token) {
  if (token.size() != kIdDigits + kMacDigits || !all_hex(token)) return std::nullopt;
  const std::string id = token.substr(0, kIdDigits);
  auto s = db.prepare("SELECT shop, body FROM docs WHERE tbl='invoices' AND id=?1 AND deleted=0");
  s.bind(1, id);
  while (s.step()) {
    const std::string shop = s.text(0);
    if (same_bytes(pay_mac(app, shop, id), token.substr(kIdDigits))) return std::pair{shop, json::parse(s.view(1))};
  }
  return std::nullopt;
}

void add_invoice_event(json& invoice, const std::string& action, const std::string& note) {
  if (!invoice.contains("events") || !invoice["events"].is_array()) invoice["events"] = json::array();
  json event = {{"action", action}, {"timestamp", now_iso()}};
  if (!note.empty()) event["note"] = note;
  invoice["events"].push_back(event);
}

// The invoice is taken by value, so the caller's copy stays as it was; the stored document is the
// return value.
json mark_invoice_paid(App& app, WriteTx& tx, const std::string& shop, json invoice, const std::string& method,
                       const std::string& action, const std::string& note) {
  const std::string id = text_of(invoice, "_id");
  const std::string at = now_iso();
  invoice["status"] = "paid";
  invoice["paid_at"] = at;
  invoice["paid_method"] = method;
  add_invoice_event(invoice, action, note);
  for (const auto& order_id : linked_orders(invoice)) {
    auto stored = tx.get(shop, "orders", order_id);
    // An order that was deleted, or has since been released or billed on another invoice, is left
    // alone.
    if (!stored || stored->deleted || text_of(stored->body, "invoice_id") != id) continue;
    json order = stored->body;
    json payment = order.value("payment", json::object());
    if (!payment.is_object()) payment = json::object();
    payment["status"] = "paid";
    payment["paid_at"] = at;
    // A payment marked by hand shows on the order as "invoice"; "mpesa" and "card" are kept as
    // they are.
    payment["method"] = method == "manual" ? "invoice" : method;
    // A reason left by an earlier failed attempt would otherwise stand beside the paid status.
    payment.erase("failure_reason");
    order["payment"] = payment;
    order["billed_at"] = at;
    store_order(app, tx, shop, order);
  }
  return tx.put(shop, "invoices", id, invoice);
}

void release_invoice(WriteTx& tx, const std::string& shop, const json& invoice) {
  const std::string id = text_of(invoice, "_id");
  for (const auto& order_id : linked_orders(invoice)) {
    auto stored = tx.get(shop, "orders", order_id);
    if (!stored || stored->deleted || text_of(stored->body, "invoice_id") != id) continue;
    json order = stored->body;
    // Clearing invoice_id is what unbills the order: a later mark_invoice_paid for this invoice
    // would skip it.
    order.erase("invoice_id");
    order.erase("invoice_number");
    tx.put(shop, "orders", order_id, order);
  }
  const double credit = invoice.value("store_credit_applied", 0.0);
  // Credit is kept on the invoice in shillings and in the ledger in cents. Rounding matters, since
  // 19.99 * 100 falls just under 1999 in floating point and would be cut to 1998.
  if (credit > 0)
    move_store_credit(tx, shop, text_of(invoice, "buyer_id"), std::llround(credit * 100),
                      "Returned from invoice " + text_of(invoice, "invoice_number"));
  // A payment still waiting on the link is called off.
  auto p = tx.db().prepare("UPDATE payments SET status='cancelled' WHERE order_id=?1 AND shop=?2 AND status='pending'");
  // For a payment started from a link, the payment row's order_id holds the invoice id.
  p.bind(1, id).bind(2, shop);
  p.run();
}

// Uses the same field and rounding as release_invoice, so the amount taken here matches the amount
// given back there.
void take_store_credit(WriteTx& tx, const std::string& shop, const json& invoice) {
  const double credit = invoice.value("store_credit_applied", 0.0);
  if (credit > 0)
    move_store_credit(tx, shop, text_of(invoice, "buyer_id"), -std::llround(credit * 100),
                      "Applied to invoice " + text_of(invoice, "invoice_number"));
}

bool settle_invoice_payment(App& app, WriteTx& tx, const std::string& shop, const std::string& id, bool paid,
                            const std::string& method, const std::string& reason) {
  auto stored = tx.get(shop, "invoices", id);
  if (!stored || stored->deleted) return false;
  json invoice = stored->body;
  const std::string state = text_of(invoice, "status");
  const std::string receipt = paid && method == "mpesa" ? mpesa_receipt_number() : "";
  std::string why = paid ? "" : reason;
  // A failure without a stated reason gets a default by method, so the payment row and the event
  // have something to show.
  if (!paid && why.empty())
    why = method == "card" ? "The card charge was declined." : "The customer cancelled or the prompt failed.";
  auto u = tx.db().prepare("UPDATE payments SET status=?2, mpesa_receipt=?3, failure_reason=?4 WHERE order_id=?1");
  // Money that arrives for a voided invoice gets its own status on the payment row, apart from an
  // ordinary "paid".
  u.bind(1, id)
      .bind(2, !paid             ? "failed"
               : state == "void" ? "paid_after_cancel"
                                 : "paid")
      .bind(3, receipt)
      .bind(4, why);
  u.run();
  const std::string by = method == "card" ? "Card" : "M-Pesa" + (receipt.empty() ? "" : " " + receipt);
  if (!paid) {
    // A failed attempt adds an event but keeps the status, so the link can still be paid. In any
    // other state the invoice is not written.
    if (state == "sent" || state == "viewed") {
      add_invoice_event(invoice, "payment_failed", why);
      tx.put(shop, "invoices", id, invoice);
    }
  } else if (state == "sent" || state == "viewed") {
    // This also stores the invoice, so this branch has no put of its own for it.
    mark_invoice_paid(app, tx, shop, invoice, method, "paid", by);
    const std::string number = text_of(invoice, "invoice_number");
    tx.put(shop, "notifications", object_id(),
           {{"type", "invoice_paid"},
            {"title", "Invoice paid"},
            {"body", number + " was paid online (" + by + ")."},
            {"action_url", "/tools/invoices/" + id},
            {"is_read", false},
            {"read_at", nullptr},
            {"priority", "normal"},
            {"is_whatsapp", false},
            {"created_at", now_iso()}});
  } else {
    // The money came after the invoice was voided (or paid another way): kept for the shop to settle.
    add_invoice_event(invoice, "paid_after_void", by + ": refund or keep this payment.");
    tx.put(shop, "invoices", id, invoice);
  }
  return true;
}

}  // namespace tendora
