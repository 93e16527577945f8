// Stock transfers, price lists and the account search over HTTP against the demo shop.
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// Signs in the demo owner and learns the ids of the two shop locations, so each test starts from
// seeded stock and reads every later figure back over HTTP.
class InventoryTest : public CloudTest {
 protected:
  // The base SetUp has to run first, since both the sign-in and the location request need the
  // running service.
  void SetUp() override {
    CloudTest::SetUp();
    owner_ = demo_owner_token();
    const json locations = get("/api/v1/sellers/me/locations");
    // The location flagged as default becomes cbd_ and one without the flag becomes westlands_.
    // With more than two locations the last unflagged one would win, so the tests rely on the demo
    // shop having exactly two.
    for (const auto& l : locations["locations"])
      (l.value("default", false) ? cbd_ : westlands_) = l["_id"].get<std::string>();
  }
  // Only for reads that must answer 200; refusals are checked through call() directly. The check
  // is an EXPECT because an ASSERT cannot be used in a function that returns a value, so after a
  // failure the caller still gets the body.
  json get(const std::string& path) {
    auto r = call("GET", path, nullptr, owner_);
    EXPECT_EQ(r.status, 200) << path << ": " << r.text;
    return r.body;
  }
  // Fetches the list anew on each call, so a figure taken from it shows the stock after the step
  // just before. The title must match exactly and lie within the first 200 products; otherwise the
  // test is marked failed and null comes back.
  json product(const std::string& title) {
    const json all = get("/api/v1/products/me?limit=200");
    for (const auto& p : all["products"])
      if (p["title"] == title) return p;
    ADD_FAILURE() << "no product " << title;
    return nullptr;
  }
  // A location missing from the product's list counts as 0, which is how a place that never held
  // the item reads.
  static double at(const json& product, const std::string& location) {
    for (const auto& e : product.value("inventory_locations", json::array()))
      if (e["location_id"] == location) return e.value("available", 0.0);
    return 0;
  }
  // Drafts a one-line transfer from cbd_ to westlands_. The spaces around the courier's name are
  // deliberate: the first test expects them trimmed. In line_items the outermost braces make an
  // array of one and the inner ones its object.
  json create(const std::string& product_id, int quantity) {
    auto r = call("POST", "/api/v1/transfers",
                  {{"origin_location_id", cbd_},
                   {"destination_location_id", westlands_},
                   {"courier_name", " Boda Joe "},
                   {"line_items", {{{"product_id", product_id}, {"sent_quantity", quantity}}}}},
                  owner_);
    EXPECT_EQ(r.status, 201) << r.text;
    return r.body;
  }
  std::string owner_, cbd_, westlands_;
};

