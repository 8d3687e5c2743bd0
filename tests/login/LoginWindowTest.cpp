// The login window and its popup as real windows in the virtual display, with the
// stand-in browser loading pages served on loopback. The login runs its modal loop
// on the test's main thread; a driver thread acts as the player. The installation
// and the start of the update check are replaced by counters (through the
// window's seams), so the login itself runs as the player's does.
#include "framework/Dpi.h"
#include "login/LoginWindow.h"
#include "login/LoginPopup.h"
#include "login/LoginPageView.h"
#include "login/PopupOwner.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/Live.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace testing_support;
using test_support_browser::PageUrl;
using test_support_browser::WindowText;

namespace {

// Sent by the driver: the popup's browser navigates to the std::wstring at lParam.
constexpr UINT WM_TEST_NAVIGATE = WM_APP + 40;
// Sent by the driver: the login thread's Ctrl key counts as down (wParam 1) or up (0)
// for the key messages that follow, as if the keyboard had sent it.
constexpr UINT WM_TEST_CTRL = WM_APP + 41;

// The login window with the test's seams: the installation and the start of the
// update run are counted (no run starts). Once the window has opened, the driver
// can make its page navigate and hold Ctrl down through the messages above, and
// the keys the page receives are recorded.
class TestLogin {
public:
    explicit TestLogin(std::wstring page)
        : window(login::LoginSeams{std::move(page), [this] { OnOpened(); },
                                   [this](HWND, UINT) {
                                       ++firstPageRuns;
                                       return std::unique_ptr<update::BackgroundUpdate>();
                                   },
                                   nullptr})
    {
        // Sees the popup made, on this thread, the login window's.
        t_watched = this;
        m_hook = ::SetWindowsHookExW(WH_CBT, OnCbt, nullptr, ::GetCurrentThreadId());
    }
    ~TestLogin()
    {
        if (m_hook)
            ::UnhookWindowsHookEx(m_hook);
        t_watched = nullptr;
    }

    HWND Handle() const { return window.Handle(); }
    login::LoginPopup* Popup() const { return window.Popup(); }
    const std::wstring& GetGameUrl() const { return window.GetGameUrl(); }
    int ImageWidth() const { return window.ImageWidth(); }
    int ImageHeight() const { return window.ImageHeight(); }

    std::atomic<int> firstPageRuns{0};
    std::atomic<int> installs{0};
    std::atomic<bool> initialised{false};
    std::atomic<bool> popupMade{false};
    std::atomic<bool> artworkFirst{false};
    HWND server = nullptr;

    // The keys the page's document window received as messages (dispatched, not
    // handed over as accelerators).
    std::vector<WPARAM> DispatchedKeys()
    {
        std::lock_guard<std::mutex> lock(m_keysMutex);
        return m_keys;
    }

private:
    // The installation's seam, run on the login's thread once the popup is there.
    void OnOpened()
    {
        ++installs;
        ::SetWindowSubclass(Handle(), TestMessages, 1, reinterpret_cast<DWORD_PTR>(this));
        if (Popup() && Popup()->Browser()) {
            server = Popup()->Browser()->GetIEServerWindow();
            ::SetWindowSubclass(server, RecordKeys, 1, reinterpret_cast<DWORD_PTR>(this));
        }
        initialised = true;
    }

