// main() for test programs that open windows or draw: OLE, the common controls and
// GDI+ are started for the whole run, as the client does at start-up. A frame
// under test starts the program again as its game host, which ends at once.
#include "support/GuiSupport.h"

#include <windows.h>

#include <string>

int main(int argc, char** argv)
{
    // Started by a frame under test as its game host: nothing to host here.
    if (std::wstring(::GetCommandLineW()).find(L"-frameWnd=") != std::wstring::npos)
        return 0;
    return testing_support::RunGuiTests(argc, argv);
}
