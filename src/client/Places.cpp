#include "client/Places.h"

#include "framework/Strings.h"
#include "resource.h"

#include <windows.h>
#include <shlobj.h>

#include <mutex>

namespace client {

namespace {

// The application-data folder a test put in place of the user's; empty when none.
// Behind a lock: the update check and cache cleaning read it from their threads.
// Never destroyed: an update's thread left running when the launcher ends
// (update/BackgroundUpdate.h) may still ask for the folder while the process's
// static objects are being destroyed.
struct TestFolder {
    std::mutex lock;
    std::wstring folder;
};
TestFolder& TestFolderOverride()
{
    static TestFolder* const override = new TestFolder;
    return *override;
}

std::wstring SystemAppDataFolder()
{
    wchar_t appData[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)))
        return std::wstring();
    return appData;
}

} // namespace

std::wstring GetAppDataFolder()
{
    {
        TestFolder& test = TestFolderOverride();
        const std::lock_guard<std::mutex> lock(test.lock);
        if (!test.folder.empty())
            return test.folder;
    }
    // Built once, on first use, by whichever thread comes first; the language makes
    // the initialisation of a function-local static safe between threads. Never
    // destroyed, as the test's folder above.
    static const std::wstring& folder = *new std::wstring(SystemAppDataFolder());
    return folder;
}

void SetAppDataFolderForTests(const std::wstring& folder)
{
    TestFolder& test = TestFolderOverride();
    const std::lock_guard<std::mutex> lock(test.lock);
    test.folder = folder;
}

std::wstring ClientSubFolder()
{
    return L"\\" + fw::LoadResString(IDS_PLATFORM_CODE) + L"\\" + fw::LoadResString(IDS_GAME_CODE) + L"\\";
}

std::wstring ClientFolderFor(const std::wstring& appDataFolder) { return appDataFolder + ClientSubFolder(); }

std::wstring GetClientFolder()
{
    // Empty when the system cannot name the application-data folder: relative
    // paths would otherwise land in whatever folder is current.
    const std::wstring appData = GetAppDataFolder();
    return appData.empty() ? std::wstring() : ClientFolderFor(appData);
}

std::wstring UpdateLogPathFor(const std::wstring& clientFolder) { return clientFolder + L"res\\update.log"; }

std::wstring UpdateLogPath()
{
    const std::wstring folder = GetClientFolder();
    return folder.empty() ? std::wstring() : UpdateLogPathFor(folder);
}

std::wstring RefusedUpdatePathFor(const std::wstring& clientFolder) { return clientFolder + L"res\\update.refused"; }

std::wstring RegistryKeyName() { return L"HalvexOrvane"; }

std::wstring CacheFolderFor(const std::wstring& appDataFolder) { return appDataFolder + L"\\cache"; }

std::wstring UpdateTempExeName() { return fw::LoadResString(IDS_UPDATE_TEMP_EXE); }

std::wstring UpdateTempExeFor(const std::wstring& appDataFolder)
{
    return CacheFolderFor(appDataFolder) + UpdateTempExeName();
}

std::wstring UninstallTempExeFor(const std::wstring& appDataFolder)
{
    return appDataFolder + fw::LoadResString(IDS_UNINSTALL_TEMP_EXE);
}

std::wstring CookieUrl() { return fw::LoadResString(IDS_COOKIE_URL); }

std::wstring VersionCheckUrlFor(const std::wstring& baseUrl, const std::wstring& page,
                                const std::wstring& version)
{
    return baseUrl + L"/" + page + version;
}

std::wstring VersionCheckUrl(const std::wstring& version)
{
    return VersionCheckUrlFor(fw::LoadResString(IDS_VERSION_BASE_URL), fw::LoadResString(IDS_VERSION_PAGE),
                              version);
}

} // namespace client
