// The browser container's own answers: its interface table, the fixed answers
// of the site interfaces, event dispatch from hand-built DISPPARAMS to its host,
// the host's rules, the count check at deletion, and the document-window lookup.
// None of it needs the control to load anything.
#include "browser/BrowserContainer.h"
#include "support/RecordingHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <exdispid.h>

#include <optional>
#include <string>
#include <vector>

using browser::BrowserContainer;

namespace {

// A plain top-level window as host.
struct HostWindow : testing_support::TestWindow {
    HostWindow() : TestWindow(L"STATIC", WS_OVERLAPPEDWINDOW, RECT{10, 10, 310, 210}, nullptr, nullptr, L"host") {}
};

using test_support_browser::FailedChecks;
using test_support_browser::RecordingHost;

// DISPPARAMS for an event, with arguments given in the event's own order; they
// are stored reversed, as the control delivers them.
class EventArgs {
public:
    // The BSTR stays owned by m_strings and the inner VARIANT by m_inner; the outer by-reference
    // slot is only pointed at it in Invoke, because m_inner may reallocate while later arguments
    // are still being added.
    EventArgs& Url(const wchar_t* url) // a by-reference VARIANT holding a BSTR
    {
        m_strings.push_back(::SysAllocString(url));
        VARIANT inner;
        inner.vt = VT_BSTR;
        inner.bstrVal = m_strings.back();
        m_inner.push_back(inner);
        return Push(VT_BYREF | VT_VARIANT);
    }
    // A by-value BSTR argument, as NewWindow3 passes its two addresses; the string stays owned by
    // m_strings, and the receiver reads it without taking it over.
    EventArgs& Bstr(const wchar_t* text)
    {
        m_strings.push_back(::SysAllocString(text));
        VARIANT v;
        v.vt = VT_BSTR;
        v.bstrVal = m_strings.back();
        m_args.push_back(v);
        return *this;
    }
    // Invoke points the slot at the public cancel member, so every Cancel in one EventArgs shares
    // that single flag, and the test reads the receiver's write from it afterwards.
    EventArgs& Cancel() { return Push(VT_BYREF | VT_BOOL); }
    // VT_EMPTY fills a position the receiver should ignore, so that the arguments under test land
    // at the index the event defines.
    EventArgs& Other()
    {
        VARIANT v;
        v.vt = VT_EMPTY;
        m_args.push_back(v);
        return *this;
    }
    // Only the strings are freed; the VARIANTs just point at them and are not cleared, so nothing
    // is released twice.
    ~EventArgs()
    {
        for (BSTR s : m_strings)
            ::SysFreeString(s);
    }

    // For Other().Cancel() the receiver sees cArgs 2, with rgvarg[0] pointing at cancel and
    // rgvarg[1] empty; there are no named arguments, result or exception info.
    HRESULT Invoke(IDispatch& sink, DISPID id)
    {
        // By-reference arguments point into our own storage.
        size_t nextInner = 0;
        // Inner VARIANTs are handed out in the order Url was called; pointers are set only here,
        // once all vectors have their final size.
        for (auto& v : m_args) {
            if (v.vt == (VT_BYREF | VT_VARIANT))
                v.pvarVal = &m_inner[nextInner++];
            else if (v.vt == (VT_BYREF | VT_BOOL))
                v.pboolVal = &cancel;
        }
        // The copies keep the pointers set above, so a write through pboolVal still lands in
        // cancel and not in the reversed vector.
        std::vector<VARIANT> reversed(m_args.rbegin(), m_args.rend());
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        return sink.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }

