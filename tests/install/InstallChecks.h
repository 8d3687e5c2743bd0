// What the installation leaves on the machine, spelled out independently of the
// code that makes it, and how to remove all of it between tests.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace testing_support {

struct InstallPlaces {
    std::wstring appData;
    std::wstring clientFolder;   // no trailing backslash
    std::wstring installedExe;   // clientFolder\Orvane.exe
    std::wstring res;
    std::wstring desktopLink;    // <desktop>\Halvex《Orvane》.lnk
    std::wstring platformFolder; // <programs>\Halvex
    std::wstring startMenu;      // <programs>\Halvex\Orvane
    std::wstring gameLink;       // ...\Orvane.lnk
    std::wstring uninstallLink;  // ...\卸载-Orvane.lnk
    std::wstring uninstallCopy;  // <appData>\cache\ktqvrztmpu.exe
};
InstallPlaces Places();

// Removes the client folder's executable and res folder, the shortcuts, the
// Start-menu folders, the Uninstall entry, the profile mirror and the uninstall copy.
void RemoveInstallation();

struct ShortcutInfo {
    std::wstring target;
    std::wstring arguments;
    std::wstring iconPath;
    int iconIndex = -1;
    int showCommand = 0;
};
// A shortcut file read back through IShellLinkW; no value when it cannot be loaded.
std::optional<ShortcutInfo> ReadShortcut(const std::wstring& path);

inline constexpr wchar_t kUninstallEntry[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\HalvexOrvane";
bool UninstallEntryExists();
// A REG_SZ value of the Uninstall entry; no value when it is missing.
std::optional<std::wstring> UninstallEntryValue(const wchar_t* name);
bool WriteUninstallEntryValue(const wchar_t* name, const std::wstring& value);

bool PathExists(const std::wstring& path);

} // namespace testing_support
