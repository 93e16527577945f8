// Attacks on what staff, devices and callers may write, each performed and seen refused.
#include <sys/stat.h>

#include "domain/crypto.hpp"
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// Sends forbidden or malformed writes through REST and /sync/push, then reads the records back to
// show that nothing changed. A push answers 200 even when a mutation is refused, so refusals are
// read from the per-mutation results and not from the HTTP status. The helpers build those
// mutations and look up staff records. Most tests pair a refusal with a similar request that must
// succeed, so a rule that simply blocked everything would fail too. DataDirTest applies a separate
// setup to check directory modes.
class SecurityTest : public CloudTest {
 protected:
  // Results come back in the order the mutations were sent, so callers index them by position. A
  // lone mutation is wrapped in json::array, because a one-element brace list can be taken as the
  // object itself instead of a list.
  json push(const std::string& token, const json& mutations) {
    auto r = call("POST", "/api/v1/sync/push", {{"mutations", mutations}}, token);
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body["results"];
  }
  // The id here names the mutation, not the record; the record's own id travels in row["_id"].
  // Tests vary the two separately to show which one a rule depends on.
  static json upsert(const std::string& id, const std::string& table, const json& row) {
    return {{"id", id}, {"table", table}, {"op", "upsert"}, {"row", row}};
  }
  // Gives an empty string when no member has the address. The token must be one that may list
  // staff, which a manager with manage_staff can do as well as the owner.
  std::string staff_id(const std::string& token, const std::string& email) {
    auto r = call("GET", "/api/v1/staff", nullptr, token);
    for (const auto& s : r.body["staff"])
      if (s["email"] == email) return s["_id"];
    return "";
  }
  // Gives null when the member is not found, so a comparison with an expected list fails instead
  // of passing by accident.
  json permissions_of(const std::string& owner, const std::string& id) {
    auto r = call("GET", "/api/v1/staff", nullptr, owner);
    for (const auto& s : r.body["staff"])
      if (s["_id"] == id) return s["permissions"];
    return nullptr;
  }
};

