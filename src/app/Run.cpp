#include "app/Run.h"

#include "app/ModeEntries.h"
#include "app/UpdateFinisher.h"
#include "client/CommandLine.h"
#include "client/Places.h"
#include "framework/Application.h"
#include "framework/CommonControls.h"
#include "framework/Dpi.h"
#include "framework/GdiPlus.h"

#include <windows.h>

namespace app {

int Run(std::wstring_view commandLine)
{
    // Before any window of any mode: the manifest already makes the process
    // per-monitor aware; this covers a loader that did not read it.
    fw::EnableDpiAwareness();
    // Alive until the mode has run: OLE for the browser control, the profile
    // behind the installation's mirror of the Uninstall entry, the main window.
    fw::Application application;
    const client::StartMode mode = client::DecideStartMode(commandLine);
    // The launcher's login window starts OLE and the common controls itself once
    // its artwork is on screen: their start-up would hold back the first picture.
    if (mode != client::StartMode::Launcher) {
        fw::InitCommonControls();
        application.EnableControlContainer();
    }
    application.SetRegistryKey(client::RegistryKeyName());
    // Every window draws its artwork through GDI+; a failed start-up only leaves
    // the pictures out.
    const fw::gdip::Session gdiplus;

    switch (mode) {
    case client::StartMode::UpdateFinisher:
        if (RunUpdateFinisher(commandLine) == FinisherResult::Replaced)
            return 0;
        return RunLauncher(commandLine);
    case client::StartMode::UninstallStage2:
        return RunUninstallStage2(commandLine);
    case client::StartMode::UninstallStage1:
        return RunUninstallStage1();
    case client::StartMode::GameHost:
        return RunGameHost(commandLine);
    case client::StartMode::PreparedHost:
        return RunPreparedHost(commandLine);
    case client::StartMode::Launcher:
        return RunLauncher(commandLine);
    }
    return 0;
}

} // namespace app
