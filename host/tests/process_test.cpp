// The real host process (tendora-test-host) driven from outside: the tray
// menu over D-Bus through a stand-in tray host, --minimized, a second launch,
// Quit, and a WebDriver session on the automation build. Each scenario lives in tray_driver.py.
#include <glib.h>
#include <sys/wait.h>

#include <string>

#include <gtest/gtest.h>

namespace {

class ProcessTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ProcessTest, Scenario) {
    if (!g_getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
    if (!g_file_test("/usr/bin/python3", G_FILE_TEST_IS_EXECUTABLE)) GTEST_SKIP() << "no python3";
    const char* argv[] = {"/usr/bin/python3", TEST_DRIVER_SCRIPT, GetParam(), TEST_HOST_BINARY,
                          nullptr};
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    GError* error = nullptr;
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr,
                             nullptr, &out, &err, &status, &error))
        << (error ? error->message : "");
    const std::string output = out ? out : "";
    const std::string errors = err ? err : "";
    g_free(out);
    g_free(err);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << output;
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << output << errors;
    EXPECT_NE(output.find("PASS"), std::string::npos) << output << errors;
}

INSTANTIATE_TEST_SUITE_P(Host, ProcessTest,
                         ::testing::Values("tray_menu", "minimized", "open_from_tray",
                                           "second_launch", "no_tray_minimized", "tray_lost",
                                           "webdriver"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