TEST_F(SecurityTest, AStaffManagerCannotRaiseThemselvesOrGiveKeysTheyLack) {
  const std::string owner = register_owner("owner@shop.test");
  const std::string manager = staff_token(owner, "manager@shop.test", {"manage_staff", "manage_orders"});
  const std::string me = staff_id(manager, "manager@shop.test");
  // Nine keys, of which the manager holds two. Asking for all of them on their own record must be
  // refused as own_access, a different code from granting others a key one lacks.
  const json all = {"manage_orders",   "manage_inventory", "view_customers",  "view_analytics", "manage_payouts",
                    "record_expenses", "view_accounting",  "manage_settings", "manage_staff"};

  // Over REST: their own record, a role preset, another member and an invitation.
  auto self = call("PUT", "/api/v1/staff/" + me, {{"role", "admin"}, {"permissions", all}}, manager);
  EXPECT_EQ(self.status, 403) << self.text;
  EXPECT_EQ(self.body["code"], "own_access");
  // A role preset with no explicit list is refused as well; otherwise the preset would bring in
  // the keys that the first request was denied.
  EXPECT_EQ(call("PUT", "/api/v1/staff/" + me, {{"role", "admin"}}, manager).status, 403);
  EXPECT_EQ(call("PUT", "/api/v1/sellers/me/payout-settings", {{"mpesa_number", "0700000000"}}, manager).status, 403);

  const std::string cashier_token = staff_token(owner, "cashier@shop.test", {"manage_orders"});
  const std::string cashier = staff_id(owner, "cashier@shop.test");
  // The admin preset includes keys the manager does not hold, so granting it to the cashier is
  // refused even though no list was sent.
  EXPECT_EQ(call("PUT", "/api/v1/staff/" + cashier, {{"role", "admin"}}, manager).body["code"], "permission_not_held");
  EXPECT_EQ(call("PUT", "/api/v1/staff/" + cashier, {{"role", "custom"}, {"permissions", {"manage_payouts"}}}, manager)
                .status,
            403);
  // The manager holds manage_staff and may therefore pass it on. The limit is on which keys are
  // given, not on editing colleagues.
  EXPECT_EQ(
      call("PUT", "/api/v1/staff/" + cashier, {{"role", "custom"}, {"permissions", {"manage_staff"}}}, manager).status,
      200);
  // Invitations follow the same limit: the admin preset is refused, while a custom role with a key
  // the manager holds goes through.
  EXPECT_EQ(call("POST", "/api/v1/staff/invite", {{"email", "new@shop.test"}, {"role", "admin"}}, manager).status, 403);
  EXPECT_EQ(call("POST", "/api/v1/staff/invite",
                 {{"email", "new@shop.test"}, {"role", "custom"}, {"permissions", {"manage_orders"}}}, manager)
                .status,
            201);

  // Through /sync/push: their own row, and a new row with a key they lack.
  auto pushed = push(manager, {upsert("s1", "staff", {{"_id", me}, {"permissions", all}}),
                               upsert("s2", "staff", {{"_id", object_id()}, {"permissions", {"manage_payouts"}}})});
  EXPECT_EQ(pushed[0]["status"], "rejected");
  EXPECT_EQ(pushed[1]["status"], "rejected");
  // The reason names the key that was not held, so the device can show why the row was turned
  // down.
  EXPECT_NE(pushed[1]["reason"].get<std::string>().find("manage_payouts"), std::string::npos);
  // Read back as the owner to show the refused requests left the manager's two keys as they were.
  // The extra parentheses stop the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(permissions_of(owner, me), (json{"manage_staff", "manage_orders"}));
  EXPECT_EQ(call("GET", "/api/v1/sellers/me/payout-settings", nullptr, manager).status, 403);

  // The owner still gives anything; a pushed delete ends the login like the staff screen's.
  EXPECT_EQ(call("PUT", "/api/v1/staff/" + cashier, {{"role", "admin"}}, owner).status, 200);
  auto removed =
      push(owner, json::array({{{"id", "s3"}, {"table", "staff"}, {"op", "delete"}, {"row", {{"_id", cashier}}}}}));
  EXPECT_EQ(removed[0]["status"], "ok");
  // The cashier's token was issued before the removal, so 401 and not 403 shows that the login
  // itself has ended.
  EXPECT_EQ(call("GET", "/api/v1/orders", nullptr, cashier_token).status, 401);
  // Removal must also free the address, or the same person could not be invited again.
  EXPECT_EQ(call("POST", "/api/v1/staff/invite", {{"email", "cashier@shop.test"}, {"role", "staff"}}, owner).status,
            201);
}

// One product with 10 in stock and one sale of 2 run through the whole test, so the final stock
// shows whether any repeat or rewrite was applied.
TEST_F(SecurityTest, PushNeverRewritesARecordedSaleOrReopensACancelledOne) {
  const std::string token = register_owner("till@shop.test");
  const std::string product =
      call("POST", "/api/v1/products", {{"title", "Soap"}, {"price", 50}, {"stock", 10}}, token).body["_id"];
  const std::string id = object_id();
  const json sale = {{"_id", id},
                     {"order_number", "OFF-MJ3K2L"},
                     {"client_uuid", "mj3k2l1a0-abcdefgh12345678"},
                     {"items", {{{"title", "Soap"}, {"product_id", product}, {"price", 50}, {"quantity", 2}}}},
                     {"subtotal", 100},
                     {"total", 100},
                     {"status", "delivered"},
                     {"payment", {{"status", "paid"}, {"method", "cash"}}},
                     {"platform", "pos-offline"},
                     {"updated_at", "2026-01-01T00:00:00.000Z"}};

  // The honest path: the sale is kept, and its repeats are answered dedup.
  ASSERT_EQ(push(token, json::array({upsert("mj3k2l1a0-abcdefgh12345678", "orders", sale)}))[0]["status"], "ok");
  EXPECT_EQ(push(token, json::array({upsert("mj3k2l1a0-abcdefgh12345678", "orders", sale)}))[0]["status"], "dedup");
  json copy = sale;
  // A new record id and a new mutation id leave client_uuid as the only key in common, so the
  // dedup answer shows that it alone identifies a sale.
  copy["_id"] = object_id();
  EXPECT_EQ(push(token, json::array({upsert("another-id", "orders", copy)}))[0]["status"], "dedup");

  json rewritten = sale;
  rewritten["total"] = 1;
  rewritten["items"][0]["quantity"] = 20;
  // Three edits to the recorded sale in one batch, each judged separately: changing the money and
  // deleting are refused, while adding a note is allowed. The note's row carries no other field,
  // and the total must survive it.
  auto r = push(token, {upsert("m-rewrite", "orders", rewritten),
                        upsert("m-notes", "orders", {{"_id", id}, {"notes", "Paid in coins"}}),
                        {{"id", "m-delete"}, {"table", "orders"}, {"op", "delete"}, {"row", {{"_id", id}}}}});
  EXPECT_EQ(r[0]["status"], "rejected");
  EXPECT_NE(r[0]["reason"].get<std::string>().find("total"), std::string::npos) << r[0]["reason"];
  EXPECT_EQ(r[1]["status"], "ok");
  EXPECT_EQ(r[2]["status"], "rejected");
  auto kept = call("GET", "/api/v1/orders/" + id, nullptr, token).body;
  EXPECT_EQ(kept["total"], 100);
  EXPECT_EQ(kept["items"][0]["quantity"], 2);
  EXPECT_EQ(kept["notes"], "Paid in coins");
  // 10 - 2 = 8. A repeat that was applied would leave 6 or fewer, and the rewrite to 20 items
  // would ask for more than the shop had.
  EXPECT_EQ(call("GET", "/api/v1/products/" + product, nullptr, token).body["stock"], 8);

  ASSERT_EQ(call("POST", "/api/v1/orders/" + id + "/cancel", json::object(), token).status, 200);
  // The very sale that was answered dedup earlier must now be rejected, because its row would set
  // a cancelled order back to delivered.
  auto revived = push(token, json::array({upsert("m-revive", "orders", sale)}));
  EXPECT_EQ(revived[0]["status"], "rejected");
  EXPECT_NE(revived[0]["reason"].get<std::string>().find("cancelled"), std::string::npos) << revived[0]["reason"];
  EXPECT_EQ(call("GET", "/api/v1/orders/" + id, nullptr, token).body["status"], "cancelled");
}

