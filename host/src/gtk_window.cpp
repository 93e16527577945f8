/*
 * Creates the main window with its web view, serves the app's pages from packed assets over a
 * custom scheme, and keeps the main frame inside the app. The build step sets up the web context,
 * the view and the bridge, connects the signals and only then loads the entry page. Navigations
 * pass a policy callback, and a load-failure callback catches web addresses that never got a
 * response; both send them to open_outside. Downloads get a file name of their own and a
 * notification when they finish. Signal callbacks receive the window, its configuration or the
 * view as a raw pointer, so each callback's cast must match what was connected.
 */
#include "gtk_window.h"

#include <string_view>

#include <libsoup/soup.h>

#include "notifications.h"
#include "settings.h"

namespace fs = std::filesystem;

namespace tendora {

namespace {

// After the origin the address must end or go on with a path, query or fragment, so a host with
// one more letter is not taken for the app. The size is tested first, which keeps the index within
// the text.
bool is_app_uri(std::string_view uri) {
    const std::string_view origin = settings::kOrigin;
    return uri.starts_with(origin) && (uri.size() == origin.size() || uri[origin.size()] == '/' ||
                                       uri[origin.size()] == '?' || uri[origin.size()] == '#');
}

// Addresses the page may open outside: in the user's browser, mail or phone app.
bool opens_outside(std::string_view uri) {
    // The colon belongs to each prefix: "http:" does not match an https address, nor does a longer
    // scheme name that begins alike.
    for (std::string_view scheme : {"http:", "https:", "mailto:", "tel:", "sms:", "whatsapp:"}) {
        if (uri.starts_with(scheme)) return true;
    }
    return false;
}

// Loaded inside the page without leaving the app: print frames, blobs of exports.
bool stays_inside(std::string_view uri) {
    return is_app_uri(uri) || uri.starts_with("about:") || uri.starts_with("blob:") ||
           uri.starts_with("data:");
}

// The default for WindowConfig's open_outside. A failure is only logged; the page is not told.
void open_in_browser(const std::string& uri) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
        g_warning("cannot open %s: %s", uri.c_str(), error ? error->message : "no handler");
        g_clear_error(&error);
    }
}

void turn_off_hidden_timer_throttling(WebKitSettings* web_settings) {
    // The sync engine's timers must keep their pace while the window sits in the tray.
    Handle<WebKitFeatureList, webkit_feature_list_unref> features(
        webkit_settings_get_all_features());
    // The list can be read only by index, so the feature is looked up by its identifier. If WebKit
    // does not offer it, the settings stay as they are.
    for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
        if (g_strcmp0(webkit_feature_get_identifier(feature), "HiddenPageDOMTimerThrottling") ==
            0) {
            webkit_settings_set_feature_enabled(web_settings, feature, FALSE);
        }
    }
}

// Keeps only the last path part, so a suggestion cannot point outside the downloads folder:
// "../a/report.csv" becomes "report.csv". A null, empty or dots-only name, or one ending in a
// slash, becomes "download".
std::string safe_file_name(const char* suggested) {
    std::string name = suggested && *suggested ? suggested : "download";
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") name = "download";
    return name;
}

// "report.csv", then "report (1).csv", "report (2).csv", ... so an export
// never overwrites an earlier one.
fs::path unique_destination(const fs::path& dir, const std::string& name) {
    fs::path candidate = dir / name;
    // Only the last dot splits the name, so a taken "a.tar.gz" is followed by "a.tar (1).gz".
    const fs::path stem = fs::path(name).stem();
    const fs::path extension = fs::path(name).extension();
    for (int i = 1; fs::exists(candidate) && i < 10000; ++i) {
        candidate = dir / (stem.string() + " (" + std::to_string(i) + ")" + extension.string());
    }
    return candidate;
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer self) {
    const auto* config = static_cast<const WindowConfig*>(self);
    std::error_code ec;
    // The error-code form does not throw, which matters inside a C callback; a folder that already
    // exists is no error.
    fs::create_directories(config->downloads_dir, ec);
    const fs::path destination =
        unique_destination(config->downloads_dir, safe_file_name(suggested));
    webkit_download_set_destination(download, destination.c_str());
    // TRUE tells WebKit that the destination is settled here.
    return TRUE;
}

