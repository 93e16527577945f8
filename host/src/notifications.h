// Desktop notifications for the web client, through libnotify. Nothing here
// ever fails the caller: without a notification service nothing is shown.
#pragma once

#include <string>

#include "command_registry.h"

namespace tendora {

// Main thread, once at start-up.
void init_notifications();

// Any thread.
void show_notification(const std::string& title, const std::string& body);

// notification.is_permission_granted, notification.request_permission and
// notification.notify, used by `tendoraHost.notification`.
void add_notification_commands(CommandRegistry& registry);

}  // namespace tendora
