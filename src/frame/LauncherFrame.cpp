#include "frame/LauncherFrame.h"

#include "frame/CacheClean.h"
#include "frame/FrameHotKeys.h"
#include "frame/GameHostProtocol.h"
#include "frame/HostWatchdog.h"
#include "frame/ServerName.h"
#include "client/Settings.h"
#include "framework/Application.h"
#include "framework/Dpi.h"
#include "framework/MessageDispatch.h"
#include "framework/Process.h"
#include "framework/Strings.h"
#include "resource.h"
#include "ui/QuestionBox.h"
#include "ui/SkinnedWindow.h"

namespace frame {

namespace {

// Back from minimised: the work area again, a moment after the system's restore.
constexpr UINT_PTR kRestoreTimer = 102;
// Whether the player is in the frame, looked at four times a second: the game page
// of a popup host is another process's window, whose activation the frame is not told.
constexpr UINT_PTR kActivityTimer = 103;
constexpr UINT kActivityCheckMs = 250;

// The frame of this thread, for the foreground hook, whose callback has no context.
thread_local HWND t_frameOfThread = nullptr;

// Another window came to the front, perhaps of another program: the frame looks
// at once whether the player is still in it.
void CALLBACK OnForegroundChanged(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD)
{
    if (t_frameOfThread)
        ::PostMessageW(t_frameOfThread, WM_TIMER, kActivityTimer, 0);
}

// Enter and Escape belong to the page; F5 alone is the frame's own and does
// nothing there (the page has its own refresh).
constexpr fw::KeyBinding kFrameOwnKeys[] = {
    {.key = VK_F5, .route = fw::KeyRoute::Swallow, .onlyThose = true},
};
constexpr auto kFrameKeys = fw::JoinKeys(ui::kPageOnlyKeys, kFrameOwnKeys);

// Asks the skinned yes/no question; true only for OK.
bool AskQuestion(HWND owner, UINT caption, UINT message)
{
    return ui::AskYesNo(owner, fw::LoadResString(caption), fw::LoadResString(message));
}

} // namespace

FrameSeams PlayerFrameSeams()
{
    return {
        // A fresh launcher shows the login again, where the player picks a server.
        [] { fw::StartDetachedProcess(fw::ModulePath(), std::wstring()); },
        [](fw::Thread& worker, HWND frame) { return StartCacheCleanThread(worker, frame); },
        fw::StartCommandLine,
    };
}

LauncherFrame::LauncherFrame(std::wstring gameUrl, FrameSeams seams, PreparedHost prepared)
    : fw::Dialog(IDD_LAUNCHER_FRAME), m_gameUrl(std::move(gameUrl)), m_seams(std::move(seams)),
      m_prepared(std::move(prepared)), m_screenshots(m_seams.screenshots)
{
}

LauncherFrame::~LauncherFrame()
{
    if (m_foregroundHook) {
        ::UnhookWinEvent(m_foregroundHook);
        t_frameOfThread = nullptr;
    }
    m_tray.Remove();
}

bool LauncherFrame::OnInitDialog()
{
    const HWND hwnd = Handle();
    if (m_gameUrl.empty()) {
        // No game chosen: the frame ends before it is ever shown.
        EndDialog(0);
        return true;
    }
    if (auto* application = fw::Application::Current())
        application->SetMainWindow(hwnd);
    fw::KeepDialogLayoutOnDpiChange(hwnd);
    m_states.Attach(hwnd);
    m_strip.Attach(hwnd, ServerNameFromGameUrl(m_gameUrl));
    ApplyScale(fw::ScaleOfWindow(hwnd));

    ::SetWindowTextW(hwnd, fw::LoadResString(IDS_LAUNCHER_TITLE).c_str());
    // The system gives an overlapped window a caption whatever its template says;
    // the frame draws its own strip, so the caption goes. The minimise box lets the
    // taskbar button minimise the frame (the system menu comes from the template).
    ::SetWindowLongW(hwnd, GWL_STYLE, (::GetWindowLongW(hwnd, GWL_STYLE) & ~WS_CAPTION) | WS_MINIMIZEBOX);
    const SIZE normal = NormalFrameSize(m_scale.Dpi());
    ::SetWindowPos(hwnd, HWND_TOP, 0, 0, normal.cx, normal.cy, SWP_FRAMECHANGED);

    // The dialog class has no icon: this one is what the taskbar and the window
    // switcher show. A window keeps the icon it is given, so it is given once.
    const HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ORVANE));
    ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    m_tray.Add(hwnd);
    m_states.CenterOnScreen();
    m_states.Enter(FrameState::WorkArea);

    m_cleaning.Create(hwnd, m_seams.startCacheCleaner);
    m_sound = SoundSwitch(SoundOffFromSetting(client::ReadSystemSetting(L"Setting", L"soundoff", L"0")));
    ShowSound();
    m_screenshots.Create(hwnd);

    m_hotKeys.Register(hwnd);
    m_hotKeys.HoldActiveKeys(IsActive());
    SetTimer(kActivityTimer, kActivityCheckMs);
    t_frameOfThread = hwnd;
    m_foregroundHook = ::SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                         OnForegroundChanged, 0, 0, WINEVENT_OUTOFCONTEXT);
    m_host.Start(hwnd, m_gameUrl, m_seams.startGameHost, m_seams.hostEmbedding, std::move(m_prepared));
    return true;
}

