/*
 * Writes three stock transfers between the shop's two locations and four price lists, all in the
 * caller's transaction. Each transfer is built by transfer_row, passed through settle_totals and
 * then stored. The one on the road also takes its units out of the product rows, in the store and
 * in the caller's vector alike, so code that uses the vector afterwards sees the reduced stock.
 * Products and customers are picked by position, which needs at least 51 products and 9 customers.
 */
#include "seed_inventory.hpp"

#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/transfers.hpp"

namespace tendora {
namespace {

constexpr int64_t kDayMs = 86400000;
// Added before formatting, so that the first ten characters of the UTC text are the Nairobi date:
// 22:30 UTC on 31 March becomes 01:30 on 1 April.
constexpr int64_t kNairobiOffsetMs = int64_t{3} * 3600000;

// A day in the shop's time zone, `days` from today.
std::string nairobi_date(int days) { return iso_ms(now_ms() + kNairobiOffsetMs + days * kDayMs).substr(0, 10); }

// One transfer line; product is an index into the products vector. Once goods have arrived, sent
// equals received + damaged + missing, as in 6 = 5 + 1 + 0.
struct Line {
  size_t product;
  int sent, received, damaged, missing;
};

json transfer_row(WriteTx& tx, const std::string& shop, const std::vector<json>& products, const Place& from,
                  const Place& to, const std::string& status, const std::vector<Line>& lines, int days_ago) {
  json items = json::array();
  for (const auto& l : lines) {
    // Both _id and title must be present, since operator[] on a const json cannot add a missing
    // key; only sku has a fallback.
    const json& p = products[l.product];
    items.push_back({{"product_id", p["_id"]},
                     {"title", p["title"]},
                     {"sku", p.value("sku", "")},
                     {"image", ""},
                     {"sent_quantity", l.sent},
                     {"received_quantity", l.received},
                     {"damaged_quantity", l.damaged},
                     {"missing_quantity", l.missing}});
  }
  const int64_t created = now_ms() - days_ago * kDayMs;
  json t = {{"transfer_no", "TR-" + std::to_string(tx.next_counter(shop, "transfer_no", 1001))},
            {"status", status},
            {"origin_location_id", from.id},
            {"origin_name", from.name},
            {"destination_location_id", to.id},
            {"destination_name", to.name},
            {"line_items", items},
            {"created_at", iso_ms(created)}};
  if (status != "draft") t["sent_at"] = iso_ms(created + 3600000);
  return t;
}

}  // namespace

void seed_inventory(WriteTx& tx, const std::string& shop, std::vector<json>& products,
                    const std::vector<json>& customers, const std::string& home, const std::string& branch) {
  const Place cbd{home, "Nairobi CBD", true}, westlands{branch, "Westlands", false};

  // Arrived a week ago, one sack damaged and one pack lost on the way; its stock is in the counts.
  json disputed = transfer_row(tx, shop, products, cbd, westlands, "in_transit", {{3, 6, 5, 1, 0}, {7, 4, 3, 0, 1}}, 8);
  disputed["courier_name"] = "Peter Mwangi";
  disputed["courier_phone"] = "+254722000111";
  disputed["vehicle_plate"] = "KMDA 214B";
  // The time passed is one day after the row's creation 8 days ago. The call comes before the put
  // so that its changes to the row are stored.
  settle_totals(disputed, iso_ms(now_ms() - 7 * kDayMs));
  tx.put(shop, "transfers", object_id(), disputed);

  // On the road now: its units have left the CBD shelves.
  json moving = transfer_row(tx, shop, products, cbd, westlands, "in_transit", {{15, 5, 0, 0, 0}, {28, 4, 0, 0, 0}}, 0);
  moving["courier_name"] = "Kamau Otieno";
  moving["courier_phone"] = "+254712000222";
  moving["vehicle_plate"] = "KDA 123B";
  moving["notes"] = "Eggs on top, handle with care.";
  for (const auto& line : moving["line_items"]) {
    for (auto& p : products) {
      if (p["_id"] != line["product_id"]) continue;
      // The copy keeps the product unchanged when take_from returns false. Otherwise the vector's
      // entry becomes the row that put returned, in step with the store.
      json body = p;
      if (take_from(body, cbd, line["sent_quantity"].get<double>())) p = tx.put(shop, "products", p["_id"], body);
    }
  }
  settle_totals(moving, now_iso());
  tx.put(shop, "transfers", object_id(), moving);

  json draft = transfer_row(tx, shop, products, westlands, cbd, "draft", {{19, 3, 0, 0, 0}}, 1);
  settle_totals(draft, now_iso());
  tx.put(shop, "transfers", object_id(), draft);

  // The type decides how value is read: a percentage for percentage_discount, a price for
  // fixed_override.
  auto rule = [&](size_t product, const char* type, int value, int min) {
    return json{{"product_id", products[product]["_id"]},
                {"product_title", products[product]["title"]},
                {"adjustment_type", type},
                {"adjustment_value", value},
                {"min_quantity", min}};
  };
  // The dates are relative to the day of seeding, so this list runs out 60 days later. Product 0
  // has two steps: 10% from 1 unit and 15% from 10.
  tx.put(shop, "price_lists", object_id(),
         {{"name", "Wholesale buyers"},
          {"is_active", true},
          {"valid_from", nairobi_date(-30)},
          {"valid_to", nairobi_date(60)},
          {"customer_tags", {"wholesale"}},
          {"specific_buyers", {customers[8]["_id"]}},
          {"rules",
           {rule(0, "percentage_discount", 10, 1), rule(0, "percentage_discount", 15, 10),
            rule(1, "percentage_discount", 12, 12)}}});
  // json::array() keeps the empty lists arrays, which empty braces would not do.
  tx.put(shop, "price_lists", object_id(),
         {{"name", "Festive season"},
          {"is_active", true},
          {"valid_from", nairobi_date(20)},
          {"valid_to", nairobi_date(50)},
          {"customer_tags", json::array()},
          {"specific_buyers", json::array()},
          {"rules", {rule(23, "fixed_override", 1500, 1)}}});
  // Still flagged is_active, but its window closed 10 days before the seeding.
  tx.put(shop, "price_lists", object_id(),
         {{"name", "Back to school"},
          {"is_active", true},
          {"valid_from", nairobi_date(-60)},
          {"valid_to", nairobi_date(-10)},
          {"customer_tags", {"vip"}},
          {"specific_buyers", json::array()},
          {"rules", {rule(49, "percentage_discount", 10, 1), rule(50, "percentage_discount", 5, 1)}}});
  // This list has no validity dates; is_active alone marks it as not in use.
  tx.put(shop, "price_lists", object_id(),
         {{"name", "Staff prices"},
          {"is_active", false},
          {"customer_tags", {"staff"}},
          {"specific_buyers", json::array()},
          {"rules", {rule(10, "fixed_override", 60, 1)}}});
}

}  // namespace tendora
