// The game host as a real process: Orvane.exe started with "-frameWnd=" and
// "-gameurl=" places its window over a frame window of another process (this
// test program), shows the page with the stand-in browser, answers the frame's
// messages and ends with the frame. The same runs in the child form too, with
// this test program as the host. Pages come from a loopback server in this
// program, which records what the host asked for.
// Winsock must come before windows.h.
#include "LoopbackServer.h"

#include "browser/BrowserContainer.h"
#include "frame/GameHostEmbedding.h"
#include "frame/GameHostProtocol.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/TestSupport.h"
#include "ui/SkinnedWindow.h"

#include "GameHostTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

using namespace testing_support;

namespace {

bool Shows(HWND host, const std::wstring& text, DWORD limitMs = 20000)
{
    return PumpUntil([&] { return PageText(host).find(text) != std::wstring::npos; }, limitMs);
}

std::string Describe(const RECT& rc)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%ld,%ld)-(%ld,%ld)", rc.left, rc.top, rc.right, rc.bottom);
    return text;
}

// The area the host takes in either form: the frame's client area below the strip
// (or all of it), in the frame's client coordinates for a child and the screen's
// for a popup.
TEST(GameHostArea, IsTheClientAreaBelowTheStripInTheCoordinatesOfEachForm)
{
    FrameWindow frame(60, 40, 800, 600);
    const POINT origin = ScreenPoint(frame.get(), 0, 0);
    // The strip's height follows the frame's scale (30 units: 45 pixels at 150 %).
    const struct {
        frame::HostEmbedding how;
        bool fullScreen;
        UINT dpi;
        RECT expected;
    } cases[] = {
        {frame::HostEmbedding::Child, false, 96, {0, 30, 800, 600}},
        {frame::HostEmbedding::Child, true, 96, {0, 0, 800, 600}},
        {frame::HostEmbedding::OwnedPopup, false, 96, {origin.x, origin.y + 30, origin.x + 800, origin.y + 600}},
        {frame::HostEmbedding::OwnedPopup, true, 96, {origin.x, origin.y, origin.x + 800, origin.y + 600}},
        {frame::HostEmbedding::Child, false, 144, {0, 45, 800, 600}},
        {frame::HostEmbedding::Child, true, 192, {0, 0, 800, 600}},
        {frame::HostEmbedding::OwnedPopup, false, 192, {origin.x, origin.y + 60, origin.x + 800, origin.y + 600}},
    };
    for (const auto& c : cases) {
        const RECT area = frame::GameHostArea(frame.get(), c.fullScreen, c.how, fw::Scale(c.dpi));
        EXPECT_TRUE(SameRect(area, c.expected)) << Describe(area) << " for form " << static_cast<int>(c.how)
                                                << " full screen " << c.fullScreen << " at " << c.dpi;
    }
    // Without a scale, the one the system gives the frame (one DPI for every monitor here).
    EXPECT_TRUE(SameRect(frame::GameHostArea(frame.get(), false, frame::HostEmbedding::Child), RECT{0, 30, 800, 600}));
    // A popup stays hidden over a hidden or minimised frame; a child is left to the system.
    EXPECT_TRUE(frame::GameHostMayShow(frame.get(), frame::HostEmbedding::OwnedPopup));
    ::ShowWindow(frame.get(), SW_HIDE);
    EXPECT_FALSE(frame::GameHostMayShow(frame.get(), frame::HostEmbedding::OwnedPopup));
    EXPECT_TRUE(frame::GameHostMayShow(frame.get(), frame::HostEmbedding::Child));
}

