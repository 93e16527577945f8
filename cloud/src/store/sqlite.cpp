#include "store/sqlite.hpp"

#include <stdexcept>

namespace tendora {

bool Stmt::step() {
  const int rc = sqlite3_step(s_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw std::runtime_error(std::string("storage error: ") + sqlite3_errmsg(sqlite3_db_handle(s_.get())));
}

std::string Stmt::text(int col) const { return std::string(view(col)); }

std::optional<std::string> Stmt::text_opt(int col) const {
  if (is_null(col)) return std::nullopt;
  return text(col);
}

std::string_view Stmt::view(int col) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_.get(), col));
  if (!p) return {};
  return std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(s_.get(), col)));
}

Result<std::unique_ptr<Db>> Db::open(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<Db> db(new Db(raw));
  if (rc != SQLITE_OK) return internal("cannot open the database " + path + ": " + sqlite3_errmsg(raw));
  sqlite3_busy_timeout(raw, 10000);
  db->exec("PRAGMA journal_mode=WAL");
  // WAL with NORMAL keeps every committed write across a killed process; only a power cut may lose the last ones.
  db->exec("PRAGMA synchronous=NORMAL");
  db->exec("PRAGMA foreign_keys=ON");
  return db;
}

Stmt Db::prepare(std::string_view sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("storage error: ") + sqlite3_errmsg(db_.get()));
  return Stmt(s);
}

void Db::exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string message = err ? err : "unknown";
    sqlite3_free(err);
    throw std::runtime_error("storage error: " + message);
  }
}

Transaction::Transaction(Db& db, bool write) : db_(db) { db_.exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }

Transaction::~Transaction() {
  if (!done_) {
    char* err = nullptr;
    sqlite3_exec(db_.raw(), "ROLLBACK", nullptr, nullptr, &err);
    sqlite3_free(err);
  }
}

void Transaction::commit() {
  db_.exec("COMMIT");
  done_ = true;
}

}  // namespace tendora