void on_download_finished(WebKitDownload* download, gpointer) {
    const char* destination = webkit_download_get_destination(download);
    // Without a destination there is no file name to announce.
    if (!destination) return;
    Handle<char, g_free> name(g_path_get_basename(destination));
    announce("Download complete", std::string(name.get()) + " was saved to your Downloads folder.");
}

// WebKit emits "finished" after "failed" as well, so the handler is removed in between. The match
// is by function and null data, just as on_download_started connected it.
void on_download_failed(WebKitDownload* download, GError*, gpointer) {
    // A failed download must not also announce itself as complete.
    g_signal_handlers_disconnect_by_func(download, reinterpret_cast<gpointer>(on_download_finished),
                                         nullptr);
}

// An automation session asks for a view to drive; it gets the window's existing one instead of a
// new one.
GtkWidget* on_automation_create_web_view(WebKitAutomationSession*, gpointer view) {
    return GTK_WIDGET(view);
}

// The session argument is not used, which lets on_view_close call this with null.
void on_automation_will_close(WebKitAutomationSession*, gpointer self) {
    auto* config = static_cast<WindowConfig*>(self);
    if (config->on_automation_closed) config->on_automation_closed();
}

void on_view_close(WebKitWebView*, gpointer self) {
    on_automation_will_close(nullptr, self);
}

void on_init_notification_permissions(WebKitWebContext* context, gpointer) {
    Handle<WebKitSecurityOrigin, webkit_security_origin_unref> origin(
        webkit_security_origin_new_for_uri(settings::kEntryUri));
    // The list only borrows the origin: g_list_free releases the list node, and the handle frees
    // the origin itself.
    GList* allowed = g_list_append(nullptr, origin.get());
    webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
    g_list_free(allowed);
}

// The main frame never leaves the app: a web address it was sent to (a link,
// a form, a script) fails quietly here and opens outside instead, unless the
// response was already turned away and opened by on_decide_policy.
gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, gchar* failing_uri, GError* error,
                        gpointer self) {
    (void)view;
    // FALSE leaves failures of the app's own addresses to WebKit's default error handling.
    if (!failing_uri || stays_inside(failing_uri)) return FALSE;
    // This error means that a policy decision stopped the load. on_decide_policy has then already
    // opened the address, and opening it here would do so twice.
    const bool turned_away = g_error_matches(
        error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
    if (!turned_away && opens_outside(failing_uri)) {
        static_cast<MainWindow*>(self)->open_outside(failing_uri);
    }
    // TRUE suppresses WebKit's error page, so the page shown so far stays in view.
    return TRUE;
}

}  // namespace

fs::path default_data_dir() {
    return fs::path(g_get_user_data_dir()) / settings::kDataFolder;
}
fs::path default_cache_dir() {
    return fs::path(g_get_user_cache_dir()) / settings::kDataFolder;
}
fs::path default_downloads_dir() {
    // GLib returns null when no download folder is configured; the home folder's "Downloads" then
    // stands in.
    const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (dir && *dir) return dir;
    return fs::path(g_get_home_dir()) / "Downloads";
}

Result<std::unique_ptr<MainWindow>> MainWindow::create(GtkApplication* app, WindowConfig config) {
    // Both are used later without a null test: the pack for each app page request, the registry by
    // the bridge.
    if (!config.pack || !config.registry) return Error{"the window needs its assets and commands"};
    // Filled in here, so open_outside can call it without checking.
    if (!config.open_outside) config.open_outside = open_in_browser;
    // The window sits on the heap before build hands out its address to signals; moving the
    // returned pointer does not move the object.
    std::unique_ptr<MainWindow> window(new MainWindow(std::move(config)));
    if (auto built = window->build(app); !built) return Error{built.error()};
    return window;
}

