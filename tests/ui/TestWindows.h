// A plain skinned parent for control tests: a dialog painted one solid colour,
// counting the notifications its child controls send.
#pragma once

#include "framework/Dialog.h"
#include "framework/Gdi.h"
#include "resource.h"

#include <windows.h>

namespace testing_support {

class SolidParent : public fw::Dialog {
public:
    static constexpr COLORREF kColour = RGB(20, 140, 60);

    // Template 274 has no controls; the test adds its own.
    SolidParent() : fw::Dialog(IDD_COVER_PANEL) {}

    int clicks = 0;
    int doubleClicks = 0;

    // A push button child with `id` at (x, y), w × h.
    HWND AddButton(int id, int x, int y, int w, int h)
    {
        return ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, y, w, h, Handle(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr),
                                 nullptr);
    }

protected:
    bool OnCommand(UINT, UINT code, HWND control) override
    {
        if (!control)
            return false;
        if (code == BN_CLICKED)
            ++clicks;
        else if (code == BN_DOUBLECLICKED)
            ++doubleClicks;
        return true;
    }
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message == WM_ERASEBKGND) {
            RECT rc{};
            ::GetClientRect(Handle(), &rc);
            fw::DcRef(reinterpret_cast<HDC>(wParam)).FillSolidRect(rc, kColour);
            result = TRUE;
            return true;
        }
        return fw::Dialog::HandleMessage(message, wParam, lParam, result);
    }
};

} // namespace testing_support
