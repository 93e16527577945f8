#pragma once
// Where a shop's payouts go and who the shop is: the M-Pesa and bank account rules, the banks the
// service pays out to, the KRA PIN, the store settings a seller may change and the identity
// submission. No storage or HTTP here.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "domain/result.hpp"

namespace tendora {

using nlohmann::json;

struct PayoutBank {
  std::string name;
  std::string code;  // the Central Bank of Kenya's bank code; the provider's code for mobile money
  std::string type;  // "bank", or "mobile_money…" for wallets, which the bank form leaves out
};
const std::vector<PayoutBank>& payout_banks();

// Blanks and dashes dropped, "+254…" to "254…", a leading 0 (10 characters or more) to "254".
std::string normalise_mpesa_phone(std::string phone);
// A, or P, nine digits and one capital letter.
bool is_kra_pin(std::string_view pin);

// The payout account to store from a request body (method, M-Pesa type and number, Paybill
// reference or bank details, normalised), or a 400 naming the first wrong field.
Result<json> payout_account(const json& body);
// Accounts the provider settles to directly: personal M-Pesa and banks, not tills or Paybills.
bool settles_instantly(const json& account);

// The store settings of a seller update, each of a known kind; a 400 for the first wrong one.
Status check_store_settings(const json& changes);

// An identity submission, normalised (ID number trimmed, PIN upper-cased, business name kept for
// registered businesses only), or a 400 with the first wrong field. Documents are checked by the
// caller, which knows what was uploaded.
Result<json> kyc_submission(const json& body);
// How many ID photos the ID type needs: a passport has no back.
size_t id_photos_needed(const std::string& id_type);
// "••••5678": all but the last four characters hidden.
std::string mask_id_number(const std::string& number);

}  // namespace tendora
