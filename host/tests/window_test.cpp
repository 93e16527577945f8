// The main window in this process, on the test asset pack: page, bridge,
// close and show, policies. Needs an X display; skipped without one.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "gtk_window.h"

namespace tendora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// GTK and WebKit deliver their callbacks through the default main context on this thread, so a
// plain sleep would keep the awaited event from arriving. Each round runs one non-blocking
// iteration and then sleeps 2 ms to spare the processor. The condition is tested before the
// deadline, so one that already holds succeeds at any timeout.
bool wait_until(const std::function<bool()>& done, int timeout_ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Waits on a condition that cannot hold, so events keep running for about `ms` milliseconds. Used
// to let work settle, or to give something unwanted the time to happen.
void pump(int ms) {
    wait_until([] { return false; }, ms);
}

struct JsOutcome {
    // Kept apart from `value` because an empty string is a valid answer.
    bool done = false;
    std::string value;
};

// Runs an async function body in the page and returns what it resolves to, as text.
std::string run_js(WebKitWebView* view, const std::string& body) {
    JsOutcome outcome;
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<JsOutcome*>(data);
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), result, &error);
            if (value) {
                // Both the string and the JSCValue belong to the caller of the finish function, so
                // the text is copied out before they are released.
                char* text = jsc_value_to_string(value);
                out->value = text;
                g_free(text);
                g_object_unref(value);
            } else {
                // A script that throws or rejects becomes ordinary text, so the caller's
                // comparison fails with the reason in its message.
                out->value = std::string("js error: ") + (error ? error->message : "?");
                g_clear_error(&error);
            }
            // Set on both paths, so a failing script ends the wait at once instead of running into
            // the timeout.
            out->done = true;
        },
        &outcome);
    // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
    // returns a string.
    EXPECT_TRUE(wait_until([&] { return outcome.done; })) << body;
    return outcome.value;
}

// SetUp makes a fresh folder and command registry, open() builds a window on them, and
// wait_ready() must follow before a test relies on the page or its bridge. Calling open() again
// reuses the same folder, which is how a restart is played out.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!g_getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        // Static, so GTK is initialised once per process and later tests reuse the remembered
        // result.
        static bool initialised = gtk_init_check(nullptr, nullptr);
        if (!initialised) GTEST_SKIP() << "cannot open the display";
        char pattern[] = "/tmp/tendora-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        main_thread_ = std::this_thread::get_id();

        auto registry = std::make_shared<CommandRegistry>();
        registry->add({"echo", {{"text", ArgType::String}}, [](const json& args) -> CommandResult {
                           return CommandValue({{"echo", args["text"]}});
                       }});
        registry->add(
            {"fail", {}, [](const json&) -> CommandResult { return Error{"printer on fire"}; }});
        // Reports which kind of thread runs the handler, by comparing with the thread that ran
        // SetUp and drives the main loop.
        registry->add({"where", {}, [this](const json&) -> CommandResult {
                           return CommandValue(
                               std::this_thread::get_id() == main_thread_ ? "main" : "worker");
                       }});
        registry->add({"slow",
                       {{"ms", ArgType::Integer, false, 0, 5000}},
                       [](const json& args) -> CommandResult {
                           // Blocks its thread on purpose: four calls of 400 ms that shared one
                           // thread would take 1600 ms.
                           std::this_thread::sleep_for(
                               std::chrono::milliseconds(args["ms"].get<int>()));
                           return CommandValue(args["ms"]);
                       }});
        registry_ = registry;
    }

    void TearDown() override {
        // The window goes first, and the main loop then gets 50 ms for what its destruction leaves
        // pending, while the folder still exists. This also ends use of the open_outside callback,
        // which writes to a member of this fixture.
        window_.reset();
        pump(50);
        // The path is empty when SetUp skipped, since TearDown runs even then.
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // The fixture owns the window; the returned reference is good until window_ is reset or open()
    // is called again.
    MainWindow& open(bool start_hidden = false, std::optional<fs::path> print_dir = std::nullopt) {
        WindowConfig config;
        config.pack = std::make_shared<assets::AssetPack>(assets::bundled_pack());
        config.registry = registry_;
        config.data_dir = dir_ / "data";
        config.cache_dir = dir_ / "cache";
        config.downloads_dir = dir_ / "Downloads";
        config.start_hidden = start_hidden;
        config.print_to_pdf_dir = std::move(print_dir);
        // Records the address in place of launching a browser or mail program, so tests can
        // compare what was sent outside and in which order.
        config.open_outside = [this](const std::string& uri) { opened_.push_back(uri); };
        auto created = MainWindow::create(nullptr, std::move(config));
        EXPECT_TRUE(created.ok());
        window_ = std::move(created).value();
        // Closing hides the window only while a tray is there to bring it back, so the tests start
        // with one available.
        window_->set_tray_available(true);
        return *window_;
    }

    // The test page sets this title once its own bridge call has come back.
    void wait_ready() {
        // The title may still be null early on, which g_strcmp0 accepts.
        ASSERT_TRUE(wait_until([&] {
            return g_strcmp0(gtk_window_get_title(window_->window()), "ready host") == 0;
        })) << "title: "
            << gtk_window_get_title(window_->window());
    }

    // Reads the widget's own flag, not what is on the screen: a minimised window still counts as
    // visible.
    bool visible() const { return gtk_widget_get_visible(GTK_WIDGET(window_->window())); }

    fs::path dir_;
    std::thread::id main_thread_;
    // Pointer to const: the commands are registered in SetUp, before a window can use them.
    std::shared_ptr<const CommandRegistry> registry_;
    std::unique_ptr<MainWindow> window_;
    std::vector<std::string> opened_;
};

