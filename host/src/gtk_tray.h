// The tray icon (`main-tray`) and its menu, on the desktop's
// StatusNotifierItem host through Ayatana AppIndicator.
//
// Thread affinity: GTK main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "result.h"
#include "tray_menu.h"

namespace tendora {

struct TrayConfig {
    MainWindowControl* window = nullptr;
    LaunchAtLogin* launch = nullptr;
    std::function<void(int status)> exit;
    // Told whenever a tray host starts or stops showing the icon.
    std::function<void(bool available)> on_availability;
    // Folder holding the icon file named after the application id.
    std::filesystem::path icon_dir;
};

class Tray {
  public:
    static Result<std::unique_ptr<Tray>> create(TrayConfig config);
    ~Tray();
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;

    GtkMenu* menu() const { return menu_; }
    GtkCheckMenuItem* autostart_item() const { return autostart_; }

  private:
    class AutostartMark;
    explicit Tray(TrayConfig config);
    static void on_item(GtkMenuItem* item, gpointer self);
    static void on_connection_changed(AppIndicator*, gboolean connected, gpointer self);

    TrayConfig config_;
    GtkMenu* menu_ = nullptr;
    GtkCheckMenuItem* autostart_ = nullptr;
    AppIndicator* indicator_ = nullptr;
    std::unique_ptr<CheckMark> mark_;
    TrayMenuContext context_;
};

}  // namespace tendora
