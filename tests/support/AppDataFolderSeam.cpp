#include "support/AppDataFolderSeam.h"

#include "client/Places.h"

#include <windows.h>
#include <shlobj.h>

#include <mutex>

namespace {

// The folder a test put in place of the user's; empty when none. Behind a lock:
// the update check and cache cleaning read it from their threads. Never
// destroyed, as the client's own (an update's thread may outlive main).
struct TestFolder {
    std::mutex lock;
    std::wstring folder;
};
TestFolder& Chosen()
{
    static TestFolder* const chosen = new TestFolder;
    return *chosen;
}

} // namespace

namespace testing_support {

void UseAppDataFolder(const std::wstring& folder)
{
    TestFolder& chosen = Chosen();
    const std::lock_guard<std::mutex> lock(chosen.lock);
    chosen.folder = folder;
}

} // namespace testing_support

namespace client {

std::wstring GetAppDataFolder()
{
    {
        TestFolder& chosen = Chosen();
        const std::lock_guard<std::mutex> lock(chosen.lock);
        if (!chosen.folder.empty())
            return chosen.folder;
    }
    wchar_t appData[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)))
        return std::wstring();
    return appData;
}

} // namespace client
