#include "app/Uninstall.h"

#include "client/CommandLine.h"
#include "client/InstallPlaces.h"
#include "client/Places.h"
#include "framework/File.h"
#include "framework/Handles.h"
#include "framework/Process.h"
#include "framework/Strings.h"
#include "login/ShellOps.h"
#include "resource.h"
#include "ui/QuestionBox.h"
#include "update/UpdateUtil.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace app {

namespace {

// How long stage 2 keeps trying to delete the installed executable while stage 1,
// which runs from it, is still ending.
constexpr DWORD kExeReleaseWaitMs = 10000;

bool UserConfirms()
{
    return ui::AskYesNo(nullptr, L"卸载",
                        fw::FormatText(L"您是否确认卸载《%ls》？", fw::LoadResString(IDS_GAME_NAME).c_str()));
}

// Deletes the installed executable. Stage 1 starts stage 2 before it ends, so the
// file may still be in use for a moment: retry while it is, never for long.
void DeleteInstalledExe(const std::wstring& path)
{
    if (::PathFileExistsW(path.c_str()))
        fw::RetryWhileInUse([&] { return ::DeleteFileW(path.c_str()) != FALSE; }, kExeReleaseWaitMs);
}

void DeleteIfEmpty(const std::wstring& folder)
{
    if (update::IsFolderEmpty(folder))
        login::DeleteFolderAndNotify(folder);
}

} // namespace

void RunUninstallStage1()
{
    if (!UserConfirms())
        return;
    const std::wstring self = fw::ModulePath();
    const std::wstring appData = client::GetAppDataFolder();
    if (appData.empty() || self.empty())
        return;

    const std::wstring cacheFolder = client::CacheFolderFor(appData);
    if (!::PathFileExistsW(cacheFolder.c_str()))
        ::CreateDirectoryW(cacheFolder.c_str(), nullptr);
    const std::wstring copy = client::UninstallTempExeFor(appData);
    ::CopyFileW(self.c_str(), copy.c_str(), FALSE);
    fw::StartDetachedProcess(copy, client::UninstallStage2CommandLine(self));

    fw::ScopedRegKey list;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, client::kUninstallKeyPath, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                        list.put()) == ERROR_SUCCESS)
        ::RegDeleteKeyExW(list.get(), client::RegistryKeyName().c_str(), KEY_WOW64_64KEY, 0);
}

void RunUninstallStage2(std::wstring_view commandLine)
{
    // A folder the shell cannot give skips the steps built on it.
    const auto desktop = login::ShellFolderPath(CSIDL_DESKTOP);
    if (desktop)
        login::DeleteFolderAndNotify(*desktop + L"\\" + client::DesktopShortcutName());
    const auto programs = login::ShellFolderPath(CSIDL_PROGRAMS);
    if (programs) {
        const std::wstring folder = client::StartMenuFolder(*programs);
        login::DeleteFolderAndNotify(folder + L"\\" + client::UninstallShortcutName());
        login::DeleteFolderAndNotify(folder + L"\\" + client::GameShortcutName());
    }

    const std::wstring installedExe = client::UninstallStage2Target(commandLine);
    if (!installedExe.empty())
        DeleteInstalledExe(installedExe);
    // Without a folder in front of the name there is no "res" beside it to remove
    // (never the "\res" at the root of the current drive).
    const size_t slash = installedExe.find_last_of(L'\\');
    if (slash != std::wstring::npos && slash > 0)
        login::DeleteFolderAndNotify(installedExe.substr(0, slash) + L"\\res");

    if (programs) {
        DeleteIfEmpty(client::StartMenuFolder(*programs));
        DeleteIfEmpty(client::StartMenuPlatformFolder(*programs));
    }
}

} // namespace app
