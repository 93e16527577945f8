// What the tray menu does, apart from any toolkit: the
// platform parts (gtk_tray.cpp, gtk_window.cpp) implement these interfaces.
#pragma once

#include <functional>
#include <string_view>

#include "result.h"

namespace tendora {

inline constexpr std::string_view kOpenItemId = "open";
inline constexpr std::string_view kAutostartItemId = "autostart";
inline constexpr std::string_view kQuitItemId = "quit";

// Registration to start at login; state of the desktop, not of the host.
class LaunchAtLogin {
  public:
    virtual ~LaunchAtLogin() = default;
    virtual Result<bool> is_enabled() = 0;
    virtual Status enable() = 0;
    virtual Status disable() = 0;
};

// The `main` window as the tray sees it. Failures are reported but never
// stop the next request.
class MainWindowControl {
  public:
    virtual ~MainWindowControl() = default;
    virtual Status show() = 0;
    virtual Status unminimize() = 0;
    virtual Status focus() = 0;
};

class CheckMark {
  public:
    virtual ~CheckMark() = default;
    virtual Status set_checked(bool checked) = 0;
};

// Show, un-minimise and focus, in that order, each failure ignored. A null
// window means there is no `main` window: nothing happens.
void show_main_window(MainWindowControl* window);

// Checked only on a successful yes; an error counts as unchecked.
bool launch_at_login_enabled(LaunchAtLogin& launch);

struct TrayMenuContext {
    MainWindowControl* window = nullptr;
    LaunchAtLogin* launch = nullptr;
    CheckMark* autostart_item = nullptr;
    std::function<void(int status)> exit;
};

// Receives the id of the chosen menu item; unknown ids do nothing.
void handle_tray_menu(std::string_view id, TrayMenuContext& context);

}  // namespace tendora
