#include "ui/CoverPanel.h"

#include "framework/Gdi.h"
#include "framework/Strings.h"
#include "resource.h"
#include "ui/Drawing.h"

namespace ui {

namespace {
constexpr UINT kSpinnerIds[] = {IDB_COVER_SPINNER1, IDB_COVER_SPINNER2, IDB_COVER_SPINNER3, IDB_COVER_SPINNER4};
constexpr BYTE kWindowAlpha = 229;
constexpr int kSpinnerLift = 40; // pixels above the middle
} // namespace

CoverPanel::CoverPanel() : fw::Dialog(IDD_COVER_PANEL) {}

bool CoverPanel::OnInitDialog()
{
    m_tint = LoadPngResource(IDB_COVER_TINT);
    for (size_t i = 0; i < m_spinner.size(); ++i)
        m_spinner[i] = LoadPngResource(kSpinnerIds[i]);
    m_currentFrame = 0;
    m_nextFrame = 1;
    const HWND hwnd = Handle();
    ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(hwnd, 0, kWindowAlpha, LWA_ALPHA);
    return true;
}

bool CoverPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ERASEBKGND:
        result = TRUE;
        return true;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        result = 0;
        return true;
    case WM_PAINT:
        OnPaint();
        result = 0;
        return true;
    default:
        return fw::Dialog::HandleMessage(message, wParam, lParam, result);
    }
}

RECT CoverPanel::SpinnerRect() const
{
    const RECT client = ClientRect();
    const PngImage* image = m_spinner[static_cast<size_t>(m_currentFrame)].get();
    const int iw = image ? static_cast<int>(image->Width()) : 0;
    const int ih = image ? static_cast<int>(image->Height()) : 0;
    const int left = (client.right - iw) / 2;
    const int top = (client.bottom - ih) / 2 - kSpinnerLift;
    return RECT{left, top, left + iw, top + ih};
}

void CoverPanel::OnTimer(UINT_PTR id)
{
    if (id != TIMER_SPINNER)
        return;
    if (m_nextFrame < 1 || m_nextFrame > 4)
        m_nextFrame = 1;
    m_currentFrame = m_nextFrame - 1;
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
    TileImage(g, m_tint ? m_tint->Get() : nullptr, client);
    const RECT spinner = SpinnerRect();
    const PngImage* frame = m_spinner[static_cast<size_t>(m_currentFrame)].get();
    DrawImageNatural(g, frame ? frame->Get() : nullptr, spinner.left, spinner.top);
    const int w = client.right;
    const int h = client.bottom;
    DrawStyledText(g, TextStyle::CoverNotice, fw::LoadResString(IDS_CACHE_NOTICE), static_cast<float>((w - 200) / 2),
                   static_cast<float>((h - 31) / 2), 200, 31);
    buffer.Present(dc);
}

} // namespace ui
