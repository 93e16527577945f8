/*
 * Draws an invoice as an A4 PDF with cairo and returns its bytes as a string, along with the text
 * forms of quantities, amounts and days it prints. invoice_pdf() works from top to bottom through
 * a Sheet, whose cursor `y` is shared by all drawing: text() and rule() draw at the cursor without
 * moving it, and down() moves it and starts new pages. Figures are printed as the invoice holds
 * them, not computed again from the lines.
 */
#include "invoice_pdf.hpp"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "domain/clock.hpp"

namespace tendora {
namespace {

using nlohmann::json;

constexpr double kWidth = 595.28;  // A4 in points
constexpr double kHeight = 841.89;
constexpr double kMargin = 48;
// Lowest cursor position still used, 777.89 points from the top; down() breaks the page beyond it.
constexpr double kBottom = kHeight - 64;

// A missing member or one of another type reads as empty text, so a gap in the invoice leaves a
// blank instead of stopping the PDF.
std::string text_at(const json& j, const char* key) {
  if (!j.is_object()) return "";
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

double number_at(const json& j, const char* key) {
  if (!j.is_object()) return 0;
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : 0;
}

// One page after another, with a cursor that breaks to a new page near the bottom.
class Sheet {
 public:
  // cairo sends the PDF through write() into `out` piece by piece, so `out` must outlive the
  // sheet.
  explicit Sheet(std::string& out)
      : surface_(cairo_pdf_surface_create_for_stream(&Sheet::write, &out, kWidth, kHeight), cairo_surface_destroy),
        cr_(cairo_create(surface_.get()), cairo_destroy) {}

  void title(const std::string& t) {
    cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE, t.c_str());
  }

  // Draws `s` with its left edge at x (or its right edge, when `right`), cut to fit `max_width`.
  void text(double x, const std::string& s, double size, bool bold = false, bool right = false, double max_width = 0,
            double grey = 0.13) {
    cairo_t* cr = cr_.get();
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, grey, grey, grey);
    std::string shown = s;
    if (max_width > 0) shown = fit(shown, max_width);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, shown.c_str(), &ext);
    // `y` is the baseline of the text. For right-aligned text the measured advance is taken off x,
    // so figures of different lengths end at the same edge.
    cairo_move_to(cr, right ? x - ext.x_advance : x, y);
    cairo_show_text(cr, shown.c_str());
  }

  void rule(double from, double to, double grey = 0.85) {
    cairo_t* cr = cr_.get();
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_set_line_width(cr, 0.75);
    cairo_move_to(cr, from, y);
    cairo_line_to(cr, to, y);
    cairo_stroke(cr);
  }

  // Draws see-through at the cursor and leaves the cursor where it is. The negative angle tilts
  // the word upwards to the right, by about 14 degrees; save and restore keep that rotation off
  // whatever is drawn next.
  void stamp(const std::string& word, double r, double g, double b) {
    cairo_t* cr = cr_.get();
    cairo_save(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 40);
    cairo_set_source_rgba(cr, r, g, b, 0.55);
    // The start point is set before the rotation, so it is a plain page position; set afterwards,
    // it would be turned around the page corner.
    cairo_move_to(cr, kMargin + 40, y);
    cairo_rotate(cr, -0.25);
    cairo_show_text(cr, word.c_str());
    cairo_restore(cr);
  }

  // Call it before drawing a row, not after. From 770, down(14) would reach 784, past the limit,
  // so the page is closed and the cursor returns to 60; the rest of the step is dropped.
  void down(double points) {
    y += points;
    if (y > kBottom) {
      cairo_show_page(cr_.get());
      y = kMargin + 12;
    }
  }

  // Must run before the output is used: it emits the last page, lets go of the drawing context,
  // and then makes cairo write the remainder of the document.
  void finish() {
    cairo_show_page(cr_.get());
    cr_.reset();
    cairo_surface_finish(surface_.get());
  }

  double y = kMargin + 12;

