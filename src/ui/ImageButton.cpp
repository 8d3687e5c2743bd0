/*
 * Turns a subclassed push button into an owner-drawn image button with normal, hover and pressed
 * faces. The faces are composed when the reflected WM_CTLCOLORBTN arrives: each image is drawn
 * over a snapshot of the parent's pixels behind the button, or over a solid colour, and kept as a
 * memory DC. WM_DRAWITEM then only copies the face for the current state. Mouse tracking sets and
 * clears the hover state. SetScale and ReplaceImages drop the faces so the next WM_CTLCOLORBTN
 * composes them again, and each hover rebuilds the tooltip.
 */
#include "ui/ImageButton.h"

#include "framework/CommonControls.h"
#include "framework/MessageDispatch.h"

#include "ui/Drawing.h"


namespace ui {

bool ImageButton::SetImages(UINT normalId, UINT hoverId, UINT pressedId)
{
    // The images count as set even when a load fails. The return value is the hover image's load
    // alone.
    m_imagesSet = true;
    const bool hover = m_hoverImage.Load(hoverId);
    m_normalImage.Load(normalId);
    m_pressedImage.Load(pressedId);
    return hover;
}

bool ImageButton::ReplaceImages(UINT normalId, UINT hoverId, UINT pressedId)
{
    const bool loaded = SetImages(normalId, hoverId, pressedId);
    // The parent's pixels behind the button stay: read again now, they would be
    // the old face.
    m_prepared = false;
    // Unlike DropFaces, this keeps m_back. The faces are composed again over it at the next
    // WM_CTLCOLORBTN.
    m_normalFace.Reset();
    m_pressedFace.Reset();
    m_hoverFace.Reset();
    if (Handle())
        Invalidate(true);
    return loaded;
}

void ImageButton::OnAttached()
{
    const HWND hwnd = Handle();
    // BS_OWNERDRAW makes the parent send WM_DRAWITEM, which comes back through OnReflectedMessage.
    // SWP_FRAMECHANGED has the new style taken up without moving or sizing the button.
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
    // The button type is a field of the style, not a flag: replace it.
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW);
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ImageButton::SetToolTipText(const std::wstring& text, bool activate)
{
    // With empty text or no window yet, nothing happens and the stored text is kept.
    if (text.empty() || !Handle())
        return;
    // The tip is made once. If creation fails there is no tip, and the new text is not stored.
    if (!m_toolTip) {
        auto tip = std::make_unique<fw::ToolTip>();
        if (!tip->Create(Handle()))
            return;
        tip->Activate(true);
        tip->SetScale(m_scale);
        m_toolTip = std::move(tip);
    }
    m_toolTipText = text;
    // Tool id 1 is added only once, over the client rectangle of this moment. Later calls only
    // change its text.
    if (m_toolTip->ToolCount() == 0)
        m_toolTip->AddTool(Handle(), 1, ClientRect(), m_toolTipText);
    m_toolTip->UpdateText(Handle(), 1, m_toolTipText);
    // Initial delay 2 s, automatic hide 20 s, reshow 400 ms.
    m_toolTip->SetAutomaticDelay(2000);
    m_toolTip->Activate(activate);
}

void ImageButton::SetScale(fw::Scale scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    // DropFaces also drops the background snapshot, which was taken at the button's old size.
    DropFaces();
    // The tip's tool is made again over the button's client area at each hover
    // (the parent sizes the button after this); its font follows at once.
    if (m_toolTip)
        m_toolTip->SetScale(scale);
    if (Handle())
        Invalidate(true);
}

void ImageButton::DropFaces()
{
    // Clearing m_prepared lets the next WM_CTLCOLORBTN take the background and compose every face
    // again.
    m_prepared = false;
    m_back.Reset();
    m_normalFace.Reset();
    m_pressedFace.Reset();
    m_hoverFace.Reset();
}

bool ImageButton::PreTranslateMessage(MSG& msg)
{
    // A fast second click is a click like the first.
    if (msg.message == WM_LBUTTONDBLCLK)
        msg.message = WM_LBUTTONDOWN;
    if (m_toolTip && *m_toolTip)
        m_toolTip->Relay(msg);
    // Returning false leaves the message to the normal translation and dispatch.
    return false;
}

bool ImageButton::OnReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_CTLCOLORBTN:
        // WM_CTLCOLORBTN comes with the button's DC. The first one after the faces were dropped
        // composes them.
        PrepareFaces(reinterpret_cast<HDC>(wParam));
        // No brush of our own: the parent's colour handling stands.
        return false;
    case WM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        // TRUE tells the parent the item has been drawn.
        result = TRUE;
        return true;
    default:
        return false;
    }
}

