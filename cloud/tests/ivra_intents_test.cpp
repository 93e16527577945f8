// The built-in assistant's reading of common requests.
#include "domain/ivra_intents.hpp"

#include <gtest/gtest.h>

namespace tendora {
namespace {

// The parser is given the current date, so relative words have fixed results. On 1 March,
// yesterday falls in the previous month, 28 February in 2026.
const std::string kToday = "2026-03-01";

TEST(IvraIntents, ReadsExpenses) {
  struct Case {
    const char* text;
    int64_t cents;
    const char* date;
    const char* note;
  };
  // Amounts become whole cents: 1,200 gives 120000, 450.50 gives 45050 and 2k gives 200000.
  // Without a date word the expense is dated today, and without a reason the note is empty. The
  // Swahili request follows the same rules, with jana meaning yesterday.
  for (const Case& c : std::initializer_list<Case>{
           {"record an expense of 1,200 for transport yesterday", 120000, "2026-02-28", "transport"},
           {"Add an expense of KES 300", 30000, "2026-03-01", ""},
           {"I spent ksh 450.50 on airtime today", 45050, "2026-03-01", "airtime"},
           {"nimetumia 500 kwa usafiri jana", 50000, "2026-02-28", "usafiri"},
           {"record an expense of 2k for rent on 2026-02-14", 200000, "2026-02-14", "rent"},
       }) {
    const auto in = parse_ivra_intent(c.text, kToday);
    EXPECT_EQ(in.kind, IvraIntentKind::Expense) << c.text;
    EXPECT_EQ(in.amount_cents, c.cents) << c.text;
    EXPECT_EQ(in.date, c.date) << c.text;
    EXPECT_EQ(in.note, c.note) << c.text;
  }
}

TEST(IvraIntents, ReadsOrders) {
  const auto in = parse_ivra_intent("make an order for Jane: 2 sugar 1kg and a soda", kToday);
  ASSERT_EQ(in.kind, IvraIntentKind::Order);
  EXPECT_EQ(in.customer, "Jane");
  ASSERT_EQ(in.items.size(), 2u);
  EXPECT_EQ(in.items[0].quantity, 2);
  EXPECT_EQ(in.items[0].words, "sugar 1kg");
  // The article "a" counts as a quantity of one and is left out of the item's words.
  EXPECT_EQ(in.items[1].quantity, 1);
  EXPECT_EQ(in.items[1].words, "soda");
}

TEST(IvraIntents, ReadsQuestions) {
  struct Case {
    const char* text;
    IvraIntentKind kind;
    int days;
  };
  // A week is 7 days and a month 30. Best sellers look back 30 days when no period is named, and
  // the other kinds fall back to 1.
  for (const Case& c : std::initializer_list<Case>{
           {"How much did we sell today?", IvraIntentKind::Sales, 1},
           {"sales this week", IvraIntentKind::Sales, 7},
           {"nimeuza ngapi leo", IvraIntentKind::Sales, 1},
           {"Which products are running low?", IvraIntentKind::LowStock, 1},
           {"What are our best sellers?", IvraIntentKind::BestSellers, 30},
           {"What did we spend this month?", IvraIntentKind::Spending, 30},
           {"Which invoices are still unpaid?", IvraIntentKind::Unpaid, 1},
           {"reconcile my M-Pesa account", IvraIntentKind::Reconcile, 1},
           {"hello", IvraIntentKind::Help, 1},
       }) {
    const auto in = parse_ivra_intent(c.text, kToday);
    EXPECT_EQ(in.kind, c.kind) << c.text;
    EXPECT_EQ(in.days, c.days) << c.text;
  }
}

TEST(IvraIntents, MatchesTheBestCoveringTitleAndDates) {
  const std::vector<IvraCandidate> products = {
      {"a", "Sugar 2kg"}, {"b", "Sugar 1kg"}, {"c", "Soda 500ml"}, {"d", "Brown Sugar 1kg Premium Pack"}};
  // Two titles contain both words. The shorter one wins because the request covers all of it,
  // while the other has words left over.
  EXPECT_EQ(best_match("sugar 1kg", products), "b");
  // A plural still finds the singular title, but a word found in no title gives no match, not the
  // nearest guess.
  EXPECT_EQ(best_match("sodas", products), "c");
  EXPECT_EQ(best_match("bread", products), std::nullopt);
  // 2024 is a leap year, so the day before 1 March is the 29th.
  EXPECT_EQ(previous_day("2024-03-01"), "2024-02-29");
  EXPECT_EQ(previous_day("2026-01-01"), "2025-12-31");
  EXPECT_EQ(ksh(1200), "Ksh 1,200");
  // Cents are shown only when there are some.
  EXPECT_EQ(ksh(1234567.5), "Ksh 1,234,567.50");
}

}  // namespace
}  // namespace tendora
