// Invoice totals, line rules and the shown status.
#include <gtest/gtest.h>

#include "domain/clock.hpp"
#include "domain/invoices.hpp"

namespace tendora {
namespace {

// Builds a valid request for a named customer. Keys in extra replace the defaults whole, so a case
// that passes its own customer must give the name again.
json request(json items, json extra = json::object()) {
  json r = {{"customer", {{"name", "Juma Traders"}}}, {"items", std::move(items)}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// The quantity is a double because lines may be sold in fractions, such as 2.5.
json line(const char* description, double quantity, double rate) {
  return {{"description", description}, {"quantity", quantity}, {"unit_price", rate}};
}

TEST(InvoiceRules, TotalsFollowTheFormRules) {
  const json order = {{"_id", "o1"},
                      {"order_number", "TND-1001"},
                      {"total", 1160.0},
                      {"tax", 160.0},
                      {"items", {{{"title", "Sugar 1kg"}, {"quantity", 2}, {"price", 500}}}}};
  struct Case {
    const char* name;
    json request;
    // The sources are, in order, the orders to bill, whether the customer is tax-exempt, and the
    // store credit available. So {{}, false, 500} means no orders, a taxable customer and 500 of
    // credit.
    InvoiceSources sources;
    double subtotal, discount, tax, credit, total;
  };
  // Tax is taken after the discount: 2 x 1500 = 3000, less 500 is 2500, 16% of that is 400, total
  // 2900. With an order of 1160 and a delivery of 200 the subtotal is 1360, but tax is 16% of the
  // 200 only, 32, giving 1392. Each cloth line is 2.5 x 0.05 = 0.125, rounded to 0.13, so two make
  // 0.26 where rounding the sum would give 0.13 + 0.12.
  const std::vector<Case> cases = {
      {"VAT on the items after the discount",
       request({line("Design", 2, 1500)}, {{"discount", 500}, {"tax_rate", 16}}),
       {},
       3000,
       500,
       400,
       0,
       2900},
      {"a discount above the items is capped at them",
       request({line("Design", 1, 300)}, {{"discount", 900}}),
       {},
       300,
       300,
       0,
       0,
       0},
      {"a tax-exempt customer pays no VAT whatever was typed",
       request({line("Design", 1, 1000)}, {{"tax_rate", 16}}),
       {{}, true, 0},
       1000,
       0,
       0,
       0,
       1000},
      {"the VAT rate is held to 100%", request({line("Design", 1, 100)}, {{"tax_rate", 250}}), {}, 100, 0, 100, 0, 200},
      {"store credit covers at most what is due",
       request({line("Design", 1, 300)}, {{"apply_store_credit", true}}),
       {{}, false, 500},
       300,
       0,
       0,
       300,
       0},
      {"store credit is left alone unless asked for",
       request({line("Design", 1, 300)}),
       {{}, false, 500},
       300,
       0,
       0,
       0,
       300},
      {"orders add their total; VAT is only on the added items",
       request({line("Delivery", 1, 200)}, {{"tax_rate", 16}}),
       {{order}, false, 0},
       1360,
       0,
       32,
       0,
       1392},
      {"an invoice of orders alone", request(json::array()), {{order}, false, 0}, 1160, 0, 0, 0, 1160},
      {"each line is rounded to cents as shown",
       request({line("Cloth", 2.5, 0.05), line("Cloth", 2.5, 0.05)}),
       {},
       0.26,
       0,
       0,
       0,
       0.26},
  };
  for (const auto& c : cases) {
    auto out = compose_invoice(c.request, c.sources);
    // A refused request has no value to read, so the loop must stop here before the fields are
    // compared.
    ASSERT_TRUE(out) << c.name << ": " << out.error().message;
    EXPECT_DOUBLE_EQ(out->at("subtotal").get<double>(), c.subtotal) << c.name;
    EXPECT_DOUBLE_EQ(out->at("discount").get<double>(), c.discount) << c.name;
    EXPECT_DOUBLE_EQ(out->at("tax_amount").get<double>(), c.tax) << c.name;
    EXPECT_DOUBLE_EQ(out->at("store_credit_applied").get<double>(), c.credit) << c.name;
    EXPECT_DOUBLE_EQ(out->at("total").get<double>(), c.total) << c.name;
  }
}

TEST(InvoiceRules, RefusesWhatWouldNotBeBilledAsShown) {
  struct Case {
    json request;
    const char* message;
  };
  // Line numbers in the messages count from 1, and the description is added when there is one. In
  // the second case the first line is valid, which shows that the message points at the faulty
  // line. A name of spaces counts as empty.
  const std::vector<Case> cases = {
      {request({line("", 1, 500)}), "Line 1 has no description. Describe it or remove the line."},
      {request({line("Design", 1, 100), line("Delivery", 0, 300)}), "Line 2 (Delivery): the quantity must be above 0."},
      {request({line("Design", 1, -5)}), "Line 1 (Design): enter a rate of 0 or more."},
      {request(json::array()), "Add at least one item or select an unbilled order to invoice."},
      {{{"customer", {{"name", "  "}}}, {"items", {line("Design", 1, 1)}}}, "Enter the customer's name."},
      {request({line("Design", 1, 1)}, {{"customer", {{"name", "A"}, {"email", "a@b"}}}}),
       "Enter a valid email address."},
      {request({line("Design", 1, 1)}, {{"terms", "net_90"}}), "Unknown payment terms"},
  };
  for (const auto& c : cases) {
    auto out = compose_invoice(c.request, {});
    ASSERT_FALSE(out) << c.message;
    EXPECT_EQ(out.error().message, c.message);
  }
}

// The second argument of order_lines chooses between one line per item and a single line for the
// whole order. Both forms must add up to the order total.
TEST(InvoiceRules, ItemizedOrdersKeepTheOrderTotal) {
  const json order = {{"_id", "o1"},
                      {"order_number", "TND-1001"},
                      {"total", 1250.0},
                      {"items",
                       {{{"title", "Sugar 1kg"}, {"quantity", 2}, {"price", 185}},
                        {{"title", "Tea"}, {"variant_name", "500g"}, {"quantity", 1}, {"price", 630}}}}};
  const auto lines = order_lines(order, true);
  // The items come to 2 x 185 + 630 = 1000 while the order total is 1250, so a third line carries
  // the remaining 250.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["description"], "Tea (500g) · TND-1001");
  EXPECT_EQ(lines[2]["amount"], 250.0);  // shipping the items do not show
  const auto one = order_lines(order, false);
  ASSERT_EQ(one.size(), 1u);
  // The single line names the first item and counts the others, here one.
  EXPECT_EQ(one[0]["description"], "Order TND-1001 — Sugar 1kg and 1 more");
  EXPECT_EQ(one[0]["amount"], 1250.0);
}

// Nairobi is three hours ahead of UTC, so its day ends at 21:00 UTC. The comparison is by calendar
// day there, not by the time that has passed since the due moment.
TEST(InvoiceRules, OverdueFromTheDayAfterTheDueDateInNairobi) {
  // Due 10 June, 23:30 in Nairobi (20:30 UTC).
  const json sent = {{"status", "sent"}, {"due_date", "2025-06-10T20:30:00.000Z"}};
  // The result is dereferenced unchecked, so the times passed in must be valid ISO strings.
  auto at = [](const char* iso) { return *parse_iso(iso); };
  EXPECT_EQ(invoice_status(sent, at("2025-06-10T20:59:00.000Z")).status, "sent");  // 23:59 on the day
  const auto late = invoice_status(sent, at("2025-06-10T21:01:00.000Z"));          // 00:01 the next day
  EXPECT_EQ(late.status, "overdue");
  // Only 31 minutes have passed since the due time, yet it counts as one day because the date in
  // Nairobi has changed.
  EXPECT_EQ(late.days_overdue, 1);
  EXPECT_EQ(invoice_status(sent, at("2025-06-20T09:00:00.000Z")).days_overdue, 10);
  // These statuses are kept however old the due date is, since nothing is being waited for.
  for (const char* kept : {"draft", "paid", "void"}) {
    const json other = {{"status", kept}, {"due_date", "2025-01-01T00:00:00.000Z"}};
    EXPECT_EQ(invoice_status(other, at("2025-06-20T09:00:00.000Z")).status, kept);
  }
  // Without a due date an invoice does not become overdue, even years later.
  EXPECT_EQ(invoice_status({{"status", "viewed"}}, at("2030-01-01T00:00:00.000Z")).status, "viewed");  // on receipt
  // The shown status replaces the stored one in the output, and the stored one is kept under its
  // own key. From 10 to 12 June is two days.
  const json shown =
      present_invoice({{"status", "viewed"}, {"due_date", "2025-06-10T20:30:00.000Z"}}, at("2025-06-12T09:00:00.000Z"));
  EXPECT_EQ(shown["stored_status"], "viewed");
  EXPECT_EQ(shown["status"], "overdue");
  EXPECT_EQ(shown["days_overdue"], 2);
}

}  // namespace
}  // namespace tendora