// The order counts: the scheme and the context's signals come before the view, and the bridge and
// the view's signals before the first load. A failure returns early with window_ still null, which
// the destructor allows for.
Status MainWindow::build(GtkApplication* app) {
    WebKitWebsiteDataManager* data =
        webkit_website_data_manager_new("base-data-directory", config_.data_dir.c_str(),
                                        "base-cache-directory", config_.cache_dir.c_str(), nullptr);
    context_.reset(webkit_web_context_new_with_website_data_manager(data));
    // The context holds its own reference to the data manager, so this one can go.
    g_object_unref(data);
    if (!context_) return Error{"cannot create the web context"};

    webkit_web_context_register_uri_scheme(context_.get(), settings::kScheme, on_scheme_request,
                                           this, nullptr);
    // Makes WebKit treat the scheme like https, so that the app's resources do not count as mixed
    // content.
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(context_.get()), settings::kScheme);
    g_signal_connect(context_.get(), "initialize-notification-permissions",
                     G_CALLBACK(on_init_notification_permissions), nullptr);
    g_signal_connect(context_.get(), "download-started", G_CALLBACK(on_download_started), this);
    // Automation needs both this permission on the context and the matching property on the view
    // below.
    if (config_.automation) {
        webkit_web_context_set_automation_allowed(context_.get(), TRUE);
        g_signal_connect(context_.get(), "automation-started", G_CALLBACK(on_automation_started),
                         this);
    }

    WebKitSettings* web_settings = webkit_settings_new();
    // Only makes camera and microphone capture available to scripts; each request is still decided
    // in on_permission.
    webkit_settings_set_enable_media_stream(web_settings, TRUE);
    webkit_settings_set_javascript_can_access_clipboard(web_settings, TRUE);
    // window.open after an await (a WhatsApp link once a share link exists)
    // has lost its click; new windows only ever open outside anyway.
    webkit_settings_set_javascript_can_open_windows_automatically(web_settings, TRUE);
    webkit_settings_set_enable_developer_extras(web_settings, config_.automation);
    turn_off_hidden_timer_throttling(web_settings);
    // A page that is left keeps living in the back-forward cache, suspended
    // with its IndexedDB transactions; one caught in a database upgrade then
    // stalls every later open of that database until the web view goes away.
    // The app is one page that routes inside itself, so the cache buys nothing.
    webkit_settings_set_enable_page_cache(web_settings, FALSE);
    // Software rendering without the compositor: about 100 MB less for the
    // web process and a faster first paint; the client's screens are flat UI.
    webkit_settings_set_hardware_acceleration_policy(web_settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    content_.reset(webkit_user_content_manager_new());
    // The context, content manager and automation flag can be set only at construction, hence
    // g_object_new with properties instead of later setters.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                         "settings", web_settings, "user-content-manager",
                                         content_.get(), "is-controlled-by-automation",
                                         config_.automation ? TRUE : FALSE, nullptr));
    g_object_unref(web_settings);
    // Adds its scripts to the content manager, so it must come before the load or the first page
    // would start without `tendoraHost`.
    bridge_ = std::make_unique<Bridge>(view_, content_.get(), config_.registry);

    g_signal_connect(view_, "notify::title", G_CALLBACK(on_title), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "permission-request", G_CALLBACK(on_permission), this);
    g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
    g_signal_connect(view_, "print", G_CALLBACK(on_print), this);
    // Passes the configuration, not the window, because on_view_close ends in a cast to
    // WindowConfig.
    if (config_.automation) g_signal_connect(view_, "close", G_CALLBACK(on_view_close), &config_);

    // An application window is tied to the GtkApplication and keeps it running; without an
    // application a plain top-level window is made.
    window_ =
        GTK_WINDOW(app ? gtk_application_window_new(app) : gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window_, "");
    gtk_window_set_role(window_, settings::kMainWindowLabel);
    gtk_window_set_default_size(window_, settings::kInitialWidth, settings::kInitialHeight);
    GdkGeometry hints{};
    hints.min_width = settings::kMinWidth;
    hints.min_height = settings::kMinHeight;
    // The mask makes GTK read only the minimum size, so the zeros in the other fields have no
    // effect.
    gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    // The container takes over the view's floating reference, so destroying the window lets go of
    // the view too.
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);

    // Loading first lets the web process start while GTK maps the window.
    webkit_web_view_load_uri(view_, settings::kEntryUri);
    // The web view is shown even when the window starts hidden; otherwise it
    // is blank when the window is first brought back.
    gtk_widget_show(GTK_WIDGET(view_));
    // A window that starts hidden has its page loading all the same.
    if (!config_.start_hidden) gtk_window_present(window_);
    return ok_status();
}

