// The customer book over HTTP: import, segments, personal data, credit, merge and export.
#include "domain/crypto.hpp"
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// owner_ is the bearer token behind buyers and find, so each test sets it before using either. It
// comes from demo_owner_token, which also seeds the demo shop that the fixed counts below rely on.
class CustomersTest : public CloudTest {
 protected:
  // The query is appended as it stands, so it must be empty or begin with a question mark. A
  // status other than 200 marks the test failed without stopping it, and the body is returned
  // either way.
  json buyers(const std::string& query) {
    auto r = call("GET", "/api/v1/buyers" + query, nullptr, owner_);
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body;
  }
  json find(const std::string& email) {
    // A search may bring back more than the exact address, so the loop picks the row whose email
    // is equal, letter case included. The high limit keeps the wanted row from falling off the
    // first page.
    const json all = buyers("?limit=1000&search=" + email);
    for (const auto& b : all["buyers"])
      if (b["email"] == email) return b;
    // Without a match the result is null, and reading an _id string out of that throws, so a
    // missing customer ends the test there.
    return nullptr;
  }
  std::string owner_;
};

TEST_F(CustomersTest, ImportChecksTheFileThenCreatesAndUpdatesByEmail) {
  owner_ = demo_owner_token();
  const std::string csv =
      "email,first_name,last_name,phone,tags,marketing_email,city,country\n"
      "new.buyer@mail.test,Asha,Otieno,+254700111222,vip|wholesale,yes,Nakuru,Kenya\n"
      "OTIENO@mail.demo,Otieno,Odhiambo,,regular,no,,\n"
      ",Nobody,,,,,,\n"
      "broken-email,X,,,,,,\n";
  auto check = upload("/api/v1/buyers/import/preflight", csv, owner_);
  ASSERT_EQ(check.status, 200) << check.text;
  EXPECT_EQ(check.body["total_rows"], 4);
  EXPECT_EQ(check.body["new"], 1);
  EXPECT_EQ(check.body["updated"], 1);
  EXPECT_EQ(check.body["invalid"], 2);
  // Fatal, because the next checks index two entries.
  ASSERT_EQ(check.body["sample_errors"].size(), 2u);
  EXPECT_EQ(check.body["sample_errors"][0]["line"], 4);
  EXPECT_EQ(check.body["sample_errors"][1]["line"], 5);
  EXPECT_EQ(check.body["preview_rows"][0]["email"], "new.buyer@mail.test");
  EXPECT_EQ(check.body["preview_rows"][0]["tags"], "vip|wholesale");
  EXPECT_EQ(buyers("")["total"], 12) << "the check changes nothing";

  auto done = upload("/api/v1/buyers/import", csv, owner_);
  ASSERT_EQ(done.status, 200) << done.text;
  EXPECT_EQ(done.body["created"], 1);
  EXPECT_EQ(done.body["updated"], 1);
  EXPECT_EQ(done.body["skipped"], 2);
  // Only the created row adds to the book: 12 + 1 = 13. The updated row was already counted.
  EXPECT_EQ(buyers("")["total"], 13);
  const json fresh = find("new.buyer@mail.test");
  // The pipe inside one cell separates tags, so "vip|wholesale" becomes two entries in the same
  // order.
  EXPECT_EQ(fresh["customer_tags"], json({"vip", "wholesale"}));
  EXPECT_EQ(fresh["addresses"][0]["city"], "Nakuru");
  EXPECT_TRUE(fresh["addresses"][0].contains("_id"));
  // The file wrote this address in capitals and the exact lookup in small letters still finds it,
  // so the import matched the existing customer regardless of case.
  const json otieno = find("otieno@mail.demo");
  EXPECT_EQ(otieno["marketing_consent"]["email"], false);
  // The tag is searched for instead of comparing the whole list, so other tags on this customer do
  // not matter.
  EXPECT_NE(std::find(otieno["customer_tags"].begin(), otieno["customer_tags"].end(), "regular"),
            otieno["customer_tags"].end());

  // Without an email column the file is refused as a whole, with its own error code, instead of
  // each row being counted as invalid.
  EXPECT_EQ(upload("/api/v1/buyers/import/preflight", "name\nAsha\n", owner_).body["error_code"],
            "missing_email_column");
  EXPECT_EQ(call("POST", "/api/v1/buyers/import", json::object(), owner_).status, 400);
  // A valid staff session with only manage_orders is refused with 403, so the import depends on
  // the permission and not just on being signed in.
  const std::string cashier = staff_token(owner_, "till@duka.demo", {"manage_orders"});
  EXPECT_EQ(upload("/api/v1/buyers/import", csv, cashier).status, 403);
}

