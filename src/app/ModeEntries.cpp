#include "app/ModeEntries.h"

#include "frame/GameWndDlg.h"
#include "frame/Lander_KtDlg.h"
#include "framework/Application.h"

namespace app {

namespace {
// A mode whose windows are not part of this build says so and ends the process
// with its own status, rather than pretending to have run.
void ModeNotBuilt(const wchar_t* what)
{
    ::OutputDebugStringW((std::wstring(L"Orvane: ") + what + L" is not built yet\n").c_str());
    if (auto* application = fw::Application::Current())
        application->SetExitCode(kExitModeNotBuilt);
}
} // namespace

void RunLauncher()
{
    CLander_KtDlg frame;
    frame.DoModal(nullptr);
}

void RunGameHost(HWND frame, const std::wstring& gameUrl)
{
    // A handle that names no window cannot be a parent; the host would otherwise
    // linger as an invisible process with nothing to watch.
    if (!::IsWindow(frame))
        return;
    CGameWndDlg host(frame, gameUrl);
    if (!host.Create())
        return;
    host.Show();
    auto* application = fw::Application::Current();
    if (application)
        application->SetMainWindow(host.Handle());
    // The host sees F5 before the page does (see CGameWndDlg::PreTranslateMessage).
    const int code = fw::RunMessageLoop(&host);
    if (application) {
        application->SetMainWindow(nullptr);
        application->SetExitCode(code);
    }
}

} // namespace app
