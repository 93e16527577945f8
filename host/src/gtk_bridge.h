// The IPC bridge: the `tendoraHost` object injected into the page and the
// script message handler behind it.
//
// Thread affinity: constructed, used and destroyed on the GTK main thread.
// Command bodies run on the bridge's worker pool; their replies go back
// through the main loop.
#pragma once

#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "command_registry.h"
#include "handle.h"

namespace tendora {

class Bridge {
  public:
    // `manager` must belong to `view`; the registry is shared with the
    // workers so it outlives any command still running.
    Bridge(WebKitWebView* view, WebKitUserContentManager* manager,
           std::shared_ptr<const CommandRegistry> registry);
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // The scripts added at document start of every top-level page of the app's origin: the
    // page's `tendoraHost` object, and the relay in the bridge's own world that holds the token.
    static std::string injected_script();
    static std::string relay_script(const std::string& token);

  private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer self);
    void handle(JSCValue* message, WebKitScriptMessageReply* reply);

    WebKitWebView* view_;
    WebKitUserContentManager* manager_;
    std::shared_ptr<const CommandRegistry> registry_;
    std::string token_;
    GThreadPool* pool_ = nullptr;
    gulong handler_id_ = 0;
};

}  // namespace tendora
