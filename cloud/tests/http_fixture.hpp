#pragma once
// A real service on a loopback port with a temporary data directory, and a client for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app.hpp"

namespace tendora::test {

using nlohmann::json;

struct Reply {
  int status = 0;
  json body;
  std::string text;
  httplib::Headers headers;
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

class CloudTest : public ::testing::Test {
 protected:
  // Tests may change the configuration before the service starts.
  virtual void configure(Config&) {}
  void SetUp() override;
  void TearDown() override;

  Reply call(const std::string& method, const std::string& path, const json& body = nullptr,
             const std::string& token = "", const httplib::Headers& extra = {});
  // A multipart POST with one `file` part, as the browser sends a chosen file.
  Reply upload(const std::string& path, const std::string& content, const std::string& token,
               const std::string& filename = "customers.csv");
  // The newest outbox code sent to a recipient.
  std::string code_for(const std::string& recipient);
  // Registers an owner through the e-mail code flow; answers the token.
  std::string register_owner(const std::string& email, const std::string& password = "Secret#123");
  // Signs in through the challenge and one-time code; answers the verified login reply.
  json sign_in(const std::string& email, const std::string& password);
  // Seeds the demo shop and signs its owner in.
  std::string demo_owner_token();
  // Invites a staff member with the given keys and completes the invitation.
  std::string staff_token(const std::string& owner_token, const std::string& email, const json& permissions);

  std::filesystem::path dir_;
  std::unique_ptr<App> app_;
  std::thread server_;
  std::string base_;
  int port_ = 0;
};

}  // namespace tendora::test