bool ImageButton::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    fw::MessageDispatch on(*this, message, wParam, lParam, result);
    switch (message) {
    case WM_ERASEBKGND:
        // The faces cover every pixel.
        return on.Answer(TRUE);
    case WM_MOUSEMOVE:
        on.See<WM_MOUSEMOVE>(&ImageButton::OnMouseMove);
        return false; // default handling too
    case WM_MOUSEHOVER:
        return on.Answer<WM_MOUSEHOVER>(&ImageButton::OnMouseHover);
    case WM_MOUSELEAVE:
        return on.Answer<WM_MOUSELEAVE>(&ImageButton::OnMouseLeave);
    case WM_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return on.Answer(TRUE);
    case WM_LBUTTONDBLCLK:
        // A double click that did not pass through our message loop (sent, or a
        // loop of somebody else's) is still a press.
        result = fw::DefSubclassProc(Handle(), WM_LBUTTONDOWN, wParam, lParam);
        return true;
    default:
        return false;
    }
}

void ImageButton::OnMouseMove()
{
    // Tracking is armed once until WM_MOUSELEAVE. A failed TrackMouseEvent leaves m_tracking
    // false, so the next move tries again.
    if (m_tracking)
        return;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = Handle();
    // A 1 ms hover time makes WM_MOUSEHOVER come almost at once, so the hover face shows without
    // the system's usual delay.
    track.dwHoverTime = 1;
    m_tracking = ::TrackMouseEvent(&track) != FALSE;
}

void ImageButton::OnMouseHover()
{
    m_hover = true;
    Invalidate(true);
    // The tip is made afresh so its tool covers the client area as it is now. A copy of the stored
    // text is passed because SetToolTipText stores it again. Empty text makes no tip.
    m_toolTip.reset();
    SetToolTipText(std::wstring(m_toolTipText), true);
    if (m_toolTip && *m_toolTip)
        m_toolTip->Update();
}

void ImageButton::OnMouseLeave()
{
    // Clearing m_tracking lets the next move arm hover and leave tracking again.
    m_tracking = false;
    m_hover = false;
    Invalidate(true);
}

void ImageButton::ComposeFace(fw::MemoryDC& face, fw::DcRef buffer, Gdiplus::GpGraphics* g,
                               Gdiplus::GpImage* image, bool brighten, int w, int h)
{
    // Each face starts from the background snapshot. The buffer, reused for all three faces, thus
    // keeps nothing of the previous image, and the artwork's transparent parts show the parent.
    buffer.BitBlt(0, 0, w, h, m_back, 0, 0);
    if (g && image) {
        if (brighten) {
            DrawImageBrightened(g, image);
        } else {
            // The artwork at the button's scale, copied pixel for pixel.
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
    // The face is a memory DC compatible with the buffer. If it cannot be made, the face stays
    // empty and DrawItem draws nothing for that state.
    if (face.Create(buffer, w, h))
        face.BitBlt(0, 0, w, h, buffer, 0, 0);
}

void ImageButton::PrepareFaces(HDC buttonDc)
{
    // Once the faces are composed, nothing more happens until DropFaces or ReplaceImages clears
    // m_prepared. An empty client area leaves m_prepared unset, so the next message tries again.
    if (m_prepared || !m_imagesSet || !Handle())
        return;
    const RECT client = ClientRect();
    const int w = client.right;
    const int h = client.bottom;
    if (w <= 0 || h <= 0)
        return;
    const fw::DcRef target(buttonDc);
    OffscreenBuffer buffer(target, RECT{0, 0, w, h});
    if (!buffer.Ok())
        return;

    if (!m_back) {
        const HWND parent = ::GetParent(Handle());
        fw::ClientDC parentDc(parent);
        RECT rc = WindowRect();
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
        if (m_back.Create(parentDc, w, h)) {
            if (m_solidBackground)
                m_back.FillSolidRect(RECT{0, 0, w, h}, m_backgroundColour);
            else
                m_back.BitBlt(0, 0, w, h, parentDc, rc.left, rc.top);
        }
    }
    // Callers reset all three faces together, so a missing normal face means all three are
    // composed: normal and pressed as drawn, hover brightened.
    if (!m_normalFace) {
        Gdiplus::GpGraphics* g = buffer.Graphics();
        ComposeFace(m_normalFace, buffer.Dc(), g, m_normalImage.At(m_scale), false, w, h);
        if (!m_pressedFace)
            ComposeFace(m_pressedFace, buffer.Dc(), g, m_pressedImage.At(m_scale), false, w, h);
        if (!m_hoverFace)
            ComposeFace(m_hoverFace, buffer.Dc(), g, m_hoverImage.At(m_scale), true, w, h);
    }
    // This is set even when a face failed, so a failed face is not retried until the faces are
    // dropped.
    m_prepared = true;
    buffer.Present(target);
}

void ImageButton::DrawItem(const DRAWITEMSTRUCT& item)
{
    // Pressed wins over hover, and hover over normal. A face that could not be made draws nothing,
    // and because the erase is answered the old pixels stay.
    const fw::MemoryDC* face = &m_normalFace;
    if (item.itemState & ODS_SELECTED)
        face = &m_pressedFace;
    else if (m_hover)
        face = &m_hoverFace;
    if (!*face)
        return;
    const RECT client = ClientRect();
    ::BitBlt(item.hDC, 0, 0, client.right, client.bottom, face->Get(), 0, 0, SRCCOPY);
}

} // namespace ui
