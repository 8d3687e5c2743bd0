#include "login/LoginWindow.h"

#include "framework/Application.h"
#include "framework/CommonControls.h"
#include "framework/MessageDispatch.h"
#include "framework/Strings.h"
#include "install/Install.h"
#include "resource.h"
#include "ui/QuestionBox.h"
#include "update/VersionResource.h"

namespace login {

namespace {

// The version text's box, measured from the picture's bottom-right corner.
constexpr int kVersionFromRight = 60;
constexpr int kVersionFromBottom = 33;
constexpr int kVersionWidth = 200;
constexpr int kVersionHeight = 31;

// The exit question alone: true for yes.
bool AskExit(HWND owner)
{
    return ui::AskYesNo(owner, fw::LoadResString(IDS_LOGIN_EXIT_CAPTION), fw::LoadResString(IDS_LOGIN_EXIT_QUESTION));
}

// The monitor where the player is working: the one holding the foreground window
// (not the desktop, which spans them all), else the cursor's, else the primary.
fw::MonitorArea MonitorWherePlayerWorks(HWND self)
{
    const HWND foreground = ::GetForegroundWindow();
    if (foreground && foreground != self && foreground != ::GetDesktopWindow() && foreground != ::GetShellWindow() &&
        ::IsWindowVisible(foreground) && !::IsIconic(foreground))
        return fw::MonitorOfWindow(foreground);
    POINT cursor{};
    if (::GetCursorPos(&cursor))
        return fw::MonitorOfPoint(cursor);
    return fw::PrimaryMonitor();
}

} // namespace

LoginSeams PlayerLoginSeams()
{
    return {
        fw::LoadResString(IDS_PLATFORM_URL),
        [] { install::InstallClient(); },
        // The check and a download run on a thread of their own: the server's
        // pace never holds the window.
        [](HWND window, UINT message) -> std::unique_ptr<update::BackgroundUpdate> {
            auto run = std::make_unique<update::BackgroundUpdate>();
            if (!run->Start(window, message))
                return nullptr;
            return run;
        },
        [](update::BackgroundUpdate& run) { return run.HandOver(); },
    };
}

LoginWindow::LoginWindow(LoginSeams seams)
    : fw::Dialog(IDD_LOGIN),
      m_seams(std::move(seams)),
      // The artwork is resampled for the scale the window will most likely open at
      // while the window is made; a different one is resampled when it is known.
      m_artwork(IDB_LOGIN_BACKGROUND,
                [](SIZE design) {
                    const fw::MonitorArea monitor = MonitorWherePlayerWorks(nullptr);
                    return FitLoginWindow(monitor.work, fw::DpiOfMonitor(monitor.monitor), design).scale;
                })
{
}

LoginWindow::~LoginWindow()
{
    // An update still running stops, and its thread is waited for a moment at
    // most, before the launcher goes on to its end; a download it leaves is deleted.
    m_update.reset();
    m_popup.reset();
}

bool LoginWindow::OnInitDialog()
{
    const HWND hwnd = Handle();
    ::SetWindowTextW(hwnd, fw::LoadResString(IDS_LAUNCHER_TITLE).c_str());
    fw::KeepDialogLayoutOnDpiChange(hwnd);

    m_imageSize = m_artwork.Size();
    m_versionLabel = ui::CornerText{update::GetFileVersionText(fw::ModulePath()), ui::TextStyle::LoginVersion,
                                    kVersionFromRight, kVersionFromBottom, kVersionWidth, kVersionHeight};
    // A minimise box lets the taskbar minimise the window.
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, ::GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_MINIMIZEBOX);

    const fw::MonitorArea monitor = MonitorWherePlayerWorks(hwnd);
    ApplyPlacement(FitLoginWindow(monitor.work, fw::DpiOfMonitor(monitor.monitor), m_imageSize));

