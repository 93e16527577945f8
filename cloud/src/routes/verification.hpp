#pragma once
// The shop's identity verification as other route groups need it.
#include "app.hpp"

namespace tendora {

// The collection limit of a shop not verified yet: `kyc_status`, `starter_limit_cents`,
// `starter_used_cents`, `starter_remaining_cents`, `starter_unlimited`.
json starter_figures(Db& db, const std::string& shop);

// Keeps an identity document out of the public uploads: stored under the data directory's private
// part, answered without an address, and readable by the review alone.
Result<json> store_kyc_document(Ctx& c, const httplib::MultipartFormData& file);

}  // namespace tendora
