// Payout settings behind the password, the banks list, store settings saved in parts, and the
// identity verification with its private documents.
#include <filesystem>

#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// Checks the money and identity side of a shop: where payouts go, which settings need the
// password, how store settings merge and how an identity submission moves through its states. Each
// test registers its own shop, so it starts without a payout account and does not lean on demo
// data. Payout settings feed the seller record, so many steps write through one endpoint and read
// the effect through the other. The identity test must run in sequence: upload the photos, submit,
// have the status set through the development hook, then submit again.
class PayoutTest : public CloudTest {};

const std::string kSettings = "/api/v1/sellers/me/payout-settings";

TEST_F(PayoutTest, PayoutAccountChangesNeedThePasswordAndDecideCardPayments) {
  const std::string owner = register_owner("payouts@shop.test");
  auto fresh = call("GET", kSettings, nullptr, owner);
  ASSERT_EQ(fresh.status, 200) << fresh.text;
  // With no account this endpoint answers an empty string, whereas the seller record leaves the
  // key out.
  EXPECT_EQ(fresh.body["payout_method"], "");
  EXPECT_EQ(fresh.body["pass_fees_to_buyer"], true);
  EXPECT_EQ(fresh.body["manual_payments"], json({{"cash_on_delivery", false}, {"whatsapp", false}}));
  EXPECT_EQ(fresh.body["kyc_status"], "unverified");
  EXPECT_GT(fresh.body["starter_limit_cents"].get<int64_t>(), 0);

  const json phone = {{"payout_method", "mpesa"}, {"mpesa_type", "personal_pochi"}, {"mpesa_phone", "0712 345 678"}};
  // Leaving the password out is refused with the same status as a wrong one; the wrong one is also
  // checked for its error code.
  EXPECT_EQ(call("PUT", kSettings, phone, owner).status, 403);
  json wrong = phone;
  wrong["password"] = "Nope#1234";
  EXPECT_EQ(call("PUT", kSettings, wrong, owner).body["error_code"], "invalid_password");
  EXPECT_EQ(call("GET", kSettings, nullptr, owner).body["payout_method"], "") << "nothing stored on a 403";

  json right = phone;
  right["password"] = "Secret#123";
  auto saved = call("PUT", kSettings, right, owner);
  ASSERT_EQ(saved.status, 200) << saved.text;
  // The number is stored in international form: the spaces go and the leading 0 becomes 254, so
  // 0712 345 678 turns into 254712345678.
  EXPECT_EQ(saved.body["mpesa_phone"], "254712345678");
  EXPECT_EQ(saved.body["instant_payout_ready"], true);
  EXPECT_FALSE(saved.text.find("Secret#123") != std::string::npos) << "the password is never answered";
  auto seller = call("GET", "/api/v1/sellers/me", nullptr, owner).body;
  // Card payments follow from the account: one that can be paid out instantly switches them on
  // without the owner asking.
  EXPECT_EQ(seller["split_payments"], true);
  EXPECT_EQ(seller["payout_method"], "mpesa");

  // A till is paid out by hand: no card payments through the provider.
  auto till =
      call("PUT", kSettings,
           {{"payout_method", "mpesa"}, {"mpesa_type", "till"}, {"mpesa_phone", "123456"}, {"password", "Secret#123"}},
           owner);
  ASSERT_EQ(till.status, 200) << till.text;
  EXPECT_EQ(till.body["instant_payout_ready"], false);
  // Replacing the phone account with a till must also switch card payments off again on the seller
  // record.
  EXPECT_EQ(call("GET", "/api/v1/sellers/me", nullptr, owner).body["split_payments"], false);
  // Four digits, one short of the minimum, with the right password, so the refusal is about the
  // number.
  auto bad = call(
      "PUT", kSettings,
      {{"payout_method", "mpesa"}, {"mpesa_type", "till"}, {"mpesa_phone", "1234"}, {"password", "Secret#123"}}, owner);
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body["error"], "Enter a valid till number (5–8 digits).");

  // The switches need no password and change what the till charges.
  auto fees = call("PUT", kSettings, {{"pass_fees_to_buyer", false}}, owner);
  ASSERT_EQ(fees.status, 200) << fees.text;
  EXPECT_EQ(fees.body["pass_fees_to_buyer"], false);
  EXPECT_EQ(call("GET", "/api/v1/sellers/me", nullptr, owner).body["pass_fees_to_buyer"], false);
  ASSERT_EQ(call("PUT", kSettings, {{"manual_payments", {{"whatsapp", true}}}}, owner).status, 200);
  // An unknown payment method is refused, not stored.
  EXPECT_EQ(call("PUT", kSettings, {{"manual_payments", {{"cheque", true}}}}, owner).status, 400);

  // The wrong password must leave the account in place for the correct removal that follows.
  EXPECT_EQ(call("DELETE", kSettings, json{{"password", "wrong"}}, owner).status, 403);
  ASSERT_EQ(call("DELETE", kSettings, json{{"password", "Secret#123"}}, owner).status, 200);
  auto removed = call("GET", kSettings, nullptr, owner).body;
  EXPECT_EQ(removed["payout_method"], "");
  EXPECT_EQ(removed["manual_payments"]["whatsapp"], true) << "removing the account keeps the manual methods";
  EXPECT_FALSE(call("GET", "/api/v1/sellers/me", nullptr, owner).body.contains("payout_method"));

  const std::string clerk = staff_token(owner, "clerk@shop.test", {"manage_settings"});
  // Managing settings does not extend to payouts: even reading them is refused.
  EXPECT_EQ(call("GET", kSettings, nullptr, clerk).status, 403);
  // The account is gone by now, so the value sent is dropped and the answer stays false.
  EXPECT_EQ(call("PUT", "/api/v1/sellers/me", {{"split_payments", true}}, owner).body["split_payments"], false)
      << "the service alone decides card payments";
}

