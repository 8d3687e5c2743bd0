// The game page view with the stand-in browser: navigation, new windows,
// the click handler's connection, keys, context menus and the view's lifetime.
#include "browser/GamePageView.h"
#include "browser/BrowserContainer.h"
#include "support/Live.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <mshtml.h>

#include <vector>

using namespace test_support_browser;

namespace {

// Counts destructor runs in a static so tests can tell whether destroying the window also deleted
// the object, and that the owner's delete runs it once.
class CountedView : public browser::GamePageView {
public:
    ~CountedView() override { ++deleted; }
    static int deleted;
};
int CountedView::deleted = 0;

class View : public testing::Test {
protected:
    void SetUp() override
    {
        // OLE is initialized for each test before the view makes its control, and uninitialized in
        // TearDown only after the view is deleted.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        // Both counters are static and outlive each test, so they start from zero here.
        ParentWindow::contextMenus = 0;
        CountedView::deleted = 0;
        m_view = new CountedView;
        // Launch requests and click reports are only recorded, so tests compare them with exact
        // lists.
        m_view->SetExternalLauncher([this](const std::wstring& parameters) { m_launched.push_back(parameters); });
        m_view->SetClickReporter([this](const std::wstring& text) { m_clicks.push_back(text); });
        // The window is created with an empty rectangle and then moved to fill the parent's client
        // area.
        ASSERT_TRUE(m_view->Create(L"MyWebBrowser", WS_CHILD | WS_VISIBLE, RECT{}, m_parent.get(), 10000));
        ASSERT_TRUE(m_view->MoveWindow(m_parent.Client(), false));
        ASSERT_TRUE(IsStandIn(m_view->GetWebBrowser()))
            << "the stand-in browser is not registered in the test prefix";
    }
    void TearDown() override
    {
        // The view is deleted before OleUninitialize so its COM references are released while OLE
        // is still initialized.
        delete m_view;
        ::OleUninitialize();
    }

    // The page's window, below the view.
    HWND Server() { return browser::FindIEServerBelow(::GetWindow(m_view->GetSafeHwnd(), GW_CHILD)); }
    // Loads a page and waits until the stand-in shows text of it.
    void Load(const wchar_t* page, const wchar_t* shownText)
    {
        ASSERT_TRUE(m_view->Navigate(PageUrl(page)));
        ASSERT_TRUE(testing_support::PumpUntil([&] { return WindowText(Server()).find(shownText) != std::wstring::npos; }, 20000))
            << "shown: " << testing::PrintToString(WindowText(Server()));
    }
    // Returns an empty pointer when no document is loaded; the HRESULT is not checked.
    fw::ComPtr<IDispatch> Document()
    {
        fw::ComPtr<IDispatch> document;
        m_view->GetWebBrowser()->get_Document(document.put());
        return document;
    }

