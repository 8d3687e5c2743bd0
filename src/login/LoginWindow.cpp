#include "login/LoginWindow.h"

#include "framework/Application.h"
#include "framework/CommonControls.h"
#include "framework/Gdi.h"
#include "framework/GdiPlus.h"
#include "framework/Strings.h"
#include "install/Install.h"
#include "resource.h"
#include "ui/Drawing.h"
#include "ui/QuestionBox.h"
#include "update/VersionResource.h"

namespace login {

namespace {

// The version text's box, measured from the picture's bottom-right corner.
constexpr int kVersionFromRight = 60;
constexpr int kVersionFromBottom = 33;
constexpr int kVersionWidth = 200;
constexpr int kVersionHeight = 31;

// A 32-bit top-down DIB section: the one kind of bitmap whose alpha channel
// UpdateLayeredWindow takes whatever the display's depth.
HBITMAP CreateAlphaBitmap(HDC reference, int width, int height, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return ::CreateDIBSection(reference, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Converts `image` (width × height) into `bits`, a top-down 32-bit buffer, as
// premultiplied ARGB. False when the image cannot be read that way.
bool CopyPremultiplied(Gdiplus::GpImage* image, int width, int height, void* bits)
{
    Gdiplus::BitmapData into{};
    into.Width = static_cast<UINT>(width);
    into.Height = static_cast<UINT>(height);
    into.Stride = width * 4;
    into.PixelFormat = PixelFormat32bppPARGB;
    into.Scan0 = bits;
    const Gdiplus::GpRect all{0, 0, width, height};
    using namespace fw::gdip;
    auto* bitmap = static_cast<Gdiplus::GpBitmap*>(image);
    if (GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                           PixelFormat32bppPARGB, &into) != Gdiplus::Ok)
        return false;
    GdipBitmapUnlockBits(bitmap, &into);
    return true;
}
} // namespace

LoginWindow::LoginWindow()
    : fw::Dialog(IDD_LOGIN),
      // Decoding the artwork is the longest step before the window can show; it
      // runs while the system makes the window, the process's first (or here, in
      // OnInitDialog, when no thread can be started).
      m_artworkDecoding(std::async(std::launch::async | std::launch::deferred,
                                   [] { return ui::LoadPngResource(IDB_LOGIN_BACKGROUND); }))
{
}

LoginWindow::~LoginWindow()
{
    // An update still running stops, and its thread is waited for, before the
    // launcher goes on to its end; a download it leaves is deleted.
    m_update.reset();
    m_artwork.reset();
    m_popup.reset();
}

std::wstring LoginWindow::DefaultLoginPageUrl() { return fw::LoadResString(IDS_PLATFORM_URL); }

void LoginWindow::OnFirstLoginPage()
{
    // The check and a download run on a thread of their own: the server's pace
    // never holds this window.
    m_update = std::make_unique<update::BackgroundUpdate>();
    if (!m_update->Start(Handle(), WM_UPDATE_EVENT))
        m_update.reset();
}

bool LoginWindow::UpdateRunning() const
{
    return m_update && m_update->Outcome() == update::BackgroundUpdate::Result::Running;
}

void LoginWindow::OnUpdateEvent(WPARAM event)
{
    if (!m_update)
        return;
    switch (event) {
    case update::BackgroundUpdate::DownloadStarted:
        ShowProgress();
        break;
    case update::BackgroundUpdate::Finished:
        OnUpdateFinished();
        break;
    default:
        break;
    }
}

void LoginWindow::OnUpdateFinished()
{
    // An exit question on screen is answered first: a yes ends the launcher
    // without the update.
    if (m_asking > 0) {
        m_finishWaiting = true;
        return;
    }
    if (m_update->Outcome() == update::BackgroundUpdate::Result::Ready) {
        // The windows leave the screen before the finisher starts: starting a
        // process takes a moment during which this thread answers nothing.
        ShowLoginWindows(false);
        if (HandOverUpdate(*m_update)) {
            // A newer version now runs as the finisher and must find the
            // installed file free: the launcher ends, without a game.
            ::KillTimer(Handle(), kProgressTimer);
            EndDialog(0);
            return;
        }
        ShowLoginWindows(true);
    }
    // No update, or one that failed (the log says why): the login goes on.
    HideProgress();
    if (!m_heldGameUrl.empty())
        EndWithGame(m_heldGameUrl);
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

void LoginWindow::ShowProgress()
{
    if (!m_progress) {
        // Owned by the popup, so that it stays above the page it covers.
        auto panel = std::make_unique<ui::ProgressPanel>();
        const HWND owner = m_popup && m_popup->IsWindow() ? m_popup->Handle() : Handle();
        if (panel->Create(owner))
            m_progress = std::move(panel);
    }
    // The page stays loaded but takes no input until the update has ended.
    EnablePage(false);
    PlacePopup(true);
    SetTimer(kProgressTimer, kProgressIntervalMs);
    OnProgressTimer();
}

void LoginWindow::HideProgress()
{
    ::KillTimer(Handle(), kProgressTimer);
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

void LoginWindow::InstallOnOpen() { install::InstallClient(); }

void LoginWindow::ExitAfterYes() { EndDialog(0); }

void LoginWindow::OnGameChosen(const std::wstring& gameUrl)
{
    // No game starts from a client that may be about to be replaced: a game
    // chosen while the update runs waits for its end.
    if (UpdateRunning()) {
        if (m_heldGameUrl.empty())
            m_heldGameUrl = gameUrl;
        return;
    }
    EndWithGame(gameUrl);
}

void LoginWindow::EndWithGame(const std::wstring& gameUrl)
{
    // The first game URL ends the login; a page that navigates again before the
    // login window has gone does not replace it.
    if (!m_gameUrl.empty())
        return;
    m_gameUrl = gameUrl;
    EndDialog(0);
}

bool LoginWindow::AskExit(HWND owner)
{
    return ui::AskYesNo(owner, fw::LoadResString(IDS_LOGIN_EXIT_CAPTION), fw::LoadResString(IDS_LOGIN_EXIT_QUESTION));
}

void LoginWindow::ConfirmExit(HWND owner)
{
    ++m_asking;
    const bool yes = AskExit(owner);
    --m_asking;
    if (yes) {
        // A download under way stops; the run's end is waited for when the
        // window goes, and nothing is installed.
        if (m_update)
            m_update->Stop();
        ExitAfterYes();
        return;
    }
    if (m_finishWaiting && m_asking == 0) {
        m_finishWaiting = false;
        OnUpdateFinished();
    }
}

bool LoginWindow::OnInitDialog()
{
    const HWND hwnd = Handle();
    ::SetWindowTextW(hwnd, fw::LoadResString(IDS_LAUNCHER_TITLE).c_str());

    // The image keeps its stream and memory block for as long as it lives.
    if (m_artworkDecoding.valid())
        m_artwork = m_artworkDecoding.get();
    if (m_artwork) {
        m_imageWidth = static_cast<int>(m_artwork->Width());
        m_imageHeight = static_cast<int>(m_artwork->Height());
    }
    UpdateLayeredPicture();

    // A minimise box lets the taskbar minimise the window.
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, ::GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_MINIMIZEBOX);
    CenterOnWorkArea();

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
    m_popup->Create(Handle());
    PlacePopup(true);

    InstallOnOpen();
}

void LoginWindow::UpdateLayeredPicture()
{
    const HWND hwnd = Handle();
    const int width = m_imageWidth;
    const int height = m_imageHeight;
    if (width <= 0 || height <= 0)
        return;

    fw::ClientDC screen(hwnd);
    void* bits = nullptr;
    fw::Bitmap picture(CreateAlphaBitmap(screen.Get(), width, height, &bits));
    if (!picture || !bits)
        return;

    // The artwork's pixels go straight into the DIB, converted to premultiplied
    // alpha as UpdateLayeredWindow wants it; drawing them would cost a resampling
    // pass over the whole picture.
    const bool copied = CopyPremultiplied(m_artwork->Get(), width, height, bits);
    {
        using namespace fw::gdip;
        // A GDI+ bitmap over the DIB's own pixels, to draw on them.
        const Image canvas = CreateOrNull<Image, Gdiplus::GpBitmap>(GdipCreateBitmapFromScan0, width, height,
                                                                    width * 4, PixelFormat32bppPARGB,
                                                                    static_cast<BYTE*>(bits));
        if (!canvas)
            return;
        const Graphics graphics = CreateOrNull<Graphics>(GdipGetImageGraphicsContext, canvas.get());
        if (!graphics)
            return;
        Gdiplus::GpGraphics* g = graphics.get();
        if (!copied)
            ui::DrawImageNatural(g, m_artwork->Get(), 0, 0);
        // The version sits in the picture: a window painted by UpdateLayeredWindow
        // shows nothing that WM_PAINT draws. Grey-scale smoothing, since ClearType
        // colour fringes look wrong over see-through pixels.
        ui::UseSmoothText(g);
        const std::wstring version = update::GetFileVersionText(fw::ModulePath());
        ui::DrawStyledText(g, ui::TextStyle::LoginVersion, version,
                           static_cast<float>(width - kVersionFromRight),
                           static_cast<float>(height - kVersionFromBottom), kVersionWidth, kVersionHeight);
    }

    if (!(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED))
        ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);

    const HDC memory = ::CreateCompatibleDC(screen.Get());
    if (!memory)
        return;
    const HGDIOBJ old = ::SelectObject(memory, picture.get());
    RECT window = WindowRect();
    POINT destination{window.left, window.top};
    SIZE size{width, height};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(hwnd, screen.Get(), &destination, &size, memory, &source, 0xFFFFFFFF, &blend, ULW_ALPHA);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

POINT CentredInWorkArea(const RECT& work, SIZE size)
{
    const LONG x = work.left + ((work.right - work.left) - size.cx) / 2;
    const LONG y = work.top + ((work.bottom - work.top) - size.cy) / 2;
    return POINT{x < work.left ? work.left : x, y < work.top ? work.top : y};
}

void LoginWindow::CenterOnWorkArea()
{
    const RECT work = fw::WorkArea();
    const RECT rc = WindowRect();
    const POINT at = CentredInWorkArea(work, SIZE{rc.right - rc.left, rc.bottom - rc.top});
    ::SetWindowPos(Handle(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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
    ::SetWindowPos(popup, HWND_TOP, rc.left + kPopupLeft, rc.top + kPopupTop, LoginPopup::kWidth,
                   LoginPopup::kHeight, flags);
    // The popup shows once the login window does: shown before it, Wine without a
    // window manager stacks the popup under the login window whatever the z-order says.
    if (!::IsWindowVisible(popup) && ::IsWindowVisible(Handle()))
        ::ShowWindow(popup, SW_SHOW);
    if (!panel)
        return;
    // The panel covers the page's place in the popup, above it.
    ::SetWindowPos(panel, HWND_TOP, rc.left + kPopupLeft, rc.top + kPopupTop + LoginPopup::kPageTop,
                   LoginPopup::kWidth - LoginPopup::kPageRightMargin, LoginPopup::kHeight - LoginPopup::kPageTop,
                   flags);
    if (!::IsWindowVisible(panel) && ::IsWindowVisible(popup))
        ::ShowWindow(panel, SW_SHOWNOACTIVATE);
}

bool LoginWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case kOpenPopupMessage:
        OnShown();
        result = 0;
        return true;
    case WM_NCHITTEST:  // any opaque point drags the window
        result = fw::CaptionDragHitTest(Handle(), wParam, lParam);
        return true;
    case WM_WINDOWPOSCHANGED: {  // the popup follows every move; the default handling still runs
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        PlacePopup(!(pos->flags & SWP_NOZORDER) || (pos->flags & SWP_SHOWWINDOW));
        break;
    }
    case WM_UPDATE_EVENT:  // the update's thread reports
        OnUpdateEvent(wParam);
        result = 0;
        return true;
    case WM_TIMER:  // the panel's progress
        if (wParam == kProgressTimer) {
            OnProgressTimer();
            result = 0;
            return true;
        }
        break;
    case WM_SYSCOMMAND:
        // A "no" lets the close go on to the default handling, which ends in the
        // empty OnCancel: both windows stay.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            ConfirmExit(Handle());
        break;
    default:
        break;
    }
    return fw::Dialog::HandleMessage(message, wParam, lParam, result);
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
