/*
 * Keeps each shop's records as JSON documents in one table, on SQLite or PostgreSQL, and passes on
 * word of what changed. Store picks the engine from the target, creates the tables and lends
 * connections: reads use the pool, and writes use the one SQLite writer or a pooled PostgreSQL
 * connection. Within a write, WriteTx reads the old row, takes the next stamp on the shop's clock,
 * stores the new row, notes its table as changed and calls the after-write hook. The noted tables
 * are announced just before the commit, and listen hears those of other processes.
 */
#include "store/store.hpp"

#include <stdexcept>

#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/sync_rules.hpp"
#include "store/postgres.hpp"
#include "store/sqlite.hpp"

namespace tendora {
namespace {

// Run at each opening of a SQLite store, so every statement has to be harmless when its table or
// index exists. IF NOT EXISTS also means that an edit to a column here does not reach a database
// that already has the table. The unique docs_by_stamp relies on take_stamp never giving a shop
// the same number twice. SQLite uses orders_by_customer only for queries that spell the same
// IFNULL expression and ask for tbl='orders'. A change here needs its match in kPostgresSchema.
const char* kSqliteSchema = R"SQL(
CREATE TABLE IF NOT EXISTS shops(id TEXT PRIMARY KEY, clock INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS counters(shop TEXT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,
  PRIMARY KEY(shop, name)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS docs(shop TEXT NOT NULL, tbl TEXT NOT NULL, id TEXT NOT NULL,
  stamp INTEGER NOT NULL, updated_at TEXT NOT NULL, created_at TEXT NOT NULL,
  deleted INTEGER NOT NULL DEFAULT 0, body TEXT NOT NULL, PRIMARY KEY(shop, tbl, id)) WITHOUT ROWID;
CREATE UNIQUE INDEX IF NOT EXISTS docs_by_stamp ON docs(shop, stamp);
CREATE INDEX IF NOT EXISTS docs_by_created ON docs(shop, tbl, deleted, created_at);
CREATE INDEX IF NOT EXISTS orders_by_customer ON docs(shop,
  IFNULL(json_extract(body,'$.customer._id'), json_extract(body,'$.user_id'))) WHERE tbl='orders';
CREATE TABLE IF NOT EXISTS mutations(shop TEXT NOT NULL, id TEXT NOT NULL, tbl TEXT NOT NULL,
  row_id TEXT NOT NULL, applied_at TEXT NOT NULL, PRIMARY KEY(shop, id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS sales(shop TEXT NOT NULL, client_uuid TEXT NOT NULL, order_id TEXT NOT NULL,
  stock_taken INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(shop, client_uuid)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sales_by_uuid ON sales(client_uuid);
CREATE UNIQUE INDEX IF NOT EXISTS sales_by_order ON sales(shop, order_id);
CREATE TABLE IF NOT EXISTS idempotency(shop TEXT NOT NULL, scope TEXT NOT NULL, key TEXT NOT NULL,
  body_hash TEXT NOT NULL, response TEXT NOT NULL, PRIMARY KEY(shop, scope, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS accounts(id TEXT PRIMARY KEY, shop TEXT NOT NULL, email TEXT NOT NULL UNIQUE,
  owner INTEGER NOT NULL, staff_id TEXT, password_hash TEXT NOT NULL, token_version INTEGER NOT NULL DEFAULT 0,
  login_phone TEXT, login_phone_verified INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS codes(id TEXT PRIMARY KEY, purpose TEXT NOT NULL, subject TEXT NOT NULL,
  code_hash TEXT NOT NULL, detail TEXT NOT NULL DEFAULT '', expires_ms INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0, used INTEGER NOT NULL DEFAULT 0, created_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS codes_by_subject ON codes(purpose, subject, created_ms);
CREATE TABLE IF NOT EXISTS verified_emails(email TEXT PRIMARY KEY, verified_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS challenges(id TEXT PRIMARY KEY, account TEXT NOT NULL, expires_ms INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS invitations(id TEXT PRIMARY KEY, shop TEXT NOT NULL, email TEXT NOT NULL,
  role TEXT NOT NULL, permissions TEXT NOT NULL, token_hash TEXT NOT NULL UNIQUE, status TEXT NOT NULL,
  expires_ms INTEGER NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS outbox(seq INTEGER PRIMARY KEY AUTOINCREMENT, recipient TEXT NOT NULL,
  channel TEXT NOT NULL, purpose TEXT NOT NULL, code TEXT NOT NULL, message TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS payments(order_id TEXT PRIMARY KEY, shop TEXT NOT NULL, method TEXT NOT NULL,
  status TEXT NOT NULL, due_ms INTEGER NOT NULL, phone TEXT NOT NULL DEFAULT '', reference TEXT NOT NULL,
  failure_reason TEXT NOT NULL DEFAULT '', mpesa_receipt TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS etims_queue(shop TEXT NOT NULL, order_id TEXT NOT NULL, due_ms INTEGER NOT NULL,
  PRIMARY KEY(shop, order_id)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS etims_queue_by_due ON etims_queue(due_ms);
CREATE INDEX IF NOT EXISTS payments_by_due ON payments(status, due_ms);
CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS kept_sessions(id TEXT PRIMARY KEY, account TEXT NOT NULL, version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS visits(seq INTEGER PRIMARY KEY AUTOINCREMENT, shop TEXT NOT NULL, session_id TEXT NOT NULL,
  event TEXT NOT NULL, page TEXT NOT NULL, path TEXT NOT NULL, title TEXT NOT NULL, product_id TEXT NOT NULL,
  country TEXT NOT NULL, source TEXT NOT NULL, device TEXT NOT NULL, ref TEXT NOT NULL, repeat_visit INTEGER NOT NULL,
  revenue REAL NOT NULL, at_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS visits_by_time ON visits(shop, at_ms);
)SQL";

// The same tables in PostgreSQL: documents as jsonb, whole numbers as bigint, and SQLite's
// implicit rowid spelt out where queries order by it. json_extract answers text as SQLite's
// would print it (true as 1), json_sort the typed value for ordering.
const char* kPostgresSchema = R"SQL(
CREATE OR REPLACE FUNCTION json_path(path text) RETURNS text[] LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT string_to_array(regexp_replace(substr(path, 3), '\[([0-9]+)\]', '.\1', 'g'), '.') $$;
CREATE OR REPLACE FUNCTION json_extract(j jsonb, path text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT CASE jsonb_typeof(j #> json_path(path)) WHEN 'boolean' THEN
       CASE WHEN (j #> json_path(path)) = 'true'::jsonb THEN '1' ELSE '0' END
     ELSE j #>> json_path(path) END $$;
CREATE OR REPLACE FUNCTION json_sort(j jsonb, path text) RETURNS jsonb LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT NULLIF(j #> json_path(path), 'null'::jsonb) $$;
CREATE TABLE IF NOT EXISTS shops(id TEXT PRIMARY KEY, clock BIGINT NOT NULL DEFAULT 0,
  rowid BIGINT GENERATED ALWAYS AS IDENTITY);
CREATE TABLE IF NOT EXISTS counters(shop TEXT NOT NULL, name TEXT NOT NULL, value BIGINT NOT NULL,
  PRIMARY KEY(shop, name));
CREATE TABLE IF NOT EXISTS docs(shop TEXT NOT NULL, tbl TEXT NOT NULL, id TEXT NOT NULL,
  stamp BIGINT NOT NULL, updated_at TEXT NOT NULL, created_at TEXT NOT NULL,
  deleted BIGINT NOT NULL DEFAULT 0, body JSONB NOT NULL, PRIMARY KEY(shop, tbl, id));
CREATE UNIQUE INDEX IF NOT EXISTS docs_by_stamp ON docs(shop, stamp);
CREATE INDEX IF NOT EXISTS docs_by_created ON docs(shop, tbl, deleted, created_at);
CREATE INDEX IF NOT EXISTS orders_by_customer ON docs(shop,
  COALESCE(json_extract(body,'$.customer._id'), json_extract(body,'$.user_id'))) WHERE tbl='orders';
CREATE TABLE IF NOT EXISTS mutations(shop TEXT NOT NULL, id TEXT NOT NULL, tbl TEXT NOT NULL,
  row_id TEXT NOT NULL, applied_at TEXT NOT NULL, PRIMARY KEY(shop, id));
CREATE TABLE IF NOT EXISTS sales(shop TEXT NOT NULL, client_uuid TEXT NOT NULL, order_id TEXT NOT NULL,
  stock_taken BIGINT NOT NULL DEFAULT 0, PRIMARY KEY(shop, client_uuid));
CREATE INDEX IF NOT EXISTS sales_by_uuid ON sales(client_uuid);
CREATE UNIQUE INDEX IF NOT EXISTS sales_by_order ON sales(shop, order_id);
CREATE TABLE IF NOT EXISTS idempotency(shop TEXT NOT NULL, scope TEXT NOT NULL, key TEXT NOT NULL,
  body_hash TEXT NOT NULL, response JSONB NOT NULL, PRIMARY KEY(shop, scope, key));
CREATE TABLE IF NOT EXISTS accounts(id TEXT PRIMARY KEY, shop TEXT NOT NULL, email TEXT NOT NULL UNIQUE,
  owner BIGINT NOT NULL, staff_id TEXT, password_hash TEXT NOT NULL, token_version BIGINT NOT NULL DEFAULT 0,
  login_phone TEXT, login_phone_verified BIGINT NOT NULL DEFAULT 0, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS codes(id TEXT PRIMARY KEY, purpose TEXT NOT NULL, subject TEXT NOT NULL,
  code_hash TEXT NOT NULL, detail TEXT NOT NULL DEFAULT '', expires_ms BIGINT NOT NULL,
  attempts BIGINT NOT NULL DEFAULT 0, used BIGINT NOT NULL DEFAULT 0, created_ms BIGINT NOT NULL,
  rowid BIGINT GENERATED ALWAYS AS IDENTITY);
CREATE INDEX IF NOT EXISTS codes_by_subject ON codes(purpose, subject, created_ms);
CREATE TABLE IF NOT EXISTS verified_emails(email TEXT PRIMARY KEY, verified_ms BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS challenges(id TEXT PRIMARY KEY, account TEXT NOT NULL, expires_ms BIGINT NOT NULL,
  used BIGINT NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS invitations(id TEXT PRIMARY KEY, shop TEXT NOT NULL, email TEXT NOT NULL,
  role TEXT NOT NULL, permissions JSONB NOT NULL, token_hash TEXT NOT NULL UNIQUE, status TEXT NOT NULL,
  expires_ms BIGINT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS outbox(seq BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, recipient TEXT NOT NULL,
  channel TEXT NOT NULL, purpose TEXT NOT NULL, code TEXT NOT NULL, message TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS payments(order_id TEXT PRIMARY KEY, shop TEXT NOT NULL, method TEXT NOT NULL,
  status TEXT NOT NULL, due_ms BIGINT NOT NULL, phone TEXT NOT NULL DEFAULT '', reference TEXT NOT NULL,
  failure_reason TEXT NOT NULL DEFAULT '', mpesa_receipt TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS etims_queue(shop TEXT NOT NULL, order_id TEXT NOT NULL, due_ms BIGINT NOT NULL,
  PRIMARY KEY(shop, order_id));
CREATE INDEX IF NOT EXISTS etims_queue_by_due ON etims_queue(due_ms);
CREATE INDEX IF NOT EXISTS payments_by_due ON payments(status, due_ms);
CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS kept_sessions(id TEXT PRIMARY KEY, account TEXT NOT NULL, version BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS visits(seq BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, shop TEXT NOT NULL,
  session_id TEXT NOT NULL, event TEXT NOT NULL, page TEXT NOT NULL, path TEXT NOT NULL, title TEXT NOT NULL,
  product_id TEXT NOT NULL, country TEXT NOT NULL, source TEXT NOT NULL, device TEXT NOT NULL, ref TEXT NOT NULL,
  repeat_visit BIGINT NOT NULL, revenue DOUBLE PRECISION NOT NULL, at_ms BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS visits_by_time ON visits(shop, at_ms);
)SQL";

// Builds a "contains" pattern in which the user's own wildcards count as plain characters: 50%_a
// becomes %50\%\_a%. The backslash has to match the ESCAPE clause in list_docs, or the escaped
// characters would no longer match themselves.
std::string sql_like(std::string_view text) {
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('%');
  return out;
}

}  // namespace

// Allows 1 to 64 ASCII letters, digits, underscores and dots. An inner dot reaches into a nested
// object, as in customer._id, while a dot at either end is refused because it would leave an empty
// member in the path. Quotes, brackets and spaces are refused too.
bool is_field_name(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
      return false;
  return name.front() != '.' && name.back() != '.';
}

// A removed row is still answered, with deleted set and the tombstone as its body, so callers that
// want live rows must check the flag. Only an id that has no row at all gives nullopt. A body that
// is not valid JSON makes the parse throw.
std::optional<Doc> get_doc(Db& db, const std::string& shop, const std::string& table, const std::string& id) {
  auto s = db.prepare("SELECT body, updated_at, deleted, stamp FROM docs WHERE shop=?1 AND tbl=?2 AND id=?3");
  s.bind(1, shop).bind(2, table).bind(3, id);
  if (!s.step()) return std::nullopt;
  Doc d;
  d.body = json::parse(s.view(0));
  d.updated_at = s.text(1);
  d.deleted = s.integer(2) != 0;
  d.stamp = s.integer(3);
  return d;
}

ListPage list_docs(Db& db, const std::string& shop, const std::string& table, const ListQuery& q) {
  // Only fixed SQL text and checked field names are joined; every value is a bound parameter.
  std::string where = " WHERE shop=?1 AND tbl=?2 AND deleted=0";
  std::vector<std::string> params;
  // Stores a value and answers its placeholder. Numbers 1 and 2 belong to shop and table, so the
  // first value stored becomes ?3 and the next ?4; bind_all uses the same shift. Since
  // placeholders are numbered, one value can be named several times in the SQL.
  auto param = [&](std::string v) {
    params.push_back(std::move(v));
    return "?" + std::to_string(params.size() + 2);
  };
  for (const auto& [field, value] : q.filters) {
    // A filter on a refused name is passed over, so it does not narrow the list.
    if (!is_field_name(field)) continue;
    const std::string path = param("$." + field);
    // json_extract answers a JSON true as 1 and false as 0 on both engines, so the words are
    // compared as those digits. The cast lets a filter value of 5, which arrives as text, match
    // the number 5 in the body; SQLite does not hold an integer equal to a text.
    if (value == "true" || value == "false") {
      where += " AND CAST(json_extract(body, " + path + ") AS TEXT) = '" + (value == "true" ? "1" : "0") + "'";
    } else {
      where += " AND CAST(json_extract(body, " + path + ") AS TEXT) = " + param(value);
    }
  }
  // Without search fields the brackets below would stay empty, which is not valid SQL, so the
  // search is then left out.
  if (!q.search.empty() && !q.search_fields.empty()) {
    // Stored once and shared by all the fields: with no filters the pattern is ?3, and two fields
    // take ?4 and ?5 for their paths. One matching field is enough.
    const std::string like = param(sql_like(q.search));
    where += " AND (";
    for (size_t i = 0; i < q.search_fields.size(); ++i) {
      if (i) where += " OR ";
      where += "json_extract(body, " + param("$." + q.search_fields[i]) + ") LIKE " + like + " ESCAPE '\\'";
    }
    where += ")";
  }
  // Reads params when called, not when defined, so each statement gets the values stored up to
  // that moment.
  auto bind_all = [&](Stmt& s) {
    s.bind(1, shop).bind(2, table);
    for (size_t i = 0; i < params.size(); ++i) s.bind(static_cast<int>(i + 3), params[i]);
  };
  ListPage page;
  {
    // The count has to be bound before the sort below stores its path, otherwise it would be given
    // a value for which it has no placeholder. It counts all matching rows, whatever the page.
    auto s = db.prepare("SELECT COUNT(*) FROM docs" + where);
    bind_all(s);
    if (s.step()) page.total = s.integer(0);
  }
  std::string order;
  // These two times have columns of their own and need no look into the body. The created_at order
  // can also use the docs_by_created index, which starts with the same shop, tbl and deleted
  // conditions as the query.
  if (q.sort == "created_at") {
    order = " ORDER BY created_at";
  } else if (q.sort == "updated_at") {
    order = " ORDER BY updated_at";
  } else {
    // A refused sort name falls back to the created_at inside the body, so a bad request still
    // gets an ordered list.
    const std::string field = is_field_name(q.sort) ? q.sort : "created_at";
    order = " ORDER BY json_extract(body, " + param("$." + field) + ")";
  }
  // The id settles ties. Without it, rows with equal sort keys could change places between two
  // queries, and a row might show up on two pages or on none.
  order += q.descending ? " DESC, id DESC" : " ASC, id ASC";
  const int limit = std::max(1, q.limit);
  // Page 3 with a limit of 20 skips 40 rows; a page or limit below 1 counts as 1. The product is
  // taken in 64 bits, so a large page number does not overflow an int. A page past the end gives
  // no rows but still the total.
  const int64_t offset = static_cast<int64_t>(std::max(1, q.page) - 1) * limit;
  auto s = db.prepare("SELECT body FROM docs" + where + order + " LIMIT " + std::to_string(limit) + " OFFSET " +
                      std::to_string(offset));
  bind_all(s);
  while (s.step()) page.rows.push_back(json::parse(s.view(0)));
  return page;
}

// Moves the shop's clock on and answers the new value, creating the shop's row on first use. The
// stamp is the current time in milliseconds when that is ahead of the clock, otherwise the clock
// plus one. With the clock at 990 and the time at 1000 it gives 1000, and again within the same
// millisecond 1001. Stamps therefore keep rising even when several writes share a millisecond or
// the system clock steps back.
int64_t WriteTx::take_stamp(const std::string& shop) {
  auto s = db_.prepare(
      "INSERT INTO shops(id, clock) VALUES(?1, ?2) ON CONFLICT(id) DO UPDATE SET "
      "clock = CASE WHEN ?2 > shops.clock THEN ?2 ELSE shops.clock + 1 END RETURNING clock");
  s.bind(1, shop).bind(2, now_ms());
  if (!s.step()) throw std::runtime_error("storage error: no shop clock");
  return s.integer(0);
}

// Replaces the whole document, with no merging of old fields, and answers the body as stored,
// including the fields set here. Putting over a tombstone brings the row back to life.
json WriteTx::put(const std::string& shop, const std::string& table, const std::string& id, json body,
                  const std::optional<std::string>& pushed) {
  // Read before the upsert, since the old times and the hook's `before` would be gone after it.
  auto stored = get(shop, table, id);
  // Anything but an object, null included, is stored as an object holding just the fields set
  // below.
  if (!body.is_object()) body = json::object();
  body["_id"] = id;
  body["updated_at"] = next_updated_at(now_ms(), stored ? std::optional(stored->updated_at) : std::nullopt, pushed);
  // A created_at string in the new body wins, then the one in the stored body, then the new
  // updated_at. Afterwards it is always a string, which the get<std::string>() below depends on. A
  // tombstone's body has no created_at, so a row brought back without one takes the new
  // updated_at.
  if (!body.contains("created_at") || !body["created_at"].is_string()) {
    if (stored && stored->body.contains("created_at") && stored->body["created_at"].is_string())
      body["created_at"] = stored->body["created_at"];
    else
      body["created_at"] = body["updated_at"];
  }
  // Only tombstones carry deleted_at; one pushed back with a live body would contradict deleted=0.
  body.erase("deleted_at");
  const int64_t stamp = take_stamp(shop);
  auto s = db_.prepare(
      "INSERT INTO docs(shop, tbl, id, stamp, updated_at, created_at, deleted, body) VALUES(?1,?2,?3,?4,?5,?6,0,?7) "
      "ON CONFLICT(shop, tbl, id) DO UPDATE SET stamp=?4, updated_at=?5, created_at=?6, deleted=0, body=?7");
  s.bind(1, shop).bind(2, table).bind(3, id).bind(4, stamp).bind(5, body["updated_at"].get<std::string>());
  s.bind(6, body["created_at"].get<std::string>()).bind(7, body.dump());
  s.run();
  changed_.insert({shop, table});
  // Called once the row is in place, so the hook sees the new version if it reads the row through
  // this transaction.
  wrote(shop, table, stored, body);
  return body;
}

// Gives the hook null for `before` when the row was absent or already a tombstone, so it can treat
// both as a new row. Puts and removes that the hook makes through this WriteTx come back here and
// call it again, so it has to stop by itself, for example by ignoring the tables it writes to. An
// exception from it leaves the write uncommitted.
void WriteTx::wrote(const std::string& shop, const std::string& table, const std::optional<Doc>& before,
                    const json& after) {
  if (!after_write_ || !*after_write_) return;
  (*after_write_)(*this, shop, table, before && !before->deleted ? &before->body : nullptr, after);
}

json WriteTx::remove(const std::string& shop, const std::string& table, const std::string& id,
                     const std::optional<std::string>& pushed) {
  auto stored = get(shop, table, id);
  // Removing twice changes nothing: the first tombstone is answered, with no new stamp, no changed
  // table and no hook call. An id that was never stored does get a tombstone, so the deletion
  // still has a stamp.
  if (stored && stored->deleted) return stored->body;
  const std::string at = next_updated_at(now_ms(), stored ? std::optional(stored->updated_at) : std::nullopt, pushed);
  // The tombstone replaces the body, so the document's other fields are gone from the row.
  json tomb = {{"_id", id}, {"deleted_at", at}, {"updated_at", at}};
  const std::string created = stored ? stored->body.value("created_at", at) : at;
  const int64_t stamp = take_stamp(shop);
  // The update part leaves created_at out, so an existing row keeps the value in that column.
  auto s = db_.prepare(
      "INSERT INTO docs(shop, tbl, id, stamp, updated_at, created_at, deleted, body) VALUES(?1,?2,?3,?4,?5,?6,1,?7) "
      "ON CONFLICT(shop, tbl, id) DO UPDATE SET stamp=?4, updated_at=?5, deleted=1, body=?7");
  s.bind(1, shop).bind(2, table).bind(3, id).bind(4, stamp).bind(5, at).bind(6, created).bind(7, tomb.dump());
  s.run();
  changed_.insert({shop, table});
  wrote(shop, table, stored, tomb);
  return tomb;
}

// The first call for a name answers `first` and later ones add one: 1000, 1001, 1002. From then on
// `first` is ignored. The number belongs to the transaction, so a rollback gives it back and the
// next call answers it again.
int64_t WriteTx::next_counter(const std::string& shop, const std::string& name, int64_t first) {
  auto s = db_.prepare(
      "INSERT INTO counters(shop, name, value) VALUES(?1, ?2, ?3) ON CONFLICT(shop, name) "
      "DO UPDATE SET value = counters.value + 1 RETURNING value");
  s.bind(1, shop).bind(2, name).bind(3, first);
  if (!s.step()) throw std::runtime_error("storage error: no counter");
  return s.integer(0);
}

// Opens a bare connection without creating tables; connections opened later rely on Store::open
// having done that.
Result<std::unique_ptr<Db>> Store::connect() const {
  return postgres_ ? open_postgres(target_) : SqliteDb::open(target_);
}

Result<std::unique_ptr<Store>> Store::open(const std::string& target) {
  auto store = std::make_unique<Store>();
  store->target_ = target;
  store->postgres_ = is_postgres_url(target);
  store->origin_ = random_hex(8);
  TRY(first, store->connect());
  if (store->postgres_) {
    // A write transaction: processes starting together on one database create it one at a time.
    try {
      Transaction tx(*first);
      first->exec(kPostgresSchema);
      tx.commit();
    } catch (const std::exception& e) {
      return internal(e.what());
    }
    // The transaction ended with the try block, so the connection is idle when it joins the pool.
    // SQLite's first connection stays out of the pool and serves as the only writer.
    std::lock_guard lock(store->pool_mutex_);
    store->pool_.push_back(std::move(first));
  } else {
    first->exec(kSqliteSchema);
    store->writer_ = std::move(first);
  }
  return store;
}

// Members are destroyed in reverse order, which would take the pool and the mutexes before the
// subscription. Dropping it here ends it while they still exist.
Store::~Store() { subscription_.reset(); }

// Called inside the write transaction, before its commit. SQLite has no other processes to tell,
// so it sends nothing.
void Store::announce(Db& db, const std::set<std::pair<std::string, std::string>>& changed) const {
  if (!postgres_) return;
  if (changed.empty()) return;
  // One notification per transaction: the origin, then a shop and table per line, split below
  // the server's limit of 8000 bytes.
  std::string payload = origin_;
  for (const auto& [shop, table] : changed) {
    // Checked before a line is added, so a full payload goes out first and a new one starts. Each
    // payload begins with the origin again, because the listener judges them one by one.
    if (payload.size() + shop.size() + table.size() > 7000) {
      db.announce(payload);
      payload = origin_;
    }
    payload.append("\n").append(shop).append("\t").append(table);
  }
  db.announce(payload);
}

// Ends the earlier subscription before anything else, so a null `heard` stops listening and a
// failed call leaves none running. The lease is needed only to subscribe and returns to the pool
// when the try block ends.
Result<bool> Store::listen(std::function<void(const std::string& shop, const std::string& table)> heard) {
  subscription_.reset();
  if (!postgres_ || !heard) return true;
  try {
    Lease lease(*this);
    subscription_ = lease.db->subscribe([origin = origin_, heard = std::move(heard)](std::string_view payload) {
      size_t end = payload.find('\n');
      // The first line is the sender's origin. A payload without further lines names no table, and
      // one with this store's own origin is dropped because write already told on_change.
      if (end == std::string_view::npos || payload.substr(0, end) == origin) return;
      while (end != std::string_view::npos) {
        // Each turn reads the line after the last newline. In "ab\ns1\torders\ns1\tdocs" the first
        // newline is at 2 and the next at 12, so the first line is "s1\torders". For the last line
        // no newline is found, the rest is taken and the loop ends. A line without a tab is
        // skipped.
        const size_t start = end + 1;
        end = payload.find('\n', start);
        const std::string_view line = payload.substr(start, end == std::string_view::npos ? end : end - start);
        const size_t tab = line.find('\t');
        if (tab != std::string_view::npos) heard(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)));
      }
    });
  } catch (const std::exception& e) {
    return internal(e.what());
  }
  return true;
}

// Holds the writer until the lease ends. On SQLite that means write_mutex_ stays locked, so a
// write started from inside another on the same thread would wait for itself. On PostgreSQL
// nothing is locked in the process.
Store::WriterLease::WriterLease(Store& s) {
  if (s.postgres_) {
    pooled.emplace(s);
    db = pooled->db.get();
  } else {
    lock = std::unique_lock(s.write_mutex_);
    db = s.writer_.get();
  }
}

// Takes the connection returned last, or opens one when the pool is empty. Opening happens after
// the lock is released, so a slow connect does not hold up other threads.
Store::Lease::Lease(Store& s) : store(s) {
  {
    std::lock_guard lock(s.pool_mutex_);
    if (!s.pool_.empty()) {
      db = std::move(s.pool_.back());
      s.pool_.pop_back();
    }
  }
  if (!db) {
    auto opened = s.connect();
    if (!opened) throw std::runtime_error(opened.error().message);
    db = std::move(opened.value());
  }
}

Store::Lease::~Lease() {
  // db is never null here, because a constructor that throws has no destructor call. A broken
  // connection is closed instead of being lent again.
  if (db->broken()) return;
  std::lock_guard lock(store.pool_mutex_);
  // The limit of 64 is on idle connections, not on open ones; any beyond it are closed as the
  // lease ends.
  if (store.pool_.size() < 64) store.pool_.push_back(std::move(db));
}

}  // namespace tendora