    // The artwork shows as soon as this returns; the popup with its browser and
    // the installation, which take the longest, follow once the window is up.
    ::PostMessageW(hwnd, kOpenPopupMessage, 0, 0);
    return true;
}

void LoginWindow::OnShown()
{
    // The popup's buttons need the common controls, its browser control OLE on
    // this thread.
    fw::InitCommonControls();
    if (fw::Application* application = fw::Application::Current())
        application->EnableControlContainer();
    m_popup = std::make_unique<LoginPopup>(static_cast<PopupOwner&>(*this));
    m_popup->SetScale(m_scale);
    m_popup->Create(Handle());
    PlacePopup(true);

    if (m_seams.install)
        m_seams.install();
}

void LoginWindow::OnFirstPageLoaded()
{
    if (m_seams.startUpdate)
        m_update = m_seams.startUpdate(Handle(), WM_UPDATE_EVENT);
    if (m_update)
        Perform(m_ending.On({LoginEvent::UpdateStarted}));
}

void LoginWindow::OnUpdateEvent(WPARAM event)
{
    if (!m_update)
        return;
    switch (event) {
    case update::BackgroundUpdate::DownloadStarted:
        Perform(m_ending.On({LoginEvent::DownloadStarted}));
        break;
    case update::BackgroundUpdate::Finished:
        // The run stored its outcome before it posted this.
        Perform(m_ending.On(
            {LoginEvent::UpdateEnded, m_update->Outcome() == update::BackgroundUpdate::Result::Ready}));
        break;
    default:
        break;
    }
}

void LoginWindow::OnGameChosen(const std::wstring& gameUrl)
{
    Perform(m_ending.On({LoginEvent::GameChosen, false, gameUrl}));
}

void LoginWindow::ConfirmExit(HWND owner)
{
    if (!Has(m_ending.On({LoginEvent::ExitAsked}), Action::AskExit))
        return;
    const bool yes = AskExit(owner);
    Perform(m_ending.On({LoginEvent::ExitAnswered, yes}));
}

void LoginWindow::Perform(Action actions)
{
    if (Has(actions, Action::ShowChecking))
        ShowPanel(true);
    if (Has(actions, Action::ShowProgress))
        ShowPanel(false);
    // The run's end is waited for (a moment at most) when the window goes;
    // nothing is installed.
    if (Has(actions, Action::StopUpdate) && m_update)
        m_update->Stop();
    if (Has(actions, Action::GiveUpCheck) && m_update)
        m_update->GiveUpCheck();
    if (Has(actions, Action::HandOver))
        HandOver();
    if (Has(actions, Action::ShowWindows))
        ShowLoginWindows(true);
    if (Has(actions, Action::HideProgress))
        HideProgress();
    if (Has(actions, Action::EndWithGame)) {
        m_gameUrl = m_ending.GameUrl();
        EndDialog(0);
    }
    if (Has(actions, Action::EndWithoutGame)) {
        ::KillTimer(Handle(), kProgressTimer);
        ::KillTimer(Handle(), kGameWaitTimer);
        EndDialog(0);
    }
}

void LoginWindow::HandOver()
{
    ShowLoginWindows(false);
    const bool running = m_update && m_seams.handOver && m_seams.handOver(*m_update);
    Perform(m_ending.On({LoginEvent::HandOverEnded, running}));
}

void LoginWindow::ShowLoginWindows(bool show)
{
    if (!show) {
        if (m_progress && m_progress->IsWindow())
            ::ShowWindow(m_progress->Handle(), SW_HIDE);
        if (m_popup && m_popup->IsWindow())
            ::ShowWindow(m_popup->Handle(), SW_HIDE);
    }
    // Shown again, the window puts its popup back in place and shows it.
    ::ShowWindow(Handle(), show ? SW_SHOW : SW_HIDE);
}

