// The uninstall stages as real processes of Orvane.exe after a real installation;
// the test answers the question box with the pointer.
#include "client/PageEngine.h"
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

void SaveBox(HWND box, const std::wstring& name)
{
    RECT r{};
    ::GetWindowRect(box, &r);
    EXPECT_TRUE(SavePng(CaptureScreen(r), OutputFolder() + L"\\" + name));
}

// The ids of the live processes running a file named `exeName`.
std::vector<DWORD> ProcessesNamed(const wchar_t* exeName)
{
    std::vector<DWORD> ids;
    fw::ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) {
        snapshot.release();
        return ids;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (_wcsicmp(entry.szExeFile, exeName) == 0)
            ids.push_back(entry.th32ProcessID);
    }
    return ids;
}

// Waits for every process running `exeName` (stage 2, started by stage 1) to end.
void WaitForProcessesNamed(const wchar_t* exeName)
{
    for (const DWORD id : ProcessesNamed(exeName)) {
        fw::ScopedHandle process(::OpenProcess(SYNCHRONIZE, FALSE, id));
        if (process)
            ::WaitForSingleObject(process.get(), kWaitMs);
    }
}

// Whether the system was asked to delete or move a file whose path holds `name`
// at the next restart. Windows allows that only to administrators, so a player's
// uninstall must not count on it (Wine allows it to anyone).
bool MarkedForRestart(const std::wstring& name)
{
    wchar_t value[8192] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                       L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return false;
    for (const wchar_t* entry = value; *entry; entry += wcslen(entry) + 1) {
        if (std::wstring(entry).find(name) != std::wstring::npos)
            return true;
    }
    return false;
}

bool Lists(const std::wstring& programs) { return programs.find(L"HalvexOrvane|||Orvane") != std::wstring::npos; }

class Uninstall : public testing::Test {
protected:
    void SetUp() override
    {
        RemoveInstallation();
        ASSERT_TRUE(::CopyFileW(WindowsPathOf(TestArgument(2)).c_str(), m_downloaded.c_str(), FALSE));
        InstallAgain();
        MovePointer(POINT{5, 5});
    }
    void TearDown() override
    {
        ProcessesOf(m_p.installedExe, true);
        RemoveInstallation();
    }

    void InstallAgain()
    {
        install::InstallClientFrom(m_downloaded);
        ASSERT_TRUE(PathExists(m_p.installedExe));
        ASSERT_TRUE(PathExists(m_p.gameLink));
        ASSERT_TRUE(UninstallEntryExists());
    }

    // Stage 1 of `exe` as the uninstall shortcut starts it, answered with the
    // button `id`.
    long RunStage1Of(const std::wstring& exe, int id, const std::wstring& screenshot = {})
    {
        ChildProcess stage1(exe, L"\"" + exe + L"\" -u");
        EXPECT_TRUE(stage1.Started()) << "error " << stage1.StartError();
        const HWND box = WaitForQuestion(stage1.Id());
        EXPECT_NE(box, nullptr);
        if (box && !screenshot.empty())
            SaveBox(box, screenshot);
        if (box)
            ClickButton(box, id);
        return stage1.WaitForExitOrEnd(kWaitMs);
    }
    long RunStage1(int id, const std::wstring& screenshot = {})
    {
        return RunStage1Of(m_p.installedExe, id, screenshot);
    }

    // Everything the installation made that an uninstall removes.
    std::vector<const std::wstring*> Installed() const
    {
        return {&m_p.installedExe, &m_p.res, &m_p.desktopLink, &m_p.gameLink, &m_p.uninstallLink};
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
        for (const std::wstring* path : Installed())
            EXPECT_TRUE(PathExists(*path)) << testing::PrintToString(*path);
    }
}

