/*
 * Paints an owner-drawn panel button into an off-screen buffer covering its item rectangle, then
 * copies that buffer onto the button's DC in one step.
 */
#include "ui/PanelLook.h"

#include "framework/Gdi.h"
#include "ui/Drawing.h"

#include <iterator>

namespace ui {

void DrawPanelButton(const DRAWITEMSTRUCT& item, fw::Scale scale)
{
    const RECT area = item.rcItem;
    OffscreenBuffer buffer(fw::DcRef(item.hDC), area);
    if (!buffer.Ok())
        return;
    // The whole rectangle takes the edge colour first; the face then covers all but a border of
    // EdgeWidth pixels, for example 2 at 192 DPI.
    buffer.Dc().FillSolidRect(area, kPanelGoldEdge);
    const int edge = EdgeWidth(scale);
    const RECT face{area.left + edge, area.top + edge, area.right - edge, area.bottom - edge};
    buffer.Dc().FillSolidRect(face, (item.itemState & ODS_SELECTED) ? kPanelButtonPressed : kPanelGroove);
    // GetWindowTextW cuts longer captions to 63 characters.
    wchar_t text[64] = {};
    ::GetWindowTextW(item.hwndItem, text, static_cast<int>(std::size(text)));
    // The text sits in the middle: the style centres it across, the offset down.
    const float height = static_cast<float>(area.bottom - area.top);
    const float textHeight = scale.Px(kPanelButtonTextHeight);
    DrawStyledText(buffer.Graphics(), TextStyle::CoverNotice, text, static_cast<float>(area.left),
                   static_cast<float>(area.top) + (height - textHeight) / 2, static_cast<float>(area.right - area.left),
                   textHeight, scale);
    buffer.Present(fw::DcRef(item.hDC));
}

} // namespace ui
