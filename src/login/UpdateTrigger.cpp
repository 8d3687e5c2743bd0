#include "login/UpdateTrigger.h"

#include "client/Places.h"
#include "framework/Strings.h"
#include "resource.h"
#include "update/UpdateUtil.h"

#include <windows.h>

namespace login {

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

std::wstring BuildVersionCheckUrl(const std::wstring& baseUrl, const std::wstring& page,
                                  const std::wstring& version)
{
    return baseUrl + L"/" + page + version;
}

void RunUpdateCheck()
{
    TrimUpdateLog(client::UpdateLogPath());

    const std::wstring version = update::GetFileVersionText(fw::ModulePath());
    const std::wstring url = BuildVersionCheckUrl(fw::LoadResString(IDS_VERSION_BASE_URL),
                                                  fw::LoadResString(IDS_VERSION_PAGE), version);
    update::WriteUpdateLog(url);

    // The update object (version check, download and hand-over to the finisher)
    // is not built yet: the trigger stops here, after logging the request address.
    // Once it exists, it is set up with the temporary file name and the client
    // sub-folder, asked to check this address, and to download and start the new
    // version when the check announces one.
}

} // namespace login
