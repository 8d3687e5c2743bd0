// The self-update handed over while a second copy of the client runs the
// installed executable, walked by the unmodified Orvane.exe against the platform
// simulator. The finisher cannot replace the executable in use; it says so in the
// update log and carries on as the launcher from the downloaded file, whose
// installation cannot replace it either. What must hold: the player gets a login
// window, the client folder keeps one whole Orvane.exe (no half-copied file, no
// second exe under the download's name), every shortcut and the entry still name
// it; the next start, with the other copy closed, takes the update; and an
// uninstall afterwards leaves nothing of the client behind. Arguments: the
// screenshot folder, Orvane.exe, the platform address, the simulator's control
// address, its files folder.
#include "client/Places.h"
#include "e2e/UpdateRoadSupport.h"
#include "install/Install.h"
#include "install/InstallChecks.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"
#include "update/VersionResource.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testing_support;

namespace {

std::wstring ClientExe() { return WindowsPathOf(TestArgument(2)); }

void Save(HWND window, const wchar_t* name)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    EXPECT_TRUE(SavePng(CaptureScreen(r), OutputFolder() + L"\\" + name)) << name;
}

// True when `lines` holds `wanted` in this order (other lines between them).
bool HoldsInOrder(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& wanted)
{
    auto at = lines.begin();
    for (const std::wstring& line : wanted) {
        at = std::find(at, lines.end(), line);
        if (at == lines.end())
            return false;
        ++at;
    }
    return true;
}

class HandOverRoad : public UpdateRoadFixture {
protected:
    void TearDown() override
    {
        UpdateRoadFixture::TearDown();
        RemoveTree(m_p.clientFolder);
    }

    void EndOurProcesses() override
    {
        UpdateRoadFixture::EndOurProcesses();
        ProcessesOf(m_p.uninstallCopy, true);
    }

    // The version checks the simulator answered since entry `since` of its log.
    size_t VersionChecksSince(size_t since) const
    {
        size_t count = 0;
        for (const std::string& line : SimulatorLog(Control(), since))
            count += JsonStringField(line, "kind") == L"version";
        return count;
    }

    // A launcher of the installed executable as its game shortcut starts it.
    std::unique_ptr<ChildProcess> StartFromShortcut()
    {
        const std::optional<ShortcutInfo> shortcut = ReadShortcut(m_p.gameLink);
        EXPECT_TRUE(shortcut);
        if (!shortcut)
            return nullptr;
        EXPECT_EQ(shortcut->target, m_p.installedExe);
        return std::make_unique<ChildProcess>(shortcut->target,
                                              L"\"" + shortcut->target + L"\" " + shortcut->arguments);
    }

    // The installation as it must be whatever happened: one whole Orvane.exe with
    // the bytes `exe` has, and every shortcut and value naming it.
    void ExpectOneInstalledCopyOf(const std::wstring& exe)
    {
        // A launcher installs once its login window shows: wait for the entry's
        // version, the installation's last word, before reading the rest.
        const std::wstring version = update::GetFileVersionText(exe);
        PumpUntil([&] { return UninstallEntryValue(L"DisplayVersion").value_or(L"") == version; }, kUpdateWaitMs);
        std::vector<std::wstring> names = NamesIn(m_p.clientFolder);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::wstring>{L"Orvane.exe", L"res"}));
        EXPECT_EQ(ReadBytes(m_p.installedExe), ReadBytes(exe));
        for (const std::wstring* link : {&m_p.desktopLink, &m_p.gameLink, &m_p.uninstallLink}) {
            const std::optional<ShortcutInfo> info = ReadShortcut(*link);
            ASSERT_TRUE(info) << testing::PrintToString(*link);
            EXPECT_EQ(info->target, m_p.installedExe);
        }
        EXPECT_EQ(UninstallEntryValue(L"Path").value_or(L""), m_p.installedExe);
        EXPECT_EQ(UninstallEntryValue(L"UninstallString").value_or(L""), L"\"" + m_p.installedExe + L"\" -u");
        EXPECT_EQ(UninstallEntryValue(L"DisplayIcon").value_or(L""), m_p.installedExe + L",0");
        EXPECT_EQ(UninstallEntryValue(L"DisplayVersion").value_or(L""), version);
    }

};

