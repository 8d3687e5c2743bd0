// main() of the game-host tests. The program has two more roles: started with
// "--frame-process" it only shows a frame window (for a test that kills it), and
// started by a launcher frame as its game host it hands the switches on to
// Orvane.exe (or, for the hung-host page, plays a host that stops answering; or,
// for a test of the child form, runs the host's own code in that form).
#include "GameHostTestSupport.h"
#include "framework/Dpi.h"
#include "support/GuiSupport.h"

int main(int argc, char** argv)
{
    // The frames and hosts this program runs in its other roles are as aware as the client's.
    fw::EnableDpiAwareness();
    if (testing_support::IsHungHostCommandLine())
        return testing_support::RunHungHost();
    if (testing_support::IsChildFormHostCommandLine())
        return testing_support::RunChildFormHost();
    if (testing_support::IsGameHostCommandLine())
        return testing_support::ForwardToOrvane();
    if (testing_support::IsFrameProcessCommandLine(argc, argv))
        return testing_support::RunFrameProcess();
    return testing_support::RunGuiTests(argc, argv);
}
