// Branch locations, the address search and staff keys as the settings screens use them.
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// Exercises the settings endpoints for branches, address search and staff, each test on a freshly
// registered shop so that counts start from a known state. Location checks re-read the list after
// each change, and the staff test keeps using one token to show that new permissions take effect
// without signing in again.
class SettingsTest : public CloudTest {};

// Lists the names of all flagged locations, so comparing with a one-element vector catches two
// defaults, none, or the wrong one. An entry without the flag counts as not default.
std::vector<std::string> default_names(const json& list) {
  std::vector<std::string> out;
  for (const auto& l : list["locations"])
    if (l.value("default", false)) out.push_back(l.value("name", ""));
  return out;
}

TEST_F(SettingsTest, TheShopKeepsExactlyOneDefaultLocation) {
  const std::string owner = register_owner("branches@shop.test");
  const std::string path = "/api/v1/sellers/me/locations";
  // The request asks for false, but the first location becomes the default anyway; otherwise the
  // shop would have none.
  auto first = call("POST", path, {{"name", "Main"}, {"default", false}}, owner);
  ASSERT_EQ(first.status, 201) << first.text;
  EXPECT_TRUE(first.body["default"].get<bool>()) << "a lone location is the default";
  auto second = call("POST", path, {{"name", "Kisumu"}, {"default", true}}, owner);
  ASSERT_EQ(second.status, 201) << second.text;
  EXPECT_EQ(default_names(call("GET", path, nullptr, owner).body), std::vector<std::string>{"Kisumu"});

  const std::string main_id = first.body["_id"];
  ASSERT_EQ(call("PUT", path + "/" + main_id, {{"default", true}}, owner).status, 200);
  EXPECT_EQ(default_names(call("GET", path, nullptr, owner).body), std::vector<std::string>{"Main"});
  // Deleting the default must pass the flag to the remaining branch, even though no request set it
  // there.
  ASSERT_EQ(call("DELETE", path + "/" + main_id, nullptr, owner).status, 200);
  EXPECT_EQ(default_names(call("GET", path, nullptr, owner).body), std::vector<std::string>{"Kisumu"});

  EXPECT_EQ(call("POST", path, {{"name", "  "}}, owner).status, 400);
  EXPECT_EQ(call("POST", path, {{"name", "Odd"}, {"default", "yes"}}, owner).status, 400);
  // main_id was deleted above, so the update finds no such location and must not create it again.
  EXPECT_EQ(call("PUT", path + "/" + main_id, {{"name", "Gone"}}, owner).status, 404);
}

TEST_F(SettingsTest, PlacesAnswerFromTheGazetteer) {
  const std::string owner = register_owner("places@shop.test");
  auto found = call("GET", "/api/v1/places/autocomplete?input=westl&country=KE&types=address", nullptr, owner);
  ASSERT_EQ(found.status, 200) << found.text;
  ASSERT_FALSE(found.body["predictions"].empty());
  // A reference into found.body, so found has to outlive it. The emptiness check above must come
  // first, because element 0 is read here.
  const auto& top = found.body["predictions"][0];
  EXPECT_EQ(top["name"], "Westlands");
  auto details = call("GET", "/api/v1/places/details?place_id=" + top["place_id"].get<std::string>(), nullptr, owner);
  ASSERT_EQ(details.status, 200);
  EXPECT_NE(details.body["latitude"].get<double>(), 0);
  EXPECT_EQ(call("GET", "/api/v1/places/details?place_id=nowhere", nullptr, owner).status, 404);
  // The same search without a token is refused, so the gazetteer is not open to anonymous callers.
  EXPECT_EQ(call("GET", "/api/v1/places/autocomplete?input=westl").status, 401);
}

TEST_F(SettingsTest, ChangedKeysApplyAtOnceAndStaffKeepTheirOwnDetails) {
  const std::string owner = register_owner("keys@shop.test");
  const std::string staff = staff_token(owner, "keys-staff@shop.test", {"manage_settings"});
  // Shows that the key works before it is taken away; without this the later 403 could have some
  // other cause.
  ASSERT_EQ(call("GET", "/api/v1/sellers/me/locations", nullptr, staff).status, 200);
  const std::string id = call("GET", "/api/v1/staff", nullptr, owner).body["staff"][0]["_id"];
  ASSERT_EQ(call("PUT", "/api/v1/staff/" + id, {{"role", "custom"}, {"permissions", {"manage_orders"}}}, owner).status,
            200);
  // The token is the one issued before the change, so the permissions are looked up per request
  // and not fixed at sign-in.
  EXPECT_EQ(call("POST", "/api/v1/sellers/me/locations", {{"name", "Sneaky"}}, staff).status, 403);

  // A member may edit their own details here without holding manage_staff. The role in the same
  // body is ignored and not refused: the name is saved, the answer is 200, and the role stays
  // custom.
  auto mine = call("PUT", "/api/v1/staff/me", {{"first_name", "Wanjiru"}, {"role", "admin"}}, staff);
  ASSERT_EQ(mine.status, 200) << mine.text;
  EXPECT_EQ(mine.body["first_name"], "Wanjiru");
  EXPECT_EQ(mine.body["role"], "custom") << "a staff member cannot raise their own role";
}

}  // namespace
}  // namespace tendora::test
