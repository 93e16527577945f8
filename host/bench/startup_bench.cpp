// Start-up and memory figures of the host with the real packed client.
//
// Prints, for host/bench/run:
//   cold start to first paint: seconds from process start until the client
//     has rendered into the page and two frames have been drawn;
//   memory: PSS of this process and its WebKit children, client loaded.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <gtk/gtk.h>

#include "gtk_window.h"

namespace fs = std::filesystem;
using namespace tendora;

namespace {

double seconds_since_process_start() {
    std::ifstream stat("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        fields >> field;  // field 22: start time in clock ticks since boot
    const double started = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::ifstream uptime("/proc/uptime");
    double now = 0;
    uptime >> now;
    return now - started;
}

bool wait_until(const std::function<bool()>& done, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

long parent_of(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), {});
    const auto close = content.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(content.substr(close + 2));
    std::string state;
    long ppid = -1;
    fields >> state >> ppid;
    return ppid;
}

long pss_kb(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "Pss:") {
            in >> value;
            return value;
        }
        in.ignore(1 << 20, '\n');
    }
    return 0;
}

// This process and every process below it (the WebKit web and network processes).
long tree_pss_kb() {
    std::set<long> family{getpid()};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const long pid = std::stol(name);
            if (!family.count(pid) && family.count(parent_of(static_cast<int>(pid)))) {
                family.insert(pid);
                grew = true;
            }
        }
    }
    long total = 0;
    for (long pid : family) total += pss_kb(static_cast<int>(pid));
    return total;
}

}  // namespace

int main() {
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "startup_bench: no display\n");
        return 1;
    }
    char pattern[] = "/tmp/tendora-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path dir = pattern;
    struct RemoveOnExit {
        fs::path dir;
        ~RemoveOnExit() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{dir};

    WindowConfig config;
    config.pack = std::make_shared<assets::AssetPack>(assets::bundled_pack());
    config.registry = std::make_shared<CommandRegistry>();
    config.data_dir = dir / "data";
    config.cache_dir = dir / "cache";
    config.downloads_dir = dir / "Downloads";
    auto window = MainWindow::create(nullptr, std::move(config));
    if (!window) return 1;
    WebKitWebView* view = window.value()->view();

    // The client has painted once #root has content and two frames have passed.
    bool painted = false;
    double first_paint = 0;
    const char* probe =
        "await new Promise((resolve) => { const check = () => {"
        "  const root = document.getElementById('root') || document.body;"
        "  if (root && root.childElementCount > 0) requestAnimationFrame(() => "
        "requestAnimationFrame(resolve));"
        "  else setTimeout(check, 2); }; check(); }); return 1;";
    auto start_probe = [&] {
        webkit_web_view_call_async_javascript_function(
            view, probe, -1, nullptr, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                    WEBKIT_WEB_VIEW(source), result, nullptr);
                if (value) g_object_unref(value);
                auto* out = static_cast<std::pair<bool*, double*>*>(data);
                *out->second = seconds_since_process_start();
                *out->first = true;
            },
            new std::pair<bool*, double*>(&painted, &first_paint));
    };
    bool committed = false;
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                         if (event == WEBKIT_LOAD_COMMITTED) *static_cast<bool*>(flag) = true;
                     }),
                     &committed);
    if (!wait_until([&] { return committed; }, 20000)) return 1;
    start_probe();
    if (!wait_until([&] { return painted; }, 20000)) return 1;

    // Let the client settle (fonts, lazy screens) before measuring memory.
    wait_until([] { return false; }, 3000);
    const double pss_mb = static_cast<double>(tree_pss_kb()) / 1024.0;

    std::printf("host cold start to first paint: %.3f s   (target: at most 0.5 s)\n", first_paint);
    std::printf("host memory with client loaded (PSS): %.0f MB   (target: at most 250 MB)\n",
                pss_mb);
    window.value().reset();
    wait_until([] { return false; }, 100);
    return 0;
}