TEST_F(CustomersTest, SegmentsFilterTheListAndPreviewTheirMatches) {
  owner_ = demo_owner_token();
  // Under "all" both rules must hold: a customer in Kenya without the vip tag, or a vip elsewhere,
  // is not counted.
  const json kenya_vip = {{"match", "all"},
                          {"rules",
                           {{{"field", "country"}, {"op", "eq"}, {"value", "Kenya"}},
                            {{"field", "customer_tags"}, {"op", "contains"}, {"value", "vip"}}}}};
  auto preview = call("POST", "/api/v1/buyers/segments/evaluate", {{"filters", kenya_vip}}, owner_);
  ASSERT_EQ(preview.status, 200) << preview.text;
  EXPECT_EQ(preview.body["count"], 2);
  EXPECT_EQ(preview.body["sample"].size(), 2u);

  // Saving needs at least one rule and a name that is more than blanks. Both refusals come before
  // the valid save, so the list read later starts with the one good segment.
  EXPECT_EQ(call("POST", "/api/v1/buyers/segments",
                 {{"name", "VIPs"}, {"filters", {{"match", "any"}, {"rules", json::array()}}}}, owner_)
                .status,
            400);
  EXPECT_EQ(call("POST", "/api/v1/buyers/segments", {{"name", " "}, {"filters", kenya_vip}}, owner_).status, 400);
  // total_orders is compared with a word instead of a number, which must be answered with 400 and
  // not with an empty match.
  auto bad = call("POST", "/api/v1/buyers/segments/evaluate",
                  {{"rules", {{{"field", "total_orders"}, {"op", "gt"}, {"value", "lots"}}}}}, owner_);
  EXPECT_EQ(bad.status, 400);
  auto saved = call("POST", "/api/v1/buyers/segments", {{"name", "Kenya VIPs"}, {"filters", kenya_vip}}, owner_);
  ASSERT_EQ(saved.status, 201) << saved.text;
  const std::string id = saved.body["_id"];
  EXPECT_EQ(call("GET", "/api/v1/buyers/segments", nullptr, owner_).body["segments"][0]["count"], 2);
  // The saved id used as a list filter must select the same 2 customers that the preview counted.
  const json listed = buyers("?segment_id=" + id);
  EXPECT_EQ(listed["total"], 2);
  for (const auto& b : listed["buyers"]) EXPECT_EQ(b["customer_tags"], json({"vip"}));
  // This id is well formed but belongs to no segment. It must give 404, since falling back to an
  // unfiltered list would show all customers as if they matched.
  EXPECT_EQ(call("GET", "/api/v1/buyers?segment_id=0123456789abcdef01234567", nullptr, owner_).status, 404);

  // The built-in tabs, from the demo shop's orders and consent.
  const int all = buyers("?segment_id=all")["total"];
  // The sum is only bounded by the total, which leaves room for customers in neither tab. If
  // returning were 5, first_time could be at most 7 of the 12.
  const int first = buyers("?segment_id=first_time")["total"], returning = buyers("?segment_id=returning")["total"];
  EXPECT_EQ(all, 12);
  EXPECT_GT(returning, 0);
  EXPECT_LE(first + returning, all);
  EXPECT_EQ(buyers("?segment_id=subscribed")["total"], 6);
  EXPECT_GT(buyers("?segment_id=abandoned")["total"], 0);
  const json by_spend = buyers("?sort=total_spent&sort_dir=desc&limit=3")["buyers"];
  EXPECT_GE(by_spend[0]["total_spent"].get<int64_t>(), by_spend[1]["total_spent"].get<int64_t>());
}