MainWindow::~MainWindow() {
    // The bridge goes first, because its destructor still needs the content manager to disconnect
    // from.
    bridge_.reset();
    // Null if build failed before it made the window.
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
}

Status MainWindow::show() {
    gtk_widget_show(GTK_WIDGET(window_));
    return ok_status();
}

// Clears only the minimized state; a hidden window stays hidden.
Status MainWindow::unminimize() {
    gtk_window_deiconify(window_);
    return ok_status();
}

// Presenting also shows a hidden window and restores a minimized one before asking for focus.
Status MainWindow::focus() {
    gtk_window_present(window_);
    return ok_status();
}

void MainWindow::hide() {
    gtk_widget_hide(GTK_WIDGET(window_));
}

// Iconified before it is shown, so a hidden window comes up minimized instead of opening first.
void MainWindow::minimize() {
    gtk_window_iconify(window_);
    gtk_widget_show(GTK_WIDGET(window_));
}

// Read at the next close request; a change does not bring back a window that is already hidden.
void MainWindow::set_tray_available(bool available) {
    tray_available_ = available;
}

void MainWindow::open_outside(const std::string& uri) {
    config_.open_outside(uri);
}

// Without an address in the view this is false.
bool MainWindow::showing_own_page() const {
    const char* uri = webkit_web_view_get_uri(view_);
    return uri && is_app_uri(uri);
}

gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    if (window->tray_available_) {
        window->hide();
    } else {
        // Hidden with no tray icon there would be no way back.
        window->minimize();
    }
    // TRUE stops GTK's default, which would destroy the window, so closing it only hides or
    // minimizes it.
    return TRUE;
}

void MainWindow::on_title(WebKitWebView* view, GParamSpec*, gpointer self) {
    const char* title = webkit_web_view_get_title(view);
    // A page without a title gives null, which becomes an empty window title.
    gtk_window_set_title(static_cast<MainWindow*>(self)->window_, title ? title : "");
}

// Each path must finish the request, or the page would wait for it forever. An unknown path, a
// foreign host and an asset that cannot be decompressed all get a 404.
void MainWindow::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const assets::PackedAsset* asset = nullptr;
    // The scheme is registered without a host, so the address is checked against the full origin
    // here.
    if (uri && is_app_uri(uri)) {
        const char* path = webkit_uri_scheme_request_get_path(request);
        asset = window->config_.pack->resolve(path ? path : "");
    }
    std::optional<Result<std::string>> body;
    if (asset) body = assets::decompress(*asset);
    // The missing asset is tested first, because only a found asset fills the optional that is
    // dereferenced next.
    if (!asset || !body->ok()) {
        Handle<GInputStream, g_object_unref> empty(g_memory_input_stream_new());
        Handle<WebKitURISchemeResponse, g_object_unref> response(
            webkit_uri_scheme_response_new(empty.get(), 0));
        webkit_uri_scheme_response_set_status(response.get(), 404, "Not Found");
        webkit_uri_scheme_response_set_content_type(response.get(), "text/plain");
        webkit_uri_scheme_request_finish_with_response(request, response.get());
        return;
    }
    std::string& content = body->value();
    // The type is worked out from the path and at most the first 64 bytes. This and the length
    // below must come before the content is moved away.
    const std::string type =
        assets::content_type_for(asset->path, std::string_view(content).substr(0, 64));
    const gsize length = content.size();
    // The text moves to the heap so that GBytes can serve it without another copy. WebKit reads
    // the stream after this function returns; the free function deletes the string when the last
    // reference goes.
    auto* owned = new std::string(std::move(content));
    Handle<GBytes, g_bytes_unref> bytes(g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
        owned));
    Handle<GInputStream, g_object_unref> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    Handle<WebKitURISchemeResponse, g_object_unref> response(
        webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
    // The page reads the type from the headers (fetch of the decoder module).
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", type.c_str());
    soup_message_headers_append(headers, "Content-Length", std::to_string(length).c_str());
    // The response takes ownership of the headers, so they are not released here.
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// TRUE means decided here, FALSE leaves WebKit to go on. A main-frame link to an https page passes
// the navigation stage with FALSE; its response is then ignored and opened outside, and
// on_load_failed sees the policy error and does not open it again.
gboolean MainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        const char* uri =
            webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
        // Limited to the main frame's own document, so that web pages inside frames still load.
        if (webkit_response_policy_decision_is_main_frame_main_resource(response) && uri &&
            !stays_inside(uri)) {
            if (opens_outside(uri)) window->open_outside(uri);
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        // A type the view cannot display, such as an archive, becomes a download and continues in
        // on_download_started.
        if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
            webkit_policy_decision_download(decision);
            return TRUE;
        }
        return FALSE;
    }
    // Responses have returned above; the two types left, navigation and new window, share this
    // decision class.
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A missing address becomes empty text, which matches no prefix and so ends up ignored.
    const std::string target = uri ? uri : "";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // The app has one window: links meant for a new one open outside.
        if (opens_outside(target)) window->open_outside(target);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (stays_inside(target)) return FALSE;
    // Web pages may load in frames (a payment provider's form) and be used
    // there; the main frame leaving the app is held back when its answer
    // (or its failure) arrives, the first point that tells frames apart.
    if (target.starts_with("http:") || target.starts_with("https:")) return FALSE;
    // Web addresses have returned above, so what opens here is mail, phone, message and WhatsApp
    // links. Any other scheme is dropped silently.
    if (opens_outside(target)) window->open_outside(target);
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

