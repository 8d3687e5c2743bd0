// main() for test programs that open windows or draw: OLE, the common controls and
// GDI+ are started for the whole run, as the client does at start-up. A frame
// under test starts the program again as its game host, which ends at once.
#include "framework/GdiPlus.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    // Started by a frame under test as its game host: nothing to host here.
    if (std::wstring(::GetCommandLineW()).find(L"-frameWnd=") != std::wstring::npos)
        return 0;
    ::OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
    ::InitCommonControlsEx(&controls);
    int result = 1;
    {
        fw::gdip::Session gdiplus;
        if (!gdiplus.Ok()) {
            std::fprintf(stderr, "GDI+ did not start\n");
            return 1;
        }
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    ::OleUninitialize();
    return result;
}
