// The HTTP boundary: JSON errors, CORS, limits, lists and the served web client.
#include <fstream>

#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// Gives the server a small body limit and a tiny web client on disk, so that limits and page
// serving can be tested without large data or a real build.
class ContractTest : public CloudTest {
 protected:
  void configure(Config& c) override {
    // The limit is 64 * 1024 = 65,536 bytes, which the title of 70,000 characters in the bad-input
    // test exceeds.
    c.max_body_bytes = size_t{64} * 1024;
    // The process id keeps test processes that run side by side out of each other's folder.
    static_dir_ = std::filesystem::temp_directory_path() / ("tendora-static-" + std::to_string(::getpid()));
    std::filesystem::create_directories(static_dir_ / "assets");
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the server reads them.
    std::ofstream(static_dir_ / "index.html") << "<html>entry</html>";
    std::ofstream(static_dir_ / "orders.html") << "<html>orders</html>";
    std::ofstream(static_dir_ / "assets" / "zxing.wasm") << "wasm";
    c.static_dir = static_dir_.string();
  }
  void TearDown() override {
    CloudTest::TearDown();
    // The folder goes last, after the base class has cleaned up, so the files stay in place until
    // then.
    std::filesystem::remove_all(static_dir_);
  }
  std::filesystem::path static_dir_;
};

TEST_F(ContractTest, BadInputGetsAJsonErrorAndChangesNothing) {
  const std::string token = register_owner("errors@shop.test");
  struct Case {
    std::string method, path, body;
    int status;
  };
  const std::vector<Case> cases = {
      {"POST", "/api/v1/products", "{not json", 400},
      {"POST", "/api/v1/products", "[1,2]", 400},
      {"POST", "/api/v1/products", R"({"title": 5})", 400},
      {"POST", "/api/v1/sync/push", R"({"mutations": "all"})", 400},
      {"POST", "/api/v1/products", std::string(R"({"title":")") + std::string(70000, 'a') + "\"}", 413},
      {"GET", "/api/v1/products/0123456789abcdef01234567", "", 404},
      {"GET", "/api/v1/no-such-group", "", 404},
      {"PUT", "/api/v1/products/0123456789abcdef01234567", R"({"title":"x"})", 404},
  };
  // Uses the HTTP client directly because broken JSON has to be sent as raw text, which a json
  // value can't hold.
  httplib::Client cli("127.0.0.1", port_);
  httplib::Headers auth = {{"Authorization", "Bearer " + token}};
  for (const auto& c : cases) {
    // A method other than GET and PUT is sent as POST, so a new case with another verb needs a
    // branch here.
    auto r = c.method == "GET"   ? cli.Get(c.path.c_str(), auth)
             : c.method == "PUT" ? cli.Put(c.path.c_str(), auth, c.body, "application/json")
                                 : cli.Post(c.path.c_str(), auth, c.body, "application/json");
    // Without a reply there is nothing to dereference below, so the test must stop here. It also
    // means that the server answers the oversized body and doesn't just drop the connection.
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->status, c.status) << c.method << " " << c.path << " " << c.body.substr(0, 40);
    // With false as the last argument a parse error gives a discarded value and no exception, and
    // is_object() then reports it.
    auto body = json::parse(r->body, nullptr, false);
    EXPECT_TRUE(body.is_object() && body.contains("error") && body.contains("error_code")) << r->body.substr(0, 200);
  }
  // None of the refused products was stored, not even in part.
  EXPECT_EQ(call("GET", "/api/v1/products/me", nullptr, token).body["total"], 0);
  // Search text is data, never SQL.
  EXPECT_EQ(call("GET", "/api/v1/products/me?search=%27%20OR%201%3D1%20--", nullptr, token).body["total"], 0);
}

