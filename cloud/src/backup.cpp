/*
 * Copies a whole database into one file and puts such a file back, choosing between the PostgreSQL
 * tools and SQLite's backup calls by the form of the database address. Backups are built under a
 * ".partial" name, synced and then renamed, so the final name stands for a finished copy. A SQLite
 * restore checks the file, locks the live database, keeps a copy of it, overwrites it and then
 * renews the versions of changed rows; that order is what makes a refused file harmless. The daily
 * thread goes through the same backup path and prunes old files afterwards.
 */
#include "backup.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "domain/clock.hpp"
#include "domain/sync_rules.hpp"
#include "store/postgres.hpp"
#include "store/sqlite.hpp"

extern char** environ;

namespace tendora {
namespace fs = std::filesystem;
using nlohmann::json;

std::string database_location(const Config& config) {
  return config.database.empty() ? config.data_dir + "/tendora.db" : config.database;
}

namespace {

using Sqlite = Handle<sqlite3, sqlite3_close_v2>;

// SQLite usually hands back a connection even when opening fails, so `raw` goes into its handle
// before `rc` is checked and is closed on both paths. It is null when there was no memory for it,
// hence the fixed text. NOMUTEX means a connection must not be used by two threads at once. Locks
// held by others are waited for up to 5 seconds.
Result<Sqlite> open_sqlite(const std::string& path, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  Sqlite db(raw);
  if (rc != SQLITE_OK) return internal("cannot open " + path + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory"));
  sqlite3_busy_timeout(raw, 5000);
  return db;
}

// Runs one or more statements separated by semicolons and stops at the first that fails. SQLite
// allocates `err`, so it is copied and then freed here; freeing null does nothing.
Status exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return ok_status();
  std::string message = err ? err : sqlite3_errmsg(db);
  sqlite3_free(err);
  return internal(message);
}

// Throws instead of answering a Result, unlike the helpers around it, so callers need a try block:
// `not_a_backup` and `restore_sqlite` each have one. SQLite compiles just the first statement of
// the text.
Stmt prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("storage error: ") + sqlite3_errmsg(db));
  return sqlite_stmt(s);
}

// Every page of `from` into `to`, in one pass; a reader of `from` in WAL mode never blocks its writers.
Status copy_pages(sqlite3* from, sqlite3* to) {
  // An error from init is stored on the destination connection, so the message is read from `to`.
  // The step of -1 asks for all remaining pages at once; any result but SQLITE_DONE, a busy
  // database included, counts as failure, and finish releases the copy either way.
  sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
  if (!b) return internal(sqlite3_errmsg(to));
  const int rc = sqlite3_backup_step(b, -1);
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) return internal(std::string("the copy failed: ") + sqlite3_errstr(rc));
  return ok_status();
}

// Compares the files themselves and not their spelling, so a link or a relative path to the same
// file is recognised. A missing file or a failed lookup gives false.
bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// Writes `path` whole or not at all: the caller fills `tmp`, then it is synced and renamed.
Status sync_and_rename(const std::string& tmp, const std::string& path) {
  // The sync must come before the rename: otherwise a crash could leave the final name on a file
  // whose contents had not reached the disk. `tmp` must be on the same file system as `path`,
  // which the callers ensure by appending ".partial" to the final name.
  const int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  std::error_code ec;
  if (synced) fs::rename(tmp, path, ec);
  if (!synced || ec) {
    fs::remove(tmp, ec);
    return internal("cannot write " + path);
  }
  return ok_status();
}

// ---- PostgreSQL through its own tools ----