std::span<const fw::KeyBinding> LauncherFrame::Keys() const { return kFrameKeys; }

bool LauncherFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    fw::MessageDispatch on(*this, message, wParam, lParam, result);
    // Handled here for good: these return their own result.
    switch (message) {
    case WM_PAINT:  // the strip, drawn off-screen and copied once
        return on.Answer<WM_PAINT>(&LauncherFrame::OnPaint);
    case WM_ERASEBKGND:  // everything is drawn by WM_PAINT
        return on.Answer(TRUE);
    case WM_SIZE:  // the game host follows every size change
        return on.Answer<WM_SIZE>(&LauncherFrame::OnSize);
    case WM_ACTIVATE:  // no focus juggling of the dialog manager
        return on.Answer<WM_ACTIVATE>(&LauncherFrame::OnActivate);
    case WM_GAMEWND_ATTACH:
        return on.Answer<WM_GAMEWND_ATTACH>(&LauncherFrame::OnGameHostAttach);
    case WM_GAMEHOST_STARTED:  // the host's process, until its window attaches
        return on.Answer<WM_GAMEHOST_STARTED>(m_host, &GameHostLink::Started);
    case WM_GAMEHOST_NOT_STARTED:  // the page's area says so instead of staying empty
        return on.Answer<WM_GAMEHOST_NOT_STARTED>(m_host, &GameHostLink::NotStarted);
    case WM_GAMEHOST_WATCH:  // the host hangs, answers again or has stopped
        return on.Answer<WM_GAMEHOST_WATCH>(m_host, &GameHostLink::Watched);
    case WM_DPICHANGED:  // the DPI is the message's: the system is not asked again
        return on.Answer<WM_DPICHANGED>(&LauncherFrame::OnDpiChanged);
    default:
        break;
    }
    if (m_tray.HandleMessage(message, lParam))
        return on.Answer(0);

    // Seen here, then handled by the dialog as well.
    switch (message) {
    case WM_LBUTTONDBLCLK:  // toggles normal and work area
        on.See<WM_LBUTTONDBLCLK>(m_states, &WindowStates::ToggleNormalAndWorkArea);
        break;
    case WM_LBUTTONDOWN:  // drags the window by its strip, in the normal state only
        if (!::IsZoomed(Handle()))
            ::PostMessageW(Handle(), WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        break;
    case WM_SYSCOMMAND:
        on.See<WM_SYSCOMMAND>(&LauncherFrame::OnSysCommand);
        break;
    case WM_TIMER:
        on.See<WM_TIMER>(&LauncherFrame::OnTimer);
        break;
    case WM_HOTKEY:
        on.See<WM_HOTKEY>(&LauncherFrame::OnHotKey);
        break;
    case WM_GETMINMAXINFO:  // the user cannot make it smaller than 400 × 400 design units
        on.See<WM_GETMINMAXINFO>(&LauncherFrame::OnGetMinMaxInfo);
        break;
    case WM_DISPLAYCHANGE:  // a monitor gone or resized: the frame stays whole on one
        on.See<WM_DISPLAYCHANGE>(m_states, &WindowStates::KeepOnAMonitor);
        break;
    case WM_SHOWWINDOW:  // hidden or shown by ShowWindow: the sound follows
        if (lParam == 0)
            OnShowWindow(wParam != FALSE);
        break;
    case WM_WINDOWPOSCHANGED:  // a host that is not a child, and the page notice, follow moves, shows and hides
        on.See<WM_WINDOWPOSCHANGED>(m_host, &GameHostLink::FollowFrame);
        break;
    default:
        break;
    }
    return fw::Dialog::HandleMessage(message, wParam, lParam, result);
}

