#include "app/Lander_KtApp.h"

#include "app/ModeEntries.h"
#include "app/Uninstall.h"
#include "app/UpdateFinisher.h"
#include "client/CommandLine.h"
#include "client/Places.h"

#include <windows.h>
#include <commctrl.h>
#include <gdiplus.h>
#include <wininet.h>

namespace {
// Hands the cookies given with "-spCookie=" to WinINet for the partner site, so
// the game page finds the player's session. Failures are ignored.
void HandOverCookies(const std::wstring& list)
{
    const std::wstring url = client::CookieUrl();
    for (const std::wstring& piece : client::SplitCookieList(list))
        ::InternetSetCookieW(url.c_str(), nullptr, piece.c_str());
}
} // namespace

bool CLander_KtApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = 0xFF;
    ::InitCommonControlsEx(&controls);

    fw::Application::InitInstance();
    EnableControlContainer();
    SetRegistryKey(client::RegistryKeyName());

    Gdiplus::GdiplusStartupInput gdiplusInput;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &gdiplusInput, nullptr) == Gdiplus::Ok)
        m_gdiplusToken = token;

    const std::wstring commandLine = ::GetCommandLineW();
    switch (client::DecideStartMode(commandLine)) {
    case client::StartMode::UpdateFinisher:
        // Returns only when nothing was replaced; the process then goes on below.
        app::RunUpdateFinisher(commandLine);
        break;
    case client::StartMode::UninstallStage1:
        app::RunUninstallStage1();
        return false;
    case client::StartMode::UninstallStage2:
        app::RunUninstallStage2(commandLine);
        return false;
    case client::StartMode::HostOrLauncher:
        break;
    }

    const client::HostSwitches host = client::ParseHostSwitches(commandLine);
    if (host.cookies)
        HandOverCookies(*host.cookies);
    if (host.frameHandle != 0) {
        // Window handles travel as 32-bit decimal numbers; widen with the sign as
        // the system does.
        HWND frame = reinterpret_cast<HWND>(static_cast<LONG_PTR>(host.frameHandle));
        app::RunGameHost(frame, host.gameUrl);
        return false;
    }
    app::RunLauncher();
    return false;
}

int CLander_KtApp::ExitInstance()
{
    if (m_gdiplusToken != 0) {
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
        m_gdiplusToken = 0;
    }
    return fw::Application::ExitInstance();
}