// Runs a program with an argument vector (never a shell) and answers its exit status and output.
struct Ran {
  // Stays -1 unless the program exited by itself, so one killed by a signal also fails a test for
  // 0.
  int status = -1;
  std::string output;
};
Result<Ran> run_program(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The extra variables come before the inherited ones, so a lookup that takes the first match
  // finds the caller's value. The vector must be complete before pointers into its strings are
  // collected below, since growing it could move them.
  std::vector<std::string> env_text(extra_env);
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  std::vector<char*> envp;
  envp.reserve(env_text.size() + 1);
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  int out[2];
  // Close-on-exec keeps both pipe ends from leaking into the child under their own numbers. The
  // copies that dup2 makes as descriptors 1 and 2 do not carry the flag, so the child's output and
  // errors still arrive here, mixed in one stream.
  if (::pipe2(out, O_CLOEXEC) != 0) return internal("cannot start " + args[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  Ran ran;
  // posix_spawnp returns the error number itself, so the message is built from `rc` and not from
  // errno.
  if (rc != 0) {
    ::close(out[0]);
    return internal("cannot run " + args[0] + " (" + std::strerror(rc) + "); install the PostgreSQL client tools");
  }
  char buf[4096];
  // Reads to the end of the output before waiting for the child: a child that fills the pipe would
  // block, and waiting first would then hang both. The end is seen only because the parent has
  // already closed its own write end.
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    ran.output.append(buf, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

std::vector<std::string> password_env(const PostgresTarget& target) {
  if (target.password.empty()) return {};
  return {"PGPASSWORD=" + target.password};
}

Result<std::string> backup_postgres(const std::string& url, const std::string& file) {
  const PostgresTarget target = split_postgres_password(url);
  const std::string tmp = file + ".partial";
  // The custom format is one that pg_restore can read back. The dump goes to the ".partial" name,
  // and a failed run removes whatever it left there, so an earlier backup called `file` stays as
  // it was.
  TRY(ran, run_program({"pg_dump", "--format=custom", "--no-owner", "--file=" + tmp, "--dbname=" + target.url},
                       password_env(target)));
  if (ran.status != 0) {
    std::error_code ec;
    fs::remove(tmp, ec);
    return internal("pg_dump failed: " + ran.output);
  }
  TRY_STATUS(sync_and_rename(tmp, file));
  return file;
}

Result<std::string> restore_postgres(const std::string& url, const std::string& file) {
  const PostgresTarget target = split_postgres_password(url);
  // A dump of another database, or no dump at all, is refused before anything is dropped.
  TRY(listed, run_program({"pg_restore", "--list", file}, {}));
  // Listing reads the file alone, so no database address or password is passed. The spaces around
  // the searched words make it match the entry of the `docs` table itself and not its "TABLE DATA"
  // entry or a longer table name.
  if (listed.status != 0 || listed.output.find(" TABLE public docs ") == std::string::npos)
    return bad_request(
        file + " is not a backup of tendora-cloud (pg_restore cannot read it as one); nothing was changed",
        "not_a_backup");
  // The restore drops existing objects and recreates them inside one transaction and stops at the
  // first error, so a failure brings back the previous contents. --if-exists lets it work on an
  // empty database too.
  TRY(ran, run_program({"pg_restore", "--clean", "--if-exists", "--single-transaction", "--no-owner", "--exit-on-error",
                        "--dbname=" + target.url, file},
                       password_env(target)));
  if (ran.status != 0) return internal("pg_restore failed and rolled back: " + ran.output);
  return "restored " + file + " into the PostgreSQL database";
}

// ---- SQLite ----

// Why `file` is not a backup of this service, or nothing when it is one.
std::optional<std::string> not_a_backup(const std::string& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return "there is no such file";
  std::ifstream in(file, std::ios::binary);
  char head[16] = {};
  in.read(head, sizeof head);
  // The header is 16 bytes: the 15 characters of the text plus its closing zero, which the
  // comparison includes. A file shorter than that is refused by the byte count.
  if (in.gcount() != sizeof head || std::memcmp(head, "SQLite format 3", 16) != 0) return "it is not a database file";
  auto db = open_sqlite(file, SQLITE_OPEN_READONLY);
  if (!db) return "it cannot be opened";
  try {
    // A matching header proves little, so SQLite checks the page structure as well, and a sound
    // file answers "ok". Then the tables are looked up, which turns away an intact database of
    // some other program.
    auto check = prepare(db->get(), "PRAGMA quick_check");
    if (!check.step() || check.text(0) != "ok") return "it is damaged";
    for (const char* table : {"shops", "docs", "accounts"}) {
      auto s = prepare(db->get(), "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1");
      s.bind(1, table);
      if (!s.step()) return std::string("it holds no ") + table + " table";
    }
  } catch (const std::exception&) {
    return "it is damaged";
  }
  return std::nullopt;
}

// Gives 15 characters of local time, largest unit first, so that names sort by time.
// `backups_beyond` relies on this exact shape.
std::string stamp_for_file_name(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Tills keep the rows they pulled and take a row again only when it is newer than theirs. Every row
// the restore changed therefore gets a new position on its shop's clock and a new version, so each
// till's next pull brings the restored state; rows the restore left alone keep theirs.
void reversion_restored_rows(sqlite3* db) {
  // A restore into a database that did not exist before leaves an empty `prev`, so there are no
  // earlier rows to compare with and the restored rows keep their positions.
  if (!prepare(db, "SELECT 1 FROM prev.sqlite_master WHERE type='table' AND name='docs'").step()) return;
  std::map<std::string, int64_t> clock;  // per shop: the highest position either copy holds
  // Takes the highest position from the rows and shop clocks of both copies, raised to now_ms() if
  // that is higher. With 900 in the backup, 1200 in the replaced database and now_ms() at 1000,
  // the clock starts at 1200 and the first changed row gets 1201.
  auto highest = prepare(db,
                         "SELECT shop, MAX(stamp) FROM (SELECT shop, stamp FROM main.docs UNION ALL SELECT shop, "
                         "stamp FROM prev.docs UNION ALL SELECT id, clock FROM main.shops UNION ALL SELECT id, clock "
                         "FROM prev.shops) GROUP BY shop");
  while (highest.step()) clock[highest.text(0)] = std::max(highest.integer(1), now_ms());
  struct Changed {
    std::string shop, table, id, body, version;
  };
  // The rows are collected first and updated afterwards, so the query does not walk a table that
  // is being changed under it.
  std::vector<Changed> rows;
  // Picks rows the replaced database lacked or held with another body or deleted flag. The version
  // is the later of the two copies', because a till may hold either. IFNULL is needed since
  // SQLite's two-argument MAX gives NULL when one side is NULL.
  auto changed = prepare(db,
                         "SELECT d.shop, d.tbl, d.id, d.body, MAX(d.updated_at, IFNULL(p.updated_at, '')) FROM "
                         "main.docs d LEFT JOIN prev.docs p ON p.shop=d.shop AND p.tbl=d.tbl AND p.id=d.id WHERE "
                         "p.id IS NULL OR p.body<>d.body OR p.deleted<>d.deleted");
  while (changed.step())
    rows.push_back({changed.text(0), changed.text(1), changed.text(2), changed.text(3), changed.text(4)});
  for (const auto& row : rows) {
    json body = json::parse(row.body, nullptr, false);
    // A body that is not a JSON object cannot carry a version, so the row keeps the position and
    // version it came with.
    if (!body.is_object()) continue;
    const std::string version = next_updated_at(now_ms(), row.version, std::nullopt);
    // The version is kept both inside the body and in the updated_at column; both must get the
    // same value.
    body["updated_at"] = version;
    if (body.contains("deleted_at")) body["deleted_at"] = version;
    auto update =
        prepare(db, "UPDATE main.docs SET stamp=?4, updated_at=?5, body=?6 WHERE shop=?1 AND tbl=?2 AND id=?3");
    update.bind(1, row.shop).bind(2, row.table).bind(3, row.id).bind(4, ++clock[row.shop]);
    update.bind(5, version).bind(6, body.dump());
    update.run();
  }
  // Saves the raised clock for each shop found in either copy, even one without changed rows, so
  // positions do not fall back below those already used. A shop missing from the restored database
  // gets a row here.
  for (const auto& [shop, at] : clock) {
    auto set_clock =
        prepare(db, "INSERT INTO main.shops(id, clock) VALUES(?1, ?2) ON CONFLICT(id) DO UPDATE SET clock=?2");
    set_clock.bind(1, shop).bind(2, at);
    set_clock.run();
  }
}

// A copy of `from` in `file` that stands alone (no write-ahead log beside it), readable by its owner only.
Status write_copy(sqlite3* from, const std::string& file) {
  const std::string tmp = file + ".partial";
  std::error_code ec;
  // Clears the remains of an interrupted run, so the copy starts from a new file.
  fs::remove(tmp, ec);
  {
    // The inner block closes the copy before it is renamed. The copied pages carry the source's
    // journal mode with them, so switching to DELETE is what lets the file be used without a log
    // beside it.
    TRY(copy, open_sqlite(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
    Status copied = copy_pages(from, copy.get());
    if (copied) copied = exec(copy.get(), "PRAGMA journal_mode=DELETE");
    if (!copied) {
      copy.reset();
      fs::remove(tmp, ec);
      return copied.error();
    }
  }
  ::chmod(tmp.c_str(), 0600);
  return sync_and_rename(tmp, file);
}

// Run by root (sudo) in the service's folder, a restore leaves its files to the folder's owner, so
// the service can still open a database the restore created.
void give_to_folder_owner(const std::string& path) {
  // Does nothing unless run as root. A failed change of owner is reported but does not fail the
  // restore, whose data is already in place.
  struct stat folder {};
  if (::geteuid() != 0 || ::stat(fs::path(path).parent_path().c_str(), &folder) != 0) return;
  if (::chown(path.c_str(), folder.st_uid, folder.st_gid) != 0)
    std::cerr << "tendora-cloud: cannot hand " << path << " to the folder's owner: " << std::strerror(errno)
              << std::endl;
}

Result<std::string> restore_sqlite(const std::string& database, const std::string& file) {
  // Both refusals come before the live database is opened, because that open may create the file.
  if (auto why = not_a_backup(file))
    return bad_request(file + " is not a backup of tendora-cloud: " + *why + "; nothing was changed", "not_a_backup");
  if (same_file(database, file)) return bad_request(file + " is the database itself; nothing was changed");
  TRY(live, open_sqlite(database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
  // With no waiting time, a running service is reported at once instead of after 5 seconds. In
  // exclusive locking mode the lock taken by the empty transaction outlasts its COMMIT and is held
  // until the connection closes.
  sqlite3_busy_timeout(live.get(), 0);
  // Held for the whole restore: a running service keeps the database open and fails this, and a
  // service started meanwhile waits for it.
  if (!exec(live.get(), "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"))
    return conflict("the service is running on " + database + "; stop it first (systemctl stop tendora-cloud)",
                    "database_in_use");
  sqlite3_busy_timeout(live.get(), 5000);
  const std::string kept = database + ".before-restore-" + stamp_for_file_name(std::time(nullptr));
  // The copy of the current state must be finished before its pages are overwritten below. It is
  // both the operator's way back and the `prev` database that the restored rows are compared with.
  TRY_STATUS(write_copy(live.get(), kept));
  {
    TRY(source, open_sqlite(file, SQLITE_OPEN_READONLY));
    TRY_STATUS(copy_pages(source.get(), live.get()));
  }
  try {
    // %Q quotes the path and doubles the single quotes in it, so unusual file names still make a
    // valid statement. The text belongs to SQLite's allocator and is freed by it.
    char* attach = sqlite3_mprintf("ATTACH DATABASE %Q AS prev", kept.c_str());
    const Status attached = exec(live.get(), attach);
    sqlite3_free(attach);
    if (!attached) return attached.error();
    // All new versions and clocks are committed together. If a statement throws, closing the
    // connection rolls them back, while the copied pages stay, which is what the message below
    // tells the operator. DETACH follows the COMMIT because SQLite refuses it inside a
    // transaction.
    TRY_STATUS(exec(live.get(), "BEGIN IMMEDIATE"));
    reversion_restored_rows(live.get());
    TRY_STATUS(exec(live.get(), "COMMIT"));
    TRY_STATUS(exec(live.get(), "DETACH DATABASE prev"));
  } catch (const std::exception& e) {
    return internal(std::string("the backup was copied in, but the tills' versions could not be renewed (") + e.what() +
                    "); the database before the restore is kept in " + kept);
  }
  give_to_folder_owner(database);
  give_to_folder_owner(kept);
  return "restored " + file + " into " + database + "; the database it replaced is kept in " + kept;
}

Result<std::string> backup_sqlite(const std::string& database, const std::string& file) {
  std::error_code ec;
  if (!fs::exists(database, ec)) return bad_request("there is no database at " + database + " to back up");
  // The write-ahead log and shared-memory files are part of a live database too, so none of the
  // three may be the target.
  for (const std::string& part : {database, database + "-wal", database + "-shm"})
    if (same_file(part, file)) return bad_request(file + " is the database itself; choose another file");
  TRY(source, open_sqlite(database, SQLITE_OPEN_READWRITE));
  if (auto copied = write_copy(source.get(), file); !copied)
    return internal("cannot back up " + database + " to " + file + ": " + copied.error().message);
  return file;
}

}  // namespace

Result<std::string> backup_database(const std::string& database, const std::string& file) {
  if (is_postgres_url(database)) return backup_postgres(database, file);
  return backup_sqlite(database, file);
}

Result<std::string> restore_database(const std::string& database, const std::string& file) {
  if (is_postgres_url(database)) return restore_postgres(database, file);
  return restore_sqlite(database, file);
}

// Anything but "backup" is treated as a restore, so the caller must pass only these two commands.
// The result is meant as the process's exit status.
int run_backup_command(const Config& config) {
  const std::string database = database_location(config);
  const bool backup = config.command == "backup";
  auto done = backup ? backup_database(database, config.command_file) : restore_database(database, config.command_file);
  if (!done) {
    std::cerr << "tendora-cloud " << config.command << ": " << done.error().message << std::endl;
    return 1;
  }
  // A backup answers just the file name, which is put into a sentence here; a restore already
  // answers a full sentence.
  std::cout << (backup ? "backed up " + database + " to " + *done : *done) << std::endl;
  return 0;
}

// Turns "u:p%40s@h" after the scheme into "u@h" and the password "p@s". An address without a
// scheme, user part or password comes back unchanged with an empty password.
PostgresTarget split_postgres_password(const std::string& url) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) return {url, ""};
  const auto start = scheme + 3;
  const auto at = url.find('@', start);
  const auto end = url.find_first_of("/?", start);
  // An '@' after the first '/' or '?' belongs to the path or the query, so there is no user part
  // to split.
  if (at == std::string::npos || (end != std::string::npos && at > end)) return {url, ""};
  const auto colon = url.find(':', start);
  if (colon == std::string::npos || colon > at) return {url, ""};
  std::string password;
  for (size_t i = colon + 1; i < at; ++i) {
    // Only a '%' followed by two hex digits is decoded; otherwise it is kept as it stands. In
    // "%4@" the third character is the '@', which is no hex digit, so nothing past the password is
    // consumed.
    if (url[i] == '%' && i + 2 < at + 1 && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
      password.push_back(static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      password.push_back(url[i]);
    }
  }
  return {url.substr(0, colon) + url.substr(at), password};
}

// ---- the daily backup ----

std::time_t next_backup_time(std::time_t now, int minute_of_day) {
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_hour = minute_of_day / 60;
  local.tm_min = minute_of_day % 60;
  local.tm_sec = 0;
  // -1 lets mktime work out whether summer time applies at that moment. A `minute_of_day` of 150
  // means 02:30.
  local.tm_isdst = -1;
  std::time_t at = std::mktime(&local);
  // A time equal to `now` counts as past, so a backup that ends within its own second is not due
  // again. Tomorrow is found by raising the calendar day, which mktime carries over a month's end;
  // adding 24 hours would miss the set time when the clocks change.
  if (at <= now) {
    localtime_r(&now, &local);
    local.tm_mday += 1;
    local.tm_hour = minute_of_day / 60;
    local.tm_min = minute_of_day % 60;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    at = std::mktime(&local);
  }
  return at;
}

std::string daily_backup_name(std::time_t when) { return "tendora-" + stamp_for_file_name(when) + ".backup"; }

std::vector<std::string> backups_beyond(const std::vector<std::string>& names, int keep) {
  // tendora-YYYYMMDD-HHMMSS.backup: the name sorts by time.
  std::vector<std::string> ours;
  for (const auto& n : names) {
    // 8 characters of prefix, 15 of time and 7 of suffix make 30, with the middle '-' at index 16.
    // Files of any other shape are ignored and so are not offered for deletion.
    if (n.size() != 30 || !n.starts_with("tendora-") || !n.ends_with(".backup") || n[16] != '-') continue;
    const bool digits = std::all_of(n.begin() + 8, n.begin() + 23, [](char c) { return std::isdigit(c) || c == '-'; });
    if (digits) ours.push_back(n);
  }
  // Newest first, so what follows the first `keep` names is the oldest part: with 8 names and a
  // `keep` of 7, one is returned.
  std::sort(ours.begin(), ours.end(), std::greater<>());
  if (ours.size() <= static_cast<size_t>(std::max(keep, 0))) return {};
  return {ours.begin() + keep, ours.end()};
}

Result<std::string> run_daily_backup(const Config& config, std::time_t when) {
  std::error_code ec;
  fs::create_directories(config.backup_dir, ec);
  if (ec) return internal("cannot create the backup folder " + config.backup_dir + ": " + ec.message());
  // A failed backup returns here, before the pruning, so it costs no older backup.
  TRY(file, backup_database(database_location(config), config.backup_dir + "/" + daily_backup_name(when)));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(config.backup_dir, ec)) names.push_back(entry.path().filename());
  // The new file is among the names and counts towards `backup_keep`. A file that cannot be
  // deleted is passed over, since the backup itself has succeeded.
  for (const auto& old : backups_beyond(names, config.backup_keep)) fs::remove(config.backup_dir + "/" + old, ec);
  return file;
}

void DailyBackup::start() {
  // An empty folder setting turns the daily backup off. The second test makes a repeated call
  // harmless: assigning to a thread that is still joinable would end the process.
  if (config_.backup_dir.empty() || thread_.joinable()) return;
  thread_ = std::thread([this] { loop(); });
}

void DailyBackup::stop() {
  {
    // The flag is set under the lock so that the loop cannot miss the wake-up between testing it
    // and going to sleep. The join waits for a backup that is already running to finish.
    std::lock_guard lock(m_);
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DailyBackup::loop() {
  std::unique_lock lock(m_);
  while (!stop_) {
    const std::time_t due = next_backup_time(std::time(nullptr), config_.backup_minute);
    // Woken once a minute, so a changed system clock or a suspended machine moves the time with it.
    while (!stop_ && std::time(nullptr) < due) cv_.wait_for(lock, std::chrono::minutes(1));
    if (stop_) break;
    // The lock is released during the backup, so stop() can set its flag meanwhile; the loop sees
    // it once the backup is done.
    lock.unlock();
    auto done = run_daily_backup(config_, due);
    if (done)
      std::cerr << "[backup] wrote " << *done << std::endl;
    else
      std::cerr << "[backup] the daily backup failed: " << done.error().message << std::endl;
    lock.lock();
  }
}

}  // namespace tendora
