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
#include "ui/SkinnedWindow.h"
#include "update/UpdateTrigger.h"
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

LoginWindow::LoginWindow() : fw::Dialog(IDD_LOGIN) {}

LoginWindow::~LoginWindow()
{
    m_artwork.reset();
    m_popup.reset();
}

std::wstring LoginWindow::DefaultLoginPageUrl() { return fw::LoadResString(IDS_PLATFORM_URL); }

void LoginWindow::OnFirstLoginPage()
{
    // A newer version now runs as the finisher and must find the installed file
    // free: the launcher ends, without a game.
    if (update::RunUpdateCheck())
        EndDialog(0);
}

void LoginWindow::InstallOnOpen() { install::InstallClient(); }

void LoginWindow::ExitAfterYes() { EndDialog(0); }

void LoginWindow::OnGameChosen(const std::wstring& gameUrl)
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
    if (AskExit(owner))
        ExitAfterYes();
}

bool LoginWindow::OnInitDialog()
{
    const HWND hwnd = Handle();
    ::SetWindowTextW(hwnd, fw::LoadResString(IDS_LAUNCHER_TITLE).c_str());

    // The image keeps its stream and memory block for as long as it lives.
    m_artwork = ui::LoadPngResource(IDB_LOGIN_BACKGROUND);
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
    // A minimised window has no place on screen; its popup goes with it and comes
    // back with it.
    if (::IsIconic(Handle())) {
        ::ShowWindow(popup, SW_HIDE);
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

bool LoginWindow::PreTranslateMessage(MSG& msg)
{
    // Alt-key messages are dispatched without the dialog keyboard; everything else
    // gets it here (the chain ends at this top-level window).
    if (msg.wParam == VK_MENU)
        return false;
    return fw::Dialog::TranslateTopLevel(msg);
}

bool LoginWindow::TranslateTopLevel(MSG& msg)
{
    return ui::IsKeyboardOrMouseInput(msg) ? false : fw::Dialog::TranslateTopLevel(msg);
}

} // namespace login