TEST_F(WindowTest, PageCallsCommandsThroughTheBridge) {
    MainWindow& window = open();
    wait_ready();
    EXPECT_TRUE(visible());
    int width = 0, height = 0;
    gtk_window_get_size(window.window(), &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 800);

    // Folds both outcomes into one string. The `typeof e` part shows that a refused call rejects
    // with a plain string and not an Error object.
    const std::string call =
        "const r = await window.tendoraHost.invoke(name, args).then("
        "v => 'ok ' + JSON.stringify(v), e => typeof e + ' ' + e); return r;";
    struct Case {
        const char* name;
        // JavaScript source pasted into the script, not JSON, which is why `undefined` can stand
        // for a call with no arguments.
        const char* args;
        const char* answer;
    };
    const Case cases[] = {
        {"echo", "{text: 'habari'}", "ok {\"echo\":\"habari\"}"},
        {"echo", "{text: 5}",
         "string invalid arguments for command echo: argument `text` must be a string"},
        {"echo", "undefined",
         "string invalid arguments for command echo: missing required argument `text`"},
        {"fail", "{}", "string printer on fire"},
        {"nope", "{}", "string command nope not found"},
        {"where", "{}", "ok \"worker\""},
    };
    for (const auto& c : cases) {
        const std::string body =
            std::string("const name = '") + c.name + "'; const args = " + c.args + "; " + call;
        EXPECT_EQ(run_js(window.view(), body), c.answer) << c.name;
    }
    EXPECT_EQ(
        run_js(window.view(), "return [tendoraHost.app.name, tendoraHost.app.version].join(' ')"),
        "Tendora 1.7.0");
}

TEST_F(WindowTest, SlowCommandsRunSideBySideWithoutBlockingThePage) {
    MainWindow& window = open();
    wait_ready();
    const auto start = std::chrono::steady_clock::now();
    // The tick count is taken before and after the calls; more than 3 ticks in between means the
    // page's timer kept firing while the commands slept.
    const std::string answer = run_js(
        window.view(),
        "const t0 = window.ticks;"
        "const all = await Promise.all([1,2,3,4].map(() => tendoraHost.invoke('slow', {ms: 400})));"
        "return all.join(',') + ' ticks ' + (window.ticks - t0 > 3);");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(answer, "400,400,400,400 ticks true");
    // One after another the calls would need at least 4 x 400 = 1600 ms, so staying below 1500
    // shows that they overlapped.
    EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
}

