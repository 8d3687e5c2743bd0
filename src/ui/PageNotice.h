// The page notice: what the player sees in the game page's area when the page is
// not there to see (its host could not start, stopped, or stopped answering): the
// cover panel's dark tint, a line saying what became of the page, and the buttons
// that answer it (reload, and wait while the page may still come back), drawn in
// the launcher's gold. It is a popup of its owner, which places it, shows it and
// hears its buttons as WM_COMMAND with their ids (IDC_PAGE_RELOAD, IDC_PAGE_WAIT).
#pragma once

#include "framework/Dpi.h"
#include "framework/Window.h"

#include <windows.h>

#include <string>

namespace ui {

class PageNotice : public fw::Window {
public:
    PageNotice() = default;

    // Creates the notice, hidden, owned by `owner`; false when that failed.
    bool Create(HWND owner);

    // What the notice says, and whether it offers to wait; repaints when it changes.
    // The window's text is the line, for whoever reads the window rather than its pixels.
    void Say(const std::wstring& line, bool offerWait);

    const std::wstring& Line() const { return m_line; }

    // The scale of the frame it lies over: its line, its buttons and their text
    // follow it. The owner sets it; WM_DPICHANGED sets it as well.
    void SetScale(fw::Scale scale);
    fw::Scale Scale() const { return m_scale; }

protected:
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // WM_PAINT: tint and line, composed off-screen.
    void OnPaint();
    // WM_SIZE: the buttons below the line, in the middle.
    void LayoutButtons();
    // WM_DRAWITEM of a button: its face in the launcher's gold.
    void DrawButton(const DRAWITEMSTRUCT& item);
    // WM_COMMAND of a button: handed to the owner as its own command.
    void OnButton(UINT id);
    // WM_COMMAND: a click on one of the buttons.
    void OnCommand(UINT id, UINT code, HWND control);
    // WM_DPICHANGED: the new scale, in the rectangle the system suggests (the
    // owner places the notice again at its next re-fit).
    void OnDpiChanged(UINT dpi, const RECT& suggested);

    HWND m_owner = nullptr;
    HWND m_reload = nullptr;
    HWND m_wait = nullptr;
    std::wstring m_line;
    fw::Scale m_scale;
};

} // namespace ui
