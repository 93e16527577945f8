/*
 * Searches a built-in list of Kenyan places by typed text. The packed text is parsed once, on
 * first use, into a static vector that both public functions read. A search folds the input to
 * lower-case words, ranks each place and returns copies of the best ones; place_by_id finds one
 * again by the id built from its name.
 */
#include "domain/places.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

namespace tendora {
namespace {

// One line per place: name|area|latitude|longitude. The area is the county, or "neighbourhood, county"
// for streets.
constexpr std::string_view kGazetteer =
#include "domain/places_ke.inc"
    ;

std::string fold(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    out.push_back(std::isalnum(u) ? static_cast<char>(std::tolower(u)) : ' ');
  }
  return out;
}

std::vector<std::string> words_of(std::string_view s) {
  std::vector<std::string> words;
  std::istringstream in{fold(s)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// "Nairobi West" becomes "ke-nairobi-west"; the size test skips the dash right after the
// three-character prefix.
std::string id_of(std::string_view name) {
  std::string id = "ke-";
  for (const auto& w : words_of(name)) {
    if (id.size() > 3) id.push_back('-');
    id += w;
  }
  return id;
}

// from_chars leaves v at 0 when the text does not start with a number.
double number(std::string_view s) {
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

const std::vector<Place>& gazetteer() {
  static const std::vector<Place> places = [] {
    std::vector<Place> out;
    std::istringstream in{std::string(kGazetteer)};
    for (std::string line; std::getline(in, line);) {
      // These views point into line, so the fields are copied into strings before the next getline
      // overwrites it.
      std::vector<std::string_view> parts;
      std::string_view rest = line;
      for (std::size_t bar; (bar = rest.find('|')) != std::string_view::npos; rest.remove_prefix(bar + 1))
        parts.push_back(rest.substr(0, bar));
      parts.push_back(rest);
      if (parts.size() != 4) continue;
      out.push_back({id_of(parts[0]), std::string(parts[0]),
                     std::string(parts[0]) + ", " + std::string(parts[1]) + ", Kenya", number(parts[2]),
                     number(parts[3])});
    }
    return out;
  }();
  return places;
}

bool is_kenya(std::string_view country) {
  const std::string c = fold(country);
  return c.empty() || c == "ke" || c == "kenya" || c == "ken";
}

// 0: the name starts with the input; 1: every input word starts a word of the place; -1: no match.
int rank(const Place& p, const std::string& folded_input, const std::vector<std::string>& input_words) {
  if (fold(p.name).starts_with(folded_input)) return 0;
  const auto place_words = words_of(p.formatted_address);
  // Word order does not matter here: "west nai" matches "Nairobi West".
  for (const auto& w : input_words)
    if (std::ranges::none_of(place_words, [&](const std::string& pw) { return pw.starts_with(w); })) return -1;
  return 1;
}

}  // namespace

std::vector<Place> autocomplete_places(std::string_view input, std::string_view country, std::size_t limit) {
  const auto input_words = words_of(input);
  std::string folded;
  for (const auto& w : input_words) folded += (folded.empty() ? "" : " ") + w;
  // This also stops an input without words, which would otherwise match every place.
  if (folded.size() < 2 || !is_kenya(country)) return {};
  std::vector<std::pair<int, const Place*>> hits;
  for (const auto& p : gazetteer())
    if (int r = rank(p, folded, input_words); r >= 0) hits.emplace_back(r, &p);
  // A stable sort keeps gazetteer order among places of equal rank.
  std::ranges::stable_sort(hits, {}, &std::pair<int, const Place*>::first);
  std::vector<Place> out;
  for (const auto& [r, p] : hits) {
    if (out.size() == limit) break;
    out.push_back(*p);
  }
  return out;
}

std::optional<Place> place_by_id(std::string_view place_id) {
  for (const auto& p : gazetteer())
    if (p.place_id == place_id) return p;
  return std::nullopt;
}

}  // namespace tendora
