#pragma once
// Stock moving between a shop's locations: what a location holds, what a sent transfer takes out
// of its origin, and what each counted batch adds at the destination. No storage or HTTP here.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "domain/result.hpp"

namespace tendora {

using nlohmann::json;

struct Place {
  std::string id;
  std::string name;
  bool is_default = false;
};

// Units of a product available at a location. A product that keeps no stock per location and has
// no variants holds its whole stock at the shop's default location.
double stock_at(const json& product, const Place& place);

// Takes units out of a location, turning an unbranched product's stock into the default
// location's entry first. Fails (changing nothing) when the location holds fewer.
Status take_from(json& product, const Place& place, double units);

// Adds intact units to a location's available stock and damaged ones to its unavailable stock;
// `home` is the default location, where an unbranched product's stock is kept.
void add_at(json& product, const Place& place, const Place& home, double intact, double damaged);

// The lines of a new transfer from the sent `line_items` (product_id, sent_quantity), with the
// same product on two lines merged. Titles and codes are filled in by the caller.
Result<std::vector<std::pair<std::string, int64_t>>> transfer_lines(const json& line_items);

// One line's counts in a receipt batch.
struct Counted {
  std::string product_id;
  int64_t received = 0, damaged = 0, missing = 0;
};

// Checks a receipt batch against the transfer's open lines and adds it to them; the transfer is
// left unchanged when any line would account for more than was sent. Answers the batch's lines.
Result<std::vector<Counted>> apply_receipt(json& transfer, const json& line_items);

// Sets the totals from the lines; a transfer whose every line is accounted becomes completed, or
// disputed when any unit was damaged or missing. `now` is the receipt's time.
void settle_totals(json& transfer, const std::string& now);

}  // namespace tendora
