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
#include "update/UpdateSignature.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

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

// The log line of a download the simulator signed with the build tree's key, the
// one update key this client carries.
inline std::wstring SignatureVerifiedLine()
{
    return L"Update signature verified,key id=" + update::KeyIdText(update::BuiltInUpdateKeys().at(0).id);
}

// The lines a launcher of version `current` writes from its check up to the end
// of the complete download of `served` (before its signature is checked).
inline std::vector<std::wstring> CheckAndDownloadLines(const std::wstring& current, const std::wstring& served)
{
    const std::wstring size = std::to_wstring(ReadBytes(served).size());
    return {
        CheckUrl(current),
        L"Http QueryInfoStatusCode:200",
        L"Server response check version msg:" + DownloadUrl(),
        L"ExcuUpdate,URL=" + DownloadUrl(),
        L"Http QueryInfoStatusCode:200",
        L"Content length:" + size,
        L"Finish download,file size=" + size,
        L"Finish download,file md5=" + Md5Of(served),
    };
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

    // The launcher `launcher` downloads an update and refuses it: its login
    // window stays, the download's panel comes and goes once the refusal has
    // ended the run (a close before would stop it); then the window is saved as
    // `screenshot` in the output folder and the player closes it. `downloaded`
    // tells when the simulator has answered the version check and the download.
    static void WatchRefusedRun(ChildProcess& launcher, const std::function<bool()>& downloaded,
                                const std::wstring& screenshot)
    {
        ASSERT_TRUE(PumpUntil(downloaded, kUpdateWaitMs)) << "no download";
        const HWND login = WaitForLoginWindow(launcher.Id(), kUpdateWaitMs);
        ASSERT_NE(login, nullptr) << "the login window did not stay";
        EXPECT_TRUE(PumpUntil([&] { return UpdatePanelOf(launcher.Id()) != nullptr; }, kUpdateWaitMs)) << "no panel";
        EXPECT_TRUE(PumpUntil([&] { return UpdatePanelOf(launcher.Id()) == nullptr; }, kUpdateWaitMs))
            << "the run did not end";
        PumpMessages(500);
        EXPECT_TRUE(SavePng(CaptureScreen(ScreenRect(login)), OutputFolder() + L"\\" + screenshot));
        EXPECT_EQ(CloseLoginWindow(login, kUpdateWaitMs), 0);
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
    // Where the client remembers the address of a file it refused; a road that
    // serves two files under one name deletes it between them.
    const std::wstring m_refused = client::RefusedUpdatePathFor(client::GetClientFolder());
};

} // namespace testing_support
