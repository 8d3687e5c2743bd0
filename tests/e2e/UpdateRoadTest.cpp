// The self-update walked by the unmodified Orvane.exe, installed in the client
// folder and started as its shortcut starts it: the platform simulator announces
// a newer release (a copy of the same exe whose version resource the test raises),
// the launcher downloads and checks it and hands over to the finisher, which puts
// it in place of the installed copy and starts it; the new copy's login window
// opens and its own check finds nothing newer. Arguments: the screenshot folder,
// Orvane.exe, the platform address, the simulator's control address, its files folder.
#include "client/Places.h"
#include "e2e/UpdateRoadSupport.h"
#include "install/InstallChecks.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"
#include "update/Digest.h"
#include "update/VersionResource.h"

#include <gtest/gtest.h>

#include <iostream>


using namespace testing_support;

namespace {

std::wstring ClientExe() { return WindowsPathOf(TestArgument(2)); }

void Save(const Capture& capture, const wchar_t* name)
{
    EXPECT_TRUE(SavePng(capture, OutputFolder() + L"\\" + name)) << name;
}

RECT RectOf(HWND hwnd)
{
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    return rc;
}

struct Request {
    std::wstring kind;
    std::wstring target;
};

class UpdateRoad : public UpdateRoadFixture {
protected:
    void SetUp() override
    {
        UpdateRoadFixture::SetUp();
        m_since = SimulatorLog(Control(), 0).size();
    }

    // The version checks and downloads the simulator answered since the test began.
    std::vector<Request> UpdateRequests() const
    {
        std::vector<Request> requests;
        for (const std::string& line : SimulatorLog(Control(), m_since)) {
            const std::wstring kind = JsonStringField(line, "kind");
            if (kind == L"version" || kind == L"download")
                requests.push_back({kind, JsonStringField(line, "target")});
        }
        return requests;
    }

