/*
 * Connects page scripts to the host's command registry through two injected scripts and a worker
 * pool. A page call travels as a DOM event to the relay in the separate script world, which adds
 * the token and posts it to the message handler. On the main thread the handler checks page,
 * token, command name and arguments, then queues a task. A worker runs the command and stores the
 * result in that task, and an idle callback on the main loop sends the reply, which the relay
 * turns back into an event. Replies are matched to calls by number, so they may arrive in any
 * order.
 */
#include "gtk_bridge.h"

#include <sys/random.h>

#include <cerrno>

#include "settings.h"

namespace tendora {

namespace {

// Used as the signal's detail, as the registered handler's name and as the property the relay
// script looks up; messages arrive only while all three agree.
constexpr const char* kHandlerName = "tendora";
// The handler and the token live in a script world of their own: page scripts see neither, and
// reach the host only through the requests the page's `tendoraHost` object relays.
constexpr const char* kBridgeWorld = "tendora-bridge";

// One request on its way through the threads. It has a single owner at a time (handle, then the
// pool, then the idle callback), so its fields need no lock.
struct Task {
    std::shared_ptr<const CommandRegistry> registry;
    std::string command;
    nlohmann::json args;
    // An own reference, because the answer is sent long after the signal handler that received it
    // has returned.
    Handle<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply;
    Handle<JSCContext, g_object_unref> context;
    // Empty until run_task fills it, which it does on success and on a caught exception alike;
    // deliver_reply reads it without a check.
    std::optional<CommandResult> result;
};

// A result is turned from JSON into a script value and resolves the relay's promise; an error
// rejects it with the message text. Creating script values needs the main thread, so callers must
// be there.
void reply_with(Task& task, const CommandResult& result) {
    if (result.ok()) {
        Handle<JSCValue, g_object_unref> value(
            jsc_value_new_from_json(task.context.get(), result.value().dump().c_str()));
        webkit_script_message_reply_return_value(task.reply.get(), value.get());
    } else {
        webkit_script_message_reply_return_error_message(task.reply.get(), result.error().c_str());
    }
}

// Runs on the main loop: replies to the web view are never sent from a worker.
gboolean deliver_reply(gpointer data) {
    // Takes back the ownership that handle gave up, so the task and its WebKit references are
    // released here, on the main thread.
    std::unique_ptr<Task> task(static_cast<Task*>(data));
    reply_with(*task, *task->result);
    // The callback must run once only: the task is freed on return, and a second run would use it
    // again.
    return G_SOURCE_REMOVE;
}

// Worker thread.
void run_task(gpointer data, gpointer) {
    auto* task = static_cast<Task*>(data);
    // An exception must not escape into GLib's C thread code. Turned into an error result, it
    // still gives the waiting page an answer.
    try {
        task->result = task->registry->invoke(task->command, task->args);
    } catch (const std::exception& e) {
        task->result = CommandResult(Error{"command " + task->command + " failed: " + e.what()});
    }
    // From here the main loop owns the task and may already have freed it when this call returns,
    // so nothing may touch it afterwards.
    g_idle_add(deliver_reply, task);
}

// The kernel's random source: page scripts must not be able to predict the token.
std::string random_token() {
    unsigned char bytes[16];
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from where it stopped. Any other failure ends the process in g_error, so a partly filled
    // token is never used.
    while (filled < sizeof bytes) {
        const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) g_error("the system random source failed");
        filled += static_cast<size_t>(n);
    }
    std::string token;
    for (unsigned char b : bytes) {
        char part[3];
        // Two hex digits and the terminator fill the three characters; the zero padding turns 10
        // into "0a", so 16 bytes always give 32 characters.
        g_snprintf(part, sizeof part, "%02x", b);
        token += part;
    }
    return token;
}

// A JSON string is also a valid script literal: quotes and backslashes come out escaped, so the
// text cannot end the literal early.
std::string js_string(const std::string& text) {
    return nlohmann::json(text).dump();
}

bool is_app_origin(const char* uri) {
    // The slash closes the host name; without it, a longer host that merely begins with the app's
    // own would match too.
    const std::string prefix = std::string(settings::kOrigin) + "/";
    return uri && std::string_view(uri).starts_with(prefix);
}

}  // namespace

