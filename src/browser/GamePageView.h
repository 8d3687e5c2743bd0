// The game page view: a child window of our own hosting the WebBrowser control
// through our container. New windows of the page go to the external browser,
// the click handler is reconnected after each completed document, and the
// object outlives its window: the owner deletes it.
#pragma once

#include "browser/BrowserHost.h"
#include "browser/ExternalBrowser.h"
#include "browser/PageEvents.h"
#include "framework/ComPtr.h"
#include "framework/Dpi.h"
#include "framework/EventConnection.h"
#include "framework/Window.h"

#include <windows.h>
#include <exdisp.h>

#include <memory>
#include <string>

namespace browser {

class BrowserContainer;

class GamePageView : public fw::Window, private BrowserHost {
public:
    GamePageView();
    GamePageView(const GamePageView&) = delete;
    GamePageView& operator=(const GamePageView&) = delete;
    ~GamePageView() override;

    // Creates the view window (clipping its children) and the control inside it.
    bool Create(const wchar_t* windowName, DWORD style, const RECT& rect, HWND parent, UINT id);
    bool Navigate(const std::wstring& url);
    bool MoveWindow(const RECT& rect, bool repaint);
    // Destroys the window only; the object stays until its owner deletes it.
    bool DestroyWindow();

    HWND GetSafeHwnd() const { return Handle(); }
    // The control's IWebBrowser2 without an added reference; null without a control.
    IWebBrowser2* GetWebBrowser();
    // Where new-window URLs go (the system browser unless replaced).
    void SetExternalLauncher(BrowserLauncher launch);
    // The scale the page is shown at (its frame's): kept for every later page.
    void SetPageScale(fw::Scale scale);
    fw::Scale PageScale() const { return m_pageScale; }
    // Where the click handler's reports go (the debugger output unless replaced).
    void SetClickReporter(PageEvents::Reporter report) { m_eventHandler->SetReporter(std::move(report)); }
    // The cookie of the click handler's connection; 0 when it is not connected.
    DWORD ClickConnectionCookie() const { return m_clickEvents.Cookie(); }

    // Keys for the page go to the control's active object first.
    bool PreTranslateMessage(MSG& msg) override;

private:
    // BrowserHost: the control lives in this window; new windows of the page go
    // to the system browser; the page keeps the control's window.external;
    // every completed document gets the click handler.
    HWND BrowserWindow() const override { return Handle(); }
    NewWindows NewWindowRule() const override { return NewWindows::ToSystemBrowser; }
    PageExternal External() const override { return PageExternal::ControlsOwn; }
    void OnDocumentComplete(const std::wstring&) override { ConnectClickHandler(); }
    bool OnBeforeNavigate(const std::wstring&) override { return false; }

    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // WM_CREATE: the control, activated in place in this window; -1 when that fails.
    LRESULT OnCreate();
    // WM_SIZE: the control fills the window.
    void OnSize(UINT type, SIZE client);
    // WM_SETFOCUS: focus goes on to the page.
    void OnSetFocus();
    // WM_DESTROY: disconnects the click handler and takes the control down.
    void OnDestroy();

    // Called for every completed document, frames included.
    void ConnectClickHandler();
    void DisconnectClickHandler();

    std::unique_ptr<PageEvents> m_eventHandler;
    fw::EventConnection m_clickEvents;
    fw::ComPtr<IDispatch> m_document;
    std::unique_ptr<BrowserContainer> m_browser;
    BrowserLauncher m_launch = LaunchSystemBrowser;
    fw::Scale m_pageScale;
};

} // namespace browser