    ParentWindow m_parent;
    CountedView* m_view = nullptr;
    std::vector<std::wstring> m_launched;
    std::vector<std::wstring> m_clicks;
};

TEST_F(View, IsAClippingChildThatTheLoadedPageFills)
{
    HWND hwnd = m_view->GetSafeHwnd();
    EXPECT_EQ(::GetParent(hwnd), m_parent.get());
    EXPECT_EQ(::GetDlgCtrlID(hwnd), 10000);
    EXPECT_TRUE(::GetWindowLongW(hwnd, GWL_STYLE) & WS_CLIPCHILDREN);

    // The first page's script follows a link, so the wait is for the second page's text and the
    // address must be the second page's.
    Load(L"follow.html", L"The second page");
    BSTR location = nullptr;
    m_view->GetWebBrowser()->get_LocationURL(&location);
    EXPECT_EQ(std::wstring(location), PageUrl(L"second.html")) << "the page's script followed its link";
    ::SysFreeString(location);

    for (const RECT& rect : {m_parent.Client(), RECT{0, 0, 300, 200}}) {
        ASSERT_TRUE(m_view->MoveWindow(rect, true));
        RECT page{};
        ::GetWindowRect(Server(), &page);
        EXPECT_EQ(page.right - page.left, rect.right - rect.left);
        EXPECT_EQ(page.bottom - page.top, rect.bottom - rect.top);
    }
}

TEST_F(View, NewWindowsAreCancelledAndOnlyWebAddressesAreHandedOverQuoted)
{
    // The shown status names the cancelled file: address; only the web address reaches the
    // launcher, quoted as a whole with its inner quotes escaped by a backslash.
    Load(L"popup.html", L"new window cancelled: file:");
    EXPECT_EQ(m_launched, std::vector<std::wstring>{LR"("http://127.0.0.1:18731/plain.html?who=\"x\"&-k")"});
}

TEST_F(View, EachCompletedDocumentLeavesExactlyOneClickConnection)
{
    Load(L"frames.html", L"three frames");
    fw::ComPtr<IDispatch> first = Document();
    // The frames' DocumentComplete events come before the page's own, yet only one connection to
    // the document's events is left.
    EXPECT_EQ(ConnectionCount(first.get(), __uuidof(HTMLDocumentEvents2)), 1) << "frames complete first";
    EXPECT_NE(m_view->ClickConnectionCookie(), 0u);

    Load(L"click.html", L"Text outside every link");
    fw::ComPtr<IDispatch> second = Document();
    // Loading a new page leaves the old document with no connection and the new one with exactly
    // one.
    EXPECT_EQ(ConnectionCount(first.get(), __uuidof(HTMLDocumentEvents2)), 0);
    EXPECT_EQ(ConnectionCount(second.get(), __uuidof(HTMLDocumentEvents2)), 1);
    // The page's script clicked inside the inner link, then outside every link.
    EXPECT_EQ(m_clicks, std::vector<std::wstring>{L"单击事件:/inner.html\r\n"});

    // Navigating to the same address again replaces the document, and its script clicks once more,
    // adding a second report.
    m_view->Navigate(PageUrl(L"click.html"));
    ASSERT_TRUE(testing_support::PumpUntil([&] { return m_clicks.size() == 2; }, 20000)) << "a reload reconnects as well";
    EXPECT_EQ(ConnectionCount(Document().get(), __uuidof(HTMLDocumentEvents2)), 1);
}

TEST_F(View, AClickOnAShownLinkRaisesTheDocumentsClickBeforeItNavigates)
{
    Load(L"links.html", L"Links are shown");
    ClickLinkRow(Server(), 0);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return WindowText(Server()).find(L"The second page") != std::wstring::npos; }, 20000));
    // The report came from the document's click, before the navigation it led to.
    EXPECT_EQ(m_clicks, std::vector<std::wstring>{L"单击事件:/second.html?a=1&b=2\r\n"});
}

TEST_F(View, KeysGoToThePageAndContextMenusStopAtTheView)
{
    Load(L"keys.html", L"takes keys");
    HWND server = Server();
    ::PostMessageW(server, WM_KEYDOWN, VK_TAB, 1);
    ::PostMessageW(server, WM_KEYDOWN, 'B', 1);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return WindowText(server).find(L"keys: 9 66") != std::wstring::npos; }, 20000));

    ::SetFocus(m_view->GetSafeHwnd());
    EXPECT_EQ(::GetFocus(), server) << "focus passes on to the page";

    ::SendMessageW(m_view->GetSafeHwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(server), MAKELPARAM(50, 50));
    // The view stops the context menu message, so the parent's counter stays at zero.
    EXPECT_EQ(ParentWindow::contextMenus, 0);
    // The same message to an ordinary child does travel up, so the count would show it.
    HWND plain = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, m_parent.get(), nullptr, nullptr, nullptr);
    ::SendMessageW(plain, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(plain), MAKELPARAM(50, 50));
    EXPECT_EQ(ParentWindow::contextMenus, 1);
    ::DestroyWindow(plain);
}

TEST_F(View, OutlivesItsWindowAndIsDeletedOnceByItsOwner)
{
    Load(L"plain.html", L"A plain page");
    fw::ComPtr<IDispatch> document = Document();
    HWND hwnd = m_view->GetSafeHwnd();
    HWND server = Server();

    // Destroying the window ends the view's window and the page windows below it, but not the C++
    // object.
    ASSERT_TRUE(m_view->DestroyWindow());
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_FALSE(::IsWindow(server));
    EXPECT_EQ(CountedView::deleted, 0);
    EXPECT_EQ(m_view->GetSafeHwnd(), nullptr);
    EXPECT_EQ(ConnectionCount(document.get(), __uuidof(HTMLDocumentEvents2)), 0);
    EXPECT_EQ(m_view->ClickConnectionCookie(), 0u);
    // With no window the control is gone, so navigation fails, and a second DestroyWindow fails
    // too.
    EXPECT_FALSE(m_view->Navigate(PageUrl(L"plain.html"))) << "without a window there is no control";
    EXPECT_FALSE(m_view->DestroyWindow());

    // The test's reference to the old document is dropped first; then the owner's delete runs the
    // destructor exactly once.
    document.reset();
    delete m_view;
    m_view = nullptr;
    EXPECT_EQ(CountedView::deleted, 1);
}

} // namespace
