/*
 * Builds a seeded service once, on the first call to service(), and hands the same instance to
 * every later caller, so records written by one input stay for the next. request() turns a method,
 * path and body into raw HTTP text for it, and check_stored() walks the records stored since the
 * previous check, moving checked_stamp forward as it goes. A failed setup or a record that cannot
 * be serialised ends the process with abort.
 */
#include "harness.hpp"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "seed.hpp"
#include "test_database.hpp"

namespace tendora::fuzz {

namespace {
Service make() {
  char tmpl[] = "/tmp/tendora-fuzz-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) std::abort();
  Config config;
  config.port = 0;
  config.data_dir = dir;
  config.database = test::test_database_url();
  config.dev = true;
  config.password_iterations = 1000;
  config.payment_delay_ms = 3600000;
  config.etims_delay_ms = 3600000;
  config.threads = 16;
  auto app = App::create(config);
  if (!app) {
    std::fprintf(stderr, "fuzz: %s\n", app.error().message.c_str());
    std::abort();
  }
  // The request log would cost more than the requests; failures abort with their own message.
  std::cerr.rdbuf(nullptr);
  Service s;
  s.app = std::move(*app);
  if (!s.app->bind() || !seed_demo(*s.app)) std::abort();
  s.app->store->read([&](Db& db) {
    auto a = db.prepare("SELECT id, shop, token_version FROM accounts WHERE owner=1 LIMIT 1");
    if (!a.step()) std::abort();
    s.owner_token = s.app->issue_token(a.text(0), a.text(1), true, a.integer(2));
    // One id per table, for up to 32 tables.
    auto ids = db.prepare("SELECT MIN(id) FROM docs GROUP BY tbl ORDER BY tbl LIMIT 32");
    while (ids.step()) s.record_ids.push_back(ids.text(0));
    // Starting at the newest seeded stamp keeps the seeded records out of check_stored().
    auto top = db.prepare("SELECT IFNULL(MAX(stamp), 0) FROM docs");
    top.step();
    s.checked_stamp = top.integer(0);
    return true;
  });
  // dir points into the local array, so the exit handler needs a static copy of the path.
  static const std::string made = dir;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
  });
  return s;
}
}  // namespace

Service& service() {
  static Service s = make();
  return s;
}

std::string request(const Service& s, const std::string& method, const std::string& path, const std::string& body,
                    bool signed_in) {
  std::string r = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(s.app->port) +
                  "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  if (signed_in) r += "Authorization: Bearer " + s.owner_token + "\r\n";
  return r + "\r\n" + body;
}

void check_stored(Service& s) {
  s.app->store->read([&](Db& db) {
    auto rows = db.prepare("SELECT stamp, tbl, id, body FROM docs WHERE stamp > ?1");
    rows.bind(1, s.checked_stamp);
    while (rows.step()) {
      // The query sets no order, so the highest stamp is kept rather than the last one read.
      s.checked_stamp = std::max(s.checked_stamp, rows.integer(0));
      const json body = json::parse(rows.view(3), nullptr, false);
      // Parsing reports bad JSON as a discarded value, while dump() throws on invalid UTF-8, so
      // both are tried.
      bool serialises = !body.is_discarded();
      try {
        if (serialises) (void)body.dump();
      } catch (const json::exception&) {
        serialises = false;
      }
      if (!serialises) {
        std::fprintf(stderr, "fuzz: stored %s/%s does not serialise again\n", rows.text(1).c_str(),
                     rows.text(2).c_str());
        std::abort();
      }
    }
    return true;
  });
}

}  // namespace tendora::fuzz
