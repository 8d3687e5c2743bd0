#include "frame/LauncherFrame.h"

#include "frame/CacheClean.h"
#include "frame/GameHostEmbedding.h"
#include "frame/ServerName.h"
#include "login/LoginEntry.h"
#include "framework/Application.h"
#include "framework/Process.h"
#include "framework/Strings.h"
#include "resource.h"
#include "ui/QuestionBox.h"
#include "ui/SkinnedWindow.h"

#include <windowsx.h>

namespace {

// The title-strip buttons: control, images (normal, hover, pressed), tooltip,
// and the place relative to the client area's right edge.
struct TitleButton {
    int id;
    UINT normal, hover, pressed;
    const wchar_t* tooltip;
    int offsetFromRight, width, height;
};

constexpr TitleButton kTitleButtons[] = {
    {IDC_FRAME_CLOSE, 207, 208, 227, nullptr, 28, 28, 26},
    {IDC_FRAME_MAXIMIZE, 220, 213, 228, nullptr, 57, 28, 26},
    {IDC_FRAME_RESTORE, 221, 217, 229, nullptr, 57, 28, 26},
    {IDC_FRAME_MINIMIZE, 209, 210, 230, nullptr, 86, 28, 26},
    {IDC_FRAME_SERVER, 211, 212, 231, L"选择新的服务器", 488, 59, 24},
    {IDC_FRAME_BOSSKEY, 223, 215, 233, L"老板键（快捷键F10）", 270, 97, 24},
    {IDC_FRAME_FULLSCREEN, 224, 214, 234, L"全屏/取消全屏（快捷键F11）", 172, 85, 24},
    {IDC_FRAME_REFRESH, 226, 219, 236, L"刷新", 428, 78, 24},
    {IDC_FRAME_CLEANCACHE, 252, 253, 261, L"清除缓存", 349, 85, 24},
};

// Asks the skinned yes/no question; true only for OK.
bool AskQuestion(HWND owner, const wchar_t* caption, const wchar_t* message)
{
    return ui::AskYesNo(owner, caption, message);
}

} // namespace

LauncherFrame::LauncherFrame() : fw::Dialog(IDD_LAUNCHER_FRAME) {}

LauncherFrame::~LauncherFrame()
{
    m_tray.Remove();
}

std::wstring LauncherFrame::RunLogin() { return login::RunLoginWindow(); }

bool LauncherFrame::OnInitDialog()
{
    m_nMinimized = 0;
    HWND hwnd = Handle();
    if (auto* application = fw::Application::Current())
        application->SetMainWindow(hwnd);
    for (size_t i = 0; i < std::size(kTitleButtons); ++i)
        BindControl(m_buttons[i], kTitleButtons[i].id);

    ::SetWindowTextW(hwnd, fw::LoadResString(IDS_LAUNCHER_TITLE).c_str());
    ::SetWindowLongW(hwnd, GWL_STYLE, ::GetWindowLongW(hwnd, GWL_STYLE) & ~WS_CAPTION);
    ::SetWindowPos(hwnd, HWND_TOP, 0, 0, 1000, 700, 0);
    ::SetWindowLongW(hwnd, GWL_STYLE, ::GetWindowLongW(hwnd, GWL_STYLE) | WS_SYSMENU | WS_MINIMIZEBOX);
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);

    m_strGameUrl = RunLogin();
    if (m_strGameUrl.empty()) {
        // No game chosen: the frame ends before it is ever shown.
        EndDialog(0);
        return true;
    }
    m_strServerName = ServerNameFromGameUrl(m_strGameUrl);

    m_hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ORVANE));
    m_trayIcon.reset(static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TRAY),
                                                  IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                                  ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR)));
    m_taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
    m_tray.Add(fw::LoadResString(IDS_LAUNCHER_TITLE), hwnd, m_trayIcon.get(), WM_TRAYICON_NOTIFY);

    for (size_t i = 0; i < std::size(kTitleButtons); ++i) {
        const TitleButton& b = kTitleButtons[i];
        m_buttons[i].SetImages(b.normal, b.hover, b.pressed);
        if (b.tooltip)
            m_buttons[i].SetToolTipText(b.tooltip, true);
    }

    m_pImgTitleLeft = ui::LoadPngResource(203);
    m_pImgTitleMid = ui::LoadPngResource(172);
    m_pImgTitleRight = ui::LoadPngResource(206);

    CenterOnScreen();

    EnterState(FrameState::WorkArea);

    m_coverPanel = std::make_unique<ui::CoverPanel>();
    if (m_coverPanel->Create(hwnd))
        ::ShowWindow(m_coverPanel->Handle(), SW_HIDE);

    m_hAccel = ::LoadAcceleratorsW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_FRAME_ACCEL));
    RegisterHotKeys();
    StartGameHost(hwnd, m_strGameUrl);
    return true;
}

