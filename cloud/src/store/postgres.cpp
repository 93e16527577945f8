/*
 * Runs the storage interface on PostgreSQL through libpq. SQL written for SQLite is translated
 * once by postgres_sql and, up to a limit, kept as a prepared statement on its connection. A
 * statement collects its parameters as text, runs on the first step and then walks the buffered
 * result. Writers queue on one advisory lock per schema, while readers get a snapshot. Change
 * hints travel by NOTIFY to subscriptions, each with a connection and thread of its own.
 */
#include "store/postgres.hpp"

#include <libpq-fe.h>
#include <poll.h>

#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tendora {
namespace {

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Res = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Serialises writers across every process on the schema, as SQLite's BEGIN IMMEDIATE does on
// one file: exactly-once checks and read-modify-write of stock then hold without retries.
constexpr const char* kBeginWrite = "BEGIN; SELECT pg_advisory_xact_lock(7413400, hashtext(current_schema()))";

// The cast is needed because std::isalnum is undefined for negative char values, which bytes above
// 127 can be.
bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// libpq returns a null result when it could not get one at all; the reason is then on the
// connection.
[[noreturn]] void fail(PGconn* conn, const PGresult* res) {
  std::string message = res ? PQresultErrorMessage(res) : PQerrorMessage(conn);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  throw std::runtime_error("storage error: " + message);
}

// Takes ownership of raw before looking at it, so the result is freed even when fail throws. Null
// counts as a fatal error.
Res checked(PGconn* conn, PGresult* raw) {
  Res res(raw, &PQclear);
  const auto status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(conn, res.get());
  return res;
}

class PgDb;

// One execution of a statement. Parameters start as NULL, and there is no reset: once the first
// step has run the query, later binds have no effect.
class PgStmt final : public StmtImpl {
 public:
  PgStmt(PgDb& db, std::string sql, const std::string* name, int params)
      : db_(db), sql_(std::move(sql)), name_(name), values_(static_cast<size_t>(params)) {}
  void bind_text(int i, std::string_view v) override { set(i, std::string(v)); }
  void bind_integer(int i, int64_t v) override { set(i, std::to_string(v)); }
  void bind_real(int i, double v) override {
    std::array<char, 32> buf{};
    // to_chars gives the shortest text that reads back as the same double, where std::to_string
    // would keep only six decimals.
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    set(i, ec == std::errc() ? std::string(buf.data(), end) : std::to_string(v));
  }
  void bind_null(int i) override {
    if (i >= 1 && static_cast<size_t>(i) <= values_.size()) values_[static_cast<size_t>(i) - 1].reset();
  }
  bool step() override;
  // The view points into the result and is valid only while the statement lives. NULL reads as
  // empty text; is_null tells the two apart.
  std::string_view view(int col) const override {
    if (!res_ || PQgetisnull(res_.get(), row_, col)) return {};
    return {PQgetvalue(res_.get(), row_, col), static_cast<size_t>(PQgetlength(res_.get(), row_, col))};
  }
  int64_t integer(int col) const override {
    // "42" parses whole; "12.7" stops at the point and goes through strtod to give 12; NULL gives
    // 0.
    const std::string_view v = view(col);
    int64_t out = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec == std::errc() && end == v.data() + v.size()) return out;
    // A double read as a whole number, as SQLite truncates one.
    return v.empty() ? 0 : static_cast<int64_t>(std::strtod(std::string(v).c_str(), nullptr));
  }
  bool is_null(int col) const override { return !res_ || PQgetisnull(res_.get(), row_, col); }

 private:
  // Parameters count from 1, so ?1 is values_[0]. A number outside the statement's range is
  // ignored.
  void set(int i, std::string v) {
    if (i >= 1 && static_cast<size_t>(i) <= values_.size()) values_[static_cast<size_t>(i) - 1] = std::move(v);
  }
  PgDb& db_;
  std::string sql_;
  // Points into the connection's statement map. unordered_map does not move its elements when it
  // grows, and entries are not erased, so the pointer holds while the PgDb lives.
  const std::string* name_;  // a statement prepared on the connection, or null to send the text
  std::vector<std::optional<std::string>> values_;
  Res res_{nullptr, &PQclear};
  int row_ = -1;
  int rows_ = 0;
};

