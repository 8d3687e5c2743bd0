/*
 * Shows a translucent popup, owned by another window, with one line of text centred above one or
 * two owner-drawn buttons. Say sets the text and whether the wait button shows, and LayoutButtons
 * then centres whichever buttons are visible. Every size is in design units, converted through
 * m_scale, which SetScale or a DPI change replaces. Painting goes through an off-screen buffer,
 * and a click on either button reaches the owner as that button's BN_CLICKED command.
 */
#include "ui/PageNotice.h"

#include "framework/Gdi.h"
#include "framework/MessageDispatch.h"
#include "framework/Strings.h"
#include "resource.h"
#include "ui/Drawing.h"
#include "ui/PanelLook.h"

namespace ui {

namespace {
// In design units.
constexpr int kLineWidth = 420;
constexpr int kLineHeight = 31;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 24;

// The button is created at the origin at its unscaled design size, and LayoutButtons later places
// and sizes it by the scale. BS_OWNERDRAW sends its painting to this window's WM_DRAWITEM.
HWND MakeButton(HWND parent, int id, UINT text)
{
    return ::CreateWindowExW(0, L"BUTTON", fw::LoadResString(text).c_str(),
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 0, kButtonWidth, kButtonHeight,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr),
                             nullptr);
}
} // namespace

bool PageNotice::Create(HWND owner)
{
    m_owner = owner;
    const WindowClass windowClass{.name = L"OrvanePageNotice"};
    // The starting width is the unscaled line width.
    if (!fw::Window::Create(windowClass, WS_EX_LAYERED | WS_EX_TOOLWINDOW, L"", WS_POPUP | WS_CLIPCHILDREN,
                            RECT{0, 0, kLineWidth, 200}, owner, 0))
        return false;
    ::SetLayeredWindowAttributes(Handle(), 0, kPanelAlpha, LWA_ALPHA);
    m_reload = MakeButton(Handle(), IDC_PAGE_RELOAD, IDS_PAGE_RELOAD);
    m_wait = MakeButton(Handle(), IDC_PAGE_WAIT, IDS_PAGE_WAIT);
    LayoutButtons();
    // Returns false when either button failed, though the window itself stays created.
    return m_reload && m_wait;
}

void PageNotice::SetScale(fw::Scale scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    LayoutButtons();
    if (Handle())
        Invalidate(false);
}

void PageNotice::OnDpiChanged(UINT dpi, const RECT& suggested)
{
    // The scale changes before the suggested rectangle is taken, so layout on the resize already
    // uses it.
    SetScale(fw::Scale(dpi));
    fw::TakeSuggestedRect(Handle(), suggested);
}

void PageNotice::Say(const std::wstring& line, bool offerWait)
{
    const bool waitShown = m_wait && ::IsWindowVisible(m_wait);
    // Nothing changes when the line and the wait button's visibility already match, which spares a
    // repaint.
    if (line == m_line && offerWait == waitShown)
        return;
    m_line = line;
    ::SetWindowTextW(Handle(), m_line.c_str());
    if (m_wait)
        ::ShowWindow(m_wait, offerWait ? SW_SHOWNA : SW_HIDE);
    // Layout comes after the visibility change, since LayoutButtons reads it to choose between one
    // and two buttons.
    LayoutButtons();
    Invalidate(false);
}

bool PageNotice::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    fw::MessageDispatch on(*this, message, wParam, lParam, result);
    switch (message) {
    case WM_ERASEBKGND:  // everything is painted off-screen
        return on.Answer(TRUE);
    case WM_PAINT:
        return on.Answer<WM_PAINT>(&PageNotice::OnPaint);
    case WM_SIZE:
        return on.Answer<WM_SIZE>(&PageNotice::LayoutButtons);
    case WM_DRAWITEM:
        return on.Answer<WM_DRAWITEM>(&PageNotice::DrawButton, TRUE);
    case WM_COMMAND:
        return on.Answer<WM_COMMAND>(&PageNotice::OnCommand);
    case WM_MOUSEACTIVATE:  // a click on the notice leaves the activation where it is
        return on.Answer(MA_NOACTIVATE);
    case WM_DPICHANGED:  // the DPI is the message's: the system is not asked again
        return on.Answer<WM_DPICHANGED>(&PageNotice::OnDpiChanged);
    default:
        return fw::Window::HandleMessage(message, wParam, lParam, result);
    }
}

void PageNotice::OnCommand(UINT id, UINT code, HWND)
{
    if (code == BN_CLICKED)
        OnButton(id);
}

void PageNotice::LayoutButtons()
{
    if (!Handle())
        return;
    const RECT client = ClientRect();
    const bool both = m_wait && ::IsWindowVisible(m_wait);
    const int buttonWidth = m_scale.Px(kButtonWidth);
    const int buttonHeight = m_scale.Px(kButtonHeight);
    const int gap = m_scale.Px(kButtonGap);
    const int width = both ? 2 * buttonWidth + gap : buttonWidth;
    const int left = (client.right - width) / 2;
    // Example at scale 1 with a 420 × 200 client: both buttons together span 244, so left is 88,
    // wait sits at 88 and reload at 222, both with a top of 112.
    const int top = client.bottom / 2 + gap / 2;
    if (m_wait)
        ::MoveWindow(m_wait, left, top, buttonWidth, buttonHeight, TRUE);
    if (m_reload)
        ::MoveWindow(m_reload, both ? left + buttonWidth + gap : left, top, buttonWidth, buttonHeight, TRUE);
}

void PageNotice::OnPaint()
{
    fw::PaintDC dc(Handle());
    const RECT client = ClientRect();
    OffscreenBuffer buffer(dc, client);
    if (!buffer.Ok())
        return;
    buffer.Dc().FillSolidRect(client, kPanelTint);
    const int lineWidth = m_scale.Px(kLineWidth);
    const int lineHeight = m_scale.Px(kLineHeight);
    // The text box ends half a gap above the vertical centre, while the buttons start half a gap
    // below it. With a 200-high client, the box's top is 100 − 12 − 31 = 57.
    DrawStyledText(buffer.Graphics(), TextStyle::CoverNotice, m_line, static_cast<float>((client.right - lineWidth) / 2),
                   static_cast<float>(client.bottom / 2 - m_scale.Px(kButtonGap) / 2 - lineHeight),
                   static_cast<float>(lineWidth), static_cast<float>(lineHeight), m_scale);
    buffer.Present(dc);
}

void PageNotice::DrawButton(const DRAWITEMSTRUCT& item) { DrawPanelButton(item, m_scale); }

void PageNotice::OnButton(UINT id)
{
    // Only the two notice buttons are forwarded, as a command the owner receives with no control
    // handle.
    if (m_owner && (id == IDC_PAGE_RELOAD || id == IDC_PAGE_WAIT))
        ::SendMessageW(m_owner, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

} // namespace ui
