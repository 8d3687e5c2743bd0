#include "frame/TrayIcon.h"

bool TrayIcon::Add(const std::wstring& tip, HWND window, HICON icon, UINT callbackMessage)
{
    m_data = NOTIFYICONDATAW{};
    m_data.cbSize = sizeof(m_data);
    m_data.hWnd = window;
    m_data.uID = 0;
    m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_data.uCallbackMessage = callbackMessage;
    m_data.hIcon = icon;
    tip.copy(m_data.szTip, std::size(m_data.szTip) - 1);
    // Marked added even when the shell is not there yet: "TaskbarCreated" then adds it.
    const bool shown = ::Shell_NotifyIconW(NIM_ADD, &m_data) != FALSE;
    m_added = true;
    return shown;
}

void TrayIcon::Readd()
{
    if (m_added)
        ::Shell_NotifyIconW(NIM_ADD, &m_data);
}

void TrayIcon::Remove()
{
    if (m_added) {
        ::Shell_NotifyIconW(NIM_DELETE, &m_data);
        m_added = false;
    }
}
