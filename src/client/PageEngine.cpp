#include "client/PageEngine.h"

#include "client/InstallPlaces.h"
#include "framework/Handles.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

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

// The form of every name the client writes the feature controls for: the file
// name of its own executable ("Orvane.exe", the hand-over's "ktqvrztmp.exe", a
// renamed download): no folder, no character a file name cannot hold, ending in
// ".exe". Names are read back only in this form, so a damaged or altered list
// cannot make the uninstall delete a value named "*" or another program's path.
bool IsExecutableFileName(std::wstring_view name)
{
    constexpr std::wstring_view kExtension = L".exe";
    if (name.size() <= kExtension.size() || name.size() >= MAX_PATH)
        return false;
    for (const wchar_t c : name)
        if (c < 0x20 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos)
            return false;
    const std::wstring_view extension = name.substr(name.size() - kExtension.size());
    return ::CompareStringOrdinal(extension.data(), static_cast<int>(extension.size()), kExtension.data(),
                                  static_cast<int>(kExtension.size()), TRUE) == CSTR_EQUAL;
}

// The value `feature` holds for `name` when it is exactly the one the client
// writes there; the uninstall leaves any other value alone.
bool HoldsOurValue(const wchar_t* feature, const std::wstring& name, DWORD ours)
{
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    return ::RegGetValueW(HKEY_CURRENT_USER, FeatureKey(feature).c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr,
                          &value, &bytes) == ERROR_SUCCESS &&
           value == ours;
}

} // namespace

std::vector<std::wstring> ReadPageEngineNames(const unsigned char* bytes, size_t size)
{
    // Whole UTF-16 units only (an odd last byte is no character), and only names
    // that end in their NUL before the list's terminating empty name: an
    // unterminated last piece is a cut list, not a name.
    std::vector<std::wstring> names;
    std::wstring name;
    for (size_t at = 0; at + 1 < size; at += 2) {
        const wchar_t c = static_cast<wchar_t>(bytes[at] | bytes[at + 1] << 8);
        if (c != L'\0') {
            name += c;
            continue;
        }
        if (name.empty())
            break;
        if (IsExecutableFileName(name) && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        name.clear();
    }
    return names;
}

std::vector<std::wstring> PageEngineNames()
{
    fw::ScopedRegKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, ProfileKeyPath().c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return {};
    // One read into a buffer of the largest size taken: a longer list (or one that
    // grew since) fails with ERROR_MORE_DATA and gives no names.
    std::vector<unsigned char> list(kMaxNamesBytes);
    DWORD type = 0;
    DWORD bytes = static_cast<DWORD>(list.size());
    if (::RegQueryValueExW(key.get(), kNamesValue, nullptr, &type, list.data(), &bytes) != ERROR_SUCCESS ||
        type != REG_MULTI_SZ || bytes > list.size())
        return {};
    return ReadPageEngineNames(list.data(), bytes);
}

bool ChooseModernPageEngine(const std::wstring& exeName)
{
    if (!IsExecutableFileName(exeName))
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
        if (HoldsOurValue(kBrowserEmulation, name, kIe11Mode))
            DeleteValue(kBrowserEmulation, name);
        if (HoldsOurValue(kGpuRendering, name, 1))
            DeleteValue(kGpuRendering, name);
    }
    fw::ScopedRegKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, ProfileKeyPath().c_str(), 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
        ::RegDeleteValueW(key.get(), kNamesValue);
}

} // namespace client
