/*
 * Connects libnotify to host code and to the page. Both ways end in show_notification, which
 * depends on libnotify's process-wide initialised state, so init_notifications has to run first or
 * messages are dropped silently. announce gets there from a GTask worker, while the notify command
 * calls it directly and waits on whichever thread runs the command.
 */
#include "notifications.h"

#include <utility>

#include <libnotify/notify.h>

#include "handle.h"
#include "settings.h"

namespace tendora {

void init_notifications() {
    notify_init(settings::kProductName);
}

void show_notification(const std::string& title, const std::string& body) {
    if (!notify_is_initted() || title.empty()) return;
    // An empty body goes in as null, which libnotify takes as no body text.
    Handle<NotifyNotification, g_object_unref> note(notify_notification_new(
        title.c_str(), body.empty() ? nullptr : body.c_str(), settings::kApplicationId));
    GError* error = nullptr;
    if (!notify_notification_show(note.get(), &error)) g_clear_error(&error);
}

void announce(const std::string& title, const std::string& body) {
    using Note = std::pair<std::string, std::string>;
    Handle<GTask, g_object_unref> task(g_task_new(nullptr, nullptr, nullptr, nullptr));
    // The strings are copied to the heap because the caller's references may be gone by the time
    // the worker reads them; the destroy callback frees the copy with the task.
    g_task_set_task_data(task.get(), new Note(title, body),
                         [](gpointer p) { delete static_cast<Note*>(p); });
    // GLib holds its own reference to the task while the thread runs, so releasing the handle on
    // return is fine.
    g_task_run_in_thread(task.get(), [](GTask*, gpointer, gpointer data, GCancellable*) {
        const auto* note = static_cast<const Note*>(data);
        show_notification(note->first, note->second);
    });
}

void add_notification_commands(CommandRegistry& registry) {
    // The desktop asks nobody before showing a notification: permission is
    // granted whenever the facility is up.
    registry.add(
        {"notification.is_permission_granted", {}, [](const nlohmann::json&) -> CommandResult {
             return CommandValue(notify_is_initted() != FALSE);
         }});
    registry.add(
        {"notification.request_permission", {}, [](const nlohmann::json&) -> CommandResult {
             return CommandValue(notify_is_initted() ? "granted" : "denied");
         }});
    registry.add({"notification.notify",
                  {{"title", ArgType::String}, {"body", ArgType::String, true}},
                  [](const nlohmann::json& args) -> CommandResult {
                      // contains must come first: reading a missing key from a const json object
                      // is undefined.
                      const std::string body = args.contains("body") && args["body"].is_string()
                                                   ? args["body"].get<std::string>()
                                                   : std::string();
                      show_notification(args["title"].get<std::string>(), body);
                      return CommandValue(nullptr);
                  }});
}

}  // namespace tendora
