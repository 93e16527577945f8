#pragma once
// The packed list of countries with their dialling codes, for phone-code pickers that would otherwise
// need an outside country service.
#include <string>
#include <vector>

namespace tendora {

struct Country {
  std::string code;       // ISO 3166 two-letter code
  std::string dial_code;  // "+" and digits
  std::string name;
};

// Every country of the packed list, by name.
const std::vector<Country>& countries();

}  // namespace tendora
