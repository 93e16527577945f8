// Launch-at-login on freedesktop desktops: an autostart entry in the user's
// config folder that starts the host with exactly `--minimized`.
#pragma once

#include <filesystem>
#include <string>

#include "tray_menu.h"

namespace tendora {

class XdgAutostart final : public LaunchAtLogin {
  public:
    // `config_dir` is $XDG_CONFIG_HOME (or ~/.config); the entry is
    // config_dir/autostart/<app_id>.desktop.
    XdgAutostart(const std::filesystem::path& config_dir, const std::string& app_id,
                 std::string executable);

    // Enabled means the entry exists and is not hidden.
    Result<bool> is_enabled() override;
    Status enable() override;
    Status disable() override;

    const std::filesystem::path& entry_path() const { return entry_; }

  private:
    std::filesystem::path entry_;
    std::string executable_;
};

// The Exec= value for `executable --minimized`, quoted by the desktop entry rules.
std::string autostart_exec_line(const std::string& executable);

}  // namespace tendora
