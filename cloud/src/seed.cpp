/*
 * Builds one complete demo shop for the service and returns the login for it. seed_demo first
 * obtains the password, stops if the owner's account already exists, and otherwise writes
 * everything in a single store write. The order of steps matters: the rows saved for products and
 * customers are kept in vectors, and the later orders, checkouts and notifications take their ids,
 * prices and names from them by position. Orders are put in the store directly, each with a sales
 * row already marked as having its stock taken, so the made-up history leaves the seeded stock
 * levels alone. Many values come from loop counters, so inserting or reordering an entry shifts
 * the rows built after it.
 */
#include "seed.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "accounts.hpp"
#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/sale.hpp"
#include "seed_analytics.hpp"
#include "seed_finance.hpp"
#include "seed_inventory.hpp"
#include "seed_invoices.hpp"

namespace tendora {
namespace {

// Doubles as the marker that the demo shop is there: seed_demo creates no shop once an account
// with this address exists.
constexpr const char* kOwnerEmail = "owner@duka.demo";

// Builds a 13-digit barcode whose last digit is the check digit: digits are weighted 1 and 3 in
// turn from the left. For n = 1 the twelve digits are 616100000001, the weighted sum is 12 + 3 * 3
// = 21, and the check digit is 9. n must lie between 0 and 899999999, or the prefix no longer
// gives twelve digits.
std::string ean13(int n) {
  std::string d = "616" + std::to_string(100000000 + n);  // 12 digits
  int sum = 0;
  for (size_t i = 0; i < 12; ++i) sum += (d[i] - '0') * (i % 2 ? 3 : 1);
  // The outer modulo matters when the sum is a multiple of ten: 10 - 0 would add two digits, and
  // it has to be 0.
  return d + std::to_string((10 - sum % 10) % 10);
}

// Keeps the password stable between runs: the first line of the file wins if it is there and not
// empty, and a new one is made and stored otherwise. Callers get an error instead of a password
// that could not be saved.
Result<std::string> demo_password(const std::string& dir) {
  const std::string path = dir + "/demo-owner-password";
  std::ifstream in(path);
  std::string existing;
  if (in && std::getline(in, existing) && !existing.empty()) return existing;
  const std::string password = "Duka-" + random_hex(10) + "-K7";
  // Mode 0600 gives a newly created file to the owning user alone, as it holds the password in
  // plain text. O_TRUNC clears what an earlier file held, so no old characters trail the new line.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return internal("cannot write " + path);
  const std::string line = password + "\n";
  // A short write counts as a failure, and fsync is part of the check, so the password is handed
  // out only after the system reports it flushed. The result is kept in a variable so that the
  // file is closed on both outcomes.
  const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) return internal("cannot write " + path);
  return password;
}

// One line of the catalogue. The price is in shillings, and the cost price, SKU and barcode are
// worked out when the product row is built.
struct ProductSeed {
  const char* title;
  const char* category;
  double price;
  int stock;
};

// Position matters here. The low-stock notification names entry 23, counting from 0, the charcoal
// stove with 3 in stock, and the past sales pick from the first 55 products, which is the length
// of this table. Adding, removing or moving an entry means checking both. Honey, the stove and the
// soapstone carving sit below the alert level of 5.
const ProductSeed kProducts[] = {
    {"Unga wa Ugali 2kg", "Food & Beverages", 210, 80},
    {"Sugar 1kg", "Food & Beverages", 185, 60},
    {"Cooking Oil 1L", "Food & Beverages", 390, 45},
    {"Rice Pishori 2kg", "Food & Beverages", 480, 35},
    {"Kenya Tea Leaves 500g", "Food & Beverages", 320, 50},
    {"Coffee AA Beans 250g", "Food & Beverages", 650, 25},
    {"Fresh Milk 500ml", "Food & Beverages", 65, 120},
    {"Mandazi Pack (6)", "Food & Beverages", 120, 40},
    {"Chapati Pack (5)", "Food & Beverages", 150, 30},
    {"Bottled Water 1L", "Food & Beverages", 60, 200},
    {"Soda 500ml", "Food & Beverages", 80, 150},
    {"Mango Juice 1L", "Food & Beverages", 220, 40},
    {"Groundnuts 250g", "Food & Beverages", 140, 60},
    {"Honey 500g", "Food & Beverages", 750, 4},
    {"Bread White 400g", "Food & Beverages", 65, 70},
    {"Eggs Tray (30)", "Food & Beverages", 450, 25},
    {"Royco Mchuzi Mix 200g", "Food & Beverages", 95, 80},
    {"Sukuma Wiki Bunch", "Food & Beverages", 30, 50},
    {"Tomatoes 1kg", "Food & Beverages", 120, 40},
    {"Onions 1kg", "Food & Beverages", 110, 40},
    {"Bar Soap 800g", "Home & Living", 230, 60},
    {"Washing Powder 1kg", "Home & Living", 310, 45},
    {"Toilet Paper 10 Rolls", "Home & Living", 520, 30},
    {"Jiko Charcoal Stove", "Home & Living", 1800, 3},
    {"Sufuria Set (3)", "Home & Living", 2400, 6},
    {"Plastic Basin", "Home & Living", 350, 25},
    {"Mosquito Net", "Home & Living", 850, 15},
    {"Kitenge Table Cloth", "Home & Living", 1200, 10},
    {"Paraffin Lamp", "Home & Living", 650, 12},
    {"Broom", "Home & Living", 250, 20},
    {"Petroleum Jelly 250ml", "Beauty & Skincare", 180, 50},
    {"Body Lotion 400ml", "Beauty & Skincare", 450, 30},
    {"Shea Butter 200g", "Beauty & Skincare", 600, 20},
    {"Toothpaste 100ml", "Beauty & Skincare", 160, 60},
    {"Hair Oil 150ml", "Beauty & Skincare", 280, 25},
    {"Deodorant Roll-on", "Beauty & Skincare", 320, 30},
    {"Sanitary Pads (10)", "Health & Wellness", 120, 80},
    {"Paracetamol 10 Tabs", "Health & Wellness", 50, 100},
    {"Oral Rehydration Salts", "Health & Wellness", 40, 60},
    {"Hand Sanitiser 500ml", "Health & Wellness", 350, 25},
    {"Face Masks (10)", "Health & Wellness", 150, 40},
    {"Phone Charger USB-C", "Electronics", 650, 20},
    {"Earphones", "Electronics", 450, 25},
    {"Solar Lantern", "Electronics", 2200, 10},
    {"Power Bank 10000mAh", "Electronics", 1900, 12},
    {"AA Batteries (4)", "Electronics", 200, 50},
    {"Torch LED", "Electronics", 350, 20},
    {"Extension Cable 4-Way", "Electronics", 900, 10},
    {"Airtime Scratch Card 100", "Digital Products", 100, 500},
    {"Exercise Book 96pg", "Other", 45, 100},
    {"Biro Pens (10)", "Other", 150, 40},
    {"Maasai Shuka", "Art & Crafts", 900, 15},
    {"Kiondo Basket", "Art & Crafts", 1500, 8},
    {"Soapstone Carving", "Art & Crafts", 1200, 2},
    {"Beaded Bracelet", "Art & Crafts", 300, 30},
};

// Orders in every state the order screens show, spread over the last month.
void seed_order_states(App& app, WriteTx& tx, const std::string& shop, const std::vector<json>& products,
                       const std::vector<json>& customers, const std::string& location) {
  // One order to create. An empty etims value is stored as "skipped" but without the error text
  // that an explicit "skipped" gets. days_ago sets the creation time and, for archived orders, the
  // archive time.
  struct State {
    const char* status;
    const char* payment;
    const char* fulfilment;
    const char* etims;
    int days_ago;
    bool archived = false;
  };
  // The position of a row, counted from 1, also decides its product, customer, quantity, payment
  // method, tags and notes, so moving a row changes more than its place in the list.
  const State states[] = {
      {"pending", "pending", "unfulfilled", "", 0},
      {"pending", "pending", "unfulfilled", "", 2},
      {"awaiting_shipping_quote", "pending", "unfulfilled", "", 1},
      {"processing", "paid", "unfulfilled", "pending", 1},
      {"shipped", "paid", "partial", "synced", 3},
      {"delivered", "paid", "fulfilled", "failed", 6},
      {"delivered", "paid", "fulfilled", "failed_permanent", 9},
      {"completed", "paid", "fulfilled", "skipped", 12},
      {"cancelled", "cancelled", "unfulfilled", "", 4},
      {"pending", "failed", "unfulfilled", "", 5},
      {"returned", "refunded", "fulfilled", "synced", 15},
      {"refunded", "refunded", "fulfilled", "synced", 20},
      {"draft", "pending", "unfulfilled", "", 1},
      {"draft", "pending", "unfulfilled", "", 8},
      {"archived", "paid", "fulfilled", "synced", 25, true},
      {"archived", "paid", "fulfilled", "synced", 28, true},
  };
  const int64_t day = 86400000;
  int i = 0;
  for (const auto& st : states) {
    ++i;
    // Steps through the catalogue five at a time and wraps at its end. With the 60 products
    // seed_demo passes, row 1 gets product 5, row 11 gets product 55 and row 12 is back at product
    // 0.
    const json& p = products[static_cast<size_t>(i) * 5 % products.size()];
    const json& c = customers[i % customers.size()];
    const int qty = 1 + i % 2;
    // Row 1 traced: product 5 is the coffee at 650, the quantity is 1 + 1 % 2 = 2, so the subtotal
    // is 1300, and 250 for shipping makes a total of 1550.
    const double subtotal = round2(p["price"].get<double>() * qty);
    // An order awaiting its shipping quote has no agreed cost yet, so its total is the subtotal
    // alone.
    const double shipping = std::string(st.status) == "awaiting_shipping_quote" ? 0 : 250;
    // The extra hours per row keep orders with the same days_ago apart: rows 3 and 4 are both one
    // day old but fall 27 and 28 hours back.
    const std::string created = iso_ms(now_ms() - st.days_ago * day - int64_t{i} * 3600000);
    const std::string name = std::string(c["first_name"]) + " " + std::string(c["last_name"]);
    // The number comes from the same per-shop counter that store_order uses, so real orders made
    // later carry on from the seeded ones without repeating a number.
    json order = {
        {"order_number", "TND-" + std::to_string(tx.next_counter(shop, "order_number", 1001))},
        {"client_uuid", object_id()},
        {"items",
         {{{"_id", object_id()},
           {"product_id", p["_id"]},
           {"title", p["title"]},
           {"price", p["price"]},
           {"quantity", qty},
           {"subtotal", subtotal},
           {"discount", 0},
           {"tax", 0},
           {"fulfilled", std::string(st.fulfilment) == "fulfilled"}}}},
        {"item_count", qty},
        {"subtotal", subtotal},
        {"discount", 0},
        {"shipping_cost", shipping},
        {"tax", 0},
        {"service_fee", 0},
        {"tip", 0},
        {"total", round2(subtotal + shipping)},
        {"currency", "KES"},
        {"status", st.status},
        {"fulfillment_status", st.fulfilment},
        {"payment", {{"status", st.payment}, {"method", i % 2 ? "mpesa" : "card"}}},
        {"customer",
         {{"_id", c["_id"]},
          {"first_name", c["first_name"]},
          {"last_name", c["last_name"]},
          {"email", c["email"]},
          {"phone", c["phone"]}}},
        {"shipping_address",
         {{"full_name", name},
          {"first_name", c["first_name"]},
          {"last_name", c["last_name"]},
          {"email", c["email"]},
          {"phone", c["phone"]},
          {"address_line_1", "Ngong Road 12"},
          {"city", "Nairobi"},
          {"country", "Kenya"},
          {"latitude", -1.2999},
          {"longitude", 36.7833}}},
        {"delivery_method", "shipping"},
        {"platform", "online"},
        {"source", "storefront"},
        {"channel", "Online Store"},
        {"location_id", location},
        {"location_name", "Nairobi CBD"},
        {"tags", i % 3 == 0 ? json{"priority"} : json::array()},
        {"notes", i % 4 == 0 ? "Please call on arrival" : ""},
        {"timeline", {{{"type", "created"}, {"message", "Order placed on the online store"}, {"created_at", created}}}},
        {"created_at", created}};
    // Orders with a refunded payment get no paid_at, since the status compared here is exactly
    // "paid".
    if (std::string(st.payment) == "paid") order["payment"]["paid_at"] = created;
    if (std::string(st.status) == "cancelled") order["cancelled"] = true;
    if (std::string(st.status) == "shipped") {
      order["carrier"] = "G4S";
      order["tracking_number"] = "G4S-" + std::to_string(700100 + i);
      order["delivery_status"] = "in_transit";
    }
    // The archive date is two days after the order date, so an archived row needs days_ago of at
    // least 2 or the date would lie in the future. The row that is 25 days old is archived 23 days
    // ago.
    if (st.archived) {
      order["archived"] = true;
      order["archived_at"] = iso_ms(now_ms() - (st.days_ago - 2) * day);
      order["status_before_archive"] = "delivered";
    }
    if (std::string(st.etims).size())
      order["etims_sync_status"] = st.etims;
    else
      order["etims_sync_status"] = "skipped";
    // Invoice numbers here start from 1000100000, while the month of past sales uses 1000000000 to
    // 1000000149, so the two series do not meet.
    if (std::string(st.etims) == "synced") {
      order["etims_cu_number"] = "KRACU0100042421";
      order["etims_invoice_number"] = std::to_string(1000100000 + i);
      order["etims_qr_url"] = app.public_url() + "/r/" + order["client_uuid"].get<std::string>();
      order["etims_synced_at"] = created;
    }
    // The prefix test covers both "failed" and "failed_permanent".
    if (std::string(st.etims).starts_with("failed"))
      order["etims_last_error"] = "KRA rejected the item classification code";
    if (std::string(st.etims) == "skipped") order["etims_last_error"] = "The product has no KRA item code";
    // A payment link is for an order the buyer can pay now. Drafts and orders waiting for a quote
    // have no final amount, so of the rows above only the first two get a link.
    if (std::string(st.status) != "draft" && std::string(st.status) != "awaiting_shipping_quote" &&
        std::string(st.payment) == "pending")
      order["pay_url"] = app.public_url() + "/r/" + order["client_uuid"].get<std::string>();
    const std::string id = object_id();
    // store_order is bypassed on purpose of the data: it would queue the paid order whose receipt
    // is pending and take stock for it, whereas here the rows must stay in the state the table
    // gives them.
    tx.put(shop, "orders", id, order);
    // The sales row ties the client key to the order, as it does for a real sale. With stock_taken
    // set to 1, saving one of these orders as paid later on does not reduce the seeded stock.
    auto sale = tx.db().prepare("INSERT INTO sales(shop, client_uuid, order_id, stock_taken) VALUES(?1,?2,?3,1)");
    sale.bind(1, shop).bind(2, order["client_uuid"].get<std::string>()).bind(3, id);
    sale.run();
  }
}

void seed_checkouts_and_notifications(WriteTx& tx, const std::string& shop, const std::vector<json>& products,
                                      const std::vector<json>& customers) {
  const int64_t now = now_ms(), hour = 3600000;
  // Each entry holds the customer's position, the quantity, whether a recovery email went out and
  // the age in hours. A position of -1 stands for a buyer who is not among the shop's customers.
  const std::tuple<int, int, bool, int64_t> checkouts[] = {
      {2, 3, false, 2}, {6, 1, true, 30}, {10, 2, false, 50}, {-1, 1, false, 100}};
  int n = 0;
  for (const auto& [who, qty, sent, hours_ago] : checkouts) {
    // The increment happens here, so n is 1 for the first checkout: it takes product 9 and,
    // further down, the number CHK-5001. Three bottles of water at 60 make its total 180.
    const json& p = products[static_cast<size_t>(++n) * 9 % products.size()];
    const double subtotal = round2(p["price"].get<double>() * qty);
    // The unknown buyer's details are written out in full because there is no customer row to copy
    // them from.
    json address = who < 0 ? json{{"full_name", "Peter Ouma"},
                                  {"email", "peter.ouma@mail.demo"},
                                  {"phone", "0722123456"},
                                  {"country", "Kenya"}}
                           : json{{"full_name", std::string(customers[who]["first_name"]) + " " +
                                                    std::string(customers[who]["last_name"])},
                                  {"email", customers[who]["email"]},
                                  {"phone", customers[who]["phone"]},
                                  {"country", "Kenya"}};
    json row = {
        {"order_number", "CHK-" + std::to_string(5000 + n)},
        {"status", "abandoned"},
        {"items", {{{"product_id", p["_id"]}, {"title", p["title"]}, {"price", p["price"]}, {"quantity", qty}}}},
        {"item_count", qty},
        {"subtotal", subtotal},
        {"total", subtotal},
        {"currency", "KES"},
        {"shipping_address", address},
        {"email", address["email"]},
        {"recovery_email_sent", sent},
        {"created_at", iso_ms(now - hours_ago * hour)}};
    // The link to a customer is left out for the unknown buyer; the position -1 must not be used
    // as an index.
    if (who >= 0) row["buyer_id"] = customers[who]["_id"];
    // Places the email four hours after the checkout: one left 30 hours ago was mailed 26 hours
    // ago. An entry marked as sent therefore has to be more than four hours old.
    if (sent) row["recovery_email_sent_at"] = iso_ms(now - (hours_ago - 4) * hour);
    tx.put(shop, "abandoned_checkouts", object_id(), row);
  }

  struct Note {
    const char* type;
    const char* title;
    std::string body;
    int64_t minutes_ago;
    bool read;
    const char* priority;
  };
  // The low-stock text takes its title from product 23 but has the figure 3 written in, so it must
  // agree with that product's stock in kProducts. The value 12 in the first entry is also used as
  // a key further down, to tell the new order from the cancelled one.
  const Note notes[] = {
      {"order_update", "New online order", "An order is waiting for you to fulfil.", 12, false, "high"},
      {"c2b", "M-Pesa payment received", "KES 2,450 from 0712 345 678 was received.", 45, false, "normal"},
      {"product", "Low stock", std::string(products[23]["title"]) + " has 3 left.", 90, false, "urgent"},
      {"payout_sent", "Payout sent", "KES 18,400 was sent to your M-Pesa.", int64_t{26} * 60, true, "normal"},
      {"card_settled", "Card payments settled", "KES 7,250 in card payments settled.", int64_t{2} * 24 * 60, true,
       "normal"},
      {"order_update", "Order cancelled", "The buyer cancelled their order.", int64_t{4} * 24 * 60, true, "normal"},
      {"system", "eTIMS receipt failed", "KRA could not process one receipt. Retry it from the order.",
       int64_t{6} * 24 * 60, false, "high"},
      {"payout", "Payout scheduled", "Your weekly payout is scheduled for Friday.", int64_t{9} * 24 * 60, true,
       "normal"},
  };
  for (const auto& note : notes) {
    // A read notification is marked read ten minutes after it was created: the payout sent 1560
    // minutes ago was read 1550 minutes ago. Unread ones carry a null read_at.
    json row = {{"type", note.type},
                {"title", note.title},
                {"body", note.body},
                {"is_read", note.read},
                {"read_at", note.read ? json(iso_ms(now - note.minutes_ago * 60000 + 600000)) : json(nullptr)},
                {"priority", note.priority},
                {"is_whatsapp", false},
                {"created_at", iso_ms(now - note.minutes_ago * 60000)}};
    if (std::string(note.type) == "product") {
      row["product_id"] = products[23]["_id"];
      row["action_url"] = "/product/" + products[23]["_id"].get<std::string>();
    }
    // Looks for a stored order whose status fits the text: "pending" for the new order,
    // "cancelled" for the other one. The orders must therefore already be in the store when this
    // runs. If no order matches, the notification is saved without an order_id.
    if (std::string(note.type) == "order_update") {
      ListQuery q;
      q.limit = 1;
      q.filters = {{"status", note.minutes_ago == 12 ? "pending" : "cancelled"}};
      auto page = list_docs(tx.db(), shop, "orders", q);
      if (!page.rows.empty()) row["order_id"] = page.rows.front()["_id"];
    }
    // Tests the same age of 12 minutes, so changing that number in the table would take away both
    // the WhatsApp mark and the match with a pending order.
    if (std::string(note.type) == "order_update" && note.minutes_ago == 12) {
      row["is_whatsapp"] = true;
      row["whatsapp"] = {{"status", "delivered"}};
    }
    tx.put(shop, "notifications", object_id(), row);
  }
}

}  // namespace

