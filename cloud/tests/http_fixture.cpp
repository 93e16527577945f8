/*
 * Runs a real app on a loopback port for each test and drives it over HTTP. SetUp builds the
 * configuration, lets a subclass change it, then creates, binds and starts the server on its own
 * thread; TearDown undoes this in reverse. The account helpers are built on call and go through
 * the public sign-up, sign-in and invitation routes, reading the codes from the development
 * outbox. They therefore need the dev setting on. Their checks do not stop a test, so a failed
 * step can yield an empty token.
 */
#include "http_fixture.hpp"

#include "seed.hpp"
#include "test_database.hpp"

namespace tendora::test {

void CloudTest::SetUp() {
  // mkdtemp writes the final name over the X characters, so this must be a writable array and a
  // new one each time.
  char tmpl[] = "/tmp/tendora-cloud-test-XXXXXX";
  dir_ = mkdtemp(tmpl);
  Config config;
  config.port = 0;
  config.data_dir = dir_.string();
  config.database = test_database_url();
  config.password_iterations = 1000;  // the rule is tested; the cost is not
  config.etims_delay_ms = 0;
  config.payment_delay_ms = 300;
  config.threads = 64;
  config.stream_heartbeat_ms = 500;
  config.dev = true;  // the outbox and the payment hooks drive the flows
  // Comes after the defaults and before the app is created, so a subclass can override any of
  // them.
  configure(config);
  auto app = App::create(config);
  // A fatal failure here skips the test body but TearDown still runs, which is why it checks app_
  // and the thread first.
  ASSERT_TRUE(app.ok()) << app.error().message;
  app_ = std::move(*app);
  // Bound before the thread starts, so the chosen port is known to the test by the time requests
  // are made.
  auto port = app_->bind();
  ASSERT_TRUE(port.ok()) << port.error().message;
  port_ = *port;
  base_ = "http://127.0.0.1:" + std::to_string(port_);
  server_ = std::thread([this] { app_->run(); });
}

void CloudTest::TearDown() {
  // Stopping lets run return, joining waits for that, and only then is the app destroyed. A test
  // may have stopped and joined already.
  if (app_) app_->stop();
  if (server_.joinable()) server_.join();
  app_.reset();
  std::error_code ec;
  // The error code form does not throw, so a failed clean-up does not fail the test.
  std::filesystem::remove_all(dir_, ec);
}

Reply CloudTest::call(const std::string& method, const std::string& path, const json& body, const std::string& token,
                      const httplib::Headers& extra) {
  httplib::Client cli("127.0.0.1", port_);
  cli.set_read_timeout(10, 0);
  httplib::Headers headers = extra;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  // A null body is sent as an empty one; dumping it would send the word null.
  const std::string payload = body.is_null() ? "" : body.dump();
  httplib::Result r{nullptr, httplib::Error::Unknown};
  if (method == "GET")
    r = cli.Get(path.c_str(), headers);
  else if (method == "POST")
    r = cli.Post(path.c_str(), headers, payload, "application/json");
  else if (method == "PUT")
    r = cli.Put(path.c_str(), headers, payload, "application/json");
  else if (method == "PATCH")
    r = cli.Patch(path.c_str(), headers, payload, "application/json");
  else if (method == "DELETE")
    r = cli.Delete(path.c_str(), headers, payload, "application/json");
  else if (method == "OPTIONS")
    r = cli.Options(path.c_str(), headers);
  Reply out;
  // No answer, or a method not listed above, returns the Reply as it was constructed.
  if (!r) return out;
  out.status = r->status;
  out.text = r->body;
  out.headers = r->headers;
  out.body = json::parse(r->body, nullptr, false);
  return out;
}

Reply CloudTest::upload(const std::string& path, const std::string& content, const std::string& token,
                        const std::string& filename) {
  httplib::Client cli("127.0.0.1", port_);
  cli.set_read_timeout(30, 0);
  // The part is labelled text/csv whatever the file name says. No content type is set for the
  // request, so the library makes it multipart.
  httplib::MultipartFormDataItems items = {{"file", content, filename, "text/csv"}};
  auto r = cli.Post(path.c_str(), {{"Authorization", "Bearer " + token}}, items);
  Reply out;
  if (!r) return out;
  out.status = r->status;
  out.text = r->body;
  out.headers = r->headers;
  out.body = json::parse(r->body, nullptr, false);
  return out;
}

std::string CloudTest::code_for(const std::string& recipient) {
  auto r = call("GET", "/dev/outbox");
  std::string code;
  for (const auto& m : r.body)
    if (m["recipient"] == recipient) code = m["code"];
  return code;
}

std::string CloudTest::register_owner(const std::string& email, const std::string& password) {
  // The address has to be verified before registering, and the code must be requested before it
  // can be read from the outbox.
  EXPECT_EQ(call("POST", "/api/v1/auth/send-verification-code", {{"email", email}}).status, 200);
  EXPECT_EQ(call("POST", "/api/v1/auth/verify-email", {{"email", email}, {"code", code_for(email)}}).status, 200);
  auto r = call("POST", "/api/v1/auth/register",
                {{"email", email},
                 {"password", password},
                 {"first_name", "Asha"},
                 {"last_name", "Otieno"},
                 {"store_name", "Asha Shop"},
                 {"country", "Kenya"},
                 {"category", "food"},
                 {"sales_channels", {"inperson"}},
                 {"experience_level", "starting"}});
  EXPECT_EQ(r.status, 201) << r.text;
  return r.body.value("token", "");
}

json CloudTest::sign_in(const std::string& email, const std::string& password) {
  auto challenge = call("POST", "/api/v1/auth/login", {{"email", email}, {"password", password}});
  EXPECT_EQ(challenge.status, 200) << challenge.text;
  // The password alone gives only a challenge. Its id ties together the two calls that send and
  // check the code, and the token comes with the last answer.
  const std::string id = challenge.body.value("challenge_id", "");
  EXPECT_EQ(call("POST", "/api/v1/auth/send-login-code", {{"challenge_id", id}, {"channel", "email"}}).status, 200);
  auto verified = call("POST", "/api/v1/auth/verify-login-code", {{"challenge_id", id}, {"code", code_for(email)}});
  EXPECT_EQ(verified.status, 200) << verified.text;
  return verified.body;
}

std::string CloudTest::demo_owner_token() {
  // Seeding returns the owner's email and password, which then go through the normal sign-in.
  auto login = seed_demo(*app_);
  EXPECT_TRUE(login.ok());
  return sign_in(login->first, login->second).value("token", "");
}

std::string CloudTest::staff_token(const std::string& owner, const std::string& email, const json& permissions) {
  auto invite =
      call("POST", "/api/v1/staff/invite", {{"email", email}, {"role", "custom"}, {"permissions", permissions}}, owner);
  EXPECT_EQ(invite.status, 201) << invite.text;
  const std::string link = invite.body.value("invite_link", "");
  // If the link has no slash, npos + 1 wraps to 0 and the whole link is taken as the token.
  const std::string token = link.substr(link.rfind('/') + 1);
  EXPECT_EQ(call("POST", "/api/v1/auth/send-verification-code", {{"email", email}}).status, 200);
  EXPECT_EQ(call("POST", "/api/v1/auth/verify-email", {{"email", email}, {"code", code_for(email)}}).status, 200);
  // Accepting the invitation sets the password and signs the person in, so its token is already a
  // staff session with the given permissions.
  auto accepted = call("POST", "/api/v1/invites/" + token + "/accept",
                       {{"first_name", "Juma"}, {"last_name", "Kariuki"}, {"password", "Staff#1234"}});
  EXPECT_EQ(accepted.status, 200) << accepted.text;
  return accepted.body.value("token", "");
}

}  // namespace tendora::test
