#include "app/ModeEntries.h"

#include "frame/GameHostWindow.h"
#include "frame/LauncherFrame.h"
#include "framework/Application.h"

namespace app {

void RunLauncher()
{
    LauncherFrame frame;
    frame.DoModal(nullptr);
}

void RunGameHost(HWND frame, const std::wstring& gameUrl)
{
    // A handle that names no window cannot be a parent; the host would otherwise
    // linger as an invisible process with nothing to watch.
    if (!::IsWindow(frame))
        return;
    GameHostWindow host(frame, gameUrl);
    if (!host.Create())
        return;
    host.Show();
    auto* application = fw::Application::Current();
    if (application)
        application->SetMainWindow(host.Handle());
    // The host sees F5 before the page does (see GameHostWindow::PreTranslateMessage).
    const int code = fw::RunMessageLoop(&host);
    if (application) {
        application->SetMainWindow(nullptr);
        application->SetExitCode(code);
    }
}

} // namespace app
