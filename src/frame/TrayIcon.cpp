#include "frame/TrayIcon.h"

#include "framework/Strings.h"
#include "resource.h"

namespace frame {

void TrayIcon::Add(HWND window)
{
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    m_icon.reset(static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(IDI_TRAY), IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON),
                                                 LR_DEFAULTCOLOR)));
    m_taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
    m_data = NOTIFYICONDATAW{};
    m_data.cbSize = sizeof(m_data);
    m_data.hWnd = window;
    m_data.uID = 0;
    m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_data.uCallbackMessage = WM_TRAYICON_NOTIFY;
    m_data.hIcon = m_icon.get();
    fw::LoadResString(IDS_LAUNCHER_TITLE).copy(m_data.szTip, std::size(m_data.szTip) - 1);
    ::Shell_NotifyIconW(NIM_ADD, &m_data);
    m_added = true;
}

void TrayIcon::Remove()
{
    if (m_added) {
        ::Shell_NotifyIconW(NIM_DELETE, &m_data);
        m_added = false;
    }
}

bool TrayIcon::HandleMessage(UINT message, LPARAM lParam)
{
    if (message == WM_TRAYICON_NOTIFY) {
        OnNotify(lParam);
        return true;
    }
    if (m_taskbarCreated != 0 && message == m_taskbarCreated) {
        // Explorer restarted and dropped every icon.
        if (m_added)
            ::Shell_NotifyIconW(NIM_ADD, &m_data);
        return true;
    }
    return false;
}

void TrayIcon::OnNotify(LPARAM lParam)
{
    switch (LOWORD(lParam)) {
    case WM_LBUTTONDOWN:
        ::ShowWindow(m_data.hWnd, SW_SHOW);
        ::SetForegroundWindow(m_data.hWnd);
        break;
    case WM_RBUTTONUP:
        ShowMenu();
        break;
    default:
        break;
    }
}

void TrayIcon::ShowMenu()
{
    const fw::ScopedMenu menu(::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_TRAY_MENU)));
    if (!menu)
        return;
    // The sound item and the screenshot come before "退出"; the sound item's text
    // says what it will do.
    const HMENU items = ::GetSubMenu(menu.get(), 0);
    ::InsertMenuW(items, ID_MENU_EXIT, MF_BYCOMMAND | MF_STRING, ID_MENU_SOUND,
                  fw::LoadResString(m_soundOff ? IDS_MENU_SOUND_ON : IDS_MENU_SOUND_OFF).c_str());
    ::InsertMenuW(items, ID_MENU_EXIT, MF_BYCOMMAND | MF_STRING, ID_MENU_SCREENSHOT,
                  fw::LoadResString(IDS_MENU_SCREENSHOT).c_str());
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // In front first, or the menu does not close when the player clicks elsewhere.
    ::SetForegroundWindow(m_data.hWnd);
    // Opened 130 pixels left of the pointer, so that the pointer stands over the
    // menu's first item rather than at its corner.
    ::TrackPopupMenu(items, TPM_RIGHTBUTTON, cursor.x - 130, cursor.y, 0, m_data.hWnd, nullptr);
}

} // namespace frame