// OK: stage 1 hands over and removes the entries (the user's, and the machine's
// one an older version wrote); stage 2 removes the installation, the profile
// mirror, the update's temporary file and every folder that is left empty. The
// stage-2 copy, which cannot delete itself, goes at the next start of a client.
TEST_F(Uninstall, OkRemovesTheEntryAndStageTwoTheInstallation)
{
    const std::wstring programs = m_p.platformFolder.substr(0, m_p.platformFolder.rfind(L'\\'));
    const std::wstring updateTemp = m_p.appData + L"\\cache\\ktqvrztmp.exe";
    const std::wstring mirror = std::wstring(kProfileKey) + L"\\Orvane\\HalvexOrvane";
    const struct {
        const char* name;
        std::wstring otherFile;  // put there before the uninstall
        bool platformFolderStays;
        bool gameFolderStays;
        bool clientFolderStays;
    } cases[] = {{"nothing else there", L"", false, false, false},
                 {"another game's shortcut", programs + L"\\Halvex\\Other.lnk", true, false, false},
                 {"a user's file beside the shortcuts", programs + L"\\Halvex\\Orvane\\notes.txt", true, true, false},
                 {"a user's file in the client folder", m_p.clientFolder + L"\\notes.txt", false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!PathExists(m_p.installedExe))
            InstallAgain();
        if (!c.otherFile.empty()) {
            ASSERT_TRUE(WriteText(c.otherFile, "kept"));
        }
        ASSERT_TRUE(WriteUninstallEntryValue(L"UninstallString", L"\"" + m_p.installedExe + L"\" -u",
                                             HKEY_LOCAL_MACHINE));
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, mirror.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                    nullptr),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
        ::CreateDirectoryW((m_p.appData + L"\\cache").c_str(), nullptr);
        ASSERT_TRUE(WriteText(updateTemp, "an update's leftover"));
        // The page engine as the installed client and a hand-over from the cache
        // file chose it.
        for (const wchar_t* name : {L"Orvane.exe", L"ktqvrztmp.exe"})
            ASSERT_TRUE(client::ChooseModernPageEngine(name));
        // A list altered to name "*" (ending in an odd byte, read once as "*" too),
        // whose values here are not the client's: the uninstall leaves them.
        const std::wstring names(L"Orvane.exe\0ktqvrztmp.exe\0*\0\0", 28);
        std::vector<BYTE> list(reinterpret_cast<const BYTE*>(names.data()),
                               reinterpret_cast<const BYTE*>(names.data() + names.size()));
        list.push_back(0x2A);
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kProfileKey, L"PageEngineNames", REG_MULTI_SZ, list.data(),
                                    static_cast<DWORD>(list.size())),
                  ERROR_SUCCESS);
        const DWORD foreignValue = 10001;
        for (const wchar_t* feature : {client::kBrowserEmulation, client::kGpuRendering})
            ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER,
                                        (std::wstring(client::kFeatureControlKey) + L"\\" + feature).c_str(), L"*",
                                        REG_DWORD, &foreignValue, sizeof(foreignValue)),
                      ERROR_SUCCESS);
        EXPECT_TRUE(Lists(InstalledProgramsList()));

        EXPECT_EQ(RunStage1(IDOK), 0);
        EXPECT_TRUE(PathExists(m_p.uninstallCopy));
        EXPECT_FALSE(UninstallEntryExists());
        EXPECT_FALSE(UninstallEntryExists(HKEY_LOCAL_MACHINE));
        EXPECT_FALSE(Lists(InstalledProgramsList()));
        WaitForProcessesNamed(L"ktqvrztmpu.exe");

        for (const std::wstring* path : Installed())
            EXPECT_FALSE(PathExists(*path)) << testing::PrintToString(*path);
        EXPECT_FALSE(PathExists(updateTemp));
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kProfileKey));
        for (const wchar_t* feature : {client::kBrowserEmulation, client::kGpuRendering}) {
            for (const wchar_t* name : {L"Orvane.exe", L"ktqvrztmp.exe"}) {
                const std::wstring key = std::wstring(client::kFeatureControlKey) + L"\\" + feature;
                EXPECT_NE(::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY, nullptr, nullptr, nullptr),
                          ERROR_SUCCESS)
                    << testing::PrintToString(key) << " " << testing::PrintToString(name);
            }
            const std::wstring key = std::wstring(client::kFeatureControlKey) + L"\\" + feature;
            EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"*", RRF_RT_ANY, nullptr, nullptr, nullptr),
                      ERROR_SUCCESS)
                << testing::PrintToString(key) << ": the value \"*\" was deleted";
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"*");
        }
        EXPECT_EQ(PathExists(m_p.startMenu), c.gameFolderStays);
        EXPECT_EQ(PathExists(m_p.platformFolder), c.platformFolderStays);
        EXPECT_EQ(PathExists(m_p.clientFolder), c.clientFolderStays);
        EXPECT_EQ(PathExists(m_p.appData + L"\\vexom"), c.clientFolderStays);
        if (!c.otherFile.empty()) {
            EXPECT_TRUE(PathExists(c.otherFile));
            ::DeleteFileW(c.otherFile.c_str());
        }

        // Stage 2's own copy goes a moment after stage 2 has ended, with the
        // emptied cache folder, and without a mark for the next restart.
        const std::wstring cache = m_p.appData + L"\\cache";
        EXPECT_TRUE(PumpUntil([&] { return !PathExists(m_p.uninstallCopy) && !PathExists(cache); }, 15000))
            << "the stage-2 copy or the cache folder stays";
        EXPECT_FALSE(MarkedForRestart(L"ktqvrztmpu.exe"));

        // A copy that could not be removed then (the machine was switched off)
        // goes at the next start of any copy of the client.
        ::CreateDirectoryW((m_p.appData + L"\\cache").c_str(), nullptr);
        ASSERT_TRUE(::CopyFileW(m_downloaded.c_str(), m_p.uninstallCopy.c_str(), FALSE));
        EXPECT_EQ(RunStage1Of(m_downloaded, IDCANCEL), 0);
        EXPECT_FALSE(PathExists(m_p.uninstallCopy));
        RemoveInstallation();
    }
}

