/*
 * Decides which location is the default and returns a copy of the rows with just that one flagged;
 * an empty list comes back empty.
 */
#include "domain/locations.hpp"

#include <algorithm>

namespace tendora {

std::vector<LocationFlag> settle_default(const std::vector<LocationFlag>& rows, const std::string& written,
                                         bool written_default) {
  std::vector<LocationFlag> out = rows;
  if (out.empty()) return out;
  std::string chosen;
  if (written_default && std::ranges::any_of(out, [&](const auto& r) { return r.id == written; })) {
    chosen = written;
  } else {
    auto first_default = std::ranges::find_if(out, [&](const auto& r) { return r.is_default && r.id != written; });
    if (first_default != out.end()) {
      chosen = first_default->id;
    } else {
      auto other = std::ranges::find_if(out, [&](const auto& r) { return r.id != written; });
      // Reached when no other row is a default; written keeps the flag only if it is the sole row.
      chosen = other != out.end() ? other->id : written;
    }
  }
  for (auto& r : out) r.is_default = r.id == chosen;
  return out;
}

}  // namespace tendora