class PgDb final : public Db {
 public:
  PgDb(Conn conn, std::string url) : conn_(std::move(conn)), url_(std::move(url)) {}

  Stmt prepare(std::string_view sql) override {
    const std::string key(sql);
    auto found = prepared_.find(key);
    if (found == prepared_.end()) {
      auto [text, params] = postgres_sql(sql);
      // Text built with literal limits and offsets would fill the cache; past its size it is sent as is.
      if (prepared_.size() >= 400) return Stmt(std::make_unique<PgStmt>(*this, std::move(text), nullptr, params));
      // Names run from s0 to s399 and stay unique because the map only grows. The zero and null
      // passed to PQprepare leave the parameter types for the server to infer.
      const std::string name = "s" + std::to_string(prepared_.size());
      checked(conn_.get(), PQprepare(conn_.get(), name.c_str(), text.c_str(), 0, nullptr));
      found = prepared_.emplace(key, Prepared{name, params}).first;
    }
    return Stmt(std::make_unique<PgStmt>(*this, std::string(), &found->second.name, found->second.params));
  }

  void exec(const char* sql) override { run_simple(sql); }
  int64_t changes() const override { return changes_; }
  // The write lock is held until COMMIT or ROLLBACK. Under REPEATABLE READ, a writer's snapshot
  // would be taken before its wait for the lock, and it would miss what the previous writer
  // committed.
  void begin(bool write) override {
    // A reader sees one snapshot, as a SQLite read transaction does.
    run_simple(write ? kBeginWrite : "BEGIN ISOLATION LEVEL REPEATABLE READ");
  }
  void commit() override { run_simple("COMMIT"); }
  // Cannot throw, so the result is freed unchecked; Transaction calls this from its destructor.
  void rollback() noexcept override { PQclear(PQexec(conn_.get(), "ROLLBACK")); }
  bool broken() const override { return PQstatus(conn_.get()) != CONNECTION_OK; }
  const char* engine() const override { return "postgresql"; }

  void announce(const std::string& payload) override {
    // pg_notify takes the channel and payload as parameters, which the NOTIFY statement does not
    // allow.
    const char* values[] = {channel().c_str(), payload.c_str()};
    checked(conn_.get(),
            PQexecParams(conn_.get(), "SELECT pg_notify($1, $2)", 2, nullptr, values, nullptr, nullptr, 0));
  }
  std::unique_ptr<Subscription> subscribe(std::function<void(std::string_view)> heard) override;

  PGconn* conn() const { return conn_.get(); }
  // As SQLite counts: only the rows an INSERT, UPDATE or DELETE changed, not those a SELECT read.
  void counted(const PGresult* res) {
    // The cast is there because PQcmdStatus takes a non-const pointer. For "INSERT 0 3"
    // PQcmdTuples gives "3"; other commands leave the last count standing, so changes() still
    // answers after a COMMIT.
    auto* r = const_cast<PGresult*>(res);
    const std::string_view command = PQcmdStatus(r);
    if (!command.starts_with("INSERT") && !command.starts_with("UPDATE") && !command.starts_with("DELETE")) return;
    const char* n = PQcmdTuples(r);
    changes_ = n && *n ? std::strtoll(n, nullptr, 10) : 0;
  }

 private:
  struct Prepared {
    std::string name;
    int params;
  };
  void run_simple(const char* sql) {
    Res res = checked(conn_.get(), PQexec(conn_.get(), sql));
    counted(res.get());
  }
  // One channel per schema, so databases shared by several test runs keep their hints apart.
  const std::string& channel() {
    // Asked once per connection and then kept, so a later change of search_path is not followed.
    if (channel_.empty()) {
      Res res = checked(conn_.get(), PQexec(conn_.get(), "SELECT current_schema()"));
      channel_ = "tendora_changes_" + std::string(PQgetvalue(res.get(), 0, 0));
    }
    return channel_;
  }

  Conn conn_;
  std::string url_;
  std::string channel_;
  std::unordered_map<std::string, Prepared> prepared_;
  int64_t changes_ = 0;
};

