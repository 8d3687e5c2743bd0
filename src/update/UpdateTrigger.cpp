#include "update/UpdateTrigger.h"

#include "client/Places.h"
#include "framework/Strings.h"
#include "resource.h"
#include "update/Updater.h"
#include "update/UpdateLog.h"
#include "update/VersionResource.h"

#include <windows.h>

namespace update {

bool TrimUpdateLog(const std::wstring& path)
{
    // Attribute access is enough for the size and does not stop a writer.
    const HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_EA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    const BOOL gotSize = ::GetFileSizeEx(file, &size);
    ::CloseHandle(file);
    if (!gotSize || static_cast<std::uint64_t>(size.QuadPart) <= kUpdateLogLimit)
        return false;
    return ::DeleteFileW(path.c_str()) != FALSE;
}

VersionQuestion PrepareUpdateRun(Updater& module)
{
    TrimUpdateLog(client::UpdateLogPath());
    module.Init(client::UpdateTempExeName(), client::ClientSubFolder());

    VersionQuestion question{fw::LoadResString(IDS_VERSION_BASE_URL), fw::LoadResString(IDS_VERSION_PAGE),
                             GetFileVersionText(fw::ModulePath())};
    WriteUpdateLog(client::VersionCheckUrlFor(question.base, question.page, question.version));
    return question;
}

bool RunUpdateCheck()
{
    Updater module;
    const VersionQuestion question = PrepareUpdateRun(module);
    return RunUpdate(module, question.base, question.page, question.version);
}

} // namespace update