void LauncherFrame::OnPaint() { m_strip.Paint(m_states.FullScreen()); }

void LauncherFrame::OnSize() { m_host.Relayout(); }

void LauncherFrame::OnActivate(WPARAM state, HWND other)
{
    // A host that is not a child is put back between the frame and its own windows.
    m_host.FrameActivated(state, other);
    if (LOWORD(state) != WA_INACTIVE)
        m_hotKeys.HoldActiveKeys(true);
}

void LauncherFrame::OnGetMinMaxInfo(MINMAXINFO& limits) { limits.ptMinTrackSize = m_scale.Px(POINT{400, 400}); }

void LauncherFrame::ApplyScale(fw::Scale scale)
{
    m_scale = scale;
    m_strip.SetScale(scale);
    m_host.SetScale(scale);
    m_cleaning.SetScale(scale);
    m_screenshots.SetScale(scale);
}

void LauncherFrame::OnDpiChanged(UINT dpi, const RECT& suggested)
{
    ApplyScale(fw::Scale(dpi));
    // The new size reaches the strip's buttons and the host through WM_SIZE; with
    // a size that did not change (a frame that fills its monitor) they are laid
    // out here.
    fw::TakeSuggestedRect(Handle(), suggested);
    m_strip.LayoutButtons();
    m_host.Relayout();
    // The strip first, at once: the buttons compose their new faces from the
    // strip's pixels behind them when they next paint.
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN);
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void LauncherFrame::OnSysCommand(WPARAM command)
{
    if ((command & 0xFFF0) == SC_RESTORE && m_states.RestoreNeedsWorkArea())
        SetTimer(kRestoreTimer, 10);
    if (command == SC_CLOSE)
        ConfirmExit();
}

void LauncherFrame::OnTimer(WPARAM id)
{
    if (id == kRestoreTimer) {
        m_states.MaximizeToWorkArea();
        KillTimer(kRestoreTimer);
    } else if (id == kActivityTimer) {
        m_hotKeys.HoldActiveKeys(IsActive());
    } else if (id == kScreenshotTimer) {
        m_screenshots.Take(m_host.State(), PageOnScreen());
    }
}

void LauncherFrame::OnHotKey(int id)
{
    if (id == kBossKeyHotKey)
        m_states.BossKey();
    else if (id == kFullScreenHotKey && IsActive())
        m_states.ToggleFullScreen();
    else if (id == kScreenshotHotKey && IsActive())
        AskScreenshot();
}

void LauncherFrame::AskScreenshot()
{
    if (!::IsWindowVisible(Handle()))
        m_states.ToggleVisible();
    if (::IsIconic(Handle()))
        ::ShowWindow(Handle(), SW_RESTORE);
    m_screenshots.Ask(m_host.State(), PageOnScreen());
}

RECT LauncherFrame::PageOnScreen() const
{
    RECT page{};
    ::GetClientRect(Handle(), &page);
    if (!m_states.FullScreen())
        page.top += m_strip.Height();
    ::MapWindowPoints(Handle(), nullptr, reinterpret_cast<POINT*>(&page), 2);
    return page;
}

bool LauncherFrame::IsActive() const
{
    const HWND foreground = ::GetForegroundWindow();
    // A game host that is a popup over the frame (see GameHostEmbedding.h) is the
    // foreground window while the player is in the game page: the frame counts as
    // active then, as it does with a child host.
    return foreground == ::GetLastActivePopup(Handle()) || (m_host.Host() && foreground == m_host.Host());
}