// Stage 2 cannot be started (something else lies where its copy goes): the
// player is told, and the client stays installed and listed.
TEST_F(Uninstall, AStageTwoThatCannotStartKeepsTheEntryAndTellsThePlayer)
{
    ::CreateDirectoryW((m_p.appData + L"\\cache").c_str(), nullptr);
    ASSERT_TRUE(::CreateDirectoryW(m_p.uninstallCopy.c_str(), nullptr));

    ChildProcess stage1(m_p.installedExe, L"\"" + m_p.installedExe + L"\" -u");
    ASSERT_TRUE(stage1.Started());
    const HWND question = WaitForQuestion(stage1.Id());
    ASSERT_TRUE(question);
    ClickButton(question, IDOK);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(question); }, kWaitMs));
    const HWND notice = WaitForQuestion(stage1.Id());
    ASSERT_TRUE(notice) << "the player is not told";
    SaveBox(notice, L"uninstall-not-started.png");
    ClickButton(notice, IDOK);
    EXPECT_EQ(stage1.WaitForExitOrEnd(kWaitMs), 1);

    EXPECT_TRUE(UninstallEntryExists());
    EXPECT_TRUE(Lists(InstalledProgramsList()));
    for (const std::wstring* path : Installed())
        EXPECT_TRUE(PathExists(*path)) << testing::PrintToString(*path);
    EXPECT_TRUE(::RemoveDirectoryW(m_p.uninstallCopy.c_str()));
}

