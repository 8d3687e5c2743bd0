// What the installation leaves on the machine, spelled out independently of the
// code that makes it, and how to remove all of it between tests.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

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
// Start-menu folders, the Uninstall entries (the user's and the machine's), the
// profile mirror and the uninstall copy.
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

// The Uninstall entry, in the current user's key (the client is installed per
// user); the same key under HKEY_LOCAL_MACHINE is where older versions wrote it.
inline constexpr wchar_t kUninstallEntry[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\HalvexOrvane";
bool UninstallEntryExists(HKEY root = HKEY_CURRENT_USER);
// A REG_SZ value of the Uninstall entry; no value when it is missing.
std::optional<std::wstring> UninstallEntryValue(const wchar_t* name);
// A REG_DWORD value of the Uninstall entry; no value when it is missing.
std::optional<DWORD> UninstallEntryNumber(const wchar_t* name);
bool WriteUninstallEntryValue(const wchar_t* name, const std::wstring& value, HKEY root = HKEY_CURRENT_USER);

// The application's registry profile, where the mirrors of the entry live.
inline constexpr wchar_t kProfileKey[] = L"Software\\HalvexOrvane";
bool RegistryKeyExists(HKEY root, const std::wstring& path);

// The programs Wine's own uninstaller lists ("uninstaller --list": one line of
// key|||display name each), as the system's list of installed programs shows them.
std::wstring InstalledProgramsList();

bool PathExists(const std::wstring& path);

// The names of the files and folders in `folder` (without "." and "..").
std::vector<std::wstring> NamesIn(const std::wstring& folder);

// The 1 MiB volume that tests/install/small-volume mounted on `linuxPath`, as a
// Windows path; no value when the machine could not mount one.
std::optional<std::wstring> SmallVolume(const std::wstring& linuxPath);

} // namespace testing_support
