/*
 * Reads and writes single values of the settings file through the private-profile API, building
 * the path from the client folder on every call. Without a client folder the path is empty: reads
 * then return their default and writes are skipped.
 */
#include "client/Settings.h"

#include "framework/Strings.h"
#include "resource.h"
#include "client/Places.h"

#include <windows.h>

#include <cwchar>

namespace client {

std::wstring SystemSetPathFor(const std::wstring& clientFolder)
{
    return clientFolder + fw::LoadResString(IDS_SETTINGS_FILE);
}

std::wstring GetSystemSetPath()
{
    // No client folder, no settings file: reads give their defaults, writes are lost.
    const std::wstring folder = GetClientFolder();
    return folder.empty() ? std::wstring() : SystemSetPathFor(folder);
}

std::wstring ReadSystemSetting(const std::wstring& section, const std::wstring& key,
                               const std::wstring& defaultValue)
{
    const std::wstring path = GetSystemSetPath();
    if (path.empty())
        return defaultValue.substr(0, kSettingBufferLength - 1);
    wchar_t buffer[kSettingBufferLength] = {};
    const DWORD n = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(),
                                               buffer, static_cast<DWORD>(std::size(buffer)),
                                               path.c_str());
    // n counts the copied characters without the terminating NUL, so the string holds exactly the
    // value.
    return std::wstring(buffer, n);
}

int ReadSystemSettingNumber(const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue)
{
    // For example, " -7x" reads as -7, and "abc" reads as 0.
    return static_cast<int>(std::wcstol(ReadSystemSetting(section, key, defaultValue).c_str(), nullptr, 10));
}

void WriteSystemSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    const std::wstring path = GetSystemSetPath();
    if (!path.empty())
        ::WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str());
}

} // namespace client
