/*
 * Reads and writes single values in the client's INI-format settings file, named by the string
 * resource IDS_SETTINGS_FILE inside the client folder. Each call works out that path again and
 * goes straight to the Windows private-profile functions, so no value is held between calls.
 */
#include "app/Settings.h"

#include "framework/Strings.h"
#include "resource.h"
#include "update/UpdateUtil.h"

#include <windows.h>

#include <cwchar>

namespace app {

std::wstring SystemSetPathFor(const std::wstring& clientFolder)
{
    // The resource text is appended as is, so any backslash between the folder and the file name
    // must come from one of the two.
    return clientFolder + fw::LoadResString(IDS_SETTINGS_FILE);
}

std::wstring GetSystemSetPath() { return SystemSetPathFor(update::GetClientFolder()); }

std::wstring ReadSystemSetting(const std::wstring& section, const std::wstring& key,
                               const std::wstring& defaultValue)
{
    wchar_t buffer[kSettingBufferLength] = {};
    const DWORD n = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(),
                                               buffer, static_cast<DWORD>(std::size(buffer)),
                                               GetSystemSetPath().c_str());
    // n excludes the terminating null, and a value longer than the buffer arrives cut to the
    // buffer's length minus one.
    return std::wstring(buffer, n);
}

int ReadSystemSettingNumber(const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue)
{
    // wcstol stops at the first non-digit: "42px" gives 42, and text with no leading number gives
    // 0.
    return static_cast<int>(std::wcstol(ReadSystemSetting(section, key, defaultValue).c_str(), nullptr, 10));
}

void WriteSystemSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    ::WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), GetSystemSetPath().c_str());
}

} // namespace app