    // The first window made with the login window as its owner is the popup: the
    // artwork is on screen before it and the installation begin.
    static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam)
    {
        TestLogin* self = t_watched;
        if (code == HCBT_CREATEWND && self && !self->popupMade) {
            const HWND owner = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->hwndParent;
            if (owner && owner == self->Handle()) {
                self->popupMade = true;
                self->artworkFirst = ::IsWindowVisible(owner) && self->installs == 0;
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static LRESULT CALLBACK TestMessages(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR data)
    {
        auto* self = reinterpret_cast<TestLogin*>(data);
        if (message == WM_TEST_NAVIGATE) {
            return self->Popup()->Browser()->Navigate(*reinterpret_cast<const std::wstring*>(lParam));
        }
        if (message == WM_TEST_CTRL) {
            BYTE keys[256] = {};
            ::GetKeyboardState(keys);
            keys[VK_CONTROL] = wParam ? 0x80 : 0;
            ::SetKeyboardState(keys);
            return 0;
        }
        if (message == WM_NCDESTROY)
            ::RemoveWindowSubclass(hwnd, TestMessages, 1);
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }

    static LRESULT CALLBACK RecordKeys(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        if (message == WM_KEYDOWN) {
            auto* self = reinterpret_cast<TestLogin*>(data);
            std::lock_guard<std::mutex> lock(self->m_keysMutex);
            self->m_keys.push_back(wParam);
        }
        if (message == WM_NCDESTROY)
            ::RemoveWindowSubclass(hwnd, RecordKeys, 1);
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }

    static thread_local TestLogin* t_watched;
    HHOOK m_hook = nullptr;
    std::mutex m_keysMutex;
    std::vector<WPARAM> m_keys;

public:
    // Declared last: the seams it holds point at the members above.
    login::LoginWindow window;
};

thread_local TestLogin* TestLogin::t_watched = nullptr;

std::wstring Text(const RECT& rc)
{
    return L"(" + std::to_wstring(rc.left) + L"," + std::to_wstring(rc.top) + L")-(" + std::to_wstring(rc.right) +
           L"," + std::to_wstring(rc.bottom) + L")";
}

RECT WindowRectOf(HWND hwnd)
{
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    return rc;
}

// The browser control's window (the stand-in's "Shell Embedding"), whose place
// and visibility are the container's.
HWND ControlWindow(HWND server)
{
    HWND control = server;
    for (int i = 0; i < 2 && control; ++i)
        control = ::GetParent(control);
    return control;
}

// The control's rectangle in the popup's client coordinates.
RECT ControlRectIn(HWND popup, HWND server)
{
    RECT rc = WindowRectOf(ControlWindow(server));
    ::MapWindowPoints(nullptr, popup, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// True when `upper` comes before `lower` in the z-order.
bool Above(HWND upper, HWND lower)
{
    for (HWND next = ::GetWindow(upper, GW_HWNDNEXT); next; next = ::GetWindow(next, GW_HWNDNEXT))
        if (next == lower)
            return true;
    return false;
}

bool PageShown(HWND server, const wchar_t* text)
{
    return WindowText(server).find(text) != std::wstring::npos;
}

void NavigateTo(HWND login, const std::wstring& url)
{
    ::SendMessageW(login, WM_TEST_NAVIGATE, 0, reinterpret_cast<LPARAM>(&url));
}

// The question box owned by `owner`, once it shows.
HWND FindQuestion(HWND owner)
{
    HWND found = nullptr;
    PumpUntil([&] { return (found = FindOwnedQuestionBox(owner)) != nullptr; });
    return found;
}

bool Answer(HWND owner, int answer)
{
    const HWND box = FindQuestion(owner);
    if (!box)
        return false;
    ::SendMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(box, answer)));
    // Gone once its modal loop has returned.
    return PumpUntil([&] { return !::IsWindow(box); });
}

// Runs `login` modally with `script` acting on it from a driver thread; the login
// window and the popup are passed in once both show. If the script leaves the
// login open, a game URL ends it. The login's DoModal result is returned.
INT_PTR RunLogin(TestLogin& login, const std::function<void(HWND, HWND)>& script)
{
    HWND popup = nullptr;
    return RunModalDriven(
        login.window,
        [&]() -> HWND {
            const HWND hwnd = login.Handle();
            popup = login.Popup() ? login.Popup()->Handle() : nullptr;
            return login.initialised && hwnd && ::IsWindowVisible(hwnd) && popup && ::IsWindowVisible(popup)
                       ? hwnd
                       : nullptr;
        },
        [&](HWND hwnd) { script(hwnd, popup); },
        [&](HWND hwnd) {
            if (login.GetGameUrl().empty())
                NavigateTo(hwnd, L"http://127.0.0.1:9/play_gamecode?end");
        });
}

void SaveScreenshot(HWND hwnd, const wchar_t* name)
{
    const std::wstring folder = WindowsPathOf(TestArgument(2));
    ::CreateDirectoryW(folder.c_str(), nullptr);
    EXPECT_TRUE(SavePng(CaptureScreen(WindowRectOf(hwnd)), folder + L"\\" + name)) << name;
}

TEST(LoginWindow, ShowsTheArtworkWithThePopupThatFollowsItAndTheBrowserOnceAPageHasLoaded)
{
    // A page that fails to load keeps the browser hidden; the login page then loads.
    TestLogin login(PageUrl(L"missing.html"));
    const INT_PTR result = RunLogin(login, [&](HWND hwnd, HWND popup) {
        RECT rc = WindowRectOf(hwnd);
        EXPECT_EQ(rc.right - rc.left, 1351);
        EXPECT_EQ(rc.bottom - rc.top, 747);
        EXPECT_EQ(login.ImageWidth(), 1351);
        EXPECT_EQ(login.ImageHeight(), 747);
        EXPECT_TRUE(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
        EXPECT_TRUE(::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_MINIMIZEBOX);
        EXPECT_EQ(::GetWindow(popup, GW_OWNER), hwnd);
        EXPECT_EQ(WindowText(hwnd), L"Orvane登录器");
        EXPECT_TRUE(Above(popup, hwnd)) << "the popup lies under the login window";
        EXPECT_EQ(login.installs, 1);
        EXPECT_TRUE(login.artworkFirst) << "the popup or the installation came before the artwork showed";

        // Any opaque point drags the window.
        const LRESULT hit = ::SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(rc.left + 700, rc.top + 400));
        EXPECT_EQ(hit, HTCAPTION);

        // The popup follows every move, at (+240, +60), 1050 × 594.
        for (POINT to : {POINT{20, 10}, POINT{120, 90}}) {
            ::SetWindowPos(hwnd, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            Settle(hwnd);
            const RECT placed = WindowRectOf(popup);
            EXPECT_EQ(placed.left, to.x + 240);
            EXPECT_EQ(placed.top, to.y + 60);
            EXPECT_EQ(placed.right - placed.left, 1050);
            EXPECT_EQ(placed.bottom - placed.top, 594);
        }

        // The buttons sit at the popup's top right.
        RECT minimize = WindowRectOf(::GetDlgItem(popup, IDC_LOGIN_MINIMIZE));
        RECT close = WindowRectOf(::GetDlgItem(popup, IDC_LOGIN_CLOSE));
        ::MapWindowPoints(nullptr, popup, reinterpret_cast<POINT*>(&minimize), 2);
        ::MapWindowPoints(nullptr, popup, reinterpret_cast<POINT*>(&close), 2);
        EXPECT_EQ(Text(minimize), Text(RECT{885, 26, 917, 60}));
        EXPECT_EQ(Text(close), Text(RECT{907, -2, 949, 42}));

        // Before any document the browser shows nothing.
        ASSERT_TRUE(PumpUntil([&] { return PageShown(login.server, L"navigation error"); }, 20000));
        EXPECT_FALSE(::IsWindowVisible(ControlWindow(login.server)));
        EXPECT_EQ(login.firstPageRuns, 0);
        ::SetWindowPos(hwnd, nullptr, 124, 76, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Settle(hwnd);
        PumpMessages(300);
        SaveScreenshot(hwnd, L"login_before_page.png");

        NavigateTo(hwnd, PageUrl(L"login.html"));
        ASSERT_TRUE(PumpUntil([&] { return login.firstPageRuns == 1; }, 20000));
        Settle(hwnd);
        EXPECT_TRUE(::IsWindowVisible(ControlWindow(login.server)));
        EXPECT_EQ(Text(ControlRectIn(popup, login.server)), Text(RECT{0, 60, 888, 594}));
        PumpMessages(300);
        SaveScreenshot(hwnd, L"login_after_page.png");
    });
    EXPECT_EQ(result, 0);
}

TEST(LoginWindow, FirstPageChoresRunOnceHoweverManyDocumentsComplete)
{
    // Three frames complete before their page, then a second page loads.
    TestLogin login(PageUrl(L"frames.html"));
    RunLogin(login, [&](HWND hwnd, HWND popup) {
        ASSERT_TRUE(PumpUntil([&] { return PageShown(login.server, L"three frames"); }, 20000));
        NavigateTo(hwnd, PageUrl(L"second.html"));
        ASSERT_TRUE(PumpUntil([&] { return PageShown(login.server, L"The second page"); }, 20000));
        Settle(hwnd);
        EXPECT_EQ(login.firstPageRuns, 1);
        EXPECT_EQ(Text(ControlRectIn(popup, login.server)), Text(RECT{0, 60, 888, 594}));
    });
}

struct GameUrlCase {
    const wchar_t* name;
    const wchar_t* loginPage;  // the page the login opens with
    const wchar_t* navigateTo; // then navigated to, when set
    const wchar_t* gameUrl;    // the login's result; null: the login goes on
};

TEST(LoginWindow, ANavigationContainingTheGameMarkEndsTheLoginWithThatExactUrl)
{
    const GameUrlCase cases[] = {
        {L"a link the page follows", L"login-game.html", nullptr, L"play_gamecode?sid=1&svname%3D1%E5%8C%BA/x"},
        {L"mark in the path", L"login.html", L"x/play_gamecode/go?svname=%E5%8C%BA%201", L"x/play_gamecode/go?svname=%E5%8C%BA%201"},
        {L"mark in the query", L"login.html", L"second.html?to=play_gamecode", L"second.html?to=play_gamecode"},
        {L"the first of two game links", L"login-two-games.html", nullptr, L"play_gamecode?sid=1"},
        // The server list in a frame of the page: the frame's navigation counts too.
        {L"a navigation inside a frame", L"login-frame-game.html", nullptr, L"play_gamecode?sid=3&svname%3D3%E5%8C%BA/frame"},
        {L"capital letters do not count", L"login.html", L"second.html?to=PLAY_GAMECODE", nullptr},
    };
    for (const GameUrlCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestLogin login(PageUrl(c.loginPage));
        bool stillOpen = false;
        const INT_PTR result = RunLogin(login, [&](HWND hwnd, HWND) {
            if (c.navigateTo) {
                ASSERT_TRUE(PumpUntil([&] { return login.firstPageRuns == 1; }, 20000));
                NavigateTo(hwnd, PageUrl(c.navigateTo));
            }
            if (c.gameUrl && !c.navigateTo) {
                // The page leads to the game by itself; the login ends without the driver.
                EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }, 20000));
            }
            if (!c.gameUrl) {
                // The page loads like any other, and the login goes on.
                ASSERT_TRUE(PumpUntil([&] { return PageShown(login.server, L"The second page"); }, 20000));
                Settle(hwnd);
                stillOpen = ::IsWindowVisible(hwnd) && login.GetGameUrl().empty();
            }
        });
        EXPECT_EQ(result, 0);
        if (c.gameUrl)
            EXPECT_EQ(login.GetGameUrl(), PageUrl(c.gameUrl));
        else
            EXPECT_TRUE(stillOpen);
    }
}

TEST(LoginWindow, KeysGoToThePageAsTheKeyboardTableSays)
{
    TestLogin login(PageUrl(L"keys.html"));
    RunLogin(login, [&](HWND hwnd, HWND popup) {
        ASSERT_TRUE(PumpUntil([&] { return PageShown(login.server, L"takes keys"); }, 20000));
        Settle(hwnd);
        const HWND server = login.server;
        // Keys without Ctrl, addressed to the page's window.
        for (int vk : {VK_TAB, VK_SPACE, VK_ESCAPE, VK_RETURN, int('A'), int('B')})
            ::PostMessageW(server, WM_KEYDOWN, vk, 1);
        PumpUntil([&] { return login.DispatchedKeys().size() >= 3; });
        Settle(hwnd);
        // Enter and the plain letters are dispatched to the page; Space and Escape go
        // nowhere; Tab was used by the page.
        EXPECT_EQ(login.DispatchedKeys(), (std::vector<WPARAM>{VK_RETURN, 'A', 'B'}));
        // The same letters with Ctrl down.
        ::SendMessageW(hwnd, WM_TEST_CTRL, 1, 0);
        for (int vk : {'A', 'C', 'V', 'X'})
            ::PostMessageW(popup, WM_KEYDOWN, vk, 1);
        const bool allForwarded = PumpUntil([&] { return PageShown(server, L"Ctrl+88"); }, 10000);
        ::SendMessageW(hwnd, WM_TEST_CTRL, 0, 0);
        ASSERT_TRUE(allForwarded) << WindowText(server);
        Settle(hwnd);
        // Only Tab and Ctrl+A, C, V, X reach the page as accelerators.
        EXPECT_TRUE(PageShown(server, L"keys: 9 Ctrl+65 Ctrl+67 Ctrl+86 Ctrl+88")) << WindowText(server);

        // Enter and Escape on either window end nothing.
        for (HWND target : {hwnd, popup})
            for (int vk : {VK_RETURN, VK_ESCAPE, VK_MENU})
                ::PostMessageW(target, WM_KEYDOWN, vk, 1);
        PumpMessages(200);
        Settle(hwnd);
        EXPECT_TRUE(::IsWindowVisible(hwnd));
        EXPECT_TRUE(::IsWindowVisible(popup));
        EXPECT_TRUE(login.GetGameUrl().empty());
    });
}

TEST(LoginWindow, TheExitQuestionKeepsBothWindowsOnNoAndEndsOnYes)
{
    struct CloseCase {
        const wchar_t* name;
        bool fromPopup;
        bool systemClose; // the system's close rather than the close button
        bool altF4 = false; // Alt+F4 pressed, which the default procedure makes the system's close
    };
    const CloseCase cases[] = {
        {L"login window, system close", false, true},
        {L"popup, close button", true, false},
        {L"popup, system close", true, true},
        {L"login window, Alt+F4", false, true, true},
        {L"popup, Alt+F4", true, true, true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestLogin login(PageUrl(L"login.html"));
        bool ended = false;
        const INT_PTR result = RunLogin(login, [&](HWND hwnd, HWND popup) {
            const HWND target = c.fromPopup ? popup : hwnd;
            for (int answer : {IDCANCEL, IDOK}) {
                if (c.altF4) // one press, F4's scan code, the Alt context bit
                    ::PostMessageW(target, WM_SYSKEYDOWN, VK_F4, 0x203E0001);
                else if (c.systemClose)
                    ::PostMessageW(target, WM_SYSCOMMAND, SC_CLOSE, 0);
                else
                    ::PostMessageW(popup, WM_COMMAND, MAKEWPARAM(IDC_LOGIN_CLOSE, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(::GetDlgItem(popup, IDC_LOGIN_CLOSE)));
                ASSERT_TRUE(Answer(target, answer));
                if (answer == IDOK)
                    break;
                Settle(hwnd);
                EXPECT_TRUE(::IsWindowVisible(hwnd));
                EXPECT_TRUE(::IsWindowVisible(popup));
                EXPECT_TRUE(login.GetGameUrl().empty());
            }
            // The yes ends the login.
            ended = PumpUntil([&] { return !::IsWindow(hwnd); }, 10000);
        });
        EXPECT_TRUE(ended);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(login.GetGameUrl().empty());
    }
}

TEST(LoginWindow, TheMinimiseButtonMinimisesTheLoginWindowWithItsPopup)
{
    TestLogin login(PageUrl(L"login.html"));
    RunLogin(login, [&](HWND hwnd, HWND popup) {
        ::SendMessageW(popup, WM_COMMAND, MAKEWPARAM(IDC_LOGIN_MINIMIZE, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(popup, IDC_LOGIN_MINIMIZE)));
        Settle(hwnd);
        EXPECT_TRUE(::IsIconic(hwnd));
        EXPECT_FALSE(::IsWindowVisible(popup));
        ::ShowWindow(hwnd, SW_RESTORE);
        Settle(hwnd);
        EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(popup) != FALSE; }));
        const RECT rc = WindowRectOf(hwnd);
        const RECT placed = WindowRectOf(popup);
        EXPECT_EQ(placed.left, rc.left + 240);
        EXPECT_EQ(placed.top, rc.top + 60);
    });
}

// The popup on its own, with a fake owner: what it reports, and nothing more.
class FakeOwner : public login::PopupOwner {
public:
    explicit FakeOwner(std::wstring page) : m_page(std::move(page)) {}
    std::wstring LoginPageUrl() const override { return m_page; }
    void OnFirstPageLoaded() override { ++firstPages; }
    void OnGameChosen(const std::wstring& gameUrl) override { games.push_back(gameUrl); }
    void OnCloseAsked(HWND questionOwner) override { closeOwners.push_back(questionOwner); }