void LauncherFrame::CenterOnScreen()
{
    fw::CenterWindowIn(Handle(), fw::WorkArea(), SWP_NOZORDER);
}

bool LauncherFrame::TranslateTopLevel(MSG& msg)
{
    // Enter and Escape go neither to the accelerators nor to the dialog manager,
    // so they never end the frame.
    if (ui::IsKeyForThePageOnly(msg))
        return false;
    return fw::Dialog::TranslateTopLevel(msg);
}

bool LauncherFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Handled here for good: these return their own result.
    switch (message) {
    case WM_PAINT:  // the strip, drawn off-screen and copied once
        OnPaint();
        result = 0;
        return true;
    case WM_ERASEBKGND:  // everything is drawn by WM_PAINT
        result = TRUE;
        return true;
    case WM_SIZE:  // the game host follows every size change
        RelayoutGameHost(m_bFullScreen ? 1 : 0);
        result = 0;
        return true;
    case WM_ACTIVATE:  // no focus juggling of the dialog manager
        // A host that is not a child is put back between the frame and its own windows.
        if (FrameActivationReachesGameHost(Handle(), wParam, reinterpret_cast<HWND>(lParam), m_hGameWnd,
                                           GameHostEmbedding()))
            RelayoutGameHost(m_bFullScreen ? 1 : 0);
        result = 0;
        return true;
    case WM_TRAYICON_NOTIFY:
        OnTrayNotify(lParam);
        result = 0;
        return true;
    case WM_GAMEWND_ATTACH:  // the host window now sits inside the frame
        OnGameHostAttach(reinterpret_cast<HWND>(wParam));
        result = 0;
        return true;
    default:
        break;
    }
    if (m_taskbarCreated != 0 && message == m_taskbarCreated) {
        m_tray.Readd();  // Explorer restarted and dropped every icon
        result = 0;
        return true;
    }

    // Seen here, then handled by the dialog as well.
    switch (message) {
    case WM_LBUTTONDBLCLK:  // toggles normal and work area
        OnDoubleClick();
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(lParam);
        break;
    case WM_SYSCOMMAND:
        OnSysCommand(wParam);
        break;
    case WM_TIMER:
        OnTimer(wParam);
        break;
    case WM_HOTKEY:
        OnHotKey(static_cast<int>(wParam));
        break;
    case WM_GETMINMAXINFO:  // the user cannot make it smaller than 400 × 400
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {400, 400};
        break;
    case WM_WINDOWPOSCHANGED:  // a host that is not a child follows moves, shows and hides
        if (FrameChangeReachesGameHost(*reinterpret_cast<const WINDOWPOS*>(lParam), GameHostEmbedding()))
            RelayoutGameHost(m_bFullScreen ? 1 : 0);
        break;
    case WM_MOVE:
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_NOTIFY:
        SetBigIcon();
        break;
    default:
        break;
    }
    return fw::Dialog::HandleMessage(message, wParam, lParam, result);
}

void LauncherFrame::OnPaint()
{
    SetBigIcon();
    PaintTitleStrip();
}

void LauncherFrame::OnLButtonDown(LPARAM lParam)
{
    // Drags the window by its strip, in the normal state only.
    if (!::IsZoomed(Handle()))
        ::PostMessageW(Handle(), WM_NCLBUTTONDOWN, HTCAPTION, lParam);
}

void LauncherFrame::OnSysCommand(WPARAM command)
{
    if ((command & 0xFFF0) == SC_RESTORE && m_bMaximized)
        SetTimer(TIMER_RELAYOUT, 10);
    if (command == SC_CLOSE)
        ConfirmExit();
}

void LauncherFrame::OnTimer(WPARAM id)
{
    // Back from minimised: the work area again.
    if (id == TIMER_RELAYOUT) {
        MaximizeToWorkArea();
        KillTimer(TIMER_RELAYOUT);
    }
}

void LauncherFrame::OnGameHostAttach(HWND host)
{
    // Only a window that really is our child (or, as a popup, owned by us) can be
    // the game host.
    if (::GetParent(host) != Handle())
        return;
    m_hGameWnd = host;
    // The host placed itself below the strip; the frame may have gone full screen
    // while the host was starting.
    RelayoutGameHost(m_bFullScreen ? 1 : 0);
}

