// Runs one update the way the login page's trigger does, in a process of its
// own, so that a test can watch the process end when the finisher takes over.
//
//   update_driver BASE_URL [VERSION [PAUSE_MS]]
//
// BASE_URL stands for the platform's client base URL; VERSION replaces the file
// version of this executable (an empty text keeps it). PAUSE_MS: the time the
// driver waits between a checked download and its hand-over, so that a test can
// try to change the file meanwhile. Ends with status 0 when the finisher was
// started (the launcher ends then), 5 when there was nothing to hand over.
#include "client/Places.h"
#include "framework/Strings.h"
#include "resource.h"
#include "update/Updater.h"
#include "update/UpdateLog.h"
#include "update/VersionResource.h"

#include <windows.h>

#include <cstdlib>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    const std::wstring base = argv[1];
    const std::wstring page = fw::LoadResString(IDS_VERSION_PAGE);
    const std::wstring version =
        argc > 2 && argv[2][0] != L'\0' ? argv[2] : update::GetFileVersionText(fw::ModulePath());
    const DWORD pauseMs = argc > 3 ? static_cast<DWORD>(_wtoi(argv[3])) : 0;

    update::Updater module;
    module.Init(client::UpdateTempExeName(), client::ClientSubFolder());
    update::WriteUpdateLog(client::VersionCheckUrlFor(base, page, version));
    if (!module.CheckVersion(base, page, version).Ok() || !module.DownloadAndCheck(module.DownloadUrl()).Ok())
        return 5;
    ::Sleep(pauseMs);
    return module.HandOver().Ok() ? 0 : 5;
}