    size_t m_since = 0;
};

// A client without a code signature has only its update key to tell the
// publisher's release from a forged one: the same next release, served without
// the key's signature or with another key's, is downloaded, refused and deleted,
// and the login goes on. (The road below takes it signed with the key.)
TEST_F(UpdateRoad, AReleaseWithoutTheUpdateKeysSignatureIsRefusedAndTheLoginGoesOn)
{
    TempDir dir;
    const NextRelease release = ServeNextRelease(ClientExe(), dir);
    ASSERT_FALSE(release.path.empty());
    const std::wstring& next = release.path;
    const struct {
        const wchar_t* signature;
        const wchar_t* reason;  // the refusal's start
        const wchar_t* screenshot;
    } cases[] = {
        {L"missing", L"the file has no signature (the server answered 404)", L"update_road_refused_unsigned.png"},
        {L"other", L"the signature is by another key (", L"update_road_refused_other_key.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.signature)));
        ::DeleteFileW(m_log.c_str());
        // Both cases offer the same address: the first one's refusal would keep
        // the second from downloading it at all.
        ::DeleteFileW(m_refused.c_str());
        // Sent in about two seconds, so that its panel is there to be seen.
        HttpGetBody(Control() + L"scenario?version=update&download=full&rate=2000000&file=" + kServedName +
                    L"&latest=" + release.raised + L"&signature=" + c.signature);
        EnsureClientResFolder();
        ASSERT_TRUE(::CopyFileW(ClientExe().c_str(), m_p.installedExe.c_str(), FALSE));
        m_since = SimulatorLog(Control(), 0).size();

        ChildProcess launcher(m_p.installedExe, L"\"" + m_p.installedExe + L"\" 1");
        ASSERT_TRUE(launcher.Started());
        WatchRefusedRun(launcher, [&] { return UpdateRequests().size() >= 2; }, c.screenshot);
        if (HasFatalFailure())
            return;

        const std::vector<std::wstring> story = CheckAndDownloadLines(release.current, next);
        std::vector<std::wstring> lines = UpdateLogMessages(m_log);
        ASSERT_EQ(lines.size(), story.size() + 2) << testing::PrintToString(lines);
        EXPECT_EQ(std::vector<std::wstring>(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(story.size())), story);
        EXPECT_EQ(lines[story.size()].rfind(std::wstring(L"Update file refused:") + c.reason, 0), 0u)
            << testing::PrintToString(lines[story.size()]);
        EXPECT_EQ(lines.back(), kLogSeparator);
        EXPECT_EQ(ReadBytes(m_p.installedExe), ReadBytes(ClientExe())) << "the installed client changed";
        EXPECT_EQ(::GetFileAttributesW(m_tempExe.c_str()), INVALID_FILE_ATTRIBUTES) << "the refused file stayed";
    }
}

TEST_F(UpdateRoad, TheInstalledClientReplacesItselfWithTheAnnouncedReleaseAndRestarts)
{
    // The next release, made from the client itself, served by the platform, which
    // announces it to every client older than it.
    TempDir dir;
    const std::wstring next = dir / L"Orvane.exe";
    const RaisedRelease release = MakeRaisedRelease(ClientExe(), next);
    ASSERT_EQ(release.error, L"");
    const std::wstring& current = release.current;
    const std::wstring& raised = release.raised;
    ASSERT_EQ(update::GetFileVersionText(next), raised);
    ASSERT_EQ(ServeRelease(Simulator(), NextReleaseOffer(next, raised)), L"");

    // The client where the installation puts it, started as its shortcuts start it.
    EnsureClientResFolder();
    ASSERT_TRUE(::CopyFileW(ClientExe().c_str(), m_p.installedExe.c_str(), FALSE));
    ChildProcess launcher(m_p.installedExe, L"\"" + m_p.installedExe + L"\" 1");
    ASSERT_TRUE(launcher.Started());
    // Its login window lasts only as long as the update: the check runs as soon as
    // its login page has loaded, and once the download is checked the process
    // hands over and ends. What shows the run is its requests below and its exit
    // status (e2e_update_progress watches the window meanwhile).
    EXPECT_EQ(launcher.WaitForExit(kUpdateWaitMs), 0);

    // The new copy's login window: a process of the installed executable, which
    // now holds the announced release.
    const HWND newLogin = WaitForLoginOf(m_p.installedExe);
    ASSERT_TRUE(newLogin) << "no login window of the replaced copy";
    EXPECT_EQ(ReadBytes(m_p.installedExe), ReadBytes(next));
    EXPECT_EQ(update::GetFileVersionText(m_p.installedExe), raised);
    EXPECT_EQ(ProcessesOf(m_tempExe, false), 0) << "the finisher is still running";

    // Its own check, once its login page has loaded, goes out with the new version.
    ASSERT_TRUE(PumpUntil([&] { return UpdateRequests().size() >= 3; }, kUpdateWaitMs));
    EXPECT_TRUE(WaitUntilDrawn(newLogin));
    Save(CaptureScreen(RectOf(newLogin)), L"update_road_after.png");
    const std::wstring base = PlatformUrl();
    const std::wstring path = base.substr(base.find(L'/', base.find(L"//") + 2));
    const std::vector<Request> requests = UpdateRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, path + L"/getClientVersion.php?p=vexom&g=qvrz&v=" + current);
    EXPECT_EQ(requests[1].target, std::wstring(L"/client/download/") + kServedName);
    EXPECT_EQ(requests[2].target, path + L"/getClientVersion.php?p=vexom&g=qvrz&v=" + raised);

    // The player closes it; only then is the log complete (a close during the
    // check waits for its end before the process ends).
    EXPECT_EQ(CloseLoginWindow(newLogin, kUpdateWaitMs), 0);

    const std::wstring md5 = Md5Of(next);
    // The installed copy's check, download and hand-over.
    std::vector<std::wstring> story = CheckAndDownloadLines(current, next);
    const std::vector<std::wstring> rest = {
        SignatureVerifiedLine(),
        // The finisher.
        L"Finish download,current file md5=" + md5,
        L"Update success.Current Version:" + raised,
        kLogSeparator,
        // The new copy's check.
        CheckUrl(raised),
        L"Http QueryInfoStatusCode:200",
        L"Server response check version msg:-1",
        L"Finish Update.",
        kLogSeparator,
    };
    story.insert(story.end(), rest.begin(), rest.end());
    EXPECT_EQ(UpdateLogMessages(m_log), story);
}

} // namespace
