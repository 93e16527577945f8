/*
 * Starts the desktop host and keeps it running until the GtkApplication quits. Options, asset
 * pack, command registry and icons are prepared first; the first command-line signal then builds
 * the window and the tray, while later launches with the same application id reach the same
 * handler and at most bring that window forward. One Host on the stack of run is the shared state,
 * handed by address to the signal handler and the tray timer, so it has to stay in place while the
 * main loop runs. Failures before the loop return a status, and those inside setup end the
 * process.
 */
#include "app.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "asset_pack.h"
#include "command_line.h"
#include "gtk_tray.h"
#include "gtk_window.h"
#include "notifications.h"
#include "printer_commands.h"
#include "printing/printing.h"
#include "settings.h"
#include "xdg_autostart.h"

namespace fs = std::filesystem;

namespace tendora {

namespace assets {
std::span<const PackedAsset> bundled_icons();
}

namespace {

// The pack and the registry are const once built and are shared with the window. The icon list is
// a plain GList that owns one reference per pixbuf, and run releases it at the end.
struct AppContext {
    std::shared_ptr<const assets::AssetPack> pack;
    std::shared_ptr<const CommandRegistry> registry;
    GList* icons = nullptr;  // GdkPixbuf*, for the default window icon
};

Result<AppContext> build_context(bool automation_build) {
    AppContext context;
    auto pack = std::make_shared<assets::AssetPack>(assets::bundled_pack());
    // AssetPack::resolve falls back to this page, so a pack without it could leave a request with
    // nothing to serve. Checking here turns that into a start-up error.
    if (!pack->find("/index.html")) return Error{"the packed web client has no index.html"};
    context.pack = pack;

    std::shared_ptr<const printing::NetworkSource> network = printing::system_network_source();
    if (automation_build) {
        if (const char* ip = std::getenv("TENDORA_TEST_LAN_IP"); ip && *ip)
            network = printing::fixed_network_source(ip);
    }
    auto registry = std::make_shared<CommandRegistry>();
    add_printer_commands(*registry, network);
    add_notification_commands(*registry);
    context.registry = registry;

    for (const assets::PackedAsset& icon : assets::bundled_icons()) {
        auto png = assets::decompress(icon);
        if (!png) return Error{png.error()};
        // The stream borrows the bytes, as no destroy function is passed. png must therefore
        // outlive it, and does: stream is declared later and so is destroyed first in each pass.
        Handle<GInputStream, g_object_unref> stream(g_memory_input_stream_new_from_data(
            png.value().data(), static_cast<gssize>(png.value().size()), nullptr));
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr);
        if (!pixbuf) return Error{"cannot read the icon " + std::string(icon.path)};
        // The list takes over the pixbuf reference. The result must be assigned back, because
        // appending to an empty list creates a new head.
        context.icons = g_list_append(context.icons, pixbuf);
    }
    return context;
}

// Asks the kernel for the running binary, so the answer does not depend on argv[0] or the working
// directory. If the link cannot be read, the bare name is returned.
std::string executable_path() {
    Handle<char, g_free> path(g_file_read_link("/proc/self/exe", nullptr));
    return path ? path.get() : "tendora";
}

// The tray host loads the icon by name from this folder: the installed theme
// beside the executable, else the source tree of a build that was not installed.
fs::path tray_icon_dir(const std::string& executable) {
    const std::string file = std::string(settings::kApplicationId) + ".png";
    const fs::path installed =
        fs::path(executable).parent_path() / ".." / "share/icons/hicolor/128x128/apps";
    std::error_code ec;
    // Canonicalising removes the "..": for /usr/bin/tendora the folder
    // /usr/bin/../share/icons/hicolor/128x128/apps becomes /usr/share/icons/hicolor/128x128/apps.
    // The error_code overloads keep a file system error from throwing.
    if (fs::exists(installed / file, ec)) return fs::weakly_canonical(installed, ec);
#ifdef TENDORA_SOURCE_ICON_DIR
    return TENDORA_SOURCE_ICON_DIR;
#else
    return {};
#endif
}

// Separate test runs (each with its own storage) must not take each other
// for the running instance.
std::string application_id(const HostOptions& options) {
    if (!options.data_dir) return settings::kApplicationId;
    // The path is hashed because it may hold characters that an application id does not allow. The
    // text is hashed as given, so launches meant to find each other must spell the folder the same
    // way. The "t" keeps the last element from starting with a digit, which is not allowed either.
    Handle<char, g_free> hash(
        g_compute_checksum_for_string(G_CHECKSUM_SHA1, options.data_dir->c_str(), -1));
    return std::string(settings::kApplicationId) + ".t" + std::string(hash.get()).substr(0, 12);
}

// The tray is given raw pointers to launch and window, so both must outlive it. The declaration
// order ensures this on destruction, and run also resets the tray first.
struct Host {
    BuildVariant variant;
    HostOptions options;
    AppContext context;
    std::unique_ptr<XdgAutostart> launch;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Tray> tray;
    GtkApplication* app = nullptr;
};

[[noreturn]] void could_not_run(const std::string& why) {
    std::fprintf(stderr, "%s: the application could not run: %s\n", settings::kProductName,
                 why.c_str());
    std::exit(1);
}

// Runs once after a hidden start. If no tray has turned up by then, the user would have no way to
// reach the window, so it is shown minimised instead.
gboolean on_tray_grace_over(gpointer data) {
    auto* host = static_cast<Host*>(data);
    if (host->window && !host->window->tray_available()) host->window->minimize();
    return G_SOURCE_REMOVE;
}

// Runs once, from the first command-line signal. The window must exist before the tray, whose
// config and callbacks hold its pointer.
void setup(Host& host) {
    WindowConfig config;
    config.pack = host.context.pack;
    config.registry = host.context.registry;
    if (host.options.data_dir) {
        config.data_dir = fs::path(*host.options.data_dir) / "data";
        config.cache_dir = fs::path(*host.options.data_dir) / "cache";
    } else {
        config.data_dir = default_data_dir();
        config.cache_dir = default_cache_dir();
    }
    config.downloads_dir = default_downloads_dir();
    config.start_hidden = host.options.minimized;
    config.automation = host.options.automation;
    // This depends on the kind of build, not on the --automation option, so a test run can
    // redirect printing without giving WebDriver control.
    if (host.variant.automation) {
        if (const char* dir = std::getenv("TENDORA_TEST_PRINT_DIR"); dir && *dir)
            config.print_to_pdf_dir = dir;
    }
    GtkApplication* app = host.app;
    config.on_automation_closed = [app] { g_application_quit(G_APPLICATION(app)); };
    auto window = MainWindow::create(host.app, std::move(config));
    // could_not_run never returns, so value() below is reached only with a window.
    if (!window) could_not_run(window.error());
    host.window = std::move(window).value();

    TrayConfig tray;
    tray.window = host.window.get();
    tray.launch = host.launch.get();
    tray.exit = [app](int) { g_application_quit(G_APPLICATION(app)); };
    MainWindow* main_window = host.window.get();
    tray.on_availability = [main_window](bool available) {
        // Must be worked out before set_tray_available overwrites the old state; afterwards a loss
        // could not be told from a tray that was never there.
        const bool lost = main_window->tray_available() && !available;
        main_window->set_tray_available(available);
        // The tray host went away while the window was hidden: bring it back minimised.
        if (lost && !gtk_widget_get_visible(GTK_WIDGET(main_window->window())))
            main_window->minimize();
    };
    tray.icon_dir = tray_icon_dir(executable_path());
    auto built = Tray::create(std::move(tray));
    if (!built) could_not_run(built.error());
    host.tray = std::move(built).value();

    if (host.options.minimized) g_timeout_add(settings::kTrayGraceMs, on_tray_grace_over, &host);
}

// The return value becomes the exit status of the launch that sent the command line.
int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer data) {
    auto* host = static_cast<Host*>(data);
    if (!host->window) {
        setup(*host);
        return 0;
    }
    // A second launch on the same storage: bring the running window forward
    // (unless it is the login item starting us again) and let that launch end.
    gint argc = 0;
    Handle<gchar*, g_strfreev> argv(g_application_command_line_get_arguments(command_line, &argc));
    // std::min keeps the range valid when argc is 0 and otherwise skips the program name: with
    // argc 2, args holds one string.
    std::vector<std::string> args(argv.get() + std::min(argc, 1), argv.get() + argc);
    if (!has_minimized_flag(args)) show_main_window(host->window.get());
    return 0;
}

}  // namespace