    // Starts false, so a VARIANT_TRUE after Invoke can only come from the receiver writing through
    // a by-reference Cancel.
    VARIANT_BOOL cancel = VARIANT_FALSE;

private:
    // The pointer stays null until Invoke fills it; an argument of this kind is never read before
    // then.
    EventArgs& Push(VARTYPE vt)
    {
        VARIANT v;
        v.vt = vt;
        v.byref = nullptr;
        m_args.push_back(v);
        return *this;
    }
    std::vector<BSTR> m_strings;
    std::vector<VARIANT> m_inner;
    std::vector<VARIANT> m_args;
};

// Members are built in declaration order (window, then a recorder over its handle, then the
// container over the recorder) and destroyed in reverse, so the container goes before what it
// refers to.
class Container : public testing::Test {
protected:
    void SetUp() override
    {
        // Addresses the container hands over are collected in m_launched; the new-window tests
        // read it to see what left and how it was quoted.
        m_site.SetExternalLauncher([this](const std::wstring& parameters) { m_launched.push_back(parameters); });
    }

    HostWindow m_host;
    RecordingHost m_recorder{m_host.get()};
    BrowserContainer m_site{m_recorder};
    std::vector<std::wstring> m_launched;
};

TEST_F(Container, AnswersItsInterfacesWithOneIdentityAndCount)
{
    IUnknown* identity = static_cast<IDispatch*>(&m_site);
    struct Case {
        const IID* iid;
        void* expected;
    };
    // A nullptr entry must be refused. IUnknown and IDispatch share one pointer, IOleWindow is
    // answered through the in-place site and IOleInPlaceUIWindow through the frame.
    const Case table[] = {
        {&IID_IUnknown, static_cast<IDispatch*>(&m_site)},
        {&IID_IDispatch, static_cast<IDispatch*>(&m_site)},
        {&IID_IOleClientSite, static_cast<IOleClientSite*>(&m_site)},
        {&IID_IDocHostUIHandler, static_cast<IDocHostUIHandler*>(&m_site)},
        {&IID_IOleWindow, static_cast<IOleInPlaceSite*>(&m_site)},
        {&IID_IOleInPlaceSite, static_cast<IOleInPlaceSite*>(&m_site)},
        {&IID_IOleInPlaceFrame, static_cast<IOleInPlaceFrame*>(&m_site)},
        {&IID_IOleInPlaceUIWindow, static_cast<IOleInPlaceFrame*>(&m_site)},
        {&DIID_DWebBrowserEvents2, nullptr},
        {&IID_IOleCommandTarget, nullptr},
        {&IID_IServiceProvider, nullptr},
        {&IID_IOleInPlaceActiveObject, nullptr},
    };
    // Reads the count without changing it: AddRef returns the new count, so one less is the count
    // before, and the matching Release undoes it.
    const ULONG base = m_site.AddRef() - 1;
    m_site.Release();
    for (const Case& c : table) {
        // p starts non-null so a refused query is seen to write null into it.
        void* p = &m_site;
        const HRESULT hr = m_site.QueryInterface(*c.iid, &p);
        EXPECT_EQ(p, c.expected);
        if (!c.expected) {
            EXPECT_EQ(hr, E_NOINTERFACE);
            continue;
        }
        EXPECT_EQ(hr, S_OK);
        // Every interface's IUnknown leads back to the same object and count.
        auto* unknown = static_cast<IUnknown*>(p);
        IUnknown* back = nullptr;
        ASSERT_EQ(unknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)), S_OK);
        EXPECT_EQ(back, identity);
        EXPECT_EQ(back->Release(), base + 1);
        EXPECT_EQ(unknown->Release(), base);
    }
    // A null out pointer is refused before any interface is looked up.
    EXPECT_EQ(m_site.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(Container, GivesTheFixedSiteAnswers)
{
    IOleClientSite& client = m_site;
    // Both start as non-null values only, never used as objects, so the site is seen to write null
    // when it fails.
    IMoniker* moniker = reinterpret_cast<IMoniker*>(&m_site);
    IOleContainer* container = reinterpret_cast<IOleContainer*>(&m_site);
    EXPECT_EQ(client.SaveObject(), S_OK);
    EXPECT_EQ(client.GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, &moniker), E_NOTIMPL);
    EXPECT_EQ(moniker, nullptr);
    EXPECT_EQ(client.GetContainer(&container), E_FAIL);
    EXPECT_EQ(container, nullptr);
    EXPECT_EQ(client.ShowObject(), S_OK);
    EXPECT_EQ(client.OnShowWindow(TRUE), S_OK);
    EXPECT_EQ(client.RequestNewObjectLayout(), S_OK);

    IOleInPlaceSite& site = m_site;
    HWND wnd = nullptr;
    EXPECT_EQ(site.GetWindow(&wnd), S_OK);
    EXPECT_EQ(wnd, m_host.get());
    EXPECT_EQ(site.ContextSensitiveHelp(TRUE), E_NOTIMPL);
    EXPECT_EQ(site.CanInPlaceActivate(), S_FALSE) << "not before Activate";
    EXPECT_EQ(site.Scroll(SIZE{1, 1}), E_NOTIMPL);
    // Each activation notice is merely acknowledged with S_OK.
    for (HRESULT hr : {site.OnInPlaceActivate(), site.OnUIActivate(), site.OnUIDeactivate(FALSE),
                       site.OnInPlaceDeactivate(), site.DiscardUndoState(), site.DeactivateAndUndo()})
        EXPECT_EQ(hr, S_OK);
    const RECT wish{1, 2, 3, 4};
    EXPECT_EQ(site.OnPosRectChange(&wish), S_OK);
    EXPECT_NE(m_site.CurrentRect().right, 3) << "the control's wish is not applied";

    IOleInPlaceFrame& frame = m_site;
    wnd = nullptr;
    EXPECT_EQ(frame.GetWindow(&wnd), S_OK);
    EXPECT_EQ(wnd, m_host.get());
    // Border space and the active object are accepted with null arguments; every menu, status and
    // accelerator call in the loop below is refused.
    EXPECT_EQ(frame.RequestBorderSpace(nullptr), S_OK);
    EXPECT_EQ(frame.SetBorderSpace(nullptr), S_OK);
    EXPECT_EQ(frame.SetActiveObject(nullptr, nullptr), S_OK);
    MSG msg{};
    for (HRESULT hr : {frame.InsertMenus(nullptr, nullptr), frame.SetMenu(nullptr, nullptr, nullptr),
                       frame.RemoveMenus(nullptr), frame.SetStatusText(L"x"), frame.EnableModeless(TRUE),
                       frame.TranslateAccelerator(&msg, 0)})
        EXPECT_EQ(hr, E_NOTIMPL);

    IDocHostUIHandler& ui = m_site;
    POINT pt{};
    IDispatch* external = nullptr;
    LPWSTR translated = nullptr;
    // With the fixture's default RecordingHost, GetExternal is among these refusals; the
    // host-rules test shows a rule that makes it answer S_OK.
    for (HRESULT hr : {ui.ShowContextMenu(0, &pt, nullptr, nullptr),
                       ui.ShowUI(0, nullptr, nullptr, nullptr, nullptr), ui.HideUI(), ui.UpdateUI(),
                       ui.EnableModeless(FALSE), ui.OnDocWindowActivate(TRUE), ui.OnFrameWindowActivate(TRUE),
                       ui.ResizeBorder(&wish, nullptr, TRUE), ui.TranslateAccelerator(&msg, nullptr, 0),
                       ui.GetOptionKeyPath(nullptr, 0), ui.GetDropTarget(nullptr, nullptr),
                       ui.GetExternal(&external), ui.TranslateUrl(0, nullptr, &translated),
                       ui.FilterDataObject(nullptr, nullptr)})
        EXPECT_EQ(hr, E_NOTIMPL);

    // The event sink's IDispatch: no type information and no names.
    IDispatch& dispatch = m_site;
    // count starts at 7 so the expected 0 proves the site wrote it.
    UINT count = 7;
    EXPECT_EQ(dispatch.GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(dispatch.GetTypeInfoCount(nullptr), E_POINTER);
    // A non-null starting value, so the null afterwards proves the site cleared it.
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(&m_site);
    EXPECT_EQ(dispatch.GetTypeInfo(0, 0, &info), E_NOTIMPL);
    EXPECT_EQ(info, nullptr);
    // GetIDsOfNames takes writable LPOLESTR entries, hence arrays rather than string literals.
    wchar_t navigate[] = L"Navigate";
    wchar_t refresh[] = L"Refresh";
    LPOLESTR names[] = {navigate, refresh};
    // The ids start at 1 and 2 so DISPID_UNKNOWN afterwards shows that each slot is overwritten
    // when no name is known.
    DISPID ids[] = {1, 2};
    EXPECT_EQ(dispatch.GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    // Even zero names with null arrays fail with DISP_E_UNKNOWNNAME rather than succeeding.
    EXPECT_EQ(dispatch.GetIDsOfNames(IID_NULL, nullptr, 0, 0, nullptr), DISP_E_UNKNOWNNAME);
}

TEST_F(Container, TheHostsRulesDecideNewWindowsAndWindowExternal)
{
    struct Case {
        const char* name;
        browser::NewWindows newWindows;
        browser::PageExternal external;
        VARIANT_BOOL newWindowCancelled; // at NewWindow2
        HRESULT externalAnswer;
    };
    // Login rules cancel NewWindow2 and answer GetExternal with S_OK and a null dispatch; game
    // rules let NewWindow2 proceed and refuse GetExternal with E_NOTIMPL.
    const Case table[] = {
        {"the login page's rules", browser::NewWindows::Cancelled, browser::PageExternal::Empty, VARIANT_TRUE, S_OK},
        {"the game page's rules", browser::NewWindows::ToSystemBrowser, browser::PageExternal::ControlsOwn,
         VARIANT_FALSE, E_NOTIMPL},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        // Each case builds its own host and container, so the fixture's recorder and launcher stay
        // untouched.
        RecordingHost host(m_host.get(), c.newWindows, c.external);
        BrowserContainer site(host);
        std::vector<std::wstring> launched;
        site.SetExternalLauncher([&](const std::wstring& parameters) { launched.push_back(parameters); });
        EventArgs two;
        // NewWindow2's arguments are the new window's dispatch slot and Cancel; only Cancel is by
        // reference here.
        two.Other().Cancel();
        EXPECT_EQ(two.Invoke(site, DISPID_NEWWINDOW2), S_OK);
        EXPECT_EQ(two.cancel, c.newWindowCancelled);
        EXPECT_TRUE(launched.empty()) << "NewWindow2 hands nothing over";
        // Either way the NewWindow3 that follows cancels the window and hands its address over.
        EventArgs three;
        // NewWindow3's five arguments are the dispatch slot, Cancel, flags, opener address and new
        // address; only the last is handed over, in double quotes.
        three.Other().Cancel().Other().Bstr(L"http://127.0.0.1/opener").Bstr(L"http://127.0.0.1/new");
        EXPECT_EQ(three.Invoke(site, DISPID_NEWWINDOW3), S_OK);
        EXPECT_EQ(three.cancel, VARIANT_TRUE);
        EXPECT_EQ(launched, std::vector<std::wstring>{L"\"http://127.0.0.1/new\""});

        // A non-null start, so S_OK with null shows the site cleared it.
        IDispatch* external = reinterpret_cast<IDispatch*>(&site);
        EXPECT_EQ(site.GetExternal(&external), c.externalAnswer);
        if (c.externalAnswer == S_OK) {
            EXPECT_EQ(external, nullptr);
        }
    }
}

TEST_F(Container, ASiteStillHeldWhenItsOwnerDeletesItIsReported)
{
    FailedChecks checks;
    {
        RecordingHost host(m_host.get());
        BrowserContainer released(host);
        // A balanced AddRef and Release leave the count where construction put it, so deleting the
        // container gives no report.
        released.AddRef();
        released.Release();
    }
    EXPECT_TRUE(checks.Seen().empty()) << "a site that nobody holds is deleted quietly";
    {
        RecordingHost host(m_host.get());
        BrowserContainer leaked(host);
        IOleClientSite* held = nullptr;
        // The query adds one reference and the explicit AddRef a second, so two are still held
        // when leaked goes out of scope, and the report quotes that 2.
        ASSERT_EQ(leaked.QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&held)), S_OK);
        held->AddRef();
    }
    EXPECT_EQ(checks.Seen(),
              std::vector<std::wstring>{L"BrowserContainer deleted with 2 reference(s) to its site still held"});
}