TEST_F(WindowTest, StorageSurvivesARestartInTheDataFolder) {
    MainWindow& first = open();
    wait_ready();
    // The script returns only after the transaction has completed and the database is closed, so
    // the restart below cannot overtake the write.
    run_js(first.view(),
           "localStorage.setItem('tendora.sync.outbox', '[{\"op\":\"upsert\"}]');"
           "await new Promise((resolve, reject) => { const r = indexedDB.open('shop', 1);"
           "  r.onupgradeneeded = () => r.result.createObjectStore('t');"
           "  r.onsuccess = () => { const tx = r.result.transaction('t', 'readwrite');"
           "    tx.objectStore('t').put('kept', 'k'); tx.oncomplete = () => { r.result.close(); "
           "resolve(); }; };"
           "  r.onerror = reject; });"
           "return 0;");
    // open() creates the new window before it drops the old one. Without this reset two windows
    // would share the folder for a moment, and it would not be a restart. `first` must not be used
    // from here on.
    window_.reset();
    pump(300);
    MainWindow& again = open();
    wait_ready();
    // Opens the same version, 1, with no upgrade handler: if the data were lost, the store `t`
    // would not exist and the script could not return the expected text.
    EXPECT_EQ(
        run_js(
            again.view(),
            "const idb = await new Promise((resolve) => { const r = indexedDB.open('shop', 1);"
            "  r.onsuccess = () => { const q = r.result.transaction('t').objectStore('t').get('k');"
            "    q.onsuccess = () => resolve(q.result); }; });"
            "return localStorage.getItem('tendora.sync.outbox') + ' ' + idb;"),
        "[{\"op\":\"upsert\"}] kept");
}

// A page left in the middle of a database upgrade must not leave the
// database stalled for the next page (a reload, or the app opened anew).
TEST_F(WindowTest, DatabaseLeftMidUpgradeStillOpensOnTheNextPage) {
    MainWindow& window = open();
    wait_ready();
    // Queues 200 records of 10,000 characters, 2,000,000 in all, and leaves the page from a zero
    // timer, so the upgrade is still under way. The script returns without waiting for the
    // database.
    run_js(window.view(),
           "const r = indexedDB.open('tendora', 1);"
           "r.onupgradeneeded = () => { const s = r.result.createObjectStore('kv');"
           "  for (let i = 0; i < 200; i++) s.put('x'.repeat(10000), 'k' + i);"
           "  setTimeout(() => { location.href = 'tendora://app/settings/printer'; }, 0); };"
           "return 0;");
    ASSERT_TRUE(wait_until(
        [&] { return g_strcmp0(gtk_window_get_title(window.window()), "Printer shell") == 0; }));
    // An interrupted upgrade is rolled back, so this page may have to create the store again,
    // which its upgrade handler does. The 4 s timer answers "stalled" well before the 10 s limit
    // of run_js, so a hang shows up by name.
    EXPECT_EQ(
        run_js(
            window.view(),
            "const opened = new Promise((resolve, reject) => {"
            "  const r = indexedDB.open('tendora', 1);"
            "  r.onupgradeneeded = () => r.result.createObjectStore('kv');"
            "  r.onsuccess = () => { const tx = r.result.transaction('kv', 'readwrite');"
            "    tx.objectStore('kv').put('sale', 'outbox');"
            "    tx.oncomplete = () => { const q = r.result.transaction('kv')"
            "      .objectStore('kv').get('outbox'); q.onsuccess = () => resolve(q.result); }; };"
            "  r.onerror = () => reject(r.error); });"
            "const stalled = new Promise((resolve) => setTimeout(() => resolve('stalled'), 4000));"
            "return await Promise.race([opened, stalled]);"),
        "sale");
}

