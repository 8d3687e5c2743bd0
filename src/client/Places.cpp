/*
 * Builds the client's folder, file, registry and web names by joining texts loaded with
 * fw::LoadResString. The "For" functions take their base folder or address as an argument.
 * GetClientFolder and UpdateLogPath ask GetAppDataFolder themselves and pass an empty result on as
 * an empty path, rather than returning a relative one.
 */
#include "client/Places.h"

#include "framework/Strings.h"
#include "resource.h"

#include <windows.h>

namespace client {

std::wstring ClientSubFolder()
{
    // Backslashes on both ends, so that appending it to an application-data folder without a
    // trailing backslash gives a client folder that ends in one.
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

// The client folder already ends in a backslash, so the relative name is appended with no
// separator of its own.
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
    // The file name starts with a backslash, so "<appData>\cache" plus that name joins cleanly.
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
    // For example, base "B/", page "P?v=" and version "3" give "B//P?v=3"; nothing is escaped.
    return baseUrl + L"/" + page + version;
}

std::wstring VersionCheckUrl(const std::wstring& version)
{
    return VersionCheckUrlFor(fw::LoadResString(IDS_VERSION_BASE_URL), fw::LoadResString(IDS_VERSION_PAGE),
                              version);
}

} // namespace client
