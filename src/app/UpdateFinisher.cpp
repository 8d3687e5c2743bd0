#include "app/UpdateFinisher.h"

#include "client/CommandLine.h"
#include "framework/File.h"
#include "framework/Handles.h"
#include "framework/Process.h"
#include "framework/Strings.h"
#include "install/WholeCopy.h"
#include "update/Digest.h"
#include "update/LogTexts.h"
#include "update/UpdateLog.h"
#include "update/VersionResource.h"

#include <windows.h>

#include <exception>

namespace app {

namespace {
using namespace update::logtext;
// How long the copy waits for the launcher that started the finisher to let go
// of the installed executable: that launcher ends right after starting us, but
// the file stays locked until its process has gone.
constexpr DWORD kTargetReleaseWaitMs = 10000;

std::wstring WidenMessage(const char* text)
{
    // Exception texts are 8-bit; the log keeps at most 255 characters of them.
    std::wstring wide = fw::WideText(text ? text : "", CP_ACP);
    if (wide.size() > kMaxErrorText)
        wide.resize(kMaxErrorText);
    return wide;
}
} // namespace

bool ReplaceInstalledFile(const std::wstring& source, const std::wstring& target)
{
    // Whole or not at all: a copy that fails part way (a full disk) leaves the
    // installed executable as it was, and shortcuts keep starting it.
    const DWORD error = install::CopyWhole(source, target, kTargetReleaseWaitMs);
    if (error == ERROR_SUCCESS) {
        std::wstring md5;
        update::GetFileMd5(target, md5);
        update::WriteUpdateLog(kInstalledMd5 + md5);
        update::WriteUpdateLog(kUpdateSuccess + update::GetFileVersionText(target));
        update::WriteUpdateLog(kSeparatorLine);
        return true;
    }
    update::WriteUpdateLog(fw::FormatText(kUpdateFailure, static_cast<long>(error)));
    update::WriteUpdateLog(kSeparatorLine);
    return false;
}

DWORD StartClient(const std::wstring& exe)
{
    // The new copy starts as the launcher: no command line of its own.
    if (fw::StartDetachedProcess(exe, std::wstring()))
        return ERROR_SUCCESS;
    const DWORD error = ::GetLastError();
    return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

FinisherResult RunUpdateFinisher(std::wstring_view commandLine, const ClientStarter& start)
{
    const std::optional<std::wstring> target = client::FinisherTarget(commandLine);
    if (!target)
        return FinisherResult::GoOnAsLauncher;
    try {
        // This file is the download the launcher checked, which held it until
        // this process was started from it. It stays held here, shared for
        // reading only, until the copy is done: nothing can write, delete or
        // rename it between the launcher's checks and the installed copy.
        const std::wstring self = fw::ModulePath();
        fw::File held;
        held.OpenRead(self);
        if (ReplaceInstalledFile(self, *target)) {
            const DWORD error = start(*target);
            if (error == ERROR_SUCCESS)
                return FinisherResult::Replaced;
            update::WriteUpdateLog(fw::FormatText(kStartFailure, static_cast<long>(error)));
            update::WriteUpdateLog(kSeparatorLine);
        }
    } catch (const std::exception& e) {
        update::WriteUpdateLog(kFinisherException);
        update::WriteUpdateLog(WidenMessage(e.what()));
    }
    return FinisherResult::GoOnAsLauncher;
}

} // namespace app
