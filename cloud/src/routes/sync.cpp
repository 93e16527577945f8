// /sync/pull, /sync/push and /sync/stream: the seven synchronised tables.
#include <algorithm>
#include <map>

#include "app.hpp"
#include "customer_identity.hpp"
#include "domain/clock.hpp"
#include "domain/order_push.hpp"
#include "domain/sync_rules.hpp"
#include "domain/validation.hpp"
#include "refunds.hpp"
#include "sales.hpp"
#include "staff_members.hpp"

namespace tendora {
namespace {

// A longer list is refused whole, before any of its mutations is stored. A full push of 500 takes
// 20 write transactions.
constexpr size_t kMaxMutationsPerPush = 500;
// Mutations stored per write transaction: a device's whole batch, while keeping the writer free
// for other tills between the chunks of a large push.
constexpr size_t kMutationsPerWrite = 25;

// Tables whose rows a session may receive; the others are skipped in pulls and hints.
std::vector<std::string> readable_tables(const Principal& who) {
  std::vector<std::string> out;
  for (auto t : kSyncTables) {
    const std::string table(t);
    // A table that no branch names keeps the default Need, and allows decides on that. A new table
    // with restricted rows needs its own branch here, because both pull and stream rely on this
    // list.
    Need need;
    if (table == "orders")
      need = any_of({"manage_orders", "view_analytics"});
    else if (table == "customers")
      need = any_of({"view_customers", "manage_customers", "manage_orders"});
    else if (table == "staff")
      need = any_of({"manage_staff"});
    else if (table == "suppliers" || table == "purchase_orders")
      need = any_of({"manage_inventory"});
    else if (table == "segments")
      need = any_of({"view_customers", "manage_customers"});
    else if (table == "till_sessions" || table == "refunds")
      need = any_of({"manage_orders"});
    if (allows(who, need)) out.push_back(table);
  }
  return out;
}

// The updated_at the device sent, handed on to the calls that store or remove the row. A missing
// or non-string value gives nullopt rather than an error.
std::optional<std::string> pushed_version(const json& row) {
  auto it = row.find("updated_at");
  if (it == row.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Applies one entry of a push and returns its result object. The order matters: parse, look for a
// repeat, check permission, apply the rules of the table, then record the mutation id. A rejection
// returns before the id is recorded, so the device can send the same id again and have it judged
// afresh.
json apply_mutation(Ctx& c, WriteTx& tx, const json& entry) {
  // The id is echoed even when the entry cannot be parsed, so the device can match the answer to
  // what it sent; without a string id it is empty.
  json result = {{"id", entry.is_object() && entry.contains("id") && entry["id"].is_string() ? entry["id"] : json("")}};
  auto parsed = parse_mutation(entry);
  if (!parsed) {
    result["status"] = "rejected";
    result["reason"] = parsed.error().message;
    return result;
  }
  Mutation m = std::move(*parsed);
  const std::string& shop = c.shop();
  {
    // The mutation id is recorded in the same transaction as its effect: a repeat can only find it.
    {
      // A repeat is answered with the row as it stands now, not as it was when the mutation was
      // first applied. The table and row come from the record, since the row kept may differ from
      // the one named in the push.
      auto s = tx.db().prepare("SELECT tbl, row_id FROM mutations WHERE shop=?1 AND id=?2");
      s.bind(1, shop).bind(2, m.id);
      if (s.step()) {
        auto doc = tx.get(shop, s.text(0), s.text(1));
        result["status"] = "dedup";
        result["server_row"] = doc ? doc->body : json(nullptr);
        return result;
      }
    }
    auto stored = tx.get(shop, m.table, m.row_id);
    // False for a row never stored and for one marked deleted. It is passed to mutation_need, so
    // creating and changing a row can call for different permissions.
    const bool exists = stored && !stored->deleted;
    if (!allows(c.who, mutation_need(m.table, m.op, exists))) {
      result["status"] = "rejected";
      result["reason"] = "You do not have permission to change " + m.table;
      return result;
    }
    const auto pushed = pushed_version(m.row);
    auto reject = [&](const Error& e) {
      result["status"] = "rejected";
      result["reason"] = e.message;
      return result;
    };
    json server_row;
    std::string status = "ok";
    // A deleted row accepts nothing but another delete, so a device that was offline cannot bring
    // it back with an old edit.
    if (stored && stored->deleted && m.op != "delete")
      return reject(bad_request("This record was deleted on the server"));
    if (m.op == "delete") {
      if (m.table == "orders" && exists)
        if (auto kept = order_push_delete(stored->body); !kept) return reject(kept.error());
      server_row =
          m.table == "staff" ? remove_staff(tx, shop, m.row_id, pushed) : tx.remove(shop, m.table, m.row_id, pushed);
    } else if (m.table == "orders" && exists) {
      auto changes = order_push_changes(stored->body, m.row, kServiceOwnedOrderFields);
      if (!changes) return reject(changes.error());
      if (auto valid = check_order_fields(*changes); !valid) return reject(valid.error());
      // The verdict uses the updated_at read before the write below; taken afterwards, it would
      // compare the push with itself.
      status = upsert_verdict(stored->updated_at, m.row);
      // When the push changes nothing, the stored order is returned and no write is made.
      if (changes->empty()) {
        server_row = stored->body;
      } else {
        (*changes)["_id"] = m.row_id;
        server_row = store_order(c.app, tx, shop, *changes, pushed);
      }
    } else if (m.table == "orders") {
      // The type is tested first because reading a number or object as a string would throw. A
      // client_uuid of the wrong type counts as absent, and the order is then stored without the
      // lookup for an earlier copy.
      const std::string uuid = m.row.value("client_uuid", json("")).is_string() ? m.row.value("client_uuid", "") : "";
      if (auto same = uuid.empty() ? std::nullopt : order_for_client_uuid(tx.db(), shop, uuid);
          same && *same != m.row_id) {
        // The same sale sent again under another id: answer with the order already kept.
        auto doc = tx.get(shop, "orders", *same);
        result["status"] = "dedup";
        result["server_row"] = doc ? doc->body : json(nullptr);
        status = "dedup";
      } else {
        if (auto valid = check_order_fields(m.row); !valid) return reject(valid.error());
        server_row = store_order(c.app, tx, shop, m.row, pushed);
      }
    } else if (m.table == "refunds") {
      // A refund is made once: a copy sent again (or online first) answers with the kept one.
      if (exists) {
        server_row = stored->body;
      } else {
        auto saved = store_refund(c.app, tx, shop, m.row, false, pushed);
        if (!saved) return reject(saved.error());
        server_row = std::move(*saved);
      }
    } else if (m.table == "staff") {
      // The whole pushed row goes to put_staff together with the caller, and a refusal comes back
      // as a rejected result for this entry alone.
      auto saved = put_staff(tx, c.who, m.row_id, m.row, pushed);
      if (!saved) return reject(saved.error());
      status = upsert_verdict(exists ? std::optional(stored->updated_at) : std::nullopt, m.row);
      server_row = std::move(*saved);
    } else {
      // An edit may carry only some fields, so two views are checked: the field checks look at
      // what was pushed, while row_problem looks at the merged row that will be stored.
      json row = exists ? merge_row(stored->body, m.row) : m.row;
      // For example, a push with store_credit 50 for a customer stored with 20 is written with 20,
      // and a new customer is written without the field.
      if (m.table == "customers") {
        if (auto valid = check_customer_fields(m.row); !valid) return reject(valid.error());
        if (row.contains("email") && row["email"].is_string())
          row["email"] = lower(trim(row["email"].get<std::string>()));
        // Store credit moves only through its ledger.
        if (exists && stored->body.contains("store_credit"))
          row["store_credit"] = stored->body["store_credit"];
        else
          row.erase("store_credit");
      }
      if (m.table == "products")
        if (auto valid = check_product_fields(m.row); !valid) return reject(valid.error());
      if (m.table == "till_sessions")
        if (auto valid = check_till_session_fields(m.row); !valid) return reject(valid.error());
      if (auto problem = row_problem(m.table, row)) return reject(bad_request(*problem));
      // Only new customers are compared with the others, after the email has been trimmed and
      // lowered above. Editing an existing customer is not stopped by a twin.
      if (m.table == "customers" && !exists)
        if (auto twin = duplicate_customer(tx.db(), shop, m.row_id, row)) return reject(*twin);
      status = upsert_verdict(exists ? std::optional(stored->updated_at) : std::nullopt, m.row);
      server_row = tx.put(shop, m.table, m.row_id, row, pushed);
    }
    auto s = tx.db().prepare("INSERT INTO mutations(shop, id, tbl, row_id, applied_at) VALUES(?1,?2,?3,?4,?5)");
    std::string recorded = m.row_id;
    // For a sale sent under a second id, the order already kept is recorded. If order B repeats
    // order A, the record names A, so sending the mutation again finds A; recording B would point
    // to a row that was never stored.
    if (status == "dedup" && result["server_row"].is_object()) recorded = result["server_row"].value("_id", m.row_id);
    s.bind(1, shop).bind(2, m.id).bind(3, m.table).bind(4, recorded);
    s.bind(5, now_iso());
    s.run();
    if (status == "dedup") return result;
    result["status"] = status;
    result["server_row"] = server_row;
    return result;
  }
}

}  // namespace

void add_sync_routes(App& app) {
  app.route("GET", "/api/v1/sync/pull", {Gate::Session, signed_in(), false}, [](Ctx& c) -> Result<json> {
    std::optional<int> asked;
    // Text that is not a number becomes 0 through atoi, and a missing limit stays unset;
    // pull_page_size turns either into the page size.
    if (const auto l = c.query("limit"); !l.empty()) asked = std::atoi(l.c_str());
    const int limit = pull_page_size(asked);
    const auto tables = readable_tables(c.who);
    const std::string since = c.query("since");
    const std::string cursor = c.query("cursor");
    auto page = c.app.store->read([&](Db& db) -> Result<std::string> {
      // A shop without a row in shops counts as clock 0. The value feeds both the start of the
      // page and its server_time.
      int64_t clock = 0;
      {
        auto s = db.prepare("SELECT clock FROM shops WHERE id=?1");
        s.bind(1, c.shop());
        if (s.step()) clock = s.integer(0);
      }
      TRY(start, pull_start(since, cursor, clock));
      // The table names are this service's own constants, never the caller's text.
      std::string in;
      for (const auto& t : tables) in += (in.empty() ? "'" : ",'") + t + "'";
      if (in.empty()) in = "''";
      // Rows come in stamp order, strictly after start, so the last stamp sent is where the next
      // page begins. The cursor holds nothing but that stamp, so paging relies on no two rows of a
      // shop sharing one.
      auto s = db.prepare("SELECT tbl, body, stamp FROM docs WHERE shop=?1 AND stamp>?2 AND tbl IN (" + in +
                          ") ORDER BY stamp LIMIT ?3");
      // One row more than the page is asked for, just to learn whether more follow. With a limit
      // of 100, a 101st row sets has_more but is not sent, and the cursor keeps the stamp of the
      // 100th.
      s.bind(1, c.shop()).bind(2, start).bind(3, limit + 1);
      std::map<std::string, std::string> rows;
      // Creates an empty list for each readable table, so a table without changes still appears in
      // the answer as [].
      for (const auto& t : tables) rows[t];
      int count = 0;
      std::optional<int64_t> last;
      bool more = false;
      while (s.step()) {
        if (count == limit) {
          more = true;
          break;
        }
        std::string& list = rows[s.text(0)];
        if (!list.empty()) list.push_back(',');
        // The stored body is already JSON text and is joined in as it is, which avoids parsing and
        // writing out every row again.
        list.append(s.view(1));
        last = s.integer(2);
        ++count;
      }
      std::string out = "{\"changes\":{";
      bool first = true;
      for (const auto& [table, list] : rows) {
        if (!first) out.push_back(',');
        first = false;
        out.append("\"").append(table).append("\":[").append(list).append("]");
      }
      out += "},\"server_time\":\"" + iso_ms(page_high_water(start, last, clock)) + "\",\"has_more\":";
      out += more ? "true" : "false";
      // The cursor is filled only when another page follows; on the last page it is an empty
      // string.
      out += ",\"next_cursor\":\"" + (more && last ? encode_cursor({*last}) : std::string()) +
             "\",\"count\":" + std::to_string(count) + "}";
      return out;
    });
    if (!page) return page.error();
    c.res.set_content(*page, "application/json");
    // The page was set as finished text above, so the flag marks the response as written and the
    // returned json is only a filler.
    c.wrote_response = true;
    return json();
  });

  app.route("POST", "/api/v1/sync/push", {}, [](Ctx& c) -> Result<json> {
    auto it = c.body.find("mutations");
    if (it == c.body.end() || !it->is_array()) return bad_request("mutations must be a list", "invalid_mutations");
    if (it->size() > kMaxMutationsPerPush)
      return bad_request("At most " + std::to_string(kMaxMutationsPerPush) + " mutations per push",
                         "too_many_mutations");
    // Holds one result for each mutation, in the order they were sent.
    json results = json::array();
    const json& list = *it;
    // A device's batch is stored in one transaction rather than one per mutation: the commit was
    // most of a push's cost. Each mutation still lands with its id; a failure undoes the whole
    // transaction and the device sends the batch again.
    for (size_t at = 0; at < list.size(); at += kMutationsPerWrite) {
      const size_t end = std::min(list.size(), at + kMutationsPerWrite);
      c.app.store->write([&](WriteTx& tx) {
        for (size_t i = at; i < end; ++i) results.push_back(apply_mutation(c, tx, list[i]));
        // True is returned even when some mutations were rejected, so a rejection does not undo
        // its neighbours in the chunk.
        return true;
      });
    }
    return json{{"results", results}};
  });

  app.route("GET", "/api/v1/sync/stream", {Gate::StreamKey, signed_in(), false}, [](Ctx& c) -> Result<json> {
    c.wrote_response = true;
    c.res.set_header("Cache-Control", "no-cache");
    // Tells an nginx proxy in front not to buffer the response, which would hold the events back.
    c.res.set_header("X-Accel-Buffering", "no");
    // The provider below runs after this handler has returned, so it captures copies and the App
    // pointer, never c. The App must outlive every open stream.
    App* app = &c.app;
    const std::string shop = c.shop();
    // Worked out once per connection: a change to the member's permissions reaches an open stream
    // only when it reconnects.
    const auto tables = readable_tables(c.who);
    // Taken before the stream starts, so a change made between now and the first wait is still
    // reported.
    uint64_t seen = app->feed.position();
    bool greeted = false;
    c.res.set_chunked_content_provider(
        "text/event-stream", [app, shop, tables, seen, greeted](size_t, httplib::DataSink& sink) mutable {
          // The first call sends a greeting without waiting, so the client sees the connection
          // open at once. The retry line asks it to reconnect after 2 seconds. The flag lasts
          // between calls because the lambda is mutable and keeps its own copy.
          if (!greeted) {
            greeted = true;
            const std::string hello = ": connected\nretry: 2000\n\n";
            return sink.write(hello.data(), hello.size());
          }
          // Blocks until the feed reports something or the heartbeat time runs out, so an open
          // stream keeps a server thread busy.
          auto batch = app->feed.wait(shop, seen, std::chrono::milliseconds(app->config.stream_heartbeat_ms));
          if (batch.closed || app->stopping) {
            sink.done();
            return true;
          }
          seen = batch.seen;
          std::string out;
          // An event names only the table and carries no row; the client fetches the data through
          // pull, where permissions are checked again.
          for (const auto& t : batch.tables)
            if (std::find(tables.begin(), tables.end(), t) != tables.end())
              out += "event: change\ndata: {\"table\":\"" + t + "\"}\n\n";
          // Sent after a quiet wait, and also when the changes were all in tables this session may
          // not read. A line starting with a colon is a comment to event stream clients, so it
          // keeps the connection alive without raising an event.
          if (out.empty()) out = ": keep-alive\n\n";
          return sink.write(out.data(), out.size());
        });
    return json();
  });
}

}  // namespace tendora