TEST_F(CustomersTest, PersonalDataNeedsManageCustomersAndErasureClearsOrdersToo) {
  owner_ = demo_owner_token();
  const std::string viewer = staff_token(owner_, "viewer@duka.demo", {"view_customers"});
  const std::string manager = staff_token(owner_, "crm@duka.demo", {"manage_customers"});
  const json wanjiku = find("wanjiku.kamau@mail.demo");
  const std::string id = wanjiku["_id"];
  // The viewer's refusals run before the manager's calls, while the customer's data is still there
  // to be protected.
  for (const char* verb : {"gdpr-request", "gdpr-erase"})
    EXPECT_EQ(call("POST", "/api/v1/buyers/" + id + "/" + verb, json::object(), viewer).status, 403) << verb;

  auto requested = call("POST", "/api/v1/buyers/" + id + "/gdpr-request", json::object(), manager);
  ASSERT_EQ(requested.status, 200) << requested.text;
  // code_for gives the code of the last listed message to this address, so an empty string means
  // that message carries none. The loop below then proves by its purpose that the export message
  // was sent.
  EXPECT_FALSE(code_for("wanjiku.kamau@mail.demo").size());  // a message, not a code
  bool mailed = false;
  for (const auto& m : call("GET", "/dev/outbox").body)
    if (m["recipient"] == "wanjiku.kamau@mail.demo" && m["purpose"] == "customer_data_export") mailed = true;
  EXPECT_TRUE(mailed);

  const auto before = call("GET", "/api/v1/buyers/" + id, nullptr, owner_);
  // Without at least one order the loop over the orders at the end would check nothing and pass.
  ASSERT_GT(before.body["orders"].size(), 0u);
  auto erased = call("POST", "/api/v1/buyers/" + id + "/gdpr-erase", json::object(), manager);
  ASSERT_EQ(erased.status, 200) << erased.text;
  const auto after = call("GET", "/api/v1/buyers/" + id, nullptr, owner_);
  EXPECT_EQ(after.body["customer"]["status"], "erased");
  // The keys themselves must be gone; an empty or null value under the same name would still fail
  // here.
  for (const char* k : {"email", "phone", "first_name", "addresses", "kra_pin"})
    EXPECT_FALSE(after.body["customer"].contains(k)) << k;
  // Erasure keeps the orders and their number. Only the personal details copied into each order
  // are removed, which the loop checks separately for the customer and the shipping address.
  EXPECT_EQ(after.body["orders"].size(), before.body["orders"].size());
  for (const auto& o : after.body["orders"]) {
    EXPECT_FALSE(o["customer"].contains("email"));
    EXPECT_FALSE(o["shipping_address"].contains("full_name"));
  }
}

TEST_F(CustomersTest, StoreCreditMovesInWholeCentsAndNeverBelowZero) {
  owner_ = demo_owner_token();
  const std::string id = find("amina@mail.demo")["_id"];
  const std::string path = "/api/v1/buyers/" + id + "/store-credit/adjust";
  EXPECT_EQ(
      call("POST", path, {{"amount_cents", 150000}, {"reason", "Refund as credit"}}, owner_).body["balance_cents"],
      150000);
  // 150000 - 50050 = 99950. The reason is left out here, so it is optional for a deduction.
  EXPECT_EQ(call("POST", path, {{"amount_cents", -50050}}, owner_).body["balance_cents"], 99950);
  // A fraction, a number sent as text, zero and a missing amount are all refused. None may be
  // rounded, converted or taken as a default.
  for (const json& bad :
       {json{{"amount_cents", 10.5}}, json{{"amount_cents", "100"}}, json{{"amount_cents", 0}}, json::object()})
    EXPECT_EQ(call("POST", path, bad, owner_).status, 400) << bad.dump();
  // 99950 - 100000 would leave -50, so the whole deduction is refused instead of being cut down to
  // what is left.
  auto overdraw = call("POST", path, {{"amount_cents", -100000}}, owner_);
  EXPECT_EQ(overdraw.status, 400);
  EXPECT_EQ(overdraw.body["error_code"], "insufficient_credit");
  const auto page = call("GET", "/api/v1/buyers/" + id, nullptr, owner_);
  // Credit is kept per currency, and the balance is still that of the last accepted change.
  EXPECT_EQ(page.body["stats"]["store_credit"]["KES"], 99950);
  // Only the two accepted adjustments are recorded; the five refused ones leave no transaction
  // behind.
  EXPECT_EQ(call("GET", "/api/v1/buyers/" + id + "/store-credit/transactions", nullptr, owner_).body["total"], 2);
}