bool PgStmt::step() {
  if (!res_) {
    std::vector<const char*> values;
    values.reserve(values_.size());
    // A null pointer is how libpq is told of a NULL. The others point into values_, which stays
    // untouched during the call.
    for (const auto& v : values_) values.push_back(v ? v->c_str() : nullptr);
    const int n = static_cast<int>(values.size());
    PGresult* raw = name_ ? PQexecPrepared(db_.conn(), name_->c_str(), n, values.data(), nullptr, nullptr, 0)
                          : PQexecParams(db_.conn(), sql_.c_str(), n, nullptr, values.data(), nullptr, nullptr, 0);
    res_ = checked(db_.conn(), raw);
    db_.counted(res_.get());
    rows_ = PQntuples(res_.get());
  }
  // With two rows, row_ goes -1, 0, 1 and then rests at 2. Further calls return false without
  // running the query again.
  if (row_ + 1 >= rows_) {
    row_ = rows_;
    return false;
  }
  ++row_;
  return true;
}

Result<Conn> connect(const std::string& url) {
  Conn conn(PQconnectdb(url.c_str()), &PQfinish);
  if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
    std::string message = conn ? PQerrorMessage(conn.get()) : "out of memory";
    while (!message.empty() && message.back() == '\n') message.pop_back();
    // The URL may carry a password; the message names only the failure.
    return internal("cannot open the PostgreSQL database: " + message);
  }
  // Notices (an existing table on CREATE ... IF NOT EXISTS) are not the log's business.
  PQsetNoticeProcessor(
      conn.get(), [](void*, const char*) {}, nullptr);
  // A URL whose search_path names a schema not made yet makes it (one database, several shops' services).
  try {
    // current_schema() is NULL when no schema on the search_path exists. The first entry is then
    // taken, without its surrounding quotes.
    Res current =
        checked(conn.get(), PQexec(conn.get(), "SELECT current_schema() IS NULL, current_setting('search_path')"));
    if (std::string_view(PQgetvalue(current.get(), 0, 0)) == "t") {
      std::string name = PQgetvalue(current.get(), 0, 1);
      name = name.substr(0, name.find(','));
      while (!name.empty() && name.front() == ' ') name.erase(0, 1);
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
      // A schema name cannot be a bound parameter, so it is escaped into the text. If escaping
      // fails, the empty identifier makes the statement fail and the error is returned below.
      char* quoted = PQescapeIdentifier(conn.get(), name.c_str(), name.size());
      const std::string create = std::string("CREATE SCHEMA IF NOT EXISTS ") + (quoted ? quoted : "\"\"");
      PQfreemem(quoted);
      checked(conn.get(), PQexec(conn.get(), create.c_str()));
    }
  } catch (const std::exception& e) {
    return internal(std::string("cannot prepare the PostgreSQL database: ") + e.what());
  }
  return conn;
}

// A dedicated connection that LISTENs on the channel and hands each payload on, until destroyed.
class PgSubscription final : public Subscription {
 public:
  PgSubscription(Conn conn, std::function<void(std::string_view)> heard)
      : conn_(std::move(conn)), heard_(std::move(heard)), thread_([this] { loop(); }) {}
  // The join waits for the current poll, at most 100 ms, and for any running callback. The
  // callback must therefore not destroy its own subscription.
  ~PgSubscription() override {
    stop_ = true;
    thread_.join();
  }

 private:
  // The 100 ms timeout lets the loop notice stop_. Each wake drains all queued notifications, and
  // a lost connection ends the thread. An exception from heard_ would end the process.
  void loop() {
    while (!stop_) {
      pollfd p{PQsocket(conn_.get()), POLLIN, 0};
      if (p.fd < 0) return;
      if (::poll(&p, 1, 100) <= 0) continue;
      if (!PQconsumeInput(conn_.get())) return;
      while (PGnotify* n = PQnotifies(conn_.get())) {
        heard_(n->extra ? n->extra : "");
        PQfreemem(n);
      }
    }
  }
  Conn conn_;
  std::function<void(std::string_view)> heard_;
  std::atomic<bool> stop_{false};
  // Declared last so that the connection, callback and stop flag exist before the thread starts
  // using them.
  std::thread thread_;
};

