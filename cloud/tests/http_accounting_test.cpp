// The shop's books over HTTP: set-up, exactly-once expenses, review, private receipts, accounts and
// the transactions export, against the demo shop.
#include "domain/accounting.hpp"
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// The empty subclass gives these tests a suite name of their own while they keep the shared
// fixture.
class AccountingTest : public CloudTest {};

const std::string kBase = "/api/v1/sellers/me/accounting";

// Builds a complete, valid expense so that a test can spoil one field at a time. The fixed date is
// replaced wherever the expense must fall inside the shop's books. receipt_ids is spelled
// json::array() because empty braces would become null.
json expense(const std::string& uuid, int64_t cents) {
  return {{"client_uuid", uuid},    {"date", "2026-01-15"}, {"amount_cents", cents},       {"paid_from", "cash"},
          {"category_key", "rent"}, {"payee", "Landlord"},  {"receipt_ids", json::array()}};
}

// client_uuid identifies the attempt. The first POST answers 201, the same body again answers 200
// with the same _id, and the same uuid with another amount answers 409.
TEST_F(AccountingTest, AnExpenseIsRecordedOnceWhateverTheRetries) {
  const std::string owner = demo_owner_token();
  const auto setup = call("GET", kBase + "/setup", nullptr, owner);
  ASSERT_EQ(setup.status, 200);
  EXPECT_TRUE(setup.body["initialized"]);
  EXPECT_TRUE(setup.body["start_date_locked"]);
  const std::string start = setup.body["books_start_date"];
  // total counts every match and not just the page, so limit=1 is enough. Later checks compare
  // with this number and so don't depend on how many expenses the demo shop starts with.
  const auto before = call("GET", kBase + "/expenses?limit=1", nullptr, owner).body["total"].get<int>();

  json body = expense("65a1b2c3d4e5f60718293a4b", 1250);
  // The first day of the books is itself an allowed date.
  body["date"] = start;
  auto first = call("POST", kBase + "/expenses", body, owner);
  ASSERT_EQ(first.status, 201) << first.text;
  EXPECT_EQ(first.body["expense"]["status"], "posted");
  auto again = call("POST", kBase + "/expenses", body, owner);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body["expense"]["_id"], first.body["expense"]["_id"]);
  // A used uuid with different content must be a conflict; answering 200 would hide from the
  // client that 9999 was never stored.
  body["amount_cents"] = 9999;
  EXPECT_EQ(call("POST", kBase + "/expenses", body, owner).status, 409);
  // Three POSTs have been sent by now, and they add exactly one expense.
  EXPECT_EQ(call("GET", kBase + "/expenses?limit=1", nullptr, owner).body["total"], before + 1);

  // Each refusal is a 400 the form can correct, and records nothing.
  const std::pair<const char*, json> bad[] = {
      {"amount_cents", 0},         {"amount_cents", 1000000000001}, {"amount_cents", 12.5},
      {"date", "2999-01-01"},      {"date", "2000-01-01"},          {"paid_from", "nowhere"},
      {"category_key", "holiday"}, {"payee_tax_id", "12345"},       {"receipt_ids", {"65a1b2c3d4e5f60718293aff"}},
  };
  for (const auto& [field, value] : bad) {
    // The uuid differs from the posted one, so a refusal comes from the bad field and not from the
    // conflict rule. All the cases can share it because a refused expense leaves nothing stored
    // under it.
    json b = expense("65a1b2c3d4e5f60718293b00", 500);
    b["date"] = start;
    b[field] = value;
    EXPECT_EQ(call("POST", kBase + "/expenses", b, owner).status, 400) << field << " " << value.dump();
  }
  EXPECT_EQ(call("GET", kBase + "/expenses?limit=1", nullptr, owner).body["total"], before + 1);

  // The posted expense is a transaction of the shop and a line of the export.
  auto list = call("GET", "/api/v1/sellers/me/transactions?type=expense&limit=50", nullptr, owner);
  // An expense is listed as money going out, so 1250 cents appear as -1250. The description joins
  // the kind, the category's label and the payee.
  bool found = false;
  for (const auto& t : list.body.value("transactions", json::array()))
    found = found || (t["amount_cents"] == -1250 && t["description"] == "Expense · Rent · Landlord");
  EXPECT_TRUE(found);
  auto csv = call("GET", "/api/v1/sellers/me/transactions/export", nullptr, owner);
  EXPECT_EQ(csv.status, 200);
  // The export keeps the same sign and unit as the list: whole cents, followed by the currency.
  EXPECT_NE(csv.text.find("Expense · Rent · Landlord,-1250,KES"), std::string::npos) << csv.text.substr(0, 300);
}

