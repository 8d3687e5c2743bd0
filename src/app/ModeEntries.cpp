#include "app/ModeEntries.h"

#include "frame/FrameEntry.h"
#include "framework/Application.h"
#include "login/LoginEntry.h"

namespace app {

void RunLauncher()
{
    // The frame appears only once the login has given a game.
    const std::wstring gameUrl = login::RunLoginWindow();
    if (!gameUrl.empty())
        frame::RunLauncherFrame(gameUrl);
}

void RunGameHost(HWND frameWindow, const std::wstring& gameUrl)
{
    const int status = frame::RunGameHost(frameWindow, gameUrl);
    if (auto* application = fw::Application::Current())
        application->SetExitCode(status);
}

} // namespace app
