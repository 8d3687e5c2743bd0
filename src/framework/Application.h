// The process-wide application object, made once by the start-up code and alive
// until the process's mode has run: OLE for the browser control, the main window
// (default owner of dialogs), and the per-user registry profile
// HKCU\Software\<registry key>\<application name>\<section>.
#pragma once

#include <windows.h>

#include <string>

namespace fw {

class Application {
public:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    // Ends OLE when EnableControlContainer started it.
    ~Application();

    // The one instance, or null before it is constructed.
    static Application* Current() { return s_current; }

    // Makes OLE controls (the browser) usable on this thread, until destruction.
    bool EnableControlContainer();

    void SetRegistryKey(const std::wstring& key);
    const std::wstring& RegistryKey() const { return m_registryKey; }
    // The executable's file name without its extension, as the profile's second level.
    const std::wstring& AppName() const { return m_appName; }

    std::wstring GetProfileString(const std::wstring& section, const std::wstring& entry,
                                  const std::wstring& defaultValue) const;
    bool WriteProfileString(const std::wstring& section, const std::wstring& entry,
                            const std::wstring& value) const;

    void SetMainWindow(HWND hwnd) { m_mainWindow = hwnd; }
    HWND MainWindow() const { return m_mainWindow; }

private:
    static Application* s_current;
    std::wstring m_registryKey;
    std::wstring m_appName;
    HWND m_mainWindow = nullptr;
    bool m_oleInitialized = false;
};

} // namespace fw
