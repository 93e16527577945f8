#pragma once
// Whole copies of the service's storage: `tendora-cloud backup FILE`, `restore FILE` and the daily
// backup. A SQLite database is copied with SQLite's online backup, so a running service keeps
// serving; a PostgreSQL database is dumped and restored by pg_dump and pg_restore.
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "config.hpp"
#include "domain/result.hpp"

namespace tendora {

// The database the service keeps: the PostgreSQL URL it was given, else the SQLite file in the
// data directory.
std::string database_location(const Config& config);

// Writes a complete copy of the database to `file`, through a temporary file and a rename, so a
// failed backup never leaves a partial file under that name. Answers the file written.
Result<std::string> backup_database(const std::string& database, const std::string& file);

// Replaces the database with the backup in `file` once the file has proved to be one; anything
// else changes nothing. The service must be stopped. Answers a report for the operator.
Result<std::string> restore_database(const std::string& database, const std::string& file);

// `tendora-cloud backup FILE` and `restore FILE`: the report on stdout, or the reason on stderr.
int run_backup_command(const Config& config);

// A postgresql:// address without its password, and the password (percent-decoded), so the
// password reaches pg_dump through its environment instead of its visible command line.
struct PostgresTarget {
  std::string url;
  std::string password;
};
PostgresTarget split_postgres_password(const std::string& url);

// The daily backup: when the next one is due (local time), what it is called, which to delete.
std::time_t next_backup_time(std::time_t now, int minute_of_day);
std::string daily_backup_name(std::time_t when);
// Names of daily backups in a folder beyond the newest `keep`; other files are never named.
std::vector<std::string> backups_beyond(const std::vector<std::string>& names, int keep);
// One daily backup into `dir`, then the pruning of older ones. Answers the file written.
Result<std::string> run_daily_backup(const Config& config, std::time_t when);

// Runs the daily backup at its time in a thread of its own while the service runs.
class DailyBackup {
 public:
  explicit DailyBackup(Config config) : config_(std::move(config)) {}
  ~DailyBackup() { stop(); }
  void start();
  void stop();

 private:
  void loop();
  Config config_;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
};

}  // namespace tendora
