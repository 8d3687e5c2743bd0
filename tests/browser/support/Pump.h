// Runs the thread's messages until a condition holds, bounded so that a page
// that never arrives fails its test instead of hanging it.
#pragma once

#include "framework/MessageLoop.h"

#include <windows.h>

namespace test_support_browser {

template <typename Condition>
bool PumpUntil(Condition done, DWORD boundMs = 20000)
{
    const ULONGLONG end = ::GetTickCount64() + boundMs;
    while (!done()) {
        if (::GetTickCount64() > end)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (fw::PreTranslateChain(msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return true;
}

} // namespace test_support_browser