TEST_F(ContractTest, ListsArePagedWithTotalsAndFilters) {
  const std::string token = register_owner("lists@shop.test");
  // The odd numbers 1, 3 and 5 become drafts, so of the seven products three are drafts and four
  // are active.
  for (int i = 0; i < 7; ++i)
    call("POST", "/api/v1/products", {{"title", "Item " + std::to_string(i)}, {"status", i % 2 ? "draft" : "active"}},
         token);
  auto page = call("GET", "/api/v1/products/me?page=2&limit=3", nullptr, token);
  // total counts all matches while the page holds at most limit of them: page 2 of 3 each has
  // three products out of seven.
  EXPECT_EQ(page.body["total"], 7);
  EXPECT_EQ(page.body["products"].size(), 3u);
  EXPECT_EQ(call("GET", "/api/v1/products/me?status=draft", nullptr, token).body["total"], 3);
  // The search ignores case, as "item 4" finds the product titled "Item 4".
  EXPECT_EQ(call("GET", "/api/v1/products/me?search=item%204", nullptr, token).body["total"], 1);
  auto buyers = call("GET", "/api/v1/buyers", nullptr, token);
  // A shop without customers still gets the list key, so a client can loop over it without a
  // check.
  EXPECT_TRUE(buyers.body.contains("buyers"));
  EXPECT_EQ(call("GET", "/api/v1/sellers/me/notifications", nullptr, token).body["items"].size(), 0u);
}

