/*
 * Removes one customer's traces from a shop inside the caller's write transaction. The identity to
 * look for is taken from the customer record first; orders, checkouts and invoices that match are
 * rewritten, matching data requests removed, payment phones blanked and customer messages deleted.
 * The customer record itself is replaced last, and that stored result is returned.
 */
#include "customer_erasure.hpp"

#include "domain/clock.hpp"
#include "domain/erasure.hpp"

namespace tendora {
namespace {

// Messages a shop sends its customers; sign-in codes and staff invitations are not theirs to erase.
constexpr const char* kCustomerMessages =
    "('order_invoice','checkout_recovery','customer_invite','customer_data_export','gift_card','invoice',"
    "'invoice_reminder')";

std::vector<std::pair<std::string, json>> rows_of(WriteTx& tx, const std::string& shop, const std::string& table) {
  // Rows are collected before the caller changes one, so no SELECT is still being stepped through
  // while the same table is written.
  std::vector<std::pair<std::string, json>> out;
  auto s = tx.db().prepare("SELECT id, body FROM docs WHERE shop=?1 AND tbl=?2 AND deleted=0");
  s.bind(1, shop).bind(2, table);
  while (s.step()) out.emplace_back(s.text(0), json::parse(s.view(1)));
  return out;
}

}  // namespace

json erase_customer(WriteTx& tx, const std::string& shop, const json& customer) {
  const ErasedCustomer who = erased_customer(customer);
  for (const char* table : {"orders", "abandoned_checkouts"})
    for (auto& [id, body] : rows_of(tx, shop, table)) {
      if (!holds_customer(body, who)) continue;
      tx.put(shop, table, id, erase_from_sale(std::move(body)));
      if (std::string(table) == "orders") {
        auto p = tx.db().prepare("UPDATE payments SET phone='' WHERE shop=?1 AND order_id=?2");
        p.bind(1, shop).bind(2, id);
        p.run();
      }
    }
  for (auto& [id, body] : rows_of(tx, shop, "invoices")) {
    if (!holds_customer(body, who)) continue;
    tx.put(shop, "invoices", id, erase_from_invoice(std::move(body)));
    // Payments for an invoice are found by the invoice's id in the order_id column, just as those
    // for an order are.
    auto p = tx.db().prepare("UPDATE payments SET phone='' WHERE shop=?1 AND order_id=?2");
    p.bind(1, shop).bind(2, id);
    p.run();
  }
  for (auto& [id, body] : rows_of(tx, shop, "data_requests"))
    if (holds_customer(body, who)) tx.remove(shop, "data_requests", id);

  // Matches are gathered first and deleted once the SELECT's scope has closed, so the outbox does
  // not change under its own cursor.
  std::vector<int64_t> sent;
  {
    auto s = tx.db().prepare(std::string("SELECT seq, recipient FROM outbox WHERE purpose IN ") + kCustomerMessages);
    while (s.step())
      if (addressed_to(s.text(1), who)) sent.push_back(s.integer(0));
  }
  for (int64_t seq : sent) {
    auto d = tx.db().prepare("DELETE FROM outbox WHERE seq=?1");
    d.bind(1, seq);
    d.run();
  }
  return tx.put(shop, "customers", who.id, erase_customer_record(customer, now_iso()));
}

}  // namespace tendora
