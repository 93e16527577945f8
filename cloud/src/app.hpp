#pragma once
// The service: configuration, storage, the route table and the background workers.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "config.hpp"
#include "domain/permissions.hpp"
#include "domain/result.hpp"
#include "events.hpp"
#include "http.hpp"
#include "store/store.hpp"

namespace tendora {

using nlohmann::json;
class App;
class Workers;

// One request as a route handler sees it.
struct Ctx {
  App& app;
  const httplib::Request& req;
  httplib::Response& res;
  Principal who;
  std::map<std::string, std::string> params;  // from {name} in the route pattern
  json body = json::object();
  int status = 200;
  bool wrote_response = false;  // the handler filled `res` itself (HTML, event stream, files)

  const std::string& shop() const { return who.shop; }
  std::string param(const std::string& name) const;
  std::string query(const std::string& name, const std::string& fallback = "") const;
  // A body member of the expected kind, or a 400 naming it.
  Result<std::string> text(const char* key, bool required = true) const;
};

using Handler = std::function<Result<json>(Ctx&)>;

enum class Gate {
  Public,     // no session needed
  Session,    // a bearer token and the route's permission need
  StreamKey,  // like Session, but the token may come in the `token` query parameter
  Loopback,   // development pages: only from this machine
};

struct RouteOptions {
  Gate gate = Gate::Session;
  Need need = signed_in();
  bool body = true;     // parse a JSON body when one is sent
  bool upload = false;  // takes multipart/form-data with a `file` part instead of a JSON body
};

// cpp-httplib's server with its one-request entry open, so requests can be served from memory.
class HttpServer : public httplib::Server {
 public:
  using httplib::Server::process_request;
};

class App {
 public:
  static Result<std::unique_ptr<App>> create(Config config);
  ~App();

  // Binds the listening socket; answers the real port.
  Result<int> bind();
  // Serves until stop(); blocks.
  void run();
  // Callable from any thread (a signal thread, a test).
  void stop();
  // Serves one raw HTTP/1.1 request from memory, as from 127.0.0.1, and answers the raw reply.
  // Needs bind() first (the Host rule knows the port then). For fuzzing and tests.
  std::string serve_raw(const std::string& request);
  // METHOD and pattern of every route, in the order they were added.
  const std::vector<std::pair<std::string, std::string>>& routes() const { return routes_; }

  // Registers METHOD pattern; the pattern's {name} parts become Ctx::params.
  void route(const std::string& method, const std::string& pattern, const RouteOptions& options,
             const Handler& handler);

  Result<Principal> authenticate(const std::string& token);
  // Each call is a new sign-in with a session id of its own.
  std::string issue_token(const std::string& account, const std::string& shop, bool owner, int64_t version);
  // Hands a message over as if it had been sent: the log names the recipient and purpose only; the
  // message itself is kept for the development outbox only while --dev is on.
  void deliver(WriteTx& tx, const std::string& recipient, const std::string& channel, const std::string& purpose,
               const std::string& code, const std::string& message);
  std::string public_url() const;
  // A keyed digest of `data` under the service's secret: links that prove themselves without a
  // stored token (an invoice's payment link).
  std::string sign(std::string_view data) const;
  bool origin_allowed(const std::string& origin) const;
  // The Host header names this service: a loopback name or the bound address with the port, or
  // the host of --public-url. Anything else may be a rebound DNS name.
  bool host_allowed(const std::string& host) const;
  void poke_workers();

  Config config;
  std::unique_ptr<Store> store;
  ChangeFeed feed;
  std::atomic<bool> stopping{false};
  int port = 0;

 private:
  App() = default;
  void install_hooks();
  void serve_static(const httplib::Request& req, httplib::Response& res);
  std::string secret_;
  std::vector<std::string> allowed_hosts_;  // filled once the port is known
  std::vector<std::pair<std::string, std::string>> routes_;
  std::unique_ptr<httplib::Server> server_;  // HTTPS when configured
  std::unique_ptr<Workers> workers_;
};

// Route groups, one file each under routes/.
void add_health_routes(App& app);
void add_auth_routes(App& app);
void add_staff_routes(App& app);
void add_sync_routes(App& app);
void add_pos_routes(App& app);
void add_customer_routes(App& app);
void add_order_routes(App& app);
void add_notification_routes(App& app);
void add_ivra_routes(App& app);
void add_resource_routes(App& app);
void add_location_routes(App& app);
void add_place_routes(App& app);
void add_accounting_routes(App& app);
void add_transfer_routes(App& app);
void add_price_list_routes(App& app);
void add_dev_routes(App& app);
void add_analytics_routes(App& app);
void add_invoice_routes(App& app);
void add_till_session_routes(App& app);
void add_refund_routes(App& app);
void add_payout_routes(App& app);
void add_verification_routes(App& app);

// The answer of a write that commits even when it reports an error (a wrong code counted).
struct Answer {
  std::optional<Error> error;
  json value;
};
inline Result<json> to_result(Answer a) {
  if (a.error) return *a.error;
  return std::move(a.value);
}

// Shared JSON helpers.
json error_body(const Error& e);
// Bodies deeper than this are refused before parsing: deep nesting exhausts the stack of
// every recursive walk over a document.
inline constexpr int kMaxJsonDepth = 64;
Result<json> parse_json_body(const std::string& text);
std::string html_escape(std::string_view text);
bool is_loopback(const std::string& addr);
std::string lower(std::string s);
std::string trim(const std::string& s);

}  // namespace tendora
