#pragma once
// Customer invoices as rules: the lines and totals of a new invoice, payment terms, and the status a
// stored invoice shows on a given day. No storage or HTTP here.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/result.hpp"

namespace tendora {

using nlohmann::json;

// Days from the issue date to the due date for a terms key; nothing for an unknown key.
std::optional<int> invoice_term_days(std::string_view terms);

// What the invoice is composed from besides the request: the customer's orders to bill (already
// checked to be theirs and unbilled), their tax exemption and their usable store credit.
struct InvoiceSources {
  std::vector<json> orders;
  bool tax_exempt = false;
  double store_credit = 0;
};

// The priced body of a new invoice from a create request: customer, lines (order lines first),
// and every total. A line without a description, a quantity that is not above 0 or a rate below 0
// is refused with the line's number and text: nothing is dropped from what is billed.
Result<json> compose_invoice(const json& request, const InvoiceSources& sources);

// "Sugar 1kg and 2 more": an order's items in a few words.
std::string order_summary(const json& order);

// The lines an order adds: one line for the whole order ("consolidate"), or its items with one
// more line for what the items do not add up to (shipping, fees, discounts) ("itemize").
std::vector<json> order_lines(const json& order, bool itemize);

// The stored state is one of draft, sent, viewed, paid, void. Shown, a sent or viewed invoice is
// overdue from the day after its due date, counted in Kenyan calendar days.
struct InvoiceStatus {
  std::string status;
  int days_overdue = 0;
};
InvoiceStatus invoice_status(const json& invoice, int64_t now_ms);

// The invoice as read: `stored_status`, the shown `status` and, when overdue, `days_overdue`.
json present_invoice(json invoice, int64_t now_ms);

// True when the list tab (all, draft, outstanding, overdue, paid, void) holds a shown status.
bool in_invoice_tab(std::string_view tab, std::string_view shown_status);

// "INV-0001".
std::string invoice_number(int64_t n);

}  // namespace tendora
