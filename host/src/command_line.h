// Reading the host's command line, once, at start-up.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tendora {

struct HostOptions {
    bool minimized = false;
    // Automation builds only: storage folder of one test run, and whether
    // WebDriver may take control of the web view.
    std::optional<std::string> data_dir;
    bool automation = false;
};

// `--minimized` counts only as an exact match, at any position.
bool has_minimized_flag(const std::vector<std::string>& args);

// The shipped build knows `--minimized` alone and ignores everything else;
// the automation build also takes `--data-dir DIR` and `--automation`.
HostOptions parse_command_line(const std::vector<std::string>& args, bool automation_build);

}  // namespace tendora
