#include "install/Uninstall.h"

#include "client/CommandLine.h"
#include "client/InstallPlaces.h"
#include "client/Places.h"
#include "framework/File.h"
#include "framework/Handles.h"
#include "framework/Process.h"
#include "framework/Strings.h"
#include "install/Install.h"
#include "install/ShellOps.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace install {

namespace {

// How long stage 2 keeps trying to delete the installed executable while stage 1,
// which runs from it, is still ending.
constexpr DWORD kExeReleaseWaitMs = 10000;

// Deletes the installed executable. Stage 1 starts stage 2 before it ends, so the
// file may still be in use for a moment: retry while it is, never for long. True
// when the file is gone (or was never there).
bool DeleteInstalledExe(const std::wstring& path)
{
    if (!::PathFileExistsW(path.c_str()))
        return true;
    fw::RetryWhileInUse([&] { return ::DeleteFileW(path.c_str()) != FALSE; }, kExeReleaseWaitMs);
    return !::PathFileExistsW(path.c_str());
}

void DeleteIfEmpty(const std::wstring& folder)
{
    if (::PathFileExistsW(folder.c_str()) && fw::IsFolderEmpty(folder))
        DeleteFolderAndNotify(folder);
}

// Removes the Uninstall entry below `root`; a key that is not there or may not be
// removed (the machine's, without administrator rights) stays as it is.
void DeleteUninstallEntry(HKEY root)
{
    fw::ScopedRegKey list;
    if (::RegOpenKeyExW(root, client::kUninstallKeyPath, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, list.put()) ==
        ERROR_SUCCESS)
        ::RegDeleteKeyExW(list.get(), client::RegistryKeyName().c_str(), KEY_WOW64_64KEY, 0);
}

bool SamePath(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// What only the client folder's own installation leaves besides its files: the
// update's temporary file, the client folders once empty, the profile mirror,
// and this stage-2 copy, which the system deletes at the next restart where it
// lets us (a later start of the client deletes it otherwise).
void RemoveClientLeftovers(const std::wstring& appData)
{
    ::DeleteFileW(client::UpdateTempExeFor(appData).c_str());
    const std::vector<std::wstring> levels = client::InstallFolderLevels(appData);
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        DeleteIfEmpty(*level);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, client::ProfileKeyPath().c_str());

    const std::wstring self = fw::ModulePath();
    if (SamePath(self, client::UninstallTempExeFor(appData)))
        ::MoveFileExW(self.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

} // namespace

bool HandOverToStage2()
{
    const std::wstring self = fw::ModulePath();
    const std::wstring appData = client::GetAppDataFolder();
    if (appData.empty() || self.empty())
        return false;

    const std::wstring cacheFolder = client::CacheFolderFor(appData);
    if (!::PathFileExistsW(cacheFolder.c_str()))
        ::CreateDirectoryW(cacheFolder.c_str(), nullptr);
    const std::wstring copy = client::UninstallTempExeFor(appData);
    if (!::CopyFileW(self.c_str(), copy.c_str(), FALSE))
        return false;
    if (!fw::StartDetachedProcess(copy, client::UninstallStage2CommandLine(self)))
        return false;

    DeleteUninstallEntry(HKEY_CURRENT_USER);
    DeleteUninstallEntry(HKEY_LOCAL_MACHINE);
    return true;
}

bool RemoveInstallation(const std::wstring& installedExe)
{
    // First the executable: while another copy of the client runs it, it cannot
    // go, and removing the rest around it would leave a client that neither starts
    // from a shortcut nor appears in the list of installed programs.
    const std::wstring appData = client::GetAppDataFolder();
    const bool clientsOwn =
        !appData.empty() && SamePath(installedExe, client::InstalledExePath(client::InstallFolder(appData)));
    if (!installedExe.empty() && !DeleteInstalledExe(installedExe)) {
        // Stage 1 removed the entry when it handed over; the client stays, so does
        // its entry.
        if (clientsOwn)
            WriteUninstallEntry(installedExe);
        return false;
    }

    // A folder the shell cannot give skips the steps built on it.
    const auto desktop = ShellFolderPath(CSIDL_DESKTOP);
    if (desktop)
        DeleteFolderAndNotify(*desktop + L"\\" + client::DesktopShortcutName());
    const auto programs = ShellFolderPath(CSIDL_PROGRAMS);
    if (programs) {
        const std::wstring folder = client::StartMenuFolder(*programs);
        DeleteFolderAndNotify(folder + L"\\" + client::UninstallShortcutName());
        DeleteFolderAndNotify(folder + L"\\" + client::GameShortcutName());
    }

    // Without a folder in front of the name there is no "res" beside it to remove
    // (never the "\res" at the root of the current drive).
    const size_t slash = installedExe.find_last_of(L'\\');
    if (slash != std::wstring::npos && slash > 0)
        DeleteFolderAndNotify(installedExe.substr(0, slash) + L"\\res");

    if (programs) {
        DeleteIfEmpty(client::StartMenuFolder(*programs));
        DeleteIfEmpty(client::StartMenuPlatformFolder(*programs));
    }

    // A path given by hand elsewhere names no client folder: nothing more of ours
    // lies around it.
    if (clientsOwn)
        RemoveClientLeftovers(appData);
    return true;
}

void RemoveLeftOverUninstallCopy()
{
    const std::wstring appData = client::GetAppDataFolder();
    if (appData.empty())
        return;
    const std::wstring copy = client::UninstallTempExeFor(appData);
    if (!SamePath(fw::ModulePath(), copy))
        ::DeleteFileW(copy.c_str());
}

} // namespace install