// Relies on the demo shop starting with exactly one expense that waits for approval and is paid
// from cash.
TEST_F(AccountingTest, ReviewAndBalances) {
  const std::string owner = demo_owner_token();
  auto pending = call("GET", kBase + "/expenses?status=pending_approval&limit=5", nullptr, owner);
  ASSERT_EQ(pending.body["total"], 1);
  const std::string id = pending.body["expenses"][0]["_id"];
  // Asks the server again on each call, so it can be used before and after the approval. If the
  // cash account were missing, both reads would give -1 and the comparison below would fail for
  // any amount other than 0.
  auto cash = [&] {
    const auto reply = call("GET", kBase + "/money-accounts", nullptr, owner);
    for (const auto& a : reply.body["accounts"])
      if (a["key"] == "cash") return a["balance_cents"].get<int64_t>();
    return int64_t{-1};
  };
  // Read while the expense is still pending. The later comparison holds only if waiting expenses
  // leave the balance alone and approval takes the amount off once.
  const int64_t before = cash();
  // A reason of blanks counts as none. The refusal must also leave the expense pending, or the
  // approval that follows could not succeed.
  EXPECT_EQ(call("POST", kBase + "/expenses/" + id + "/reject", {{"reason", "  "}}, owner).status, 400);
  auto approved = call("POST", kBase + "/expenses/" + id + "/approve", json::object(), owner);
  ASSERT_EQ(approved.status, 200) << approved.text;
  EXPECT_EQ(approved.body["expense"]["status"], "posted");
  EXPECT_EQ(cash(), before - approved.body["expense"]["amount_cents"].get<int64_t>());
  // Unlike a repeated POST of an expense, a repeated approval is a conflict, so the amount can't
  // be taken from cash twice.
  EXPECT_EQ(call("POST", kBase + "/expenses/" + id + "/approve", json::object(), owner).status, 409);
}