// Under Wine the frame comes forward on the screen when it becomes active, and a
// window it opens (a question, the cover panel) shows on top but comes after the
// popup host in Wine's own order: both call for the host to be raised again. The
// player going to another program does not.
TEST(GameHostRaise, FollowsTheFrameAndItsOwnWindowsButNotOtherPrograms)
{
    FrameWindow frame(60, 40, 800, 600);
    const RECT small{100, 100, 200, 200};
    TestWindow host(L"STATIC", WS_POPUP, small, frame.get());
    TestWindow question(L"STATIC", WS_POPUP, small, frame.get());
    TestWindow other(L"STATIC", WS_POPUP, small);
    const struct {
        frame::HostEmbedding how;
        HWND hostWindow;
        WPARAM state;
        HWND otherWindow;
        bool raise;
    } cases[] = {
        {frame::HostEmbedding::OwnedPopup, host.get(), WA_ACTIVE, other.get(), true},
        {frame::HostEmbedding::OwnedPopup, host.get(), WA_CLICKACTIVE, nullptr, true},
        {frame::HostEmbedding::OwnedPopup, host.get(), WA_INACTIVE, question.get(), true},
        {frame::HostEmbedding::OwnedPopup, host.get(), WA_INACTIVE, host.get(), false},
        {frame::HostEmbedding::OwnedPopup, host.get(), WA_INACTIVE, other.get(), false},
        {frame::HostEmbedding::OwnedPopup, host.get(), WA_INACTIVE, nullptr, false},
        {frame::HostEmbedding::OwnedPopup, nullptr, WA_ACTIVE, nullptr, false},
        {frame::HostEmbedding::Child, host.get(), WA_ACTIVE, nullptr, false},
        {frame::HostEmbedding::Child, host.get(), WA_INACTIVE, question.get(), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(frame::FrameActivationReachesGameHost(frame.get(), c.state, c.otherWindow, c.hostWindow, c.how),
                  c.raise)
            << "case " << i;
    }
}

// The host as the player's machine runs it: Orvane.exe, in the form the system
// chooses (an owned popup under Wine).
class GameHost : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.Listening()); }

    // The program that runs the host: Orvane.exe, or this test program running
    // the host's own code in the child form.
    virtual std::wstring HostExe() const { return OrvaneExe(); }

    // Starts the host for `frame` with the command line the launcher builds, and
    // waits for its ATTACH.
    HWND StartAndAttach(FrameWindow& frame, const std::wstring& target)
    {
        const std::wstring line = frame::GameHostCommandLine(HostExe(), frame.get(), m_server.Url(target));
        const auto started = Clock::now();
        if (!m_host.Start(line))
            return nullptr;
        if (!PumpUntil([&] { return frame.Attached() != nullptr; }, 30000))
            return nullptr;
        const double ms = MillisecondsSince(started);
        std::printf("game host: process start to ATTACH %.0f ms\n", ms);
        RecordProperty("start_to_attach_ms", static_cast<int>(ms));
        return frame.Attached();
    }

    LoopbackServer m_server;
    HostProcess m_host;
};

// The same host in each form: the popup of Orvane.exe, and the child form
// (Windows' own) run by this test program, whose geometry and messages are
// checked; Wine draws no child window of another process, so only the popup's
// pixels are looked at.
class GameHostInEachForm : public GameHost, public testing::WithParamInterface<frame::HostEmbedding> {
protected:
    void SetUp() override
    {
        GameHost::SetUp();
        if (Child())
            m_childForm = std::make_unique<ChildHostForm>();
    }
    void TearDown() override
    {
        m_host.Terminate();
        m_childForm.reset();
    }
    std::wstring HostExe() const override { return Child() ? OwnPath() : OrvaneExe(); }
    bool Child() const { return GetParam() == frame::HostEmbedding::Child; }

    // The host over the frame's page area, in the form this run asked for.
    bool HostInPageArea(HWND host, HWND frame, bool fullScreen) const
    {
        return testing_support::HostInPageArea(host, frame, fullScreen, GetParam());
    }

    std::unique_ptr<ChildHostForm> m_childForm;
};

std::string FormName(const testing::TestParamInfo<frame::HostEmbedding>& info) { return HostFormName(info.param); }

