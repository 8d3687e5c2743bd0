#include "install/Uninstall.h"

#include "client/CommandLine.h"
#include "client/InstallPlaces.h"
#include "client/PageEngine.h"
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

#include <iterator>

namespace install {

namespace {

// How long stage 2 keeps trying to delete the installed executable while stage 1,
// which runs from it, is still ending.
constexpr DWORD kExeReleaseWaitMs = 10000;

// Deletes the installed executable. Stage 1 starts stage 2 before it ends, so the
// file may still be in use for a moment: retry while it is, never for long.
Removal DeleteInstalledExe(const std::wstring& path)
{
    if (!::PathFileExistsW(path.c_str()))
        return Removal::Done;
    if (fw::RetryWhileInUse(path, [&] { return ::DeleteFileW(path.c_str()) != FALSE; }, kExeReleaseWaitMs))
        return Removal::Done;
    const DWORD error = ::GetLastError();
    if (!::PathFileExistsW(path.c_str()))
        return Removal::Done;
    return error == ERROR_ACCESS_DENIED && !fw::IsHeldByAnotherProcess(path) ? Removal::Denied : Removal::InUse;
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
// update's temporary file, the client folders once empty, the page engine's
// feature controls and the profile mirror.
// (This stage-2 copy goes once stage 2 has ended: RemoveStage2CopyAfterExit.)
void RemoveClientLeftovers(const std::wstring& appData)
{
    ::DeleteFileW(client::UpdateTempExeFor(appData).c_str());
    const std::vector<std::wstring> levels = client::InstallFolderLevels(appData);
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        DeleteIfEmpty(*level);
    // The list of names the page engine was chosen for lives in the profile key.
    client::ForgetPageEngineChoices();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, client::ProfileKeyPath().c_str());
}

std::wstring SystemProgram(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, static_cast<UINT>(std::size(folder)));
    if (length == 0 || length >= std::size(folder))
        return std::wstring();
    return std::wstring(folder, length) + L"\\" + name;
}

// The command processor's work once stage 2 has gone: delete the copy after
// about a second (stage 2 ends right after starting it), again after two and
// eight more while it is still there, then remove the cache folder if that left
// it empty. The paths come from the environment and stand inside quotes, where
// the command processor takes every character but a quote (which no path holds)
// as it is, so nothing in a profile path (& | ^ ( ) ...) becomes a command. A
// chain of steps rather than a loop: the plainest form every command processor
// reads alike.
constexpr wchar_t kCopyVariable[] = L"ORVANE_STAGE2_COPY";
constexpr wchar_t kCacheVariable[] = L"ORVANE_STAGE2_CACHE";
constexpr wchar_t kRemovalCommand[] =
    L"/d /q /s /c \""
    L"ping -n 2 127.0.0.1 >nul & del /f /q \"%ORVANE_STAGE2_COPY%\" >nul 2>&1 & "
    L"(if exist \"%ORVANE_STAGE2_COPY%\" ping -n 3 127.0.0.1 >nul) & "
    L"del /f /q \"%ORVANE_STAGE2_COPY%\" >nul 2>&1 & "
    L"(if exist \"%ORVANE_STAGE2_COPY%\" ping -n 9 127.0.0.1 >nul) & "
    L"del /f /q \"%ORVANE_STAGE2_COPY%\" >nul 2>&1 & "
    L"rd \"%ORVANE_STAGE2_CACHE%\" >nul 2>&1\"";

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
    if (fw::CopyFileData(self, copy) != ERROR_SUCCESS)
        return false;
    if (!fw::StartDetachedProcess(copy, client::UninstallStage2CommandLine(self)))
        return false;

    DeleteUninstallEntry(HKEY_CURRENT_USER);
    DeleteUninstallEntry(HKEY_LOCAL_MACHINE);
    return true;
}

Removal RemoveInstallation(const std::wstring& installedExe)
{
    // First the executable: while another copy of the client runs it, it cannot
    // go, and removing the rest around it would leave a client that neither starts
    // from a shortcut nor appears in the list of installed programs.
    const std::wstring appData = client::GetAppDataFolder();
    const bool clientsOwn =
        !appData.empty() && SamePath(installedExe, client::InstalledExePath(client::InstallFolder(appData)));
    const Removal exe = installedExe.empty() ? Removal::Done : DeleteInstalledExe(installedExe);
    if (exe != Removal::Done) {
        // Stage 1 removed the entry when it handed over; the client stays, so does
        // its entry.
        if (clientsOwn)
            WriteUninstallEntry(installedExe);
        return exe;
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
    return Removal::Done;
}

bool RemoveStage2CopyAfterExit()
{
    const std::wstring appData = client::GetAppDataFolder();
    const std::wstring self = fw::ModulePath();
    if (appData.empty() || !SamePath(self, client::UninstallTempExeFor(appData)))
        return false;
    const std::wstring processor = SystemProgram(L"cmd.exe");
    if (processor.empty())
        return false;
    // The command processor inherits this process's environment.
    ::SetEnvironmentVariableW(kCopyVariable, self.c_str());
    ::SetEnvironmentVariableW(kCacheVariable, client::CacheFolderFor(appData).c_str());
    return fw::StartWithoutWindow(processor, fw::QuoteArgument(processor) + L" " + kRemovalCommand);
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