TEST_F(WindowTest, DeepRoutesUnknownPathsAndContentTypes) {
    MainWindow& window = open();
    wait_ready();
    // The helper reports status, content type and the text right after id="shell"> up to the next
    // tag. That text tells which page was served, as the status is 200 for every route here.
    const std::string answer =
        run_js(window.view(),
               "const text = async (p) => { const r = await fetch(p); "
               "  return r.status + ' ' + r.headers.get('content-type') + ' ' + "
               "  ((await r.text()).match(/id=\"shell\">([^<]*)/) || [])[1]; };"
               "const wasm = await fetch('/assets/decoder.wasm');"
               "return [await text('/settings/printer'), await text('/orders'),"
               "  await text('/no/such/route'), await text('/settings%2Fprinter'),"
               "  wasm.status + ' ' + wasm.headers.get('content-type')].join(' | ');");
    // The unknown route falls back to the root page instead of an error, and the route written
    // with %2F gets the same page as the one with a slash.
    EXPECT_EQ(answer,
              "200 text/html printer shell | 200 text/html orders folder | 200 text/html Tendora "
              "test shell | "
              "200 text/html printer shell | 200 application/wasm");

    // A deep route opened as a page gets the bridge too.
    webkit_web_view_load_uri(window.view(), "tendora://app/settings/printer");
    ASSERT_TRUE(wait_until(
        [&] { return g_strcmp0(gtk_window_get_title(window.window()), "Printer shell") == 0; }));
    EXPECT_EQ(run_js(window.view(), "return typeof window.tendoraHost"), "object");
}

TEST_F(WindowTest, CloseHidesAndOpenBringsTheSamePageBackStillRunning) {
    MainWindow& window = open();
    wait_ready();
    // Lives only in the page's memory, so a reload behind the scenes would lose it.
    run_js(window.view(), "window.counter = 42; return 0;");

    // Sends a close request, as the window's close button does. It is handled in the main loop,
    // hence the wait on the next line.
    gtk_window_close(window.window());
    ASSERT_TRUE(wait_until([&] { return !visible(); }));
    const int before = std::stoi(run_js(window.view(), "return window.ticks"));
    pump(1000);
    // A 50 ms timer keeps its pace while hidden (no one-per-second throttling).
    EXPECT_GT(std::stoi(run_js(window.view(), "return window.ticks")) - before, 10);

    show_main_window(&window);
    ASSERT_TRUE(wait_until([&] { return visible(); }));
    EXPECT_EQ(run_js(window.view(), "return window.counter"), "42");
    EXPECT_EQ(gtk_window_get_title(window.window()), std::string("ready host"));
}

TEST_F(WindowTest, WithoutTrayHostCloseMinimisesInsteadOfHiding) {
    MainWindow& window = open();
    // Overrides the tray that open() turned on.
    window.set_tray_available(false);
    wait_ready();
    gtk_window_close(window.window());
    // A fixed wait, since the window is visible already and polling for that would succeed before
    // the close was handled.
    pump(300);
    EXPECT_TRUE(visible());
}

TEST_F(WindowTest, StartedHiddenThePageStillLoadsAndShowsWhenOpened) {
    MainWindow& window = open(true);
    wait_ready();
    EXPECT_FALSE(visible());
    // The view is marked as shown although its window is not.
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window.view())));
    show_main_window(&window);
    ASSERT_TRUE(wait_until([&] { return visible(); }));
    pump(300);
    Handle<cairo_surface_t, cairo_surface_destroy> shot;
    bool done = false;
    // The callback takes a single pointer, so both results travel as a pair of addresses. `done`
    // says that the callback ran, `shot` that it delivered a picture.
    std::pair<Handle<cairo_surface_t, cairo_surface_destroy>*, bool*> target(&shot, &done);
    webkit_web_view_get_snapshot(
        window.view(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* out =
                static_cast<std::pair<Handle<cairo_surface_t, cairo_surface_destroy>*, bool*>*>(
                    data);
            out->first->reset(
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
            *out->second = true;
        },
        &target);
    ASSERT_TRUE(wait_until([&] { return done; }));
    ASSERT_TRUE(shot);
    // Not blank: the heading's dark pixels are drawn.
    cairo_surface_flush(shot.get());
    const unsigned char* data = cairo_image_surface_get_data(shot.get());
    const int stride = cairo_image_surface_get_stride(shot.get());
    int dark = 0;
    // Looks at the top left 400 x 60 pixels only, and stops at the picture's edge if it is
    // smaller.
    for (int y = 0; y < 60 && y < cairo_image_surface_get_height(shot.get()); ++y) {
        for (int x = 0; x < 400 && x < cairo_image_surface_get_width(shot.get()); ++x) {
            // Rows are `stride` bytes apart and pixels 4 bytes, and byte 1 is green on a
            // little-endian machine. With a stride of 5120, the pixel at x 10, y 2 is read at 2 *
            // 5120 + 10 * 4 + 1 = 10281.
            if (data[y * stride + x * 4 + 1] < 80) ++dark;
        }
    }
    EXPECT_GT(dark, 100);
    // When the variable is set, the picture is also written to the path it holds, for a look by
    // eye.
    if (const char* out = g_getenv("TENDORA_TEST_SHOT"))
        cairo_surface_write_to_png(shot.get(), out);
}

