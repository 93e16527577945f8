/*
 * Writes the demo shop's money records inside the caller's write transaction: settings and
 * accounts first, then expenses, then settlement entries. The expenses come from a fixed table,
 * while the settlement entries are computed from orders already stored for the shop, so the orders
 * must be there before this runs. Account keys tie the first two steps together, since an expense
 * names the account it was paid from. Dates are counted back from the current time, and stored
 * amounts are whole cents.
 */
#include "seed_finance.hpp"

#include <cmath>

#include "domain/accounting.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "routes/accounting.hpp"
#include "routes/records.hpp"

namespace tendora {
namespace {

constexpr int64_t kDayMs = 86'400'000;

// One row of the table below; paid_from must match an account key in seed_accounts.
struct ExpenseSeed {
  int days_ago;
  const char* category;
  int64_t cents;
  const char* paid_from;
  const char* payee;
  const char* reference;
  const char* status;
};

const ExpenseSeed kExpenses[] = {
    {28, "rent", 3'500'000, "kcb_business", "Moi Avenue Properties", "INV-2231", "posted"},
    {26, "stock", 1'845'000, "mpesa", "Bidco Distributors", "SJK4H7TQ2L", "posted"},
    {21, "utilities", 420'000, "mpesa", "Kenya Power", "SJP2Q9XW1M", "posted"},
    {19, "transport", 60'000, "cash", "Boda rider", "", "posted"},
    {15, "utilities", 299'900, "kcb_business", "Safaricom Home Fibre", "ACC-5678", "posted"},
    {12, "repairs", 150'000, "cash", "Kamau Welding", "", "posted"},
    {9, "marketing", 250'000, "mpesa", "Radio Citizen spot", "SJV8K3LM0P", "posted"},
    {6, "transport", 45'000, "cash", "Matatu fare, stock run", "", "posted"},
    {3, "bank_charges", 11'500, "kcb_business", "KCB Bank", "CHG-0921", "posted"},
    {1, "salaries", 1'200'000, "mpesa", "Shop assistant, weekly", "SK1A2B3C4D", "posted"},
    // Older records from before review was dropped, and one the owner turned down.
    {24, "other", 80'000, "cash", "Cleaning supplies", "", "pending_approval"},
    {18, "stock", 560'000, "mpesa", "Gikomba market", "", "rejected"},
};

// Midday in Nairobi of the day `days_ago` business days back.
int64_t midday(int64_t days_ago) {
  // Going through the business date drops the time of day, so every expense lands at the same
  // hour. The 32,400,000 ms added are 9 hours: 09:00 UTC is 12:00 in Nairobi (UTC+3). The
  // dereference needs business_date to give a date that calendar_day_ms can read.
  const auto day = accounting::calendar_day_ms(accounting::business_date(now_ms() - days_ago * kDayMs));
  return *day + 32'400'000;
}

// Gives an empty string when the shop has no owner account; seed_expenses then stores that as
// created_by.
std::string owner_of(WriteTx& tx, const std::string& shop) {
  auto s = tx.db().prepare("SELECT id FROM accounts WHERE shop=?1 AND owner=1 LIMIT 1");
  s.bind(1, shop);
  return s.step() ? s.text(0) : "";
}

void seed_accounts(WriteTx& tx, const std::string& shop) {
  struct Account {
    const char* key;
    const char* name;
    const char* kind;
    const char* institution;
    const char* reference;
    int64_t opening;
  };
  const Account accounts[] = {
      {"cash", "Cash", "cash", "", "", 2'500'000},
      {"mpesa", "M-Pesa Till", "mpesa", "Safaricom", "Till 4821", 6'000'000},
      {"kcb_business", "KCB Business", "bank", "KCB Bank", "7731", 15'000'000},
  };
  // The key doubles as the record id, so an expense can point at its account by a fixed name.
  // Creation 40 days back puts the accounts before the start of the books (35 days) and the oldest
  // expense (28 days).
  for (const auto& a : accounts)
    tx.put(shop, "money_accounts", a.key,
           {{"key", a.key},
            {"client_uuid", object_id()},
            {"name", a.name},
            {"kind", a.kind},
            {"institution", a.institution},
            {"account_reference", a.reference},
            {"opening_balance_cents", a.opening},
            {"created_at", iso_ms(now_ms() - 40 * kDayMs)}});
}

void seed_expenses(WriteTx& tx, const std::string& shop, const std::string& owner) {
  for (const auto& e : kExpenses) {
    const std::string at = iso_ms(midday(e.days_ago));
    json expense = {{"_id", object_id()},
                    {"client_uuid", object_id()},
                    {"date", accounting::business_date(midday(e.days_ago))},
                    {"amount_cents", e.cents},
                    {"paid_from", e.paid_from},
                    {"category_key", e.category},
                    {"category_name", accounting::category_name(e.category)},
                    {"payee", e.payee},
                    {"payee_tax_id", ""},
                    {"payment_reference", e.reference},
                    {"note", ""},
                    {"receipt_ids", json::array()},
                    {"status", e.status},
                    {"created_by", owner},
                    {"created_at", at}};
    // The std::string makes this compare characters, where two const char* would compare
    // addresses. Posting comes before the put so that the stored row is the one post_expense
    // returned; pending and rejected rows skip it.
    if (std::string(e.status) == "posted") expense = post_expense(tx, shop, expense, at);
    if (std::string(e.status) == "rejected") expense["rejection_reason"] = "Duplicate of the Bidco invoice.";
    tx.put(shop, "expenses", expense["_id"], expense);
  }
}

// What the payment provider settled for the paid orders: the sale, the card fee, refunds and a payout.
void seed_transactions(WriteTx& tx, const std::string& shop) {
  // At most 1,000 orders are read, and the payout is worked out from those alone.
  ListQuery q;
  q.limit = 1000;
  int64_t settled = 0;
  for (const auto& o : list_docs(tx.db(), shop, "orders", q).rows) {
    const json payment = o.value("payment", json::object());
    const std::string status = text_of(payment, "status"), method = text_of(payment, "method");
    if (status != "paid" && status != "refunded") continue;
    const std::string number = text_of(o, "order_number");
    const std::string at = text_of(o, "created_at");
    // Rounding matters: 19.99 * 100 is 1998.9999999999998 as a double, which a plain cast would
    // cut to 1998 cents.
    const int64_t cents = std::llround(o.value("total", 0.0) * 100);
    const auto later = [&](int64_t minutes) { return iso_ms(parse_iso(at).value_or(now_ms()) + minutes * 60'000); };
    const auto add = [&](const char* type, const std::string& description, int64_t amount, const std::string& when) {
      tx.put(shop, "transactions", object_id(),
             {{"type", type},
              {"description", description},
              {"amount_cents", amount},
              {"currency", "KES"},
              {"order_id", o["_id"]},
              {"created_at", when}});
    };
    add("sale", "Order " + number + (method == "card" ? " · card" : " · M-Pesa"), cents, at);
    int64_t net = cents;
    if (method == "card") {
      // A card sale of 100,000 cents pays a 2.9% fee of 2,900, leaving 97,100. If it is refunded,
      // the full 100,000 goes back a day later and the net is -2,900, because the fee is not
      // returned.
      const int64_t fee = std::llround(static_cast<double>(cents) * 0.029);
      add("fee", "Card processing fee · " + number, -fee, later(1));
      net -= fee;
    }
    if (status == "refunded") {
      add("refund", "Refund · " + number, -cents, later(int64_t{24} * 60));
      net -= cents;
    }
    settled += net;
  }
  // Half of the net is paid out. The minus applies first and the division truncates toward zero,
  // so 97,101 settled gives -48,550. A zero or negative net gets no payout.
  if (settled > 0)
    tx.put(shop, "transactions", object_id(),
           {{"type", "payout"},
            {"description", "Payout to KCB Business"},
            {"amount_cents", -settled / 2},
            {"currency", "KES"},
            {"order_id", nullptr},
            {"created_at", iso_ms(now_ms() - 7 * kDayMs)}});
}

}  // namespace

void seed_finance(WriteTx& tx, const std::string& shop) {
  tx.put(shop, "accounting_settings", shop,
         {{"initialized", true}, {"books_start_date", accounting::business_date(now_ms() - 35 * kDayMs)}});
  seed_accounts(tx, shop);
  seed_expenses(tx, shop, owner_of(tx, shop));
  seed_transactions(tx, shop);
}

}  // namespace tendora
