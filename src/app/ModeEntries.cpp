#include "app/ModeEntries.h"

#include "client/CommandLine.h"
#include "client/PageEngine.h"
#include "client/Places.h"
#include "frame/FrameEntry.h"
#include "framework/Strings.h"
#include "install/Uninstall.h"
#include "login/LoginEntry.h"
#include "resource.h"
#include "ui/QuestionBox.h"

#include <windows.h>
#include <wininet.h>

namespace app {

namespace {

// Hands the cookies given with "-spCookie=" to WinINet for the partner site, so
// the game page finds the player's session. Failures are ignored.
void HandOverCookies(const client::HostSwitches& switches)
{
    if (!switches.cookies)
        return;
    const std::wstring url = client::CookieUrl();
    for (const std::wstring& piece : client::SplitCookieList(*switches.cookies))
        ::InternetSetCookieW(url.c_str(), nullptr, piece.c_str());
}

// The uninstall's texts name the game; the name is ours, never outside input.
std::wstring UninstallText(UINT id)
{
    return fw::FormatText(fw::LoadResString(id).c_str(), fw::LoadResString(IDS_GAME_NAME).c_str());
}

bool PlayerConfirmsUninstall()
{
    return ui::AskYesNo(nullptr, fw::LoadResString(IDS_UNINSTALL_CAPTION), UninstallText(IDS_UNINSTALL_QUESTION));
}

// Tells the player why the uninstall did not happen, in the question box; either
// button closes it.
// Both processes that show pages ask for the engine a current browser renders
// with, before their first browser control is made. Keyed by the running file's
// own name: a hand-over may run the client from the update's cache file.
void ChoosePageEngine()
{
    const std::wstring self = fw::ModulePath();
    client::ChooseModernPageEngine(self.substr(self.find_last_of(L'\\') + 1));
}

void TellUninstallFailed(UINT id)
{
    ui::Tell(nullptr, fw::LoadResString(IDS_UNINSTALL_CAPTION), UninstallText(id));
}

} // namespace

int RunLauncher(std::wstring_view commandLine)
{
    install::RemoveLeftOverUninstallCopy();
    HandOverCookies(client::ParseHostSwitches(commandLine));
    ChoosePageEngine();
    // A game host is made ready while the login shows, so that the pick waits
    // only for the game page; it is started from a worker and waits hidden.
    frame::PreparedHost prepared = frame::PreparedHost::Start();
    const std::wstring gameUrl = login::RunLoginWindow();
    // No game chosen (the exit, the update's hand-over): the frame never shows,
    // and the prepared host ends.
    if (gameUrl.empty())
        return 0;
    return frame::RunLauncherFrame(gameUrl, std::move(prepared));
}

int RunPreparedHost(std::wstring_view commandLine)
{
    ChoosePageEngine();
    const auto prepared = client::ParsePreparedSwitches(commandLine);
    return prepared ? frame::RunPreparedHost(*prepared) : 0;
}

int RunGameHost(std::wstring_view commandLine)
{
    const client::HostSwitches switches = client::ParseHostSwitches(commandLine);
    HandOverCookies(switches);
    ChoosePageEngine();
    // Window handles travel as 32-bit decimal numbers; widen with the sign as the
    // system does.
    const HWND frame = reinterpret_cast<HWND>(static_cast<LONG_PTR>(switches.frameHandle));
    return frame::RunGameHost(frame, switches.gameUrl);
}

int RunUninstallStage1()
{
    install::RemoveLeftOverUninstallCopy();
    if (!PlayerConfirmsUninstall())
        return 0;
    if (install::HandOverToStage2())
        return 0;
    TellUninstallFailed(IDS_UNINSTALL_NOT_STARTED);
    return 1;
}

int RunUninstallStage2(std::wstring_view commandLine)
{
    const install::Removal removal = install::RemoveInstallation(client::UninstallStage2Target(commandLine));
    if (removal != install::Removal::Done)
        TellUninstallFailed(removal == install::Removal::Denied ? IDS_UNINSTALL_DENIED : IDS_UNINSTALL_IN_USE);
    // Whatever the outcome, this copy of the client in the cache folder goes.
    install::RemoveStage2CopyAfterExit();
    return removal == install::Removal::Done ? 0 : 1;
}

} // namespace app
