// The uninstall walked from the Start menu: Orvane.exe is installed by a first
// start from a download folder, the player keeps files of their own beside it, and
// the uninstall shortcut's own command line (read back through the shell link) is
// run and answered OK. Everything the installation made is gone afterwards; the
// player's files and the client folder holding them stay. (Cancel and the close
// cross are the uninstall tests' own.) Arguments: the screenshot folder, Orvane.exe.
#include "install/InstallChecks.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>

using namespace testing_support;

namespace {

constexpr DWORD kWaitMs = 90000;

std::wstring DesktopFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

void Save(const Capture& capture, const wchar_t* name)
{
    EXPECT_TRUE(SavePng(capture, OutputFolder() + L"\\" + name)) << name;
}

class UninstallRoad : public testing::Test {
protected:
    void SetUp() override
    {
        RemoveInstallation();
        MovePointer(POINT{5, 5});
    }
    void TearDown() override
    {
        ProcessesOf(m_p.installedExe, true);
        ProcessesOf(m_p.uninstallCopy, true);
        RemoveInstallation();
        for (const std::wstring& file : m_playerFiles)
            ::DeleteFileW(file.c_str());
        ::RemoveDirectoryW(m_screenshots.c_str());
    }

    const InstallPlaces m_p = Places();
    const std::wstring m_screenshots = m_p.clientFolder + L"\\截图";
    // Put there by the player: beside the installed client, in a folder of their own
    // inside the client folder, and beside the desktop shortcut.
    const std::vector<std::wstring> m_playerFiles = {m_p.clientFolder + L"\\攻略笔记.txt",
                                                     m_screenshots + L"\\shot-1.png",
                                                     DesktopFolder() + L"\\my notes.txt"};
};

TEST_F(UninstallRoad, TheStartMenuUninstallRemovesTheInstallationAndKeepsThePlayersFiles)
{
    // A first start from a download folder installs the client; the player closes it.
    TempDir download;
    const std::wstring downloaded = download / L"Orvane.exe";
    ASSERT_TRUE(::CopyFileW(WindowsPathOf(TestArgument(2)).c_str(), downloaded.c_str(), FALSE));
    {
        ChildProcess first(downloaded, L"\"" + downloaded + L"\"");
        ASSERT_TRUE(first.Started());
        const HWND login = WaitForLoginWindow(first.Id(), kWaitMs);
        ASSERT_TRUE(login) << "no login window on the first start";
        EXPECT_EQ(CloseLoginWindow(login, kWaitMs), 0);
    }
    const std::vector<const std::wstring*> installed = {&m_p.installedExe, &m_p.res,       &m_p.desktopLink,
                                                        &m_p.gameLink,     &m_p.uninstallLink, &m_p.startMenu,
                                                        &m_p.platformFolder};
    for (const std::wstring* path : installed)
        ASSERT_TRUE(PathExists(*path)) << testing::PrintToString(*path);
    ASSERT_TRUE(UninstallEntryExists());

    ASSERT_TRUE(::CreateDirectoryW(m_screenshots.c_str(), nullptr));
    for (const std::wstring& file : m_playerFiles)
        ASSERT_TRUE(WriteText(file, "the player's")) << testing::PrintToString(file);

    // The uninstall shortcut's own target and arguments, run as the shell runs them.
    const std::optional<ShortcutInfo> shortcut = ReadShortcut(m_p.uninstallLink);
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(shortcut->target, m_p.installedExe);
    EXPECT_EQ(shortcut->arguments, L"-u");
    ChildProcess stage1(shortcut->target, L"\"" + shortcut->target + L"\" " + shortcut->arguments);
    ASSERT_TRUE(stage1.Started());

    // The question, answered OK with the pointer.
    const HWND question = WaitForProcessDialog(stage1.Id(), kWaitMs);
    ASSERT_TRUE(question) << "no uninstall question";
    EXPECT_TRUE(WaitUntilDrawn(question));
    RECT box{};
    ::GetWindowRect(question, &box);
    Save(CaptureScreen(box), L"uninstall_road_question.png");
    RECT ok{};
    ::GetWindowRect(::GetDlgItem(question, IDOK), &ok);
    Click(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
    EXPECT_EQ(stage1.WaitForExit(kWaitMs), 0);
    // Stage 2 runs from the uninstaller's copy and ends by itself.
    EXPECT_TRUE(PumpUntil([&] { return ProcessesOf(m_p.uninstallCopy, false) == 0; }, kWaitMs));
    EXPECT_FALSE(::IsWindow(question));

    for (const std::wstring* path : installed)
        EXPECT_FALSE(PathExists(*path)) << testing::PrintToString(*path);
    EXPECT_FALSE(UninstallEntryExists());
    EXPECT_TRUE(PathExists(m_p.clientFolder));
    for (const std::wstring& file : m_playerFiles)
        EXPECT_EQ(ReadBytes(file).size(), std::string("the player's").size()) << testing::PrintToString(file);
}

} // namespace
