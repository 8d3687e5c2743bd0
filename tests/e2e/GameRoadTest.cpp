// The road of one game, walked by the unmodified Orvane.exe as a player walks it:
// a first start from a download folder, the login window with its popup, the
// installation, the update check, the pick of a server, the frame with the game
// page, refresh, the boss key and full screen, cache cleaning, and the exit.
// Each step is checked by what the player sees (windows, pixels), what the
// machine keeps (files, shortcuts, registry, processes) and what the platform
// received, and leaves a screenshot "road-NN-....png" in the test output.
#include "e2e/RoadSupport.h"
#include "install/InstallChecks.h"
#include "platform.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <wininet.h>

#include <optional>

using namespace testing_support;
using namespace road;

namespace {

constexpr char kLoginCookie[] = "halvex_login=demo";  // what the simulator's login page sets

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The load number the simulator's game page shows ("第 N 次载入"), 0 without one.
int LoadNumber(const std::wstring& pageText)
{
    const size_t at = pageText.find(L"第 ");
    return at == std::wstring::npos ? 0 : _wtoi(pageText.c_str() + at + 2);
}

// Whether `host` lies over the frame's client area, below the strip unless `fullScreen`.
bool HostCovers(HWND host, HWND frame, bool fullScreen)
{
    return PumpUntil([&] {
        RECT area{};
        ::GetClientRect(frame, &area);
        ::MapWindowPoints(frame, HWND_DESKTOP, reinterpret_cast<POINT*>(&area), 2);
        if (!fullScreen)
            area.top += kStripHeight;
        return ::IsWindowVisible(host) && SameRect(ScreenRect(host), area);
    });
}

// The visible cover panel of the launcher over `frame`: a window of the frame's
// process owned by it, laid over the whole frame.
HWND CoverPanelOver(HWND frame)
{
    DWORD framePid = 0;
    ::GetWindowThreadProcessId(frame, &framePid);
    return FindOwnedWindow(frame, [frame, framePid](HWND hwnd) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hwnd, &pid);
        return pid == framePid && ::IsWindowVisible(hwnd) && SameRect(ScreenRect(hwnd), ScreenRect(frame));
    });
}

// Wine, with no tray of the X display to dock into, shows the notification icons
// in a small window of its own, "Wine System Tray", visible only while it holds an
// icon.
bool TrayShowsAnIcon()
{
    const HWND tray = ::FindWindowW(nullptr, L"Wine System Tray");
    const RECT rc = ScreenRect(tray);
    return tray && ::IsWindowVisible(tray) && rc.right > rc.left && rc.bottom > rc.top;
}

// The Temporary Internet Files folder, filled with `count` files in ten folders
// for the cleaning to remove.
std::wstring FillInternetCache(int count)
{
    wchar_t cache[MAX_PATH] = {};
    ::SHGetSpecialFolderPathW(nullptr, cache, CSIDL_INTERNET_CACHE, TRUE);
    for (int i = 0; i < count; ++i) {
        const std::wstring folder = std::wstring(cache) + L"\\road" + std::to_wstring(i % 10);
        ::CreateDirectoryW(folder.c_str(), nullptr);
        WriteText(folder + L"\\entry" + std::to_wstring(i) + L".htm", "<p>cached</p>");
    }
    return cache;
}

int CountFiles(const std::wstring& folder)
{
    int count = 0;
    WIN32_FIND_DATAW found{};
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        count += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? CountFiles(folder + L"\\" + name) : 1;
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return count;
}

// The platform's cookies as WinINet of this process reads them from the store.
std::string PlatformCookies()
{
    const std::string url = ORVANE_PLATFORM_URL;
    wchar_t cookies[2048] = {};
    DWORD size = static_cast<DWORD>(std::size(cookies));
    if (!::InternetGetCookieW(Wide(url).c_str(), nullptr, cookies, &size))
        return {};
    return std::string(cookies, cookies + wcslen(cookies));
}

