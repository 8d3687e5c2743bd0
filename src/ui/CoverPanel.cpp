/*
 * Paints the cover dialog as a nearly opaque layered window. Each WM_PAINT composes white, the
 * tiled tint, the current spinner frame and the cache notice off-screen, then copies them in one
 * step. The owner's TIMER_SPINNER ticks step m_currentFrame through 0 to 3 and repaint only the
 * spinner's rectangle. SetScale and WM_DPICHANGED change the scale at which the images, the lift
 * and the notice box are measured.
 */
#include "ui/CoverPanel.h"

#include "framework/Gdi.h"
#include "framework/MessageDispatch.h"
#include "framework/Strings.h"
#include "resource.h"
#include "ui/Drawing.h"

namespace ui {

namespace {
constexpr UINT kSpinnerIds[] = {IDB_COVER_SPINNER1, IDB_COVER_SPINNER2, IDB_COVER_SPINNER3, IDB_COVER_SPINNER4};
// Opacity of the whole layered window: 229 of 255, about 90 %.
constexpr BYTE kWindowAlpha = 229;
constexpr int kSpinnerLift = 40; // design units above the middle
// The notice's box, in design units, centred.
constexpr int kNoticeWidth = 200;
constexpr int kNoticeHeight = 31;
} // namespace

CoverPanel::CoverPanel() : fw::Dialog(IDD_COVER_PANEL) {}

bool CoverPanel::OnInitDialog()
{
    fw::KeepDialogLayoutOnDpiChange(Handle());
    m_scale = fw::ScaleOfWindow(Handle());
    m_tint.Load(IDB_COVER_TINT);
    for (size_t i = 0; i < m_spinner.size(); ++i)
        m_spinner[i].Load(kSpinnerIds[i]);
    m_currentFrame = 0;
    m_nextFrame = 1;
    // WS_EX_LAYERED must be on before SetLayeredWindowAttributes, which then applies the alpha to
    // everything the panel paints.
    const HWND hwnd = Handle();
    ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(hwnd, 0, kWindowAlpha, LWA_ALPHA);
    return true;
}

void CoverPanel::OnDpiChanged(UINT dpi, const RECT& suggested)
{
    SetScale(fw::Scale(dpi));
    fw::TakeSuggestedRect(Handle(), suggested);
}

bool CoverPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    fw::MessageDispatch on(*this, message, wParam, lParam, result);
    switch (message) {
    case WM_ERASEBKGND:
        // OnPaint covers the whole client area itself, so an erase would only flash before it.
        return on.Answer(TRUE);
    case WM_TIMER:
        return on.Answer<WM_TIMER>(&CoverPanel::OnTimer);
    case WM_PAINT:
        return on.Answer<WM_PAINT>(&CoverPanel::OnPaint);
    case WM_DPICHANGED:  // the DPI is the message's; the owner lays the cover over itself again
        return on.Answer<WM_DPICHANGED>(&CoverPanel::OnDpiChanged);
    default:
        return fw::Dialog::HandleMessage(message, wParam, lParam, result);
    }
}

void CoverPanel::SetScale(fw::Scale scale)
{
    // The same scale needs no redraw. The owner may call this before the window exists; then only
    // the value is kept.
    if (scale == m_scale)
        return;
    m_scale = scale;
    if (Handle())
        ::InvalidateRect(Handle(), nullptr, FALSE);
}

RECT CoverPanel::SpinnerRect() const
{
    const RECT client = ClientRect();
    const SIZE image = m_spinner[static_cast<size_t>(m_currentFrame)].SizeAt(m_scale);
    const int iw = image.cx;
    const int ih = image.cy;
    const int left = (client.right - iw) / 2;
    // The spinner is centred, then raised by kSpinnerLift at the current scale. A 400 × 300 client
    // and a 32 × 32 frame, with Px(40) = 40, give left (400 − 32) / 2 = 184 and top (300 − 32) / 2
    // − 40 = 94.
    const int top = (client.bottom - ih) / 2 - m_scale.Px(kSpinnerLift);
    return RECT{left, top, left + iw, top + ih};
}

void CoverPanel::OnTimer(UINT_PTR id)
{
    if (id != TIMER_SPINNER)
        return;
    // m_nextFrame is the 1-based frame to show. Any value outside 1..4 starts over at 1, so the
    // index taken below is 0 to 3.
    if (m_nextFrame < 1 || m_nextFrame > 4)
        m_nextFrame = 1;
    // Frames run 0, 1, 2, 3, 0, ...: after 4, the step at the end gives 4 % 4 + 1 = 1.
    m_currentFrame = m_nextFrame - 1;
    // Only the spinner's rectangle is invalidated, and UpdateWindow paints it now rather than when
    // the queue next empties.
    const RECT spinner = SpinnerRect();
    ::InvalidateRect(Handle(), &spinner, TRUE);
    ::UpdateWindow(Handle());
    // Kept in 1..4 so that the counter never overflows however long it runs.
    m_nextFrame = m_nextFrame % 4 + 1;
}

void CoverPanel::OnPaint()
{
    fw::PaintDC dc(Handle());
    const RECT client = ClientRect();
    OffscreenBuffer buffer(dc, client);
    if (!buffer.Ok())
        return;
    buffer.Dc().FillSolidRect(client, RGB(255, 255, 255));
    Gdiplus::GpGraphics* g = buffer.Graphics();
    TileImage(g, m_tint.At(m_scale), client);
    const RECT spinner = SpinnerRect();
    DrawImageNatural(g, m_spinner[static_cast<size_t>(m_currentFrame)].At(m_scale), spinner.left, spinner.top);
    const int w = client.right;
    const int h = client.bottom;
    // The notice box is centred on the whole client and is not lifted like the spinner.
    const int noticeWidth = m_scale.Px(kNoticeWidth);
    const int noticeHeight = m_scale.Px(kNoticeHeight);
    DrawStyledText(g, TextStyle::CoverNotice, fw::LoadResString(IDS_CACHE_NOTICE),
                   static_cast<float>((w - noticeWidth) / 2), static_cast<float>((h - noticeHeight) / 2),
                   static_cast<float>(noticeWidth), static_cast<float>(noticeHeight), m_scale);
    buffer.Present(dc);
}

} // namespace ui
