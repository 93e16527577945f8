/*
 * Builds the service, binds it to a port and carries each HTTP request from the socket to a route
 * handler and back. App::create sets up the server, secret, store, hooks and routes in that order;
 * bind then opens the port, fills the accepted host names and starts the workers, and run blocks
 * while serving. A request first meets the pre-routing hook (host, CORS, development paths), then
 * the closure made by route, which checks the gate, the session and the JSON body before it calls
 * the handler. Handlers report failures as Error values, which leave as one JSON shape. Stored
 * changes flow the other way, from the store's callbacks into the feed that event streams read.
 */
#include "app.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "body_encoding.hpp"
#include "customer_figures.hpp"
#include "domain/clock.hpp"
#include "domain/crypto.hpp"
#include "domain/sync_rules.hpp"
#include "domain/tokens.hpp"
#include "routes/whatsapp_recipients.hpp"
#include "tls.hpp"
#include "workers.hpp"

namespace tendora {
namespace fs = std::filesystem;

// ---- small shared helpers ----

json error_body(const Error& e) {
  // The message and the code each go out under two keys, so a client may read either spelling.
  // existing_id and reason appear only when set, so their absence means "not given".
  json body = {{"error", e.message}, {"message", e.message}, {"error_code", e.code}, {"code", e.code}};
  if (!e.existing_id.empty()) body["existing_id"] = e.existing_id;
  if (!e.reason.empty()) body["reason"] = e.reason;
  return body;
}

namespace {
// The deepest nesting of arrays and objects in the text, counted without parsing it.
int json_depth(std::string_view text) {
  // Brackets inside strings don't count: {"a":[1,{"b":"[["}]} gives 3. Malformed text may give a
  // meaningless depth, which does no harm because the parser then refuses it.
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote doesn't end the string
      // early and expose its brackets to the count.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}
}  // namespace

Result<json> parse_json_body(const std::string& text) {
  // This runs before parsing because later work on a json value, dump among it, recurses once per
  // level; a body of nothing but brackets could otherwise exhaust the stack.
  if (json_depth(text) > kMaxJsonDepth)
    return bad_request("The body is nested too deeply (at most " + std::to_string(kMaxJsonDepth) + " levels)",
                       "malformed_json");
  // With exceptions turned off, a syntax error comes back as a discarded value, so a bad body
  // becomes an ordinary 400 result. An empty text counts as malformed too, so the dispatcher calls
  // this only for non-empty bodies.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return bad_request("Malformed JSON body", "malformed_json");
  if (!j.is_object()) return bad_request("The body must be a JSON object", "malformed_json");
  return j;
}

// Works in a single pass over the input, so the ampersands it writes are not escaped again. Both
// quote characters are covered, which lets the result stand inside a quoted attribute as well as
// in text.
std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

bool is_loopback(const std::string& addr) {
  // The last form is an IPv4 loopback peer as a dual-stack IPv6 socket reports it.
  return addr.rfind("127.", 0) == 0 || addr == "::1" || addr.rfind("::ffff:127.", 0) == 0;
}

std::string lower(std::string s) {
  // std::tolower is undefined for negative values, which plain char can hold for bytes above 127,
  // hence the cast.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  // Text of nothing but blanks has no first position, and the subtraction below would work on
  // npos. For "  a b " the positions are 2 and 4, so three characters remain and the inner blank
  // is kept.
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string Ctx::param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? "" : it->second;
}

std::string Ctx::query(const std::string& name, const std::string& fallback) const {
  // The fallback stands in only for an absent parameter; "?q=" gives the empty string.
  return req.has_param(name.c_str()) ? req.get_param_value(name.c_str()) : fallback;
}

// Reads one text field of the body, trimmed. A missing or null optional field yields an empty
// string, so callers can't tell it from a blank one, while a value of another type is an error
// even when the field is optional.
Result<std::string> Ctx::text(const char* key, bool required) const {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) {
    if (required) return bad_request(std::string(key) + " is required");
    return std::string();
  }
  if (!it->is_string()) return bad_request(std::string(key) + " must be text");
  auto v = trim(it->get<std::string>());
  if (required && v.empty()) return bad_request(std::string(key) + " is required");
  return v;
}

// ---- start-up ----

namespace {

// Returns the key that signs tokens and other data, making it on first start. Replacing the file
// ends every session, since tokens signed with the old key no longer verify.
Result<std::string> load_secret(const std::string& dir) {
  const std::string path = dir + "/token-secret";
  // O_EXCL lets just one creator succeed. When the file is already there the open fails, the write
  // is skipped and the existing secret is read below, so a restart doesn't overwrite it.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const std::string secret = random_bytes(32);
    const bool written = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
    // The secret must reach the disk before any token is signed with it, or a power cut could
    // leave clients holding tokens that the next start can't verify.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!written || !synced) return internal("cannot write " + path);
  }
  ::chmod(path.c_str(), 0600);
  // A new secret is read back as well, so both paths go through the same length check. A file left
  // short by an interrupted write is reported here rather than used as a weak key.
  std::ifstream in(path, std::ios::binary);
  std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (secret.size() < 32) return internal("the token secret in " + path + " is damaged; remove it to make a new one");
  return secret;
}

// Replaces the segment after a known prefix and keeps the rest, so "/r/abc/pdf" is logged as
// "/r/…/pdf". A new route that carries a secret in its path needs its prefix added to this list.
std::string redact_path(const std::string& path) {
  // Invitation tokens, share tokens and receipt keys travel in paths; they are not logged.
  for (const char* prefix : {"/api/v1/invites/", "/api/v1/purchase-orders/share/", "/r/", "/i/"}) {
    const std::string p = prefix;
    if (path.rfind(p, 0) == 0) {
      const auto end = path.find('/', p.size());
      return p + "…" + (end == std::string::npos ? "" : path.substr(end));
    }
  }
  return path;
}

std::string media_type(const std::string& content_type) {
  // Without a semicolon, find gives npos and substr keeps the whole value. "Application/JSON;
  // charset=utf-8" becomes "application/json".
  return lower(trim(content_type.substr(0, content_type.find(';'))));
}

// Turns "/x/{id}.pdf" into "/x/([^/]+)\.pdf" and appends "id" to names. Names are pushed in the
// order of their groups, which is what lets the dispatcher pair names[i] with match i + 1.
std::string pattern_to_regex(const std::string& pattern, std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '{') {
      const auto end = pattern.find('}', i);
      names.push_back(pattern.substr(i + 1, end - i - 1));
      // A placeholder matches one non-empty path segment or part of it and can't run across a
      // slash.
      out += "([^/]+)";
      i = end;
    } else if (std::string_view(".+*?^$()[]|\\").find(c) != std::string_view::npos) {
      out.push_back('\\');
      out.push_back(c);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

const char* content_type_for(const std::string& path) {
  static const std::pair<const char*, const char*> types[] = {{".html", "text/html; charset=utf-8"},
                                                              {".js", "text/javascript; charset=utf-8"},
                                                              {".mjs", "text/javascript; charset=utf-8"},
                                                              {".css", "text/css; charset=utf-8"},
                                                              {".json", "application/json"},
                                                              {".webmanifest", "application/manifest+json"},
                                                              {".wasm", "application/wasm"},
                                                              {".svg", "image/svg+xml"},
                                                              {".png", "image/png"},
                                                              {".jpg", "image/jpeg"},
                                                              {".jpeg", "image/jpeg"},
                                                              {".gif", "image/gif"},
                                                              {".webp", "image/webp"},
                                                              {".ico", "image/x-icon"},
                                                              {".woff", "font/woff"},
                                                              {".woff2", "font/woff2"},
                                                              {".ttf", "font/ttf"},
                                                              {".mp3", "audio/mpeg"},
                                                              {".wav", "audio/wav"},
                                                              {".ogg", "audio/ogg"},
                                                              {".txt", "text/plain; charset=utf-8"},
                                                              {".map", "application/json"}};
  // The search covers the whole path, so a dot in a folder name with none in the file name gives
  // an extension such as ".d/readme", which matches nothing and falls back to the binary type.
  const auto dot = path.rfind('.');
  if (dot != std::string::npos) {
    const std::string ext = lower(path.substr(dot));
    for (const auto& [e, t] : types)
      if (ext == e) return t;
  }
  return "application/octet-stream";
}

// A Host header or authority in one spelling: lower case, without the scheme's default port.
std::string host_key(std::string host) {
  host = lower(trim(host));
  // "Shop.example:443" becomes "shop.example", while "localhost:8080" keeps its port because it
  // doesn't end in ":80". Both sides of the host comparison go through here, so a service on port
  // 80 matches a Host header without a port.
  for (const char* port : {":80", ":443"})
    if (host.size() > 4 && host.ends_with(port)) host.resize(host.size() - std::string_view(port).size());
  return host;
}

std::string url_authority(const std::string& url) {
  const auto scheme = url.find("://");
  const auto start = scheme == std::string::npos ? 0 : scheme + 3;
  const auto end = url.find_first_of("/?#", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Whether another socket already listens on host:port (the answer behind a failed bind).
bool port_taken(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  // A name that doesn't resolve counts as not taken, so the caller falls back to its general
  // message.
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return false;
  const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
  bool taken = false;
  if (fd >= 0) {
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The probe sets the same address option as the real listener, so connections still winding
    // down on the port don't make it look taken. It runs after the server's own bind has failed;
    // before that it would say nothing about the failure.
    taken = ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 && errno == EADDRINUSE;
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return taken;
}

}  // namespace

Result<std::unique_ptr<App>> App::create(Config config) {
  std::unique_ptr<App> app(new App());
  app->config = std::move(config);
  // The server is made before anything touches the disk, so a configuration that make_server
  // rejects leaves no data directory behind.
  TRY(server, make_server(app->config));
  app->server_ = std::move(server);
  std::error_code ec;
  // The return value is true only when a directory was made; an existing one gives false without
  // an error, and that difference decides the chmod below.
  const bool created = fs::create_directories(app->config.data_dir, ec);
  if (ec) return internal("cannot create the data directory " + app->config.data_dir + ": " + ec.message());
  // A folder the owner chose keeps the mode they gave it; only our own is closed to others.
  if (created) ::chmod(app->config.data_dir.c_str(), 0700);
  TRY(secret, load_secret(app->config.data_dir));
  app->secret_ = std::move(secret);
  TRY(store, Store::open(app->config.database.empty() ? app->config.data_dir + "/tendora.db" : app->config.database));
  app->store = std::move(store);
  if (!app->config.dev) {
    // Delivered messages carry codes and links in the clear; only a development service keeps them.
    app->store->write([](WriteTx& tx) {
      tx.db().exec("DELETE FROM outbox");
      return true;
    });
  }
  // The callbacks below keep this raw pointer. It stays valid when the unique_ptr is moved to the
  // caller, because the App itself doesn't move, and the destructor detaches the listener before
  // the members go.
  App* self = app.get();
  app->store->on_change = [self](const std::set<std::pair<std::string, std::string>>& changed) {
    for (const auto& [shop, table] : changed)
      if (is_sync_table(table)) self->feed.publish(shop, table);
  };
  // Sales pushed to another process on the same database reach this one's event streams too.
  TRY_STATUS(app->store->listen([self](const std::string& shop, const std::string& table) {
    if (is_sync_table(table)) self->feed.publish(shop, table);
  }));
  // This callback receives the open write transaction, so customer figures and alerts that it
  // stores commit or roll back together with the record that caused them.
  app->store->after_write = [self](WriteTx& tx, const std::string& shop, const std::string& table, const json* before,
                                   const json& after) {
    keep_customer_figures(tx, shop, table, before, after);
    send_whatsapp_alerts(*self, tx, shop, table, before, after);
  };
  // The server tries handlers in the order they were added, so every specific route has to be
  // registered before the catch-all at the end.
  app->install_hooks();
  add_health_routes(*app);
  add_auth_routes(*app);
  add_staff_routes(*app);
  add_sync_routes(*app);
  add_pos_routes(*app);
  add_customer_routes(*app);
  add_order_routes(*app);
  add_notification_routes(*app);
  add_ivra_routes(*app);
  add_accounting_routes(*app);
  add_resource_routes(*app);
  add_transfer_routes(*app);
  add_price_list_routes(*app);
  add_dev_routes(*app);
  add_analytics_routes(*app);
  add_invoice_routes(*app);
  add_till_session_routes(*app);
  add_refund_routes(*app);
  add_payout_routes(*app);
  add_verification_routes(*app);
  add_whatsapp_recipient_routes(*app);
  // Last: what no route claimed is the web client's files (when served) or a JSON 404.
  app->server_->Get(".*", [self](const httplib::Request& req, httplib::Response& res) {
    // A /dev/ path no development route claimed is a screen of the client (its component gallery).
    const bool service_path = req.path.rfind("/api/", 0) == 0 || req.path.rfind("/r/", 0) == 0;
    if (service_path || self->config.static_dir.empty()) {
      res.status = 404;
      res.set_content(error_body(not_found("No such endpoint")).dump(), "application/json");
    } else {
      self->serve_static(req, res);
    }
    finish_body(req, res);
  });
  app->workers_ = std::make_unique<Workers>(*app);
  return app;
}

// Also runs when create gives up half way, which is why stop and the lines here test each pointer
// before using it. Requests and workers are stopped first, since both use the store.
App::~App() {
  stop();
  if (workers_) workers_->stop();
  if (store) (void)store->listen(nullptr);  // before the feed it publishes to goes
}

// Must succeed before run. It returns the real port, which differs from the configured one when
// that is 0 and the system picks a free port.
Result<int> App::bind() {
  // Without SO_REUSEPORT (the library's default), a second service on the same port fails to
  // start instead of sharing the port and splitting sessions between the two.
  server_->set_socket_options([](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  if (config.port == 0) {
    port = server_->bind_to_any_port(config.host);
    if (port <= 0) return internal("cannot listen on " + config.host);
  } else {
    if (!server_->bind_to_port(config.host, config.port)) {
      // The library reports just that binding failed, so the port is probed to give the owner a
      // clearer reason.
      if (port_taken(config.host, config.port))
        return internal("port " + std::to_string(config.port) + " is already in use");
      return internal("cannot listen on " + config.host + ":" + std::to_string(config.port));
    }
    port = config.port;
  }
  const std::string p = ":" + std::to_string(port);
  // An IPv6 address is written in brackets in a Host header, so "::1" on port 8750 has to be
  // compared as "[::1]:8750".
  const std::string bound = config.host.find(':') != std::string::npos ? "[" + config.host + "]" : config.host;
  allowed_hosts_ = {host_key("127.0.0.1" + p), host_key("localhost" + p), host_key("[::1]" + p), host_key(bound + p)};
  if (!config.public_url.empty()) allowed_hosts_.push_back(host_key(url_authority(config.public_url)));
  // Workers start after the port is secured, so a process that loses the port to another one does
  // no background work on the shared database.
  workers_->start();
  return port;
}

bool App::host_allowed(const std::string& host) const {
  const std::string key = host_key(host);
  // A missing or blank Host header gives an empty key and is refused.
  return !key.empty() && std::find(allowed_hosts_.begin(), allowed_hosts_.end(), key) != allowed_hosts_.end();
}

void App::run() { server_->listen_after_bind(); }

namespace {
// One request in memory, answered into a string: the service without its socket.
class MemoryStream : public httplib::Stream {
 public:
  // Keeps a reference, not a copy, so the request text must outlive the stream.
  explicit MemoryStream(const std::string& in) : in_(in) {}
  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    // At the end of the input this is 0, which the library takes as the end of the connection.
    const size_t n = std::min(size, in_.size() - at_);
    std::memcpy(ptr, in_.data() + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    out.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    // Requests served from memory appear to come from this machine, so they pass the loopback
    // checks on development pages.
    ip = "127.0.0.1";
    port = 40000;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 8750;
  }
  socket_t socket() const override { return INVALID_SOCKET; }
  std::string out;

 private:
  const std::string& in_;
  size_t at_ = 0;
};
}  // namespace

// Takes a complete raw HTTP request and returns the raw response, going through the same hooks and
// routes as a socket would. The host check applies here too, so the Host header must be one of the
// names that bind fills in.
std::string App::serve_raw(const std::string& request) {
  MemoryStream stream(request);
  bool closed = false;
  // The one-request entry is protected; HttpServer names it for any kind of server.
  const auto process_request = &HttpServer::process_request;
  ((*server_).*process_request)(stream, true, closed, nullptr);
  return std::move(stream.out);
}

void App::stop() {
  // The flag and the feed come before the server, so handlers holding an event stream open can
  // notice the shutdown rather than keep the server waiting.
  stopping = true;
  feed.close();
  if (server_) server_->stop();
}

std::string App::public_url() const {
  if (!config.public_url.empty()) return config.public_url;
  // The wildcard addresses mean "every interface" and can't be opened as a link, so loopback takes
  // their place. The port is the bound one, so with a configured port of 0 this is right only
  // after bind.
  const std::string host = config.host == "0.0.0.0" || config.host == "::" ? "127.0.0.1" : config.host;
  return std::string(config.tls_cert.empty() ? "http://" : "https://") + host + ":" + std::to_string(port);
}

std::string App::sign(std::string_view data) const { return hex(hmac_sha256(secret_, data)); }

bool App::origin_allowed(const std::string& origin) const {
  return std::find(config.allowed_origins.begin(), config.allowed_origins.end(), origin) !=
         config.allowed_origins.end();
}

void App::poke_workers() {
  if (workers_) workers_->poke();
}

std::string App::issue_token(const std::string& account, const std::string& shop, bool owner, int64_t version) {
  TokenClaims c;
  c.account = account;
  c.shop = shop;
  c.owner = owner;
  c.version = version;
  // A fresh random id per sign-in tells sessions of one account apart, which is how authenticate
  // can keep one session and end the others.
  c.session = random_hex(32);
  // Token times are in seconds while the clock gives milliseconds; authenticate divides in the
  // same way.
  c.iat = now_ms() / 1000;
  c.exp = c.iat + kTokenLifetimeSeconds;
  return sign_token(c, secret_);
}

Result<Principal> App::authenticate(const std::string& token) {
  TRY(claims, verify_token(token, secret_, now_ms() / 1000));
  // The signature proves just what was true at issue, so the account is read again on each
  // request. A deleted account or one that moved to another shop is refused even though its token
  // hasn't expired.
  return store->read([&](Db& db) -> Result<Principal> {
    auto s = db.prepare("SELECT shop, owner, staff_id, token_version FROM accounts WHERE id=?1");
    s.bind(1, claims.account);
    const Error revoked = unauthorized("Session expired. Please sign in again.", "token_revoked");
    if (!s.step() || s.text(0) != claims.shop) return revoked;
    if (s.integer(3) != claims.version) {
      // A password change moves the version; the session it was made in is carried over.
      if (claims.session.empty()) return revoked;
      auto kept = db.prepare("SELECT version FROM kept_sessions WHERE id=?1 AND account=?2");
      kept.bind(1, claims.session).bind(2, claims.account);
      // Say a token has version 3 and a password change moves the account to 4: the session passes
      // only if its kept row says 4. A later move to 5 ends it too, unless the row is updated.
      if (!kept.step() || kept.integer(0) != s.integer(3)) return revoked;
    }
    Principal p;
    p.session = claims.session;
    p.account = claims.account;
    p.shop = claims.shop;
    // Ownership comes from the account row, not from the token's claim, so a change takes effect
    // with the next request.
    p.owner = s.integer(1) != 0;
    if (!p.owner) {
      p.staff_id = s.text(2);
      auto staff = get_doc(db, p.shop, "staff", p.staff_id);
      // A staff record without a status counts as active. Permissions are also read afresh here,
      // so removing one needs no new sign-in.
      if (!staff || staff->deleted || staff->body.value("status", "active") != "active")
        return unauthorized("This staff account is no longer active", "staff_revoked");
      for (const auto& k : staff->body.value("permissions", json::array()))
        if (k.is_string()) p.permissions.insert(k.get<std::string>());
    }
    return p;
  });
}

void App::deliver(WriteTx& tx, const std::string& recipient, const std::string& channel, const std::string& purpose,
                  const std::string& code, const std::string& message) {
  if (config.dev) {
    // The row is written in the caller's transaction, so if issuing the code is rolled back, the
    // message disappears with it.
    auto s = tx.db().prepare(
        "INSERT INTO outbox(recipient, channel, purpose, code, message, created_at) VALUES(?1,?2,?3,?4,?5,?6)");
    s.bind(1, recipient).bind(2, channel).bind(3, purpose).bind(4, code).bind(5, message).bind(6, now_iso());
    s.run();
  }
  // Codes and links are secrets: the log says only that a message went out, and to whom.
  std::cerr << "[outbox] " << channel << " to " << recipient << " (" << purpose << ")" << std::endl;
}

// ---- the HTTP boundary ----

void App::install_hooks() {
  const size_t threads = static_cast<size_t>(config.threads);
  server_->new_task_queue = [threads] { return new ElasticPool(ElasticPool::default_core(), threads); };
  server_->set_payload_max_length(config.max_body_bytes);
  server_->set_keep_alive_timeout(5);
  server_->set_read_timeout(15);
  server_->set_write_timeout(15);
  // Headers and body leave in separate writes; without this the body waits for a delayed ACK.
  // Accepted sockets take the option from the listening one.
  server_->set_tcp_nodelay(true);

  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // The host check comes first. A page whose own domain name is pointed at this address still
    // sends that name in Host, so it gets 421 before any route runs.
    if (!host_allowed(req.get_header_value("Host"))) {
      res.status = 421;
      res.set_content(error_body({421, "This service does not answer to that host name", "unknown_host"}).dump(),
                      "application/json");
      return httplib::Server::HandlerResponse::Handled;
    }
    const std::string origin = req.get_header_value("Origin");
    // The exact origin is echoed and Vary tells caches that the answer depends on it. These
    // headers are set before routing, so later error responses carry them as well and the client's
    // script can read them.
    if (!origin.empty() && origin_allowed(origin)) {
      res.set_header("Access-Control-Allow-Origin", origin);
      res.set_header("Vary", "Origin");
      res.set_header("Access-Control-Expose-Headers", "Content-Disposition");
    }
    // Preflights end here because browsers send them without credentials and a session gate would
    // refuse them. An origin that isn't allowed also gets 204, but without the allow header, so
    // the browser blocks the real request.
    if (req.method == "OPTIONS") {
      res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
      res.set_header("Access-Control-Allow-Headers",
                     "Authorization, Content-Type, Accept, Cache-Control, Last-Event-ID, X-Requested-With");
      res.set_header("Access-Control-Max-Age", "600");
      res.status = 204;
      return httplib::Server::HandlerResponse::Handled;
    }
    const bool dev_path = req.path == "/dev" || req.path.rfind("/dev/", 0) == 0;
    if (dev_path && !config.dev) {
      res.status = 404;
      res.set_content(error_body(not_found("No such endpoint")).dump(), "application/json");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (dev_path && !is_loopback(req.remote_addr)) {
      res.status = 403;
      res.set_content(error_body(forbidden("Development pages are served to this machine only")).dump(),
                      "application/json");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  server_->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    // The library calls this for every error status, including those that routes have already
    // answered; a body that is present must stay as it is.
    if (!res.body.empty() || res.content_length_ > 0) return;
    Error e;
    e.status = res.status;
    switch (res.status) {
      case 404:
        e = not_found("No such endpoint");
        break;
      case 413:
        e = {413, "The request body is too large", "payload_too_large"};
        break;
      case 400:
        e = bad_request("Bad request", "bad_request");
        break;
      default:
        e = {res.status, "Request failed", "error"};
    }
    res.set_content(error_body(e).dump(), "application/json");
    finish_body(req, res);
  });

  server_->set_exception_handler([](const httplib::Request& req, httplib::Response& res, const std::exception_ptr& ep) {
    std::string what = "unknown";
    try {
      // Rethrowing is the way to read the text of an exception_ptr. The text goes to the log,
      // while the client gets a general message.
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& ex) {
      what = ex.what();
    } catch (...) {
    }
    std::cerr << "[error] " << req.method << " " << redact_path(req.path) << ": " << what << std::endl;
    res.status = 500;
    res.headers.erase("Content-Type");
    res.set_content(error_body(internal("Something went wrong on the service")).dump(), "application/json");
    finish_body(req, res);
  });

  server_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
    if (req.method == "OPTIONS") return;
    // The path here excludes the query string, so a stream token passed as "?token=" doesn't reach
    // the log.
    std::cerr << "[http] " << req.method << " " << redact_path(req.path) << " " << res.status << std::endl;
  });
}

// Registers a handler behind the shared checks. The closure copies names, options and handler
// because it outlives this call, and it runs on several threads at once, so a handler must guard
// any state it shares.
void App::route(const std::string& method, const std::string& pattern, const RouteOptions& options,
                const Handler& handler) {
  routes_.emplace_back(method, pattern);
  std::vector<std::string> names;
  const std::string rx = pattern_to_regex(pattern, names);
  auto dispatch = [this, names, options, handler](const httplib::Request& req, httplib::Response& res) {
    Ctx ctx{*this, req, res, {}, {}};
    // Match 0 is the whole path, so the first placeholder is match 1.
    for (size_t i = 0; i < names.size() && i + 1 < req.matches.size(); ++i) ctx.params[names[i]] = req.matches[i + 1];
    auto fail = [&](const Error& e) {
      res.status = e.status;
      res.set_content(error_body(e).dump(), "application/json");
      finish_body(req, res);
    };
    if (options.gate == Gate::Loopback && !is_loopback(req.remote_addr))
      return fail(forbidden("Development pages are served to this machine only"));
    if (options.gate == Gate::Session || options.gate == Gate::StreamKey) {
      std::string token;
      const std::string header = req.get_header_value("Authorization");
      if (header.size() > 7 && lower(header.substr(0, 7)) == "bearer ") token = trim(header.substr(7));
      // A browser's EventSource can't set an Authorization header, so stream routes accept the
      // token in the query. Other session routes ignore it there.
      if (token.empty() && options.gate == Gate::StreamKey) token = req.get_param_value("token");
      if (token.empty()) return fail(unauthorized());
      auto who = authenticate(token);
      if (!who) return fail(who.error());
      // Identity comes before permission: a missing or invalid token has already failed above, and
      // a valid session without the needed right gets a forbidden answer.
      if (!allows(*who, options.need))
        return fail(options.need.owner_only ? forbidden("Only the store owner can do this", "owner_only")
                                            : forbidden());
      ctx.who = std::move(*who);
    }
    // A cross-site page can send text/plain or a form without asking first; JSON it cannot.
    const std::string type = media_type(req.get_header_value("Content-Type"));
    const bool writes = req.method == "POST" || req.method == "PUT" || req.method == "PATCH";
    // POST, PUT and PATCH need the JSON content type even with an empty body, because an empty
    // cross-site POST could still trigger an action. A DELETE is checked only when it brings a
    // body.
    if (options.body && !options.upload && (writes || !req.body.empty())) {
      if (type != "application/json")
        return fail({415, "Send the body as JSON (Content-Type: application/json)", "unsupported_media_type"});
      if (!req.body.empty()) {
        auto body = parse_json_body(req.body);
        if (!body) return fail(body.error());
        ctx.body = std::move(*body);
      }
    }
    Result<json> out = json::object();
    try {
      out = handler(ctx);
    } catch (const json::exception& ex) {
      // Wrong JSON types reaching a handler are the caller's mistake, not ours.
      out = bad_request(std::string("Invalid request: ") + ex.what(), "invalid_fields");
    }
    if (!out) return fail(out.error());
    if (!ctx.wrote_response) {
      res.status = ctx.status;
      // Stored text may hold invalid UTF-8, on which dump throws by default; this call is outside
      // the try above, so the request would end as a 500. The replace mode writes a substitution
      // character instead.
      res.set_content(out->dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
    }
    finish_body(req, res);
  };
  if (method == "GET")
    server_->Get(rx, dispatch);
  else if (method == "POST")
    server_->Post(rx, dispatch);
  else if (method == "PUT")
    server_->Put(rx, dispatch);
  else if (method == "PATCH")
    server_->Patch(rx, dispatch);
  else if (method == "DELETE")
    server_->Delete(rx, dispatch);
}

void App::serve_static(const httplib::Request& req, httplib::Response& res) {
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(config.static_dir, ec);
  const std::string rel = req.path.empty() ? "/" : req.path;
  // A zero byte would cut the path short in the system's file calls, so the file opened could
  // differ from the one checked. The empty 400 gets its JSON body from the error handler.
  if (rel.find('\0') != std::string::npos) {
    res.status = 400;
    return;
  }
  auto inside = [&](const fs::path& p) -> std::optional<fs::path> {
    std::error_code e;
    // Resolving ".." and symbolic links comes before the comparison, so a link inside the folder
    // that points elsewhere is refused.
    const fs::path c = fs::weakly_canonical(p, e);
    if (e) return std::nullopt;
    auto [a, b] = std::mismatch(root.begin(), root.end(), c.begin(), c.end());
    if (a != root.end()) return std::nullopt;  // outside the folder
    if (!fs::is_regular_file(c, e)) return std::nullopt;
    return c;
  };
  const std::string base =
      root.string() + "/" +
      rel.substr(rel.find_first_not_of('/') == std::string::npos ? rel.size() : rel.find_first_not_of('/'));
  std::optional<fs::path> found;
  // "/about" tries about, about.html, about/index.html and then the root index.html, so the
  // client's own router can handle paths that aren't files. A missing script therefore gets the
  // index page with status 200; a 404 needs the index to be absent too.
  for (const std::string& candidate : {base, base + ".html", base + "/index.html", root.string() + "/index.html"}) {
    if ((found = inside(candidate))) break;
  }
  if (!found) {
    res.status = 404;
    res.set_content(error_body(not_found()).dump(), "application/json");
    return;
  }
  std::ifstream in(*found, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  res.set_content(data.str(), content_type_for(found->string()));
}

}  // namespace tendora