INSTANTIATE_TEST_SUITE_P(Forms, GameHostInEachForm,
                         testing::Values(frame::HostEmbedding::OwnedPopup, frame::HostEmbedding::Child), FormName);

TEST_P(GameHostInEachForm, SitsOverTheFrameBelowTheStripAndFollowsItsLayout)
{
    m_server.SetPage("/game", "<html><body><p>The game page of the host test.</p></body></html>");
    FrameWindow frame(60, 40, 800, 600);
    HWND host = StartAndAttach(frame, L"/game");
    ASSERT_TRUE(host) << "no ATTACH from the host";

    // ATTACH carries the host's own dialog, inside (or owned by) the frame.
    EXPECT_EQ(ProcessOf(host), m_host.Id());
    EXPECT_EQ(::GetParent(host), frame.get());
    const bool child = (::GetWindowLongW(host, GWL_STYLE) & WS_CHILD) != 0;
    EXPECT_EQ(child, Child()) << "the form asked for";
    EXPECT_EQ(::IsChild(frame.get(), host) != FALSE, Child());
    if (!Child()) {
        EXPECT_EQ(child, frame::GameHostEmbedding() == frame::HostEmbedding::Child) << "the form this platform needs";
    }
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(host) != FALSE; }, 5000));

    // The view fills the host and shows the page.
    HWND view = ::GetDlgItem(host, IDC_GAME_VIEW);
    ASSERT_TRUE(view);
    wchar_t name[64] = {};
    ::GetWindowTextW(view, name, 64);
    EXPECT_STREQ(name, L"MyWebBrowser");
    EXPECT_TRUE(SameRect(ScreenRect(view), ScreenRect(host)));
    EXPECT_TRUE(Shows(host, L"The game page of the host test."));

    // Below the strip: the strip shows the frame, the rest the page.
    EXPECT_TRUE(HostInPageArea(host, frame.get(), false)) << Describe(RectInClientOf(host, frame.get()));
    if (!Child()) {
        // (A point right of the page's text lines.)
        EXPECT_TRUE(ShowsPage(frame.get(), 760, 200)) << "the host is not drawn over the frame";
        EXPECT_TRUE(ShowsFrameColour(frame.get(), 760, 10));
    }

    // RELAYOUT 1 covers the whole client area, 0 puts the strip back.
    EXPECT_EQ(::SendMessageW(host, frame::WM_GAMEWND_RELAYOUT, 1, 0), 0);
    EXPECT_TRUE(HostInPageArea(host, frame.get(), true)) << Describe(RectInClientOf(host, frame.get()));
    if (!Child()) {
        EXPECT_TRUE(ShowsPage(frame.get(), 760, 10));
    }
    ::SendMessageW(host, frame::WM_GAMEWND_RELAYOUT, 0, 0);
    EXPECT_TRUE(HostInPageArea(host, frame.get(), false)) << Describe(RectInClientOf(host, frame.get()));
    if (!Child()) {
        EXPECT_TRUE(PumpUntil([&] { return ShowsFrameColour(frame.get(), 760, 10); }, 5000));
    }

    // The frame on a monitor of another scale tells its DPI with the re-fit: the
    // host leaves the strip's scaled height free and zooms its page to the scale.
    for (const auto& [dpi, zoom] : {std::pair{144u, 150}, std::pair{192u, 200}, std::pair{96u, 100}}) {
        SCOPED_TRACE(dpi);
        ::SendMessageW(host, frame::WM_GAMEWND_RELAYOUT, 0, static_cast<LPARAM>(dpi));
        EXPECT_EQ(RectInClientOf(host, frame.get()).top, fw::Scale(dpi).Px(ui::kTitleStripHeight));
        const HWND server = browser::FindIEServerBelow(::GetWindow(view, GW_CHILD));
        ASSERT_TRUE(server);
        EXPECT_EQ(reinterpret_cast<INT_PTR>(::GetPropW(server, L"StandInOpticalZoom")), zoom);
    }

    // A popup host moved by the system to a monitor of another scale hears it
    // (sent here as Windows sends it; Wine never does) and zooms its page; the
    // frame's next re-fit gives its place and scale back.
    if (!Child()) {
        const RECT at = ScreenRect(host);
        ::SendMessageW(host, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&at));
        const HWND server = browser::FindIEServerBelow(::GetWindow(view, GW_CHILD));
        ASSERT_TRUE(server);
        EXPECT_EQ(reinterpret_cast<INT_PTR>(::GetPropW(server, L"StandInOpticalZoom")), 150);
        ::SendMessageW(host, frame::WM_GAMEWND_RELAYOUT, 0, 96);
        EXPECT_EQ(reinterpret_cast<INT_PTR>(::GetPropW(server, L"StandInOpticalZoom")), 100);
        EXPECT_TRUE(HostInPageArea(host, frame.get(), false));
    }

    // A frame that moved and re-fits its host finds it over its client area again.
    ::SetWindowPos(frame.get(), nullptr, 130, 90, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    if (Child()) {
        const RECT moved = RectInClientOf(host, frame.get());
        EXPECT_EQ(moved.left, 0) << "a child moves with its parent by itself";
        EXPECT_EQ(moved.top, ui::kTitleStripHeight);
    }
    ::SendMessageW(host, frame::WM_GAMEWND_RELAYOUT, 0, 0);
    EXPECT_TRUE(HostInPageArea(host, frame.get(), false)) << Describe(RectInClientOf(host, frame.get()));
    EXPECT_TRUE(SameRect(ScreenRect(view), ScreenRect(host))) << "the view follows the host's size";
    if (!Child()) {
        EXPECT_TRUE(ShowsPage(frame.get(), 660, 400));
    }

    // A popup host hides with a hidden frame and comes back with it; a child
    // stays shown inside its hidden parent, which hides it on the screen.
    ::ShowWindow(frame.get(), SW_HIDE);
    ::SendMessageW(host, frame::WM_GAMEWND_RELAYOUT, 0, 0);
    EXPECT_FALSE(::IsWindowVisible(host));
    EXPECT_EQ((::GetWindowLongW(host, GWL_STYLE) & WS_VISIBLE) != 0, Child());
    ::ShowWindow(frame.get(), SW_SHOWNA);
    ::SendMessageW(host, frame::WM_GAMEWND_RELAYOUT, 0, 0);
    EXPECT_TRUE(::IsWindowVisible(host));
    EXPECT_TRUE(HostInPageArea(host, frame.get(), false));
    if (!Child()) {
        EXPECT_TRUE(ShowsPage(frame.get(), 660, 400));
        PumpMessages(300);
        SavePng(CaptureScreen(ScreenRect(frame.get())), OutputFolder() + L"\\game-host-over-test-frame.png");
    }

    ::SendMessageW(host, WM_CLOSE, 0, 0);
    EXPECT_EQ(m_host.WaitForExit(10000), 0u);
}

