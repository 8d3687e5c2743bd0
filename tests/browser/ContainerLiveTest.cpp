// The container around a control that really loads pages: the stand-in browser,
// which the test prefix registers for the WebBrowser class.
#include "browser/BrowserContainer.h"
#include "support/RecordingHost.h"
#include "support/Live.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <exdisp.h>

#include <memory>
#include <vector>

using namespace test_support_browser;

namespace {

using browser::BrowserContainer;

// Where the control's own window sits, in the host's client coordinates.
RECT ControlRect(browser::BrowserContainer& site, HWND host)
{
    HWND control = nullptr;
    fw::ComPtr<IOleWindow> window;
    site.GetOleObject()->QueryInterface(IID_IOleWindow, window.put_void());
    window->GetWindow(&control);
    RECT rc{};
    ::GetWindowRect(control, &rc);
    ::MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

bool ControlVisible(browser::BrowserContainer& site)
{
    HWND control = nullptr;
    fw::ComPtr<IOleWindow> window;
    site.GetOleObject()->QueryInterface(IID_IOleWindow, window.put_void());
    window->GetWindow(&control);
    return ::IsWindowVisible(control) != FALSE;
}

TEST(LiveContainer, ActivatesOncePlacesTheControlNavigatesAndTearsDown)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    FailedChecks checks;
    ParentWindow host;
    RecordingHost recorder(host.get());
    auto site = std::make_unique<BrowserContainer>(recorder);
    IWebBrowser2* web = site->GetWebBrowser();
    ASSERT_TRUE(IsStandIn(web)) << "the stand-in browser is not registered in the test prefix";

    ASSERT_TRUE(site->Activate());
    ASSERT_TRUE(site->Activate());
    EXPECT_EQ(ConnectionCount(web, DIID_DWebBrowserEvents2), 1) << "a second Activate connects nothing";
    const RECT client = host.Client();
    EXPECT_TRUE(::EqualRect(&site->CurrentRect(), &client));

    const RECT placed{30, 40, 230, 140};
    ASSERT_TRUE(site->SetBrowserRect(placed));
    RECT actual = ControlRect(*site, host.get());
    EXPECT_TRUE(::EqualRect(&actual, &placed));
    EXPECT_TRUE(ControlVisible(*site));
    ASSERT_TRUE(site->SetBrowserRect(RECT{}));
    EXPECT_FALSE(ControlVisible(*site)) << "an empty rectangle hides the control";
    ASSERT_TRUE(site->SetBrowserRect(placed));
    EXPECT_TRUE(ControlVisible(*site));

    HWND server = site->GetIEServerWindow();
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(::IsChild(host.get(), server));

    // A cancelled navigation loads nothing; the next one completes alone.
    const std::wstring game = PageUrl(L"plain.html?play_gamecode=qvrz");
    const std::wstring second = PageUrl(L"second.html");
    EXPECT_TRUE(site->Navigate(game));
    EXPECT_TRUE(site->Navigate(second));
    ASSERT_TRUE(testing_support::PumpUntil([&] { return !recorder.completed.empty(); }, 20000));
    EXPECT_EQ(recorder.completed, std::vector<std::wstring>{second});
    EXPECT_EQ(recorder.navigations, (std::vector<std::wstring>{game, second}));
    EXPECT_EQ(site->Url(), second);
    EXPECT_NE(WindowText(server).find(L"The second page"), std::wstring::npos);

    // Deleting the container disconnects the events, takes the control's window
    // down and leaves nothing holding the site.
    auto keep = fw::ComPtr<IWebBrowser2>::AddRefOf(web);
    site.reset();
    EXPECT_EQ(ConnectionCount(keep.get(), DIID_DWebBrowserEvents2), 0);
    EXPECT_FALSE(::IsWindow(server));
    EXPECT_TRUE(checks.Seen().empty()) << testing::PrintToString(checks.Seen());
    keep.reset();
    ::OleUninitialize();
}

// The zoom the page engine was last given (the stand-in's record); 0: none since
// its document loaded.
LONG PageZoom(HWND server) { return static_cast<LONG>(reinterpret_cast<INT_PTR>(::GetPropW(server, L"StandInOpticalZoom"))); }

// A page made for 96 DPI shown at a scale: the control is told the host is DPI
// aware when it activates, and the page is zoomed to the scale's percent once its
// document is there, again with each new document (the engine starts each at its
// default), and at once when the scale changes.
TEST(LiveContainer, ThePageIsZoomedToItsScaleAfterEachDocumentAndEachChange)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    {
        ParentWindow host;
        RecordingHost recorder(host.get());
        auto site = std::make_unique<BrowserContainer>(recorder);
        ASSERT_TRUE(IsStandIn(site->GetWebBrowser())) << "the stand-in browser is not registered in the test prefix";
        site->SetPageScale(fw::Scale(144));
        ASSERT_TRUE(site->Activate());
        const HWND server = site->GetIEServerWindow();
        ASSERT_NE(server, nullptr);
        const auto flags = reinterpret_cast<UINT_PTR>(::GetPropW(server, L"StandInHostFlags"));
        EXPECT_NE(flags & DOCHOSTUIFLAG_DPI_AWARE, 0u);
        EXPECT_EQ(PageZoom(server), 0) << "no document yet";

        struct Step {
            const char* what;
            UINT dpi;            // 0: no change
            const wchar_t* page; // null: no navigation
            LONG zoom;
        };
        const Step steps[] = {
            {"first document at 150 %", 0, L"plain.html", 150},
            {"moved to 200 %", 192, nullptr, 200},
            {"a new document at 200 %", 0, L"second.html", 200},
            {"back to 100 %", 96, nullptr, 100},
            {"a new document at 100 %", 0, L"plain.html", 100},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            if (step.dpi)
                site->SetPageScale(fw::Scale(step.dpi));
            if (step.page) {
                recorder.completed.clear();
                ASSERT_TRUE(site->Navigate(PageUrl(step.page)));
                ASSERT_TRUE(testing_support::PumpUntil([&] { return !recorder.completed.empty(); }, 20000));
            }
            EXPECT_EQ(PageZoom(server), step.zoom);
        }
    }
    ::OleUninitialize();
}