// Must run before the view loads its first page, since the scripts act at document start. The
// signal is connected before the handler is registered, so no message arrives with nobody
// listening.
Bridge::Bridge(WebKitWebView* view, WebKitUserContentManager* manager,
               std::shared_ptr<const CommandRegistry> registry)
    : view_(view), manager_(manager), registry_(std::move(registry)), token_(random_token()) {
    // At most eight commands run at once and a ninth waits in the queue.
    pool_ = g_thread_pool_new(run_task, nullptr, 8, FALSE, nullptr);
    handler_id_ = g_signal_connect(
        manager_, (std::string("script-message-with-reply-received::") + kHandlerName).c_str(),
        G_CALLBACK(on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager_, kHandlerName,
                                                                           kBridgeWorld);
    // This script goes into the bridge's world and the next one into the page's own. Both share
    // the document's events but not each other's script objects. The manager keeps its own
    // references, so the handles may let go.
    Handle<WebKitUserScript, webkit_user_script_unref> relay(webkit_user_script_new_for_world(
        relay_script(token_).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager_, relay.get());
    Handle<WebKitUserScript, webkit_user_script_unref> page(
        webkit_user_script_new(injected_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager_, page.get());
}

// The manager is borrowed and must still be alive here. Disconnecting comes first so that no
// message can reach a bridge being torn down. Tasks hold a share of the registry and no pointer to
// the bridge, so a running command can outlast it.
Bridge::~Bridge() {
    g_signal_handler_disconnect(manager_, handler_id_);
    webkit_user_content_manager_unregister_script_message_handler_in_world(manager_, kHandlerName,
                                                                           kBridgeWorld);
    // Running commands finish on their own (a printer time-out is seconds);
    // their replies are then dropped with the page.
    g_thread_pool_free(pool_, TRUE, FALSE);
}

namespace {
// Yields an early return, so it works only inside a function body; both scripts wrap themselves in
// one. The colon is added because location.protocol includes it.
std::string own_page_check() {
    return std::string(R"JS(  if (location.protocol !== ")JS") + settings::kScheme +
           R"JS(:" || location.host !== ")JS" + settings::kSchemeHost + R"JS(") return;
)JS";
}
}  // namespace

// Event details cross between the worlds as JSON text; other details, and requests without a
// numeric id, get no answer. Posting inside a promise turns a synchronous throw into a rejection,
// so that too is answered. An undefined value is sent as null, because JSON would otherwise drop
// the key.
std::string Bridge::relay_script(const std::string& token) {
    // Runs in the bridge's world, whose JSON, events and closures page scripts cannot reach.
    return R"JS((() => {
)JS" + own_page_check() +
           R"JS(  const handler = window.webkit.messageHandlers.)JS" + kHandlerName + R"JS(;
  const token = )JS" +
           js_string(token) + R"JS(;
  addEventListener("tendora-host-request", (event) => {
    if (typeof event.detail !== "string") return;
    let request;
    try { request = JSON.parse(event.detail); } catch { return; }
    if (!request || typeof request.id !== "number") return;
    const answer = (ok, value) => dispatchEvent(new CustomEvent("tendora-host-reply",
      { detail: JSON.stringify({ id: request.id, ok, value: value === undefined ? null : value }) }));
    new Promise((resolve) => {
      resolve(handler.postMessage(JSON.stringify({ token, command: request.command, args: request.args })));
    }).then((value) => answer(true, value),
      (error) => answer(false, error && typeof error.message === "string" ? error.message : String(error)));
  });
})();)JS";
}

