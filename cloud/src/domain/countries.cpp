/*
 * Splits the packed country text into records on the first call and returns that same list
 * afterwards.
 */
#include "domain/countries.hpp"

#include <sstream>
#include <string_view>

namespace tendora {
namespace {

// One line per country: code|dial code|name.
constexpr std::string_view kCountries =
#include "domain/countries.inc"
    ;

}  // namespace

const std::vector<Country>& countries() {
  static const std::vector<Country> list = [] {
    std::vector<Country> out;
    std::istringstream in{std::string(kCountries)};
    for (std::string line; std::getline(in, line);) {
      const auto a = line.find('|');
      const auto b = a == std::string::npos ? a : line.find('|', a + 1);
      // A line with fewer than two bars is skipped. The name takes the rest of the line, further
      // bars included.
      if (b == std::string::npos) continue;
      out.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return out;
  }();
  return list;
}

}  // namespace tendora
