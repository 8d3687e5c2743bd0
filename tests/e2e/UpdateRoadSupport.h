// What the self-update roads share: the login window they look for, the
// simulator's addresses and files (arguments 3 to 5 of each program), the name
// the next release is served under, the update log's separator line, and the
// next release made from the client itself.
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

// `version` with one field raised so that the text keeps its length (the third
// field first, then the fourth, then the second); empty when none can be.
std::wstring RaisedVersion(const std::wstring& version);

// Writes to `copy` the client `exe` as its next release: its version resource
// says `raised` where it said `current` (in the fixed part and in the FileVersion
// text, at the same length, so the resource is rewritten in place) and the image
// checksum is written again. Empty text on success, else what failed.
std::wstring MakeRaisedCopy(const std::wstring& exe, const std::wstring& copy, const std::wstring& current,
                            const std::wstring& raised);

inline std::wstring Md5Of(const std::wstring& path)
{
    std::wstring md5;
    update::GetFileMd5(path, md5);
    return md5;
}

} // namespace testing_support
