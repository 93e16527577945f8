/*
 * Moves stock between locations and keeps the count of what arrived. transfer_lines reads what is
 * to be sent, and take_from and add_at change a product's location entries and then restate its
 * overall stock from them. On receipt, apply_receipt adds a batch of counts to the transfer's
 * lines, and settle_totals must run after it, since it sums those lines to set the totals and the
 * final status.
 */
#include "domain/transfers.hpp"

#include <cmath>
#include <map>

namespace tendora {
namespace {

double number(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// Stores 12.0 as the integer 12 and leaves 2.5 as it is; the tolerance absorbs tiny errors from
// floating-point sums.
json whole(double units) {
  const double r = std::round(units);
  return std::fabs(r - units) < 1e-9 ? json(static_cast<int64_t>(r)) : json(units);
}

// An empty array counts as no entries, so such a product is still treated as unbranched.
bool has_entries(const json& product) {
  auto it = product.find("inventory_locations");
  return it != product.end() && it->is_array() && !it->empty();
}

bool has_variants(const json& product) {
  auto it = product.find("variants");
  return it != product.end() && it->is_array() && !it->empty();
}

// The pointer leads into the product's own array; adding an entry to that array can make it
// dangle.
json* entry_for(json& product, const std::string& location_id) {
  if (!has_entries(product)) return nullptr;
  for (auto& e : product["inventory_locations"])
    if (e.is_object() && text(e, "location_id") == location_id) return &e;
  return nullptr;
}

// Needs inventory_locations to be an array already. Only available units are summed, so committed
// and unavailable ones stay out of stock.
void restate_stock(json& product) {
  double total = 0;
  for (const auto& e : product["inventory_locations"])
    if (e.is_object()) total += number(e, "available");
  product["stock"] = whole(total);
}

// A count sent by the client: a whole number of units, 0 or more.
Result<int64_t> count_of(const json& line, const char* key) {
  // A missing or null count means 0. The number 2.0 is accepted, while 2.5, -1 and the text "2"
  // are refused.
  auto it = line.find(key);
  if (it == line.end() || it->is_null()) return int64_t{0};
  if (!it->is_number() || it->get<double>() < 0 || std::floor(it->get<double>()) != it->get<double>())
    return bad_request(std::string(key) + " must be a whole number of units", "invalid_quantity");
  return static_cast<int64_t>(it->get<double>());
}

// For counts already on the transfer: anything that is not a number reads as 0 and no error is
// raised, unlike count_of.
int64_t units_of(const json& line, const char* key) { return static_cast<int64_t>(number(line, key)); }

}  // namespace

// Once a product has entries they alone decide, and a place without one holds 0. Without entries,
// the whole stock belongs to the default location, and a product with variants reports 0.
double stock_at(const json& product, const Place& place) {
  if (has_entries(product)) {
    for (const auto& e : product["inventory_locations"])
      if (e.is_object() && text(e, "location_id") == place.id) return number(e, "available");
    return 0;
  }
  if (!place.is_default || has_variants(product)) return 0;
  return number(product, "stock");
}

// Expects units above 0. The stock check then also proves that an entry exists or can be made from
// the plain stock, so the pointer used below is not null. On a conflict the product is left
// untouched.
Status take_from(json& product, const Place& place, double units) {
  const double held = stock_at(product, place);
  if (held < units)
    return conflict("Not enough stock of " + text(product, "title") + " at " + place.name + ": " +
                        std::to_string(static_cast<int64_t>(held)) + " available",
                    "insufficient_stock");
  // The first move turns plain stock into an entry before subtracting: stock 10 less 4 leaves 6
  // available here, and stock is restated as 6.
  if (!has_entries(product))
    product["inventory_locations"] = json::array({{{"location_id", place.id},
                                                   {"name", place.name},
                                                   {"available", whole(number(product, "stock"))},
                                                   {"committed", 0},
                                                   {"unavailable", 0}}});
  json* entry = entry_for(product, place.id);
  (*entry)["available"] = whole(number(*entry, "available") - units);
  restate_stock(product);
  return ok_status();
}

// For a plain product with stock 10 at home, receiving 3 intact and 1 damaged elsewhere leaves 10
// available at home, 3 available and 1 unavailable at the new place, and a stock of 13.
void add_at(json& product, const Place& place, const Place& home, double intact, double damaged) {
  // Unbranched stock stays where it is: at the default location.
  if (!has_entries(product)) {
    json entries = json::array();
    if (!has_variants(product) && !home.id.empty())
      entries.push_back({{"location_id", home.id},
                         {"name", home.name},
                         {"available", whole(number(product, "stock"))},
                         {"committed", 0},
                         {"unavailable", 0}});
    product["inventory_locations"] = entries;
  }
  // Looked up after the home entry is added, so a receipt at home itself finds that entry and does
  // not create a second one.
  json* entry = entry_for(product, place.id);
  if (!entry) {
    product["inventory_locations"].push_back(
        {{"location_id", place.id}, {"name", place.name}, {"available", 0}, {"committed", 0}, {"unavailable", 0}});
    // Taken after push_back, because growing the array may move its elements.
    entry = &product["inventory_locations"].back();
  }
  (*entry)["available"] = whole(number(*entry, "available") + intact);
  (*entry)["unavailable"] = whole(number(*entry, "unavailable") + damaged);
  restate_stock(product);
}

// Repeated products are merged in order of first appearance: A 2, B 1, A 3 gives A 5, B 1. Lines
// with 0 units are dropped, and it is an error if none remain.
Result<std::vector<std::pair<std::string, int64_t>>> transfer_lines(const json& line_items) {
  if (!line_items.is_array() || line_items.empty())
    return bad_request("Add at least one product to the transfer", "no_lines");
  std::vector<std::pair<std::string, int64_t>> lines;
  // Maps each product id to its index in lines.
  std::map<std::string, size_t> at;
  for (const auto& line : line_items) {
    if (!line.is_object() || text(line, "product_id").empty())
      return bad_request("Every line needs a product_id", "invalid_line");
    TRY(sent, count_of(line, "sent_quantity"));
    if (sent == 0) continue;
    const std::string id = text(line, "product_id");
    if (auto found = at.find(id); found != at.end()) {
      lines[found->second].second += sent;
    } else {
      at[id] = lines.size();
      lines.emplace_back(id, sent);
    }
  }
  if (lines.empty()) return bad_request("The transfer must carry at least one unit", "no_units");
  return lines;
}

Result<std::vector<Counted>> apply_receipt(json& transfer, const json& line_items) {
  if (!line_items.is_array() || line_items.empty())
    return bad_request("Count at least one line to receive", "no_lines");
  // Counts go into a copy that is written back only at the end, so an error on a later line leaves
  // the transfer as it was.
  json lines = transfer.value("line_items", json::array());
  std::vector<Counted> batch;
  for (const auto& item : line_items) {
    if (!item.is_object()) return bad_request("Every line needs a product_id", "invalid_line");
    Counted c{text(item, "product_id")};
    TRY(received, count_of(item, "received_quantity"));
    TRY(damaged, count_of(item, "damaged_quantity"));
    TRY(missing, count_of(item, "missing_quantity"));
    c.received = received;
    c.damaged = damaged;
    c.missing = missing;
    // Lines counted as zero are skipped before the lookup, so they raise no error even for a
    // product not on the transfer.
    if (c.received + c.damaged + c.missing == 0) continue;
    json* line = nullptr;
    for (auto& l : lines)
      if (text(l, "product_id") == c.product_id) line = &l;
    if (!line) return bad_request("A counted product is not on this transfer", "unknown_line");
    const int64_t accounted = units_of(*line, "received_quantity") + units_of(*line, "damaged_quantity") +
                              units_of(*line, "missing_quantity");
    // With 10 sent and 6 accounted for, 4 remain: 3 received and 1 damaged fit, 5 units do not.
    // The copy is updated line by line, so a product repeated in one batch is checked against what
    // its earlier line left.
    const int64_t remaining = units_of(*line, "sent_quantity") - accounted;
    if (c.received + c.damaged + c.missing > remaining)
      return conflict("The count for " + text(*line, "title") + " is more than the " + std::to_string(remaining) +
                          " still to receive",
                      "over_received");
    (*line)["received_quantity"] = units_of(*line, "received_quantity") + c.received;
    (*line)["damaged_quantity"] = units_of(*line, "damaged_quantity") + c.damaged;
    (*line)["missing_quantity"] = units_of(*line, "missing_quantity") + c.missing;
    // The batch holds only this receipt's counts, not the running totals kept on the lines.
    batch.push_back(c);
  }
  if (batch.empty()) return bad_request("Count at least one unit to receive", "no_units");
  transfer["line_items"] = lines;
  return batch;
}

// Totals are summed afresh from the lines, so calling this twice does not double them.
void settle_totals(json& transfer, const std::string& now) {
  int64_t items = 0, received = 0, damaged = 0, missing = 0;
  bool open = false;
  for (const auto& l : transfer.value("line_items", json::array())) {
    const int64_t sent = units_of(l, "sent_quantity");
    const int64_t r = units_of(l, "received_quantity"), d = units_of(l, "damaged_quantity"),
                  m = units_of(l, "missing_quantity");
    items += sent;
    received += r;
    damaged += d;
    missing += m;
    // One line short of its sent quantity keeps the whole transfer open.
    if (r + d + m < sent) open = true;
  }
  transfer["total_items"] = items;
  transfer["total_received"] = received;
  transfer["total_damaged"] = damaged;
  transfer["total_missing"] = missing;
  // Only a transfer in transit can close, so received_at is not stamped again on a later call.
  // With 10 sent, 8 received, 1 damaged and 1 missing, nothing is outstanding and the status
  // becomes "disputed"; 10 received gives "completed".
  if (text(transfer, "status") == "in_transit" && !open) {
    transfer["status"] = damaged + missing > 0 ? "disputed" : "completed";
    transfer["received_at"] = now;
  }
}

}  // namespace tendora
