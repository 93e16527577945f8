// CSV reading, segment rules and the customer import plan.
#include <gtest/gtest.h>

#include "domain/csv.hpp"
#include "domain/customer_import.hpp"
#include "domain/segments.hpp"

namespace tendora {
namespace {

TEST(Csv, ReadsQuotedCellsAndKeepsStartingLines) {
  const auto file = parse_csv(
      "\xEF\xBB\xBF"
      "a,b\r\n\"x, y\",\"say \"\"hi\"\"\"\n\n\"two\nlines\",z\nlast,");
  ASSERT_EQ(file.records.size(), 4u);
  EXPECT_EQ(file.records[0].cells, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(file.records[1].cells, (std::vector<std::string>{"x, y", "say \"hi\""}));
  EXPECT_EQ(file.records[2].line, 4);  // the blank line 3 is skipped
  EXPECT_EQ(file.records[2].cells[0], "two\nlines");
  EXPECT_EQ(file.records[3].line, 6);
  EXPECT_EQ(file.records[3].cells, (std::vector<std::string>{"last", ""}));
  EXPECT_FALSE(file.unterminated_quote);
  EXPECT_TRUE(parse_csv("a,\"open").unterminated_quote);
}

TEST(Csv, WritesCellsSpreadsheetsCannotRun) {
  EXPECT_EQ(csv_cell("plain"), "plain");
  EXPECT_EQ(csv_cell("a,b"), "\"a,b\"");
  EXPECT_EQ(csv_cell("=HYPERLINK(\"x\")"), "\"'=HYPERLINK(\"\"x\"\")\"");
  EXPECT_EQ(csv_cell("+254712"), "\"'+254712\"");
  EXPECT_EQ(csv_cell("\t=1+1"), "\"'\t=1+1\"");
  EXPECT_EQ(csv_quoted("\r=1+1"), "\"'\r=1+1\"");
  EXPECT_EQ(csv_quoted("Juma \"JT\" Ltd"), "\"Juma \"\"JT\"\" Ltd\"");
}

json facts(int64_t orders, int64_t cents, std::optional<int> last_days, const json& extra = json::object()) {
  json c = {{"email", "wanjiku@mail.demo"},
            {"first_name", "Wanjiku"},
            {"customer_tags", {"VIP"}},
            {"marketing_consent", {{"email", true}}},
            {"addresses", {{{"country", "Kenya"}, {"is_default", true}}}},
            {"created_at", "2026-01-01T00:00:00.000Z"}};
  c.update(extra);
  CustomerFigures f{orders, cents, std::nullopt, false};
  const int64_t now = 1'800'000'000'000;
  if (last_days) f.last_order_ms = now - int64_t{*last_days} * 86400000;
  return customer_facts(c, f, now);
}

TEST(Segments, RulesReadTheCustomersFacts) {
  struct Case {
    json rule;
    json facts;
    bool matches;
  };
  const json vip = facts(3, 6'000'000, 10);
  const json fresh = facts(0, 0, std::nullopt, {{"marketing_opt_in", false}, {"marketing_consent", nullptr}});
  const std::vector<Case> cases = {
      {{{"field", "total_spent_kes"}, {"op", "gt"}, {"value", "50000"}}, vip, true},
      {{{"field", "total_spent_kes"}, {"op", "gt"}, {"value", "60000"}}, vip, false},
      {{{"field", "total_orders"}, {"op", "eq"}, {"value", "1"}}, vip, false},
      {{{"field", "total_orders"}, {"op", "lte"}, {"value", 3}}, vip, true},
      {{{"field", "last_order_days_ago"}, {"op", "gt"}, {"value", "5"}}, vip, true},
      // Without orders there is no last order to compare.
      {{{"field", "last_order_days_ago"}, {"op", "gt"}, {"value", "5"}}, fresh, false},
      {{{"field", "last_order_days_ago"}, {"op", "ne"}, {"value", "5"}}, fresh, false},
      {{{"field", "has_ordered"}, {"op", "is"}, {"value", false}}, fresh, true},
      {{{"field", "email_subscribed"}, {"op", "is"}, {"value", true}}, vip, true},
      {{{"field", "email_subscribed"}, {"op", "is_not"}, {"value", "true"}}, fresh, true},
      {{{"field", "country"}, {"op", "eq"}, {"value", "kenya "}}, vip, true},
      {{{"field", "email"}, {"op", "starts_with"}, {"value", "WANJ"}}, vip, true},
      {{{"field", "first_name"}, {"op", "not_contains"}, {"value", "anj"}}, vip, false},
      {{{"field", "status"}, {"op", "eq"}, {"value", "active"}}, vip, true},
      {{{"field", "customer_tags"}, {"op", "contains"}, {"value", "vip"}}, vip, true},
      {{{"field", "customer_tags"}, {"op", "not_contains"}, {"value", "vip"}}, fresh, false},
  };
  for (const auto& c : cases) {
    auto f = parse_segment_filter({{"match", "all"}, {"rules", {c.rule}}});
    ASSERT_TRUE(f.ok()) << c.rule.dump() << " " << f.error().message;
    EXPECT_EQ(segment_matches(*f, c.facts), c.matches) << c.rule.dump();
  }
}

TEST(Segments, MatchAllOrAnyAndRefuseBadRules) {
  const json rules = {{{"field", "total_orders"}, {"op", "gt"}, {"value", "5"}},
                      {{"field", "country"}, {"op", "eq"}, {"value", "Kenya"}}};
  EXPECT_FALSE(segment_matches(*parse_segment_filter({{"match", "all"}, {"rules", rules}}), facts(1, 0, 3)));
  EXPECT_TRUE(segment_matches(*parse_segment_filter({{"match", "any"}, {"rules", rules}}), facts(1, 0, 3)));
  for (const json& bad : {json{{"field", "shoe_size"}, {"op", "eq"}, {"value", "9"}},
                          json{{"field", "total_orders"}, {"op", "contains"}, {"value", "1"}},
                          json{{"field", "total_orders"}, {"op", "gt"}, {"value", "many"}},
                          json{{"field", "has_ordered"}, {"op", "is"}, {"value", "maybe"}}})
    EXPECT_FALSE(parse_segment_filter({{"rules", {bad}}}).ok()) << bad.dump();
  EXPECT_TRUE(segment_matches(*builtin_segment("returning"), facts(2, 0, 1)));
  EXPECT_FALSE(segment_matches(*builtin_segment("first_time"), facts(2, 0, 1)));
  EXPECT_FALSE(builtin_segment("unknown").has_value());
}

TEST(CustomerImport, PlansNewUpdatedAndInvalidRowsWithTheirLines) {
  const std::string csv =
      "Email,first_name,last_name,phone,tags,marketing_email,notes,city,country\n"
      "new@mail.test,Asha,Otieno,'+254700000001,vip| wholesale ,yes,,Nairobi,Kenya\n"
      "KNOWN@mail.test,Baraka,,,,0,\"two\nline note\",,\n"
      ",No,Email,,,,,,\n"
      "not-an-email,X,,,,,,,\n"
      "new@mail.test,Again,,,,,,,\n"
      "flag@mail.test,F,,,,maybe,,,\n";
  auto plan = plan_import(csv, [](const std::string& e) -> std::optional<std::string> {
    if (e == "known@mail.test") return std::string("0123456789abcdef01234567");
    return std::nullopt;
  });
  ASSERT_TRUE(plan.ok()) << plan.error().message;
  EXPECT_EQ(plan->created, 1);
  EXPECT_EQ(plan->updated, 1);
  EXPECT_EQ(plan->invalid, 4);
  const auto& rows = plan->rows;
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].fields["phone"], "+254700000001");
  EXPECT_EQ(rows[0].fields["customer_tags"], json({"vip", "wholesale"}));
  EXPECT_EQ(rows[0].fields["marketing_consent"]["email"], true);
  EXPECT_EQ(rows[0].fields["address"]["city"], "Nairobi");
  EXPECT_EQ(rows[1].email, "known@mail.test");
  EXPECT_EQ(rows[1].existing.value_or(""), "0123456789abcdef01234567");
  // The note spans two lines, so the rows after it start one line later.
  EXPECT_EQ(rows[2].line, 5);
  EXPECT_EQ(rows[2].error, "Email is required");
  EXPECT_EQ(rows[3].line, 6);
  EXPECT_NE(rows[4].error.find("line 2"), std::string::npos);
  EXPECT_NE(rows[5].error.find("marketing_email"), std::string::npos);

