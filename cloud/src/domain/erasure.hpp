#pragma once
// Which records hold a customer's personal data, and what each keeps once it is erased: sales
// and invoices stay for the books without the person's name, e-mail and phone. No storage here.
#include <nlohmann/json.hpp>
#include <string>

namespace tendora {

using nlohmann::json;

struct ErasedCustomer {
  std::string id;
  std::string email;  // trimmed, lower case; empty when the record has none
  std::string phone;  // digits only
};
ErasedCustomer erased_customer(const json& customer);

// An order, abandoned checkout or invoice of this customer, by their id or their e-mail.
bool holds_customer(const json& record, const ErasedCustomer& who);
// A message recipient (an e-mail address or a phone number) that is this customer.
bool addressed_to(const std::string& recipient, const ErasedCustomer& who);

// The customer's own record, kept as an erased stub.
json erase_customer_record(json customer, const std::string& at);
// An order or abandoned checkout: only the town and country of its addresses stay.
json erase_from_sale(json record);
// An invoice: the contact details go; the buyer's KRA PIN stays with the tax record.
json erase_from_invoice(json invoice);

}  // namespace tendora
