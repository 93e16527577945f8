#pragma once
// One statement and transaction interface over the storage engines (SQLite, PostgreSQL). SQL is
// written once, in SQLite's spelling with numbered `?N` placeholders; each engine turns it into
// its own dialect. Values reach SQL only through bound parameters.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "domain/result.hpp"

namespace tendora {

// What an engine implements for one prepared statement.
class StmtImpl {
 public:
  virtual ~StmtImpl() = default;
  virtual void bind_text(int i, std::string_view v) = 0;
  virtual void bind_integer(int i, int64_t v) = 0;
  virtual void bind_real(int i, double v) = 0;
  virtual void bind_null(int i) = 0;
  virtual bool step() = 0;
  virtual std::string_view view(int col) const = 0;
  virtual int64_t integer(int col) const = 0;
  virtual bool is_null(int col) const = 0;
};

class Stmt {
 public:
  explicit Stmt(std::unique_ptr<StmtImpl> s) : s_(std::move(s)) {}
  Stmt& bind(int i, std::string_view v) {
    s_->bind_text(i, v);
    return *this;
  }
  Stmt& bind(int i, const std::string& v) { return bind(i, std::string_view(v)); }
  Stmt& bind(int i, const char* v) { return bind(i, std::string_view(v)); }
  template <std::integral T>
  Stmt& bind(int i, T v) {
    s_->bind_integer(i, static_cast<int64_t>(v));
    return *this;
  }
  Stmt& bind(int i, double v) {
    s_->bind_real(i, v);
    return *this;
  }
  Stmt& bind_null(int i) {
    s_->bind_null(i);
    return *this;
  }
  // True while a row is available; throws on errors, which the HTTP layer answers with 500.
  bool step() { return s_->step(); }
  void run() {
    while (step()) {
    }
  }
  std::string text(int col) const { return std::string(view(col)); }
  std::optional<std::string> text_opt(int col) const {
    if (is_null(col)) return std::nullopt;
    return text(col);
  }
  int64_t integer(int col) const { return s_->integer(col); }
  bool is_null(int col) const { return s_->is_null(col); }
  std::string_view view(int col) const { return s_->view(col); }

 private:
  std::unique_ptr<StmtImpl> s_;
};

// Hears other processes' changes until destroyed.
class Subscription {
 public:
  virtual ~Subscription() = default;
};

// One connection.
class Db {
 public:
  virtual ~Db() = default;
  virtual Stmt prepare(std::string_view sql) = 0;
  // Runs SQL without parameters or rows (several statements allowed).
  virtual void exec(const char* sql) = 0;
  // Rows changed by the last INSERT, UPDATE or DELETE.
  virtual int64_t changes() const = 0;
  // A write transaction excludes every other writer of the database, in any process.
  virtual void begin(bool write) = 0;
  virtual void commit() = 0;
  virtual void rollback() noexcept = 0;
  virtual const char* engine() const = 0;
  // A connection that failed is not given out again.
  virtual bool broken() const { return false; }
  // Tells every other process on the database, when this transaction commits.
  virtual void announce(const std::string& /*payload*/) {}
  // Calls `heard` (on its own thread) with each payload other connections announce. Null when the
  // engine serves one process only.
  virtual std::unique_ptr<Subscription> subscribe(std::function<void(std::string_view)> /*heard*/) { return nullptr; }
};

// BEGIN ... COMMIT, rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(Db& db, bool write = true) : db_(db) { db_.begin(write); }
  ~Transaction() {
    if (!done_) db_.rollback();
  }
  void commit() {
    db_.commit();
    done_ = true;
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  Db& db_;
  bool done_ = false;
};

}  // namespace tendora