TEST_P(GameHostInEachForm, ReloadAndF5GoBackToTheStartUrlAndEnterAndEscapeReachThePage)
{
    // The start page moves on at once, so every reload shows up as a request for
    // the start page followed by one for the other page.
    m_server.SetPage("/start", "<html><body><!-- standin: follow away --><p>Start page.</p>"
                               "<a id=\"away\" href=\"/elsewhere\">away</a></body></html>");
    m_server.SetPage("/elsewhere", "<html><body><p>Somewhere else.</p></body></html>");
    FrameWindow frame(60, 40, 800, 600);
    HWND host = StartAndAttach(frame, L"/start");
    ASSERT_TRUE(host);
    ASSERT_TRUE(Shows(host, L"Somewhere else."));
    EXPECT_EQ(m_server.Count("/start"), 1);

    ::PostMessageW(host, frame::WM_GAMEWND_RELOAD, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return m_server.Count("/start") == 2 && m_server.Count("/elsewhere") == 2; }))
        << "RELOAD loads the start URL";

    auto pageWindow = [&] { return browser::FindIEServerBelow(::GetDlgItem(host, IDC_GAME_VIEW)); };
    ASSERT_TRUE(Shows(host, L"Somewhere else."));
    ::PostMessageW(pageWindow(), WM_KEYDOWN, VK_F5, 0);
    EXPECT_TRUE(PumpUntil([&] { return m_server.Count("/start") == 3 && m_server.Count("/elsewhere") == 3; }))
        << "F5 in the page loads the start URL";

    // Enter and Escape go to the page (which records them) and leave the host as it is.
    ASSERT_TRUE(Shows(host, L"Somewhere else."));
    ::PostMessageW(pageWindow(), WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageW(pageWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(Shows(host, L"keys: 13 27", 10000)) << testing::PrintToString(PageText(host));
    EXPECT_EQ(PageText(host).find(L"116"), std::wstring::npos) << "F5 never reached the page";
    EXPECT_TRUE(::IsWindowVisible(host));
    EXPECT_FALSE(m_host.HasExited());
    EXPECT_EQ(m_server.Count("/start"), 3);

    ::SendMessageW(host, WM_CLOSE, 0, 0);
    EXPECT_EQ(m_host.WaitForExit(10000), 0u);
}

TEST_P(GameHostInEachForm, EndsWithStatusZeroWhenTheFrameClosesItOrGoes)
{
    enum class Ending { CloseMessage, FrameDestroyed, FrameProcessKilled };
    const struct {
        const char* what;
        Ending ending;
    } cases[] = {
        {"WM_CLOSE from the frame", Ending::CloseMessage},
        // The watcher notices within half a second and closes the host window.
        {"frame window destroyed without a word", Ending::FrameDestroyed},
        {"frame's process killed", Ending::FrameProcessKilled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame lives in this process, or in a process of its own that can be killed.
        std::unique_ptr<FrameWindow> frame;
        std::unique_ptr<FrameProcess> frameProcess;
        HWND frameWnd = nullptr;
        if (c.ending == Ending::FrameProcessKilled) {
            frameProcess = std::make_unique<FrameProcess>();
            frameWnd = frameProcess->Window();
        } else {
            frame = std::make_unique<FrameWindow>(60, 40, 800, 600);
            frameWnd = frame->get();
        }
        ASSERT_TRUE(frameWnd) << "no frame window";
        HostProcess host;
        ASSERT_TRUE(host.Start(frame::GameHostCommandLine(HostExe(), frameWnd, m_server.Url(L"/game"))));
        HWND hostWnd = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (hostWnd = HostWindowOf(host.Id(), frameWnd)) != nullptr; }, 30000));
        ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(hostWnd) != FALSE; }, 5000));

        const auto ended = Clock::now();
        switch (c.ending) {
        case Ending::CloseMessage:
            ::SendMessageW(hostWnd, WM_CLOSE, 0, 0);
            break;
        case Ending::FrameDestroyed:
            frame.reset();
            break;
        case Ending::FrameProcessKilled:
            frameProcess->Kill();
            break;
        }
        EXPECT_EQ(host.WaitForExit(10000), 0u);
        std::printf("game host: %s, ended after %.0f ms\n", c.what, MillisecondsSince(ended));
    }
}