GtkWidget* MainWindow::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
    // window.open: the app keeps one window, so the address opens outside.
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri && opens_outside(uri)) static_cast<MainWindow*>(self)->open_outside(uri);
    // Null tells WebKit that no new view was made, so window.open gives the page null.
    return nullptr;
}

gboolean MainWindow::on_permission(WebKitWebView*, WebKitPermissionRequest* request,
                                   gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    // A request of a kind not named here is denied, whichever page asks.
    const bool wanted = WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) ||
                        WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request) ||
                        WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request) ||
                        WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request) ||
                        WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request);
    // Both must hold: a listed kind, and a view that shows the app's own address at this moment.
    if (wanted && window->showing_own_page()) {
        webkit_permission_request_allow(request);
    } else {
        webkit_permission_request_deny(request);
    }
    return TRUE;
}

// The first handler needs the configuration for the downloads folder. The null data on the last
// one is what on_download_failed looks for when it removes it.
void MainWindow::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination),
                     &window->config_);
    g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), nullptr);
}

// With a PDF folder configured, printing goes to a file without a dialog.
gboolean MainWindow::on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    if (!window->config_.print_to_pdf_dir) return FALSE;  // the system print dialog
    std::error_code ec;
    fs::create_directories(*window->config_.print_to_pdf_dir, ec);
    // The counter rises before use, so each print of this window gets a new number and none
    // replaces an earlier one from the same run.
    const fs::path file =
        *window->config_.print_to_pdf_dir / ("print-" + std::to_string(++window->prints_) + ".pdf");
    // GTK's print settings take the output as a file URI, not as a path.
    Handle<char, g_free> file_uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
    Handle<GtkPrintSettings, g_object_unref> print_settings(gtk_print_settings_new());
    gtk_print_settings_set_printer(print_settings.get(), "Print to File");
    gtk_print_settings_set(print_settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(print_settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, file_uri.get());
    webkit_print_operation_set_print_settings(operation, print_settings.get());
    webkit_print_operation_print(operation);
    // TRUE keeps WebKit from showing its own dialog on top of the print already started.
    return TRUE;
}

void MainWindow::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                       gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, settings::kProductName);
    webkit_application_info_set_version(info, 1, 7, 0);
    webkit_automation_session_set_application_info(session, info);
    // The session keeps its own reference to the information, so this one is dropped.
    webkit_application_info_unref(info);
    // The two handlers expect different data: this one casts it to the view, the next one to the
    // configuration.
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view),
                     window->view_);
    g_signal_connect(session, "will-close", G_CALLBACK(on_automation_will_close), &window->config_);
}

}  // namespace tendora
