// The host's whole configuration: fixed at build time, no settings file.
#pragma once

namespace tendora::settings {

inline constexpr const char* kProductName = "Tendora";
inline constexpr const char* kVersion = "1.7.0";
inline constexpr const char* kApplicationId = "ke.tendora.Seller";
inline constexpr const char* kMainWindowLabel = "main";
inline constexpr int kInitialWidth = 1280;
inline constexpr int kInitialHeight = 800;
inline constexpr int kMinWidth = 400;
inline constexpr int kMinHeight = 600;

// Local storage and IndexedDB are keyed by scheme and host: never change them.
inline constexpr const char* kScheme = "tendora";
inline constexpr const char* kSchemeHost = "app";
inline constexpr const char* kOrigin = "tendora://app";
// The entry page, index.html, served at the root so the client routes "/".
inline constexpr const char* kEntryUri = "tendora://app/";

inline constexpr const char* kTrayId = "main-tray";
inline constexpr const char* kTrayTooltip = "Tendora - offline sync active";
inline constexpr const char* kOpenItemLabel = "Open Tendora";
inline constexpr const char* kAutostartItemLabel = "Start with Windows";
inline constexpr const char* kQuitItemLabel = "Quit Tendora";

inline constexpr const char* kMinimizedFlag = "--minimized";

// Without a tray host, how long a --minimized start waits for one to appear
// before it falls back to a minimised window.
inline constexpr unsigned kTrayGraceMs = 3000;

// Folder name under the user's data and cache directories for web-view storage.
inline constexpr const char* kDataFolder = "tendora";

}  // namespace tendora::settings
