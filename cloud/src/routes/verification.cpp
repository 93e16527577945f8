// The shop's identity verification: its state with the starter limit, private document uploads, the
// submission, and (under --dev) a hook that moves the state as the review would.
#include "routes/verification.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "accounts.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/payouts.hpp"
#include "routes/records.hpp"

namespace tendora {
namespace {

// What a shop may collect before its identity is verified.
constexpr int64_t kStarterLimitCents = 5'000'000;
// The kyc table holds one record per shop, stored under the shop's own id, while kyc_documents
// holds one record per uploaded photo.
const char* const kTable = "kyc";
const char* const kDocuments = "kyc_documents";

const std::vector<std::string> kStatuses = {"unverified", "submitted", "in_review", "needs_more_info",
                                            "approved",   "rejected",  "suspended", "grandfathered"};

// A shop that has no record, or a deleted one, gets an empty object, so callers can read fields
// with defaults and need no separate case.
json kyc_record(Db& db, const std::string& shop) {
  auto doc = get_doc(db, shop, kTable, shop);
  return doc && !doc->deleted ? doc->body : json::object();
}

// A missing or unknown status reads as unverified, so a bad value in the record cannot lift the
// limit.
std::string status_of(const json& record) {
  const std::string status = text_of(record, "status");
  return std::find(kStatuses.begin(), kStatuses.end(), status) != kStatuses.end() ? status : "unverified";
}

// Decides both payouts_enabled in kyc_view and starter_unlimited in starter_figures, so the two
// cannot disagree.
bool unlimited(const std::string& status) { return status == "approved" || status == "grandfathered"; }

// Money the service collected for the shop: its paid M-Pesa prompts and card checkouts.
int64_t collected_cents(Db& db, const std::string& shop) {
  auto s = db.prepare("SELECT order_id FROM payments WHERE shop=?1 AND status='paid'");
  s.bind(1, shop);
  int64_t cents = 0;
  while (s.step()) {
    auto order = get_doc(db, shop, "orders", s.text(0));
    // A payment whose order is missing or deleted adds nothing.
    if (!order || order->deleted) continue;
    const json total = order->body.value("total", json(0));
    // Rounding matters because 19.99 * 100 comes out just below 1999 in floating point, and a
    // plain cast would drop a cent.
    if (total.is_number()) cents += std::llround(total.get<double>() * 100);
  }
  return cents;
}

// Builds on starter_figures and puts its kyc_status under the name "status", so the limit is
// worked out in one place for both answers.
json kyc_view(Db& db, const std::string& shop) {
  const json record = kyc_record(db, shop);
  const std::string status = status_of(record);
  json view = starter_figures(db, shop);
  view.erase("kyc_status");
  view["status"] = status;
  view["payouts_enabled"] = unlimited(status);
  // Only the keys named here are copied, and an absent one is answered as null. The record also
  // holds the submission with the full ID number, so copying it whole would expose that.
  for (const char* key : {"grandfather_deadline", "info_request", "reject_reason", "id_number_masked", "account_type",
                          "id_type", "business_name", "submitted_at"})
    view[key] = record.contains(key) ? record[key] : json(nullptr);
  return view;
}

// The uploaded document an id in the submission names, when it is this shop's.
std::optional<std::string> document_id(Db& db, const std::string& shop, const json& ref) {
  // A reference may be a bare id or an object carrying "_id".
  const std::string id = ref.is_string() ? ref.get<std::string>() : ref.is_object() ? text_of(ref, "_id") : "";
  if (!is_object_id(id)) return std::nullopt;
  auto doc = get_doc(db, shop, kDocuments, id);
  if (!doc || doc->deleted) return std::nullopt;
  return id;
}

// Looks at the text after the last dot, in lower case: "front.side.JPG" gives ".jpg", and a name
// without a dot gives null. The pointer returned is to a literal, so it outlives the call, and the
// stored file takes its extension from this fixed list.
const char* photo_extension(const std::string& filename) {
  const auto dot = filename.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : lower(filename.substr(dot));
  for (const char* allowed : {".jpg", ".jpeg", ".png", ".webp"})
    if (ext == allowed) return allowed;
  return nullptr;
}

}  // namespace

// Works from the shop's record where it has its own figures, and otherwise from the standard limit
// and the paid payments. The limit is reported for verified shops too, so readers must look at
// starter_unlimited before applying it.
json starter_figures(Db& db, const std::string& shop) {
  const json record = kyc_record(db, shop);
  const std::string status = status_of(record);
  const json limit_field = record.value("starter_limit_cents", json(kStarterLimitCents));
  // A stored null or a non-integer falls back to the standard 5,000,000 cents, which is 50,000 in
  // whole currency units.
  const int64_t limit = limit_field.is_number_integer() ? limit_field.get<int64_t>() : kStarterLimitCents;
  const json used_field = record.value("starter_used_cents", json(nullptr));
  // A whole number in the record replaces the sum over payments, which then is not computed at
  // all.
  const int64_t used = used_field.is_number_integer() ? used_field.get<int64_t>() : collected_cents(db, shop);
  return json{{"kyc_status", status},
              {"starter_limit_cents", limit},
              {"starter_used_cents", used},
              {"starter_remaining_cents", std::max<int64_t>(0, limit - used)},
              {"starter_unlimited", unlimited(status)}};
}

Result<json> store_kyc_document(Ctx& c, const httplib::MultipartFormData& file) {
  // The owner check sits in the function itself, so it holds for whichever route calls it.
  if (!c.who.owner) return forbidden("Only the store owner can do this", "owner_only");
  const char* ext = photo_extension(file.filename);
  if (!ext) return bad_request("Upload a photo (JPEG, PNG or WebP)", "invalid_file");
  if (file.content.empty()) return bad_request("The photo is empty", "invalid_file");
  const std::string id = object_id();
  const std::filesystem::path dir = std::filesystem::path(c.app.config.data_dir) / "private" / "kyc" / c.shop();
  // With an error_code the call reports failure instead of throwing, and a directory that already
  // exists is no error.
  std::error_code made;
  std::filesystem::create_directories(dir, made);
  std::ofstream out(dir / (id + ext), std::ios::binary);
  out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
  // Closing flushes the buffered bytes, so the check below must come after it to notice a write
  // that fails at the end, as on a full disk.
  out.close();
  if (made || !out) return internal("The document could not be stored");
  json media = {{"filename", file.filename},   {"content_type", file.content_type},
                {"size", file.content.size()}, {"container", "kyc-documents"},
                {"stored_as", id + ext},       {"uploaded_at", now_iso()}};
  // The record is written only once the file is on disk, so a failed upload leaves no record
  // pointing at nothing.
  json saved = c.app.store->write([&](WriteTx& tx) { return tx.put(c.shop(), kDocuments, id, media); });
  // The name on disk stays in the stored record and is left out of the answer.
  saved.erase("stored_as");
  c.status = 201;
  return json{{"media", saved}};
}

void add_verification_routes(App& app) {
  app.route("GET", "/api/v1/sellers/me/kyc", {Gate::Session, owner_only(), false},
            [](Ctx& c) -> Result<json> { return c.app.store->read([&](Db& db) { return kyc_view(db, c.shop()); }); });

  app.route("POST", "/api/v1/sellers/me/kyc/submit", {Gate::Session, owner_only()}, [](Ctx& c) -> Result<json> {
    TRY(submission, kyc_submission(c.body));
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      json record = kyc_record(tx.db(), c.shop());
      const std::string status = status_of(record);
      // The states left after these refusals, which are unverified, needs_more_info, rejected and
      // grandfathered, may submit.
      if (status == "submitted" || status == "in_review")
        return conflict("Your documents are already with our verification team", "kyc_in_review");
      if (status == "approved") return conflict("Your identity is already verified", "kyc_approved");
      if (status == "suspended") return forbidden("Payouts are suspended pending a compliance review", "kyc_suspended");

      const std::string id_type = submission["id_type"];
      const json docs = c.body.value("id_docs", json::array());
      if (!docs.is_array()) return bad_request("id_docs must be a list of uploaded photos");
      json photos = json::array();
      for (const auto& ref : docs) {
        // The lookup is by this shop, so an id from another shop's upload is refused. One bad
        // reference refuses the whole submission.
        auto id = document_id(tx.db(), c.shop(), ref);
        if (!id) return bad_request("A photo of the submission was not uploaded to this store", "invalid_document");
        photos.push_back(*id);
      }
      // The order of the checks picks the message. If two photos are needed, none asks for the
      // front, one asks for the back, and three are refused.
      const size_t needed = id_photos_needed(id_type);
      if (photos.empty()) return bad_request("Add a photo of the front of your ID.");
      if (photos.size() < needed) return bad_request("Add a photo of the back of your ID.");
      if (photos.size() > needed) return bad_request("Send only the photos of the chosen ID", "invalid_document");

      const bool registered = submission["account_type"] != "individual";
      // An absent certificate and an explicit null are treated alike.
      const json cert_ref = c.body.value("business_reg_doc", json(nullptr));
      json certificate = nullptr;
      // The certificate is required for each account type except "individual", and refused for
      // that one.
      if (registered) {
        auto id = cert_ref.is_null() ? std::nullopt : document_id(tx.db(), c.shop(), cert_ref);
        if (!id) return bad_request("Add your certificate of registration or incorporation.");
        certificate = *id;
      } else if (!cert_ref.is_null()) {
        return bad_request("A certificate is sent for a registered business only", "invalid_document");
      }

      // The review reads the whole record; the seller's screens only ever see it masked.
      for (const char* key : {"info_request", "reject_reason"}) record.erase(key);
      // Keys of the submission replace their old values, while others, such as a limit set for
      // this shop, stay in the record.
      record.update(submission);
      // The mask is stored beside the number because kyc_view copies fields and masks nothing
      // itself.
      record["id_number_masked"] = mask_id_number(submission["id_number"]);
      record["id_docs"] = photos;
      // Written even when null, so a resubmission as an individual clears the certificate of an
      // earlier one.
      record["business_reg_doc"] = certificate;
      record["status"] = "submitted";
      record["submitted_at"] = now_iso();
      tx.put(c.shop(), kTable, c.shop(), record);

      // The account type is copied to the seller record in the same transaction, so the two
      // records change together.
      json seller = seller_record(tx.db(), c.shop());
      seller["business_type"] = submission["account_type"];
      tx.put(c.shop(), "sellers", c.shop(), seller);
      return kyc_view(tx.db(), c.shop());
    });
  });

  // The review's decisions, for trying the screens: {"email", "status", "info_request",
  // "reject_reason", "grandfather_deadline", "starter_limit_cents", "starter_used_cents"}.
  app.route("POST", "/dev/kyc", {Gate::Loopback, signed_in(), true}, [](Ctx& c) -> Result<json> {
    const std::string status = c.body.value("status", "");
    if (std::find(kStatuses.begin(), kStatuses.end(), status) == kStatuses.end())
      return bad_request("status must be one of the verification states");
    const std::string email = lower(c.body.value("email", ""));
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      auto account = account_by_email(tx.db(), email);
      if (!account) return not_found("No login with that e-mail");
      json record = kyc_record(tx.db(), account->shop);
      record["status"] = status;
      // Keys that are not sent keep their stored values.
      for (const char* key : {"info_request", "reject_reason", "grandfather_deadline"})
        if (c.body.contains(key)) record[key] = c.body[key];
      for (const char* key : {"starter_limit_cents", "starter_used_cents"})
        if (c.body.contains(key)) {
          // Null is accepted and undoes an override: starter_figures then returns to the standard
          // limit or the summed payments. With the standard limit, a starter_used_cents of
          // 4,900,000 leaves 100,000.
          if (!c.body[key].is_number_integer() && !c.body[key].is_null())
            return bad_request(std::string(key) + " must be whole cents");
          record[key] = c.body[key];
        }
      tx.put(account->shop, kTable, account->shop, record);
      return kyc_view(tx.db(), account->shop);
    });
  });
}

}  // namespace tendora