// A TCP socket bound to a free loopback port.
int bound_loopback_socket(int& port) {
    // The port is left at zero in the zeroed address, so the system picks a free one at bind and
    // getsockname reads it back. The caller owns the descriptor and must close it; the socket is
    // not listening yet.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port = ntohs(address.sin_port);
    return fd;
}

// A loopback port nobody listens on, so outside addresses in tests send
// nothing off the machine.
int closed_loopback_port() {
    int port = 0;
    // The call fills in `port` before the socket is closed. The socket never listened, so a
    // connection to that port is refused.
    close(bound_loopback_socket(port));
    return port;
}

TEST_F(WindowTest, OutsideAddressesOpenOutsideAndThePageStays) {
    MainWindow& window = open();
    wait_ready();
    const std::string web = "http://127.0.0.1:" + std::to_string(closed_loopback_port());
    auto click = [](const std::string& href) {
        return "const a = document.createElement('a'); a.href = '" + href +
               "'; document.body.append(a); a.click();";
    };
    const std::string steps[] = {
        "window.open('" + web + "/wa.me/254700000001');",
        click("mailto:shop@example.com"),
        click(web + "/pay"),
        "const f = document.createElement('form'); f.method = 'post'; f.action = '" + web +
            "/form'; document.body.append(f); f.submit();",
        "location.href = '" + web + "/maps/dir';",
        "location.href = 'file:///etc/passwd';",
        // A web page in a frame stays in its frame.
        "const frame = document.createElement('iframe'); frame.src = '" + web +
            "/frame'; document.body.append(frame);",
    };
    // Each step gets its own pause, so the addresses arrive in the order of the steps and can be
    // compared as a list.
    for (const std::string& step : steps) {
        run_js(window.view(), step + " return 0;");
        pump(150);
    }
    pump(300);
    // Seven steps leave five entries: the file address is dropped without being opened anywhere,
    // and the frame's address is not handed outside.
    EXPECT_EQ(opened_,
              (std::vector<std::string>{web + "/wa.me/254700000001", "mailto:shop@example.com",
                                        web + "/pay", web + "/form", web + "/maps/dir"}));
    EXPECT_EQ(std::string(webkit_web_view_get_uri(window.view())), "tendora://app/");
    EXPECT_EQ(run_js(window.view(), "return document.title + ' ' + window.counter"),
              "ready host 0");
}