std::unique_ptr<Subscription> PgDb::subscribe(std::function<void(std::string_view)> heard) {
  auto conn = connect(url_);
  if (!conn) throw std::runtime_error(conn.error().message);
  const std::string& name = channel();
  char* quoted = PQescapeIdentifier(conn->get(), name.c_str(), name.size());
  const std::string listen = std::string("LISTEN ") + quoted;
  PQfreemem(quoted);
  // LISTEN is in force before the subscription is returned, so announcements committed after that
  // are heard.
  checked(conn->get(), PQexec(conn->get(), listen.c_str()));
  return std::make_unique<PgSubscription>(std::move(*conn), std::move(heard));
}

}  // namespace

bool is_postgres_url(std::string_view target) {
  return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

// Translates in one pass and returns the text with the highest parameter number, not a count of
// placeholders. For example, "SELECT IFNULL(a, ?1) FROM t ORDER BY json_extract(b, '$.x') LIMIT
// ?2" becomes "SELECT COALESCE(a, $1) FROM t ORDER BY json_sort(b, '$.x') LIMIT $2" with 2.
std::pair<std::string, int> postgres_sql(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int params = 0;
  int depth = 0;
  int order_depth = -1;   // paren depth of the ORDER BY being read, or -1
  bool sort_key = false;  // the next word starts an ORDER BY key
  std::string_view last_word;
  for (size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    // Quoted text is copied as it is, so a ? or LIKE inside it stays. A doubled quote, as in
    // 'it''s', does not end it.
    if (c == '\'' || c == '"') {
      size_t j = i + 1;
      while (j < sql.size()) {
        if (sql[j] == c) {
          if (j + 1 < sql.size() && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      j = std::min(j + 1, sql.size());
      out.append(sql.substr(i, j - i));
      i = j;
      sort_key = false;
      continue;
    }
    if (c == '?') {
      size_t j = i + 1;
      while (j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j]))) ++j;
      // A bare ? takes the number after the highest so far, as in SQLite: after ?3 it becomes $4.
      const int n = j > i + 1 ? std::atoi(std::string(sql.substr(i + 1, j - i - 1)).c_str()) : params + 1;
      params = std::max(params, n);
      out += '$' + std::to_string(n);
      i = j;
      sort_key = false;
      continue;
    }
    if (word_char(c) && !std::isdigit(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < sql.size() && word_char(sql[j])) ++j;
      const std::string_view word = sql.substr(i, j - i);
      if (same_word(word, "BY") && same_word(last_word, "ORDER")) {
        order_depth = depth;
        sort_key = true;
        out.append(word);
      } else {
        // SQLite's LIKE ignores ASCII case, hence ILIKE, and its REAL has 8 bytes where
        // PostgreSQL's has 4. json_extract changes only as the first word of a sort key; inside
        // lower(...) it stays.
        if (same_word(word, "IFNULL"))
          out += "COALESCE";
        else if (same_word(word, "LIKE"))
          out += "ILIKE";
        else if (same_word(word, "REAL"))
          out += "DOUBLE PRECISION";
        else if (sort_key && same_word(word, "json_extract"))
          out += "json_sort";
        else
          out.append(word);
        if (same_word(word, "LIMIT") || same_word(word, "OFFSET")) order_depth = -1;
        sort_key = false;
      }
      last_word = word;
      i = j;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') {
      // A bracket closing at the ORDER BY's own depth ends the subquery that holds it, and with it
      // the list of keys.
      if (depth == order_depth) order_depth = -1;
      --depth;
    }
    // Only a comma at the ORDER BY's depth starts a new key; commas between function arguments lie
    // deeper. Spaces leave the flag as it is.
    if (c == ',' && depth == order_depth)
      sort_key = true;
    else if (!std::isspace(static_cast<unsigned char>(c)))
      sort_key = false;
    out += c;
    ++i;
  }
  return {out, params};
}

// The URL is handed on because subscribe opens a further connection with it.
Result<std::unique_ptr<Db>> open_postgres(const std::string& url) {
  TRY(conn, connect(url));
  return std::unique_ptr<Db>(std::make_unique<PgDb>(std::move(conn), url));
}

}  // namespace tendora