TEST_F(HandOverRoad, ASecondCopyDuringTheHandOverEndsWellAndALaterUninstallLeavesNothing)
{
    // The next release, served by the platform to every client older than it.
    TempDir dir;
    const std::wstring next = dir / L"Orvane.exe";
    const RaisedRelease release = MakeRaisedRelease(ClientExe(), next);
    ASSERT_EQ(release.error, L"");
    const std::wstring& raised = release.raised;

    // The client, installed by a first start from a download folder.
    TempDir download;
    const std::wstring downloaded = download / L"Orvane.exe";
    ASSERT_TRUE(::CopyFileW(ClientExe().c_str(), downloaded.c_str(), FALSE));
    install::InstallClientFrom(downloaded);
    ExpectOneInstalledCopyOf(ClientExe());

    // The second copy: started while the platform has nothing newer, its login
    // window stays open and its process keeps the installed executable in use.
    HttpGetBody(Control() + L"scenario?version=none");
    size_t since = SimulatorLog(Control(), 0).size();
    std::unique_ptr<ChildProcess> second = StartFromShortcut();
    ASSERT_TRUE(second && second->Started());
    const HWND secondLogin = WaitForLoginWindow(second->Id(), kUpdateWaitMs);
    ASSERT_TRUE(secondLogin);
    ASSERT_TRUE(PumpUntil([&] { return VersionChecksSince(since) >= 1; }, kUpdateWaitMs));

    // Then the release appears; a start from the shortcut downloads it and hands
    // over to the finisher, which finds the installed executable in use.
    ASSERT_EQ(ServeRelease(Simulator(), NextReleaseOffer(next, raised)), L"");
    std::unique_ptr<ChildProcess> first = StartFromShortcut();
    ASSERT_TRUE(first && first->Started());
    EXPECT_EQ(first->WaitForExit(kUpdateWaitMs), 0);

    // What the player sees: a login window again, of the downloaded release,
    // which goes on as the launcher from the cache.
    const HWND fromCache = WaitForLoginOf(m_tempExe);
    ASSERT_TRUE(fromCache) << "no login window after the failed hand-over";
    EXPECT_TRUE(WaitUntilDrawn(fromCache));
    Save(fromCache, L"handover_road_in_use.png");
    ExpectOneInstalledCopyOf(ClientExe());
    const std::wstring refused = std::to_wstring(ERROR_ACCESS_DENIED);
    EXPECT_TRUE(HoldsInOrder(UpdateLogMessages(m_log),
                             {L"Finish download,file md5=" + Md5Of(next), L"Update failure.Error Code:" + refused,
                              kLogSeparator, L"Install copy failure.Error Code:" + refused, kLogSeparator}))
        << testing::PrintToString(UpdateLogMessages(m_log));

    // The player closes both; the next start from the shortcut takes the update.
    EXPECT_EQ(CloseLoginWindow(fromCache, kUpdateWaitMs), 0);
    EXPECT_EQ(CloseLoginWindow(secondLogin, kUpdateWaitMs), 0);
    std::unique_ptr<ChildProcess> later = StartFromShortcut();
    ASSERT_TRUE(later && later->Started());
    EXPECT_EQ(later->WaitForExit(kUpdateWaitMs), 0);
    const HWND updated = WaitForLoginOf(m_p.installedExe);
    ASSERT_TRUE(updated) << "no login window of the updated client";
    ExpectOneInstalledCopyOf(next);
    EXPECT_TRUE(HoldsInOrder(UpdateLogMessages(m_log),
                             {L"Update success.Current Version:" + raised, kLogSeparator}));
    EXPECT_EQ(CloseLoginWindow(updated, kUpdateWaitMs), 0);

    // The uninstall from the Start menu, answered OK.
    const std::optional<ShortcutInfo> uninstall = ReadShortcut(m_p.uninstallLink);
    ASSERT_TRUE(uninstall);
    ChildProcess stage1(uninstall->target, L"\"" + uninstall->target + L"\" " + uninstall->arguments);
    ASSERT_TRUE(stage1.Started());
    const HWND question = WaitForProcessDialog(stage1.Id(), kUpdateWaitMs);
    ASSERT_TRUE(question);
    EXPECT_TRUE(WaitUntilDrawn(question));
    RECT ok{};
    ::GetWindowRect(::GetDlgItem(question, IDOK), &ok);
    Click(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
    EXPECT_EQ(stage1.WaitForExit(kUpdateWaitMs), 0);
    EXPECT_TRUE(PumpUntil([&] { return ProcessesOf(m_p.uninstallCopy, false) == 0; }, kUpdateWaitMs));

    // Nothing of the client is left but the uninstaller's own copy, which a
    // running program cannot delete: the next start of a client removes it.
    for (const std::wstring* path : {&m_p.clientFolder, &m_p.desktopLink, &m_p.startMenu, &m_p.platformFolder,
                                     &m_tempExe})
        EXPECT_FALSE(PathExists(*path)) << testing::PrintToString(*path);
    EXPECT_FALSE(PathExists(m_p.appData + L"\\vexom"));
    EXPECT_FALSE(UninstallEntryExists());
    EXPECT_FALSE(UninstallEntryExists(HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kProfileKey));
    EXPECT_EQ(NamesIn(m_p.appData + L"\\cache"), std::vector<std::wstring>{L"ktqvrztmpu.exe"});
}

} // namespace
