/*
 * Checks command-line parsing: the minimized flag counts only when spelled exactly, and the
 * automation options take effect only when the second argument of parse_command_line is true.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace tendora {
namespace {

TEST(CommandLine, MinimizedIsAnExactMatchAnywhere) {
    struct Case {
        std::vector<std::string> args;
        bool minimized;
    };
    const Case cases[] = {
        {{}, false},
        {{"--minimized"}, true},
        {{"--foo", "x", "--minimized"}, true},
        {{"--minimized", "--minimized"}, true},
        {{"--Minimized"}, false},
        {{"--minimised"}, false},
        {{"-minimized"}, false},
        {{"--minimized="}, false},
        {{"--minimizedx"}, false},
        {{" --minimized"}, false},
        {{"minimized"}, false},
    };
    for (const auto& c : cases) {
        // The failure label falls back to "(none)" because back() on an empty vector is undefined.
        EXPECT_EQ(has_minimized_flag(c.args), c.minimized)
            << (c.args.empty() ? "(none)" : c.args.back());
    }
}

TEST(CommandLine, ShippedBuildIgnoresAutomationArguments) {
    // The ignored options stand before --minimized to show that parsing carries on past them.
    const auto options =
        parse_command_line({"--automation", "--data-dir", "/tmp/x", "--minimized"}, false);
    EXPECT_TRUE(options.minimized);
    EXPECT_FALSE(options.automation);
    EXPECT_FALSE(options.data_dir);
}

TEST(CommandLine, AutomationBuildTakesDataDirInBothForms) {
    auto options = parse_command_line({"--automation", "--data-dir", "/tmp/a"}, true);
    EXPECT_TRUE(options.automation);
    EXPECT_EQ(options.data_dir.value_or(""), "/tmp/a");
    options = parse_command_line({"--data-dir=/tmp/b"}, true);
    EXPECT_FALSE(options.automation);
    EXPECT_EQ(options.data_dir.value_or(""), "/tmp/b");
    // With no value, or an empty one, data_dir stays unset instead of becoming an empty path.
    EXPECT_FALSE(parse_command_line({"--data-dir"}, true).data_dir);
    EXPECT_FALSE(parse_command_line({"--data-dir="}, true).data_dir);
}

}  // namespace
}  // namespace tendora