// The file version of a program, "a.b.c.d", from its fixed version information.
std::string FileVersion(const std::wstring& path)
{
    std::vector<unsigned char> data(::GetFileVersionInfoSizeW(path.c_str(), nullptr));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT size = 0;
    if (data.empty() || !::GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(data.size()), data.data()) ||
        !::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &size) || !info)
        return {};
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." + std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(info->dwFileVersionLS)) + "." + std::to_string(LOWORD(info->dwFileVersionLS));
}

std::string Text(const std::wstring& wide) { return std::string(wide.begin(), wide.end()); }

// The road as named steps over one player's session; each step starts where the
// one before it left the client. A step that cannot go on (a fatal failure) ends
// the road there, and every failure names its step.
class GameRoad : public testing::Test {
protected:
    void TearDown() override
    {
        if (m_launcher)
            m_launcher.reset();
        EndProcess(m_hostPid);
        RemoveInstallation();
    }

public:
    // The steps, public so that the test's table can name them.

    // A first start from the download folder: the login window with its popup and
    // the platform's login page.
    void LoginWindowWithItsPage()
    {
        MovePointer(POINT{5, 5});
        ASSERT_FALSE(TrayShowsAnIcon()) << "a notification icon is there before the road";
        m_launcher.emplace(m_download.Exe(), L"\"" + m_download.Exe() + L"\"");
        ASSERT_TRUE(m_launcher->Started());
        m_login = WaitForLoginWindow(m_launcher->Id(), kWaitMs);
        ASSERT_TRUE(m_login) << "no login window";
        m_loginPage = WaitForLoginPage(m_login);
        ASSERT_TRUE(m_loginPage) << "the login page does not show its servers";
        const RECT popup = ScreenRect(::GetAncestor(m_loginPage, GA_ROOT));
        const RECT loginRect = ScreenRect(m_login);
        EXPECT_EQ(popup.left - loginRect.left, 240);
        EXPECT_EQ(popup.top - loginRect.top, 60);
        // The page's white is on screen where its first server's row is.
        EXPECT_TRUE(PumpUntil([&] { return ScreenColourAt(m_loginPage, 400, 20) == PageBackground(); }))
            << "the login page is not on screen";
        SaveScreen(L"road-01-login.png");
    }

    // The installation: the client folder with the copy and its resources, three
    // shortcuts to the copy, the Uninstall entry, the first start done.
    void Installed()
    {
        const InstallPlaces& places = m_places;
        EXPECT_TRUE(PathExists(places.installedExe));
        EXPECT_EQ(ReadBytes(places.installedExe), ReadBytes(m_download.Exe())) << "the installed copy is the download";
        EXPECT_TRUE(PathExists(places.res + L"\\uninstall.ico"));
        const struct {
            const std::wstring& link;
            const wchar_t* arguments;
        } shortcuts[] = {{places.desktopLink, L"1"}, {places.gameLink, L"1"}, {places.uninstallLink, L"-u"}};
        for (const auto& shortcut : shortcuts) {
            const std::optional<ShortcutInfo> info = ReadShortcut(shortcut.link);
            ASSERT_TRUE(info) << Text(shortcut.link);
            EXPECT_EQ(info->target, places.installedExe) << Text(shortcut.link);
            EXPECT_EQ(info->arguments, shortcut.arguments) << Text(shortcut.link);
        }
        EXPECT_EQ(UninstallEntryValue(L"Path"), places.installedExe);
        EXPECT_EQ(UninstallEntryValue(L"UninstallString"), L"\"" + places.installedExe + L"\" -u");
        EXPECT_EQ(UninstallEntryValue(L"DisplayName"), L"Orvane");
        wchar_t mirrored[MAX_PATH] = {};
        DWORD size = sizeof(mirrored);
        ::RegGetValueW(HKEY_CURRENT_USER, (std::wstring(kClientProfile) + L"\\HalvexOrvane").c_str(), L"Path",
                       RRF_RT_REG_SZ, nullptr, mirrored, &size);
        EXPECT_EQ(mirrored, places.installedExe) << "the profile does not mirror the Uninstall entry";
        wchar_t firstStart[16] = {};
        ::GetPrivateProfileStringW(L"Start", L"firststart", L"missing", firstStart, 16,
                                   (places.res + L"\\systemset.ini").c_str());
        EXPECT_STREQ(firstStart, L"0");
        SaveScreen(L"road-02-installed.png");
    }