TEST_F(ContractTest, CorsAnswersAllowedOriginsOnRepliesAndPreflights) {
  // No token is sent because browsers leave it out of a preflight; asking for one would block
  // every call from the web client.
  auto preflight = call("OPTIONS", "/api/v1/sync/push", nullptr, "",
                        {{"Origin", "tendora://app"},
                         {"Access-Control-Request-Method", "POST"},
                         {"Access-Control-Request-Headers", "authorization,content-type"}});
  EXPECT_EQ(preflight.status, 204);
  EXPECT_EQ(preflight.header("Access-Control-Allow-Origin"), "tendora://app");
  EXPECT_NE(preflight.header("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
  EXPECT_NE(preflight.header("Access-Control-Allow-Methods").find("PATCH"), std::string::npos);
  // This request has no token and is refused, yet the reply carries the CORS header. Without it
  // the page could not read why it failed.
  EXPECT_EQ(call("GET", "/api/v1/me", nullptr, "", {{"Origin", "http://localhost:5173"}})
                .header("Access-Control-Allow-Origin"),
            "http://localhost:5173");
  // An unknown origin still gets an answer, but with no header the browser keeps the reply from
  // the page.
  EXPECT_EQ(call("GET", "/api/v1/health", nullptr, "", {{"Origin", "https://evil.test"}})
                .header("Access-Control-Allow-Origin"),
            "");
}

TEST_F(ContractTest, RepliesAreCompressedAsAcceptedAndSentWhole) {
  const std::string token = register_owner("wire@shop.test");
  // Twenty descriptions of 200 characters make more than 4,000 characters of body, enough for
  // compression to apply.
  for (int i = 0; i < 20; ++i)
    call("POST", "/api/v1/products", {{"title", "Item " + std::to_string(i)}, {"description", std::string(200, 'd')}},
         token);
  struct Case {
    std::string accept, encoding;
  };
  // Brotli wins over gzip when both are accepted, even if zstd is offered too. q=0 means "not
  // acceptable", so the third case falls back to gzip, and a client that offers only deflate gets
  // plain text.
  for (const auto& c : std::vector<Case>{{"gzip, deflate, br, zstd", "br"},
                                         {"gzip", "gzip"},
                                         {"br;q=0, gzip", "gzip"},
                                         {"identity", ""},
                                         {"deflate", ""}}) {
    auto r = call("GET", "/api/v1/products/me?limit=20", nullptr, token, {{"Accept-Encoding", c.accept}});
    EXPECT_EQ(r.header("Content-Encoding"), c.encoding) << c.accept;
    // Headers can repeat, so the count catches a second Content-Type added along with the
    // compression.
    EXPECT_EQ(r.headers.count("Content-Type"), 1u) << c.accept;
    // All twenty products must be there after decoding, which a body cut short would not give.
    EXPECT_EQ(r.body["products"].size(), 20u) << c.accept;
  }
  // Small replies and event streams go as they are.
  EXPECT_EQ(call("GET", "/api/v1/health", nullptr, "", {{"Accept-Encoding", "br"}}).header("Content-Encoding"), "");
  auto missing = call("GET", "/api/v1/nothing-here", nullptr, "", {{"Accept-Encoding", "br"}});
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body["error_code"], "not_found");
}

// A path with a page of its own gets that page, other paths get the entry page so that the client
// can route them itself, and paths under /api/ are left out of this fallback.
TEST_F(ContractTest, ServesTheWebClientLikeTheDesktopHost) {
  EXPECT_EQ(call("GET", "/").text, "<html>entry</html>");
  EXPECT_EQ(call("GET", "/orders").text, "<html>orders</html>");
  EXPECT_EQ(call("GET", "/settings/printer").text, "<html>entry</html>");
  EXPECT_EQ(call("GET", "/dev/gallery").text, "<html>entry</html>");
  auto wasm = call("GET", "/assets/zxing.wasm");
  // Browsers compile WebAssembly while it downloads only if it has this type.
  EXPECT_EQ(wasm.header("Content-Type"), "application/wasm");
  // Climbing out of the folder ends at the entry page like any unknown path, and no file outside
  // is read.
  EXPECT_EQ(call("GET", "/assets/../../../etc/passwd").text, "<html>entry</html>");
  // An unknown API path must stay a 404; the entry page with a 200 would look like success to an
  // API client.
  EXPECT_EQ(call("GET", "/api/v1/unknown").status, 404);
}

TEST_F(ContractTest, DevelopmentOutboxListsDeliveredCodes) {
  call("POST", "/api/v1/auth/send-verification-code", {{"email", "who@shop.test"}});
  auto outbox = call("GET", "/dev/outbox");
  ASSERT_EQ(outbox.status, 200);
  // Exactly one entry means that the outbox is empty when the test begins.
  ASSERT_EQ(outbox.body.size(), 1u);
  for (const char* k : {"recipient", "channel", "purpose", "code", "created_at"})
    EXPECT_TRUE(outbox.body[0].contains(k)) << k;
  EXPECT_EQ(outbox.body[0]["code"].get<std::string>().size(), 6u);
  EXPECT_NE(call("GET", "/dev/outbox.html").text.find(outbox.body[0]["code"].get<std::string>()), std::string::npos);
}

TEST_F(ContractTest, UploadedFilesAreServedBackImagesAsImagesAndNothingElseAsAPage) {
  const std::string token = register_owner("media@shop.test");
  struct Case {
    const char* filename;
    const char* content_type;
  };
  // The type follows the file name's ending, in either case, so .JPG counts as an image. An
  // uploaded .html goes out as plain bytes, so that a browser doesn't run it as a page of this
  // site.
  for (const Case& c : {Case{"shelf.png", "image/png"}, Case{"shelf.JPG", "image/jpeg"},
                        Case{"page.html", "application/octet-stream"}, Case{"noext", "application/octet-stream"}}) {
    auto stored = upload("/api/v1/storage/upload", "bytes of " + std::string(c.filename), token, c.filename);
    ASSERT_EQ(stored.status, 201) << c.filename;
    const std::string url = stored.body["url"];
    // The stored link may carry a host, so only the part from /api/v1/ on is used. No token is
    // sent: these files are readable by link, unlike receipts.
    auto fetched = call("GET", url.substr(url.find("/api/v1/")));
    EXPECT_EQ(fetched.status, 200) << c.filename;
    EXPECT_EQ(fetched.text, "bytes of " + std::string(c.filename));
    EXPECT_EQ(fetched.header("Content-Type"), c.content_type) << c.filename;
  }
  // These names break the stored form in turn: an id that is too short, a dot with no ending, a
  // path that climbs up, and an ending that is too long.
  for (const char* bad : {"0123", "0123456789abcdef0123456789abcdef.", "0123456789abcdef0123456789abcdef/../x",
                          "0123456789abcdef0123456789abcdef.toolongext"})
    EXPECT_EQ(call("GET", std::string("/api/v1/storage/files/") + bad).status, 404) << bad;
}

}  // namespace
}  // namespace tendora::test
