// The `main` window: a GTK window holding the web view that shows the packed
// web client, with the app's custom scheme, storage, permissions and policies.
//
// Thread affinity: GTK main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "asset_pack.h"
#include "command_registry.h"
#include "gtk_bridge.h"
#include "result.h"
#include "tray_menu.h"

namespace tendora {

struct WindowConfig {
    std::shared_ptr<const assets::AssetPack> pack;
    std::shared_ptr<const CommandRegistry> registry;
    std::filesystem::path data_dir;  // local storage, IndexedDB
    std::filesystem::path cache_dir;
    std::filesystem::path downloads_dir;
    bool start_hidden = false;
    // WebDriver may take control (automation builds, when asked).
    bool automation = false;
    // Automation builds: window.print() writes a PDF here instead of opening the dialog.
    std::optional<std::filesystem::path> print_to_pdf_dir;
    // Called when WebDriver closes its session or the page asks to close.
    std::function<void()> on_automation_closed;
    // Opens an outside address (default: the user's browser or mail app).
    std::function<void(const std::string& uri)> open_outside;
};

class MainWindow final : public MainWindowControl {
  public:
    static Result<std::unique_ptr<MainWindow>> create(GtkApplication* app, WindowConfig config);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    Status show() override;
    Status unminimize() override;
    Status focus() override;
    void hide();
    void minimize();

    // Whether a tray host shows our icon. Without one, closing the window
    // minimises it instead of hiding it, so the user is never stranded.
    void set_tray_available(bool available);
    bool tray_available() const { return tray_available_; }

    void open_outside(const std::string& uri);

    GtkWindow* window() const { return window_; }
    WebKitWebView* view() const { return view_; }

  private:
    explicit MainWindow(WindowConfig config) : config_(std::move(config)) {}
    Status build(GtkApplication* app);

    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_title(WebKitWebView*, GParamSpec*, gpointer self);
    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*,
                                     WebKitPolicyDecisionType, gpointer self);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
    static gboolean on_permission(WebKitWebView*, WebKitPermissionRequest*, gpointer self);
    static void on_download_started(WebKitWebContext*, WebKitDownload*, gpointer self);
    static gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer self);
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession*, gpointer self);

    bool showing_own_page() const;

    WindowConfig config_;
    GtkWindow* window_ = nullptr;  // owned by GTK (toplevel); destroyed in ~MainWindow
    WebKitWebView* view_ = nullptr;
    Handle<WebKitWebContext, g_object_unref> context_;
    Handle<WebKitUserContentManager, g_object_unref> content_;
    std::unique_ptr<Bridge> bridge_;
    bool tray_available_ = false;
    int prints_ = 0;
};

// Default folders: the user's XDG data and cache directories, and Downloads.
std::filesystem::path default_data_dir();
std::filesystem::path default_cache_dir();
std::filesystem::path default_downloads_dir();

}  // namespace tendora
