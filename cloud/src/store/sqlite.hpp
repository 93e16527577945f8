#pragma once
// The embedded engine: one SQLite file, its writers serialised by BEGIN IMMEDIATE.
#include <sqlite3.h>

#include <memory>
#include <string>

#include "store/db.hpp"

namespace tendora {

template <typename T, auto Release>
struct HandleDeleter {
  void operator()(T* p) const { Release(p); }
};
template <typename T, auto Release>
using Handle = std::unique_ptr<T, HandleDeleter<T, Release>>;

// A statement prepared on a raw handle (the backup's own connections).
Stmt sqlite_stmt(sqlite3_stmt* s);

class SqliteDb final : public Db {
 public:
  static Result<std::unique_ptr<Db>> open(const std::string& path);
  Stmt prepare(std::string_view sql) override;
  void exec(const char* sql) override;
  int64_t changes() const override { return sqlite3_changes64(db_.get()); }
  void begin(bool write) override { exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  void commit() override { exec("COMMIT"); }
  void rollback() noexcept override;
  const char* engine() const override { return "sqlite"; }

 private:
  explicit SqliteDb(sqlite3* db) : db_(db) {}
  Handle<sqlite3, sqlite3_close_v2> db_;
};

}  // namespace tendora