void LauncherFrame::OnGameHostAttach(HWND host)
{
    // The host placed itself below the strip; the link lays it where it should lie
    // (the frame may have gone full screen while the host was starting).
    if (m_host.Attach(host))
        TellHostSound();
}

void LauncherFrame::OnShowWindow(bool shown)
{
    const bool before = m_sound.HostSilent();
    m_sound.FrameHidden(!shown);
    if (m_sound.HostSilent() != before)
        TellHostSound();
}

void LauncherFrame::ToggleSound()
{
    m_sound.Toggle();
    client::WriteSystemSetting(L"Setting", L"soundoff", SoundOffSettingText(m_sound.PlayerSoundOff()));
    ShowSound();
    TellHostSound();
}

void LauncherFrame::ShowSound()
{
    m_strip.ShowSoundOff(m_sound.PlayerSoundOff());
    m_tray.SetSoundOff(m_sound.PlayerSoundOff());
}

void LauncherFrame::TellHostSound()
{
    // Posted: a hung host cannot hold the frame, and takes it when it answers again.
    if (const HWND host = m_host.Host())
        ::PostMessageW(host, WM_GAMEWND_SOUND, m_sound.HostSilent() ? 1 : 0, 0);
}

bool LauncherFrame::OnCommand(UINT id, UINT /*code*/, HWND /*control*/)
{
    switch (id) {
    case IDC_FRAME_MAXIMIZE:
        m_states.MaximizeButton();
        return true;
    case IDC_FRAME_RESTORE:
        m_states.RestoreButton();
        return true;
    case IDC_FRAME_MINIMIZE:
        m_states.MinimizeButton();
        return true;
    case IDC_FRAME_FULLSCREEN:
        m_states.FullScreenButton();
        return true;
    case IDC_FRAME_BOSSKEY:
        m_states.Hide();
        return true;
    case ID_MENU_TOGGLE:
        m_states.ToggleVisible();
        return true;
    case IDC_FRAME_CLEANCACHE:
    case ID_MENU_CLEAN_CACHE:
        m_cleaning.Start();
        return true;
    case ID_CACHE_CLEAN_DONE:
        m_cleaning.Done();
        return true;
    case IDC_FRAME_SERVER:
        SelectNewServer();
        return true;
    case IDC_FRAME_SOUND:
    case ID_MENU_SOUND:
        ToggleSound();
        return true;
    case ID_MENU_SCREENSHOT:
        AskScreenshot();
        return true;
    case IDC_SHOT_OPEN_FOLDER:
        m_screenshots.ShowLastInFolder();
        return true;
    case IDC_FRAME_CLOSE:
    case ID_MENU_EXIT:
        ConfirmExit();
        return true;
    case IDC_FRAME_REFRESH:
    case ID_MENU_REFRESH:
    case IDC_PAGE_RELOAD:
        m_host.Refresh();
        return true;
    case IDC_PAGE_WAIT:
        m_host.Wait();
        return true;
    default:
        return fw::Dialog::OnCommand(id, 0, nullptr);
    }
}

void LauncherFrame::OnCancel()
{
    if (m_states.FullScreen())
        m_states.Enter(FrameState::WorkArea);
}

void LauncherFrame::ConfirmExit()
{
    if (!AskQuestion(Handle(), IDS_FRAME_EXIT_CAPTION, IDS_FRAME_EXIT_QUESTION))
        return;
    m_tray.Remove();
    m_host.Close();
    EndDialog(0);
}

void LauncherFrame::SelectNewServer()
{
    if (!AskQuestion(Handle(), IDS_FRAME_SERVER_CAPTION, IDS_FRAME_SERVER_QUESTION))
        return;
    // A host that no longer answers is ended first: hiding the frame would hand the
    // activation to the host's hung window and wait on it.
    if (!m_host.Responds())
        m_host.Close();
    m_states.Hide();
    m_host.Close();
    if (m_seams.startNewLauncher)
        m_seams.startNewLauncher();
    EndDialog(0);
}

} // namespace frame