// Follows ten units through a whole transfer: stock goes 60, then 50 once sent, 56 after the first
// batch of 6, and 59 after the last batch of 3 good and 1 damaged.
TEST_F(InventoryTest, ASentTransferLeavesTheOriginAndEachBatchArrivesAtTheDestination) {
  const json sugar = product("Sugar 1kg");
  // Fatal on purpose, because all the later figures are counted from 60.
  ASSERT_EQ(sugar["stock"], 60);
  const std::string id_of_sugar = sugar["_id"];
  const json draft = create(id_of_sugar, 10);
  EXPECT_EQ(draft["status"], "draft");
  EXPECT_EQ(draft["courier_name"], "Boda Joe");
  EXPECT_EQ(draft["origin_name"], "Nairobi CBD");
  EXPECT_EQ(draft["line_items"][0]["title"], "Sugar 1kg");
  EXPECT_EQ(draft["total_items"], 10);
  EXPECT_EQ(product("Sugar 1kg")["stock"], 60) << "a draft moves nothing";
  const std::string id = draft["_id"];

  // Sending is the step that takes the ten units from the origin. The repeat gets 409, and the
  // stock of 50 read after it shows that they were not taken twice.
  auto sent = call("POST", "/api/v1/transfers/" + id + "/send", nullptr, owner_);
  ASSERT_EQ(sent.status, 200) << sent.text;
  EXPECT_EQ(sent.body["status"], "in_transit");
  EXPECT_TRUE(sent.body.contains("sent_at"));
  EXPECT_EQ(call("POST", "/api/v1/transfers/" + id + "/send", nullptr, owner_).status, 409) << "sent once";
  EXPECT_EQ(product("Sugar 1kg")["stock"], 50);
  EXPECT_EQ(at(product("Sugar 1kg"), cbd_), 50);

  // Counts are what arrived in this batch, not running totals: 6 and then 3 add up to 9 received.
  auto receive = [&](const json& counts) {
    json line = {{"product_id", id_of_sugar}};
    line.update(counts);
    return call("POST", "/api/v1/transfers/" + id + "/receive", {{"line_items", {line}}}, owner_);
  };
  auto first = receive({{"received_quantity", 6}});
  ASSERT_EQ(first.status, 200) << first.text;
  EXPECT_EQ(first.body["status"], "in_transit");
  EXPECT_EQ(at(product("Sugar 1kg"), westlands_), 6);

  // Damaged units use up the sent quantity too, so 4 + 1 = 5 is more than the 10 - 6 = 4 still
  // expected. The whole receipt is refused, including the 4 good units that would have fitted.
  auto over = receive({{"received_quantity", 4}, {"damaged_quantity", 1}});
  EXPECT_EQ(over.status, 409) << "only 4 are still to come";
  EXPECT_EQ(at(product("Sugar 1kg"), westlands_), 6) << "a refused receipt adds nothing";

  // 3 + 1 = 4 accounts for all ten units, which closes the transfer. Because one is damaged, it
  // ends as disputed.
  auto last = receive({{"received_quantity", 3}, {"damaged_quantity", 1}});
  ASSERT_EQ(last.status, 200) << last.text;
  EXPECT_EQ(last.body["status"], "disputed");
  EXPECT_EQ(last.body["total_received"], 9);
  EXPECT_EQ(last.body["total_damaged"], 1);
  EXPECT_TRUE(last.body.contains("received_at"));
  // 50 left at the origin plus 9 arrived gives 59.
  const json after = product("Sugar 1kg");
  EXPECT_EQ(at(after, westlands_), 9);
  EXPECT_EQ(after["stock"], 59) << "the damaged unit is not for sale";
  EXPECT_EQ(receive({{"received_quantity", 1}}).status, 409) << "a closed transfer takes no more";

  const json list = get("/api/v1/transfers?status=disputed&search=" + draft["transfer_no"].get<std::string>());
  ASSERT_EQ(list["transfers"].size(), 1u);
  // A lower bound, as the demo data may hold discrepancies of its own besides this one.
  EXPECT_GE(list["metrics"]["discrepancies_30d"], 1);
  EXPECT_EQ(list["metrics"]["active_locations"], 2);
}

// The origin holds 2 carvings, so asking for 3 is refused when the draft is made and asking for 2
// is accepted. A clash with stock answers 409, a request that makes no sense, such as equal origin
// and destination, 400.
TEST_F(InventoryTest, TheOriginOnlyShipsWhatItHoldsAndOnlyDraftsAreDeleted) {
  const json carving = product("Soapstone Carving");
  auto too_many = call("POST", "/api/v1/transfers",
                       {{"origin_location_id", cbd_},
                        {"destination_location_id", westlands_},
                        {"line_items", {{{"product_id", carving["_id"]}, {"sent_quantity", 3}}}}},
                       owner_);
  EXPECT_EQ(too_many.status, 409) << too_many.text;
  auto same = call("POST", "/api/v1/transfers",
                   {{"origin_location_id", cbd_},
                    {"destination_location_id", cbd_},
                    {"line_items", {{{"product_id", carving["_id"]}, {"sent_quantity", 1}}}}},
                   owner_);
  EXPECT_EQ(same.status, 400);

  // The product is listed for a location that has none of it, with 0 available, rather than being
  // left out.
  const json stock = get("/api/v1/transfers/locations/" + westlands_ + "/products?search=Soapstone");
  ASSERT_EQ(stock["products"].size(), 1u);
  EXPECT_EQ(stock["products"][0]["available_at_location"], 0) << "unbranched stock is at the default location";
  EXPECT_EQ(
      get("/api/v1/transfers/locations/" + cbd_ + "/products?search=Soapstone")["products"][0]["available_at_location"],
      2);

  const json draft = create(carving["_id"], 2);
  // A sale at the origin in the meantime leaves too little to send.
  ASSERT_EQ(call("PUT", "/api/v1/products/" + carving["_id"].get<std::string>(), {{"stock", 1}}, owner_).status, 200);
  // The draft of 2 reserved nothing, so the quantity is checked again on sending, and 2 is now
  // more than the 1 left. The refusal keeps the transfer a draft, which is why it can still be
  // deleted below.
  auto short_send = call("POST", "/api/v1/transfers/" + draft["_id"].get<std::string>() + "/send", nullptr, owner_);
  EXPECT_EQ(short_send.status, 409);
  EXPECT_EQ(get("/api/v1/transfers/" + draft["_id"].get<std::string>())["status"], "draft");

  EXPECT_EQ(call("DELETE", "/api/v1/transfers/" + draft["_id"].get<std::string>(), nullptr, owner_).status, 200);
  // No transfer of this test was sent, so one from the demo data stands for the sent kind that
  // cannot be deleted.
  const json moving = get("/api/v1/transfers?status=in_transit")["transfers"];
  ASSERT_FALSE(moving.empty()) << "the demo shop has a transfer on the road";
  EXPECT_EQ(call("DELETE", "/api/v1/transfers/" + moving[0]["_id"].get<std::string>(), nullptr, owner_).status, 409);

  // This staff member may manage orders and nothing else, which does not open the transfers.
  const std::string cashier = staff_token(owner_, "till@duka.demo", {"manage_orders"});
  EXPECT_EQ(call("GET", "/api/v1/transfers", nullptr, cashier).status, 403);
}