TEST_F(CustomersTest, MergeMovesOrdersAndTagsIntoTheKeptCustomer) {
  owner_ = demo_owner_token();
  const json keep = find("wanjiku.kamau@mail.demo"), dup = find("accounts@jumatraders.demo");
  const std::string keep_id = keep["_id"], dup_id = dup["_id"];
  // Both order counts are taken before the merge, because the duplicate can no longer be read
  // afterwards.
  const auto dup_orders = call("GET", "/api/v1/buyers/" + dup_id, nullptr, owner_).body["orders"].size();
  const auto keep_orders = call("GET", "/api/v1/buyers/" + keep_id, nullptr, owner_).body["orders"].size();
  auto dry =
      call("POST", "/api/v1/buyers/" + keep_id + "/merge", {{"duplicate_ids", {dup_id}}, {"dry_run", true}}, owner_);
  ASSERT_EQ(dry.status, 200) << dry.text;
  // The dry run reports the number of orders that a real merge would move, while the duplicate
  // stays readable.
  EXPECT_EQ(dry.body["orders_moved"], dup_orders);
  EXPECT_EQ(call("GET", "/api/v1/buyers/" + dup_id, nullptr, owner_).status, 200) << "a dry run changes nothing";

  auto merged = call("POST", "/api/v1/buyers/" + keep_id + "/merge", {{"duplicate_ids", {dup_id}}}, owner_);
  ASSERT_EQ(merged.status, 200) << merged.text;
  // The tags of both customers are joined, but the email stays that of the customer named in the
  // path.
  EXPECT_EQ(merged.body["buyer"]["customer_tags"], json({"vip", "wholesale"}));
  EXPECT_EQ(merged.body["buyer"]["email"], "wanjiku.kamau@mail.demo");
  EXPECT_EQ(call("GET", "/api/v1/buyers/" + dup_id, nullptr, owner_).status, 404);
  EXPECT_EQ(call("GET", "/api/v1/buyers/" + keep_id, nullptr, owner_).body["orders"].size(), keep_orders + dup_orders);
  // A duplicate id that matches nobody is answered with 404 instead of a merge that moves nothing.
  EXPECT_EQ(
      call("POST", "/api/v1/buyers/" + keep_id + "/merge", {{"duplicate_ids", {"0123456789abcdef01234567"}}}, owner_)
          .status,
      404);
}

TEST_F(CustomersTest, EditsCheckTheKraPinAndExportFollowsTheList) {
  owner_ = demo_owner_token();
  // The email has outer blanks and capitals and the PIN is in small letters, so the checks below
  // show both are normalised on saving. The first name begins with an equals sign for the export
  // check further down.
  auto created =
      call("POST", "/api/v1/buyers",
           {{"email", " Mary@Shop.Test "}, {"first_name", "=cmd|' /C calc'!A0"}, {"kra_pin", "p051234567x"}}, owner_);
  ASSERT_EQ(created.status, 201) << created.text;
  EXPECT_EQ(created.body["email"], "mary@shop.test");
  EXPECT_EQ(created.body["kra_pin"], "P051234567X");
  const std::string id = created.body["_id"];
  auto wrong = call("PATCH", "/api/v1/buyers/" + id, {{"kra_pin", "12345"}}, owner_);
  EXPECT_EQ(wrong.status, 400);
  EXPECT_EQ(wrong.body["error"], "KRA PIN looks wrong - expected e.g. P051234567X");
  // An empty string removes the PIN, so the key is absent from the answer. The format check that
  // refused "12345" does not apply to it.
  EXPECT_FALSE(call("PATCH", "/api/v1/buyers/" + id, {{"kra_pin", ""}}, owner_).body.contains("kra_pin"));

  auto file = call("POST", "/api/v1/buyers/export?search=mary", nullptr, owner_);
  ASSERT_EQ(file.status, 200);
  EXPECT_NE(file.header("Content-Disposition").find("customers-"), std::string::npos);
  EXPECT_EQ(file.text.substr(0, 9), "id,email,");
  // The cell is quoted and starts with an apostrophe, which makes a spreadsheet show the text
  // instead of running it.
  EXPECT_NE(file.text.find("\"'=cmd|"), std::string::npos) << "formulas are neutralised";
  // One header and one customer, each ending in a newline, make 2. The search therefore narrows
  // the export just as it narrows the list.
  EXPECT_EQ(std::count(file.text.begin(), file.text.end(), '\n'), 2);
  const std::string two = find("otieno@mail.demo")["_id"].get<std::string>() + "," + id;
  // Choosing two customers by id gives the header plus two rows, 3 newlines, whether or not they
  // share a search word.
  auto chosen = call("POST", "/api/v1/buyers/export?ids=" + two, nullptr, owner_);
  EXPECT_EQ(std::count(chosen.text.begin(), chosen.text.end(), '\n'), 3);

  auto invite = call("POST", "/api/v1/buyers/" + id + "/invite", json::object(), owner_);
  EXPECT_EQ(invite.status, 200) << invite.text;
  auto bulk = call("POST", "/api/v1/buyers/bulk",
                   {{"ids", {id}}, {"action", "add_tags"}, {"payload", {{"tags", {"wholesale"}}}}}, owner_);
  EXPECT_EQ(bulk.body["modified"], 1);
  EXPECT_EQ(find("mary@shop.test")["customer_tags"], json({"wholesale"}));
  // An unknown action is refused even for the owner, while a known action is refused to a viewer
  // with 403.
  EXPECT_EQ(call("POST", "/api/v1/buyers/bulk", {{"ids", {id}}, {"action", "explode"}}, owner_).status, 400);
  const std::string viewer = staff_token(owner_, "viewer@duka.demo", {"view_customers"});
  EXPECT_EQ(call("POST", "/api/v1/buyers/bulk", {{"ids", {id}}, {"action", "delete"}}, viewer).status, 403);
}