int run(int argc, char** argv, BuildVariant variant) {
    Host host;
    host.variant = variant;
    host.options = parse_command_line(
        std::vector<std::string>(argv + std::min(argc, 1), argv + argc), variant.automation);

    auto context = build_context(variant.automation);
    if (!context) {
        std::fprintf(stderr, "%s: the generated application context failed during creation: %s\n",
                     settings::kProductName, context.error().c_str());
        // Differs from the status 1 of could_not_run, so the two kinds of start-up failure can be
        // told apart.
        return 101;
    }
    host.context = std::move(context).value();
    gtk_window_set_default_icon_list(host.context.icons);

    init_notifications();
    host.launch = std::make_unique<XdgAutostart>(g_get_user_config_dir(), settings::kApplicationId,
                                                 executable_path());

    const std::string id = application_id(host.options);
    host.app = gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE);
    g_signal_connect(host.app, "command-line", G_CALLBACK(on_command_line), &host);
    // Blocks until the application quits, which keeps &host valid for the handler. In a second
    // launch the command line is forwarded to the running instance, the handler does not run here,
    // and the resets below find null pointers.
    const int status = g_application_run(G_APPLICATION(host.app), argc, argv);

    // The tray goes before the window it points to, and both go before this function's reference
    // to the application.
    host.tray.reset();
    host.window.reset();
    g_object_unref(host.app);
    g_list_free_full(host.context.icons, g_object_unref);
    return status;
}

}  // namespace tendora