TEST_F(PayoutTest, BanksCarryTheirBankCodes) {
  const std::string owner = register_owner("banks@shop.test");
  auto all = call("GET", "/api/v1/sellers/payout/banks", nullptr, owner);
  ASSERT_EQ(all.status, 200);
  std::map<std::string, std::string> codes;
  // Codes are kept as strings because a number would lose the leading zero of "01". A bank missing
  // from the list reads as an empty string from the map and fails its comparison.
  for (const auto& b : all.body["banks"]) codes[b["name"]] = b["code"];
  EXPECT_EQ(codes["KCB Bank"], "01");
  EXPECT_EQ(codes["Equity Bank"], "68");
  EXPECT_EQ(codes["Co-operative Bank"], "11");
  auto wallets = call("GET", "/api/v1/sellers/payout/banks?type=mobile_money", nullptr, owner);
  for (const auto& b : wallets.body["banks"]) EXPECT_EQ(b["type"], "mobile_money");
  // The loop above passes on an empty list, so this makes sure there was something to check.
  EXPECT_FALSE(wallets.body["banks"].empty());
}

TEST_F(PayoutTest, StoreSettingsSaveInPartsAndRefuseBadValues) {
  const std::string owner = register_owner("general@shop.test");
  const std::string me = "/api/v1/sellers/me";
  ASSERT_EQ(call("PUT", me,
                 {{"tax", {{"enabled", true}, {"rate", 16}, {"name", "VAT"}, {"prices_include", false}}},
                  {"social_links", {{"instagram", "https://instagram.com/duka"}}},
                  {"logo", {{"url", "https://files.test/logo.png"}}}},
                 owner)
                .status,
            200);
  auto merged =
      call("PATCH", me, {{"tax", {{"rate", 8}}}, {"social_links", {{"tiktok", "https://tiktok.com/@duka"}}}}, owner);
  ASSERT_EQ(merged.status, 200) << merged.text;
  // Nested objects merge field by field: sending just the rate changes 16 to 8 and keeps the other
  // three. Replacing the object would have lost them, and the earlier social link too.
  EXPECT_EQ(merged.body["tax"], json({{"enabled", true}, {"rate", 8}, {"name", "VAT"}, {"prices_include", false}}));
  EXPECT_EQ(merged.body["social_links"]["instagram"], "https://instagram.com/duka");
  EXPECT_EQ(merged.body["social_links"]["tiktok"], "https://tiktok.com/@duka");

  // Null means remove, while a field left out of the body stays as it was.
  auto cleared = call("PUT", me, {{"logo", nullptr}, {"tax_id", "P051234567X"}, {"order_suffix", "-KE"}}, owner);
  EXPECT_FALSE(cleared.body.contains("logo")) << "null removes the logo";
  EXPECT_EQ(cleared.body["tax_id"], "P051234567X");

  // The store name is valid, but the tax id is in lower case. One bad field refuses the whole
  // body, so neither value may be saved.
  auto refused = call("PUT", me, {{"store_name", "Renamed"}, {"tax_id", "p051234567x"}}, owner);
  EXPECT_EQ(refused.status, 400);
  auto after = call("GET", me, nullptr, owner).body;
  EXPECT_NE(after["store_name"], "Renamed") << "a refused body changes nothing";
  EXPECT_EQ(after["tax_id"], "P051234567X");
}

