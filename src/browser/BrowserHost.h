// What a page's browser asks of the one who shows it: the window the control
// lives in, what becomes of the page's new windows and of its window.external,
// and where the control's events go. The container is one final class; each
// place that shows a page answers this instead of overriding the container.
#pragma once

#include <windows.h>

#include <string>

namespace browser {

// How a page's request for a new window is met. Either way no window of the
// control's own opens.
enum class NewWindows {
    // Cancelled at its first event (NewWindow2); a NewWindow3 the control still
    // raises hands its address to the system browser.
    Cancelled,
    // Left alone at NewWindow2, so that the NewWindow3 following it cancels the
    // window and hands its address to the system browser.
    ToSystemBrowser,
};

// What the page finds as window.external.
enum class PageExternal {
    ControlsOwn, // the control's own object (the container supplies none)
    Empty,       // nothing: the container answers with no object
};

class BrowserHost {
public:
    // The window the control is activated in; it may be null before the host has one.
    virtual HWND BrowserWindow() const = 0;
    virtual NewWindows NewWindowRule() const = 0;
    virtual PageExternal External() const = 0;
    // A document has completed (a frame's as well as the page's).
    virtual void OnDocumentComplete(const std::wstring& url) = 0;
    // A navigation to `url` is about to start; true cancels it.
    virtual bool OnBeforeNavigate(const std::wstring& url) = 0;

protected:
    ~BrowserHost() = default;
};

} // namespace browser
