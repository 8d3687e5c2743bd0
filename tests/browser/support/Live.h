// Helpers for tests that run the stand-in browser: windows, page addresses,
// connection counts and what the stand-in shows.
#pragma once

#include "browser/standin/Layout.h"
#include "framework/ComPtr.h"
#include "support/TestSupport.h"

#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>

#include <string>

namespace test_support_browser {

// The address of a test page, served on loopback for the run.
inline std::wstring PageUrl(const wchar_t* name)
{
    return testing_support::TestArgument(1) + name;
}

// The number of sinks connected to `object`'s connection point `iid`; -1 when there is none.
inline int ConnectionCount(IUnknown* object, REFIID iid)
{
    fw::ComPtr<IConnectionPointContainer> container;
    if (!object || FAILED(object->QueryInterface(IID_IConnectionPointContainer, container.put_void())))
        return -1;
    fw::ComPtr<IConnectionPoint> point;
    fw::ComPtr<IEnumConnections> connections;
    if (FAILED(container->FindConnectionPoint(iid, point.put())) ||
        FAILED(point->EnumConnections(connections.put())))
        return -1;
    int count = 0;
    CONNECTDATA data;
    while (connections->Next(1, &data, nullptr) == S_OK) {
        data.pUnk->Release();
        ++count;
    }
    return count;
}

// True when the control in use is the stand-in (and not the system's).
inline bool IsStandIn(IWebBrowser2* web)
{
    BSTR name = nullptr;
    const bool standIn = web && SUCCEEDED(web->get_Name(&name)) && name &&
                         std::wstring(name) == L"Orvane stand-in browser";
    ::SysFreeString(name);
    return standIn;
}

inline std::wstring WindowText(HWND hwnd)
{
    wchar_t text[4096] = {};
    ::GetWindowTextW(hwnd, text, 4096);
    return text;
}

// A person's click on the stand-in's link in row `row` (0 for the first) of its
// page window `server`; `release` is the row where the button goes up.
inline void ClickLinkRow(HWND server, int row, int release = -1)
{
    const auto at = [](int r) { return MAKELPARAM(standin::kLinkMargin + 12, standin::kLinkTop + r * standin::kLinkRow + standin::kLinkRow / 2); };
    ::PostMessageW(server, WM_LBUTTONDOWN, MK_LBUTTON, at(row));
    ::PostMessageW(server, WM_LBUTTONUP, 0, at(release < 0 ? row : release));
}

// A top-level window that counts the WM_CONTEXTMENU messages reaching it.
class ParentWindow : public testing_support::TestWindow {
public:
    ParentWindow()
        : TestWindow(L"OrvaneTestParent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT{20, 20, 660, 500}, nullptr,
                     Proc, L"parent")
    {
    }
    static int contextMenus;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_CONTEXTMENU) {
            ++contextMenus;
            return 0;
        }
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
};
inline int ParentWindow::contextMenus = 0;

} // namespace test_support_browser