TEST_F(GameHost, HandleThatNamesNoWindowEndsTheHostAtOnce)
{
    HWND gone = nullptr;
    {
        FrameWindow frame(60, 40, 200, 200);
        gone = frame.get();
    }
    ASSERT_FALSE(::IsWindow(gone));
    const auto started = Clock::now();
    ASSERT_TRUE(m_host.Start(frame::GameHostCommandLine(OrvaneExe(), gone, m_server.Url(L"/game"))));
    EXPECT_EQ(m_host.WaitForExit(10000), 0u);
    std::printf("game host: a handle naming no window ended it after %.0f ms\n", MillisecondsSince(started));
    EXPECT_TRUE(m_server.Requests().empty()) << "no page was loaded";
}

TEST_F(GameHost, CookieSwitchInTheGameUrlReachesThePageWholeAndSetsNoCookie)
{
    const struct {
        const char* what;
        bool builtByFrame;   // the frame's builder, or a hand-made line with a real switch
        const wchar_t* target;
        const char* requested;
        bool planted;  // whether the request carries the cookie "planted=1"
    } cases[] = {
        {"URL holding the switch", true, L"/page?x=-spCookie=planted=1", "/page?x=%2DspCookie=planted=1", false},
        {"URL ending in -u", true, L"/page?x=-u", "/page?x=%2Du", false},
        // The switch itself still hands its cookie over: the check above can see one.
        {"real switch", false, L"/page?y=1", "/page?y=1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameWindow frame(60, 40, 800, 600);
        const std::wstring line =
            c.builtByFrame ? frame::GameHostCommandLine(OrvaneExe(), frame.get(), m_server.Url(c.target))
                           : L"\"" + OrvaneExe() + L"\" -frameWnd=" +
                                 std::to_wstring(reinterpret_cast<LONG_PTR>(frame.get())) + L" -gameurl=" +
                                 m_server.Url(c.target) + L" -spCookie=planted=1";
        const size_t before = m_server.Requests().size();
        HostProcess host;
        ASSERT_TRUE(host.Start(line));
        ASSERT_TRUE(PumpUntil([&] { return frame.Attached() != nullptr; }, 30000));
        ASSERT_TRUE(PumpUntil([&] { return m_server.Requests().size() > before; }, 20000));
        const LoopbackServer::Request request = m_server.Requests()[before];
        EXPECT_EQ(request.target.substr(0, std::strlen(c.requested)), c.requested);
        // (Other tests may leave cookies of their own for this address in the prefix.)
        EXPECT_EQ(request.cookie.find("planted=1") != std::string::npos, c.planted) << request.cookie;
        ::SendMessageW(frame.Attached(), WM_CLOSE, 0, 0);
        EXPECT_EQ(host.WaitForExit(10000), 0u);
    }
}

// A signed game URL far longer than a 1024-character buffer: the host started
// with the launcher's command line asks the page's server for all of it.
TEST_F(GameHost, ALongSignedGameUrlReachesTheServerWhole)
{
    const std::string front = "/play_gamecode?sid=1&svname%3D1%E5%8C%BA&sign=";
    std::string target = front;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%2B_.";
    const size_t wanted = 1200 - m_server.Url(L"").size();
    for (size_t i = 0; target.size() < wanted; ++i)
        target += alphabet[(i * 7) % alphabet.size()];
    target.back() = 'Z';  // the end of the address is what a cut would lose
    m_server.SetPage("/play_gamecode", "<html><body><p>Signed game page.</p></body></html>");
    const std::wstring url = m_server.Url(std::wstring(target.begin(), target.end()));
    ASSERT_EQ(url.size(), 1200u);

    FrameWindow frame(60, 40, 800, 600);
    HWND host = StartAndAttach(frame, std::wstring(target.begin(), target.end()));
    ASSERT_TRUE(host) << "no ATTACH from the host";
    ASSERT_TRUE(PumpUntil([&] { return !m_server.Requests().empty(); }, 20000));
    EXPECT_EQ(m_server.Requests().front().target, target);
    EXPECT_TRUE(Shows(host, L"Signed game page."));
    ::SendMessageW(host, WM_CLOSE, 0, 0);
    EXPECT_EQ(m_host.WaitForExit(10000), 0u);
}

} // namespace
