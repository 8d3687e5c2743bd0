// The screenshot's notice: a short line in the launcher's gold on the panels' dark
// tint ("截图已保存", or why no screenshot was taken), with a button that opens
// the folder when there is a file to show. It goes away by itself a few seconds
// after it last said something. It is a popup of its owner, which places it and
// hears its button as WM_COMMAND IDC_SHOT_OPEN_FOLDER.
#pragma once

#include "framework/Dpi.h"
#include "framework/Window.h"

#include <windows.h>

#include <string>

namespace ui {

class ShotNotice : public fw::Window {
public:
    // How long the notice stays after it last said something.
    static constexpr UINT kShownMs = 4000;

    ShotNotice() = default;

    // Creates the notice, hidden, owned by `owner`; false when that failed.
    bool Create(HWND owner);

    // Says `line`, with the open-folder button when `offerOpen`, and shows the
    // notice at `place` (screen pixels) without taking the activation; it hides
    // itself kShownMs later. The window's text is the line.
    void Say(const std::wstring& line, bool offerOpen, const RECT& place);
    // Hidden at once (before the next screenshot, which must not show it).
    void Hide();

    const std::wstring& Line() const { return m_line; }
    bool OffersOpen() const;

    // The size the notice takes at `scale`, in pixels.
    static SIZE SizeAt(fw::Scale scale);
    void SetScale(fw::Scale scale);

protected:
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // WM_PAINT: tint, gold edge and line, composed off-screen.
    void OnPaint();
    // Above the owner's other windows on the screen, and drawn.
    void Raise();
    // The button at the right end, in the middle of the height.
    void LayoutButton();
    // WM_DRAWITEM of the button: its face in the launcher's gold.
    void DrawButton(const DRAWITEMSTRUCT& item);

    HWND m_owner = nullptr;
    HWND m_open = nullptr;
    std::wstring m_line;
    fw::Scale m_scale;
};

} // namespace ui
