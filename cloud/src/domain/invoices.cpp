/*
 * Turns a create request and the customer's unbilled orders into a priced invoice, and works out
 * what status a stored invoice shows at a given moment. compose_invoice checks the request,
 * gathers order lines and typed lines, and then computes discount, tax, store credit and total in
 * that order. Its result has no status, number or due date. For reading, invoice_status derives
 * "overdue" from the stored status and due date, present_invoice writes it into a copy, and
 * in_invoice_tab filters on that shown status.
 */
#include "domain/invoices.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <regex>

#include "domain/clock.hpp"
#include "domain/sale.hpp"

namespace tendora {
namespace {

constexpr int64_t kDayMs = 86400000;
// Kenya keeps East Africa Time all year: UTC+3, no daylight saving.
constexpr int64_t kNairobiOffsetMs = int64_t{3} * 3600000;
constexpr size_t kMaxLines = 200;

std::string text(const json& j, const char* key) {
  if (!j.is_object()) return "";
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// The fallback also covers numbers sent as strings and values that are not finite. Callers choose
// it to decide what a missing number means: a harmless default, or a value that the next test
// refuses.
double number_at(const json& j, const char* key, double fallback = 0) {
  if (!j.is_object()) return fallback;
  auto it = j.find(key);
  return it != j.end() && it->is_number() && std::isfinite(it->get<double>()) ? it->get<double>() : fallback;
}

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Numbers the calendar days in Nairobi, so subtracting two results counts midnights passed and not
// blocks of 24 hours. 21:00 UTC on 1 January 1970 is 75600000 ms; with the offset it is 86400000,
// which is day 1.
int64_t nairobi_day(int64_t ms) {
  const int64_t t = ms + kNairobiOffsetMs;
  // Integer division rounds toward zero, which would put the last moments before the epoch in day
  // 0. The second form rounds down: t = -1 gives -86400000 / 86400000 = -1.
  return t >= 0 ? t / kDayMs : (t - kDayMs + 1) / kDayMs;
}

// "Line 2 (Delivery)" names a refused line the way the form shows it.
std::string line_name(size_t index, const std::string& description) {
  std::string out = "Line " + std::to_string(index + 1);
  if (!description.empty()) out += " (" + description + ")";
  return out;
}

}  // namespace

// 0 is a real answer, for payment on receipt, so callers must test whether there is a value and
// not whether it is non-zero.
std::optional<int> invoice_term_days(std::string_view terms) {
  if (terms == "due_on_receipt") return 0;
  if (terms == "net_7") return 7;
  if (terms == "net_14") return 14;
  if (terms == "net_30") return 30;
  return std::nullopt;
}

// Items without a title are left out of the count too: three items of which one is untitled give
// "and 1 more".
std::string order_summary(const json& order) {
  std::vector<std::string> titles;
  for (const auto& item : order.value("items", json::array()))
    if (item.is_object() && !text(item, "title").empty()) titles.push_back(text(item, "title"));
  if (titles.empty()) return "";
  if (titles.size() == 1) return titles.front();
  return titles.front() + " and " + std::to_string(titles.size() - 1) + " more";
}

std::vector<json> order_lines(const json& order, bool itemize) {
  const std::string number = text(order, "order_number");
  const double total = round2(number_at(order, "total"));
  std::vector<json> lines;
  // The single line takes the order's own total, so the items are read only for the description
  // and their prices play no part.
  if (!itemize) {
    std::string description = "Order " + number;
    if (const auto summary = order_summary(order); !summary.empty()) description += " — " + summary;
    lines.push_back({{"description", description},
                     {"quantity", 1},
                     {"unit_price", total},
                     {"amount", total},
                     {"order_id", order.value("_id", "")}});
    return lines;
  }
  double listed = 0;
  for (const auto& item : order.value("items", json::array())) {
    if (!item.is_object()) continue;
    std::string title = text(item, "title");
    if (const auto variant = text(item, "variant_name"); !variant.empty()) title += " (" + variant + ")";
    title += " · ";
    title += number;
    // An item without a quantity counts as one, and one without a price as 0. Whatever that leaves
    // out of the order's total ends up in the balancing line below.
    const double qty = number_at(item, "quantity", 1);
    const double price = number_at(item, "price");
    const double amount = round2(qty * price);
    // Rounding at each step keeps floating-point residue out of the sum, which would otherwise
    // show up as a tiny balancing line. With items of 2 × 150 and 1 × 80, `listed` is 380: an
    // order total of 530 adds a line of 150, and a total of 350 adds one of -30.
    listed = round2(listed + amount);
    lines.push_back({{"description", title},
                     {"quantity", qty},
                     {"unit_price", price},
                     {"amount", amount},
                     {"order_id", order.value("_id", "")}});
  }
  // Shipping, fees and order discounts keep the order's own total on the invoice.
  if (const double rest = round2(total - listed); rest != 0)
    lines.push_back({{"description", "Shipping, fees and discounts · " + number},
                     {"quantity", 1},
                     {"unit_price", rest},
                     {"amount", rest},
                     {"order_id", order.value("_id", "")}});
  return lines;
}

// Returns at the first problem, so the seller sees one message at a time. The orders in `sources`
// are taken as already checked; only the request is validated here.
Result<json> compose_invoice(const json& request, const InvoiceSources& sources) {
  if (!request.is_object()) return bad_request("Send the invoice as a JSON object");
  const json given = request.value("customer", json::object());
  const std::string name = trimmed(text(given, "name"));
  if (name.empty()) return bad_request("Enter the customer's name.", "missing_name");
  const std::string email = trimmed(text(given, "email"));
  // Static, so the pattern is compiled once and not for each invoice. It asks only for one @ and a
  // dot in the part after it. An empty e-mail is allowed and skips the test.
  static const std::regex email_shape(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)");
  if (!email.empty() && !std::regex_match(email, email_shape))
    return bad_request("Enter a valid email address.", "invalid_email");
  json customer = {{"name", name},
                   {"email", email},
                   {"phone", trimmed(text(given, "phone"))},
                   {"address", trimmed(text(given, "address"))},
                   {"kra_pin", upper(trimmed(text(given, "kra_pin")))}};
  if (const auto buyer = text(request, "buyer_id"); !buyer.empty()) customer["buyer_id"] = buyer;

  const json sent_items = request.value("items", json::array());
  if (!sent_items.is_array()) return bad_request("items must be a list of lines");
  if (sent_items.size() > kMaxLines) return bad_request("An invoice holds at most 200 lines.");
  json items = json::array();
  double items_subtotal = 0;
  for (size_t i = 0; i < sent_items.size(); ++i) {
    const json& line = sent_items[i];
    const std::string description = trimmed(text(line, "description"));
    if (description.empty())
      return bad_request(line_name(i, "") + " has no description. Describe it or remove the line.", "invalid_line");
    // The fallback of 0 makes a missing or non-numeric quantity fail the test below.
    const double qty = number_at(line, "quantity", 0);
    if (!(qty > 0)) return bad_request(line_name(i, description) + ": the quantity must be above 0.", "invalid_line");
    // Here the fallback is -1, because 0 is an accepted rate: a free line passes, while a line
    // with no rate is refused.
    const double price = number_at(line, "unit_price", -1);
    if (!(price >= 0)) return bad_request(line_name(i, description) + ": enter a rate of 0 or more.", "invalid_line");
    const double amount = round2(qty * price);
    items_subtotal += amount;
    items.push_back({{"description", description}, {"quantity", qty}, {"unit_price", price}, {"amount", amount}});
  }
  items_subtotal = round2(items_subtotal);

  // Anything other than "itemize", a missing value included, bills each order as one line.
  const std::string mode = text(request, "consolidation_mode") == "itemize" ? "itemize" : "consolidate";
  json lines = json::array();
  json order_ids = json::array();
  double orders_total = 0, orders_tax = 0;
  for (const auto& order : sources.orders) {
    orders_total += number_at(order, "total");
    // Kept for information only. The tax is not added to the invoice total below, which takes each
    // order at its full `total`.
    orders_tax += number_at(order, "tax");
    order_ids.push_back(order.value("_id", ""));
    for (auto& l : order_lines(order, mode == "itemize")) lines.push_back(std::move(l));
  }
  orders_total = round2(orders_total);
  orders_tax = round2(orders_tax);
  // Either source is enough: an invoice can be made of orders alone or of typed lines alone.
  if (items.empty() && sources.orders.empty())
    return bad_request("Add at least one item or select an unbilled order to invoice.", "empty_invoice");
  for (auto& l : items) lines.push_back(std::move(l));

  const std::string terms = text(request, "terms").empty() ? "due_on_receipt" : text(request, "terms");
  if (!invoice_term_days(terms)) return bad_request("Unknown payment terms", "invalid_terms");

  // The discount applies to the typed lines and cannot exceed them, so it never reduces the billed
  // orders. clamp needs its bounds in order, which holds because the quantities are above 0 and
  // the rates are not negative.
  const double discount = round2(std::clamp(number_at(request, "discount"), 0.0, items_subtotal));
  const double tax_rate = sources.tax_exempt ? 0 : std::clamp(number_at(request, "tax_rate"), 0.0, 100.0);
  // The rate is a percentage, so amount × rate is already in hundredths: rounding that and
  // dividing by 100 gives two decimals. For 99.99 at 16, 1599.84 rounds to 1600 and the tax is
  // 16.00. Order totals are not taxed again.
  const double tax_amount = sources.tax_exempt ? 0 : std::round((items_subtotal - discount) * tax_rate) / 100;
  const double before_credit = orders_total + items_subtotal - discount + tax_amount;
  const bool apply_credit = request.value("apply_store_credit", false) && sources.store_credit > 0;
  // Credit covers at most what is owed. With orders of 500, items of 1000, a discount of 100 and
  // tax of 144, 1544 is due: a credit of 2000 uses 1544 and leaves 0, while a credit of 300 leaves
  // 1244.
  const double credit = apply_credit ? round2(std::min(sources.store_credit, std::max(0.0, before_credit))) : 0;
  const double total = round2(std::max(0.0, before_credit - credit));

  json out = {{"customer", customer},
              {"items", lines},
              {"currency", text(request, "currency").empty() ? "KES" : upper(text(request, "currency"))},
              {"orders_total", orders_total},
              {"orders_tax", orders_tax},
              {"items_subtotal", items_subtotal},
              {"subtotal", round2(orders_total + items_subtotal)},
              {"discount", discount},
              {"tax_rate", tax_rate},
              {"tax_amount", tax_amount},
              {"store_credit_applied", credit},
              {"total", total},
              {"terms", terms},
              {"notes", trimmed(text(request, "notes"))},
              {"terms_notes", trimmed(text(request, "terms_notes"))}};
  // Repeated at the top level because holds_customer in the erasure rules looks for buyer_id there
  // and not inside `customer`.
  if (customer.contains("buyer_id")) out["buyer_id"] = customer["buyer_id"];
  if (!order_ids.empty()) {
    out["linked_order_ids"] = order_ids;
    out["consolidation_mode"] = mode;
  }
  if (const auto po = trimmed(text(request, "po_number")); !po.empty()) out["po_number"] = po;
  return out;
}

// Only sent and viewed invoices can become overdue. Draft, paid and void are returned as stored,
// however old the due date.
InvoiceStatus invoice_status(const json& invoice, int64_t now_ms) {
  const std::string stored = text(invoice, "status");
  if (stored != "sent" && stored != "viewed") return {stored.empty() ? "draft" : stored, 0};
  const auto due = parse_iso(text(invoice, "due_date"));
  // Without a readable due date there is nothing to be late against, so the stored status stands.
  if (!due) return {stored, 0};
  // Due at 20:00 UTC, which is 23:00 in Nairobi, and read at 21:30 UTC the same day, an invoice is
  // already 1 day late: only 90 minutes have passed, but so has midnight there.
  const int64_t late = nairobi_day(now_ms) - nairobi_day(*due);
  if (late <= 0) return {stored, 0};
  return {"overdue", static_cast<int>(late)};
}

// Expects the invoice as stored. Given its own output, it would record "overdue" as the stored
// status and lose the day count.
json present_invoice(json invoice, int64_t now_ms) {
  const InvoiceStatus shown = invoice_status(invoice, now_ms);
  invoice["stored_status"] = text(invoice, "status").empty() ? "draft" : text(invoice, "status");
  invoice["status"] = shown.status;
  if (shown.status == "overdue")
    invoice["days_overdue"] = shown.days_overdue;
  else
    invoice.erase("days_overdue");
  return invoice;
}

// `shown` must come from invoice_status, since "overdue" is worked out there. An overdue invoice
// is listed under both "outstanding" and "overdue", and an unknown tab holds nothing unless a
// status has that very name.
bool in_invoice_tab(std::string_view tab, std::string_view shown) {
  if (tab.empty() || tab == "all") return true;
  if (tab == "outstanding") return shown == "sent" || shown == "viewed" || shown == "overdue";
  return tab == shown;
}

std::string invoice_number(int64_t n) {
  char buf[32];
  // Four digits is a minimum width, not a limit: 7 gives INV-0007 and 12345 gives INV-12345. The
  // longest 64-bit value still fits the buffer.
  std::snprintf(buf, sizeof buf, "INV-%04lld", static_cast<long long>(n));
  return buf;
}

}  // namespace tendora