  EXPECT_EQ(plan_import("first_name\nAsha\n", [](auto&) { return std::nullopt; }).error().code, "missing_email_column");
  EXPECT_EQ(plan_import("", [](auto&) { return std::nullopt; }).error().code, "empty_file");
}

TEST(CustomerImport, UpdatesKeepWhatTheRowDoesNotSay) {
  json stored = {{"first_name", "Baraka"},
                 {"phone", "+254711"},
                 {"customer_tags", {"vip"}},
                 {"addresses",
                  {{{"address_line_1", "Moi Ave"}, {"city", "Nairobi"}, {"country", "Kenya"}, {"is_default", true}}}}};
  json after = apply_import_row(
      stored, {{"first_name", "Barack"},
               {"customer_tags", {"vip", "new"}},
               {"address", {{"address_line_1", "Moi Ave"}, {"city", "Nairobi"}, {"country", "Kenya"}}}});
  EXPECT_EQ(after["first_name"], "Barack");
  EXPECT_EQ(after["phone"], "+254711");
  EXPECT_EQ(after["customer_tags"], json({"vip", "new"}));
  EXPECT_EQ(after["addresses"].size(), 1u);
  after = apply_import_row(after, {{"address", {{"address_line_1", "Kimathi St"}, {"city", "Nyeri"}}}});
  ASSERT_EQ(after["addresses"].size(), 2u);
  EXPECT_EQ(after["addresses"][1]["is_default"], false);
}

}  // namespace
}  // namespace tendora