TEST_F(CustomersTest, OneCustomerPerEmailOrPhoneAndARepeatedCreateIsTheSameCustomer) {
  owner_ = demo_owner_token();
  // The id is made by the sender, which is what lets the service recognise a repeated create.
  const std::string id = object_id();
  const json body = {
      {"_id", id}, {"first_name", "Wanjiru"}, {"email", "wanjiru@buyer.test"}, {"phone", "+254711000111"}};
  auto first = call("POST", "/api/v1/buyers", body, owner_);
  ASSERT_EQ(first.status, 201) << first.text;
  EXPECT_EQ(first.body["_id"], id);
  // The device's first answer was lost and it sends the same create again.
  auto repeat = call("POST", "/api/v1/buyers", body, owner_);
  // The repeat answers 200 instead of 201: same customer, nothing created.
  EXPECT_EQ(repeat.status, 200) << repeat.text;
  EXPECT_EQ(repeat.body["_id"], id);

  struct Case {
    json sent;
    const char* message;
  };
  // Neither body carries an _id, so these are new customers and not repeats. The blanks and
  // capitals show that email and phone are tidied before they are compared.
  const Case cases[] = {
      {{{"first_name", "W"}, {"email", " WANJIRU@buyer.test"}}, "A customer with this email already exists: Wanjiru"},
      {{{"first_name", "W"}, {"phone", "+254711000111 "}}, "A customer with this phone number already exists: Wanjiru"},
  };
  for (const auto& c : cases) {
    auto twin = call("POST", "/api/v1/buyers", c.sent, owner_);
    EXPECT_EQ(twin.status, 409) << c.sent.dump();
    EXPECT_EQ(twin.body["error"], c.message);
    // The conflict names the customer already there, so a client can open that one instead.
    EXPECT_EQ(twin.body["existing_id"], id);
  }
  const std::string other =
      call("POST", "/api/v1/buyers", {{"first_name", "Baraka"}, {"email", "baraka@buyer.test"}}, owner_).body["_id"];
  // The uniqueness rule holds for edits too: another customer's email cannot be taken over. The
  // next call shows that a customer does not collide with their own email.
  EXPECT_EQ(call("PATCH", "/api/v1/buyers/" + other, {{"email", "wanjiru@buyer.test"}}, owner_).status, 409);
  EXPECT_EQ(call("PATCH", "/api/v1/buyers/" + id, {{"last_name", "Kamau"}}, owner_).status, 200);
  EXPECT_EQ(find("wanjiru@buyer.test")["last_name"], "Kamau");
}

}  // namespace
}  // namespace tendora::test
