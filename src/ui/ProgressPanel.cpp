#include "ui/ProgressPanel.h"

#include "framework/Gdi.h"
#include "framework/MessageDispatch.h"
#include "framework/Strings.h"
#include "resource.h"
#include "ui/Drawing.h"
#include "ui/PanelLook.h"

#include <algorithm>

namespace ui {

namespace {
// In design units.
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
    fw::KeepDialogLayoutOnDpiChange(hwnd);
    m_scale = fw::ScaleOfWindow(hwnd);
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
    const RECT bar = BarRect();
    const int edge = EdgeWidth(m_scale);
    const RECT changed{bar.left - edge, bar.top - edge, bar.right + edge,
                       bar.bottom + m_scale.Px(kFiguresGap) + m_scale.Px(kTextHeight)};
    ::InvalidateRect(Handle(), &changed, FALSE);
}

void ProgressPanel::SetScale(fw::Scale scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    if (Handle())
        ::InvalidateRect(Handle(), nullptr, FALSE);
}

RECT ProgressPanel::BarRect() const
{
    const RECT client = ClientRect();
    const int width = m_scale.Px(kBarWidth);
    const int height = m_scale.Px(kBarHeight);
    const int left = (client.right - width) / 2;
    const int top = (client.bottom - height) / 2;
    return RECT{left, top, left + width, top + height};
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

void ProgressPanel::OnDpiChanged(UINT dpi, const RECT& suggested)
{
    SetScale(fw::Scale(dpi));
    fw::TakeSuggestedRect(Handle(), suggested);
}

bool ProgressPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    fw::MessageDispatch on(*this, message, wParam, lParam, result);
    switch (message) {
    case WM_ERASEBKGND:  // everything is painted off-screen
        return on.Answer(TRUE);
    case WM_PAINT:
        return on.Answer<WM_PAINT>(&ProgressPanel::OnPaint);
    case WM_DPICHANGED:  // the DPI is the message's; the owner lays the panel over itself again
        return on.Answer<WM_DPICHANGED>(&ProgressPanel::OnDpiChanged);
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

    const RECT bar = BarRect();
    const auto barWidth = static_cast<float>(bar.right - bar.left);
    const int textHeight = m_scale.Px(kTextHeight);
    const int gap = m_scale.Px(kFiguresGap);
    if (m_checking) {
        // No bar and no figures: nothing is downloaded yet.
        DrawStyledText(g, TextStyle::CoverNotice, m_notice, static_cast<float>(bar.left),
                       static_cast<float>((client.bottom - textHeight) / 2), barWidth, static_cast<float>(textHeight),
                       m_scale);
        buffer.Present(dc);
        return;
    }
    DrawStyledText(g, TextStyle::CoverNotice, m_notice, static_cast<float>(bar.left),
                   static_cast<float>(bar.top - gap - textHeight), barWidth, static_cast<float>(textHeight), m_scale);

    // The groove with its edge; the filled part grows from the left.
    // GDI draws it, so what GDI+ has drawn so far must be on the bitmap first.
    fw::gdip::GdipFlush(g, Gdiplus::FlushIntentionSync);
    const int edge = EdgeWidth(m_scale);
    buffer.Dc().FillSolidRect(RECT{bar.left - edge, bar.top - edge, bar.right + edge, bar.bottom + edge},
                              kPanelGoldEdge);
    buffer.Dc().FillSolidRect(bar, kPanelGroove);
    if (m_texts.percent > 0) {
        const int filled = (bar.right - bar.left) * m_texts.percent / 100;
        buffer.Dc().FillSolidRect(RECT{bar.left, bar.top, bar.left + filled, bar.bottom}, kPanelGold);
    }

    std::wstring figures = m_texts.bytesText;
    if (!m_texts.percentText.empty())
        figures = m_texts.percentText + L"    " + figures;
    DrawStyledText(g, TextStyle::CoverNotice, figures, static_cast<float>(bar.left),
                   static_cast<float>(bar.bottom + gap), barWidth, static_cast<float>(textHeight), m_scale);
    buffer.Present(dc);
}

} // namespace ui
