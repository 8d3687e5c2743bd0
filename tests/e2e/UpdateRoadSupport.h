// What the two self-update roads share: the login window they look for, the
// simulator's addresses and files (arguments 3 to 5 of both programs), the name
// the next release is served under, and the update log's separator line.
#pragma once

#include "support/TestSupport.h"
#include "update/Digest.h"

#include <windows.h>

#include <string>

namespace testing_support {

inline constexpr DWORD kUpdateWaitMs = 90000;
inline constexpr wchar_t kLoginTitle[] = L"Orvane登录器";
inline constexpr int kLoginWidth = 1351;
inline constexpr int kLoginHeight = 747;
inline constexpr wchar_t kLogSeparator[] = L"=====================";
inline constexpr wchar_t kServedName[] = L"orvane-next.exe";

inline std::wstring PlatformUrl() { return TestArgument(3); }
inline std::wstring Control() { return TestArgument(4); }
inline std::wstring SimFile(const std::wstring& name) { return WindowsPathOf(TestArgument(5)) + L"\\" + name; }

inline std::wstring CheckUrl(const std::wstring& version)
{
    return PlatformUrl() + L"/getClientVersion.php?p=vexom&g=qvrz&v=" + version;
}

// The address the simulator serves the next release at: the platform's host,
// "/client/download/" and the served name.
inline std::wstring DownloadUrl()
{
    const std::wstring base = PlatformUrl();
    return base.substr(0, base.find(L'/', base.find(L"//") + 2)) + L"/client/download/" + kServedName;
}

inline std::wstring Md5Of(const std::wstring& path)
{
    std::wstring md5;
    update::GetFileMd5(path, md5);
    return md5;
}

} // namespace testing_support
