/*
 * Holds the process-wide application object. The constructor registers itself as the current
 * instance and takes the executable's file name without its extension as the profile's application
 * name. The destructor ends OLE if it was started and drops the registration. Profile reads and
 * writes go to HKCU\Software\<registry key>\<name>\<section>. While no registry key is set, reads
 * return the given default and writes return false.
 */
#include "framework/Application.h"

#include "framework/Handles.h"
#include "framework/Strings.h"

#include <ole2.h>

namespace fw {

Application* Application::s_current = nullptr;

Application::Application()
{
    s_current = this;
    std::wstring path = ModulePath();
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    // For example "C:\Games\Launcher.exe" gives "Launcher.exe" and then "Launcher"; the dot > 0
    // check keeps a name such as ".cfg" whole instead of emptying it.
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0)
        name.resize(dot);
    m_appName = name;
}

Application::~Application()
{
    if (m_oleInitialized)
        ::OleUninitialize();
    // Cleared only while it still points here, so a newer instance's registration survives this
    // one's destruction.
    if (s_current == this)
        s_current = nullptr;
}

bool Application::EnableControlContainer()
{
    // OLE rather than plain COM: in-place activation, drag and drop and the
    // clipboard of the browser control need it.
    if (!m_oleInitialized)
        m_oleInitialized = SUCCEEDED(::OleInitialize(nullptr));
    return m_oleInitialized;
}

void Application::SetRegistryKey(const std::wstring& key) { m_registryKey = key; }

namespace {

std::wstring SectionKeyPath(const std::wstring& registryKey, const std::wstring& appName,
                            const std::wstring& section)
{
    return L"Software\\" + registryKey + L"\\" + appName + L"\\" + section;
}

} // namespace

std::wstring Application::GetProfileString(const std::wstring& section, const std::wstring& entry,
                                           const std::wstring& defaultValue) const
{
    if (m_registryKey.empty())
        return defaultValue;
    ScopedRegKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, SectionKeyPath(m_registryKey, m_appName, section).c_str(),
                        0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return defaultValue;
    DWORD type = 0;
    DWORD bytes = 0;
    if (::RegQueryValueExW(key.get(), entry.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return defaultValue;
    // The first query only learns the size in bytes; one extra character ensures a terminator even
    // when the stored data has none, e.g. 10 bytes gives room for 6 characters.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(key.get(), entry.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(value.data()), &bytes) != ERROR_SUCCESS)
        return defaultValue;
    // The stored data may or may not carry its terminating NUL.
    value.resize(wcsnlen(value.c_str(), bytes / sizeof(wchar_t)));
    return value;
}

bool Application::WriteProfileString(const std::wstring& section, const std::wstring& entry,
                                     const std::wstring& value) const
{
    if (m_registryKey.empty())
        return false;
    ScopedRegKey key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, SectionKeyPath(m_registryKey, m_appName, section).c_str(),
                          0, nullptr, 0, KEY_WRITE, nullptr, key.put(), nullptr) != ERROR_SUCCESS)
        return false;
    // The size counts the terminating NUL, so "abc" is written as 8 bytes.
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key.get(), entry.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(value.c_str()), bytes) == ERROR_SUCCESS;
}

} // namespace fw
