// The process-wide application object: start-up and exit hooks, the message loop
// for modes that keep one, and the per-user registry profile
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
    virtual ~Application();

    // The one instance, or null before it is constructed.
    static Application* Current() { return s_current; }

    // Runs the process: InitInstance, the message loop when it returned true,
    // ExitInstance. Returns the exit status.
    int Run();

    // Start-up. Returning false ends the process without a message loop.
    virtual bool InitInstance();
    // Runs after start-up or the message loop; its result is the exit status.
    virtual int ExitInstance();

    // Makes OLE controls (the browser) usable on this thread.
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

    void SetExitCode(int code) { m_exitCode = code; }
    int ExitCode() const { return m_exitCode; }

private:
    static Application* s_current;
    std::wstring m_registryKey;
    std::wstring m_appName;
    HWND m_mainWindow = nullptr;
    int m_exitCode = 0;
    bool m_oleInitialized = false;
};

} // namespace fw
