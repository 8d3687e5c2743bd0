// The click handler over chains of fake elements, driven through its Invoke as
// the document drives it.
#include "browser/PageEvents.h"
#include "support/ComStubs.h"
#include "support/FakeDispatch.h"
#include "support/FakeHtml.h"

#include <gtest/gtest.h>

#include <mshtmdid.h>

#include <memory>
#include <optional>
#include <vector>

using browser::PageEvents;

namespace {

using FakeElement = test_stubs::FakeHtmlElement;
using FakeEvent = test_stubs::FakeHtmlEvent;

class ClickHandler : public testing::Test {
protected:
    // Delivers a click on `element` through Invoke; the handler's result.
    HRESULT Click(FakeElement* element, DISPID id = DISPID_HTMLDOCUMENTEVENTS2_ONCLICK)
    {
        FakeEvent event(element);
        VARIANT arg;
        arg.vt = VT_DISPATCH;
        arg.pdispVal = &event;
        DISPPARAMS params{&arg, nullptr, 1, 0};
        const HRESULT hr = m_handler.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        EXPECT_EQ(event.refs, 0) << "the event object is released";
        return hr;
    }

    std::vector<std::wstring> m_reports;
    // Declared after m_reports so the vector exists before the handler whose callback appends to
    // it.
    PageEvents m_handler{[this](const std::wstring& text) { m_reports.push_back(text); }};
};

TEST_F(ClickHandler, ReportsTheInnermostEnclosingLinkOnce)
{
    FakeElement body(L"BODY", nullptr);
    FakeElement outer(L"A", &body, L"http://127.0.0.1/outer");
    FakeElement div(L"DIV", &outer);
    // Lower-case a is also a link tag, as the tag-table test checks.
    FakeElement inner(L"a", &div, L"http://127.0.0.1/inner");
    FakeElement span(L"SPAN", &inner);
    FakeElement text(L"B", &span);

    // The walk up from B passes SPAN and stops at inner, the first link, so only inner's address
    // is reported and outer's is not.
    EXPECT_EQ(Click(&text), S_OK);
    EXPECT_EQ(m_reports, std::vector<std::wstring>{L"单击事件:http://127.0.0.1/inner\r\n"});
    m_reports.clear();

    // div lies inside outer only, so outer is the nearest link.
    EXPECT_EQ(Click(&div), S_OK);
    EXPECT_EQ(m_reports, std::vector<std::wstring>{L"单击事件:http://127.0.0.1/outer\r\n"});

    for (FakeElement* e : {&body, &outer, &div, &inner, &span, &text})
        EXPECT_EQ(e->refs, 0) << "every element is released";
}

TEST_F(ClickHandler, OnlyTheTagsAAndaAreLinks)
{
    struct Case {
        const wchar_t* tag;
        bool link;
    };
    // Only the exact tags a and A count: ABBR and AREA merely start with A, and a trailing blank
    // spoils a match.
    for (const Case& c : {Case{L"a", true}, Case{L"A", true}, Case{L"ABBR", false}, Case{L"AREA", false},
                          Case{L"", false}, Case{L"a ", false}}) {
        m_reports.clear();
        FakeElement element(c.tag, nullptr, L"http://127.0.0.1/x");
        Click(&element);
        EXPECT_EQ(m_reports.size(), c.link ? 1u : 0u) << "tag \"" << testing::PrintToString(std::wstring(c.tag))
                                                      << "\"";
    }
}

TEST_F(ClickHandler, AnAnchorWithoutAStringAddressGivesEmptyText)
{
    // No address was given, so the report keeps its prefix with empty text after it.
    FakeElement anchor(L"A", nullptr);
    Click(&anchor);
    EXPECT_EQ(m_reports, std::vector<std::wstring>{L"单击事件:\r\n"});
}

TEST_F(ClickHandler, ClicksOutsideLinksOrWithoutASourceWriteNothing)
{
    FakeElement body(L"BODY", nullptr);
    FakeElement paragraph(L"P", &body);
    Click(&paragraph);
    // An event with no source element and a direct OnClick with null both write nothing.
    Click(nullptr);
    m_handler.OnClick(nullptr);
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(ClickHandler, RefusesEveryOtherMemberAndMalformedArguments)
{
    FakeElement anchor(L"A", nullptr, L"http://127.0.0.1/");
    EXPECT_EQ(Click(&anchor, DISPID_HTMLDOCUMENTEVENTS2_ONDBLCLICK), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Click(&anchor, DISPID_HTMLDOCUMENTEVENTS2_ONMOUSEDOWN), DISP_E_MEMBERNOTFOUND);

    // Zero arguments are refused by count; one non-dispatch argument is refused by type.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(m_handler.Invoke(DISPID_HTMLDOCUMENTEVENTS2_ONCLICK, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr,
                               nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    VARIANT number;
    number.vt = VT_I4;
    number.lVal = 7;
    DISPPARAMS wrongType{&number, nullptr, 1, 0};
    EXPECT_EQ(m_handler.Invoke(DISPID_HTMLDOCUMENTEVENTS2_ONCLICK, IID_NULL, 0, DISPATCH_METHOD, &wrongType,
                               nullptr, nullptr, nullptr),
              DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(ClickHandler, AnswersItsInterfacesWithOneIdentity)
{
    // p is not reset here, so only the returned pointer is compared; the Release after each query
    // keeps the count balanced.
    for (const IID& iid : {IID_IUnknown, IID_IDispatch, __uuidof(HTMLDocumentEvents2),
                           __uuidof(HTMLButtonElementEvents2)}) {
        void* p = nullptr;
        EXPECT_EQ(m_handler.QueryInterface(iid, &p), S_OK);
        EXPECT_EQ(p, static_cast<IDispatch*>(&m_handler));
        m_handler.Release();
    }
    for (const IID& iid : {IID_IOleCommandTarget, IID_IHTMLElement, __uuidof(HTMLElementEvents2)}) {
        // p starts non-null so each refusal is seen to write null.
        void* p = &m_handler;
        EXPECT_EQ(m_handler.QueryInterface(iid, &p), E_NOINTERFACE);
        EXPECT_EQ(p, nullptr);
    }
    // Zero means every success was balanced and the refusals added no reference.
    EXPECT_EQ(m_handler.RefCount(), 0u);
}

} // namespace
