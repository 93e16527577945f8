// The assistant: conversations kept per signed-in user, messages answered exactly once per request id,
// and replies that answer from the shop's own records and propose drafts in the client's contract.
#include <algorithm>
#include <regex>

#include "app.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/ivra_intents.hpp"
#include "routes/ivra_reply.hpp"
#include "routes/records.hpp"

namespace tendora {
namespace {

// One figure serves two routes: creation is refused once an account holds this many conversations,
// and the history list asks for at most this many rows, so a full history still fits in one
// answer.
constexpr size_t kConversations = 100;
// Bounds a thread both when it is read and when it is trimmed after each stored answer. If the two
// uses differed, a thread could hold messages that the GET route leaves out.
constexpr size_t kMessages = 500;
constexpr size_t kComposer = 4000;

// Table names. The trailing underscore sets them apart from the numeric limits above, which
// otherwise share their spelling.
const char* kConversations_ = "ivra_conversations";
const char* kMessages_ = "ivra_messages";

json conversation_view(const json& c) {
  return {{"id", c.value("_id", "")}, {"title", c.value("title", "")}, {"updated_at", c.value("updated_at", "")}};
}

// What the client sees of a stored message. User rows are stored without sources or actions, so
// the defaults turn those into empty arrays and both roles have the same shape. Internal fields
// such as seq, account, request_id and page_context are left out.
json message_view(const json& m) {
  return {{"id", m.value("_id", "")},
          {"role", m.value("role", "")},
          {"content", m.value("content", "")},
          {"sources", m.value("sources", json::array())},
          {"actions", m.value("actions", json::array())},
          {"created_at", m.value("created_at", "")}};
}

// Shorthand for a filtered, sorted list_docs call that keeps only the rows. Callers that need the
// count as well call list_docs themselves and read its total.
std::vector<json> rows(Db& db, const std::string& shop, const char* table,
                       std::vector<std::pair<std::string, std::string>> filters, const char* sort, bool descending,
                       int limit) {
  ListQuery q;
  q.filters = std::move(filters);
  q.sort = sort;
  q.descending = descending;
  q.limit = limit;
  return list_docs(db, shop, table, q).rows;
}

// The conversation when it is this user's.
std::optional<json> own_conversation(Db& db, const Ctx& c, const std::string& id) {
  auto doc = get_doc(db, c.shop(), kConversations_, id);
  // A missing conversation, a deleted one and one that belongs to another account all give
  // nullopt. Callers turn that into the same 404, so the answer doesn't tell a user that someone
  // else's conversation exists.
  if (!doc || doc->deleted || doc->body.value("account", "") != c.who.account) return std::nullopt;
  return doc->body;
}

Error gone() { return not_found("This conversation no longer exists.", "conversation_not_found"); }

// Checks the page the user was on and copies out path and title alone, so extra fields sent by the
// client never reach the reply or the stored message.
Result<json> page_context(const Ctx& c) {
  const auto it = c.body.find("page_context");
  if (it == c.body.end() || !it->is_object()) return bad_request("page_context is required", "invalid_page_context");
  const auto path = it->find("path");
  const auto title = it->find("title");
  // The type test has to come before get<std::string>(), which throws on a non-string value. The
  // rfind from position 0 is a starts-with test: "/orders" passes, while "orders" and an empty
  // path are refused.
  if (path == it->end() || !path->is_string() || path->get<std::string>().size() > 200 ||
      path->get<std::string>().rfind('/', 0) != 0)
    return bad_request("page_context.path must be a path of at most 200 characters", "invalid_page_context");
  if (title == it->end() || !title->is_string() || title->get<std::string>().size() > 120)
    return bad_request("page_context.title must be text of at most 120 characters", "invalid_page_context");
  return json{{"path", *path}, {"title", *title}};
}

}  // namespace

void add_ivra_routes(App& app) {
  const std::string base = "/api/v1/sellers/me/ivra";

  app.route("GET", base + "/conversations", {Gate::Session, signed_in(), false}, [](Ctx& c) -> Result<json> {
    return c.app.store->read([&](Db& db) -> Result<json> {
      json list = json::array();
      for (const auto& row : rows(db, c.shop(), kConversations_, {{"account", c.who.account}}, "updated_at", true,
                                  static_cast<int>(kConversations)))
        list.push_back(conversation_view(row));
      return json{{"conversations", list}};
    });
  });

  app.route("POST", base + "/conversations", {Gate::Session, signed_in()}, [](Ctx& c) -> Result<json> {
    TRY(raw, c.text("title", false));
    // A longer title is cut to 200 rather than refused, and an empty one becomes "New
    // conversation" when stored.
    std::string title = raw.substr(0, 200);
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      ListQuery q;
      q.filters = {{"account", c.who.account}};
      // The check reads total, not the rows, so one row is enough to fetch. With 99 conversations
      // the create goes ahead and makes the hundredth; with 100 it is refused. Count and insert
      // share one write transaction.
      q.limit = 1;
      if (list_docs(tx.db(), c.shop(), kConversations_, q).total >= static_cast<int64_t>(kConversations))
        return conflict("You've reached the conversation limit. Delete an old conversation in History, then try again.",
                        "conversation_limit");
      const json stored = tx.put(c.shop(), kConversations_, object_id(),
                                 {{"title", title.empty() ? "New conversation" : title}, {"account", c.who.account}});
      c.status = 201;
      return json{{"conversation", conversation_view(stored)}};
    });
  });

  app.route("GET", base + "/conversations/{id}", {Gate::Session, signed_in(), false}, [](Ctx& c) -> Result<json> {
    return c.app.store->read([&](Db& db) -> Result<json> {
      auto conversation = own_conversation(db, c, c.param("id"));
      if (!conversation) return gone();
      json messages = json::array();
      // Sorted newest first so that the limit keeps the latest messages, then reversed so the
      // client receives them in reading order. Sorting ascending here would keep the oldest ones
      // instead.
      auto list = rows(db, c.shop(), kMessages_, {{"conversation_id", c.param("id")}}, "seq", true,
                       static_cast<int>(kMessages));
      std::reverse(list.begin(), list.end());
      for (const auto& m : list) messages.push_back(message_view(m));
      return json{{"conversation", conversation_view(*conversation)}, {"messages", messages}};
    });
  });

  app.route("DELETE", base + "/conversations/{id}", {Gate::Session, signed_in(), false}, [](Ctx& c) -> Result<json> {
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // Message rows are looked up by conversation id alone, so this ownership check must come
      // before any removal.
      if (!own_conversation(tx.db(), c, c.param("id"))) return gone();
      // Messages and conversation go in the same transaction, so no messages are left pointing at
      // a conversation that is gone. The limit is far above the 500 messages a thread is trimmed
      // to.
      for (const auto& m :
           rows(tx.db(), c.shop(), kMessages_, {{"conversation_id", c.param("id")}}, "created_at", false, 100000))
        tx.remove(c.shop(), kMessages_, m.value("_id", ""));
      tx.remove(c.shop(), kConversations_, c.param("id"));
      return json{{"success", true}};
    });
  });

  app.route("POST", base + "/conversations/{id}/messages", {Gate::Session, signed_in()}, [](Ctx& c) -> Result<json> {
    static const std::regex request_re("^[A-Za-z0-9_-]{8,128}$");
    TRY(request_id, c.text("request_id"));
    // The id is the key under which a retry finds its earlier answer, so the client has to send
    // the same one when it repeats a message.
    if (!std::regex_match(request_id, request_re))
      return bad_request("request_id must be 8 to 128 letters, digits, _ or -", "invalid_request_id");
    TRY(message, c.text("message"));
    if (message.size() > kComposer) return bad_request("The message is longer than 4000 characters", "invalid_message");
    TRY(page, page_context(c));
    const std::string id = c.param("id");
    // The reply is worked out before the write, so a slow answer never holds the shop's writer.
    TRY(reply, c.app.store->read([&](Db& db) -> Result<IvraReply> {
      // Ownership is checked before any work on a reply. A retry also gets a fresh reply worked
      // out here, but the write below drops it when a stored answer is found.
      if (!own_conversation(db, c, id)) return gone();
      return ivra_reply(c, db, message, page);
    }));
    return c.app.store->write([&](WriteTx& tx) -> Result<json> {
      // Checked again because the conversation may have been deleted between the read above and
      // this write.
      auto conversation = own_conversation(tx.db(), c, id);
      if (!conversation) return gone();
      // The same request again gets the same answer; a different message under its id is refused.
      auto earlier = rows(tx.db(), c.shop(), kMessages_, {{"request_id", request_id}, {"account", c.who.account}},
                          "created_at", false, 2);
      // The lookup goes by request id and account, not by conversation, so an id reused in another
      // of the user's threads is found too and refused as a conflict below.
      for (const auto& m : earlier) {
        if (m.value("role", "") != "user") continue;
        if (m.value("content", "") != message || m.value("conversation_id", "") != id)
          return conflict("This message conflicted with an earlier request. Send it again.", "idempotency_conflict");
        // The assistant row carries the id as reply_to, not request_id, which is how the answer is
        // told apart from the question. Returning here skips every write, so a repeat adds no rows
        // and leaves updated_at alone.
        auto answer = rows(tx.db(), c.shop(), kMessages_, {{"reply_to", request_id}, {"account", c.who.account}},
                           "created_at", false, 1);
        if (!answer.empty()) return json{{"message", message_view(answer.front())}};
      }
      const json base_fields = {{"conversation_id", id}, {"account", c.who.account}};
      json user = base_fields;
      // The user row takes its seq before the assistant row does. Reading and trimming both sort
      // by seq, so this order keeps a question ahead of its answer.
      user.update({{"seq", tx.next_counter(c.shop(), "ivra_messages", 1)},
                   {"role", "user"},
                   {"content", message},
                   {"request_id", request_id},
                   {"page_context", page}});
      tx.put(c.shop(), kMessages_, object_id(), user);
      json assistant = base_fields;
      assistant.update({{"seq", tx.next_counter(c.shop(), "ivra_messages", 1)},
                        {"role", "assistant"},
                        {"content", reply.content},
                        {"sources", reply.sources},
                        {"actions", reply.actions},
                        {"reply_to", request_id}});
      const json stored = tx.put(c.shop(), kMessages_, object_id(), assistant);
      (*conversation)["updated_at"] = stored.value("created_at", now_iso());
      // Writes the whole conversation body back under its own id, with updated_at taken from the
      // stored answer. The history list sorts on that field, so the thread moves to the top.
      tx.put(c.shop(), kConversations_, id, *conversation);
      // Past the thread's limit the oldest messages go.
      ListQuery all;
      all.filters = {{"conversation_id", id}};
      all.limit = 1;
      const int64_t total = list_docs(tx.db(), c.shop(), kMessages_, all).total;
      // Counted after both new rows are in. With 502 messages the limit becomes 2 and the two
      // lowest seq values are removed; at 500 or fewer the test skips the loop, so the limit is
      // never zero or negative.
      if (total > static_cast<int64_t>(kMessages))
        for (const auto& m : rows(tx.db(), c.shop(), kMessages_, {{"conversation_id", id}}, "seq", false,
                                  static_cast<int>(total - static_cast<int64_t>(kMessages))))
          tx.remove(c.shop(), kMessages_, m.value("_id", ""));
      return json{{"message", message_view(stored)}};
    });
  });

  // The built-in assistant finds no stock photos, so it issues no photo tokens; any token is refused.
  app.route("POST", base + "/product-photos/import", {Gate::Session, owner_only()}, [](Ctx& c) -> Result<json> {
    TRY(product_id, c.text("product_id"));
    // A missing or deleted product is reported as a 404 ahead of the refusal below.
    const bool exists = c.app.store->read([&](Db& db) {
      auto doc = get_doc(db, c.shop(), "products", product_id);
      return doc && !doc->deleted;
    });
    if (!exists) return not_found("This product no longer exists in your store.", "product_not_found");
    return bad_request("This photo could not be added. Nothing was changed.", "invalid_photo_token");
  });

  // No stock-media provider is configured here, so there is nothing to import.
  app.route("POST", base + "/theme-media/import", {Gate::Session, owner_only()}, [](Ctx&) -> Result<json> {
    return Error{503, "Pixabay media could not be retrieved or imported. Please try again.", "theme_media_unavailable"};
  });

  app.route("GET", base + "/theme-capability", {Gate::Session, signed_in(), false}, [](Ctx&) -> Result<json> {
    // A fixed answer, the same for each shop: both switches are off and the block and font lists
    // are empty, though their keys stay present for the client.
    return json{{"enabled", false},
                {"catalogue_version", "tendora-theme-v1"},
                {"blocks", json::object()},
                {"fonts", json::array()},
                {"media_enabled", false}};
  });
}

}  // namespace tendora
