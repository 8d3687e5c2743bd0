#include "install/Install.h"

#include "client/CommandLine.h"
#include "client/InstallPlaces.h"
#include "client/Places.h"
#include "client/Settings.h"
#include "framework/Application.h"
#include "framework/Handles.h"
#include "framework/Internet.h"
#include "framework/Strings.h"
#include "install/ShellOps.h"
#include "install/Unpack.h"
#include "install/WholeCopy.h"
#include "resource.h"
#include "update/LogTexts.h"
#include "update/UpdateLog.h"
#include "update/VersionResource.h"
#include "update/Verify.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace install {

namespace {

// The first-start report address; this configuration has none.
constexpr UINT kFirstStartReportString = 106;

// COM for the shell links, balanced on the way out. On the login window's thread
// OLE is already up and this only counts one more use.
class ComScope {
public:
    ComScope() : m_ok(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope()
    {
        if (m_ok)
            ::CoUninitialize();
    }

private:
    bool m_ok;
};

void CreateFolderIfMissing(const std::wstring& path)
{
    if (!::PathFileExistsW(path.c_str()))
        ::CreateDirectoryW(path.c_str(), nullptr);
}

bool SetStringValue(HKEY key, const wchar_t* name, const std::wstring& value)
{
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) ==
           ERROR_SUCCESS;
}

bool SetNumberValue(HKEY key, const wchar_t* name, DWORD value)
{
    return ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
           ERROR_SUCCESS;
}

struct EntryValue {
    const wchar_t* name;
    std::wstring data;
};

std::vector<EntryValue> EntryValues(const std::wstring& installedExe)
{
    return {{L"Path", installedExe},
            {L"DisplayName", fw::LoadResString(IDS_GAME_NAME)},
            {L"Publisher", fw::LoadResString(IDS_PLATFORM_NAME2)},
            {L"UninstallString", client::UninstallCommand(installedExe)}};
}

std::optional<std::wstring> ReadStringValue(HKEY key, const wchar_t* name)
{
    DWORD type = 0;
    DWORD bytes = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    value.resize(wcsnlen(value.c_str(), bytes / sizeof(wchar_t)));
    return value;
}

// What the installation occupies, in whole kilobytes: the installed executable
// and the files of its "res" folder.
DWORD InstalledKilobytes(const std::wstring& installedExe)
{
    const std::wstring clientFolder = installedExe.substr(0, installedExe.find_last_of(L'\\') + 1);
    ULONGLONG bytes = 0;
    const auto add = [&](const WIN32_FIND_DATAW& found) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            bytes += (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    };
    WIN32_FIND_DATAW found{};
    if (fw::ScopedFind exe(::FindFirstFileW(installedExe.c_str(), &found)); exe)
        add(found);
    fw::ScopedFind res(::FindFirstFileW((clientFolder + L"res\\*").c_str(), &found));
    if (res) {
        do
            add(found);
        while (::FindNextFileW(res.get(), &found));
    }
    return static_cast<DWORD>(std::min<ULONGLONG>((bytes + 1023) / 1024, MAXDWORD));
}

// The per-user mirror of the entry in the application's profile, rewritten
// whenever its Path names another place.
void WriteProfileMirror(const std::wstring& installedExe)
{
    const fw::Application* application = fw::Application::Current();
    if (!application)
        return;
    if (application->GetProfileString(client::RegistryKeyName(), L"Path", L"no find!") == installedExe)
        return;
    for (const EntryValue& value : EntryValues(installedExe))
        application->WriteProfileString(client::RegistryKeyName(), value.name, value.data);
}

void MakeShortcuts(const std::wstring& installedExe)
{
    if (const auto desktop = ShellFolderPath(CSIDL_DESKTOP)) {
        const std::wstring name = client::DesktopShortcutName();
        if (!::PathFileExistsW((*desktop + L"\\" + name).c_str()))
            CreateShortcut(client::kLaunchArguments, installedExe, *desktop, name, false);
    }
    if (const auto programs = ShellFolderPath(CSIDL_PROGRAMS)) {
        CreateFolderIfMissing(client::StartMenuPlatformFolder(*programs));
        const std::wstring folder = client::StartMenuFolder(*programs);
        CreateFolderIfMissing(folder);
        CreateShortcut(client::kLaunchArguments, installedExe, folder, client::GameShortcutName(), false);
        CreateShortcut(client::UninstallShortcutArguments(), installedExe, folder, client::UninstallShortcutName(), true);
    }
}

void HandleFirstStart()
{
    if (client::ReadSystemSettingNumber(L"Start", L"firststart", L"0") == 0)
        return;
    const std::wstring report = fw::LoadResString(kFirstStartReportString);
    if (!report.empty())
        HttpGetText(report);
    client::WriteSystemSetting(L"Start", L"firststart", L"0");
}

} // namespace

