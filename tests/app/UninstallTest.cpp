// The uninstall stages as real processes of Orvane.exe after a real installation;
// the test answers the question box with the pointer.
#include "framework/Handles.h"
#include "install/Install.h"
#include "install/InstallChecks.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

using namespace testing_support;

namespace {

constexpr DWORD kWaitMs = 60000;

// The question of process `id`, once it is there and has had a moment to paint
// before it is clicked or photographed.
HWND WaitForQuestion(DWORD id)
{
    const HWND box = WaitForProcessDialog(id, kWaitMs);
    PumpMessages(300);
    return box;
}

void ClickButton(HWND box, int id)
{
    RECT r{};
    ::GetWindowRect(::GetDlgItem(box, id), &r);
    Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Waits for every process running `exeName` (stage 2, started by stage 1) to end.
void WaitForProcessesNamed(const wchar_t* exeName)
{
    fw::ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) {
        snapshot.release();
        return;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (_wcsicmp(entry.szExeFile, exeName) != 0)
            continue;
        fw::ScopedHandle process(::OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID));
        if (process)
            ::WaitForSingleObject(process.get(), kWaitMs);
    }
}

class Uninstall : public testing::Test {
protected:
    void SetUp() override
    {
        RemoveInstallation();
        ASSERT_TRUE(::CopyFileW(WindowsPathOf(TestArgument(2)).c_str(), m_downloaded.c_str(), FALSE));
        InstallAgain();
        MovePointer(POINT{5, 5});
    }
    void TearDown() override { RemoveInstallation(); }

    void InstallAgain()
    {
        install::InstallClientFrom(m_downloaded);
        ASSERT_TRUE(PathExists(m_p.installedExe));
        ASSERT_TRUE(PathExists(m_p.gameLink));
        ASSERT_TRUE(UninstallEntryExists());
    }

    // Stage 1 as the uninstall shortcut starts it, answered with the button `id`.
    long RunStage1(int id, const std::wstring& screenshot = {})
    {
        ChildProcess stage1(m_p.installedExe, L"\"" + m_p.installedExe + L"\" -u");
        EXPECT_TRUE(stage1.Started());
        const HWND box = WaitForQuestion(stage1.Id());
        EXPECT_NE(box, nullptr);
        if (box && !screenshot.empty()) {
            RECT r{};
            ::GetWindowRect(box, &r);
            EXPECT_TRUE(SavePng(CaptureScreen(r), OutputFolder() + L"\\" + screenshot));
        }
        if (box)
            ClickButton(box, id);
        return stage1.WaitForExitOrEnd(kWaitMs);
    }

    TempDir m_download;
    const std::wstring m_downloaded = m_download / L"Orvane.exe";
    const InstallPlaces m_p = Places();
};

TEST_F(Uninstall, CancelAndTheCrossChangeNothing)
{
    const struct {
        const char* name;
        int button;
        const wchar_t* screenshot;
    } cases[] = {{"Cancel", IDCANCEL, L"uninstall-question.png"}, {"close cross", IDC_MSGBOX_CLOSE, L""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunStage1(c.button, c.screenshot), 0);
        EXPECT_TRUE(UninstallEntryExists());
        EXPECT_FALSE(PathExists(m_p.uninstallCopy));
        for (const std::wstring* path : {&m_p.installedExe, &m_p.res, &m_p.desktopLink, &m_p.gameLink,
                                         &m_p.uninstallLink})
            EXPECT_TRUE(PathExists(*path)) << path->size();
    }
}

TEST_F(Uninstall, OkRemovesTheEntryAndStageTwoTheInstallation)
{
    const struct {
        const char* name;
        const wchar_t* otherFile;  // put into the Start menu before the uninstall
        bool platformFolderStays;
        bool gameFolderStays;
    } cases[] = {{"nothing else in the Start menu", nullptr, false, false},
                 {"another game's shortcut", L"\\Halvex\\Other.lnk", true, false},
                 {"a user's file beside the shortcuts", L"\\Halvex\\Orvane\\notes.txt", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!PathExists(m_p.installedExe))
            InstallAgain();
        if (c.otherFile) {
            const std::wstring programs = m_p.platformFolder.substr(0, m_p.platformFolder.rfind(L'\\'));
            ASSERT_TRUE(WriteText(programs + c.otherFile, "kept"));
        }

        EXPECT_EQ(RunStage1(IDOK), 0);
        EXPECT_TRUE(PathExists(m_p.uninstallCopy));
        EXPECT_FALSE(UninstallEntryExists());
        WaitForProcessesNamed(L"ktqvrztmpu.exe");

        for (const std::wstring* path : {&m_p.installedExe, &m_p.res, &m_p.desktopLink, &m_p.gameLink,
                                         &m_p.uninstallLink})
            EXPECT_FALSE(PathExists(*path)) << path->size();
        EXPECT_EQ(PathExists(m_p.startMenu), c.gameFolderStays);
        EXPECT_EQ(PathExists(m_p.platformFolder), c.platformFolderStays);
        EXPECT_TRUE(PathExists(m_p.clientFolder));
        RemoveInstallation();
    }
}

TEST_F(Uninstall, StageTwoByHandWithAMissingFile)
{
    TempDir elsewhere;
    ASSERT_TRUE(::CreateDirectoryW((elsewhere / L"res").c_str(), nullptr));
    ASSERT_TRUE(WriteText(elsewhere / L"res\\update.log", "log"));
    ASSERT_TRUE(WriteText(elsewhere / L"keep.txt", "kept"));

    ChildProcess stage2(m_downloaded, L"-u " + (elsewhere / L"Orvane.exe"));
    ASSERT_TRUE(stage2.Started());
    EXPECT_EQ(stage2.WaitForExitOrEnd(kWaitMs), 0);

    EXPECT_FALSE(PathExists(elsewhere / L"res"));
    EXPECT_TRUE(PathExists(elsewhere / L"keep.txt"));
    for (const std::wstring* path : {&m_p.desktopLink, &m_p.gameLink, &m_p.uninstallLink})
        EXPECT_FALSE(PathExists(*path)) << path->size();
    // Nothing of the real installation but its shortcuts was named.
    EXPECT_TRUE(PathExists(m_p.installedExe));
    EXPECT_TRUE(PathExists(m_p.res));
    EXPECT_TRUE(UninstallEntryExists());
}

} // namespace