bool LauncherFrame::OnCommand(UINT id, UINT /*code*/, HWND /*control*/)
{
    switch (id) {
    case IDC_FRAME_MAXIMIZE:
        OnMaximizeButton();
        return true;
    case IDC_FRAME_RESTORE:
        OnRestoreButton();
        return true;
    case IDC_FRAME_MINIMIZE:
        m_nMinimized = 1;
        ::SendMessageW(Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return true;
    case IDC_FRAME_FULLSCREEN:
        OnFullScreenButton();
        return true;
    case IDC_FRAME_BOSSKEY:
        ::ShowWindow(Handle(), SW_HIDE);
        return true;
    case IDC_FRAME_CLEANCACHE:
    case ID_MENU_CLEAN_CACHE:
        StartCacheCleaning();
        return true;
    case IDC_FRAME_SERVER:
        SelectNewServer();
        return true;
    case IDC_FRAME_CLOSE:
    case ID_MENU_EXIT:
        ConfirmExit();
        return true;
    case ID_MENU_TOGGLE:
        ::ShowWindow(Handle(), ::IsWindowVisible(Handle()) ? SW_HIDE : SW_SHOW);
        return true;
    case ID_ACCEL_F5:  // F5 on the frame itself does nothing; the page has its own
        return true;
    case IDC_FRAME_REFRESH:
        if (m_hGameWnd)
            ::PostMessageW(m_hGameWnd, WM_GAMEWND_RELOAD, 0, 0);
        return true;
    case ID_CACHE_CLEAN_DONE:
        OnCacheCleanDone();
        return true;
    default:
        return fw::Dialog::OnCommand(id, 0, nullptr);
    }
}

void LauncherFrame::OnCancel()
{
    // IDCANCEL comes from the default handling of WM_CLOSE: it leaves full screen.
    if (m_bFullScreen)
        EnterState(FrameState::WorkArea);
}

void LauncherFrame::SetBigIcon()
{
    if (m_hIcon)
        ::SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
}

void LauncherFrame::RelayoutGameHost(WPARAM fullScreen)
{
    if (m_hGameWnd)
        ::SendMessageW(m_hGameWnd, WM_GAMEWND_RELAYOUT, fullScreen, 0);
}

// --- Window states ------------------------------------------------------------

void LauncherFrame::MaximizeToWorkArea()
{
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int x = work.left;
    int y = work.top;
    if (HWND taskbar = ::FindWindowW(L"Shell_TrayWnd", L"")) {
        RECT bar{};
        ::GetWindowRect(taskbar, &bar);
        x = 0;
        y = 0;
        if (bar.bottom == work.top)
            y = bar.bottom;
        else if (bar.right == work.left)
            x = bar.right;
    }
    ::SetWindowPos(Handle(), nullptr, x, y, work.right - work.left, work.bottom - work.top, SWP_NOZORDER);
    RelayoutGameHost(0);
    InvalidateTitleStrip();
}

// The only way into a window state: each leaves the flags, the window's place,
// the buttons and the game host in agreement.
void LauncherFrame::EnterState(FrameState state)
{
    switch (state) {
    case FrameState::WorkArea:
        m_bFullScreen = false;
        ::SendMessageW(Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        m_bMaximized = true;
        MaximizeToWorkArea();
        LayoutTitleButtons();
        ShowTitleButtons(SW_SHOW);
        ShowMaximizeRestore(true);
        InvalidateTitleStrip();
        break;
    case FrameState::Normal: {
        m_bMaximized = false;
        ::SendMessageW(Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        LayoutTitleButtons();
        RelayoutGameHost(0);
        ShowMaximizeRestore(false);
        const RECT strip{0, 0, 1000, kTitleHeight};
        ::InvalidateRect(Handle(), &strip, TRUE);
        break;
    }
    case FrameState::FullScreen:
        m_bFullScreen = true;
        ::SendMessageW(Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        ::SetWindowPos(Handle(), nullptr, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                       ::GetSystemMetrics(SM_CYSCREEN), SWP_NOZORDER);
        RelayoutGameHost(1);
        ShowTitleButtons(SW_HIDE);
        ::UpdateWindow(Handle());
        break;
    }
}

void LauncherFrame::OnMaximizeButton()
{
    m_nMinimized = 0;
    EnterState(FrameState::WorkArea);
}

void LauncherFrame::OnRestoreButton()
{
    m_nMinimized = 0;
    EnterState(FrameState::Normal);
}

void LauncherFrame::OnDoubleClick()
{
    EnterState(::IsZoomed(Handle()) ? FrameState::Normal : FrameState::WorkArea);
}

void LauncherFrame::OnFullScreenButton()
{
    m_nMinimized = 0;
    EnterState(FrameState::FullScreen);
}

void LauncherFrame::ToggleFullScreen()
{
    EnterState(m_bFullScreen ? FrameState::WorkArea : FrameState::FullScreen);
}

void LauncherFrame::LayoutTitleButtons()
{
    const RECT client = ClientRect();
    for (size_t i = 0; i < std::size(kTitleButtons); ++i) {
        const TitleButton& b = kTitleButtons[i];
        ::SetWindowPos(Item(b.id), nullptr, client.right - b.offsetFromRight, 3, b.width, b.height, SWP_NOZORDER);
    }
}

void LauncherFrame::ShowTitleButtons(int command)
{
    for (const TitleButton& b : kTitleButtons)
        ::ShowWindow(Item(b.id), command);
}

void LauncherFrame::ShowMaximizeRestore(bool maximized)
{
    ::ShowWindow(Item(IDC_FRAME_MAXIMIZE), maximized ? SW_HIDE : SW_SHOW);
    ::ShowWindow(Item(IDC_FRAME_RESTORE), maximized ? SW_SHOW : SW_HIDE);
}

void LauncherFrame::InvalidateTitleStrip()
{
    RECT strip = ClientRect();
    strip.bottom = strip.top + kTitleHeight;
    ::InvalidateRect(Handle(), &strip, TRUE);
}

// --- Questions and endings -------------------------------------------------------

void LauncherFrame::ConfirmExit()
{
    if (!AskQuestion(Handle(), L"关闭提示", L"是否退出《Orvane》登录器？"))
        return;
    m_tray.Remove();
    CloseGameHost();
    EndDialog(0);
}

void LauncherFrame::SelectNewServer()
{
    if (!AskQuestion(Handle(), L"选服", L"是否退出当前区服，重新选择新区服？"))
        return;
    ::ShowWindow(Handle(), SW_HIDE);
    CloseGameHost();
    StartNewLauncher();
    EndDialog(0);
}

void LauncherFrame::StartNewLauncher()
{
    // A fresh launcher shows the login again, where the player picks a server.
    fw::StartDetachedProcess(fw::ModulePath(), std::wstring());
}

void LauncherFrame::CloseGameHost()
{
    if (m_hGameWnd) {
        ::SendMessageW(m_hGameWnd, WM_CLOSE, 0, 0);
        ::Sleep(50);
    }
}

// --- Tray ------------------------------------------------------------------------

void LauncherFrame::OnTrayNotify(LPARAM lParam)
{
    switch (LOWORD(lParam)) {
    case WM_LBUTTONDOWN:
        ::ShowWindow(Handle(), SW_SHOW);
        ::SetForegroundWindow(Handle());
        break;
    case WM_RBUTTONUP:
        ShowTrayMenu();
        break;
    default:
        break;
    }
}

void LauncherFrame::ShowTrayMenu()
{
    const fw::ScopedMenu menu(::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_TRAY_MENU)));
    if (!menu)
        return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::SetForegroundWindow(Handle());
    ::TrackPopupMenu(::GetSubMenu(menu.get(), 0), TPM_RIGHTBUTTON, cursor.x - 130, cursor.y, 0, Handle(), nullptr);
}

// --- Cache cleaning --------------------------------------------------------------

void LauncherFrame::StartCacheCleaning()
{
    if (!m_coverPanel || !m_coverPanel->IsWindow())
        return;
    const RECT frame = WindowRect();
    ::SetWindowPos(m_coverPanel->Handle(), nullptr, frame.left, frame.top, frame.right - frame.left,
                   frame.bottom - frame.top, SWP_NOZORDER);
    m_coverPanel->SetTimer(ui::TIMER_SPINNER, 200);
    ::ShowWindow(m_coverPanel->Handle(), SW_SHOW);
    // A worker that never starts never reports: the run is over at once.
    if (!StartCacheCleanWorker())
        OnCacheCleanDone();
}

bool LauncherFrame::StartCacheCleanWorker() { return StartCacheCleanThread(Handle()); }

void LauncherFrame::OnCacheCleanDone()
{
    if (!m_coverPanel || !m_coverPanel->IsWindow())
        return;
    m_coverPanel->KillTimer(ui::TIMER_SPINNER);
    ::ShowWindow(m_coverPanel->Handle(), SW_HIDE);
}
