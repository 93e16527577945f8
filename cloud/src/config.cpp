/*
 * Turns the command line into one filled Config, or into an error that explains what was wrong. An
 * optional subcommand with its file comes first, then flags are read from left to right, each
 * replacing a default that Config carries or, for origins, adding to the list. Numbers and times
 * of day go through helpers that check the range and name the flag in their message. The check
 * that needs two flags and the fallback for the data folder wait until the loop has seen every
 * argument.
 */
#include "config.hpp"

#include <cstdlib>
#include <string_view>

namespace tendora {

std::string default_data_dir() {
  // A variable that is set but empty counts as unset. With neither XDG_DATA_HOME nor HOME usable,
  // the path becomes relative to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tendora-cloud";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/tendora-cloud";
}

std::string usage() {
  return "usage: tendora-cloud [--port N] [--host ADDR] [--data-dir DIR] [--allow-origin ORIGIN]...\n"
         "                     [--seed demo] [--static-dir DIR] [--public-url URL] [--dev]\n"
         "                     [--payment-delay-ms N] [--payment-outcome paid|failed|manual]\n"
         "                     [--etims-delay-ms N] [--threads N] [--whatsapp simulator|off]\n"
         "                     [--assistant-url URL] [--assistant-model NAME] [--assistant-timeout-ms N]\n"
         "                     [--database postgresql://...]\n"
         "                     [--tls-cert FILE --tls-key FILE]\n"
         "                     [--backup-dir DIR [--backup-time HH:MM] [--backup-keep N]]\n"
         "       tendora-cloud backup FILE [--data-dir DIR | --database URL]\n"
         "       tendora-cloud restore FILE [--data-dir DIR | --database URL]\n"
         "Without --database the records are kept in DIR/tendora.db (SQLite). A PostgreSQL password\n"
         "is best left out of the URL: PGPASSWORD or ~/.pgpass keep it out of the process list.\n";
}

namespace {
Result<int> to_int(std::string_view flag, const std::string& v, int lo, int hi) {
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  // strtol stops at the first character it can't use, so "80x" leaves `end` on the x and is
  // refused. An empty text would parse as 0 and needs its own test. A number too big for long is
  // clamped to the limit of long, which still lies outside the ranges used here.
  if (v.empty() || *end != '\0' || n < lo || n > hi)
    return bad_request(std::string(flag) + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return static_cast<int>(n);
}

Result<int> to_minute_of_day(const std::string& v) {
  const auto colon = v.find(':');
  // Exactly two characters must follow the colon: "2:30" passes, "02:3" does not.
  if (colon == std::string::npos || colon == 0 || v.size() - colon != 3)
    return bad_request("--backup-time needs a time of day as HH:MM, for example 02:30");
  auto hours = to_int("--backup-time hours", v.substr(0, colon), 0, 23);
  auto minutes = to_int("--backup-time minutes", v.substr(colon + 1), 0, 59);
  if (!hours || !minutes) return bad_request("--backup-time needs a time of day as HH:MM, for example 02:30");
  // 02:30 gives 2 * 60 + 30 = 150, the same minute as the default in Config.
  return *hours * 60 + *minutes;
}
}  // namespace

Result<Config> parse_flags(int argc, char** argv) {
  Config c;
  int first = 1;
  // The subcommand is recognised only as the very first argument; anywhere later the word is read
  // as a flag or a flag's value.
  if (argc > 1 && (std::string_view(argv[1]) == "backup" || std::string_view(argv[1]) == "restore")) {
    c.command = argv[1];
    // A leading dash means a flag stands where the file name belongs, as in "backup --data-dir x".
    if (argc < 3 || argv[2][0] == '-' || argv[2][0] == '\0')
      return bad_request(c.command + " needs a FILE\n" + usage());
    c.command_file = argv[2];
    first = 3;
  }
  for (int i = first; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Advances the loop's own `i`, so the value is not read again as a flag. The next argument is
    // taken as it stands, even if it starts with a dash.
    auto value = [&]() -> Result<std::string> {
      if (i + 1 >= argc) return bad_request(std::string(flag) + " needs a value");
      return std::string(argv[++i]);
    };
    // Help leaves by the error path, with the code "help" to tell it from a real mistake.
    if (flag == "--help" || flag == "-h") return bad_request(usage(), "help");
    // Has to be handled before value() runs, because this flag takes no value and would swallow
    // the argument after it.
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
      // Adds to the built-in origins; the defaults stay allowed.
      c.allowed_origins.push_back(v);
    } else if (flag == "--seed") {
      if (v != "demo") return bad_request("--seed accepts only demo");
      c.seed = v;
    } else if (flag == "--static-dir") {
      c.static_dir = v;
    } else if (flag == "--public-url") {
      while (!v.empty() && v.back() == '/') v.pop_back();
      // Trailing slashes are gone by now, so a path that begins with a slash can be appended
      // without doubling it.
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
    } else if (flag == "--assistant-url") {
      if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
        return bad_request("--assistant-url needs an http:// or https:// address");
      c.assistant_url = v;
    } else if (flag == "--assistant-model") {
      c.assistant_model = v;
    } else if (flag == "--assistant-timeout-ms") {
      TRY(n, to_int(flag, v, 100, 600000));
      c.assistant_timeout_ms = n;
    } else if (flag == "--whatsapp") {
      if (v != "simulator" && v != "off") return bad_request("--whatsapp accepts simulator or off");
      c.whatsapp = v;
    } else if (flag == "--threads") {
      TRY(n, to_int(flag, v, 16, 4096));
      c.threads = n;
    } else if (flag == "--tls-cert") {
      c.tls_cert = v;
    } else if (flag == "--tls-key") {
      c.tls_key = v;
    } else if (flag == "--backup-dir") {
      c.backup_dir = v;
    } else if (flag == "--backup-time") {
      TRY(n, to_minute_of_day(v));
      c.backup_minute = n;
    } else if (flag == "--backup-keep") {
      TRY(n, to_int(flag, v, 1, 3650));
      c.backup_keep = n;
    } else {
      return bad_request("unknown flag " + std::string(flag) + "\n" + usage());
    }
  }
  // True when exactly one of the two is given; both or neither pass.
  if (c.tls_cert.empty() != c.tls_key.empty()) return bad_request("--tls-cert and --tls-key go together");
  // Done after the loop, so the environment is consulted only when no folder was named. An empty
  // --data-dir value also ends up here.
  if (c.data_dir.empty()) c.data_dir = default_data_dir();
  return c;
}

}  // namespace tendora
