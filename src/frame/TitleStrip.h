// The launcher frame's title strip: the nine image buttons at its right end and
// the artwork behind them (a left piece, a one-pixel middle tiled, a right piece)
// with the server's name. The strip is ui::kTitleStripHeight pixels high across the
// frame's client area; in full screen it is neither drawn nor are its buttons shown.
#pragma once

#include "ui/ImageButton.h"
#include "ui/PngResource.h"

#include <windows.h>

#include <array>
#include <memory>
#include <string>

namespace frame {

class TitleStrip {
public:
    TitleStrip() = default;
    TitleStrip(const TitleStrip&) = delete;
    TitleStrip& operator=(const TitleStrip&) = delete;

    // Takes over the buttons of the frame's template (their faces and tooltips)
    // and loads the strip's artwork; `serverName` is written after the left piece.
    void Attach(HWND frame, std::wstring serverName);

    // Places the buttons at the right end of the frame's client area.
    void LayoutButtons();
    // Shows or hides all nine buttons.
    void ShowButtons(bool show);
    // Of maximise and restore, shows the one that leaves the current state.
    void ShowMaximizeOrRestore(bool maximized);
    // Asks for the strip to be painted again (only the strip, not the page area).
    void Invalidate();
    // WM_PAINT of the frame: the strip composed off-screen and copied in one step;
    // nothing in full screen, where the game page covers the whole client area.
    void Paint(bool fullScreen);

private:
    HWND m_frame = nullptr;
    std::wstring m_serverName;
    std::array<ui::ImageButton, 9> m_buttons;
    std::unique_ptr<ui::PngImage> m_left;
    std::unique_ptr<ui::PngImage> m_middle;
    std::unique_ptr<ui::PngImage> m_right;
};

} // namespace frame
