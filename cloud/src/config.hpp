#pragma once
// Every default of the service in one place, filled from the command line.
#include <string>
#include <vector>

#include "domain/result.hpp"

namespace tendora {

struct Config {
  std::string host = "127.0.0.1";
  int port = 8750;
  std::string data_dir;  // default: $XDG_DATA_HOME/tendora-cloud, else ~/.local/share/tendora-cloud
  std::vector<std::string> allowed_origins = {"tendora://app", "http://127.0.0.1:5173", "http://localhost:5173",
                                              "http://127.0.0.1:4173", "http://localhost:4173"};
  std::string database;    // a postgresql:// URL; default: the SQLite file in data_dir
  std::string seed;        // "" or "demo"
  std::string static_dir;  // serve the built web client from here when set
  std::string public_url;  // receipt and checkout links; default http://HOST:PORT once bound
  // Development pages (/dev/*) and the kept copy of delivered messages; off unless asked for.
  bool dev = false;

  // HTTPS with this PEM certificate chain and private key; plain HTTP when neither is given.
  std::string tls_cert;
  std::string tls_key;

  // `backup FILE` and `restore FILE` run once and exit; otherwise the service runs.
  std::string command;
  std::string command_file;
  // The daily backup: off until a folder is named; at a local time of day, keeping the newest few.
  std::string backup_dir;
  int backup_minute = 2 * 60 + 30;  // minutes after local midnight
  int backup_keep = 7;

  int payment_delay_ms = 4000;
  std::string payment_outcome = "paid";  // paid | failed | manual
  int etims_delay_ms = 1500;
  // WhatsApp codes and alerts: "simulator" hands them to the outbox; "off" answers whatsapp_not_configured.
  std::string whatsapp = "simulator";

  // An OpenAI-compatible chat endpoint the assistant forwards to (a shop's own model server); empty
  // uses the built-in reader. Its key is read from TENDORA_ASSISTANT_KEY or DATA_DIR/assistant.key.
  std::string assistant_url;
  std::string assistant_model = "local";
  int assistant_timeout_ms = 85000;  // under the client's 90 s, so the till hears why

  int threads = 512;                 // at most; a few per core run, more only while event streams hold them
  size_t max_body_bytes = 12 << 20;  // a customer import of about 10 MB with its multipart framing
  int stream_heartbeat_ms = 15000;
  int password_iterations = 120000;
  int code_ttl_ms = 10 * 60 * 1000;
  int challenge_ttl_ms = 10 * 60 * 1000;
  int resend_after_seconds = 30;
  int invitation_ttl_days = 7;
};

std::string default_data_dir();
Result<Config> parse_flags(int argc, char** argv);
std::string usage();

}  // namespace tendora
