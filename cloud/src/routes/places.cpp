// Address search for the locations screen, answered from the packed gazetteer, and the country list
// behind phone-code pickers.
#include "domain/places.hpp"

#include "app.hpp"
#include "domain/countries.hpp"

namespace tendora {
namespace {

// Answers place search, place details and the country list as JSON, straight from the domain
// lookups and without touching the shop's store. Search and details share one place shape, so a
// prediction already carries its coordinates, and its place_id is the key the details route looks
// up.
json place_json(const Place& p) {
  return {{"place_id", p.place_id},
          {"name", p.name},
          {"formatted_address", p.formatted_address},
          {"latitude", p.latitude},
          {"longitude", p.longitude}};
}

}  // namespace

void add_place_routes(App& app) {
  app.route("GET", "/api/v1/places/autocomplete", {Gate::Session, signed_in(), false}, [](Ctx& c) -> Result<json> {
    json out = json::array();
    for (const auto& p : autocomplete_places(c.query("input"), c.query("country"))) out.push_back(place_json(p));
    return json{{"predictions", out}};
  });
  app.route("GET", "/api/v1/places/details", {Gate::Session, signed_in(), false}, [](Ctx& c) -> Result<json> {
    auto p = place_by_id(c.query("place_id"));
    // Only details can answer 404; a search that finds nothing returns an empty predictions array.
    if (!p) return not_found("Place not found", "place_not_found");
    return place_json(*p);
  });
  app.route("GET", "/api/v1/countries", {Gate::Session, signed_in(), false}, [](Ctx&) -> Result<json> {
    json out = json::array();
    for (const auto& c : countries()) out.push_back({{"code", c.code}, {"dial_code", c.dial_code}, {"name", c.name}});
    return json{{"countries", out}};
  });
}

}  // namespace tendora
