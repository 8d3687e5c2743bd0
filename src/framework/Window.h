// The base of every window object: an HWND it is attached to, the handler hook,
// reflection of notifications back to a control's object, timers, and the
// control subclassing that attaches an object to a control of a dialog template.
#pragma once

#include "framework/MessageLoop.h"

#include <windows.h>

namespace fw {

class Window : public MessageFilter {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() override;

    // A window class of this framework: its procedure hands every message to the
    // object the window was created for.
    struct WindowClass {
        const wchar_t* name;
        UINT style = 0;
        HCURSOR cursor = nullptr; // the arrow when null
        HBRUSH background = nullptr;
    };
    // Creates a window of `windowClass` (registered in this module on first use)
    // attached to this object from WM_NCCREATE to WM_NCDESTROY; its messages reach
    // HandleMessage. The object may outlive its window; a window still there when
    // the object goes is destroyed with it. Fails when already attached.
    bool Create(const WindowClass& windowClass, DWORD exStyle, const wchar_t* windowName, DWORD style,
                const RECT& rect, HWND parent, UINT_PTR idOrMenu);

    HWND Handle() const noexcept { return m_hwnd; }
    bool IsWindow() const noexcept { return m_hwnd && ::IsWindow(m_hwnd); }

    // Attaches this object to an existing control with SetWindowSubclass; the
    // control's messages reach HandleMessage first. Fails when already attached.
    bool AttachControl(HWND control);
    // Undoes AttachControl; happens by itself when the control is destroyed.
    void DetachControl();

    // The object attached to `control` by AttachControl, or null.
    static Window* FromControl(HWND control);

    bool PreTranslateMessage(MSG&) override { return false; }

    // A notification the control sent to its parent (WM_COMMAND, WM_NOTIFY,
    // WM_DRAWITEM, WM_CTLCOLOR*), offered back to the control's object. True and
    // `result` when the object answered it; false lets the parent go on.
    virtual bool OnReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    UINT_PTR SetTimer(UINT_PTR id, UINT milliseconds) { return ::SetTimer(m_hwnd, id, milliseconds, nullptr); }
    void KillTimer(UINT_PTR id) { ::KillTimer(m_hwnd, id); }
    void Invalidate(bool erase = true) { ::InvalidateRect(m_hwnd, nullptr, erase); }
    RECT ClientRect() const;
    RECT WindowRect() const;

protected:
    // Every message of the window. True and `result` when handled; false sends it
    // to the default procedure. Exceptions must not leave it (the window
    // procedures catch them as a last resort and treat the message as unhandled).
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Called once AttachControl has subclassed the control.
    virtual void OnAttached() {}
    // HandleMessage with any C++ exception stopped here, as the last resort before
    // the system's window-procedure frames: the message then counts as unhandled.
    bool HandleMessageSafely(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) noexcept;

    // Called from WM_NCDESTROY, after which the object holds no window.
    virtual void OnFinalMessage() {}

    // For subclasses that attach themselves (dialogs): records and forgets the HWND.
    void SetHandle(HWND hwnd);

private:
    static LRESULT CALLBACK ClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR refData);
    HWND m_hwnd = nullptr;
    bool m_subclassed = false;
    bool m_ownClass = false; // m_hwnd was made by Create
};

// Offers a parent's notification to the object of the control that sent it.
// True and `result` when that object answered.
bool ReflectToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// WM_NCHITTEST for frameless windows dragged by any point of their client area:
// the default hit-test result with HTCLIENT turned into HTCAPTION.
LRESULT CaptionDragHitTest(HWND hwnd, WPARAM wParam, LPARAM lParam);

// The work area of the primary monitor: the screen less the taskbar.
RECT WorkArea();

// Moves `hwnd`, keeping its size, so that its centre is the centre of `area`
// (rounded towards the top left). `flags` are SetWindowPos flags besides SWP_NOSIZE.
void CenterWindowIn(HWND hwnd, const RECT& area, UINT flags = SWP_NOZORDER | SWP_NOACTIVATE);

} // namespace fw
