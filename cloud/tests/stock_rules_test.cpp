// Stock held per location, what a transfer takes and adds, receipt batches, and price-list checks.
#include <gtest/gtest.h>

#include "domain/price_lists.hpp"
#include "domain/transfers.hpp"

namespace tendora {
namespace {

// The flag set here marks the default location, the one that stock without any location entries is
// counted under.
const Place kHome{"aaaaaaaaaaaaaaaaaaaaaaaa", "CBD", true};
const Place kBranch{"bbbbbbbbbbbbbbbbbbbbbbbb", "Westlands", false};

// Builds a product whose stock equals the sum of its two location entries, the relation the
// transfer functions have to keep.
json branched(int home, int branch) {
  return {{"title", "Rice"},
          {"stock", home + branch},
          {"inventory_locations",
           {{{"location_id", kHome.id}, {"available", home}}, {{"location_id", kBranch.id}, {"available", branch}}}}};
}

TEST(StockAt, ReadsTheEntryOrTheUnbranchedStockAtTheDefaultLocation) {
  EXPECT_EQ(stock_at(branched(7, 3), kHome), 7);
  EXPECT_EQ(stock_at(branched(7, 3), kBranch), 3);
  // Once a product has location entries, a place without one holds 0; the total of 10 is not used
  // as a fallback.
  EXPECT_EQ(stock_at(branched(7, 3), Place{"cccccccccccccccccccccccc", "Other"}), 0);
  // With no entries at all, the full 60 belongs to the default location and any other place has
  // none.
  const json plain = {{"title", "Sugar"}, {"stock", 60}};
  EXPECT_EQ(stock_at(plain, kHome), 60);
  EXPECT_EQ(stock_at(plain, kBranch), 0);
  const json variants = {{"stock", 12}, {"variants", {{{"name", "S"}, {"stock", 12}}}}};
  EXPECT_EQ(stock_at(variants, kHome), 0) << "variant stock is not split between places";
}

TEST(TakeAndAdd, MoveUnitsBetweenLocationsAndKeepTheProductTotal) {
  json plain = {{"title", "Sugar"}, {"stock", 60}};
  // Taking from a product without entries first gives the default location an entry for the whole
  // 60, then removes 10, so both the entry and the total read 50.
  ASSERT_TRUE(take_from(plain, kHome, 10));
  EXPECT_EQ(plain["stock"], 50) << "units in transit are on no shelf";
  EXPECT_EQ(plain["inventory_locations"][0]["location_id"], kHome.id);
  EXPECT_EQ(plain["inventory_locations"][0]["available"], 50);

  // The last two arguments are intact and damaged units. Only the 8 intact ones join the total, 50
  // + 8 = 58, and the damaged one is recorded apart in the new branch entry.
  add_at(plain, kBranch, kHome, 8, 1);
  EXPECT_EQ(plain["stock"], 58);
  EXPECT_EQ(stock_at(plain, kBranch), 8);
  EXPECT_EQ(plain["inventory_locations"][1]["unavailable"], 1) << "damaged units arrive as unavailable";

  // The product holds 7 in total but only 2 at this location, so asking for 3 is refused: stock
  // elsewhere does not cover a shortage.
  json short_one = branched(2, 5);
  const auto refused = take_from(short_one, kHome, 3);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().status, 409);
  EXPECT_EQ(short_one, branched(2, 5)) << "a refused take changes nothing";