TEST_F(Container, WindowContextAndBorderTakeTheHostClientArea)
{
    RECT client{};
    ::GetClientRect(m_host.get(), &client);
    ASSERT_GT(client.right, 0);

    IOleInPlaceFrame* frame = nullptr;
    // A non-null start, so the expected null shows the site gives no separate document window.
    IOleInPlaceUIWindow* doc = reinterpret_cast<IOleInPlaceUIWindow*>(&m_site);
    RECT pos{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    // cAccelEntries starts at 9 so the expected 0 proves the site wrote it.
    info.cAccelEntries = 9;
    const ULONG before = m_site.AddRef() - 1;
    m_site.Release();
    ASSERT_EQ(m_site.GetWindowContext(&frame, &doc, &pos, &clip, &info), S_OK);
    EXPECT_EQ(frame, static_cast<IOleInPlaceFrame*>(&m_site));
    // GetWindowContext adds one reference to the frame it hands out; releasing it must bring the
    // count back to before.
    EXPECT_EQ(frame->Release(), before) << "the frame came with one reference";
    EXPECT_EQ(doc, nullptr);
    EXPECT_TRUE(::EqualRect(&pos, &client));
    EXPECT_TRUE(::EqualRect(&clip, &client));
    EXPECT_TRUE(::EqualRect(&m_site.CurrentRect(), &client));
    EXPECT_EQ(info.cb, sizeof(OLEINPLACEFRAMEINFO));
    EXPECT_FALSE(info.fMDIApp);
    // hwndFrame is the host window's parent, not the host itself.
    EXPECT_EQ(info.hwndFrame, ::GetParent(m_host.get()));
    EXPECT_EQ(info.haccel, nullptr);
    EXPECT_EQ(info.cAccelEntries, 0u);

    // After GetWindowContext a requested 1 by 1 rectangle is accepted, yet GetBorder and
    // CurrentRect keep the whole client area, unlike the record-only behaviour before activation
    // checked further down.
    ASSERT_TRUE(m_site.SetBrowserRect(RECT{5, 5, 6, 6}));
    RECT border{};
    EXPECT_EQ(m_site.GetBorder(&border), S_OK);
    EXPECT_TRUE(::EqualRect(&border, &client));
    EXPECT_TRUE(::EqualRect(&m_site.CurrentRect(), &client));
}

// No outer border; DPI aware, so the page is drawn at the device's resolution
// and zoomed to the scale rather than laid out at 96 DPI.
TEST_F(Container, HostInfoKeepsTheGivenFlagsAndAddsNoOuterBorderAndDpiAwareness)
{
    // Three starting sets: none, two unrelated flags, and one already holding NO3DOUTERBORDER,
    // which shows the flags are added by OR and a flag already set stays a single bit.
    for (DWORD given : {DWORD{0}, DWORD{DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_NO3DBORDER},
                        DWORD{DOCHOSTUIFLAG_NO3DOUTERBORDER | DOCHOSTUIFLAG_DIALOG}}) {
        DOCHOSTUIINFO info{};
        info.cbSize = sizeof(info);
        info.dwFlags = given;
        // A non-default double-click value, checked afterwards to show the site leaves that field
        // alone.
        info.dwDoubleClick = DOCHOSTUIDBLCLK_SHOWCODE;
        EXPECT_EQ(m_site.GetHostInfo(&info), S_OK);
        EXPECT_EQ(info.dwFlags, given | DWORD{DOCHOSTUIFLAG_NO3DOUTERBORDER} | DWORD{DOCHOSTUIFLAG_DPI_AWARE});
        EXPECT_EQ(info.dwDoubleClick, DWORD{DOCHOSTUIDBLCLK_SHOWCODE});
        EXPECT_EQ(info.pchHostCss, nullptr);
    }
    EXPECT_EQ(m_site.GetHostInfo(nullptr), E_POINTER);
}

TEST_F(Container, DocumentCompleteAndBeforeNavigateReachTheHooks)
{
    EventArgs complete;
    // DocumentComplete's arguments are the dispatch and the address as a by-reference VARIANT; the
    // recorder gets the address's text.
    complete.Other().Url(L"http://127.0.0.1/done");
    EXPECT_EQ(complete.Invoke(m_site, DISPID_DOCUMENTCOMPLETE), S_OK);
    EXPECT_EQ(m_recorder.completed, std::vector<std::wstring>{L"http://127.0.0.1/done"});

    struct Case {
        const wchar_t* url;
        VARIANT_BOOL cancel;
    };
    // The test expects the recorder's hook to cancel the address carrying play_gamecode and to let
    // the login address proceed.
    for (const Case& c : {Case{L"http://127.0.0.1/login", VARIANT_FALSE},
                          Case{L"http://127.0.0.1/x?play_gamecode=1", VARIANT_TRUE}}) {
        EventArgs navigate;
        // BeforeNavigate2's seven arguments in order: dispatch, URL, flags, target frame, post
        // data, headers, Cancel; only URL and Cancel are filled.
        navigate.Other().Url(c.url).Other().Other().Other().Other().Cancel();
        EXPECT_EQ(navigate.Invoke(m_site, DISPID_BEFORENAVIGATE2), S_OK);
        EXPECT_EQ(m_recorder.navigations.back(), c.url);
        EXPECT_EQ(navigate.cancel, c.cancel) << "the hook writes through the event's Cancel";
    }
}

TEST_F(Container, NewWindowsAreCancelledAndOnlyWebAddressesLeaveQuoted)
{
    EventArgs two;
    two.Other().Cancel();
    // With the fixture's default host, NewWindow2 is cancelled and nothing is handed over.
    EXPECT_EQ(two.Invoke(m_site, DISPID_NEWWINDOW2), S_OK);
    EXPECT_EQ(two.cancel, VARIANT_TRUE);
    EXPECT_TRUE(m_launched.empty());

    struct Case {
        const wchar_t* url;
        std::optional<std::wstring> handedOver;
    };
    // Only http or https addresses (in any case) with a host and no control characters leave, in
    // double quotes, with an embedded quote escaped by a backslash: the third address keeps "
    // -nohome " inside one quoted argument.
    const Case table[] = {
        {L"http://127.0.0.1/page?a=1&b=2", L"\"http://127.0.0.1/page?a=1&b=2\""},
        {L"HTTPS://127.0.0.1/x y", L"\"HTTPS://127.0.0.1/x y\""},
        {L"http://127.0.0.1/\" -nohome \"", L"\"http://127.0.0.1/\\\" -nohome \\\"\""},
        {L"file:///C:/windows/system32/calc.exe", std::nullopt},
        {L"javascript:alert(1)", std::nullopt},
        {L"-k http://127.0.0.1/", std::nullopt},
        {L"http://", std::nullopt},
        {L"http://127.0.0.1/\r\n-evil", std::nullopt},
        {L"", std::nullopt},
    };
    for (const Case& c : table) {
        // Cleared for each case, so the check sees only what this address produced.
        m_launched.clear();
        EventArgs three;
        three.Other().Cancel().Other().Bstr(L"http://127.0.0.1/opener").Bstr(c.url);
        EXPECT_EQ(three.Invoke(m_site, DISPID_NEWWINDOW3), S_OK);
        EXPECT_EQ(three.cancel, VARIANT_TRUE) << "cancelled either way";
        if (c.handedOver)
            EXPECT_EQ(m_launched, std::vector<std::wstring>{*c.handedOver});
        else
            EXPECT_TRUE(m_launched.empty()) << testing::PrintToString(std::wstring(c.url));
    }
}

TEST_F(Container, OtherOrShortEventsChangeNothing)
{
    EventArgs one;
    one.Cancel();
    // One argument is too few for these three events, so the count is refused before anything is
    // read and cancel stays false.
    EXPECT_EQ(one.Invoke(m_site, DISPID_NEWWINDOW3), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(one.Invoke(m_site, DISPID_BEFORENAVIGATE2), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(one.Invoke(m_site, DISPID_DOCUMENTCOMPLETE), DISP_E_BADPARAMCOUNT);
    // An event the container does not handle is refused by DISPID alone, whatever its arguments.
    EXPECT_EQ(one.Invoke(m_site, DISPID_NAVIGATECOMPLETE2), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(one.cancel, VARIANT_FALSE);
    // Null DISPPARAMS counts as zero arguments.
    EXPECT_EQ(m_site.Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr,
                            nullptr),
              DISP_E_BADPARAMCOUNT);
    // A BeforeNavigate2 without a by-reference Cancel never reaches the hook,
    // which writes through it; a URL of the wrong kind reaches it as empty text.
    EventArgs odd;
    odd.Other().Other().Other().Other().Other().Other().Other();
    EXPECT_EQ(odd.Invoke(m_site, DISPID_BEFORENAVIGATE2), DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(m_recorder.navigations.empty());
    EventArgs oddUrl;
    // Seven arguments with a proper Cancel but an empty URL slot: the hook runs and records empty
    // text.
    oddUrl.Other().Other().Other().Other().Other().Other().Cancel();
    EXPECT_EQ(oddUrl.Invoke(m_site, DISPID_BEFORENAVIGATE2), S_OK);
    EXPECT_EQ(m_recorder.navigations, std::vector<std::wstring>{L""});
    EXPECT_TRUE(m_recorder.completed.empty());
    EXPECT_TRUE(m_launched.empty());
}

TEST_F(Container, SetBrowserRectBeforeActivateOnlyRecords)
{
    // Before activation the rectangle, even an empty one, is only stored and returned by
    // CurrentRect.
    const RECT rect{10, 20, 110, 220};
    EXPECT_TRUE(m_site.SetBrowserRect(rect));
    EXPECT_TRUE(::EqualRect(&m_site.CurrentRect(), &rect));
    EXPECT_TRUE(m_site.SetBrowserRect(RECT{}));
    EXPECT_TRUE(::IsRectEmpty(&m_site.CurrentRect()));
}

// The document-window walk over real windows: first children only.
class ClassWindows {
public:
    HWND Make(const wchar_t* cls, HWND parent)
    {
        // The two classes the walk looks for are registered here; STATIC is the system's.
        const WNDPROC proc = std::wstring(cls) == L"STATIC" ? nullptr : ::DefWindowProcW;
        // Children get WS_CHILD under their parent and the rest WS_POPUP; each window is 10 by 10.
        return testing_support::CreateTestWindow(cls, parent ? WS_CHILD : WS_POPUP, RECT{0, 0, 10, 10}, parent, proc);
    }
};

TEST(DocumentWindow, IsFoundByFollowingFirstChildren)
{
    ClassWindows classes;
    HWND shell = classes.Make(L"Shell Embedding", nullptr);
    HWND view = classes.Make(L"STATIC", shell);
    HWND doc = classes.Make(L"STATIC", view);
    HWND server = classes.Make(L"Internet Explorer_Server", doc);
    // Each window is the first child of the one above: shell, view, doc, then server.
    EXPECT_EQ(browser::FindIEServerBelow(shell), server) << "three levels down";
    // A server window is itself the answer, with no descent.
    EXPECT_EQ(browser::FindIEServerBelow(server), server);

    // A server window that is not on the first-child chain is not found.
    HWND other = classes.Make(L"Shell Embedding", nullptr);
    HWND first = classes.Make(L"STATIC", other);
    HWND second = classes.Make(L"Internet Explorer_Server", other);
    // This pins down that the STATIC window is the first child, so the walk stops there and never
    // meets its sibling server.
    ASSERT_EQ(::GetWindow(other, GW_CHILD), first);
    EXPECT_EQ(browser::FindIEServerBelow(other), nullptr);
    EXPECT_EQ(browser::FindIEServerBelow(second), second);
    EXPECT_EQ(browser::FindIEServerBelow(nullptr), nullptr);
    ::DestroyWindow(shell);
    ::DestroyWindow(other);
}

} // namespace