 private:
  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  }

  std::string fit(std::string s, double max_width) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr_.get(), s.c_str(), &ext);
    if (ext.x_advance <= max_width) return s;
    while (!s.empty()) {
      // Drop whole UTF-8 characters, never half of one.
      do s.pop_back();
      while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80);
      std::string tried = s + "…";
      cairo_text_extents(cr_.get(), tried.c_str(), &ext);
      if (ext.x_advance <= max_width) return tried;
    }
    return s;
  }

  // Declared before cr_ so that it is created first and destroyed last; the context draws on this
  // surface.
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_;
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr_;
};

}  // namespace

// Rounds to three decimals, then strips closing zeros and a bare point: 2.5 goes from "2.500" to
// "2.5", and 100 from "100.000" to "100". The point stops the stripping, so zeros of the whole
// part stay.
std::string quantity_text(double q) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", q);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Works in whole cents so that rounding carries over: 1.999 becomes 200 cents and prints "2.00".
std::string money_text(double amount) {
  const long long cents = std::llround(std::fabs(amount) * 100);
  std::string whole = std::to_string(cents / 100);
  // Puts in commas from the right, so earlier positions stay valid: "1234567" becomes "1234,567"
  // and then "1,234,567".
  for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<size_t>(i), ",");
  char frac[4];
  std::snprintf(frac, sizeof frac, "%02lld", cents % 100);
  // The sign depends on the rounded cents as well, so -0.004 prints "0.00" and not "-0.00".
  return (amount < 0 && cents ? "-" : "") + whole + "." + frac;
}

