#pragma once
// Address search over a packed gazetteer of Kenyan towns, neighbourhoods and main streets, so the
// locations screen can search an address without an outside map service.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tendora {

struct Place {
  std::string place_id;
  std::string name;
  std::string formatted_address;
  double latitude = 0;
  double longitude = 0;
};

// Places whose name or area matches every word of `input` (word prefixes, any case), best first:
// names that start with the input, then word matches. Fewer than 2 characters or a country other
// than Kenya answers nothing.
std::vector<Place> autocomplete_places(std::string_view input, std::string_view country, std::size_t limit = 6);

std::optional<Place> place_by_id(std::string_view place_id);

}  // namespace tendora