// The entry in the system's list of installed programs, in the current user's
// Uninstall key: the client is installed for this user only, in this user's
// application data, and a player can always write there. Its four values are
// written only when the key is new, so an entry from an earlier install
// elsewhere is left as it is; an entry naming this installation also gets what
// the list shows of a program (version, icon, size) and says that it can only be
// removed, never changed or repaired.
void WriteUninstallEntry(const std::wstring& installedExe)
{
    constexpr REGSAM kAccess = KEY_ALL_ACCESS | KEY_WOW64_64KEY;
    fw::ScopedRegKey entry;
    DWORD disposition = 0;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, client::UninstallEntryPath().c_str(), 0, nullptr,
                          REG_OPTION_NON_VOLATILE, kAccess, nullptr, entry.put(), &disposition) != ERROR_SUCCESS)
        return;
    if (disposition == REG_CREATED_NEW_KEY) {
        for (const EntryValue& value : EntryValues(installedExe))
            SetStringValue(entry.get(), value.name, value.data);
    }
    if (ReadStringValue(entry.get(), L"Path") != installedExe)
        return;
    const std::wstring version = update::GetFileVersionText(installedExe);
    if (update::ParseVersionFields(version))
        SetStringValue(entry.get(), L"DisplayVersion", version);
    SetStringValue(entry.get(), L"DisplayIcon", installedExe + L",0");
    SetNumberValue(entry.get(), L"EstimatedSize", InstalledKilobytes(installedExe));
    SetNumberValue(entry.get(), L"NoModify", 1);
    SetNumberValue(entry.get(), L"NoRepair", 1);
}

bool InstalledCopyIsDue(const std::wstring& installedVersion, const std::wstring& runningVersion)
{
    if (!update::ParseVersionFields(installedVersion))
        return true;
    return update::IsNewerVersion(runningVersion, installedVersion);
}

void InstallClient() { InstallClientFrom(fw::ModulePath()); }

void InstallClientFrom(const std::wstring& runningExe)
{
    const std::wstring appData = client::GetAppDataFolder();
    if (appData.empty() || runningExe.empty())
        return;
    ComScope com;

    for (const std::wstring& level : client::InstallFolderLevels(appData))
        CreateFolderIfMissing(level);
    const std::wstring clientFolder = client::InstallFolder(appData);
    UnpackResources(clientFolder);

    const std::wstring installedExe = client::InstalledExePath(clientFolder);
    const bool copyDue =
        InstalledCopyIsDue(update::GetFileVersionText(installedExe), update::GetFileVersionText(runningExe));
    // True once the running executable is what lies installed.
    bool copied = false;
    if (copyDue) {
        if (_wcsicmp(runningExe.c_str(), installedExe.c_str()) == 0) {
            copied = true;
        } else {
            // No waiting for a copy that runs: this is the login window's thread, and
            // a running client does not end because we wait for it.
            const DWORD error = CopyWhole(runningExe, installedExe, 0);
            copied = error == ERROR_SUCCESS;
            if (!copied) {
                update::WriteUpdateLog(
                    fw::FormatText(update::logtext::kInstallCopyFailure, static_cast<long>(error)));
                update::WriteUpdateLog(update::logtext::kSeparatorLine);
            }
        }
    }

    // Shortcuts and entries name the installed executable only when there is a
    // whole one to start; a failed copy has left the one before it as it was.
    if (update::CheckX64Image(installedExe).empty()) {
        MakeShortcuts(installedExe);
        WriteUninstallEntry(installedExe);
        WriteProfileMirror(installedExe);
    }

    // The first start counts once the client is really installed: after a failed
    // copy the next start that succeeds still gets it.
    if (copied)
        HandleFirstStart();
}

std::wstring HttpGetText(const std::wstring& url)
{
    // It runs on the login's thread: a server that stops answering ends the
    // request instead of holding the window.
    fw::TextRequest request;
    request.receiveTimeoutMs = kHttpStallTimeoutMs;
    request.limit = kHttpTextLimit;
    request.overLimit = fw::OverLimit::Cut;
    fw::NetError error;
    std::wstring text = fw::FetchText(url, request, &error);
    // A failed request gives the caller no text, as an error status does; the
    // system's reason goes to the debugger output only.
    if (error.Failed())
        ::OutputDebugStringW((L"HttpGetText: " + error.Message() + L"\n").c_str());
    return text;
}

} // namespace install