    int firstPages = 0;
    std::vector<std::wstring> games;
    std::vector<HWND> closeOwners;

private:
    std::wstring m_page;
};

TEST(LoginPopup, TellsItsOwnerOfTheFirstPageEveryGameAndTheClose)
{
    FakeOwner owner(PageUrl(L"login-two-games.html"));
    login::LoginPopup popup(owner);
    ASSERT_TRUE(popup.Create(nullptr));
    const HWND hwnd = popup.Handle();
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    // The page follows its two game links by itself; the popup hands over each URL
    // (which one counts is the owner's choice) and ends nothing on its own.
    ASSERT_TRUE(PumpUntil([&] { return owner.games.size() >= 2; }, 20000));
    PumpMessages(300);
    EXPECT_EQ(owner.firstPages, 1);
    EXPECT_EQ(owner.games, (std::vector<std::wstring>{PageUrl(L"play_gamecode?sid=1"), PageUrl(L"play_gamecode?sid=2")}));
    EXPECT_TRUE(::IsWindow(hwnd));
    // A page without the mark is no game.
    const size_t games = owner.games.size();
    popup.Browser()->Navigate(PageUrl(L"second.html"));
    ASSERT_TRUE(PumpUntil([&] { return PageShown(popup.Browser()->GetIEServerWindow(), L"The second page"); }, 20000));
    EXPECT_EQ(owner.games.size(), games);
    EXPECT_EQ(owner.firstPages, 1);

    // The close button and the system close both ask the owner, with the popup
    // owning any question; no question box of the popup's own appears.
    ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_LOGIN_CLOSE, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hwnd, IDC_LOGIN_CLOSE)));
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(owner.closeOwners, (std::vector<HWND>{hwnd, hwnd}));
    EXPECT_EQ(FindOwnedQuestionBox(hwnd), nullptr);
    EXPECT_TRUE(::IsWindow(hwnd));
    popup.Destroy();
}

