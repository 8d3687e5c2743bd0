// The frame's notification-area icon.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

class TrayIcon {
public:
    TrayIcon() = default;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon() { Remove(); }

    // Adds the icon for `window` with `tip`; its mouse events arrive as `callbackMessage`.
    bool Add(const std::wstring& tip, HWND window, HICON icon, UINT callbackMessage);
    // Adds it again after Explorer restarted (which drops every icon).
    void Readd();
    void Remove();
    bool IsAdded() const { return m_added; }

private:
    NOTIFYICONDATAW m_data{};
    bool m_added = false;
};
