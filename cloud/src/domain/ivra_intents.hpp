#pragma once
// What a shop owner asks the built-in assistant, read by a deterministic parser: English and simple
// Kiswahili. Pure: no storage; the route answers each intent from the shop's records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tendora {

enum class IvraIntentKind {
  Expense,      // record an expense
  Order,        // prepare an order for a customer
  Sales,        // how much was sold in a period
  LowStock,     // which products run low
  BestSellers,  // which products sell most
  Spending,     // what was spent in a period
  Unpaid,       // unpaid invoices and who owes
  Reconcile,    // reconcile a money account
  Help,         // anything else
};

struct IvraOrderWish {
  int64_t quantity = 1;
  std::string words;  // what the owner called the product
};

struct IvraIntent {
  IvraIntentKind kind = IvraIntentKind::Help;
  bool swahili = false;
  // Expense
  int64_t amount_cents = 0;
  std::string date;  // YYYY-MM-DD
  std::string note;
  std::string payee;
  // Order
  std::string customer;
  std::vector<IvraOrderWish> items;
  // Sales and spending: days back from today (1 = today only); yesterday is its own.
  int days = 1;
  bool yesterday = false;
};

// `today` is the shop's date as YYYY-MM-DD.
IvraIntent parse_ivra_intent(const std::string& text, const std::string& today);

// The day before a YYYY-MM-DD date.
std::string previous_day(const std::string& date);

struct IvraCandidate {
  std::string id;
  std::string text;  // title, or a customer's names and e-mail
};

// The candidate whose words best cover `words` (every word of a title counts); none when nothing fits.
std::optional<std::string> best_match(const std::string& words, const std::vector<IvraCandidate>& candidates);

// "Ksh 1,200" or "Ksh 1,200.50".
std::string ksh(double amount);

}  // namespace tendora
