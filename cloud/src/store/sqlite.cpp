/*
 * Runs SQL on an SQLite file through the C interface and turns its result codes into errors. A
 * failed open comes back as a Result, while a failed prepare, step or exec throws with SQLite's
 * own message. A Stmt from prepare owns the compiled statement: bind values, step to a row, then
 * read its columns before stepping again.
 */
#include "store/sqlite.hpp"

#include <stdexcept>

namespace tendora {
namespace {

class SqliteStmt final : public StmtImpl {
 public:
  explicit SqliteStmt(sqlite3_stmt* s) : s_(s) {}
  void bind_text(int i, std::string_view v) override {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text need not outlive this
    // call.
    sqlite3_bind_text(s_.get(), i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void bind_integer(int i, int64_t v) override { sqlite3_bind_int64(s_.get(), i, static_cast<sqlite3_int64>(v)); }
  void bind_real(int i, double v) override { sqlite3_bind_double(s_.get(), i, v); }
  void bind_null(int i) override { sqlite3_bind_null(s_.get(), i); }
  bool step() override {
    const int rc = sqlite3_step(s_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("storage error: ") + sqlite3_errmsg(sqlite3_db_handle(s_.get())));
  }
  // The view points into SQLite's buffer and ends with the next step. NULL reads as empty text;
  // is_null tells them apart.
  std::string_view view(int col) const override {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_.get(), col));
    if (!p) return {};
    return std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(s_.get(), col)));
  }
  int64_t integer(int col) const override { return sqlite3_column_int64(s_.get(), col); }
  bool is_null(int col) const override { return sqlite3_column_type(s_.get(), col) == SQLITE_NULL; }

 private:
  Handle<sqlite3_stmt, sqlite3_finalize> s_;
};

}  // namespace

Stmt sqlite_stmt(sqlite3_stmt* s) { return Stmt(std::make_unique<SqliteStmt>(s)); }

Result<std::unique_ptr<Db>> SqliteDb::open(const std::string& path) {
  sqlite3* raw = nullptr;
  // NOMUTEX drops SQLite's lock on the connection, so two threads must not use it at once.
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Owned before rc is checked, because a failed open can still leave a handle to close and to
  // read the message from.
  std::unique_ptr<SqliteDb> db(new SqliteDb(raw));
  if (rc != SQLITE_OK) return internal("cannot open the database " + path + ": " + sqlite3_errmsg(raw));
  sqlite3_busy_timeout(raw, 10000);
  db->exec("PRAGMA journal_mode=WAL");
  // WAL with NORMAL keeps every committed write across a killed process; only a power cut may lose the last ones.
  db->exec("PRAGMA synchronous=NORMAL");
  db->exec("PRAGMA foreign_keys=ON");
  return std::unique_ptr<Db>(std::move(db));
}

Stmt SqliteDb::prepare(std::string_view sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("storage error: ") + sqlite3_errmsg(db_.get()));
  return Stmt(std::make_unique<SqliteStmt>(s));
}

void SqliteDb::exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &err) != SQLITE_OK) {
    // Copied first, as the next call frees err.
    std::string message = err ? err : "unknown";
    sqlite3_free(err);
    throw std::runtime_error("storage error: " + message);
  }
}

// A failed ROLLBACK is ignored: SQLite may already have rolled back by itself after some errors.
void SqliteDb::rollback() noexcept {
  char* err = nullptr;
  sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, &err);
  sqlite3_free(err);
}

}  // namespace tendora
