/*
 * Prices sales from a catalogue lookup, takes stock out of product JSON and works out voucher
 * discounts, checking each against hand-computed amounts. price_sale gets the request body and a
 * lookup function, and returns either a priced sale or an error. take_stock edits the product it
 * is given, so the stock expectations build on the ones before them and their order matters. The
 * voucher checks use whole integers for money, while sale prices are decimals.
 */
#include "domain/sale.hpp"

#include <gtest/gtest.h>

namespace tendora {
namespace {

const json kTea = {{"_id", "tea"}, {"title", "Tea"}, {"price", 19.99}, {"stock", 10}};
// The product's stock of 9 is the sum of its variants, 4 and 5, and its own price of 800 differs
// from both variant prices, so a test can tell which one was used.
const json kShirt = {{"_id", "shirt"},
                     {"title", "Shirt"},
                     {"price", 800},
                     {"stock", 9},
                     {"variants",
                      {{{"_id", "m"}, {"name", "M"}, {"price", 850}, {"stock", 4}},
                       {{"_id", "l"}, {"name", "L"}, {"price", 900}, {"stock", 5}}}}};

// Returns a copy, so a caller cannot alter the shared products. An unknown id gives nullopt, which
// is how "ghost" becomes a line that cannot be priced.
std::optional<json> catalogue(const std::string& id) {
  if (id == "tea") return kTea;
  if (id == "shirt") return kShirt;
  return std::nullopt;
}

TEST(Sale, PricesFromTheCatalogueNotTheBody) {
  auto s = price_sale({{"items",
                        {{{"product_id", "tea"}, {"quantity", 3}, {"price", 1}},
                         {{"product_id", "shirt"}, {"variant_id", "l"}, {"quantity", 1}}}}},
                      catalogue, 0);
  ASSERT_TRUE(s.ok());
  // The price of 1 in the body is ignored: 3 × 19.99 = 59.97. The shirt line takes its variant's
  // 900 rather than 800, giving 959.97. item_count adds quantities, 3 + 1, not lines.
  EXPECT_DOUBLE_EQ(s->items[0]["subtotal"].get<double>(), 59.97);
  EXPECT_EQ(s->items[1]["variant_name"], "L");
  EXPECT_DOUBLE_EQ(s->subtotal, 959.97);
  EXPECT_EQ(s->item_count, 4);
}

TEST(Sale, DiscountsAreClampedToTheSale) {
  struct Case {
    json fields;
    double discount;
  };
  // With no variant named, the shirt costs 800. Ten percent is 80, 150 percent would be 1200 and
  // stops at 800, and a negative amount counts as 0, so the total stays between 0 and 800.
  const Case cases[] = {
      {{{"discount_type", "percentage"}, {"discount_value", 10}}, 80},
      {{{"discount_type", "percentage"}, {"discount_value", 150}}, 800},
      {{{"discount_type", "amount"}, {"discount_value", -5}}, 0},
      {{{"discount_type", "amount"}, {"discount_value", 5000}}, 800},
  };
  for (const auto& c : cases) {
    json body = c.fields;
    body["items"] = {{{"product_id", "shirt"}, {"quantity", 1}}};
    auto s = price_sale(body, catalogue, 0);
    ASSERT_TRUE(s.ok());
    EXPECT_DOUBLE_EQ(s->discount, c.discount) << c.fields.dump();
    EXPECT_DOUBLE_EQ(s->total, 800 - c.discount);
  }
}

TEST(Sale, RefusesWhatCannotBePriced) {
  for (const json& items :
       {json::array(), json{{{"product_id", "ghost"}, {"quantity", 1}}}, json{{{"product_id", "tea"}, {"quantity", 0}}},
        json{{{"product_id", "tea"}, {"quantity", 1.5}}},
        json{{{"product_id", "shirt"}, {"variant_id", "xl"}, {"quantity", 1}}}})
    EXPECT_FALSE(price_sale({{"items", items}}, catalogue, 0).ok()) << items.dump();
}

TEST(Stock, TakenAtTheBranchElseTheVariantElseTheProduct) {
  json branch = {{"stock", 10},
                 {"inventory_locations",
                  {{{"location_id", "cbd"}, {"available", 6}}, {{"location_id", "west"}, {"available", 4}}}}};
  // Both figures move together: the west branch goes from 4 to 1 and the product total from 10 to
  // 7.
  EXPECT_TRUE(take_stock(branch, "", "west", 3));
  EXPECT_EQ(branch["inventory_locations"][1]["available"], 1);
  EXPECT_EQ(branch["stock"], 7);

  // This copy starts from the total of 7 left above. A location with no entry still lets the sale
  // through, and the product total drops to 5.
  json no_branch_stock = branch;
  EXPECT_TRUE(take_stock(no_branch_stock, "", "elsewhere", 2));
  EXPECT_EQ(no_branch_stock["stock"], 5);

  json shirt = kShirt;
  // False reports a shortage, not a refusal: the units are still taken, so the variant goes from 4
  // to -1 and the product from 9 to 4.
  EXPECT_FALSE(take_stock(shirt, "m", "", 5));
  EXPECT_EQ(shirt["variants"][0]["stock"], -1);
  EXPECT_EQ(shirt["stock"], 4);
}

TEST(Voucher, DiscountInCentsWithinItsRules) {
  const json pct = {
      {"discount_type", "percentage"}, {"discount_value", 10}, {"max_discount", 5000}, {"is_active", true}};
  // Ten percent of 25000 is 2500, under the cap. Ten percent of 100000 would be 10000, so
  // max_discount holds it at 5000.
  EXPECT_EQ(*voucher_discount_cents(pct, 25000, 0), 2500);
  EXPECT_EQ(*voucher_discount_cents(pct, 100000, 0), 5000);
  const json fixed = {{"discount_type", "fixed_amount"}, {"discount_value", 3000}, {"min_order_value", 10000}};
  // An order of 12000 passes the minimum of 10000, while 9999 below misses it by one.
  EXPECT_EQ(*voucher_discount_cents(fixed, 2000 + 10000, 0), 3000);
  EXPECT_FALSE(voucher_discount_cents(fixed, 9999, 0).ok());
  EXPECT_FALSE(voucher_discount_cents({{"is_active", false}}, 100, 0).ok());
  // A voucher is used up once used_count equals usage_limit.
  EXPECT_FALSE(voucher_discount_cents({{"usage_limit", 2}, {"used_count", 2}}, 100, 0).ok());
  EXPECT_FALSE(voucher_discount_cents({{"valid_until", "2000-01-01T00:00:00Z"}}, 100, 1709294400000).ok());
}

}  // namespace
}  // namespace tendora
