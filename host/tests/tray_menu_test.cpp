/*
 * Runs the tray menu handler and the XDG autostart class directly, without a window system. A menu
 * id goes into handle_tray_menu along with a context pointing at recording fakes, and the tests
 * compare the calls, exit codes and check marks that come out. The autostart tests use real files
 * in a temporary folder; one of them puts the real class behind the menu, so a failed write can be
 * followed up to the mark.
 */
#include "tray_menu.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "xdg_autostart.h"

namespace tendora {
namespace {

// Each call is recorded before the failure is returned, so a call that fails still appears in
// `calls` in its place.
struct FakeWindow : MainWindowControl {
    std::vector<std::string> calls;
    bool fail = false;
    Status record(const char* what) {
        calls.push_back(what);
        if (fail) return Error{"no window system"};
        return ok_status();
    }
    Status show() override { return record("show"); }
    Status unminimize() override { return record("unminimize"); }
    Status focus() override { return record("focus"); }
};

// The desktop's side of launch-at-login; `refuse` makes every change fail.
struct FakeLaunch : LaunchAtLogin {
    bool enabled = false;
    bool refuse = false;
    // Fails only the query; enable and disable still work, which lets a test set the real state
    // apart from the reported one.
    bool query_fails = false;
    Result<bool> is_enabled() override {
        if (query_fails) return Error{"no session"};
        return enabled;
    }
    Status enable() override {
        if (refuse) return Error{"refused"};
        enabled = true;
        return ok_status();
    }
    Status disable() override {
        if (refuse) return Error{"refused"};
        enabled = false;
        return ok_status();
    }
};

// Keeps the whole history of marks, so a repeated mark with the same value is seen too.
struct FakeMark : CheckMark {
    std::vector<bool> marks;
    Status set_checked(bool checked) override {
        marks.push_back(checked);
        return ok_status();
    }
};

struct Fixture {
    FakeWindow window;
    FakeLaunch launch;
    FakeMark mark;
    std::vector<int> exits;
    // Holds addresses of the members above and a lambda bound to this Fixture, so a copy would
    // still drive the first one's fakes.
    TrayMenuContext context{&window, &launch, &mark,
                            [this](int status) { exits.push_back(status); }};
};

TEST(TrayMenu, OpenShowsUnminimisesAndFocusesEvenWhenEachFails) {
    Fixture f;
    // With show failing first, a handler that stopped at the first error would record only "show".
    f.window.fail = true;
    handle_tray_menu("open", f.context);
    EXPECT_EQ(f.window.calls, (std::vector<std::string>{"show", "unminimize", "focus"}));
    EXPECT_TRUE(f.exits.empty());
}

TEST(TrayMenu, QuitExitsWithZeroAndUnknownIdsDoNothing) {
    Fixture f;
    // Begins with "open", so a match by prefix instead of the whole id would be caught here.
    handle_tray_menu("open-settings", f.context);
    handle_tray_menu("", f.context);
    EXPECT_TRUE(f.window.calls.empty());
    EXPECT_TRUE(f.exits.empty());
    handle_tray_menu("quit", f.context);
    EXPECT_EQ(f.exits, (std::vector<int>{0}));
}

TEST(TrayMenu, AutostartTogglesAndMarksWhatTheDesktopReports) {
    Fixture f;
    handle_tray_menu("autostart", f.context);
    EXPECT_TRUE(f.launch.enabled);
    handle_tray_menu("autostart", f.context);
    EXPECT_FALSE(f.launch.enabled);
    EXPECT_EQ(f.mark.marks, (std::vector<bool>{true, false}));

    // Enabled is false at this point: the refused enable leaves it false and the mark is false.
    // Then it is set to true by hand, the refused disable leaves it true and the mark is true.
    f.launch.refuse = true;
    handle_tray_menu("autostart", f.context);
    f.launch.enabled = true;
    handle_tray_menu("autostart", f.context);
    EXPECT_EQ(f.mark.marks, (std::vector<bool>{true, false, false, true}));

    // A query that fails counts as "off": the toggle registers, and the mark stays clear.
    f.launch = FakeLaunch{};
    f.launch.query_fails = true;
    handle_tray_menu("autostart", f.context);
    EXPECT_TRUE(f.launch.enabled);
    // The mark is clear although the fake is now enabled, because it follows the query and not the
    // toggle's own result.
    EXPECT_FALSE(f.mark.marks.back());
    EXPECT_FALSE(launch_at_login_enabled(f.launch));
}

TEST(TrayMenu, OpenWithoutAWindowDoesNothing) {
    TrayMenuContext context;
    handle_tray_menu("open", context);
    handle_tray_menu("autostart", context);
    show_main_window(nullptr);
}

class XdgAutostartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and is
        // copied only after the call.
        char pattern[] = "/tmp/tendora-autostart-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(XdgAutostartTest, EnableWritesAnEntryStartingMinimisedAndDisableRemovesIt) {
    XdgAutostart autostart(dir_, "ke.tendora.Seller", "/opt/tendora/bin/tendora");
    ASSERT_TRUE(autostart.is_enabled().ok());
    EXPECT_FALSE(autostart.is_enabled().value());
    EXPECT_TRUE(autostart.disable().ok());  // nothing to remove is fine