TEST_F(AccountingTest, ReceiptsArePrivateAndLinksAreSigned) {
  const std::string owner = demo_owner_token();
  const std::string pdf = "%PDF-1.4\nreceipt";
  auto up = upload(kBase + "/receipts", pdf, owner, "fuel.pdf");
  ASSERT_EQ(up.status, 201) << up.text;
  EXPECT_EQ(up.body["receipt"]["filename"], "fuel.pdf");
  // The name ends in .pdf but the bytes don't start like a PDF, so the content decides and not the
  // name.
  EXPECT_EQ(upload(kBase + "/receipts", "<svg onload=alert(1)>", owner, "x.pdf").status, 400);
  // The start is that of a PDF, and the five characters of "%PDF-" put the file five bytes over
  // kMaxReceiptBytes, so size is what gets it refused.
  EXPECT_EQ(
      upload(kBase + "/receipts", "%PDF-" + std::string(accounting::kMaxReceiptBytes, 'x'), owner, "big.pdf").status,
      400);

  const std::string id = up.body["receipt"]["_id"];
  const std::string url = call("GET", kBase + "/receipts/" + id, nullptr, owner).body["url"];
  // The link is absolute while call() takes a path, so the server's base address is cut off the
  // front.
  const std::string path = url.substr(base_.size());
  // No token is sent: the signed link alone opens the file, which is why the bare file path
  // further down must answer 403.
  auto file = call("GET", path);
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.text, pdf);
  EXPECT_EQ(file.header("Content-Type"), "application/pdf");
  EXPECT_EQ(call("GET", path.substr(0, path.size() - 2) + "00").status, 403);
  EXPECT_EQ(call("GET", "/api/v1/accounting/receipt-files/" + id).status, 403);

  // A staff member who may record but not see the books can neither open nor attach the owner's upload.
  const std::string clerk = staff_token(owner, "clerk@duka.demo", {"record_expenses"});
  // The answer is 404 and not 403, so the clerk doesn't learn that the receipt exists.
  EXPECT_EQ(call("GET", kBase + "/receipts/" + id, nullptr, clerk).status, 404);
  const std::string start = call("GET", kBase + "/setup", nullptr, owner).body["books_start_date"];
  json taken = expense("65a1b2c3d4e5f60718293d00", 100);
  taken["date"] = start;
  taken["receipt_ids"] = {id};
  EXPECT_EQ(call("POST", kBase + "/expenses", taken, clerk).status, 400);
  taken["receipt_ids"] = json::array();
  // The same uuid now succeeds, which shows that the refused attempt with the owner's receipt left
  // no record behind.
  EXPECT_EQ(call("POST", kBase + "/expenses", taken, clerk).status, 201);
  // The clerk sees a total of 1 although the shop holds more expenses, so the list is narrowed to
  // the clerk's own entries.
  EXPECT_EQ(call("GET", kBase + "/expenses?limit=100", nullptr, clerk).body["total"], 1);

  // Another shop's owner cannot ask for a link.
  const std::string other = register_owner("other@shop.demo");
  EXPECT_EQ(call("GET", kBase + "/receipts/" + id, nullptr, other).status, 404);
}

// Starts from a newly registered shop, whose books are not set up, in contrast to the demo shop
// used by the other tests.
TEST_F(AccountingTest, SetupAndAccounts) {
  const std::string owner = register_owner("new@shop.demo");
  auto setup = call("GET", kBase + "/setup", nullptr, owner);
  EXPECT_FALSE(setup.body["initialized"]);
  // The expense is valid in form, so 409 says that the books aren't ready; a 400 would blame the
  // input.
  EXPECT_EQ(call("POST", kBase + "/expenses", expense("65a1b2c3d4e5f60718293a4b", 100), owner).status, 409);
  EXPECT_EQ(call("POST", kBase + "/setup", {{"books_start_date", "2999-01-01"}}, owner).status, 400);
  ASSERT_EQ(call("POST", kBase + "/setup", {{"books_start_date", "2026-01-01"}}, owner).status, 200);
  // With no expense recorded yet, the start may still move, here a month earlier. The demo shop,
  // which has entries, reports its start date as locked.
  EXPECT_EQ(call("PATCH", kBase + "/settings", {{"books_start_date", "2025-12-01"}}, owner).body["books_start_date"],
            "2025-12-01");

  json account = {{"client_uuid", "65a1b2c3d4e5f60718293c00"},
                  {"name", "Equity Savings"},
                  {"kind", "bank"},
                  {"account_reference", "0712345678"}};
  // Only the tail of an account number may be kept: the ten digits are refused and the four-digit
  // "5678" is taken.
  EXPECT_EQ(call("POST", kBase + "/money-accounts", account, owner).status, 400);
  account["account_reference"] = "5678";
  auto made = call("POST", kBase + "/money-accounts", account, owner);
  ASSERT_EQ(made.status, 201) << made.text;
  // The key comes from the name, in lower case with the space turned into an underscore.
  EXPECT_EQ(made.body["account"]["key"], "equity_savings");
  EXPECT_EQ(call("POST", kBase + "/money-accounts", account, owner).body["account"]["key"], "equity_savings");
  // The new account and two that this test didn't create make three, so the repeated POST added
  // nothing.
  EXPECT_EQ(call("GET", kBase + "/money-accounts", nullptr, owner).body["accounts"].size(), 3u);
}

}  // namespace
}  // namespace tendora::test