// The only thing wrong with this rule is its value: a percentage discount of 101 is refused, while
// 15 is accepted further down.
TEST_F(InventoryTest, PriceListsAreCheckedAndTargetAccountsTheSearchFinds) {
  const json unga = product("Unga wa Ugali 2kg");
  const json rule = {{"product_id", unga["_id"]},
                     {"adjustment_type", "percentage_discount"},
                     {"adjustment_value", 101},
                     {"min_quantity", 1}};
  auto refused = call("POST", "/api/v1/price-lists", {{"name", "Too much"}, {"rules", {rule}}}, owner_);
  EXPECT_EQ(refused.status, 400);

  const json found = get("/api/v1/search/accounts?q=juma&limit=8");
  ASSERT_EQ(found["accounts"].size(), 1u);
  EXPECT_EQ(found["accounts"][0]["account_type"], "buyer");
  const std::string buyer = found["accounts"][0]["id"];

  json good = rule;
  good["adjustment_value"] = 15;
  good["min_quantity"] = 10;
  auto made = call("POST", "/api/v1/price-lists",
                   {{"name", "Bulk flour"},
                    {"is_active", true},
                    {"valid_to", "2026-12-31"},
                    {"specific_buyers", {buyer}},
                    {"rules", {good}}},
                   owner_);
  ASSERT_EQ(made.status, 201) << made.text;
  // The rule was sent with a product id only; the title is filled in by the service.
  EXPECT_EQ(made.body["rules"][0]["product_title"], "Unga wa Ugali 2kg");

  // One real id, one well formed but unknown, and one malformed. The last two are left out of the
  // answer without failing the request.
  const json resolved = get("/api/v1/search/accounts/resolve?ids=" + buyer + ",ffffffffffffffffffffffff,not-an-id");
  ASSERT_EQ(resolved["accounts"].size(), 1u);
  EXPECT_EQ(resolved["accounts"][0]["display_name"], "Juma Traders Ltd");

  // 4 + 1 = 5 also shows that the refused list was not stored.
  const json lists = get("/api/v1/price-lists?limit=200");
  EXPECT_EQ(lists["price_lists"].size(), 5u) << "four demo lists and the new one";

  // A product deleted later does not lock its lists.
  auto temp = call("POST", "/api/v1/products", {{"title", "Seasonal mango"}, {"price", 50}}, owner_);
  ASSERT_EQ(temp.status, 201) << temp.text;
  json seasonal = good;
  seasonal["product_id"] = temp.body["_id"];
  auto list = call("POST", "/api/v1/price-lists", {{"name", "Mango week"}, {"rules", {seasonal}}}, owner_);
  ASSERT_EQ(list.status, 201) << list.text;
  ASSERT_EQ(call("DELETE", "/api/v1/products/" + temp.body["_id"].get<std::string>(), nullptr, owner_).status, 200);
  // Only the changed field is sent, so the rules stay as stored, and the update must pass although
  // their product has just been deleted.
  auto off = call("PUT", "/api/v1/price-lists/" + list.body["_id"].get<std::string>(), {{"is_active", false}}, owner_);
  ASSERT_EQ(off.status, 200) << off.text;
  EXPECT_EQ(off.body["rules"][0]["product_title"], "Seasonal mango");
}

}  // namespace
}  // namespace tendora::test