// Gives the calendar day on a clock three hours ahead of UTC: 22:30 UTC on 31 January is already 1
// February. Text that parse_iso() cannot read gives an empty string.
std::string day_text(const std::string& iso) {
  const auto ms = parse_iso(iso);
  if (!ms) return "";
  const std::time_t t = static_cast<std::time_t>((*ms + int64_t{3} * 3600000) / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d %b %Y", &tm);
  // Drops the leading zero of the day, "01 Feb" to "1 Feb".
  return buf[0] == '0' ? buf + 1 : buf;
}

// `invoice` must be a JSON object, since value() throws on other types; `seller` is read only
// through text_at() and may be anything.
std::string invoice_pdf(const json& invoice, const json& seller) {
  std::string out;
  Sheet s(out);
  const std::string number = text_at(invoice, "invoice_number");
  const std::string currency = text_at(invoice, "currency").empty() ? "KES" : text_at(invoice, "currency");
  auto money = [&](double v) { return currency + " " + money_text(v); };
  s.title("Invoice " + number);
  const double right = kWidth - kMargin;

  const std::string store = text_at(seller, "store_name").empty() ? "Your store" : text_at(seller, "store_name");
  // The left and right texts share a row because the cursor stays put until down().
  s.text(kMargin, store, 18, true, false, 300);
  s.text(right, "INVOICE", 22, true, true);
  s.down(20);
  const std::string email =
      text_at(seller, "business_email").empty() ? text_at(seller, "email") : text_at(seller, "business_email");
  s.text(kMargin, email, 10, false, false, 300, 0.4);
  s.text(right, number, 11, true, true);
  s.down(15);
  // The date stands on this same row, so the step down is taken whether or not there is a PIN.
  if (!text_at(seller, "tax_id").empty())
    s.text(kMargin, "PIN: " + text_at(seller, "tax_id"), 10, false, false, 0, 0.4);
  s.text(right, "Date: " + day_text(text_at(invoice, "issue_date")), 10, false, true, 0, 0.4);
  s.down(15);
  const std::string due = day_text(text_at(invoice, "due_date"));
  s.text(right, due.empty() ? "Due on receipt" : "Due: " + due, 10, false, true, 0, 0.4);
  s.down(30);

  const json customer = invoice.value("customer", json::object());
  s.text(kMargin, "BILL TO", 9, true, false, 0, 0.45);
  s.down(15);
  s.text(kMargin, text_at(customer, "name"), 12, true, false, 300);
  for (const char* field : {"email", "phone", "address"})
    if (!text_at(customer, field).empty()) {
      s.down(14);
      s.text(kMargin, text_at(customer, field), 10, false, false, 300, 0.3);
    }
  if (!text_at(customer, "kra_pin").empty()) {
    s.down(14);
    s.text(kMargin, "PIN: " + text_at(customer, "kra_pin"), 10, false, false, 0, 0.3);
  }
  if (!text_at(invoice, "po_number").empty()) {
    s.down(14);
    s.text(kMargin, "PO / Reference: " + text_at(invoice, "po_number"), 10, false, false, 300, 0.3);
  }
  s.down(32);

  // Right edges of the two number columns. Descriptions get 340 - 48 - 40 = 252 points, which
  // leaves room for the quantity.
  const double qty_x = 340, rate_x = 440;
  s.text(kMargin, "ITEM", 9, true, false, 0, 0.45);
  s.text(qty_x, "QTY", 9, true, true, 0, 0.45);
  s.text(rate_x, "RATE", 9, true, true, 0, 0.45);
  s.text(right, "AMOUNT", 9, true, true, 0, 0.45);
  s.down(8);
  s.rule(kMargin, right);
  for (const auto& item : invoice.value("items", json::array())) {
    s.down(18);
    s.text(kMargin, text_at(item, "description"), 10, false, false, qty_x - kMargin - 40);
    s.text(qty_x, quantity_text(number_at(item, "quantity")), 10, false, true);
    s.text(rate_x, money_text(number_at(item, "unit_price")), 10, false, true);
    s.text(right, money_text(number_at(item, "amount")), 10, false, true);
  }
  s.down(10);
  s.rule(kMargin, right);

  // Steps down before drawing, so a row that is left out leaves no gap.
  auto total_row = [&](const std::string& label, const std::string& value, bool bold = false) {
    s.down(bold ? 22 : 17);
    s.text(rate_x, label, bold ? 12 : 10, bold, true, 0, bold ? 0.13 : 0.35);
    s.text(right, value, bold ? 12 : 10, bold, true);
  };
  total_row("Subtotal", money(number_at(invoice, "subtotal")));
  if (number_at(invoice, "discount") > 0) total_row("Discount", "−" + money(number_at(invoice, "discount")));
  if (number_at(invoice, "tax_amount") > 0)
    total_row("VAT (" + quantity_text(number_at(invoice, "tax_rate")) + "%)", money(number_at(invoice, "tax_amount")));
  if (number_at(invoice, "store_credit_applied") > 0)
    total_row("Store credit", "−" + money(number_at(invoice, "store_credit_applied")));
  total_row("Total due", money(number_at(invoice, "total")), true);

  // `stored_status` wins over `status` when both are present.
  const std::string state =
      text_at(invoice, "stored_status").empty() ? text_at(invoice, "status") : text_at(invoice, "stored_status");
  if (state == "paid") {
    s.stamp("PAID", 0.18, 0.49, 0.2);
    s.down(24);
    s.text(kMargin, "PAID " + day_text(text_at(invoice, "paid_at")), 12, true);
  } else if (state == "void") {
    s.stamp("VOID", 0.6, 0.6, 0.6);
  }
  for (const auto& [label, field] : {std::pair{"NOTES", "notes"}, std::pair{"TERMS & CONDITIONS", "terms_notes"},
                                     std::pair{"VOID REASON", "void_reason"}}) {
    const std::string body = text_at(invoice, field);
    if (body.empty()) continue;
    s.down(28);
    s.text(kMargin, label, 9, true, false, 0, 0.45);
    // Each typed line on its own line; long ones are cut at the page edge.
    size_t from = 0;
    // Empty lines still move the cursor, so "a\n\nb" takes three steps. The <= lets text that ends
    // in a line break have its last empty line; substr() accepts a start equal to the size.
    while (from <= body.size()) {
      const size_t end = body.find('\n', from);
      s.down(14);
      s.text(kMargin, body.substr(from, end == std::string::npos ? std::string::npos : end - from), 10, false, false,
             right - kMargin, 0.3);
      if (end == std::string::npos) break;
      from = end + 1;
    }
  }
  s.finish();
  return out;
}

}  // namespace tendora
