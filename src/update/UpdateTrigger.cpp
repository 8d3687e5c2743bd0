/*
 * Keeps the update log below its size limit and gets an update run ready: the log is trimmed
 * first, then the Updater is set up, then the version-check address is logged. RunUpdateCheck
 * hands the prepared module and question straight to RunUpdate.
 */
#include "update/UpdateTrigger.h"

#include "client/Places.h"
#include "framework/Strings.h"
#include "resource.h"
#include "update/Updater.h"
#include "update/UpdateLog.h"
#include "update/VersionResource.h"

#include <windows.h>

#include <cstdint>

namespace update {

bool TrimUpdateLog(const std::wstring& path)
{
    // The size from the file system's own record: no open that a writer would meet.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    // For example, a high part of 0 and a low part of 10485761 give 10485761, one byte over the
    // limit, so the file is deleted.
    const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (size <= kUpdateLogLimit)
        return false;
    return ::DeleteFileW(path.c_str()) != FALSE;
}

VersionQuestion PrepareUpdateRun(Updater& module)
{
    // Trimming before the write below keeps the new line from being deleted with the old log; the
    // result is not needed.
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
    return RunUpdate(module, question.base, question.page, question.version).Ok();
}

} // namespace update