// Each call takes the next number and parks its resolve and reject functions under it in
// `pending`. A reply removes its entry before settling, so a second reply with the same number is
// ignored. Notification calls never reject: a failed permission query gives false, a failed
// request "denied".
std::string Bridge::injected_script() {
    // Only the app's own top-level pages get the object. It holds no secret: each call is an
    // event that the bridge's world answers with another.
    return R"JS((() => {
)JS" + own_page_check() +
           R"JS(  const pending = new Map();
  let next = 0;
  addEventListener("tendora-host-reply", (event) => {
    if (typeof event.detail !== "string") return;
    const reply = JSON.parse(event.detail);
    const waiting = pending.get(reply.id);
    if (!waiting) return;
    pending.delete(reply.id);
    if (reply.ok) waiting.resolve(reply.value); else waiting.reject(String(reply.value));
  });
  const send = (command, args) => new Promise((resolve, reject) => {
    const id = ++next;
    pending.set(id, { resolve, reject });
    dispatchEvent(new CustomEvent("tendora-host-request",
      { detail: JSON.stringify({ id, command, args: args === undefined ? {} : args }) }));
  });
  const swallow = (promise, fallback) => promise.then((value) => value, () => fallback);
  const notification = Object.freeze({
    isPermissionGranted: () => swallow(send("notification.is_permission_granted", {}), false),
    requestPermission: () => swallow(send("notification.request_permission", {}), "denied"),
    sendNotification: (options) => {
      const args = typeof options === "string" ? { title: options } : options || {};
      return swallow(send("notification.notify", { title: String(args.title ?? ""), body: String(args.body ?? "") }), null)
        .then(() => undefined);
    },
  });
  Object.defineProperty(window, "tendoraHost", {
    value: Object.freeze({
      app: Object.freeze({ name: )JS" +
           js_string(settings::kProductName) + R"JS(, version: )JS" +
           js_string(settings::kVersion) + R"JS( }),
      invoke: (command, args) => send(String(command), args),
      notification,
    }),
    enumerable: false, configurable: false, writable: false,
  });
})();)JS";
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* message,
                            WebKitScriptMessageReply* reply, gpointer self) {
    static_cast<Bridge*>(self)->handle(message, reply);
    // TRUE claims the message although the answer may come later.
    return TRUE;
}

// Every refusal answers at once on the main thread, so the page's promise is settled and no worker
// is used.
void Bridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
    // Main thread. The page must be the app's own, and the message must carry
    // this launch's token.
    const bool own_page = is_app_origin(webkit_web_view_get_uri(view_));
    // Starts as null, so a message that is not a string fails the same object test as broken JSON.
    nlohmann::json envelope;
    if (jsc_value_is_string(message)) {
        Handle<char, g_free> text(jsc_value_to_string(message));
        // The last argument turns parse exceptions off; broken text gives a discarded value, which
        // is not an object.
        envelope = nlohmann::json::parse(text.get(), nullptr, false);
    }
    // The order matters: contains comes before the lookup, because operator[] would add a missing
    // key to the envelope.
    if (!own_page || !envelope.is_object() || !envelope.contains("token") ||
        envelope["token"] != token_) {
        webkit_script_message_reply_return_error_message(reply,
                                                         "the host answers only its own pages");
        return;
    }
    if (!envelope.contains("command") || !envelope["command"].is_string()) {
        webkit_script_message_reply_return_error_message(reply, "a host command needs a name");
        return;
    }
    const std::string command = envelope["command"].get<std::string>();
    // Only a missing key becomes an empty object; a null sent by the page is passed on as null.
    nlohmann::json args = envelope.contains("args") ? envelope["args"] : nlohmann::json::object();
    auto task = std::make_unique<Task>();
    task->reply.reset(webkit_script_message_reply_ref(reply));
    task->context.reset(JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))));
    // The check runs before queuing, so an unknown command or bad arguments are answered here; the
    // task is then freed on return.
    if (auto checked = registry_->check(command, args); !checked) {
        reply_with(*task, CommandResult(Error{checked.error()}));
        return;
    }
    task->registry = registry_;
    task->command = command;
    task->args = std::move(args);
    // release hands the task to the pool; run_task receives it as a raw pointer and passes it on
    // to the main loop.
    g_thread_pool_push(pool_, task.release(), nullptr);
}

}  // namespace tendora