  json unbranched = {{"title", "Oil"}, {"stock", 4}};
  // The 4 units had no location entry, and adding 2 at another place must not lose them, so the
  // total is 4 + 2.
  add_at(unbranched, kBranch, kHome, 2, 0);
  EXPECT_EQ(unbranched["stock"], 6) << "the default location keeps the stock it had";
}

// The first line has 10 - 6 = 4 units still to come. The second has no received_quantity, which
// counts as 0, so 2 are open.
json sent_transfer() {
  return {{"status", "in_transit"},
          {"line_items",
           {{{"product_id", "p1"}, {"title", "Rice"}, {"sent_quantity", 10}, {"received_quantity", 6}},
            {{"product_id", "p2"}, {"title", "Tea"}, {"sent_quantity", 2}}}}};
}

TEST(Receipt, BatchesAddUpToWhatWasSentAndNeverBeyond) {
  struct Case {
    const char* name;
    json batch;
    int status;  // 0 when accepted
    const char* after;
  };
  // Damaged units use up the remainder too: 3 + 2 = 5 is over the 4 left on p1, hence 409, while
  // malformed counts give 400. Closing p1 alone leaves p2 open, so the transfer stays in transit.
  // Once every unit is counted it completes, or becomes disputed if one of them was damaged.
  const Case cases[] = {
      {"four more closes the first line", {{{"product_id", "p1"}, {"received_quantity", 4}}}, 0, "in_transit"},
      {"one over the remaining is refused",
       {{{"product_id", "p1"}, {"received_quantity", 3}, {"damaged_quantity", 2}}},
       409,
       nullptr},
      {"a product not on the transfer", {{{"product_id", "p9"}, {"received_quantity", 1}}}, 400, nullptr},
      {"a negative count", {{{"product_id", "p2"}, {"missing_quantity", -1}}}, 400, nullptr},
      {"a part unit", {{{"product_id", "p2"}, {"received_quantity", 0.5}}}, 400, nullptr},
      {"nothing counted", {{{"product_id", "p2"}, {"received_quantity", 0}}}, 400, nullptr},
      {"everything intact completes",
       {{{"product_id", "p1"}, {"received_quantity", 4}}, {{"product_id", "p2"}, {"received_quantity", 2}}},
       0,
       "completed"},
      {"a damaged unit disputes",
       {{{"product_id", "p1"}, {"received_quantity", 4}},
        {{"product_id", "p2"}, {"received_quantity", 1}, {"damaged_quantity", 1}}},
       0,
       "disputed"},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh transfer because apply_receipt edits the one it is given.
    json t = sent_transfer();
    auto out = apply_receipt(t, c.batch);
    if (c.status) {
      ASSERT_FALSE(out) << c.name;
      EXPECT_EQ(out.error().status, c.status) << c.name;
      EXPECT_EQ(t, sent_transfer()) << c.name << ": a refused batch changes nothing";
      continue;
    }
    ASSERT_TRUE(out) << c.name << ": " << out.error().message;
    // The status is settled only after the batch has been applied, since it depends on the new
    // line counts. received_at appears once nothing is outstanding.
    settle_totals(t, "2026-12-21T10:00:00.000Z");
    EXPECT_EQ(t["status"], c.after) << c.name;
    EXPECT_EQ(t.contains("received_at"), std::string(c.after) != "in_transit") << c.name;
  }
}

TEST(TransferLines, MergeRepeatedProductsAndRefuseEmptyOrBrokenLines) {
  // The two p1 lines merge into 2 + 3 = 5, and the line with 0 units is dropped without an error.
  auto merged = transfer_lines({{{"product_id", "p1"}, {"sent_quantity", 2}},
                                {{"product_id", "p1"}, {"sent_quantity", 3}},
                                {{"product_id", "p2"}, {"sent_quantity", 0}}});
  ASSERT_TRUE(merged);
  ASSERT_EQ(merged->size(), 1u);
  EXPECT_EQ(merged->front().second, 5);
  // Dropping zero lines can leave nothing to send, and that is refused just like an empty list. A
  // line without a product or with a negative count fails as well.
  for (const json& bad : {json::array(), json{{{"product_id", "p2"}, {"sent_quantity", 0}}},
                          json{{{"sent_quantity", 1}}}, json{{{"product_id", "p1"}, {"sent_quantity", -2}}}})
    EXPECT_FALSE(transfer_lines(bad)) << bad.dump();
}

TEST(PriceListCheck, KeepsWholePositiveValuesAndPlainIds) {
  const json rule = {
      {"product_id", {{"$oid", "p1"}}}, {"adjustment_type", "percentage_discount"}, {"adjustment_value", 10}};
  // The check rewrites the list in place. Names and tags are trimmed, an {"$oid": ...} wrapper
  // becomes its plain id, and only then are repeats removed, so the two forms of b1 collapse into
  // one. A blank tag or date is dropped, a missing min_quantity becomes 1 and a missing is_active
  // becomes false.
  json ok = {{"name", "  Wholesale "},
             {"rules", {rule}},
             {"specific_buyers", {{{"$oid", "b1"}}, "b1", "b2"}},
             {"customer_tags", {" vip ", "vip", ""}},
             {"valid_to", ""}};
  ASSERT_TRUE(check_price_list(ok));
  EXPECT_EQ(ok["name"], "Wholesale");
  EXPECT_EQ(ok["rules"][0]["product_id"], "p1");
  EXPECT_EQ(ok["rules"][0]["min_quantity"], 1);
  EXPECT_EQ(ok["specific_buyers"], json({"b1", "b2"}));
  EXPECT_EQ(ok["customer_tags"], json({"vip"}));
  EXPECT_FALSE(ok.contains("valid_to"));
  EXPECT_EQ(ok["is_active"], false);

  // Tries one changed rule at a time. merge_patch replaces just the keys named in the patch, and
  // working on a copy keeps one attempt from affecting the next.
  auto with = [&](const json& patch) {
    json r = rule;
    r.merge_patch(patch);
    json list = {{"name", "L"}, {"rules", {r}}};
    return check_price_list(list).ok();
  };
  // A percentage may reach 100 but not pass it. That ceiling belongs to the percentage type, as a
  // fixed_override of 150000 is accepted.
  EXPECT_FALSE(with({{"adjustment_value", 101}}));
  EXPECT_TRUE(with({{"adjustment_value", 100}}));
  EXPECT_TRUE(with({{"adjustment_type", "fixed_override"}, {"adjustment_value", 150000}}));
  EXPECT_FALSE(with({{"adjustment_value", 0}}));
  EXPECT_FALSE(with({{"adjustment_value", 12.5}}));
  EXPECT_FALSE(with({{"adjustment_type", "markup"}}));
  json unnamed = {{"name", "  "}};
  EXPECT_FALSE(check_price_list(unnamed));
  // Each date is valid alone; the list is refused because its end comes before its start.
  json backwards = {{"name", "L"}, {"valid_from", "2026-12-10"}, {"valid_to", "2026-12-01"}};
  EXPECT_FALSE(check_price_list(backwards));
  json odd_date = {{"name", "L"}, {"valid_to", "21/12/2026"}};
  EXPECT_FALSE(check_price_list(odd_date));
}

}  // namespace
}  // namespace tendora
