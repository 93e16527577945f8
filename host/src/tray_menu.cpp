#include "tray_menu.h"

namespace tendora {

void show_main_window(MainWindowControl* window) {
    if (!window) return;
    (void)window->show();
    (void)window->unminimize();
    (void)window->focus();
}

bool launch_at_login_enabled(LaunchAtLogin& launch) {
    const auto enabled = launch.is_enabled();
    return enabled.ok() && enabled.value();
}

void handle_tray_menu(std::string_view id, TrayMenuContext& context) {
    if (id == kOpenItemId) {
        show_main_window(context.window);
    } else if (id == kQuitItemId) {
        if (context.exit) context.exit(0);
    } else if (id == kAutostartItemId) {
        if (!context.launch) return;
        // The mark always shows what the desktop reports after the change,
        // so a refused change leaves it showing the unchanged state.
        if (launch_at_login_enabled(*context.launch)) {
            (void)context.launch->disable();
        } else {
            (void)context.launch->enable();
        }
        const bool now = launch_at_login_enabled(*context.launch);
        if (context.autostart_item) (void)context.autostart_item->set_checked(now);
    }
}

}  // namespace tendora
