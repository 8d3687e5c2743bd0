// The page notice as the frame shows it: a popup of the frame laid over the
// page's area (below the title strip, or the whole client area in full screen)
// whatever the host's form, so that it covers the frame and a host that is its
// child alike, and shown only while the frame is. Whoever decides what it says
// (the host link) says whether it is wanted after each change of the frame; the
// notice places itself, and raises itself again a moment later.
#pragma once

#include "framework/Dpi.h"
#include "ui/PageNotice.h"

#include <windows.h>

#include <string>

namespace frame {

class FrameNotice {
public:
    FrameNotice() = default;
    FrameNotice(const FrameNotice&) = delete;
    FrameNotice& operator=(const FrameNotice&) = delete;

    // Creates the notice, hidden, owned by `frame`.
    void Create(HWND frame);
    // The frame's scale, for the strip's height above the page and the notice's own.
    void SetScale(fw::Scale scale);

    // What it says: `line` with reload, and wait when `offerWait`.
    void Say(const std::wstring& line, bool offerWait);
    // Over the page's area and above the frame when `wanted` and the frame shows;
    // hidden otherwise. Called after every change of the frame.
    void Place(bool wanted, bool fullScreen);

    HWND Handle() const { return m_notice.Handle(); }

private:
    HWND m_frame = nullptr;
    ui::PageNotice m_notice;
    fw::Scale m_scale;
};

} // namespace frame
