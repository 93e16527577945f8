#include "config.hpp"

#include <cstdlib>
#include <string_view>

namespace tendora {

std::string default_data_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tendora-cloud";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/tendora-cloud";
}

std::string usage() {
  return "usage: tendora-cloud [--port N] [--host ADDR] [--data-dir DIR] [--allow-origin ORIGIN]...\n"
         "                     [--seed demo] [--static-dir DIR] [--public-url URL] [--dev]\n"
         "                     [--payment-delay-ms N] [--payment-outcome paid|failed|manual]\n"
         "                     [--etims-delay-ms N] [--threads N] [--database postgresql://...]\n"
         "Without --database the records are kept in DIR/tendora.db (SQLite). A PostgreSQL password\n"
         "is best left out of the URL: PGPASSWORD or ~/.pgpass keep it out of the process list.\n";
}

namespace {
Result<int> to_int(std::string_view flag, const std::string& v, int lo, int hi) {
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end != '\0' || n < lo || n > hi)
    return bad_request(std::string(flag) + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return static_cast<int>(n);
}
}  // namespace

Result<Config> parse_flags(int argc, char** argv) {
  Config c;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    auto value = [&]() -> Result<std::string> {
      if (i + 1 >= argc) return bad_request(std::string(flag) + " needs a value");
      return std::string(argv[++i]);
    };
    if (flag == "--help" || flag == "-h") return bad_request(usage(), "help");
    if (flag == "--dev") {
      c.dev = true;
      continue;
    }
    TRY(v, value());
    if (flag == "--port") {
      TRY(n, to_int(flag, v, 0, 65535));
      c.port = n;
    } else if (flag == "--host") {
      c.host = v;
    } else if (flag == "--data-dir") {
      c.data_dir = v;
    } else if (flag == "--allow-origin") {
      c.allowed_origins.push_back(v);
    } else if (flag == "--seed") {
      if (v != "demo") return bad_request("--seed accepts only demo");
      c.seed = v;
    } else if (flag == "--static-dir") {
      c.static_dir = v;
    } else if (flag == "--public-url") {
      while (!v.empty() && v.back() == '/') v.pop_back();
      c.public_url = v;
    } else if (flag == "--payment-delay-ms") {
      TRY(n, to_int(flag, v, 0, 3600000));
      c.payment_delay_ms = n;
    } else if (flag == "--payment-outcome") {
      if (v != "paid" && v != "failed" && v != "manual")
        return bad_request("--payment-outcome accepts paid, failed or manual");
      c.payment_outcome = v;
    } else if (flag == "--etims-delay-ms") {
      TRY(n, to_int(flag, v, 0, 3600000));
      c.etims_delay_ms = n;
    } else if (flag == "--database") {
      if (!v.starts_with("postgresql://") && !v.starts_with("postgres://"))
        return bad_request("--database accepts a postgresql:// URL");
      c.database = v;
    } else if (flag == "--threads") {
      TRY(n, to_int(flag, v, 16, 4096));
      c.threads = n;
    } else {
      return bad_request("unknown flag " + std::string(flag) + "\n" + usage());
    }
  }
  if (c.data_dir.empty()) c.data_dir = default_data_dir();
  return c;
}

}  // namespace tendora