void LoginWindow::ShowPanel(bool checking)
{
    if (!m_progress) {
        // Owned by the popup, so that it stays above the page it covers.
        auto panel = std::make_unique<ui::ProgressPanel>();
        const HWND owner = m_popup && m_popup->IsWindow() ? m_popup->Handle() : Handle();
        if (panel->Create(owner))
            m_progress = std::move(panel);
    }
    if (m_progress) {
        m_progress->SetScale(m_scale);
        m_progress->SetChecking(checking);
    }
    // The page stays loaded but takes no input until the update has ended.
    EnablePage(false);
    PlacePopup(true);
    if (checking) {
        SetTimer(kGameWaitTimer, kGameWaitMs);
        return;
    }
    // The check has answered: a game chosen waits for the download's end.
    ::KillTimer(Handle(), kGameWaitTimer);
    SetTimer(kProgressTimer, kProgressIntervalMs);
    OnProgressTimer();
}

void LoginWindow::HideProgress()
{
    ::KillTimer(Handle(), kProgressTimer);
    ::KillTimer(Handle(), kGameWaitTimer);
    if (m_progress) {
        m_progress->Destroy();
        m_progress.reset();
    }
    EnablePage(true);
}

void LoginWindow::OnProgressTimer()
{
    if (m_progress && m_update)
        m_progress->SetProgress(m_update->Progress().Received(), m_update->Progress().Total());
}

