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
#include "resource.h"
#include "update/VersionResource.h"
#include "update/Verify.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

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

// The entry in the system's list of installed programs, written only when its key
// is new: an entry from an earlier install elsewhere is left as it is. Without
// administrator rights the key cannot be opened and nothing happens.
void WriteUninstallEntry(const std::wstring& installedExe)
{
    constexpr REGSAM kAccess = KEY_ALL_ACCESS | KEY_WOW64_64KEY;
    fw::ScopedRegKey list;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, client::kUninstallKeyPath, 0, kAccess, list.put()) != ERROR_SUCCESS)
        return;
    fw::ScopedRegKey entry;
    DWORD disposition = 0;
    if (::RegCreateKeyExW(list.get(), client::RegistryKeyName().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess,
                          nullptr, entry.put(), &disposition) != ERROR_SUCCESS)
        return;
    if (disposition != REG_CREATED_NEW_KEY)
        return;
    for (const EntryValue& value : EntryValues(installedExe))
        SetStringValue(entry.get(), value.name, value.data);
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
    MakeShortcuts(installedExe);

    const bool copyDue =
        InstalledCopyIsDue(update::GetFileVersionText(installedExe), update::GetFileVersionText(runningExe));

    WriteUninstallEntry(installedExe);
    WriteProfileMirror(installedExe);

    if (copyDue) {
        // The copy of itself fails when the installed copy is what runs; nothing to do then.
        if (_wcsicmp(runningExe.c_str(), installedExe.c_str()) != 0)
            ::CopyFileW(runningExe.c_str(), installedExe.c_str(), FALSE);
        HandleFirstStart();
    }
}

std::wstring HttpGetText(const std::wstring& url)
{
    try {
        // It runs on the login's thread: a server that stops answering ends the
        // request instead of holding the window.
        fw::TextRequest request;
        request.receiveTimeoutMs = kHttpStallTimeoutMs;
        request.limit = kHttpTextLimit;
        request.overLimit = fw::OverLimit::Cut;
        return fw::FetchText(url, request);
    } catch (const fw::InternetError& error) {
        // The request failed: the caller gets no text, as for an error status; the
        // system's reason goes to the debugger output only.
        ::OutputDebugStringW((L"HttpGetText: " + error.Message() + L"\n").c_str());
        return {};
    }
}

} // namespace install
