#include "frame/FrameEntry.h"

#include "frame/GameHostWindow.h"
#include "frame/LauncherFrame.h"
#include "framework/Application.h"
#include "framework/MessageLoop.h"

namespace frame {

int RunLauncherFrame(const std::wstring& gameUrl, PreparedHost prepared)
{
    LauncherFrame launcherFrame(gameUrl, PlayerFrameSeams(), std::move(prepared));
    launcherFrame.DoModal(nullptr);
    return 0;
}

namespace {

// The host's message loop, with its window as the application's main window.
int RunHostLoop(GameHostWindow& host)
{
    auto* application = fw::Application::Current();
    if (application)
        application->SetMainWindow(host.Handle());
    // The host's key table sees F5 before the page does (see GameHostWindow::Keys).
    const int status = fw::RunMessageLoop();
    if (application)
        application->SetMainWindow(nullptr);
    return status;
}

} // namespace

int RunGameHost(HWND frame, const std::wstring& gameUrl, HostEmbedding how)
{
    // A handle that names no window cannot be a parent; the host would otherwise
    // linger as an invisible process with nothing to watch.
    if (!::IsWindow(frame))
        return 0;
    GameHostWindow host(frame, gameUrl, how);
    if (!host.Create())
        return 0;
    host.Show();
    return RunHostLoop(host);
}

int RunPreparedHost(const client::PreparedSwitches& prepared)
{
    GameHostWindow host(prepared);
    if (!host.Create())
        return 0;
    return RunHostLoop(host);
}

} // namespace frame