    // The update check, answered "-1": asked once, nothing downloaded, the login goes on.
    void UpdateCheckAnsweredNone()
    {
        ASSERT_TRUE(WaitForRequests(m_since, "version", "getClientVersion.php?p=vexom&g=qvrz&v=", 1));
        const std::vector<PlatformRequest> checks = RequestsSince(m_since, "version");
        EXPECT_EQ(checks.back().status, 200);
        EXPECT_EQ(checks.back().versionScenario, "none") << "the simulator answers \"-1\"";
        EXPECT_EQ(checks.back().sent, 2);
        const std::string version = FileVersion(m_download.Exe());
        ASSERT_FALSE(version.empty());
        EXPECT_EQ(checks.back().target.substr(checks.back().target.size() - version.size() - 2), "v=" + version)
            << checks.back().target;
        EXPECT_TRUE(::IsWindowVisible(m_login));
        SaveScreen(L"road-03-update-check.png");
    }

    // The player picks the first server: the login window ends, the frame shows
    // maximised with the server's name in its strip.
    void ServerPicked()
    {
        ClickFirstServer(m_loginPage);
        m_frame = WaitForMaximisedFrame(m_launcher->Id());
        ASSERT_TRUE(m_frame) << "no maximised frame";
        EXPECT_FALSE(::IsWindow(m_login));
        EXPECT_TRUE(PumpUntil([&] { return StripReadsFirstServer(); })) << "the strip does not read \"[ 1区 ]\"";
        EXPECT_TRUE(TrayShowsAnIcon()) << "no notification icon";
        SaveScreen(L"road-04-frame.png");
    }

    // The game page inside the frame below the strip, drawn by the host process.
    void GamePageInTheFrame()
    {
        m_host = WaitForGameHost(m_frame);
        ASSERT_TRUE(m_host) << "no game host over the frame";
        ::GetWindowThreadProcessId(m_host, &m_hostPid);
        EXPECT_NE(m_hostPid, m_launcher->Id());
        EXPECT_TRUE(ProcessRuns(m_hostPid));
        EXPECT_TRUE(WaitForRequests(m_since, "game", kFirstServer, 1));
        const std::vector<PlatformRequest> firstGame = RequestsSince(m_since, "game", kFirstServer);
        ASSERT_FALSE(firstGame.empty());
        EXPECT_NE(firstGame.front().cookie.find(kLoginCookie), std::string::npos)
            << "the game page came without the login";
        ASSERT_TRUE(PumpUntil([&] { return LoadNumber(GamePageText(m_host)) > 0; }, kWaitMs))
            << Text(GamePageText(m_host));
        EXPECT_NE(GamePageText(m_host).find(L"Orvane · 1区"), std::wstring::npos);
        EXPECT_TRUE(HostCovers(m_host, m_frame, false));
        ::GetClientRect(m_frame, &m_client);
        m_pageX = m_client.right - 300;  // right of the page's text lines
        EXPECT_TRUE(PageShownAt(200)) << "the page is not drawn inside the frame";
        EXPECT_TRUE(StripReadsFirstServer()) << "the page covers the strip";
        SaveScreen(L"road-05-game-page.png");
    }

    // Refresh reloads the page: the platform sees a second request for it.
    void RefreshReloads()
    {
        const int firstLoad = LoadNumber(GamePageText(m_host));
        const size_t beforeRefresh = PlatformRequests().size();
        ClickButton(m_frame, IDC_FRAME_REFRESH);
        EXPECT_TRUE(WaitForRequests(beforeRefresh, "game", kFirstServer, 1));
        EXPECT_TRUE(PumpUntil([&] { return LoadNumber(GamePageText(m_host)) > firstLoad; }))
            << Text(GamePageText(m_host));
        EXPECT_TRUE(PageShownAt(200)) << "the page is not drawn inside the frame after a click on the strip";
        SaveScreen(L"road-06-refreshed.png");
    }

