// The launcher frame's title strip: the ten image buttons at its right end and
// the artwork behind them (a left piece, a one-pixel middle tiled, a right piece)
// with the server's name. The strip is ui::kTitleStripHeight design units high across
// the frame's client area; in full screen it is neither drawn nor are its buttons
// shown. Everything in it follows the frame's scale: places, sizes, artwork, text.
#pragma once

#include "framework/Dpi.h"
#include "ui/ImageButton.h"
#include "ui/ScaledImage.h"

#include <windows.h>

#include <array>
#include <string>

namespace frame {

class TitleStrip {
public:
    TitleStrip() = default;
    TitleStrip(const TitleStrip&) = delete;
    TitleStrip& operator=(const TitleStrip&) = delete;

    // Takes over the buttons of the frame's template (their faces and tooltips),
    // adds the sound button, which the template does not have, and loads the
    // strip's artwork; `serverName` is written after the left piece.
    void Attach(HWND frame, std::wstring serverName);
    // The sound button's faces and tooltip: sound off, or on.
    void ShowSoundOff(bool soundOff);

    // The frame's scale from now on: the buttons' faces and tooltips follow; the
    // frame lays the buttons out and repaints afterwards.
    void SetScale(fw::Scale scale);
    fw::Scale Scale() const { return m_scale; }
    // The strip's height in the frame's pixels.
    int Height() const;

    // Places the buttons at the right end of the frame's client area.
    void LayoutButtons();
    // Shows or hides all ten buttons.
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
    fw::Scale m_scale;
    std::array<ui::ImageButton, 10> m_buttons;
    ui::ScaledImage m_left;
    ui::ScaledImage m_middle;
    ui::ScaledImage m_right;
};

} // namespace frame
