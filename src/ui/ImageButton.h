// The skinned push button: three PNG images (normal, hover, pressed) laid over a
// copy of the parent's pixels behind the button, a hand cursor, an optional
// tooltip; clicks reach the parent as ordinary BN_CLICKED notifications.
#pragma once

#include "framework/Gdi.h"
#include "framework/ToolTip.h"
#include "framework/Window.h"
#include "ui/ScaledImage.h"

#include <memory>
#include <string>

namespace ui {

class ImageButton : public fw::Window {
public:
    ImageButton() = default;

    // Loads the three images; call once, after attaching and before the first
    // paint, since the faces are composed only once. The result is the hover load's.
    bool SetImages(UINT normalId, UINT hoverId, UINT pressedId);
    // Another set of three images after the first paint (a button that shows a
    // state): the faces are composed again at the next paint, which it asks for,
    // on the parent's pixels taken before.
    bool ReplaceImages(UINT normalId, UINT hoverId, UINT pressedId);
    // Composes the faces on a solid colour instead of the parent's pixels: for a
    // parent whose background is a layered window's colour key, which does not read
    // back as drawn everywhere (Wine gives black). Call before the first paint.
    void SetBackgroundColour(COLORREF colour) { m_backgroundColour = colour; m_solidBackground = true; }
    // Gives the button a tooltip; empty text creates none.
    void SetToolTipText(const std::wstring& text, bool activate);
    // The scale of the button's window: its faces are composed again from the
    // artwork at that scale (the parent sizes and places the button), its tooltip
    // takes the font of that scale. Nothing when the scale is the same.
    void SetScale(fw::Scale scale);
    fw::Scale Scale() const { return m_scale; }

    bool IsPrepared() const { return m_prepared; }
    bool IsHover() const { return m_hover; }
    HWND ToolTipWindow() const { return m_toolTip ? m_toolTip->Handle() : nullptr; }

    bool PreTranslateMessage(MSG& msg) override;
    bool OnReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    // Makes the control owner-drawn, whatever its template says.
    void OnAttached() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // WM_CTLCOLORBTN reflected: composes the faces from the parent's pixels, once.
    void PrepareFaces(HDC buttonDc);
    // WM_DRAWITEM reflected: copies the face of the item's state.
    void DrawItem(const DRAWITEMSTRUCT& item);
    // WM_MOUSEMOVE: asks for hover and leave notifications once per entry.
    void OnMouseMove();
    // WM_MOUSEHOVER: hover face, fresh tooltip.
    void OnMouseHover();
    // WM_MOUSELEAVE: normal face.
    void OnMouseLeave();
    void ComposeFace(fw::MemoryDC& face, fw::DcRef buffer, Gdiplus::GpGraphics* g, Gdiplus::GpImage* image,
                     bool brighten, int w, int h);
    // Forgets the faces and the parent's pixels behind them: the next paint
    // composes them again.
    void DropFaces();

    bool m_prepared = false;
    bool m_solidBackground = false;
    COLORREF m_backgroundColour = 0;
    bool m_hover = false;
    bool m_tracking = false;
    bool m_imagesSet = false;
    fw::Scale m_scale;
    ScaledImage m_hoverImage;
    ScaledImage m_normalImage;
    ScaledImage m_pressedImage;
    std::wstring m_toolTipText;
    std::unique_ptr<fw::ToolTip> m_toolTip;
    fw::MemoryDC m_back;
    fw::MemoryDC m_normalFace;
    fw::MemoryDC m_pressedFace;
    fw::MemoryDC m_hoverFace;
};

} // namespace ui