// What the popup paints is the colour key its layered window is given, on every
// pixel but its two buttons' and the browser's: the whole background is see-through,
// whatever brush or picture it is painted with.
TEST(LoginPopup, PaintsItsWholeBackgroundInItsColourKey)
{
    FakeOwner owner(PageUrl(L"second.html"));
    login::LoginPopup popup(owner);
    ASSERT_TRUE(popup.Create(nullptr));
    const HWND hwnd = popup.Handle();
    COLORREF key = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(hwnd, &key, nullptr, &flags));
    ASSERT_TRUE(flags & LWA_COLORKEY);
    EXPECT_EQ(key, RGB(0, 255, 0));

    RECT client{};
    ::GetClientRect(hwnd, &client);
    ASSERT_EQ(client.right, login::LoginPopup::kWidth);
    ASSERT_EQ(client.bottom, login::LoginPopup::kHeight);
    const Capture painted = CaptureDrawing(client.right, client.bottom, [&](HDC dc) {
        ::PrintWindow(hwnd, dc, PW_CLIENTONLY);
    });
    const auto buttonRect = [hwnd](UINT id) {
        RECT rc = WindowRectOf(::GetDlgItem(hwnd, id));
        ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    };
    std::vector<RECT> others = {buttonRect(IDC_LOGIN_MINIMIZE), buttonRect(IDC_LOGIN_CLOSE)};
    if (const HWND page = popup.Browser()->GetIEServerWindow(); page && ::IsWindowVisible(page))
        others.push_back(ControlRectIn(hwnd, page));
    const uint32_t keyPixel = (GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key);
    int background = 0;
    int wrong = 0;
    POINT firstWrong{-1, -1};
    for (int y = 0; y < painted.height; ++y) {
        for (int x = 0; x < painted.width; ++x) {
            const POINT at{x, y};
            if (std::any_of(others.begin(), others.end(), [&](const RECT& rc) { return ::PtInRect(&rc, at); }))
                continue;
            ++background;
            if (painted.At(x, y) != keyPixel && wrong++ == 0)
                firstWrong = at;
        }
    }
    EXPECT_GT(background, painted.width * painted.height / 2);
    EXPECT_EQ(wrong, 0) << "first at " << firstWrong.x << "," << firstWrong.y << ": " << std::hex
                        << painted.At(std::max(0L, firstWrong.x), std::max(0L, firstWrong.y));
    const std::wstring folder = WindowsPathOf(TestArgument(2));
    ::CreateDirectoryW(folder.c_str(), nullptr);
    EXPECT_TRUE(SavePng(painted, folder + L"\\login-popup-background.png"));
    popup.Destroy();
}

