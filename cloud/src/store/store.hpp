#pragma once
// The shop's records: one document table for every group, a change clock per shop, and the
// bookkeeping that makes writes exactly-once (mutation ids, sale keys, idempotency keys).
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/result.hpp"
#include "store/db.hpp"

namespace tendora {

using nlohmann::json;

struct Doc {
  json body;
  std::string updated_at;
  bool deleted = false;
  int64_t stamp = 0;
};

struct ListQuery {
  int page = 1;
  int limit = 50;
  std::string search;
  std::vector<std::string> search_fields;
  std::vector<std::pair<std::string, std::string>> filters;  // field = value
  std::string sort = "created_at";
  bool descending = true;
};

struct ListPage {
  std::vector<json> rows;
  int64_t total = 0;
};

std::optional<Doc> get_doc(Db& db, const std::string& shop, const std::string& table, const std::string& id);
ListPage list_docs(Db& db, const std::string& shop, const std::string& table, const ListQuery& q);
// True when the field name is safe to use as a JSON path member.
bool is_field_name(std::string_view name);

// One write transaction. Every put or remove takes a new position on the shop's change clock.
class WriteTx;
// Runs after each put or remove, inside the same transaction: `before` is the stored body (null
// when there was none) and `after` the body written (a tombstone for a removal).
using AfterWrite = std::function<void(WriteTx&, const std::string& shop, const std::string& table, const json* before,
                                      const json& after)>;

class WriteTx {
 public:
  explicit WriteTx(Db& db, const AfterWrite* after_write = nullptr) : db_(db), after_write_(after_write) {}
  Db& db() { return db_; }
  std::optional<Doc> get(const std::string& shop, const std::string& table, const std::string& id) {
    return get_doc(db_, shop, table, id);
  }
  // Stores the whole body under id; sets `_id`, `created_at` (kept) and a new `updated_at`.
  json put(const std::string& shop, const std::string& table, const std::string& id, json body,
           const std::optional<std::string>& pushed_updated_at = std::nullopt);
  // Leaves a tombstone that pulls deliver as a deletion.
  json remove(const std::string& shop, const std::string& table, const std::string& id,
              const std::optional<std::string>& pushed_updated_at = std::nullopt);
  // Per-shop counters (order numbers, receipt numbers), starting after `first - 1`.
  int64_t next_counter(const std::string& shop, const std::string& name, int64_t first);
  const std::set<std::pair<std::string, std::string>>& changed() const { return changed_; }

 private:
  int64_t take_stamp(const std::string& shop);
  void wrote(const std::string& shop, const std::string& table, const std::optional<Doc>& before, const json& after);
  Db& db_;
  const AfterWrite* after_write_;
  std::set<std::pair<std::string, std::string>> changed_;  // (shop, table)
};

class Store {
 public:
  // `target` is a SQLite file's path or a postgresql:// URL.
  static Result<std::unique_ptr<Store>> open(const std::string& target);
  ~Store();
  const char* engine() const { return postgres_ ? "postgresql" : "sqlite"; }

  // Runs f(Db&) inside a read transaction on a pooled connection (callable from any thread).
  template <typename F>
  auto read(F&& f) {
    Lease lease(*this);
    Transaction tx(*lease.db, false);
    return f(*lease.db);
  }

  // Runs f(WriteTx&) as the only writer of the database; commits when f returns a value (or a
  // successful Result), rolls back on an error Result or an exception. Change listeners hear of
  // the touched sync tables after the commit. Callable from any thread.
  template <typename F>
  auto write(F&& f) {
    std::set<std::pair<std::string, std::string>> changed;
    auto out = [&] {
      WriterLease lease(*this);
      Db& db = *lease.db;
      Transaction tx(db);
      WriteTx w(db, &after_write);
      auto r = f(w);
      if constexpr (requires { r.ok(); }) {
        if (!r.ok()) return r;
      }
      announce(db, w.changed());
      tx.commit();
      changed = w.changed();
      return r;
    }();
    if (on_change && !changed.empty()) on_change(changed);
    return out;
  }

  std::function<void(const std::set<std::pair<std::string, std::string>>&)> on_change;
  // Hears, on its own thread, the tables other processes on the same database changed, until
  // called again (null stops). Does nothing for an engine that serves one process.
  Result<bool> listen(std::function<void(const std::string& shop, const std::string& table)> heard);
  // Keeps figures derived from other rows (a customer's order totals) in step with each write.
  AfterWrite after_write;

 private:
  struct Lease {
    explicit Lease(Store& s);
    ~Lease();
    Store& store;
    std::unique_ptr<Db> db;
  };
  // SQLite's one writer connection under the process's lock; otherwise a pooled connection.
  struct WriterLease {
    explicit WriterLease(Store& s);
    std::unique_lock<std::mutex> lock;
    std::optional<Lease> pooled;
    Db* db = nullptr;
  };
  Result<std::unique_ptr<Db>> connect() const;
  void announce(Db& db, const std::set<std::pair<std::string, std::string>>& changed) const;
  std::string target_;
  bool postgres_ = false;
  std::string origin_;  // marks this process's own announcements
  std::unique_ptr<Db> writer_;
  std::unique_ptr<Subscription> subscription_;
  std::mutex write_mutex_;
  std::mutex pool_mutex_;
  std::vector<std::unique_ptr<Db>> pool_;
};

}  // namespace tendora