void LoginWindow::EnablePage(bool enable)
{
    if (!m_popup || !m_popup->IsWindow())
        return;
    // The minimise and close buttons keep working throughout.
    const HWND popup = m_popup->Handle();
    for (HWND child = ::GetWindow(popup, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        if (id != IDC_LOGIN_MINIMIZE && id != IDC_LOGIN_CLOSE)
            ::EnableWindow(child, enable);
    }
}

void LoginWindow::ApplyPlacement(const LoginPlacement& placement)
{
    m_scale = placement.scale;
    const RECT& at = placement.window;
    // Moved first: the artwork goes to the window's place at its new size.
    ::SetWindowPos(Handle(), nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    m_artwork.Present(Handle(), m_versionLabel, m_scale);
}

void LoginWindow::OnDpiChanged(UINT dpi, const RECT& suggested)
{
    // The DPI comes from the message, not from the system: the message says what
    // the window's new monitor has.
    const fw::MonitorArea monitor = fw::MonitorOfRect(suggested);
    LoginPlacement placement = FitLoginWindow(monitor.work, dpi, m_imageSize);
    if (placement.scale.Dpi() == fw::Scale(dpi).Dpi()) {
        // The whole window fits at the monitor's own scale: it goes where the
        // system suggests (under the pointer of a drag) if it fits there too.
        const SIZE size = placement.scale.Px(m_imageSize);
        const RECT there{suggested.left, suggested.top, suggested.left + size.cx, suggested.top + size.cy};
        RECT inside{};
        if (::IntersectRect(&inside, &there, &monitor.work) && ::EqualRect(&inside, &there))
            placement.window = there;
    }
    ApplyPlacement(placement);
    if (m_popup && m_popup->IsWindow())
        m_popup->SetScale(m_scale);
    if (m_progress)
        m_progress->SetScale(m_scale);
    PlacePopup(false);
}

void LoginWindow::PlacePopup(bool raise)
{
    if (!m_popup || !m_popup->IsWindow())
        return;
    const HWND popup = m_popup->Handle();
    const HWND panel = m_progress && m_progress->IsWindow() ? m_progress->Handle() : nullptr;
    // A minimised window has no place on screen; its popup and panel go with it
    // and come back with it.
    if (::IsIconic(Handle())) {
        ::ShowWindow(popup, SW_HIDE);
        if (panel)
            ::ShowWindow(panel, SW_HIDE);
        return;
    }
    const RECT rc = WindowRect();
    // An owned window stays above its owner on Windows by itself; Wine without a
    // window manager leaves it below a login window that is shown or raised after it.
    UINT flags = SWP_NOACTIVATE;
    if (!raise)
        flags |= SWP_NOZORDER;
    const fw::Scale scale = m_scale;
    ::SetWindowPos(popup, HWND_TOP, rc.left + scale.Px(kPopupLeft), rc.top + scale.Px(kPopupTop),
                   scale.Px(LoginPopup::kWidth), scale.Px(LoginPopup::kHeight), flags);
    // The popup shows once the login window does: shown before it, Wine without a
    // window manager stacks the popup under the login window whatever the z-order says.
    if (!::IsWindowVisible(popup) && ::IsWindowVisible(Handle()))
        ::ShowWindow(popup, SW_SHOW);
    if (!panel)
        return;
    // The panel covers the page's place in the popup, above it.
    ::SetWindowPos(panel, HWND_TOP, rc.left + scale.Px(kPopupLeft),
                   rc.top + scale.Px(kPopupTop + LoginPopup::kPageTop),
                   scale.Px(LoginPopup::kWidth - LoginPopup::kPageRightMargin),
                   scale.Px(LoginPopup::kHeight - LoginPopup::kPageTop), flags);
    if (!::IsWindowVisible(panel) && ::IsWindowVisible(popup))
        ::ShowWindow(panel, SW_SHOWNOACTIVATE);
}

bool LoginWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    fw::MessageDispatch on(*this, message, wParam, lParam, result);
    switch (message) {
    case kOpenPopupMessage:
        return on.Answer<kOpenPopupMessage>(&LoginWindow::OnShown);
    case WM_NCHITTEST:  // any opaque point drags the window
        return on.Answer(fw::CaptionDragHitTest(Handle(), wParam, lParam));
    case WM_WINDOWPOSCHANGED:  // the popup follows every move; the default handling still runs
        on.See<WM_WINDOWPOSCHANGED>(&LoginWindow::OnWindowPosChanged);
        break;
    case WM_DPICHANGED: {  // moved to a monitor of another scale
        // Without a suggestion the window is fitted where it stands.
        const RECT suggested = lParam ? *reinterpret_cast<const RECT*>(lParam) : WindowRect();
        OnDpiChanged(LOWORD(wParam), suggested);
        return on.Answer(0);
    }
    case WM_UPDATE_EVENT:  // the update's thread reports
        return on.Answer<WM_UPDATE_EVENT>(&LoginWindow::OnUpdateEvent);
    case WM_TIMER:  // the panel's progress, or the end of a game's wait for the check
        if (on.Offer<WM_TIMER>(&LoginWindow::OnTimer))
            return true;
        break;
    case WM_SYSCOMMAND:
        on.See<WM_SYSCOMMAND>(&LoginWindow::OnSysCommand);
        break;
    default:
        break;
    }
    return fw::Dialog::HandleMessage(message, wParam, lParam, result);
}

void LoginWindow::OnWindowPosChanged(const WINDOWPOS& change)
{
    PlacePopup(!(change.flags & SWP_NOZORDER) || (change.flags & SWP_SHOWWINDOW));
}

bool LoginWindow::OnTimer(UINT_PTR id)
{
    if (id == kProgressTimer) {
        OnProgressTimer();
        return true;
    }
    if (id == kGameWaitTimer) {
        ::KillTimer(Handle(), kGameWaitTimer);
        Perform(m_ending.On({LoginEvent::GameWaitOver}));
        return true;
    }
    return false;
}

void LoginWindow::OnSysCommand(WPARAM command)
{
    // A "no" lets the close go on to the default handling, which ends in the
    // empty OnCancel: both windows stay.
    if ((command & 0xFFF0) == SC_CLOSE)
        ConfirmExit(Handle());
}

std::span<const fw::KeyBinding> LoginWindow::Keys() const
{
    // The Alt key's messages are dispatched without the dialog keyboard; every
    // other key takes the usual route.
    static constexpr fw::KeyBinding keys[] = {
        {.key = VK_MENU, .route = fw::KeyRoute::Chain, .everyKeyMessage = true},
    };
    return keys;
}

} // namespace login
