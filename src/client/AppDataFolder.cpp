// GetAppDataFolder alone in its file, so that a test program can link its own
// definition in its place (see Places.h).
#include "client/Places.h"

#include <windows.h>
#include <shlobj.h>

namespace client {

std::wstring GetAppDataFolder()
{
    // Asked once, on first use, by whichever thread comes first; the language
    // makes the initialisation of a function-local static safe between threads.
    // Never destroyed: an update's thread left running when the launcher ends
    // (update/BackgroundUpdate.h) may still ask for the folder while the process's
    // static objects are being destroyed.
    static const std::wstring& folder = *new std::wstring([] {
        wchar_t appData[MAX_PATH] = {};
        if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)))
            return std::wstring();
        return std::wstring(appData);
    }());
    return folder;
}

} // namespace client