// The client still runs from the installed executable (a launcher the player
// left open) when stage 2 comes: nothing is removed, the entry stays, and the
// player is told. Once the client is closed, the uninstall goes through.
TEST_F(Uninstall, StageTwoWhileTheClientRunsRemovesNothingAndSaysSo)
{
    ChildProcess launcher(m_p.installedExe, L"\"" + m_p.installedExe + L"\" 1");
    ASSERT_TRUE(launcher.Started());
    const HWND login = WaitForLoginWindow(launcher.Id(), kWaitMs);
    ASSERT_TRUE(login) << "no login window";
    // The login window opens its popup after its artwork: once that is on
    // screen, nothing of the launcher comes up over stage 1's question any more
    // and takes the click meant for it.
    ASSERT_TRUE(PumpUntil([&] { return FindOwnedWindow(login, [](HWND w) { return ::IsWindowVisible(w) != FALSE; }); },
                          kWaitMs))
        << "the login window's popup did not show";
    PumpMessages(500);

    EXPECT_EQ(RunStage1(IDOK), 0);
    std::vector<DWORD> stage2;
    ASSERT_TRUE(PumpUntil([&] { return !(stage2 = ProcessesNamed(L"ktqvrztmpu.exe")).empty(); }, kWaitMs));
    const HWND notice = WaitForQuestion(stage2.front());
    ASSERT_TRUE(notice) << "the player is not told";
    SaveBox(notice, L"uninstall-client-running.png");
    ClickButton(notice, IDOK);
    fw::ScopedHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, stage2.front()));
    ASSERT_TRUE(process);
    ASSERT_EQ(::WaitForSingleObject(process.get(), kWaitMs), WAIT_OBJECT_0);
    DWORD status = 0;
    ::GetExitCodeProcess(process.get(), &status);
    EXPECT_EQ(status, 1u);

    for (const std::wstring* path : Installed())
        EXPECT_TRUE(PathExists(*path)) << testing::PrintToString(*path);
    EXPECT_EQ(UninstallEntryValue(L"Path").value_or(L""), m_p.installedExe);
    EXPECT_TRUE(Lists(InstalledProgramsList()));

    EXPECT_EQ(CloseLoginWindow(login, kWaitMs), 0);
    EXPECT_EQ(RunStage1(IDOK), 0);
    WaitForProcessesNamed(L"ktqvrztmpu.exe");
    for (const std::wstring* path : Installed())
        EXPECT_FALSE(PathExists(*path)) << testing::PrintToString(*path);
    EXPECT_FALSE(UninstallEntryExists());
}

// The installed executable is read-only (an older installation copied the
// download's attribute along): the system refuses to delete it however long
// stage 2 waits, so the player is told at once that it was refused, not that
// the client still runs; the client stays listed, and stage 2's copy still goes.
TEST_F(Uninstall, StageTwoRefusedByTheSystemSaysSoAtOnce)
{
    ASSERT_TRUE(::SetFileAttributesW(m_p.installedExe.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(RunStage1(IDOK), 0);
    std::vector<DWORD> stage2;
    ASSERT_TRUE(PumpUntil([&] { return !(stage2 = ProcessesNamed(L"ktqvrztmpu.exe")).empty(); }, kWaitMs));
    const ULONGLONG start = ::GetTickCount64();
    const HWND notice = WaitForQuestion(stage2.front());
    ASSERT_TRUE(notice) << "the player is not told";
    // Not after the 10 s a client that still runs is given to end: the refusal
    // is told as soon as it comes (the picture shows its words).
    EXPECT_LT(::GetTickCount64() - start, 6000u) << "stage 2 waited as for a client that runs";
    SaveBox(notice, L"uninstall-refused.png");
    ClickButton(notice, IDOK);
    WaitForProcessesNamed(L"ktqvrztmpu.exe");

    EXPECT_TRUE(PathExists(m_p.installedExe));
    EXPECT_EQ(UninstallEntryValue(L"Path").value_or(L""), m_p.installedExe);
    EXPECT_TRUE(PumpUntil([&] { return !PathExists(m_p.uninstallCopy); }, 15000));
    ::SetFileAttributesW(m_p.installedExe.c_str(), FILE_ATTRIBUTE_NORMAL);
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
    EXPECT_TRUE(PathExists(elsewhere.Path()));
    for (const std::wstring* path : {&m_p.desktopLink, &m_p.gameLink, &m_p.uninstallLink})
        EXPECT_FALSE(PathExists(*path)) << testing::PrintToString(*path);
    // Nothing of the real installation but its shortcuts was named.
    EXPECT_TRUE(PathExists(m_p.installedExe));
    EXPECT_TRUE(PathExists(m_p.res));
    EXPECT_TRUE(UninstallEntryExists());
}

} // namespace