// Can be called on each start: the first run creates the shop, and later runs return the same pair
// without adding data. An error from demo_password ends the call before the store is touched.
Result<std::pair<std::string, std::string>> seed_demo(App& app) {
  TRY(password, demo_password(app.config.data_dir));
  const bool exists = app.store->read([&](Db& db) { return account_by_email(db, kOwnerEmail).has_value(); });
  if (exists) return std::pair{std::string(kOwnerEmail), password};
  // Hashing is slow by design, with a configurable number of rounds, so it is done before the
  // store write begins and not during it.
  const std::string hash = hash_password(password, app.config.password_iterations);

  app.store->write([&](WriteTx& tx) {
    const std::string shop = object_id();
    // The seller row uses the shop id as its own id, so a shop's profile can be fetched by knowing
    // the shop alone.
    tx.put(shop, "sellers", shop,
           {{"store_name", "Mama Njeri Duka"},
            {"first_name", "Njeri"},
            {"last_name", "Wambui"},
            {"email", kOwnerEmail},
            {"phone", "+254712345678"},
            {"country", "Kenya"},
            {"category", "food"},
            {"currency", "KES"},
            {"sales_channels", {"inperson", "online"}},
            {"experience_level", "selling"},
            {"pass_fees_to_buyer", true},
            {"split_payments", true},
            {"tenant_type", "live"},
            {"slug", "mama-njeri-duka"},
            {"transaction_fee_rates", {{"card", 0.029}}},
            {"kra_pin", "P051234567X"},
            {"tax_id", "P051234567X"},
            {"address", "Moi Avenue"},
            {"city", "Nairobi"}});
    // The literal 1 marks this account as the owner. The account stores the hash; the plain
    // password stays in the file from demo_password.
    auto s = tx.db().prepare(
        "INSERT INTO accounts(id, shop, email, owner, password_hash, created_at) VALUES(?1,?2,?3,1,?4,?5)");
    s.bind(1, object_id()).bind(2, shop).bind(3, kOwnerEmail).bind(4, hash).bind(5, now_iso());
    s.run();

    // Both ids are made up front because the per-branch stock, the past sales and the later
    // seeding steps refer to them.
    const std::string cbd = object_id(), westlands = object_id();
    tx.put(shop, "locations", cbd,
           {{"name", "Nairobi CBD"},
            {"address", "Moi Avenue 24"},
            {"city", "Nairobi"},
            {"country", "Kenya"},
            {"active", true},
            {"default", true}});
    tx.put(shop, "locations", westlands,
           {{"name", "Westlands"},
            {"address", "Waiyaki Way 10"},
            {"city", "Nairobi"},
            {"country", "Kenya"},
            {"active", true},
            {"default", false}});

    std::vector<json> products;
    int n = 0;
    for (const auto& p : kProducts) {
      // Counting starts at 1, so the first product gets SKU TND-1001 and the barcode for 1. The 55
      // entries use barcode numbers 1 to 55, which the variants below stay clear of.
      ++n;
      json row = {{"title", p.title},
                  {"price", p.price},
                  {"cost_price", round2(p.price * 0.7)},
                  {"currency", "KES"},
                  {"stock", p.stock},
                  {"low_stock_alert", 5},
                  {"sku", "TND-" + std::to_string(1000 + n)},
                  {"barcode", ean13(n)},
                  {"barcode_type", "EAN"},
                  {"status", "active"},
                  {"condition", "new"},
                  {"tags", {p.category}},
                  {"product_type", p.category},
                  {"tax_inclusive", true},
                  {"kra_hs_code", ""},
                  {"sales_channels", {"online_store", "pos"}},
                  {"sold_count", 0}};
      if (n % 4 == 0) {
        // Stock kept per branch for some products.
        const int here = p.stock * 2 / 3;
        row["inventory_locations"] = {
            {{"location_id", cbd}, {"name", "Nairobi CBD"}, {"available", here}, {"committed", 0}, {"unavailable", 0}},
            {{"location_id", westlands},
             {"name", "Westlands"},
             {"available", p.stock - here},
             {"committed", 0},
             {"unavailable", 0}}};
      }
      // Keeps the row that tx.put returns, not the one built above, because the returned row has
      // the "_id" that orders refer to.
      products.push_back(tx.put(shop, "products", object_id(), row));
    }
    // Products with variants.
    auto variant_product = [&](const char* title, double price,
                               const std::vector<std::pair<std::string, std::string>>& options,
                               const char* option_name) {
      json variants = json::array();
      int stock = 0, i = 0;
      for (const auto& [value, sku] : options) {
        // Stock grows with each option: 6, 9, 12, 15. The four T-shirt sizes make 42, and that sum
        // becomes the stock of the product, so the product and its variants agree. The increment
        // in this line also makes i count from 1 in the barcode below.
        const int units = 6 + 3 * i++;
        stock += units;
        // The barcode number uses the count of products so far, which does not change until the
        // whole product is added. With 55 products in place the T-shirt sizes get 1051 to 1054 and
        // the next product starts at 1061. Ten numbers are set aside per product, so up to nine
        // options stay free of overlap.
        variants.push_back({{"_id", object_id()},
                            {"name", value},
                            {"options", {{option_name, value}}},
                            {"price", price},
                            {"sku", sku},
                            {"barcode", ean13(500 + static_cast<int>(products.size()) * 10 + i)},
                            {"stock", units},
                            {"is_active", true}});
      }
      products.push_back(tx.put(shop, "products", object_id(),
                                {{"title", title},
                                 {"price", price},
                                 {"currency", "KES"},
                                 {"stock", stock},
                                 {"low_stock_alert", 3},
                                 {"status", "active"},
                                 {"variants", variants},
                                 {"tags", {"Fashion & Apparel"}},
                                 {"sales_channels", {"online_store", "pos"}},
                                 {"condition", "new"},
                                 {"sold_count", 0}}));
    };
    // These calls come after the plain products, so the five items land at positions 55 to 59,
    // outside the range the past sales pick from.
    variant_product("Cotton T-Shirt", 850, {{"S", "TSH-S"}, {"M", "TSH-M"}, {"L", "TSH-L"}, {"XL", "TSH-XL"}}, "Size");
    variant_product("Kikoi Wrap", 1100, {{"Red", "KIK-R"}, {"Blue", "KIK-B"}, {"Green", "KIK-G"}}, "Colour");
    variant_product("Canvas Sneakers", 2500, {{"40", "SNK-40"}, {"41", "SNK-41"}, {"42", "SNK-42"}, {"43", "SNK-43"}},
                    "Size");
    variant_product("Ankara Dress", 3200, {{"S", "ANK-S"}, {"M", "ANK-M"}, {"L", "ANK-L"}}, "Size");
    variant_product("Leather Sandals", 1400, {{"39", "SAN-39"}, {"41", "SAN-41"}, {"43", "SAN-43"}}, "Size");

    // First name, last name, email and tax PIN. An empty PIN means the customer row gets no
    // kra_pin field at all.
    const std::vector<std::tuple<const char*, const char*, const char*, const char*>> people = {
        {"Wanjiku", "Kamau", "wanjiku.kamau@mail.demo", ""},
        {"Otieno", "Odhiambo", "otieno@mail.demo", ""},
        {"Achieng", "Atieno", "achieng@mail.demo", ""},
        {"Kiprono", "Kirui", "kiprono@mail.demo", ""},
        {"Mwangi", "Njoroge", "mwangi@mail.demo", "A012345678B"},
        {"Fatuma", "Hassan", "fatuma@mail.demo", ""},
        {"Baraka", "Mutua", "baraka@mail.demo", ""},
        {"Zawadi", "Chebet", "zawadi@mail.demo", "P051111111Q"},
        {"Juma Traders", "Ltd", "accounts@jumatraders.demo", "P052222222R"},
        {"Amina", "Wafula", "amina@mail.demo", ""},
        {"Kevin", "Maina", "kevin@mail.demo", ""},
        {"Grace", "Wairimu", "grace@mail.demo", ""}};
    std::vector<json> customers;
    const char* towns[] = {"Nairobi", "Mombasa", "Kisumu", "Nakuru", "Eldoret", "Thika"};
    int k = 0;
    const int64_t day = 86400000;
    for (const auto& [first, last, email, pin] : people) {
      ++k;
      // Every second customer accepts email and every third accepts SMS, so the list holds each
      // mix of the two consents.
      const bool email_ok = k % 2 == 0;
      // The phone formula gives eight digits after the prefix, as the remainder is at most
      // 89999998: the first customer gets +254711234567. Join dates move eight days closer per
      // customer, from 112 days ago for the first to 32 for the eleventh, and the twelfth is set
      // to 5 by hand.
      json c = {{"first_name", first},
                {"last_name", last},
                {"email", email},
                {"phone", "+2547" + std::to_string(10000000 + 1234567 * k % 89999999)},
                {"status", "active"},
                {"locale", "en"},
                {"customer_tags", json::array()},
                {"marketing_opt_in", email_ok},
                {"marketing_consent", {{"email", email_ok}, {"sms", k % 3 == 0}}},
                {"tax_exempt", false},
                {"addresses",
                 {{{"_id", object_id()},
                   {"address_line_1", std::to_string(10 + k) + " Kenyatta Avenue"},
                   {"city", towns[k % 6]},
                   {"state", towns[k % 6]},
                   {"postal_code", "00100"},
                   {"country", "Kenya"},
                   {"is_default", true}}}},
                // Joined over the last few months; the last one this week.
                {"created_at", iso_ms(now_ms() - (k == 12 ? 5 : 120 - 8 * k) * day)}};
      if (std::string(pin).size()) c["kra_pin"] = pin;
      if (k == 1 || k == 5) c["customer_tags"] = {"vip"};
      if (k == 9) c["customer_tags"] = {"wholesale"};
      customers.push_back(tx.put(shop, "customers", object_id(), c));
    }

    tx.put(shop, "vouchers", object_id(),
           {{"code", "KARIBU10"},
            {"discount_type", "percentage"},
            {"discount_value", 10},
            {"max_discount", 50000},
            {"min_order_value", 0},
            {"applies_to", "all"},
            {"per_customer", 1},
            {"used_count", 0},
            {"is_active", true}});
    tx.put(shop, "print_templates", object_id(),
           {{"type", "receipt"},
            {"name", "Shop receipt"},
            {"is_default", true},
            {"settings", {{"footer", {{"show_thank_you", true}, {"thank_you_message", "Asante kwa kununua!"}}}}}});

    // A month of past sales; the last five fall in today's Nairobi day, so today's figure is not empty.
    const int64_t now = now_ms();
    const int64_t nairobi_offset = int64_t{3} * 3600000;
    // Finds midnight in Nairobi, which is three hours ahead of UTC all year: shift forward, cut
    // down to whole days, shift back. At 22:00 UTC it is already 01:00 the next day there, so the
    // result is 21:00 UTC, one hour earlier.
    const int64_t today_start = (now + nairobi_offset) / day * day - nairobi_offset;
    const std::string cu = "KRACU0100042421";
    for (int i = 0; i < 150; ++i) {
      // The last five sales sit at one to five sixths of the time passed since Nairobi midnight,
      // so they belong to today and do not lie in the future. The others come five a day, two
      // hours apart: sales 0 to 4 fall 30 days plus 9, 7, 5, 3 and 1 hours back, and sale 144
      // falls 2 days and 1 hour back.
      const int64_t at =
          i >= 145 ? today_start + (now - today_start) * (i - 144) / 6
                   : now - static_cast<int64_t>(30 - i / 5) * day + int64_t{i % 5} * 2 * 3600000 - int64_t{9} * 3600000;
      // The 55 is the number of plain products, so no sale needs a variant id. As 7 and 55 share
      // no factor, the steps visit each of them once before repeating.
      const json& p = products[(i * 7) % 55];
      const int qty = 1 + i % 3;
      const double subtotal = round2(p["price"].get<double>() * qty);
      // Every third sale has a known customer. As 3 divides the 12 customers evenly, those sales
      // go to positions 0, 3, 6 and 9, which gives a few regular buyers; the rest are walk-in
      // sales.
      const bool with_customer = i % 3 == 0;
      const json& c = customers[i % customers.size()];
      // The M-Pesa test comes first, so sale 36, a multiple of both 4 and 9, counts as M-Pesa,
      // while sale 9 is a card sale.
      const std::string method = i % 4 == 0 ? "mpesa" : (i % 9 == 0 ? "card" : "cash");
      const std::string uuid = object_id();
      const std::string created = iso_ms(at);
      // The location name further down repeats the same odd and even test, so the two have to
      // change together.
      const std::string location = i % 2 ? westlands : cbd;
      // Sales are created from oldest to newest, so their order numbers rise with their dates. The
      // receipt fields are filled in as already synced, which leaves nothing for the receipt queue
      // to do.
      json order = {{"client_uuid", uuid},
                    {"order_number", "TND-" + std::to_string(tx.next_counter(shop, "order_number", 1001))},
                    {"items",
                     {{{"_id", object_id()},
                       {"product_id", p["_id"]},
                       {"title", p["title"]},
                       {"price", p["price"]},
                       {"quantity", qty},
                       {"subtotal", subtotal},
                       {"discount", 0},
                       {"tax", 0},
                       {"status", "delivered"}}}},
                    {"item_count", qty},
                    {"subtotal", subtotal},
                    {"discount", 0},
                    {"discount_type", "amount"},
                    {"discount_value", 0},
                    {"shipping_cost", 0},
                    {"tax", 0},
                    {"service_fee", 0},
                    {"service_fee_rate", 0},
                    {"tip", 0},
                    {"total", subtotal},
                    {"currency", "KES"},
                    {"status", "delivered"},
                    {"fulfillment_status", "fulfilled"},
                    {"shipping_address",
                     {{"full_name", with_customer ? std::string(c["first_name"]) + " " + std::string(c["last_name"])
                                                  : "Walk-in customer"},
                      {"email", with_customer ? c["email"] : json("")},
                      {"phone", ""},
                      {"country", "Kenya"}}},
                    {"payment", {{"status", "paid"}, {"method", method}, {"paid_at", created}}},
                    {"etims_sync_status", "synced"},
                    {"etims_cu_number", cu},
                    {"etims_invoice_number", std::to_string(1000000000 + i)},
                    {"etims_qr_url", app.public_url() + "/r/" + uuid},
                    {"etims_synced_at", created},
                    {"time_of_supply", created},
                    {"notes", ""},
                    {"source", "app"},
                    {"platform", "pos"},
                    {"location_id", location},
                    {"location_name", i % 2 ? "Westlands" : "Nairobi CBD"},
                    {"created_at", created}};
      // A walk-in sale has no customer object at all, just the name "Walk-in customer" in its
      // address.
      if (with_customer)
        order["customer"] = {
            {"_id", c["_id"]}, {"first_name", c["first_name"]}, {"last_name", c["last_name"]}, {"email", c["email"]}};
      const std::string id = object_id();
      tx.put(shop, "orders", id, order);
      // The sales row is needed for the order to be found by its client key. Marking the stock as
      // taken keeps a later save of this paid order from reducing the seeded stock.
      auto sale = tx.db().prepare("INSERT INTO sales(shop, client_uuid, order_id, stock_taken) VALUES(?1,?2,?3,1)");
      sale.bind(1, shop).bind(2, uuid).bind(3, id);
      sale.run();
    }
    // The order states have to come before the notifications, which search the stored orders for a
    // pending and a cancelled one. The steps after that receive the product and customer rows and
    // the branch ids made above.
    seed_order_states(app, tx, shop, products, customers, cbd);
    seed_checkouts_and_notifications(tx, shop, products, customers);
    seed_finance(tx, shop);
    seed_inventory(tx, shop, products, customers, cbd, westlands);
    seed_analytics(tx, shop, products);
    seed_invoices(tx, shop, products, customers, cbd);
    return true;
  });
  return std::pair{std::string(kOwnerEmail), password};
}

}  // namespace tendora