// A web server on loopback that answers every request with a small page.
class LoopbackWebServer {
  public:
    LoopbackWebServer() {
        // The socket listens before the thread starts, so a connection made right after
        // construction waits in the queue instead of being refused.
        fd_ = bound_loopback_socket(port_);
        EXPECT_EQ(listen(fd_, 16), 0);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackWebServer() {
        // The order matters: the flag ends the loop, the join waits until the thread is out of
        // poll and accept, and only then is the descriptor closed.
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int requests() const { return requests_; }

  private:
    void serve() {
        while (!stop_) {
            pollfd ready{fd_, POLLIN, 0};
            // The 50 ms limit brings the loop back to check stop_ even when nobody connects, so
            // the destructor is not kept waiting.
            if (poll(&ready, 1, 50) <= 0) continue;
            const int client = accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            char buffer[4096];
            // Counted before the reply goes out, so a page that has its answer is already in the
            // count. A connection that sends nothing is not counted.
            if (recv(client, buffer, sizeof buffer, 0) > 0) ++requests_;
            const char reply[] =
                "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                "<title>web</title><p>a web page</p>";
            // The minus one leaves out the string's closing zero, and MSG_NOSIGNAL keeps a browser
            // that has hung up from ending the test program with SIGPIPE. The reply carries no
            // length; closing the connection marks its end.
            send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
            close(client);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    // Atomic, like the counter below, because the test's thread and the server's thread both use
    // it.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

TEST_F(WindowTest, AnsweringWebPagesOpenOutsideButLoadInFrames) {
    LoopbackWebServer web;
    MainWindow& window = open();
    wait_ready();
    run_js(window.view(), "location.href = '" + web.origin() + "/shop'; return 0;");
    ASSERT_TRUE(wait_until([&] { return !opened_.empty(); }, 5000));
    // The load listener is attached before the frame enters the document, so the event cannot be
    // missed.
    const std::string answer = run_js(
        window.view(),
        "const frame = document.createElement('iframe'); frame.src = '" + web.origin() +
            "/frame';"
            "const loaded = new Promise((r) => frame.addEventListener('load', r, {once: true}));"
            "document.body.append(frame); await loaded; return document.title + ' ' + "
            "window.counter;");
    pump(200);
    EXPECT_EQ(answer, "ready host 0");
    EXPECT_EQ(opened_, (std::vector<std::string>{web.origin() + "/shop"}));
    EXPECT_EQ(std::string(webkit_web_view_get_uri(window.view())), "tendora://app/");
    EXPECT_EQ(web.requests(), 2);
}

TEST_F(WindowTest, FramesOfOtherOriginsGetNoBridge) {
    MainWindow& window = open();
    wait_ready();
    // A data: address gives the frame an opaque origin of its own. It posts back the types of the
    // message handler and the bridge object, and the parent listens before adding the frame so the
    // message is not lost.
    const std::string answer = run_js(
        window.view(),
        "const frame = document.createElement('iframe');"
        "frame.src = 'data:text/html,<script>' + encodeURIComponent("
        "  'const h = window.webkit && window.webkit.messageHandlers && "
        "window.webkit.messageHandlers.tendora;"
        "   parent.postMessage(\"frame \" + typeof h + \" \" + typeof window.tendoraHost, "
        "\"*\");') +"
        "  '</script>';"
        "const got = new Promise(r => addEventListener('message', e => r(e.data), {once: true}));"
        "document.body.append(frame); return await got;");
    EXPECT_EQ(answer, "frame undefined undefined");
}

TEST_F(WindowTest, PageScriptsSeeNeitherTheHandlerNorTheToken) {
    MainWindow& window = open();
    wait_ready();
    // A page script that wraps the page's own JSON and event functions still sees no token, and
    // finds no handler to post to; the page's calls keep working.
    const std::string answer =
        run_js(window.view(),
               "const seen = []; const stringify = JSON.stringify, dispatch = window.dispatchEvent;"
               "JSON.stringify = (...a) => { const s = stringify(...a); seen.push(s); return s; };"
               "window.dispatchEvent = function (e) { seen.push(String(e.detail)); return "
               "dispatch.call(this, e); };"
               "addEventListener('tendora-host-reply', e => seen.push(String(e.detail)));"
               "const r = await tendoraHost.invoke('echo', {text: 'x'});"
               "JSON.stringify = stringify; window.dispatchEvent = dispatch;"
               "const handler = window.webkit && window.webkit.messageHandlers && "
               "window.webkit.messageHandlers.tendora;"
               "return [typeof handler, seen.length > 0, seen.some(s => s.includes('token')), "
               "JSON.stringify(r)].join(' ');");
    // The `true` shows that the wrappers did capture something, so finding no token is not just
    // the result of an empty list.
    EXPECT_EQ(answer, "undefined true false {\"echo\":\"x\"}");
}

TEST_F(WindowTest, PageFacilitiesAnswerInsteadOfHanging) {
    MainWindow& window = open();
    wait_ready();
    // Each request settles to "ok", to the error's name, or to "hung" after 4 s. Geolocation code
    // 1 is a refused permission and is reported as "denied"; other codes become "unavailable".
    const std::string answer =
        run_js(window.view(),
               "const settle = (p) => Promise.race([p.then(() => 'ok', (e) => e.name || String(e)),"
               "  new Promise((r) => setTimeout(() => r('hung'), 4000))]);"
               "const camera = await settle(navigator.mediaDevices.getUserMedia({video: true}));"
               "const where = await settle(new Promise((ok, no) => "
               "navigator.geolocation.getCurrentPosition(ok,"
               "  (e) => no({name: e.code === 1 ? 'denied' : 'unavailable'}), {timeout: 2000})));"
               "const clip = await settle(navigator.clipboard.writeText('KES 250.00'));"
               "return [camera, where, clip].join(' ');");
    // The exact answers depend on the machine, for instance on whether it has a camera, so only
    // hanging and refusal are ruled out.
    EXPECT_EQ(answer.find("hung"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("NotAllowedError"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("denied"), std::string::npos) << answer;
}

TEST_F(WindowTest, ExportsAreSavedToDownloads) {
    MainWindow& window = open();
    wait_ready();
    fs::create_directories(dir_ / "Downloads");
    // Takes the name the page will ask for, so the export has to go to "orders (1).csv" and leave
    // this file as it is.
    std::ofstream(dir_ / "Downloads" / "orders.csv") << "older export\n";
    run_js(window.view(),
           "const a = document.createElement('a');"
           "a.href = URL.createObjectURL(new Blob(['order_number,total\\nOFF-1,250.00\\n'], {type: "
           "'text/csv'}));"
           "a.download = 'orders.csv'; document.body.append(a); a.click(); return 0;");
    const fs::path saved = dir_ / "Downloads" / "orders (1).csv";
    // A file can exist before it has content, so the size is checked too, and the pause after it
    // gives the rest of the write time to land.
    ASSERT_TRUE(wait_until([&] { return fs::exists(saved) && fs::file_size(saved) > 0; }, 5000));
    pump(200);
    std::ifstream in(saved);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "order_number,total\nOFF-1,250.00\n");
    std::ifstream older(dir_ / "Downloads" / "orders.csv");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "older export\n");
}

TEST_F(WindowTest, PrintFromAnInvisibleFrameWritesAPdfInAutomation) {
    // With a print folder set, the print call ends in a PDF file there, which a test can read
    // without a dialog.
    MainWindow& window = open(false, dir_ / "prints");
    wait_ready();
    run_js(window.view(),
           "const frame = document.createElement('iframe'); frame.style.display = 'none';"
           "document.body.append(frame);"
           "frame.contentDocument.body.innerHTML = '<h1>Receipt OFF-1</h1><p>Total KES 250.00</p>';"
           "frame.contentWindow.print(); return 0;");
    const fs::path pdf = dir_ / "prints" / "print-1.pdf";
    ASSERT_TRUE(wait_until([&] { return fs::exists(pdf) && fs::file_size(pdf) > 500; }, 10000));
    pump(300);
    std::ifstream in(pdf, std::ios::binary);
    // Five zeroed bytes of which at most four are read, so the text is terminated even if the read
    // falls short.
    char head[5] = {};
    in.read(head, 4);
    EXPECT_STREQ(head, "%PDF");
}

}  // namespace
}  // namespace tendora

namespace tendora {
namespace {

// A stand-in for the shop's server: HTTPS on loopback with a throw-away certificate, answering the
// health check and its CORS preflight for the app's origin.
class LoopbackTlsServer {
  public:
    explicit LoopbackTlsServer(const fs::path& dir) : cert_(dir / "cert.pem") {
        const std::string key = (dir / "key.pem").string();
        // Makes a self-signed certificate in the test's folder. The address goes into
        // subjectAltName because clients check an IP address there, and -nodes leaves the key
        // without a passphrase that Python would otherwise ask for.
        const std::string make_cert =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 "
            "-nodes -days 1 -subj /CN=127.0.0.1 -addext "
            "subjectAltName=IP:127.0.0.1 -keyout " +
            key + " -out " + cert_.string() + " 2>/dev/null";
        EXPECT_EQ(std::system(make_cert.c_str()), 0);
        // Binds to port 0 and prints the port the system chose. By then the socket is already
        // listening with TLS, so reading the port also means the server can be reached. The flush
        // is needed because output to a pipe is buffered.
        const char* script = R"PY(
import http.server, ssl, sys
class Health(http.server.BaseHTTPRequestHandler):
    def cors(self):
        self.send_header("Access-Control-Allow-Origin", "tendora://app")
        self.send_header("Access-Control-Allow-Headers", "Authorization, Content-Type")
    def do_OPTIONS(self):
        self.send_response(204); self.cors(); self.end_headers()
    def do_GET(self):
        body = b'{"ok":true,"service":"tendora-cloud"}'
        self.send_response(200); self.cors()
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body))); self.end_headers(); self.wfile.write(body)
    def log_message(self, *args): pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Health)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";
        std::string cert = cert_.string();
        // After -c and the script come the certificate and the key, which Python sees as
        // sys.argv[1] and sys.argv[2].
        char* argv[] = {const_cast<char*>("python3"),   const_cast<char*>("-c"),
                        const_cast<char*>(script),      cert.data(),
                        const_cast<char*>(key.c_str()), nullptr};
        int out = -1;
        GError* error = nullptr;
        EXPECT_TRUE(g_spawn_async_with_pipes(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                             nullptr, &pid_, nullptr, &out, nullptr, &error))
            << (error ? error->message : "");
        g_clear_error(&error);
        char line[16] = {};
        // Reads one byte at a time up to the newline and keeps the last byte zero. For "43211" and
        // a newline, atoi stops at the newline and gives 43211. If the script ends without
        // printing, the line stays empty and the port is 0.
        for (size_t n = 0; n + 1 < sizeof line && read(out, line + n, 1) == 1 && line[n] != '\n';)
            ++n;
        close(out);
        port_ = std::atoi(line);
    }
    ~LoopbackTlsServer() {
        // The pid stays 0 when the spawn failed, and kill with 0 would signal this program's whole
        // process group. GLib reaps the child itself with these spawn flags, so there is no
        // waitpid.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            g_spawn_close_pid(pid_);
        }
    }
    std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }
    const fs::path& certificate() const { return cert_; }

  private:
    fs::path cert_;
    GPid pid_ = 0;
    int port_ = 0;
};