TEST(LiveContainer, AClickOnAShownLinkIsANavigationThatTheSiteCanCancel)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    {
        ParentWindow host;
        RecordingHost recorder(host.get());
        BrowserContainer site(recorder);
        ASSERT_TRUE(IsStandIn(site.GetWebBrowser())) << "the stand-in browser is not registered in the test prefix";
        ASSERT_TRUE(site.Activate());
        const std::wstring page = PageUrl(L"links.html");
        EXPECT_TRUE(site.Navigate(page));
        ASSERT_TRUE(testing_support::PumpUntil([&] { return !recorder.completed.empty(); }, 20000));
        HWND server = site.GetIEServerWindow();

        ClickLinkRow(server, 0, 1); // pressed on one link, released on another: no click
        ClickLinkRow(server, 2); // below the last link
        ClickLinkRow(server, 1); // the game link: resolved, entities decoded, cancelled by the site
        ASSERT_TRUE(testing_support::PumpUntil([&] { return recorder.navigations.size() == 2; }, 20000));
        EXPECT_EQ(recorder.navigations[1], PageUrl(L"plain.html?play_gamecode=qvrz&svname=1%E5%8C%BA"));

        ClickLinkRow(server, 0);
        ASSERT_TRUE(testing_support::PumpUntil([&] { return recorder.completed.size() == 2; }, 20000));
        const std::wstring second = PageUrl(L"second.html?a=1&b=2");
        EXPECT_EQ(recorder.navigations, (std::vector<std::wstring>{page, recorder.navigations[1], second}));
        EXPECT_EQ(recorder.completed, (std::vector<std::wstring>{page, second}));
        EXPECT_NE(WindowText(server).find(L"The second page"), std::wstring::npos);
    }
    ::OleUninitialize();
}

} // namespace