TEST_F(PayoutTest, IdentityDocumentsStayPrivateAndTheSubmissionIsChecked) {
  const std::string owner = register_owner("kyc@shop.test");
  // Uploads one identity photo and returns its media record. The check is non-fatal because a
  // lambda that returns a value cannot hold a fatal one.
  auto photo = [&](const std::string& name) {
    // A hex escape takes in as many hex digits as follow it, so the space after \xD8 keeps the
    // text from being read as part of the byte.
    auto r = upload("/api/v1/storage/upload?container=kyc-documents", "\xFF\xD8 jpeg bytes", owner, name);
    EXPECT_EQ(r.status, 201) << r.text;
    return r.body["media"];
  };
  const json front = photo("id_front.jpg");
  // The record carries an id to refer to but no address, unlike a file meant to be shown.
  EXPECT_FALSE(front.contains("url"));
  EXPECT_FALSE(front.contains("blob_url"));
  EXPECT_EQ(upload("/api/v1/storage/upload?container=kyc-documents", "<svg/>", owner, "id.svg").status, 400);
  const json back = photo("id_back.jpg");
  // Not in the media library, and nothing public names the file.
  auto media = call("GET", "/api/v1/sellers/me/media", nullptr, owner);
  EXPECT_EQ(media.text.find(front["_id"].get<std::string>()), std::string::npos);
  // Even someone who knows the id gets 404 from the public file route.
  EXPECT_EQ(call("GET", "/api/v1/storage/files/" + front["_id"].get<std::string>() + ".jpg").status, 404);
  size_t private_files = 0;
  // The walk also yields folders, so regular files alone are counted. Two means the front and back
  // were stored and the refused SVG left nothing on disk.
  for (const auto& f : std::filesystem::recursive_directory_iterator(dir_ / "private" / "kyc"))
    private_files += f.is_regular_file();
  EXPECT_EQ(private_files, 2u);
  const std::string manager = staff_token(owner, "manager@shop.test", {"manage_payouts"});
  // Permission to manage payouts is not enough to add identity documents.
  EXPECT_EQ(upload("/api/v1/storage/upload?container=kyc-documents", "x", manager, "id.jpg").status, 403);

  const std::string submit = "/api/v1/sellers/me/kyc/submit";
  // The starting body is short of one thing, the photo of the back. The spaces around the number
  // are there to be trimmed, and the empty KRA PIN and business name are fine for an individual.
  json body = {{"id_type", "national_id"},     {"id_number", " 12345678 "}, {"kra_pin", ""},
               {"account_type", "individual"}, {"business_name", ""},       {"id_docs", {front}},
               {"business_reg_doc", nullptr}};
  EXPECT_EQ(call("POST", submit, body, owner).body["error"], "Add a photo of the back of your ID.");
  json passport = body;
  passport["id_type"] = "passport";
  passport["id_docs"] = {front, back};
  EXPECT_EQ(call("POST", submit, passport, owner).status, 400) << "a passport has no back";
  // The PIN, the business name and both photos are filled in, so the missing certificate is what
  // the error has to name.
  json partnership = body;
  partnership["account_type"] = "partnership";
  partnership["kra_pin"] = "P051234567X";
  partnership["business_name"] = "Asha & Sons";
  partnership["id_docs"] = {front, back};
  EXPECT_EQ(call("POST", submit, partnership, owner).body["error"],
            "Add your certificate of registration or incorporation.");
  json foreign = body;
  // The second document has an id this shop never uploaded, so it cannot stand in for the back
  // photo.
  foreign["id_docs"] = {front, {{"_id", "0123456789abcdef01234567"}}};
  EXPECT_EQ(call("POST", submit, foreign, owner).status, 400);

  body["id_docs"] = {front, back};
  auto sent = call("POST", submit, body, owner);
  ASSERT_EQ(sent.status, 200) << sent.text;
  EXPECT_EQ(sent.body["status"], "submitted");
  // The last four digits are shown after trimming: " 12345678 " becomes ••••5678.
  EXPECT_EQ(sent.body["id_number_masked"], "••••5678");
  auto kyc = call("GET", "/api/v1/sellers/me/kyc", nullptr, owner);
  EXPECT_EQ(kyc.text.find("12345678"), std::string::npos) << "the whole ID number is never answered";
  // A submission that is waiting for review cannot be sent again.
  EXPECT_EQ(call("POST", submit, body, owner).status, 409);

  // The review asks for a correction; the owner resubmits.
  auto asked =
      call("POST", "/dev/kyc",
           {{"email", "kyc@shop.test"}, {"status", "needs_more_info"}, {"info_request", "The photo is blurred"}});
  ASSERT_EQ(asked.status, 200) << asked.text;
  kyc = call("GET", "/api/v1/sellers/me/kyc", nullptr, owner);
  EXPECT_EQ(kyc.body["status"], "needs_more_info");
  EXPECT_EQ(kyc.body["info_request"], "The photo is blurred");
  // Asking for more information opens the form again, so the body that met a 409 above is now
  // accepted.
  ASSERT_EQ(call("POST", submit, body, owner).status, 200);
  // Resubmitting clears the question, so the owner does not see one already answered.
  EXPECT_TRUE(call("GET", "/api/v1/sellers/me/kyc", nullptr, owner).body["info_request"].is_null());

  ASSERT_EQ(call("POST", "/dev/kyc", {{"email", "kyc@shop.test"}, {"status", "approved"}}).status, 200);
  auto approved = call("GET", kSettings, nullptr, owner).body;
  EXPECT_EQ(approved["kyc_status"], "approved");
  // Approval lifts the starter limit altogether.
  EXPECT_EQ(approved["starter_unlimited"], true);

  // Going back to unverified brings the limit into force again, with a known amount already used.
  ASSERT_EQ(call("POST", "/dev/kyc",
                 {{"email", "kyc@shop.test"},
                  {"status", "unverified"},
                  {"starter_limit_cents", 1'000'000},
                  {"starter_used_cents", 800'000}})
                .status,
            200);
  auto limited = call("GET", kSettings, nullptr, owner).body;
  // 1,000,000 − 800,000 cents leaves 200,000.
  EXPECT_EQ(limited["starter_remaining_cents"], 200'000);
  EXPECT_EQ(limited["starter_unlimited"], false);
}

}  // namespace
}  // namespace tendora::test
