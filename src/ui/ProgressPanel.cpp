#include "ui/ProgressPanel.h"

#include "framework/Gdi.h"
#include "framework/Strings.h"
#include "resource.h"
#include "ui/Drawing.h"
#include "ui/PanelLook.h"

#include <algorithm>

namespace ui {

namespace {
constexpr int kBarWidth = 400;
constexpr int kBarHeight = 12;
constexpr int kTextHeight = 31;
// The space between the bar and the text above and below it.
constexpr int kFiguresGap = 12;

// Bytes in megabytes with one decimal, cut rather than rounded, so the bytes
// received never read more than the total before they are all in.
std::wstring Megabytes(unsigned long long bytes)
{
    const unsigned long long tenths = bytes / 100000;
    return std::to_wstring(tenths / 10) + L"." + std::to_wstring(tenths % 10) + L" MB";
}
} // namespace

ProgressTexts DescribeProgress(unsigned long long received, long long total)
{
    ProgressTexts texts;
    if (total <= 0) {
        texts.bytesText = Megabytes(received);
        return texts;
    }
    const auto whole = static_cast<unsigned long long>(total);
    // More than announced shows as full; the download refuses it anyway.
    const unsigned long long shown = std::min(received, whole);
    // In 128 bits, so that the product cannot overflow for any size.
    texts.percent = static_cast<int>(static_cast<unsigned __int128>(shown) * 100 / whole);
    texts.percentText = std::to_wstring(texts.percent) + L"%";
    texts.bytesText = Megabytes(shown) + L" / " + Megabytes(whole);
    return texts;
}

ProgressPanel::ProgressPanel() : fw::Dialog(IDD_COVER_PANEL) {}

bool ProgressPanel::OnInitDialog()
{
    m_notice = fw::LoadResString(IDS_UPDATE_DOWNLOADING);
    const HWND hwnd = Handle();
    ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(hwnd, 0, kPanelAlpha, LWA_ALPHA);
    m_texts = DescribeProgress(0, -1);
    ::SetWindowTextW(hwnd, m_notice.c_str());
    return true;
}

void ProgressPanel::SetProgress(unsigned long long received, long long total)
{
    ProgressTexts texts = DescribeProgress(received, total);
    if (texts.percentText == m_texts.percentText && texts.bytesText == m_texts.bytesText)
        return;
    m_texts = std::move(texts);
    std::wstring line = m_notice;
    if (!m_texts.percentText.empty())
        line += L" " + m_texts.percentText;
    line += L" " + m_texts.bytesText;
    ::SetWindowTextW(Handle(), line.c_str());
    // Only the bar and the figures below it change.
    const RECT client = ClientRect();
    const int barLeft = (client.right - kBarWidth) / 2;
    const int barTop = (client.bottom - kBarHeight) / 2;
    const RECT changed{barLeft - 1, barTop - 1, barLeft + kBarWidth + 1, barTop + kBarHeight + kFiguresGap + kTextHeight};
    ::InvalidateRect(Handle(), &changed, FALSE);
}

void ProgressPanel::SetChecking(bool checking)
{
    m_checking = checking;
    m_notice = fw::LoadResString(checking ? IDS_UPDATE_CHECKING : IDS_UPDATE_DOWNLOADING);
    // The next progress shown writes its whole line again.
    m_texts = DescribeProgress(0, -1);
    m_texts.bytesText.clear();
    ::SetWindowTextW(Handle(), m_notice.c_str());
    ::InvalidateRect(Handle(), nullptr, FALSE);
}

bool ProgressPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ERASEBKGND:  // everything is painted off-screen
        result = TRUE;
        return true;
    case WM_PAINT:
        OnPaint();
        result = 0;
        return true;
    default:
        return fw::Dialog::HandleMessage(message, wParam, lParam, result);
    }
}

void ProgressPanel::OnPaint()
{
    fw::PaintDC dc(Handle());
    const RECT client = ClientRect();
    OffscreenBuffer buffer(dc, client);
    if (!buffer.Ok())
        return;
    buffer.Dc().FillSolidRect(client, kPanelTint);
    Gdiplus::GpGraphics* g = buffer.Graphics();

    const int w = client.right;
    const int h = client.bottom;
    const int barLeft = (w - kBarWidth) / 2;
    const int barTop = (h - kBarHeight) / 2;
    if (m_checking) {
        // No bar and no figures: nothing is downloaded yet.
        DrawStyledText(g, TextStyle::CoverNotice, m_notice, static_cast<float>(barLeft),
                       static_cast<float>((h - kTextHeight) / 2), kBarWidth, kTextHeight);
        buffer.Present(dc);
        return;
    }
    DrawStyledText(g, TextStyle::CoverNotice, m_notice, static_cast<float>((w - kBarWidth) / 2),
                   static_cast<float>(barTop - kFiguresGap - kTextHeight), kBarWidth, kTextHeight);

    // The groove with a one-pixel edge; the filled part grows from the left.
    // GDI draws it, so what GDI+ has drawn so far must be on the bitmap first.
    fw::gdip::GdipFlush(g, Gdiplus::FlushIntentionSync);
    const RECT edge{barLeft - 1, barTop - 1, barLeft + kBarWidth + 1, barTop + kBarHeight + 1};
    buffer.Dc().FillSolidRect(edge, kPanelGoldEdge);
    buffer.Dc().FillSolidRect(RECT{barLeft, barTop, barLeft + kBarWidth, barTop + kBarHeight}, kPanelGroove);
    if (m_texts.percent > 0) {
        const int filled = kBarWidth * m_texts.percent / 100;
        buffer.Dc().FillSolidRect(RECT{barLeft, barTop, barLeft + filled, barTop + kBarHeight}, kPanelGold);
    }

    std::wstring figures = m_texts.bytesText;
    if (!m_texts.percentText.empty())
        figures = m_texts.percentText + L"    " + figures;
    DrawStyledText(g, TextStyle::CoverNotice, figures, static_cast<float>(barLeft),
                   static_cast<float>(barTop + kBarHeight + kFiguresGap), kBarWidth, kTextHeight);
    buffer.Present(dc);
}

} // namespace ui