TEST_F(SecurityTest, IllTypedValuesAreRefusedAndNothingIsStored) {
  const std::string token = register_owner("types@shop.test");
  const std::string product =
      call("POST", "/api/v1/products", {{"title", "Tea"}, {"price", 100}, {"stock", 5}}, token).body["_id"];
  // The ids are chosen before the push so that the test can look each record up afterwards and
  // expect a 404.
  const std::string bad_product = object_id(), bad_order = object_id(), bad_customer = object_id();
  // Each mutation has one bad value: a price sent as text, a negative price on an existing
  // product, a negative quantity, and a flag that is text instead of a boolean.
  auto r =
      push(token, {upsert("p1", "products", {{"_id", bad_product}, {"title", "Tea"}, {"price", "100"}}),
                   upsert("p2", "products", {{"_id", product}, {"price", -1}}),
                   upsert("o1", "orders",
                          {{"_id", bad_order},
                           {"client_uuid", "o1"},
                           {"items", {{{"title", "Tea"}, {"product_id", product}, {"price", 100}, {"quantity", -3}}}},
                           {"total", 300},
                           {"payment", {{"status", "paid"}}}}),
                   upsert("c1", "customers",
                          {{"_id", bad_customer}, {"email", "a@b.test"}, {"addresses", {{{"is_default", "yes"}}}}})});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i]["status"], "rejected") << r[i];
  EXPECT_NE(r[0]["reason"].get<std::string>().find("price"), std::string::npos);
  // The reason gives the path down to the array element, so the faulty line can be found in a long
  // sale.
  EXPECT_NE(r[2]["reason"].get<std::string>().find("items[0].quantity"), std::string::npos) << r[2]["reason"];
  EXPECT_EQ(call("GET", "/api/v1/products/" + bad_product, nullptr, token).status, 404);
  EXPECT_EQ(call("GET", "/api/v1/products/" + product, nullptr, token).body["price"], 100);
  EXPECT_EQ(call("GET", "/api/v1/orders/" + bad_order, nullptr, token).status, 404);
  EXPECT_EQ(call("GET", "/api/v1/buyers/" + bad_customer, nullptr, token).status, 404);
  // Applying the quantity of -3 would have added stock, 5 - (-3) = 8, so the level must still be
  // 5.
  EXPECT_EQ(call("GET", "/api/v1/products/" + product, nullptr, token).body["stock"], 5);

  // A valid line shared by the bodies below, so where it is used the 400 comes from the other
  // field: a discount sent as text, a negative discount, or a client_uuid containing a space.
  const json line = {{"product_id", product}, {"quantity", 1}};
  for (const json& body :
       {json{{"items", {line}}, {"discount_value", "10"}}, json{{"items", {line}}, {"discount_value", -50}},
        json{{"items", {{{"product_id", product}, {"quantity", -1}}}}},
        json{{"items", {line}}, {"client_uuid", "bad key"}}}) {
    auto sale = call("POST", "/api/v1/sellers/me/pos/sale", body, token);
    EXPECT_EQ(sale.status, 400) << body.dump() << " " << sale.text;
  }
  EXPECT_EQ(call("POST", "/api/v1/products", {{"title", "Gift"}, {"price", -5}}, token).status, 400);
  EXPECT_EQ(call("PUT", "/api/v1/products/" + product, {{"variants", {{{"price", "free"}}}}}, token).status, 400);
  // A total of 0 agrees with a quantity of 0, so the refusal is about the quantity and not about a
  // sum that does not add up.
  EXPECT_EQ(call("POST", "/api/v1/orders/seller",
                 {{"items", {{{"title", "Tea"}, {"price", 100}, {"quantity", 0}}}}, {"total", 0}}, token)
                .status,
            400);
  const std::string buyer = call("POST", "/api/v1/buyers", {{"email", "amina@mail.test"}}, token).body["_id"];
  EXPECT_EQ(call("PUT", "/api/v1/buyers/" + buyer, {{"addresses", {{{"is_default", "yes"}}}}}, token).status, 400);
  // Store credit moves only through its ledger, never with a plain edit.
  call("PUT", "/api/v1/buyers/" + buyer, {{"store_credit", {{"KES", 1000000}}}}, token);
  EXPECT_EQ(call("GET", "/api/v1/buyers", nullptr, token).status, 200);
  // The edit's status is not checked above; what counts is that the field is absent from the
  // record afterwards.
  EXPECT_FALSE(call("GET", "/api/v1/buyers/" + buyer, nullptr, token).body["customer"].contains("store_credit"));
  // Counts the shop's orders after all the refused sales: not one of them may have left a record
  // behind.
  EXPECT_EQ(call("GET", "/api/v1/orders?limit=100", nullptr, token).body["total"], 0);
}