// A design rectangle at `scale`, as the window lays it out: each edge rounded
// to the nearest pixel, so a comparison allows one pixel either way.
bool NearScaled(const RECT& actual, const RECT& design, const fw::Scale& scale)
{
    const RECT expected = scale.Px(design);
    return std::abs(actual.left - expected.left) <= 1 && std::abs(actual.top - expected.top) <= 1 &&
           std::abs(actual.right - expected.right) <= 1 && std::abs(actual.bottom - expected.bottom) <= 1;
}

RECT RelativeTo(HWND origin, RECT rc)
{
    const RECT at = WindowRectOf(origin);
    ::OffsetRect(&rc, -at.left, -at.top);
    return rc;
}

// The window, its popup, their buttons, the page's place and its zoom at `scale`.
void ExpectLaidOutAt(TestLogin& login, HWND hwnd, HWND popup, const fw::Scale& scale)
{
    EXPECT_EQ(login.window.Scale().Dpi(), scale.Dpi());
    const RECT rc = WindowRectOf(hwnd);
    EXPECT_TRUE(NearScaled(RelativeTo(hwnd, rc), RECT{0, 0, 1351, 747}, scale)) << Text(rc);
    EXPECT_TRUE(NearScaled(RelativeTo(hwnd, WindowRectOf(popup)), RECT{240, 60, 1290, 654}, scale))
        << Text(WindowRectOf(popup));
    EXPECT_TRUE(NearScaled(RelativeTo(popup, WindowRectOf(::GetDlgItem(popup, IDC_LOGIN_MINIMIZE))),
                           RECT{885, 26, 917, 60}, scale));
    EXPECT_TRUE(NearScaled(RelativeTo(popup, WindowRectOf(::GetDlgItem(popup, IDC_LOGIN_CLOSE))),
                           RECT{907, -2, 949, 42}, scale));
    EXPECT_TRUE(NearScaled(ControlRectIn(popup, login.server), RECT{0, 60, 888, 594}, scale))
        << Text(ControlRectIn(popup, login.server));
    EXPECT_EQ(login.Popup()->Browser()->Container().PageScale().Dpi(), scale.Dpi());
    // An opaque point of the artwork, scaled, still drags the window.
    const POINT inside = scale.Px(POINT{700, 400});
    EXPECT_EQ(::SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(rc.left + inside.x, rc.top + inside.y)), HTCAPTION);
}

