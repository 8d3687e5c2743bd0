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
    m_pTint = LoadPngResource(IDB_COVER_TINT);
    for (size_t i = 0; i < m_pSpinner.size(); ++i)
        m_pSpinner[i] = LoadPngResource(kSpinnerIds[i]);
    m_nCurrentFrame = 0;
    m_nFrame = 1;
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
    const PngImage* image = m_pSpinner[static_cast<size_t>(m_nCurrentFrame)].get();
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
    if (m_nFrame < 1 || m_nFrame > 4)
        m_nFrame = 1;
    m_nCurrentFrame = m_nFrame - 1;
    const RECT spinner = SpinnerRect();
    ::InvalidateRect(Handle(), &spinner, TRUE);
    ::UpdateWindow(Handle());
    // Kept in 1..4 so that the counter never overflows however long it runs.
    m_nFrame = m_nFrame % 4 + 1;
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
    TileImage(g, m_pTint ? m_pTint->Get() : nullptr, client);
    const RECT spinner = SpinnerRect();
    const PngImage* frame = m_pSpinner[static_cast<size_t>(m_nCurrentFrame)].get();
    DrawImageNatural(g, frame ? frame->Get() : nullptr, spinner.left, spinner.top);
    const int w = client.right;
    const int h = client.bottom;
    DrawStyledText(g, TextStyle::CoverNotice, fw::LoadResString(IDS_CACHE_NOTICE), static_cast<float>((w - 200) / 2),
                   static_cast<float>((h - 31) / 2), 200, 31);
    buffer.Present(dc);
}

} // namespace ui
