/*
 * Checks two sets of location rules without a server. The first settles which of a seller's
 * locations is the default after one is saved or deleted, and the second looks up places by typed
 * words. An id found by the search is passed on to the lookup by id, so the two must agree on ids.
 */
#include "domain/locations.hpp"

#include <gtest/gtest.h>

#include "domain/places.hpp"

namespace tendora {
namespace {

// Joins the ids of all default rows, so two defaults would read as "ab" and none as an empty
// string, and either fails the comparison.
std::string defaults_of(const std::vector<LocationFlag>& rows) {
  std::string out;
  for (const auto& r : rows) out += r.is_default ? r.id : "";
  return out;
}

TEST(SettleDefault, KeepsExactlyOneDefault) {
  struct Case {
    const char* name;
    std::vector<LocationFlag> rows;
    std::string written;
    bool wants;
    std::string expect;
  };
  // The rows are as they stand after the write, oldest first. An empty written id stands for a
  // deletion, whose row is already gone.
  const std::vector<Case> cases = {
      {"the first location is the default even unticked", {{"a", false}}, "a", false, "a"},
      {"a new default takes it from the old one", {{"a", true}, {"b", true}}, "b", true, "b"},
      {"an unticked new location leaves the default alone", {{"a", true}, {"b", false}}, "b", false, "a"},
      {"unticking the default hands it to the oldest other", {{"a", false}, {"b", false}}, "a", false, "b"},
      {"deleting the default hands it to the oldest left", {{"b", false}, {"c", false}}, "", false, "b"},
      {"two stored defaults keep only the first", {{"a", true}, {"b", true}, {"c", false}}, "c", false, "a"},
      {"no locations, nothing to settle", {}, "", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(defaults_of(settle_default(c.rows, c.written, c.wants)), c.expect) << c.name;
}

TEST(Places, SearchesTheGazetteerByWordPrefix) {
  struct Case {
    const char* input;
    const char* country;
    std::string first;  // empty: no answer
  };
  // Each typed word must begin a word of the place, in any letter case. The country may be a code,
  // a name or empty, and a single letter finds nothing.
  const std::vector<Case> cases = {
      {"west", "KE", "Westlands"},
      {"WESTL", "", "Westlands"},
      {"moi ave", "Kenya", "Moi Avenue"},
      {"avenue mombasa", "KE", "Moi Avenue Mombasa"},
      {"w", "KE", ""},
      {"westlands", "UG", ""},
      {"zzzz", "KE", ""},
  };
  for (const auto& c : cases) {
    auto hits = autocomplete_places(c.input, c.country);
    EXPECT_EQ(hits.empty() ? "" : hits.front().name, c.first) << c.input;
  }
  auto hits = autocomplete_places("nairobi", "KE");
  EXPECT_LE(hits.size(), 6u);
  auto westlands = place_by_id(autocomplete_places("westlands", "KE").front().place_id);
  ASSERT_TRUE(westlands);
  EXPECT_EQ(westlands->formatted_address, "Westlands, Nairobi, Kenya");
  EXPECT_NEAR(westlands->latitude, -1.2676, 1e-4);
  EXPECT_FALSE(place_by_id("ke-nowhere"));
}

}  // namespace
}  // namespace tendora
