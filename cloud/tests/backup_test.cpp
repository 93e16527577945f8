// Backups and restores of the service's database, and the daily backup's schedule and pruning.
#include "backup.hpp"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "http_fixture.hpp"

namespace tendora::test {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BackupTest : public CloudTest {
 protected:
  // The file copies are SQLite's; a PostgreSQL dump covers the whole database, not one test's schema.
  void configure(Config& c) override { c.database.clear(); }
  std::string database() const { return (dir_ / "tendora.db").string(); }

  // Stops the service, runs `offline` on its data directory, and starts it again there.
  void while_stopped(const std::function<void()>& offline) {
    app_->stop();
    server_.join();
    app_.reset();
    offline();
    Config config;
    config.port = 0;
    config.data_dir = dir_.string();
    config.password_iterations = 1000;
    config.dev = true;
    auto app = App::create(config);
    ASSERT_TRUE(app.ok()) << app.error().message;
    app_ = std::move(*app);
    auto port = app_->bind();
    ASSERT_TRUE(port.ok());
    port_ = *port;
    server_ = std::thread([this] { app_->run(); });
    // Answered once the server loop runs, so a stop right after it is not lost.
    ASSERT_EQ(call("GET", "/api/v1/health").status, 200);
  }
};

TEST_F(BackupTest, ARestoreBringsBackTheBackedUpStateAndTillsPullItAgain) {
  const std::string token = register_owner("backup@shop.test");
  const std::string id = call("POST", "/api/v1/products", {{"title", "Sugar 1kg"}, {"price", 100}}, token).body["_id"];
  const fs::path file = dir_ / "first.backup";
  // Taken while the service runs and writes.
  auto written = backup_database(database(), file.string());
  ASSERT_TRUE(written.ok()) << written.error().message;

  ASSERT_EQ(call("PUT", "/api/v1/products/" + id, {{"price", 120}}, token).status, 200);
  const std::string later = call("POST", "/api/v1/products", {{"title", "Salt"}, {"price", 30}}, token).body["_id"];
  // A till that synced the changed state.
  auto till = call("GET", "/api/v1/sync/pull", nullptr, token).body;
  const std::string till_mark = till["server_time"];
  std::string till_version;
  for (const auto& row : till["changes"]["products"])
    if (row["_id"] == id) till_version = row["updated_at"];
  ASSERT_FALSE(till_version.empty());

  std::string report;
  while_stopped([&] {
    auto restored = restore_database(database(), file.string());
    ASSERT_TRUE(restored.ok()) << restored.error().message;
    report = *restored;
  });
  EXPECT_NE(report.find("kept in"), std::string::npos) << report;

  // The same login still works, and the service holds the first state.
  auto product = call("GET", "/api/v1/products/" + id, nullptr, token);
  ASSERT_EQ(product.status, 200) << product.text;
  EXPECT_NE(product.body.dump().find("\"price\":100"), std::string::npos) << product.text;
  EXPECT_EQ(call("GET", "/api/v1/products/" + later, nullptr, token).status, 404);

  // The till's next pull brings the restored row, newer than the version it holds.
  auto pulled = call("GET", "/api/v1/sync/pull?since=" + till_mark, nullptr, token).body;
  bool seen = false;
  for (const auto& row : pulled["changes"]["products"]) {
    if (row["_id"] != id) continue;
    seen = true;
    EXPECT_EQ(row["price"], 100);
    EXPECT_GT(row["updated_at"].get<std::string>(), till_version);
  }
  EXPECT_TRUE(seen) << pulled.dump();
  // And new writes still reach it after that.
  const std::string after = call("POST", "/api/v1/products", {{"title", "Rice"}, {"price", 90}}, token).body["_id"];
  const std::string mark = pulled["server_time"];
  auto next = call("GET", "/api/v1/sync/pull?since=" + mark, nullptr, token).body;
  ASSERT_EQ(next["changes"]["products"].size(), 1u) << next.dump();
  EXPECT_EQ(next["changes"]["products"][0]["_id"], after);
}

TEST_F(BackupTest, ARestoreRefusesWhatIsNotABackupAndChangesNothing) {
  const std::string token = register_owner("refuse@shop.test");
  call("POST", "/api/v1/products", {{"title", "Sugar 1kg"}, {"price", 100}}, token);
  const fs::path good = dir_ / "good.backup";
  ASSERT_TRUE(backup_database(database(), good.string()).ok());
  const std::string full = read_file(good);

  std::ofstream(dir_ / "notes.txt") << "not a database\n";
  std::ofstream(dir_ / "cut.backup", std::ios::binary) << full.substr(0, full.size() / 2);
  {
    sqlite3* other = nullptr;
    sqlite3_open((dir_ / "other.db").c_str(), &other);
    sqlite3_exec(other, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  const std::pair<const char*, const char*> cases[] = {
      {"missing.backup", "no such file"},
      {"notes.txt", "not a database file"},
      {"cut.backup", "damaged"},
      {"other.db", "holds no shops table"},
  };
  while_stopped([&] {
    const std::string before = read_file(database());
    for (const auto& [name, why] : cases) {
      auto r = restore_database(database(), (dir_ / name).string());
      ASSERT_FALSE(r.ok()) << name;
      EXPECT_NE(r.error().message.find("is not a backup of tendora-cloud: "), std::string::npos) << name;
      EXPECT_NE(r.error().message.find(why), std::string::npos) << r.error().message;
      EXPECT_NE(r.error().message.find("nothing was changed"), std::string::npos) << name;
    }
    EXPECT_EQ(read_file(database()), before);
  });
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find("before-restore"), std::string::npos);

  // Not while the service runs, and never a backup over the database itself.
  auto running = restore_database(database(), good.string());
  ASSERT_FALSE(running.ok());
  EXPECT_NE(running.error().message.find("the service is running"), std::string::npos) << running.error().message;
  auto onto_itself = backup_database(database(), database());
  ASSERT_FALSE(onto_itself.ok());
  EXPECT_NE(onto_itself.error().message.find("the database itself"), std::string::npos);
  EXPECT_EQ(call("GET", "/api/v1/products", nullptr, token).body["products"].size(), 1u);
}

TEST_F(BackupTest, TheDailyBackupWritesARestorableFileAndKeepsTheNewestFew) {
  register_owner("daily@shop.test");
  Config config;
  config.data_dir = dir_.string();
  config.backup_dir = (dir_ / "daily").string();
  config.backup_keep = 2;
  fs::create_directories(config.backup_dir);
  std::ofstream(dir_ / "daily" / "notes.txt") << "kept: not a backup of ours\n";
  const std::time_t day = 1766300000;
  std::vector<std::string> written;
  for (int i = 0; i < 3; ++i) {
    auto file = run_daily_backup(config, day + static_cast<std::time_t>(i) * 86400);
    ASSERT_TRUE(file.ok()) << file.error().message;
    written.push_back(*file);
  }
  EXPECT_FALSE(fs::exists(written[0]));
  EXPECT_TRUE(fs::exists(written[1]));
  EXPECT_TRUE(fs::exists(written[2]));
  EXPECT_TRUE(fs::exists(dir_ / "daily" / "notes.txt"));
  while_stopped([&] { EXPECT_TRUE(restore_database(database(), written[2]).ok()); });
}

TEST_F(BackupTest, ARestoreByRootIntoANewFolderLeavesTheDatabaseToTheFolderOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  register_owner("root@shop.test");
  const fs::path file = dir_ / "shop.backup";
  ASSERT_TRUE(backup_database(database(), file.string()).ok());
  const fs::path fresh = dir_ / "fresh";
  fs::create_directories(fresh);
  ASSERT_EQ(::chown(fresh.c_str(), 65534, 65534), 0);
  ASSERT_TRUE(restore_database((fresh / "tendora.db").string(), file.string()).ok());
  struct stat st {};
  ASSERT_EQ(::stat((fresh / "tendora.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
}

TEST(BackupRules, OnlyTheOldestOfOurOwnBackupsArePruned) {
  const std::vector<std::string> names = {"tendora-20261219-023000.backup",         "tendora-20261221-023000.backup",
                                          "tendora-20261220-023000.backup",         "tendora-notes.backup",
                                          "tendora-20261218-023000.backup.partial", "mine.backup"};
  EXPECT_EQ(backups_beyond(names, 1),
            (std::vector<std::string>{"tendora-20261220-023000.backup", "tendora-20261219-023000.backup"}));
  EXPECT_TRUE(backups_beyond(names, 3).empty());
}

TEST(BackupRules, TheNextBackupIsTodayAtItsTimeOrElseTomorrow) {
  std::tm at{};
  at.tm_year = 2026 - 1900;
  at.tm_mon = 11;
  at.tm_mday = 21;
  at.tm_hour = 1;
  at.tm_isdst = -1;
  const std::time_t one_am = std::mktime(&at);
  const auto local = [](std::time_t t) {
    std::tm out{};
    localtime_r(&t, &out);
    return std::to_string(out.tm_mday) + " " + std::to_string(out.tm_hour) + ":" + std::to_string(out.tm_min);
  };
  EXPECT_EQ(local(next_backup_time(one_am, 2 * 60 + 30)), "21 2:30");
  EXPECT_EQ(local(next_backup_time(one_am, 60)), "22 1:0");  // exactly now: the next day
  EXPECT_EQ(local(next_backup_time(one_am, 0)), "22 0:0");
}

TEST(BackupRules, TheCommandLineNamesTheFileAndTheDailySetting) {
  auto parse = [](std::vector<const char*> args) {
    args.insert(args.begin(), "tendora-cloud");
    return parse_flags(static_cast<int>(args.size()), const_cast<char**>(args.data()));
  };
  auto restore = parse({"restore", "/srv/shop.backup", "--data-dir", "/srv/data"});
  ASSERT_TRUE(restore.ok()) << restore.error().message;
  EXPECT_EQ(restore->command, "restore");
  EXPECT_EQ(restore->command_file, "/srv/shop.backup");
  EXPECT_EQ(restore->data_dir, "/srv/data");
  auto daily = parse({"--backup-dir", "/srv/backups", "--backup-time", "23:05", "--backup-keep", "30"});
  ASSERT_TRUE(daily.ok());
  EXPECT_TRUE(daily->command.empty());
  EXPECT_EQ(daily->backup_minute, 23 * 60 + 5);
  EXPECT_EQ(daily->backup_keep, 30);
  const std::pair<std::vector<const char*>, const char*> refused[] = {
      {{"backup"}, "backup needs a FILE"},
      {{"restore", "--data-dir", "/srv"}, "restore needs a FILE"},
      {{"--backup-time", "24:00"}, "--backup-time needs a time of day as HH:MM"},
      {{"--backup-time", "2:3"}, "--backup-time needs a time of day as HH:MM"},
      {{"--backup-time", "0230"}, "--backup-time needs a time of day as HH:MM"},
      {{"--backup-keep", "0"}, "--backup-keep needs a number from 1"},
  };
  for (const auto& [args, why] : refused) {
    auto r = parse(args);
    ASSERT_FALSE(r.ok()) << why;
    EXPECT_EQ(r.error().message.rfind(why, 0), 0u) << r.error().message;
  }
}

TEST(BackupRules, APostgresPasswordLeavesTheCommandLine) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"postgresql://shop:s3cret@db.local:5432/tendora", "postgresql://shop@db.local:5432/tendora", "s3cret"},
      {"postgresql://shop:p%40ss%3Aw@db/tendora?sslmode=require", "postgresql://shop@db/tendora?sslmode=require",
       "p@ss:w"},
      {"postgresql://shop@db/tendora", "postgresql://shop@db/tendora", ""},
      {"postgresql://db/tendora?user=a@b", "postgresql://db/tendora?user=a@b", ""},
  };
  for (const auto& [url, without, password] : cases) {
    const auto target = split_postgres_password(url);
    EXPECT_EQ(target.url, without) << url;
    EXPECT_EQ(target.password, password) << url;
  }
}

TEST(BackupRules, APostgresBackupThatFailsLeavesNoFile) {
  char tmpl[] = "/tmp/tendora-pg-backup-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  // A port nobody listens on: pg_dump runs and fails without reaching any server.
  const std::string url = "postgresql://nobody:Zq9x7secret@127.0.0.1:1/tendora?connect_timeout=2";
  auto r = backup_database(url, (dir / "shop.backup").string());
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().message.find("pg_dump"), std::string::npos) << r.error().message;
  EXPECT_EQ(r.error().message.find("Zq9x7secret"), std::string::npos) << r.error().message;
  EXPECT_TRUE(fs::is_empty(dir));
  std::ofstream(dir / "notes.txt") << "not a dump\n";
  auto restored = restore_database(url, (dir / "notes.txt").string());
  ASSERT_FALSE(restored.ok());
  EXPECT_NE(restored.error().message.find("is not a backup of tendora-cloud"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tendora::test