    // F10 from another program's window hides the frame with its page, and shows
    // them again. The key goes through SendInput into Wine's input queue, where the
    // system's hotkeys are matched whichever window has the focus (xdotool's keys
    // reach Wine only while one of its windows has the X focus).
    void BossKeyFromAnotherWindow()
    {
        {
            TestWindow other(L"STATIC", WS_POPUP | WS_VISIBLE | WS_BORDER, RECT{500, 300, 900, 500}, nullptr,
                             nullptr, L"another program");
            Click(POINT{700, 400});
            ASSERT_TRUE(PumpUntil([&] {
                ::SetForegroundWindow(other.get());
                return ::GetForegroundWindow() == other.get();
            }));
            PressKey(VK_F10);
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(m_frame) && !::IsWindowVisible(m_host); }))
                << "F10 did not hide the frame and its page";
            EXPECT_EQ(::GetForegroundWindow(), other.get());
            SaveScreen(L"road-07-f10-hidden.png");
            PressKey(VK_F10);
            EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(m_frame) && ::IsWindowVisible(m_host); }))
                << "F10 did not show the frame and its page again";
            EXPECT_TRUE(HostCovers(m_host, m_frame, false));
        }
        EXPECT_TRUE(PageShownAt(200));
        SaveScreen(L"road-08-f10-shown.png");
    }

    // F11 while the player is in the game: full screen, the page over the strip;
    // F11 again: back below the strip.
    void FullScreenAndBack()
    {
        Click(ScreenPoint(m_frame, m_pageX, m_client.bottom - 40));
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == m_host || ::GetForegroundWindow() == m_frame; }));
        // The frame holds the full-screen key only while the player is in it: once it
        // has taken it, this program can no longer register it.
        ASSERT_TRUE(PumpUntil([] {
            if (!::RegisterHotKey(nullptr, 77, 0, VK_F11))
                return true;
            ::UnregisterHotKey(nullptr, 77);
            return false;
        })) << "the frame did not take F11";
        PressKey(VK_F11);
        EXPECT_TRUE(HostCovers(m_host, m_frame, true)) << "F11 did not put the page over the whole frame";
        EXPECT_TRUE(SameRect(ScreenRect(m_frame),
                             RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}));
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(::GetDlgItem(m_frame, IDC_FRAME_CLOSE)); }));
        EXPECT_TRUE(PageShownAt(10)) << "the page does not cover the strip";
        SaveScreen(L"road-09-f11-full-screen.png");
        PressKey(VK_F11);
        EXPECT_TRUE(HostCovers(m_host, m_frame, false)) << "F11 did not bring the strip back";
        EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(::GetDlgItem(m_frame, IDC_FRAME_CLOSE)) != FALSE; }));
        EXPECT_TRUE(PumpUntil([&] { return StripReadsFirstServer(); }));
        SaveScreen(L"road-10-f11-back.png");
    }

    // Clear cache: the cover panel lies over the frame while the cache folder is
    // emptied; the login cookie stays, and the game goes on with it.
    void CacheCleanedKeepingTheLogin()
    {
        const std::wstring cache = FillInternetCache(1500);
        ASSERT_GE(CountFiles(cache), 1500);
        ClickButton(m_frame, IDC_FRAME_CLEANCACHE);
        HWND cover = nullptr;
        EXPECT_TRUE(PumpUntil([&] { return (cover = CoverPanelOver(m_frame)) != nullptr; }, 20000))
            << "no cover panel";
        if (cover) {
            // Over the page too: the page's white is darkened under it.
            EXPECT_TRUE(PumpUntil([&] { return ScreenColourAt(m_frame, m_pageX, 200) != PageBackground(); }, 2000))
                << "the cover panel is under the page";
            SaveScreen(L"road-11-cover-panel.png");
        }
        EXPECT_TRUE(PumpUntil([&] { return !CoverPanelOver(m_frame); }, kWaitMs)) << "the cover panel stays";
        EXPECT_LT(CountFiles(cache), 10) << "the cache folder was not emptied";
        EXPECT_NE(PlatformCookies().find(kLoginCookie), std::string::npos) << "the login cookie is gone";
        const size_t beforeSecondRefresh = PlatformRequests().size();
        ClickButton(m_frame, IDC_FRAME_REFRESH);
        EXPECT_TRUE(WaitForRequests(beforeSecondRefresh, "game", kFirstServer, 1));
        const std::vector<PlatformRequest> games = RequestsSince(m_since, "game", kFirstServer);
        ASSERT_FALSE(games.empty());
        EXPECT_NE(games.back().cookie.find(kLoginCookie), std::string::npos) << "the game page came without the login";
        SaveScreen(L"road-12-cache-cleaned.png");
    }

    // The close question, answered OK, ends both processes and takes the
    // notification icon away. Nothing was downloaded on the whole road.
    void ClosedWithOk()
    {
        ClickButton(m_frame, IDC_FRAME_CLOSE);
        const HWND question = WaitForQuestion(m_frame);
        ASSERT_TRUE(question) << "no close question";
        SaveScreen(L"road-13-close-question.png");
        ClickButton(question, IDOK);
        EXPECT_EQ(m_launcher->WaitForExit(kWaitMs), 0);
        EXPECT_TRUE(WaitForProcessEnd(m_hostPid)) << "the game host still runs";
        EXPECT_TRUE(PumpUntil([] { return !TrayShowsAnIcon(); })) << "the notification icon stays";
        SaveScreen(L"road-14-closed.png");
        EXPECT_TRUE(RequestsSince(m_since, "download").empty());
        EXPECT_FALSE(PathExists(m_places.appData + L"\\cache\\ktqvrztmp.exe"));
    }

