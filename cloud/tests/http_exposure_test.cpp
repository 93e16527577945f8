// Attacks on the local cloud from a page in the same browser, a second process on the machine and
// a thief holding one session, each made and seen refused.
#include <iostream>
#include <sstream>

#include "domain/crypto.hpp"
#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// Opens and closes the given number of arrays: 3 gives "[[[]]]".
std::string nested_arrays(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

class ExposureTest : public CloudTest {
 protected:
  // A request exactly as given, with no JSON type added.
  Reply send(const std::string& method, const std::string& path, const std::string& body,
             const std::string& content_type, const httplib::Headers& headers = {}) {
    // The fixture's call labels its POST and PUT bodies as JSON, so tests about the content type
    // need this plain sender. Methods other than POST go out as PUT.
    httplib::Client cli("127.0.0.1", port_);
    cli.set_read_timeout(10, 0);
    httplib::Result r{nullptr, httplib::Error::Unknown};
    // With an empty content type the request is sent without type and body, and the body argument
    // is not used.
    if (method == "POST")
      r = content_type.empty() ? cli.Post(path.c_str(), headers)
                               : cli.Post(path.c_str(), headers, body, content_type.c_str());
    else
      r = cli.Put(path.c_str(), headers, body, content_type.c_str());
    Reply out;
    if (!r) return out;
    out.status = r->status;
    out.text = r->body;
    // Parsing without exceptions turns an answer that is not JSON into a discarded value; its raw
    // form stays in text.
    out.body = json::parse(r->body, nullptr, false);
    return out;
  }
  // A missing count reads as -1, so a failed call cannot pass for zero notifications.
  int64_t notification_count(const std::string& token) {
    return call("GET", "/api/v1/sellers/me/notifications/unread-count", nullptr, token)
        .body.value("unread_count", int64_t{-1});
  }
};

TEST_F(ExposureTest, DeeplyNestedBodiesAreRefusedOnEveryRouteAndTheServiceKeepsServing) {
  const std::string owner = register_owner("deep@shop.test");
  const std::string clerk = staff_token(owner, "clerk@shop.test", json::array());
  // The object adds one level around 100000 arrays, far beyond the limit of 64, in a body of only
  // about 200 kB.
  const std::string bomb = "{\"title\":" + nested_arrays(100000) + "}";
  struct Case {
    const char* method;
    const char* path;
    std::string token;
  };
  // The routes cover no session, a clerk without permissions and an owner. Each must answer
  // malformed_json, so for the first two the body is refused before a missing session or
  // permission is reported.
  for (const Case& c : {Case{"POST", "/dev/notifications", ""}, Case{"POST", "/api/v1/sellers/me/media", clerk},
                        Case{"POST", "/api/v1/buyers", owner}, Case{"POST", "/api/v1/sync/push", owner},
                        Case{"PUT", "/api/v1/sellers/me", owner}}) {
    httplib::Headers h;
    if (!c.token.empty()) h.emplace("Authorization", "Bearer " + c.token);
    auto r = send(c.method, c.path, bomb, "application/json", h);
    EXPECT_EQ(r.status, 400) << c.path << " " << r.text;
    EXPECT_EQ(r.body.value("error_code", ""), "malformed_json") << c.path;
  }
  // An ordinary request after the deep bodies shows that the process survived them.
  EXPECT_EQ(call("GET", "/api/v1/health").status, 200);

  // The limit itself: 64 levels parse, 65 do not; brackets inside strings are only text.
  EXPECT_TRUE(parse_json_body("{\"a\":" + nested_arrays(63) + "}").ok());
  EXPECT_FALSE(parse_json_body("{\"a\":" + nested_arrays(64) + "}").ok());
  // The escaped quote in the middle must not end the string, or the 500 braces after it would
  // count as levels.
  EXPECT_TRUE(parse_json_body("{\"a\":\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"}").ok());
}

TEST_F(ExposureTest, AnswersOnlyToItsOwnHostNames) {
  const std::string p = ":" + std::to_string(port_);
  struct Case {
    std::string host;
    int status;
  };
  for (const Case& c : {Case{"127.0.0.1" + p, 200}, Case{"localhost" + p, 200}, Case{"LocalHost" + p, 200},
                        Case{"[::1]" + p, 200}, Case{"rebound.attacker.example" + p, 421},
                        Case{"127.0.0.1.attacker.example" + p, 421}, Case{"127.0.0.1:1", 421}, Case{"", 421}}) {
    // Only the Host header changes; the connection still goes to the loopback address.
    auto r = call("GET", "/dev/outbox", nullptr, "", {{"Host", c.host}});
    EXPECT_EQ(r.status, c.status) << "Host: " << c.host;
    if (c.status == 421) {
      EXPECT_EQ(r.body.value("error_code", ""), "unknown_host") << c.host;
    }
  }
}

class PublicUrlTest : public CloudTest {
  // SetUp calls this before it creates the app, so the public address is in force from the start.
  void configure(Config& c) override { c.public_url = "https://till.duka.example"; }
};

TEST_F(PublicUrlTest, AcceptsTheHostOfThePublicAddress) {
  // The public host is accepted bare and with 443, the default port of https. Another name under
  // the same domain is not.
  EXPECT_EQ(call("GET", "/api/v1/health", nullptr, "", {{"Host", "till.duka.example"}}).status, 200);
  EXPECT_EQ(call("GET", "/api/v1/health", nullptr, "", {{"Host", "till.duka.example:443"}}).status, 200);
  EXPECT_EQ(call("GET", "/api/v1/health", nullptr, "", {{"Host", "other.duka.example"}}).status, 421);
}

TEST_F(ExposureTest, BodiesAreTakenOnlyWithTheirOwnContentType) {
  const std::string owner = register_owner("types@shop.test");
  const json note = {{"title", "Pay now"}, {"owner_email", "types@shop.test"}};
  // What a foreign page may send without asking first: none of it is read.
  const std::string form = "--x\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\nPay now\r\n--x--\r\n";
  struct Case {
    std::string type, body;
  };
  // JSON text under a plain text label is refused although it would parse, so the label decides
  // and not the content. The last case has neither type nor body.
  for (const Case& c : {Case{"text/plain", note.dump()}, Case{"text/plain;charset=UTF-8", note.dump()},
                        Case{"application/x-www-form-urlencoded", "title=Pay+now"},
                        Case{"multipart/form-data; boundary=x", form}, Case{"", ""}}) {
    EXPECT_EQ(send("POST", "/dev/notifications", c.body, c.type).status, 415) << c.type;
    EXPECT_EQ(send("POST", "/api/v1/auth/login", c.body, c.type).status, 415) << c.type;
  }
  // The count is read after all the refused requests: a 415 that had still stored the note would
  // show up here.
  EXPECT_EQ(notification_count(owner), 0);
  // The type is matched without regard to case, and a charset parameter is allowed.
  EXPECT_EQ(send("POST", "/dev/notifications", note.dump(), "Application/JSON; charset=utf-8").status, 201);
  EXPECT_EQ(notification_count(owner), 1);
  // Upload routes keep taking their files.
  EXPECT_EQ(upload("/api/v1/storage/upload", "hello", owner, "note.txt").status, 201);
}

class ProductionTest : public CloudTest {
  // Overrides the fixture's default, which turns the development routes on.
  void configure(Config& c) override { c.dev = false; }
};

TEST_F(ProductionTest, WithoutDevTheDevelopmentPagesAndTheKeptMessagesAreGone) {
  std::ostringstream log;
  // Redirected before the first request so that its log lines are caught.
  auto* previous = std::cerr.rdbuf(log.rdbuf());
  EXPECT_EQ(call("POST", "/api/v1/auth/send-verification-code", {{"email", "quiet@shop.test"}}).status, 200);
  for (const char* path : {"/dev/outbox", "/dev/outbox.html", "/dev/gallery", "/dev"})
    EXPECT_EQ(call("GET", path).status, 404) << path;
  EXPECT_EQ(call("POST", "/dev/notifications", {{"title", "x"}}).status, 404);
  // The outbox page is gone in this mode, so the table is counted directly in the store. The step
  // has to come before the column is read.
  const int64_t kept = app_->store->read([](Db& db) {
    auto s = db.prepare("SELECT COUNT(*) FROM outbox");
    s.step();
    return s.integer(0);
  });
  EXPECT_EQ(kept, 0);
  // The server thread is stopped and joined before the buffer is put back, so nothing writes to
  // the log while it is swapped and read. TearDown then finds the thread no longer joinable and
  // skips the join.
  app_->stop();
  server_.join();
  std::cerr.rdbuf(previous);
  // The log may name the recipient and the purpose, but the message text must not appear in it.
  EXPECT_NE(log.str().find("[outbox] email to quiet@shop.test (verify_email)"), std::string::npos) << log.str();
  EXPECT_EQ(log.str().find("Your Tendora code"), std::string::npos) << log.str();
}

TEST_F(ExposureTest, InvitationLinksStayOutOfTheLog) {
  const std::string owner = register_owner("links@shop.test");
  std::ostringstream log;
  auto* previous = std::cerr.rdbuf(log.rdbuf());
  auto invite = call("POST", "/api/v1/staff/invite",
                     {{"email", "new@shop.test"}, {"role", "custom"}, {"permissions", json::array()}}, owner);
  app_->stop();
  server_.join();
  std::cerr.rdbuf(previous);
  // Fatal checks wait until the buffer is restored. Leaving the test earlier would keep std::cerr
  // pointing at a local stream that no longer exists.
  ASSERT_EQ(invite.status, 201) << invite.text;
  const std::string link = invite.body.value("invite_link", "");
  // The token is what follows the last slash of the link. It must not be empty, since an empty
  // string is found in any log.
  const std::string token = link.substr(link.rfind('/') + 1);
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(log.str().find(token), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("to new@shop.test (invitation)"), std::string::npos) << log.str();
}

TEST_F(ExposureTest, ASecondServiceOnTheSamePortDoesNotStart) {
  // The copy keeps the settings of the running app but gets its own data directory, so the two do
  // not share files.
  Config second = app_->config;
  char tmpl[] = "/tmp/tendora-cloud-test-XXXXXX";
  second.data_dir = mkdtemp(tmpl);
  // port_ is the number that was really bound; SetUp asked for 0, which lets the system choose a
  // free one.
  second.port = port_;
  auto other = App::create(second);
  // Creating the second app succeeds; the clash shows only when it binds.
  ASSERT_TRUE(other.ok());
  auto bound = (*other)->bind();
  ASSERT_FALSE(bound.ok());
  EXPECT_EQ(bound.error().message, "port " + std::to_string(port_) + " is already in use");
  // The second app is destroyed before its directory is removed.
  other->reset();
  std::filesystem::remove_all(second.data_dir);
}

TEST_F(ExposureTest, EachSignInIsItsOwnSessionAndAPasswordChangeKeepsOnlyTheOneThatMadeIt) {
  register_owner("sessions@shop.test", "Secret#123");
  // Two sign-ins with the same password must give different tokens, or ending one session would
  // end both.
  const std::string a = sign_in("sessions@shop.test", "Secret#123").value("token", "");
  const std::string b = sign_in("sessions@shop.test", "Secret#123").value("token", "");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  auto changed = call("POST", "/api/v1/me/change-password",
                      {{"current_password", "Secret#123"}, {"new_password", "Better#456"}}, a);
  ASSERT_EQ(changed.status, 200) << changed.text;
  // The session that made the change stays valid and the other one gets 401, although both began
  // with the same password.
  EXPECT_EQ(call("GET", "/api/v1/me", nullptr, a).status, 200);
  EXPECT_EQ(call("GET", "/api/v1/me", nullptr, b).status, 401);
  // A second change from the same session still keeps it.
  ASSERT_EQ(call("POST", "/api/v1/me/change-password",
                 {{"current_password", "Better#456"}, {"new_password", "Third#789x"}}, a)
                .status,
            200);
  EXPECT_EQ(call("GET", "/api/v1/me", nullptr, a).status, 200);
  // A fresh sign-in works with the newest password after two changes in a row.
  const std::string c = sign_in("sessions@shop.test", "Third#789x").value("token", "");
  EXPECT_EQ(call("GET", "/api/v1/me", nullptr, c).status, 200);
}

// key names the field that carries the password on each route, and extra holds whatever else that
// route needs.
TEST_F(ExposureTest, PasswordChecksBehindASessionAreThrottledLikeSignIn) {
  struct Case {
    const char* email;
    const char* method;
    const char* path;
    const char* key;
    json extra;
  };
  // Each route gets its own account, because the lock reached in one case would otherwise block
  // the next.
  for (const Case& c : {Case{"pw1@shop.test",
                             "POST",
                             "/api/v1/me/change-password",
                             "current_password",
                             {{"new_password", "Better#456"}}},
                        Case{"pw2@shop.test", "POST", "/api/v1/sellers/me/payout/verify-password", "password", {}},
                        Case{"pw3@shop.test",
                             "POST",
                             "/api/v1/me/login-phone/send-code",
                             "current_password",
                             {{"phone", "+254712345678"}}}}) {
    const std::string token = register_owner(c.email, "Secret#123");
    // A case without extra fields holds null, which becomes an empty object before the password is
    // added.
    json wrong = c.extra.is_null() ? json::object() : c.extra;
    wrong[c.key] = "Guess#0000";
    // Ten wrong passwords are each answered 403. The eleventh attempt is right and still gets 429,
    // so the lock counts before the password does.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(call(c.method, c.path, wrong, token).status, 403) << c.path;
    json right = wrong;
    right[c.key] = "Secret#123";
    EXPECT_EQ(call(c.method, c.path, right, token).status, 429) << c.path;
    // The same lock holds at sign-in.
    EXPECT_EQ(call("POST", "/api/v1/auth/login", {{"email", c.email}, {"password", "Secret#123"}}).status, 429);
  }
}

TEST_F(ExposureTest, SignInAndPasswordResetDoNotTellWhichAddressesExist) {
  register_owner("known@shop.test");
  auto known = call("POST", "/api/v1/auth/login", {{"email", "known@shop.test"}, {"password", "Wrong#1234"}});
  auto unknown = call("POST", "/api/v1/auth/login", {{"email", "nobody@shop.test"}, {"password", "Wrong#1234"}});
  EXPECT_EQ(known.status, 401);
  EXPECT_EQ(known.status, unknown.status);
  // The full text is compared, since a different wording would reveal the address just as a
  // different status would.
  EXPECT_EQ(known.text, unknown.text);
  for (int i = 0; i < 6; ++i) {
    auto a = call("POST", "/api/v1/auth/forgot-password", {{"email", "known@shop.test"}});
    auto b = call("POST", "/api/v1/auth/forgot-password", {{"email", "nobody@shop.test"}});
    // Five requests pass, i from 0 to 4, and the sixth is limited. The unknown address must hit
    // the limit at the same point, or the limit itself would tell the two apart.
    EXPECT_EQ(a.status, i < 5 ? 200 : 429) << i;
    EXPECT_EQ(a.status, b.status) << i;
    EXPECT_EQ(a.text, b.text) << i;
  }
}

}  // namespace
}  // namespace tendora::test
