/*
 * Turns the argument list, from which run has already removed the program name, into HostOptions.
 */
#include "command_line.h"

#include <algorithm>

#include "settings.h"

namespace tendora {

bool has_minimized_flag(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), settings::kMinimizedFlag) != args.end();
}

HostOptions parse_command_line(const std::vector<std::string>& args, bool automation_build) {
    HostOptions options;
    options.minimized = has_minimized_flag(args);
    if (!automation_build) return options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--automation") {
            options.automation = true;
        } else if (arg == "--data-dir" && i + 1 < args.size()) {
            // Stepping i past the folder keeps it from being read as an option itself. A repeated
            // option overwrites the earlier value.
            options.data_dir = args[++i];
        } else if (arg.starts_with("--data-dir=")) {
            options.data_dir = arg.substr(std::string("--data-dir=").size());
        }
    }
    // "--data-dir=" with nothing after it counts as not given, so the default folders and
    // application id apply.
    if (options.data_dir && options.data_dir->empty()) options.data_dir.reset();
    return options;
}

}  // namespace tendora