TEST_F(SecurityTest, ErasureReachesCheckoutsInvoicesAndSentMessages) {
  const std::string token = register_owner("erase@shop.test");
  // The shop id is needed because the records below are written straight into the store, under the
  // shop that owns them.
  const std::string shop = call("GET", "/api/v1/sellers/me", nullptr, token).body["_id"];
  const std::string buyer =
      call("POST", "/api/v1/buyers",
           {{"first_name", "Amina"}, {"last_name", "Wanjiru"}, {"email", "amina@mail.test"}, {"phone", "0712345678"}},
           token)
          .body["_id"];
  const json person = {{"full_name", "Amina Wanjiru"}, {"email", "amina@mail.test"}, {"phone", "0712345678"}};
  std::string checkout, walk_in, invoice;
  app_->store->write([&](WriteTx& tx) {
    // The capital letter in this email differs from the buyer's record, so a match on exact text
    // alone would pass it by.
    checkout = tx.put(shop, "abandoned_checkouts", object_id(),
                      {{"status", "abandoned"}, {"email", "Amina@mail.test"}, {"shipping_address", person}})["_id"];
    // A till sale that named her but was never linked to her record.
    walk_in = tx.put(shop, "orders", object_id(), {{"total", 50}, {"shipping_address", person}})["_id"];
    // This one is linked by customer_id and holds only a name, so it cannot be found by email or
    // phone.
    invoice = tx.put(shop, "invoices", object_id(),
                     {{"total", 10}, {"customer_id", buyer}, {"customer", {{"name", "Amina Wanjiru"}}}})["_id"];
    return true;
  });
  // The invitation and the recovery message go out before the erasure, so that the outbox has
  // something about her to clear. Sent afterwards, they would put her details back.
  ASSERT_EQ(call("POST", "/api/v1/buyers/" + buyer + "/invite", json::object(), token).status, 200);
  ASSERT_EQ(call("POST", "/api/v1/orders/" + checkout + "/send-recovery", json::object(), token).status, 200);
  ASSERT_EQ(call("POST", "/api/v1/buyers/" + buyer + "/gdpr-erase", json::object(), token).status, 200);

  // All the places that held her details are joined into one text, so each trace needs a single
  // search and a failure prints the whole of it.
  const std::string everything = call("GET", "/api/v1/orders/abandoned", nullptr, token).text +
                                 call("GET", "/api/v1/orders/" + walk_in, nullptr, token).text +
                                 call("GET", "/api/v1/invoices/" + invoice, nullptr, token).text +
                                 call("GET", "/api/v1/buyers/" + buyer, nullptr, token).text +
                                 call("GET", "/dev/outbox").text;
  // The search is case-sensitive. "Amina" covers the name and the capitalised email, while the
  // lower-case address needs its own entry.
  for (const char* trace : {"Amina", "amina@mail.test", "0712345678"})
    EXPECT_EQ(everything.find(trace), std::string::npos) << trace << " in " << everything;
  // Erasure removes the person but keeps the sale: the order can still be fetched and its amount
  // is unchanged.
  EXPECT_EQ(call("GET", "/api/v1/orders/" + walk_in, nullptr, token).body["total"], 50);
}