// Run at 100 % with the other login tests, and again in prefixes of their own
// at LogPixels 144 and 192 (tests/CMakeLists.txt), on a screen where the window
// fits at the monitor's own scale.
TEST(LoginWindowScale, DrawsTheWindowItsPopupAndPageAtTheMonitorsScaleAndFollowsADpiChange)
{
    fw::EnableDpiAwareness();
    const fw::Scale scale(fw::DpiOfMonitor(fw::PrimaryMonitor().monitor));
    TestLogin login(PageUrl(L"login.html"));
    const INT_PTR result = RunLogin(login, [&](HWND hwnd, HWND popup) {
        ASSERT_TRUE(PumpUntil([&] { return login.firstPageRuns == 1; }, 20000));
        Settle(hwnd);
        {
            SCOPED_TRACE("opened");
            ExpectLaidOutAt(login, hwnd, popup, scale);
        }
        // Centred on the work area of the only monitor.
        const RECT work = fw::PrimaryMonitor().work;
        const RECT opened = WindowRectOf(hwnd);
        EXPECT_LE(std::abs((opened.left - work.left) - (work.right - opened.right)), 1);
        EXPECT_LE(std::abs((opened.top - work.top) - (work.bottom - opened.bottom)), 1);
        PumpMessages(300);
        SaveScreenshot(hwnd, (L"login_scale_" + std::to_wstring(scale.Percent()) + L".png").c_str());

        // Wine never sends WM_DPICHANGED (every monitor has one DPI there): the test
        // sends it as the system does when the window reaches a monitor of another
        // scale, with the DPI in wParam and the suggested rectangle in lParam.
        const UINT other = scale.Dpi() == 96 ? 72 : 96;
        const struct {
            const char* name;
            UINT dpi;
            bool suggests;  // lParam holds the suggested rectangle (null otherwise)
            bool fits;      // the window fits the work area at that DPI, at the suggested place
        } rows[] = {
            {"to a monitor of another scale", other, true, true},
            // Too large for this work area: the fitted scale, centred.
            {"to a scale too large for the monitor", scale.Dpi() * 3, true, false},
            // A message without its rectangle: fitted where the window stands.
            {"without a suggested rectangle", other, false, false},
            {"back to the first scale", scale.Dpi(), true, true},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            const fw::Scale to(row.dpi);
            const SIZE size = to.Px(SIZE{1351, 747});
            RECT suggested{work.left + 10, work.top + 20, work.left + 10 + size.cx, work.top + 20 + size.cy};
            ::SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(row.dpi, row.dpi),
                           row.suggests ? reinterpret_cast<LPARAM>(&suggested) : 0);
            Settle(hwnd);
            if (row.fits) {
                ExpectLaidOutAt(login, hwnd, popup, to);
                EXPECT_TRUE(SameRect(WindowRectOf(hwnd), suggested)) << Text(WindowRectOf(hwnd));
            } else {
                const fw::Scale fitted = login.window.Scale();
                EXPECT_LE(fitted.Dpi(), row.dpi);
                ExpectLaidOutAt(login, hwnd, popup, fitted);
                RECT rc = WindowRectOf(hwnd), inside{};
                ::IntersectRect(&inside, &rc, &work);
                EXPECT_TRUE(SameRect(inside, rc)) << Text(rc);
            }
        }
    });
    EXPECT_EQ(result, 0);
}

TEST(LoginWindowPlace, CentredWhereItFitsAndNeverAboveOrLeftOfTheWorkArea)
{
    const struct {
        const char* name;
        RECT work;
        POINT at;
    } cases[] = {
        {"1920 x 1080", RECT{0, 0, 1920, 1080}, POINT{284, 166}},
        {"exactly the artwork", RECT{0, 0, 1351, 747}, POINT{0, 0}},
        {"1280 x 800: too narrow", RECT{0, 0, 1280, 800}, POINT{0, 26}},
        {"1024 x 600: too small", RECT{0, 0, 1024, 600}, POINT{0, 0}},
        {"a work area below a top task bar", RECT{0, 40, 1280, 800}, POINT{0, 46}},
        {"a second screen on the left", RECT{-1280, 0, 0, 720}, POINT{-1280, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT at = login::CentredInWorkArea(c.work, SIZE{1351, 747});
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
}

TEST(LoginPageView, GivesThePageAnEmptyExternalObject)
{
    login::LoginPageView browser(nullptr, RECT{}, {});
    IDispatch* external = reinterpret_cast<IDispatch*>(&browser);
    EXPECT_EQ(browser.Container().GetExternal(&external), S_OK);
    EXPECT_EQ(external, nullptr);
}

} // namespace