TEST_F(WindowTest, ThePageReachesAServerChosenAtRunTimeOverHttpsWithACertificateItTrusts) {
    LoopbackTlsServer server(dir_);
    // Port 0 means the server never reported one, so the test stops here instead of failing later
    // with a less clear message.
    ASSERT_NE(server.origin(), "https://127.0.0.1:0");
    MainWindow& window = open();
    wait_ready();
    // A bearer token makes the request cross-origin with a preflight, as the client's are.
    const std::string health = "const r = await fetch('" + server.origin() +
                               "/api/v1/health', {headers: {Authorization: 'Bearer t'}})"
                               "  .then(r => r.json()).then(b => 'ok ' + b.ok, e => e.name);"
                               "return r;";
    // A certificate the system does not trust is refused, as for any web page.
    EXPECT_EQ(run_js(window.view(), health), "TypeError");
    // Trusted (as an installed shop authority would make it), the same address answers.
    GError* error = nullptr;
    Handle<GTlsCertificate, g_object_unref> cert(
        g_tls_certificate_new_from_file(server.certificate().c_str(), &error));
    ASSERT_TRUE(cert) << (error ? error->message : "");
    // The exception holds for this web context and this host with this one certificate. The same
    // script then runs again, so trust is the only thing that changed between the two answers.
    webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(window.view()),
                                                      cert.get(), "127.0.0.1");
    EXPECT_EQ(run_js(window.view(), health), "ok true");
    EXPECT_EQ(std::string(webkit_web_view_get_uri(window.view())), "tendora://app/");
}

}  // namespace
}  // namespace tendora
