#include "ui/ImageButton.h"

#include "ui/Drawing.h"
#include "ui/MemDC.h"

#include <commctrl.h>

namespace ui {

bool ImageButton::SetImages(UINT normalId, UINT hoverId, UINT pressedId)
{
    m_pImgHover = std::make_unique<CGdiPlusBitmapResource>();
    m_pImgNormal = std::make_unique<CGdiPlusBitmapResource>();
    m_pImgPressed = std::make_unique<CGdiPlusBitmapResource>();
    const bool hover = m_pImgHover->Load(hoverId);
    m_pImgNormal->Load(normalId);
    m_pImgPressed->Load(pressedId);
    return hover;
}

void ImageButton::OnAttached()
{
    const HWND hwnd = Handle();
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
    // The button type is a field of the style, not a flag: replace it.
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW);
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ImageButton::SetToolTipText(const std::wstring& text, bool activate)
{
    if (text.empty() || !Handle())
        return;
    if (!m_pToolTip) {
        auto tip = std::make_unique<fw::ToolTip>();
        if (!tip->Create(Handle()))
            return;
        tip->Activate(true);
        m_pToolTip = std::move(tip);
    }
    m_strToolTip = text;
    if (m_pToolTip->ToolCount() == 0)
        m_pToolTip->AddTool(Handle(), 1, ClientRect(), m_strToolTip);
    m_pToolTip->UpdateText(Handle(), 1, m_strToolTip);
    // Initial delay 2 s, automatic hide 20 s, reshow 400 ms.
    m_pToolTip->SetAutomaticDelay(2000);
    m_pToolTip->Activate(activate);
}

bool ImageButton::PreTranslateMessage(MSG& msg)
{
    // A fast second click is a click like the first.
    if (msg.message == WM_LBUTTONDBLCLK)
        msg.message = WM_LBUTTONDOWN;
    if (m_pToolTip && *m_pToolTip)
        m_pToolTip->Relay(msg);
    return false;
}

bool ImageButton::OnReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_CTLCOLORBTN:
        PrepareFaces(reinterpret_cast<HDC>(wParam));
        // No brush of our own: the parent's colour handling stands.
        return false;
    case WM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    default:
        return false;
    }
}

bool ImageButton::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ERASEBKGND:
        // The faces cover every pixel.
        result = TRUE;
        return true;
    case WM_MOUSEMOVE:
        OnMouseMove();
        return false; // default handling too
    case WM_MOUSEHOVER:
        OnMouseHover();
        result = 0;
        return true;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        result = 0;
        return true;
    case WM_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        result = TRUE;
        return true;
    case WM_LBUTTONDBLCLK:
        // A double click that did not pass through our message loop (sent, or a
        // loop of somebody else's) is still a press.
        result = ::DefSubclassProc(Handle(), WM_LBUTTONDOWN, wParam, lParam);
        return true;
    default:
        return false;
    }
}

void ImageButton::OnMouseMove()
{
    if (m_bTracking)
        return;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = Handle();
    track.dwHoverTime = 1;
    m_bTracking = ::_TrackMouseEvent(&track) != FALSE;
}

void ImageButton::OnMouseHover()
{
    m_bHover = true;
    Invalidate(true);
    m_pToolTip.reset();
    SetToolTipText(std::wstring(m_strToolTip), true);
    if (m_pToolTip && *m_pToolTip)
        m_pToolTip->Update();
}

void ImageButton::OnMouseLeave()
{
    m_bTracking = false;
    m_bHover = false;
    Invalidate(true);
}

void ImageButton::ComposeFace(fw::MemoryDC& face, fw::DcRef buffer, Gdiplus::GpGraphics* g,
                               Gdiplus::GpImage* image, bool brighten, int w, int h)
{
    buffer.BitBlt(0, 0, w, h, m_dcBack, 0, 0);
    if (g && image) {
        if (brighten) {
            DrawImageBrightened(g, image);
        } else {
            UINT iw = 0, ih = 0;
            fw::gdip::GdipGetImageWidth(image, &iw);
            fw::gdip::GdipGetImageHeight(image, &ih);
            const auto fw_ = static_cast<Gdiplus::REAL>(iw);
            const auto fh = static_cast<Gdiplus::REAL>(ih);
            fw::gdip::GdipDrawImageRectRect(g, image, 0, 0, fw_, fh, 0, 0, fw_, fh, Gdiplus::UnitPixel, nullptr,
                                            nullptr, nullptr);
        }
        fw::gdip::GdipFlush(g, Gdiplus::FlushIntentionSync);
    }
    if (face.Create(buffer, w, h))
        face.BitBlt(0, 0, w, h, buffer, 0, 0);
}

void ImageButton::PrepareFaces(HDC buttonDc)
{
    if (m_bPrepared || !m_pImgHover || !m_pImgNormal || !m_pImgPressed || !Handle())
        return;
    const RECT client = ClientRect();
    const int w = client.right;
    const int h = client.bottom;
    if (w <= 0 || h <= 0)
        return;
    CMyMemDC buffer(fw::DcRef(buttonDc), RECT{0, 0, w, h});
    fw::gdip::Graphics g = fw::gdip::GraphicsFromDC(buffer.Get());

    if (!m_dcBack) {
        const HWND parent = ::GetParent(Handle());
        fw::ClientDC parentDc(parent);
        RECT rc = WindowRect();
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
        if (m_dcBack.Create(parentDc, w, h)) {
            if (m_bSolidBackground)
                m_dcBack.FillSolidRect(RECT{0, 0, w, h}, m_backgroundColour);
            else
                m_dcBack.BitBlt(0, 0, w, h, parentDc, rc.left, rc.top);
        }
    }
    if (!m_dcNormal) {
        ComposeFace(m_dcNormal, buffer, g.get(), m_pImgNormal->Get(), false, w, h);
        if (!m_dcPressed)
            ComposeFace(m_dcPressed, buffer, g.get(), m_pImgPressed->Get(), false, w, h);
        if (!m_dcHover)
            ComposeFace(m_dcHover, buffer, g.get(), m_pImgHover->Get(), true, w, h);
    }
    m_bPrepared = true;
    // The Graphics goes before the buffer copies itself onto the button.
    g.reset();
}

void ImageButton::DrawItem(const DRAWITEMSTRUCT& item)
{
    const fw::MemoryDC* face = &m_dcNormal;
    if (item.itemState & ODS_SELECTED)
        face = &m_dcPressed;
    else if (m_bHover)
        face = &m_dcHover;
    if (!*face)
        return;
    const RECT client = ClientRect();
    ::BitBlt(item.hDC, 0, 0, client.right, client.bottom, face->Get(), 0, 0, SRCCOPY);
}

} // namespace ui
