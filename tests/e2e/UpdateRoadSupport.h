// What the self-update roads share: the simulator's addresses and files
// (arguments 3 to 5 of each program), the name the next release is served under,
// the update log's separator line, the download's panel, and the state each road
// starts from and leaves. The releases themselves are made and served by
// support/Releases.h.
#pragma once

#include "client/Places.h"
#include "install/InstallChecks.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/Releases.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <iostream>
#include <iterator>
#include <string>

namespace testing_support {

inline constexpr DWORD kUpdateWaitMs = 90000;
inline constexpr wchar_t kLogSeparator[] = L"=====================";
inline constexpr wchar_t kServedName[] = L"orvane-next.exe";
// The download panel's text begins with it.
inline constexpr wchar_t kPanelNotice[] = L"正在下载更新";

inline std::wstring PlatformUrl() { return TestArgument(3); }
inline std::wstring Control() { return TestArgument(4); }
inline PlatformSim Simulator() { return {Control(), WindowsPathOf(TestArgument(5))}; }
inline std::wstring SimFile(const std::wstring& name) { return Simulator().File(name); }

// The offer of `file` as the next release, announced as `version`, sent whole.
inline ReleaseOffer NextReleaseOffer(const std::wstring& file, const std::wstring& version)
{
    return ReleaseOffer{file, kServedName, version};
}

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

// The download's panel of process `pid`: its visible window whose text begins
// with the panel's notice; null when there is none.
inline HWND UpdatePanelOf(DWORD pid)
{
    struct Search {
        DWORD pid;
        HWND found;
    } search{pid, nullptr};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hwnd, &owner);
            if (owner != s->pid || !::IsWindowVisible(hwnd))
                return TRUE;
            wchar_t text[64] = {};
            ::GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
            if (std::wcsncmp(text, kPanelNotice, std::size(kPanelNotice) - 1) != 0)
                return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What each update road starts from and leaves behind: none of the client's
// processes, no installation, no update log or temporary file, no served release
// and the simulator at its defaults. A failed road prints the update log.
class UpdateRoadFixture : public testing::Test {
protected:
    void SetUp() override
    {
        EndOurProcesses();
        RemoveInstallation();
        ::DeleteFileW(m_log.c_str());
        ::DeleteFileW(m_tempExe.c_str());
        HttpGetBody(Control() + L"scenario?reset=1");
        MovePointer(POINT{5, 5});
    }
    void TearDown() override
    {
        EndOurProcesses();
        if (HasFailure())
            std::cout << "update log:\n" << testing::PrintToString(UpdateLogMessages(m_log)) << std::endl;
        HttpGetBody(Control() + L"scenario?reset=1");
        RemoveInstallation();
        ::DeleteFileW(m_tempExe.c_str());
        ::DeleteFileW(SimFile(kServedName).c_str());
    }

    // Ends every process of the installed client and of the update's temporary file.
    virtual void EndOurProcesses()
    {
        ProcessesOf(m_p.installedExe, true);
        ProcessesOf(m_tempExe, true);
    }

    // A visible login window of a process running `exe`; null when none shows.
    static HWND WaitForLoginOf(const std::wstring& exe)
    {
        HWND login = nullptr;
        PumpUntil([&] { return (login = WaitForLoginWindowOf(exe, 0)) != nullptr; }, kUpdateWaitMs);
        return login;
    }

    const InstallPlaces m_p = Places();
    const std::wstring m_log = client::UpdateLogPath();
    const std::wstring m_tempExe = client::UpdateTempExeFor(client::GetAppDataFolder());
};

} // namespace testing_support
