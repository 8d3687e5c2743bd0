// main() of the game-host tests. The program has two more roles: started with
// "--frame-process" it only shows a frame window (for a test that kills it), and
// started by a launcher frame as its game host it hands the switches on to
// Orvane.exe.
#include "framework/GdiPlus.h"

#include "GameHostTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

int main(int argc, char** argv)
{
    if (testing_support::IsGameHostCommandLine())
        return testing_support::ForwardToOrvane();
    if (testing_support::IsFrameProcessCommandLine(argc, argv))
        return testing_support::RunFrameProcess();
    ::OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
    ::InitCommonControlsEx(&controls);
    int result = 1;
    {
        fw::gdip::Session gdiplus;
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    ::OleUninitialize();
    return result;
}