private:
    bool StripReadsFirstServer() const
    {
        return DifferentPixels(StripLabel(m_frame), ExpectedStripLabel(L"[ 1区 ]")) == 0;
    }

    // The page's white on screen at height `y` of the frame, right of the page's text.
    bool PageShownAt(int y) const
    {
        return PumpUntil([&] { return ScreenColourAt(m_frame, m_pageX, y) == PageBackground(); });
    }

    const size_t m_since = PlatformRequests().size();
    const InstallPlaces m_places = Places();
    DownloadedClient m_download;
    std::optional<ChildProcess> m_launcher;
    HWND m_login = nullptr;
    HWND m_loginPage = nullptr;
    HWND m_frame = nullptr;
    HWND m_host = nullptr;
    DWORD m_hostPid = 0;
    RECT m_client{};
    int m_pageX = 0;
};

TEST_F(GameRoad, FromTheDownloadFolderToTheGameAndOut)
{
    const struct {
        const char* name;
        void (GameRoad::*walk)();
    } steps[] = {
        {"1. first start: the login window with its page", &GameRoad::LoginWindowWithItsPage},
        {"2. the installation", &GameRoad::Installed},
        {"3. the update check, answered \"-1\"", &GameRoad::UpdateCheckAnsweredNone},
        {"4. the first server picked: the frame", &GameRoad::ServerPicked},
        {"5. the game page in the frame", &GameRoad::GamePageInTheFrame},
        {"6. refresh", &GameRoad::RefreshReloads},
        {"7. F10 from another window", &GameRoad::BossKeyFromAnotherWindow},
        {"8. F11: full screen and back", &GameRoad::FullScreenAndBack},
        {"9. cache cleaning", &GameRoad::CacheCleanedKeepingTheLogin},
        {"10. the close question answered OK", &GameRoad::ClosedWithOk},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        (this->*step.walk)();
        if (HasFatalFailure())
            return;
    }
}

} // namespace
