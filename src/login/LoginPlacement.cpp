/*
 * Chooses the login window's scale and screen rectangle: FitLoginWindow lowers the monitor's DPI
 * until the scaled design fits the work area inside its margins, then centres that scaled size
 * with CentredInWorkArea.
 */
#include "login/LoginPlacement.h"

#include <algorithm>

namespace login {

POINT CentredInWorkArea(const RECT& work, SIZE size)
{
    const LONG x = work.left + ((work.right - work.left) - size.cx) / 2;
    const LONG y = work.top + ((work.bottom - work.top) - size.cy) / 2;
    // A window larger than the work area keeps its top-left corner inside it.
    return POINT{x < work.left ? work.left : x, y < work.top ? work.top : y};
}

LoginPlacement FitLoginWindow(const RECT& work, UINT monitorDpi, SIZE design)
{
    const fw::Scale monitor(monitorDpi);
    UINT dpi = monitor.Dpi();
    if (design.cx > 0 && design.cy > 0) {
        const int margin = monitor.Px(kLoginFitMargin);
        const long long roomX = std::max<long long>(0, static_cast<long long>(work.right) - work.left - 2 * margin);
        const long long roomY = std::max<long long>(0, static_cast<long long>(work.bottom) - work.top - 2 * margin);
        // The largest DPI at which design × DPI / 96 stays within the room: rounded
        // down, so the rounded pixel size never passes it either.
        const long long fitX = roomX * fw::kDefaultDpi / design.cx;
        const long long fitY = roomY * fw::kDefaultDpi / design.cy;
        const long long fit = std::min(fitX, fitY);
        // This only ever lowers the DPI, and never below 48: a 1000-unit-wide design in 1336
        // pixels of room gives 1336 × 96 / 1000 = 128, so a 144-DPI monitor draws at 128.
        if (fit < dpi)
            dpi = static_cast<UINT>(std::max<long long>(fit, kLoginMinimumDpi));
    }
    LoginPlacement placement;
    placement.scale = fw::Scale(dpi);
    const SIZE size = placement.scale.Px(design);
    const POINT at = CentredInWorkArea(work, size);
    placement.window = RECT{at.x, at.y, at.x + size.cx, at.y + size.cy};
    return placement;
}

} // namespace login
