/*
 * Draws the screenshot notice as a layered popup that never takes the activation, with an
 * owner-drawn open-folder button. Create makes the window and its hidden button. Say sets the
 * line, shows or hides the button, places the notice, raises it and arms two timers: one raises it
 * once more, one hides it. LayoutButton and OnPaint size everything from m_scale, which SetScale
 * changes. A click on the button reaches the owner as a posted WM_COMMAND.
 */
#include "ui/ShotNotice.h"

#include "framework/Gdi.h"
#include "framework/Strings.h"
#include "resource.h"
#include "ui/Drawing.h"
#include "ui/PanelLook.h"

namespace ui {

namespace {
// In design units.
constexpr int kWidth = 380;
constexpr int kHeight = 46;
constexpr int kPadding = 14;
constexpr int kButtonWidth = 104;
constexpr int kButtonHeight = 28;
constexpr float kTextHeight = 20.0f;
constexpr UINT_PTR kHideTimer = 1;
constexpr UINT_PTR kRaiseTimer = 2;
// The raise once more after the owner's own changes (its activation) are done.
constexpr UINT kRaiseAgainMs = 200;
} // namespace

SIZE ShotNotice::SizeAt(fw::Scale scale) { return SIZE{scale.Px(kWidth), scale.Px(kHeight)}; }

bool ShotNotice::Create(HWND owner)
{
    m_owner = owner;
    const WindowClass windowClass{.name = L"OrvaneShotNotice"};
    // The design-unit rectangle is only a starting size: Say's SetWindowPos gives the notice its
    // real place and size.
    if (!fw::Window::Create(windowClass, WS_EX_LAYERED | WS_EX_TOOLWINDOW, L"",
                            WS_POPUP | WS_CLIPCHILDREN, RECT{0, 0, kWidth, kHeight}, owner, 0))
        return false;
    ::SetLayeredWindowAttributes(Handle(), 0, kPanelAlpha, LWA_ALPHA);
    // Without WS_VISIBLE the button starts hidden; Say shows it only when a file can be opened,
    // and LayoutButton gives it its scaled size.
    m_open = ::CreateWindowExW(0, L"BUTTON", fw::LoadResString(IDS_SHOT_OPEN_FOLDER).c_str(),
                               WS_CHILD | BS_OWNERDRAW, 0, 0, kButtonWidth, kButtonHeight, Handle(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SHOT_OPEN_FOLDER)),
                               ::GetModuleHandleW(nullptr), nullptr);
    // The notice window exists even when this returns false; Say still works but shows no button.
    return m_open != nullptr;
}

void ShotNotice::SetScale(fw::Scale scale)
{
    // An unchanged scale keeps the layout, so no move or repaint is needed.
    if (scale == m_scale)
        return;
    m_scale = scale;
    LayoutButton();
    if (Handle())
        Invalidate(false);
}

bool ShotNotice::OffersOpen() const { return m_open && ::IsWindowVisible(m_open); }

void ShotNotice::Say(const std::wstring& line, bool offerOpen, const RECT& place)
{
    if (!Handle())
        return;
    // Kept for OnPaint and Line(); the window text carries the same line.
    m_line = line;
    ::SetWindowTextW(Handle(), m_line.c_str());
    if (m_open)
        ::ShowWindow(m_open, offerOpen ? SW_SHOWNA : SW_HIDE);
    ::SetWindowPos(Handle(), nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Runs after SetWindowPos, so ClientRect already has the new size.
    LayoutButton();
    // Raised now and again after kRaiseAgainMs; each Say re-arms the hide timer, so the notice
    // stays kShownMs after the latest line.
    Raise();
    ::SetTimer(Handle(), kRaiseTimer, kRaiseAgainMs, nullptr);
    ::SetTimer(Handle(), kHideTimer, kShownMs, nullptr);
}

void ShotNotice::Raise()
{
    // Through the topmost band and back: Wine stacks an active owner over its
    // popups on the screen, whatever their order for the system.
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    ::SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, kKeep | SWP_NOREDRAW);
    ::SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, kKeep | SWP_NOREDRAW);
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void ShotNotice::Hide()
{
    // Before Create there is no window, so Hide does nothing.
    if (!Handle())
        return;
    ::KillTimer(Handle(), kHideTimer);
    ::KillTimer(Handle(), kRaiseTimer);
    ::ShowWindow(Handle(), SW_HIDE);
}

bool ShotNotice::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ERASEBKGND:  // everything is painted off-screen
        result = TRUE;
        return true;
    case WM_PAINT:
        OnPaint();
        result = 0;
        return true;
    case WM_SIZE:
        LayoutButton();
        result = 0;
        return true;
    case WM_TIMER:  // its time is up; or raised once more
        if (wParam == kHideTimer) {
            Hide();
        } else if (wParam == kRaiseTimer) {
            ::KillTimer(Handle(), kRaiseTimer);
            Raise();
        }
        result = 0;
        return true;
    case WM_DRAWITEM:
        DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    case WM_COMMAND:  // the button, handed to the owner as its own command
        // Posted, not sent, so the owner handles the click after this handler returns.
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_SHOT_OPEN_FOLDER && m_owner)
            ::PostMessageW(m_owner, WM_COMMAND, MAKEWPARAM(IDC_SHOT_OPEN_FOLDER, BN_CLICKED), 0);
        result = 0;
        return true;
    case WM_MOUSEACTIVATE:  // a click on the notice leaves the activation where it is
        result = MA_NOACTIVATE;
        return true;
    default:
        return fw::Window::HandleMessage(message, wParam, lParam, result);
    }
}

void ShotNotice::LayoutButton()
{
    if (!Handle() || !m_open)
        return;
    const RECT client = ClientRect();
    const int width = m_scale.Px(kButtonWidth);
    // Vertically centred: in design units with a 46-high client, (46 − 28) / 2 = 9.
    const int height = m_scale.Px(kButtonHeight);
    ::MoveWindow(m_open, client.right - m_scale.Px(kPadding) - width, (client.bottom - height) / 2, width, height,
                 TRUE);
}

void ShotNotice::OnPaint()
{
    fw::PaintDC dc(Handle());
    const RECT client = ClientRect();
    OffscreenBuffer buffer(dc, client);
    if (!buffer.Ok())
        return;
    const int edge = EdgeWidth(m_scale);
    // The inner fill covers all but an edge-wide band, which stays gold as the frame.
    buffer.Dc().FillSolidRect(client, kPanelGoldEdge);
    buffer.Dc().FillSolidRect(RECT{edge, edge, client.right - edge, client.bottom - edge}, kPanelTint);
    // The line fills what the button leaves, centred there.
    const int padding = m_scale.Px(kPadding);
    // In design units with a client 380 wide, the text ends at 380 − 2·14 − 104 = 234 when the
    // button shows, else at 366.
    const int right = OffersOpen() ? client.right - 2 * padding - m_scale.Px(kButtonWidth) : client.right - padding;
    const float textHeight = m_scale.Px(kTextHeight);
    // The text box starts one padding in and is centred vertically on the client.
    DrawStyledText(buffer.Graphics(), TextStyle::CoverNotice, m_line, static_cast<float>(padding),
                   (static_cast<float>(client.bottom) - textHeight) / 2, static_cast<float>(right - padding),
                   textHeight, m_scale);
    buffer.Present(dc);
}

void ShotNotice::DrawButton(const DRAWITEMSTRUCT& item) { DrawPanelButton(item, m_scale); }

} // namespace ui
