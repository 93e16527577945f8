#pragma once
// Thin RAII wrappers over SQLite handles. Values reach SQL only through bound parameters.
#include <sqlite3.h>

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "domain/result.hpp"

namespace tendora {

template <typename T, auto Release>
struct HandleDeleter {
  void operator()(T* p) const { Release(p); }
};
template <typename T, auto Release>
using Handle = std::unique_ptr<T, HandleDeleter<T, Release>>;

class Stmt {
 public:
  explicit Stmt(sqlite3_stmt* s) : s_(s) {}
  Stmt& bind(int i, std::string_view v) {
    sqlite3_bind_text(s_.get(), i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& bind(int i, const std::string& v) { return bind(i, std::string_view(v)); }
  Stmt& bind(int i, const char* v) { return bind(i, std::string_view(v)); }
  template <std::integral T>
  Stmt& bind(int i, T v) {
    sqlite3_bind_int64(s_.get(), i, static_cast<sqlite3_int64>(v));
    return *this;
  }
  Stmt& bind(int i, double v) {
    sqlite3_bind_double(s_.get(), i, v);
    return *this;
  }
  Stmt& bind_null(int i) {
    sqlite3_bind_null(s_.get(), i);
    return *this;
  }
  // True while a row is available; throws on errors, which the HTTP layer answers with 500.
  bool step();
  void run() {
    while (step()) {
    }
  }
  std::string text(int col) const;
  std::optional<std::string> text_opt(int col) const;
  int64_t integer(int col) const { return sqlite3_column_int64(s_.get(), col); }
  bool is_null(int col) const { return sqlite3_column_type(s_.get(), col) == SQLITE_NULL; }
  std::string_view view(int col) const;

 private:
  Handle<sqlite3_stmt, sqlite3_finalize> s_;
};

class Db {
 public:
  static Result<std::unique_ptr<Db>> open(const std::string& path);
  Stmt prepare(std::string_view sql);
  void exec(const char* sql);
  int64_t changes() const { return sqlite3_changes64(db_.get()); }
  sqlite3* raw() const { return db_.get(); }

 private:
  explicit Db(sqlite3* db) : db_(db) {}
  Handle<sqlite3, sqlite3_close_v2> db_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(Db& db, bool write = true);
  ~Transaction();
  void commit();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  Db& db_;
  bool done_ = false;
};

}  // namespace tendora
