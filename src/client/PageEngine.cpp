#include "client/PageEngine.h"

#include "client/InstallPlaces.h"
#include "framework/Handles.h"

#include <windows.h>

#include <algorithm>

namespace client {

namespace {

// The remembered names, in the profile key.
constexpr wchar_t kNamesValue[] = L"PageEngineNames";
// Bounds the list a damaged profile could hold.
constexpr DWORD kMaxNamesBytes = 64 * 1024;

std::wstring FeatureKey(const wchar_t* feature) { return std::wstring(kFeatureControlKey) + L"\\" + feature; }

bool WriteDword(const wchar_t* feature, const std::wstring& name, DWORD value)
{
    fw::ScopedRegKey key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, FeatureKey(feature).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          key.put(), nullptr) != ERROR_SUCCESS)
        return false;
    return ::RegSetValueExW(key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                            sizeof(value)) == ERROR_SUCCESS;
}

void DeleteValue(const wchar_t* feature, const std::wstring& name)
{
    fw::ScopedRegKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, FeatureKey(feature).c_str(), 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
        ::RegDeleteValueW(key.get(), name.c_str());
}

bool WriteNames(const std::vector<std::wstring>& names)
{
    std::wstring list;
    for (const std::wstring& name : names)
        list += name + L'\0';
    list += L'\0';
    fw::ScopedRegKey key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, ProfileKeyPath().c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          key.put(), nullptr) != ERROR_SUCCESS)
        return false;
    return ::RegSetValueExW(key.get(), kNamesValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list.data()),
                            static_cast<DWORD>(list.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// A name the feature controls may be keyed by: a file name, never a path.
bool IsFileName(const std::wstring& name)
{
    return !name.empty() && name.size() < MAX_PATH && name.find_first_of(L"\\/:") == std::wstring::npos;
}

} // namespace

std::vector<std::wstring> PageEngineNames()
{
    std::vector<std::wstring> names;
    DWORD bytes = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, ProfileKeyPath().c_str(), kNamesValue, RRF_RT_REG_MULTI_SZ, nullptr,
                       nullptr, &bytes) != ERROR_SUCCESS ||
        bytes == 0 || bytes > kMaxNamesBytes)
        return names;
    std::wstring list(bytes / sizeof(wchar_t) + 2, L'\0');
    if (::RegGetValueW(HKEY_CURRENT_USER, ProfileKeyPath().c_str(), kNamesValue, RRF_RT_REG_MULTI_SZ, nullptr,
                       list.data(), &bytes) != ERROR_SUCCESS)
        return names;
    for (size_t start = 0; start < list.size();) {
        const size_t end = list.find(L'\0', start);
        const std::wstring name = list.substr(start, end - start);
        if (IsFileName(name) && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return names;
}

bool ChooseModernPageEngine(const std::wstring& exeName)
{
    if (!IsFileName(exeName))
        return false;
    // Remembered first, so a value written is never one the uninstall forgets.
    std::vector<std::wstring> names = PageEngineNames();
    if (std::find(names.begin(), names.end(), exeName) == names.end()) {
        names.push_back(exeName);
        if (!WriteNames(names))
            return false;
    }
    const bool emulation = WriteDword(kBrowserEmulation, exeName, kIe11Mode);
    const bool gpu = WriteDword(kGpuRendering, exeName, 1);
    return emulation && gpu;
}

void ForgetPageEngineChoices()
{
    for (const std::wstring& name : PageEngineNames()) {
        DeleteValue(kBrowserEmulation, name);
        DeleteValue(kGpuRendering, name);
    }
    fw::ScopedRegKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, ProfileKeyPath().c_str(), 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
        ::RegDeleteValueW(key.get(), kNamesValue);
}

} // namespace client