TEST_F(SecurityTest, AReceiptKeyBelongsToTheShopThatRecordedItFirst) {
  const std::string a = register_owner("a@shop.test");
  call("PUT", "/api/v1/sellers/me", {{"store_name", "Shop A"}}, a);
  const std::string b = register_owner("b@shop.test");
  const json sale = {{"client_uuid", "shared-key"},
                     {"items", {{{"title", "Tea"}, {"price", 10}, {"quantity", 1}}}},
                     {"total", 10},
                     {"payment", {{"status", "paid"}}}};
  // Both shops push the same client_uuid with different titles, so the receipt text reveals whose
  // sale the key leads to.
  json first = sale, second = sale;
  first["_id"] = object_id();
  second["_id"] = object_id();
  first["items"][0]["title"] = "Genuine tea";
  second["items"][0]["title"] = "Forged tea";
  ASSERT_EQ(push(a, json::array({upsert("ma", "orders", first)}))[0]["status"], "ok");
  // The second shop's sale is still accepted, since refusing it would lose a real sale. It is
  // stored under a different client_uuid, which server_row reports back.
  auto forged = push(b, json::array({upsert("mb", "orders", second)}));
  ASSERT_EQ(forged[0]["status"], "ok");
  EXPECT_NE(forged[0]["server_row"]["client_uuid"], "shared-key");
  // Fetched without a token, as a customer would: the key alone selects the receipt, so it has to
  // keep pointing at the first sale.
  auto receipt = call("GET", "/r/shared-key");
  EXPECT_EQ(receipt.status, 200);
  EXPECT_NE(receipt.text.find("Genuine tea"), std::string::npos);
  EXPECT_EQ(receipt.text.find("Forged tea"), std::string::npos);
}

// A data folder the owner made keeps its mode; one the service makes is closed to others.
class DataDirTest : public CloudTest {
 protected:
  void configure(Config& c) override {
    // The folder is made inside the given data_dir, because mkdir creates one level only. The
    // chmod afterwards is needed since mkdir's mode is cut by the umask: 0750 under a umask of 077
    // becomes 0700.
    const std::string chosen = c.data_dir + "/chosen";
    ::mkdir(chosen.c_str(), 0750);
    ::chmod(chosen.c_str(), 0750);
    c.data_dir = chosen;
  }
};

TEST_F(DataDirTest, AnExistingDataDirectoryKeepsItsModeANewOneIsPrivate) {
  struct stat st {};
  ASSERT_EQ(::stat(app_->config.data_dir.c_str(), &st), 0);
  // Masking with 0777 drops the file-type bits that st_mode also holds; without it a directory
  // would not equal 0750.
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  // A copy of the running configuration with two changes: a path whose last levels do not exist
  // yet, and port 0, which lets the system pick a free port so the second instance does not clash
  // with the first.
  Config fresh = app_->config;
  fresh.data_dir = dir_.string() + "/made/by/service";
  fresh.port = 0;
  {
    // The inner block destroys the second instance before the mode is read, so the check looks at
    // what it leaves on disk.
    auto other = App::create(fresh);
    ASSERT_TRUE(other.ok()) << other.error().message;
  }
  ASSERT_EQ(::stat(fresh.data_dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace tendora::test