    ASSERT_TRUE(autostart.enable().ok());
    EXPECT_EQ(autostart.entry_path(), dir_ / "autostart" / "ke.tendora.Seller.desktop");
    EXPECT_TRUE(autostart.is_enabled().value());
    const std::string entry = slurp(autostart.entry_path());
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    // The newlines on both sides pin Exec to a whole line, with nothing before or after it.
    EXPECT_NE(entry.find("\nExec=\"/opt/tendora/bin/tendora\" --minimized\n"), std::string::npos)
        << entry;
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);

    ASSERT_TRUE(autostart.disable().ok());
    EXPECT_FALSE(std::filesystem::exists(autostart.entry_path()));
    EXPECT_FALSE(autostart.is_enabled().value());
}

TEST_F(XdgAutostartTest, HiddenEntryCountsAsOffAndEnablingReplacesIt) {
    XdgAutostart autostart(dir_, "ke.tendora.Seller", "/usr/bin/tendora");
    // The entry below is written by hand, and an ofstream does not create missing folders.
    std::filesystem::create_directories(dir_ / "autostart");
    std::ofstream(autostart.entry_path()) << "[Desktop Entry]\nType=Application\nExec=tendora\n"
                                          << "[Desktop Action x]\nHidden=false\n";
    EXPECT_TRUE(autostart.is_enabled().value());
    // The temporary stream truncates the file and closes at the end of the statement, so the text
    // is on disk before the query. The spaces around the equals sign must be accepted.
    std::ofstream(autostart.entry_path())
        << "[Desktop Entry]\nType=Application\nHidden = true\nExec=tendora\n";
    EXPECT_FALSE(autostart.is_enabled().value());
    ASSERT_TRUE(autostart.enable().ok());
    EXPECT_TRUE(autostart.is_enabled().value());
}

TEST_F(XdgAutostartTest, RefusedChangeLeavesTheMarkOnTheRealState) {
    // A file where the autostart folder should be: the desktop cannot take the entry.
    std::ofstream(dir_ / "autostart") << "not a folder";
    XdgAutostart autostart(dir_, "ke.tendora.Seller", "/usr/bin/tendora");
    FakeMark mark;
    TrayMenuContext context{nullptr, &autostart, &mark, nullptr};
    handle_tray_menu("autostart", context);
    EXPECT_EQ(mark.marks, (std::vector<bool>{false}));
}

TEST(XdgAutostartExec, QuotesTheExecutableByDesktopEntryRules) {
    EXPECT_EQ(autostart_exec_line("/usr/bin/tendora"), "\"/usr/bin/tendora\" --minimized");
    EXPECT_EQ(autostart_exec_line("/home/a b/tendora"), "\"/home/a b/tendora\" --minimized");
    // Two layers of escaping: quoting turns $ into \$, then the string rules double that
    // backslash, giving \\$. A lone backslash in the path therefore ends up as four, and a percent
    // sign is doubled because it starts a field code.
    EXPECT_EQ(autostart_exec_line("/x/$HOME`\"/t"), "\"/x/\\\\$HOME\\\\`\\\\\"/t\" --minimized");
    EXPECT_EQ(autostart_exec_line("/x/back\\slash"), "\"/x/back\\\\\\\\slash\" --minimized");
    EXPECT_EQ(autostart_exec_line("/x/100%/t"), "\"/x/100%%/t\" --minimized");
}

}  // namespace
}  // namespace tendora
