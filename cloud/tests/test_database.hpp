#pragma once
// The database a test runs on: SQLite in the test's folder, or, when TENDORA_TEST_DATABASE names
// a PostgreSQL server, a schema of its own there so tests can run side by side.
#include <cstdlib>
#include <string>

#include "domain/crypto.hpp"

namespace tendora::test {

// A postgresql:// URL with a fresh schema, or "" for SQLite.
inline std::string test_database_url() {
  const char* url = std::getenv("TENDORA_TEST_DATABASE");
  if (!url || !*url) return "";
  const std::string base(url);
  return base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3Dt_" + random_hex(8);
}

// What Store::open takes for a test in `dir`.
inline std::string test_store_target(const std::string& dir) {
  const std::string url = test_database_url();
  return url.empty() ? dir + "/tendora.db" : url;
}

}  // namespace tendora::test
