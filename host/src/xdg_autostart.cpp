/*
 * Keeps launch at login as a desktop entry on disk; each call looks at or changes the file itself,
 * so edits made by the user or the desktop are seen at once. enable writes a whole entry whose
 * command comes from autostart_exec_line, disable deletes it, and is_enabled reads it back. A
 * missing file is a normal state for all of them, not an error.
 */
#include "xdg_autostart.h"

#include <fstream>
#include <sstream>

#include "settings.h"

namespace fs = std::filesystem;

namespace tendora {

namespace {

// Stripping carriage returns lets files with CRLF line ends parse too. Blank input returns early,
// before npos could enter the length arithmetic.
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Hidden=true in the [Desktop Entry] group means the user (or the desktop's
// settings) switched the entry off without deleting it.
bool entry_is_hidden(std::istream& in) {
    std::string line;
    bool in_main_group = false;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Another group, such as a desktop action, may carry its own keys; they are skipped
            // until the main group's header is met.
            in_main_group = line == "[Desktop Entry]";
            continue;
        }
        if (!in_main_group) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The first Hidden key decides. Both sides are trimmed, so "Hidden = true" counts as well.
        if (trim(line.substr(0, eq)) == "Hidden") return trim(line.substr(eq + 1)) == "true";
    }
    return false;
}

}  // namespace

// For example, /opt/a$b is first quoted as "/opt/a\$b" and then written as "/opt/a\\$b"
// --minimized.
std::string autostart_exec_line(const std::string& executable) {
    // Inside quotes a desktop entry escapes " ` $ \ with a backslash;
    // the string escape of the key file then doubles every backslash again.
    std::string quoted = "\"";
    for (char c : executable) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A single percent sign would start a field code such as %f; doubled, it stands for
        // itself.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += "\"";
    std::string escaped;
    for (char c : quoted) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped + " " + settings::kMinimizedFlag;
}

XdgAutostart::XdgAutostart(const fs::path& config_dir, const std::string& app_id,
                           std::string executable)
    : entry_(config_dir / "autostart" / (app_id + ".desktop")),
      executable_(std::move(executable)) {}

Result<bool> XdgAutostart::is_enabled() {
    std::error_code ec;
    const auto status = fs::status(entry_, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return Error{ec.message()};
    if (!fs::exists(status)) return false;
    if (!fs::is_regular_file(status)) return Error{entry_.string() + " is not a file"};
    std::ifstream in(entry_);
    if (!in) return Error{"cannot read " + entry_.string()};
    return !entry_is_hidden(in);
}

Status XdgAutostart::enable() {
    std::error_code ec;
    fs::create_directories(entry_.parent_path(), ec);
    if (ec) return Error{ec.message()};
    std::ostringstream entry;
    entry << "[Desktop Entry]\n"
          << "Type=Application\n"
          << "Name=" << settings::kProductName << "\n"
          << "Exec=" << autostart_exec_line(executable_) << "\n"
          << "Icon=" << settings::kApplicationId << "\n"
          << "Terminal=false\n"
          << "X-GNOME-Autostart-enabled=true\n";
    // Written beside the entry and renamed, so a crash never leaves half an entry.
    const fs::path tmp = entry_.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return Error{"cannot write " + tmp.string()};
        out << entry.str();
        // Flushing brings out write errors, such as a full disk, while the old entry is still in
        // place.
        out.flush();
        if (!out) {
            fs::remove(tmp, ec);
            return Error{"cannot write " + tmp.string()};
        }
    }
    // The rename replaces any existing entry, so enabling also brings back one marked Hidden=true.
    fs::rename(tmp, entry_, ec);
    if (ec) {
        // A separate code keeps the clean-up from overwriting the rename error returned below.
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return Error{ec.message()};
    }
    return ok_status();
}

Status XdgAutostart::disable() {
    std::error_code ec;
    // Removing an entry that does not exist leaves ec clear, so disabling twice succeeds.
    fs::remove(entry_, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return Error{ec.message()};
    return ok_status();
}

}  // namespace tendora
