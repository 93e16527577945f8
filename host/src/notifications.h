// Desktop notifications for the web client, through libnotify. Nothing here
// ever fails the caller: without a notification service nothing is shown.
#pragma once

#include <string>

#include "command_registry.h"

namespace tendora {

// Main thread, once at start-up.
void init_notifications();

// Any thread; blocks until the notification service answered (or failed).
void show_notification(const std::string& title, const std::string& body);

// Main thread: shows it from a worker, so a slow service never stalls the window.
void announce(const std::string& title, const std::string& body);

// notification.is_permission_granted, notification.request_permission and
// notification.notify, used by `tendoraHost.notification`.
void add_notification_commands(CommandRegistry& registry);

}  // namespace tendora
