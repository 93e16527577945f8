// Process entry of the desktop host.
#pragma once

namespace tendora {

struct BuildVariant {
    // Automation builds accept WebDriver, `--data-dir` and the test
    // environment variables; the shipped build knows only `--minimized`.
    bool automation = false;
};

// Returns only when the application exits; the status is 0 after Quit.
int run(int argc, char** argv, BuildVariant variant);

}  // namespace tendora
