#include "login/LoginEntry.h"

#include "client/CommandLine.h"
#include "framework/Application.h"

#include <windows.h>

namespace login {

std::wstring RunLoginWindow()
{
    // The login window is not part of this build: no game URL, so the frame ends.
    // The process says so in its exit status rather than pretending to have run.
    ::OutputDebugStringW(L"Orvane: the login window is not built yet\n");
    if (auto* application = fw::Application::Current())
        application->SetExitCode(client::kExitModeNotBuilt);
    return {};
}

} // namespace login
