// Print templates: one default per document type, and bad templates refused.
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// Checks over HTTP that at most one print template per document type carries is_default, whether
// the flag arrives by create or by update, and that malformed templates get a 400. Each check
// re-reads the list from the server, so it sees what was stored and not just what a reply claimed.
class PrintTemplatesTest : public CloudTest {};

TEST_F(PrintTemplatesTest, KeepsOneDefaultPerTypeOnCreateAndUpdate) {
  const std::string owner = demo_owner_token();
  const std::string base = "/api/v1/sellers/me/print-templates";
  // Returns the ids of all flagged templates, not just the first, so a comparison with a
  // one-element vector proves both the count and which template holds the flag.
  auto defaults = [&](const std::string& type) {
    std::vector<std::string> ids;
    const Reply list = call("GET", base + "?type=" + type, nullptr, owner);
    for (const auto& t : list.body["templates"])
      if (t.value("is_default", false)) ids.push_back(t["_id"]);
    return ids;
  };
  // The size must be asserted before seeded[0] is used further down.
  const auto seeded = defaults("receipt");
  ASSERT_EQ(seeded.size(), 1u);

  auto made =
      call("POST", base, {{"type", "receipt"}, {"name", "Roll 58"}, {"settings", json::object()}, {"is_default", true}},
           owner);
  ASSERT_EQ(made.status, 201) << made.text;
  const std::string roll = made.body["_id"];
  EXPECT_EQ(defaults("receipt"), std::vector<std::string>{roll});

  auto invoice = call("POST", base, {{"type", "invoice"}, {"name", "Invoice"}, {"is_default", true}}, owner);
  ASSERT_EQ(invoice.status, 201);
  EXPECT_EQ(defaults("receipt"), std::vector<std::string>{roll});  // other types keep theirs

  // Hands the flag back to the seeded template with an update carrying nothing else; the roll
  // template must lose it.
  ASSERT_EQ(call("PUT", base + "/" + seeded[0], {{"is_default", true}}, owner).status, 200);
  EXPECT_EQ(defaults("receipt"), seeded);
  EXPECT_EQ(defaults("invoice").size(), 1u);
}

TEST_F(PrintTemplatesTest, RefusesUnknownTypesBlankNamesAndOddSettings) {
  const std::string owner = demo_owner_token();
  const std::string base = "/api/v1/sellers/me/print-templates";
  // Each body breaks one rule: an unknown type, a name of spaces only, and settings that are a
  // string instead of an object.
  const json bad[] = {
      {{"type", "poster"}, {"name", "X"}},
      {{"type", "receipt"}, {"name", "  "}},
      {{"type", "receipt"}, {"name", "X"}, {"settings", "<b>"}},
  };
  for (const auto& body : bad) EXPECT_EQ(call("POST", base, body, owner).status, 400) << body.dump();
  const std::string id = call("GET", base + "?type=receipt", nullptr, owner).body["templates"][0]["_id"];
  EXPECT_EQ(call("PATCH", base + "/" + id, {{"name", ""}}, owner).status, 400);
  EXPECT_EQ(call("PATCH", base + "/" + id, {{"name", "Till roll"}}, owner).body["name"], "Till roll");
}

}  // namespace
}  // namespace tendora::test
