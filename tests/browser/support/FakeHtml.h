// A page element and a click event object that answer only what a click handler
// reads: the tag, the parent chain, the "href" attribute and the event's source.
// Used by the handler's tests and by the stand-in browser's documents.
#pragma once

#include "ComStubs.h"
#include "FakeDispatch.h"

#include <optional>
#include <string>

namespace test_stubs {

class FakeHtmlElement : public FakeDispatch<HtmlElementStub, IID_IHTMLElement> {
public:
    FakeHtmlElement(std::wstring tag, FakeHtmlElement* parent, std::optional<std::wstring> href = std::nullopt)
        : m_tag(std::move(tag)), m_parent(parent), m_href(std::move(href))
    {
    }
    STDMETHODIMP get_tagName(BSTR* p) override
    {
        *p = ::SysAllocString(m_tag.c_str());
        return S_OK;
    }
    STDMETHODIMP get_parentElement(IHTMLElement** p) override
    {
        *p = m_parent;
        if (m_parent)
            m_parent->AddRef();
        return S_OK;
    }
    // An anchor without an address answers a null VARIANT, as the document does.
    STDMETHODIMP getAttribute(BSTR name, LONG, VARIANT* value) override
    {
        ::VariantInit(value);
        if (name && ::lstrcmpiW(name, L"href") == 0 && m_href) {
            value->vt = VT_BSTR;
            value->bstrVal = ::SysAllocString(m_href->c_str());
        } else {
            value->vt = VT_NULL;
        }
        return S_OK;
    }

private:
    std::wstring m_tag;
    FakeHtmlElement* m_parent;
    std::optional<std::wstring> m_href;
};

class FakeHtmlEvent : public FakeDispatch<HtmlEventObjStub, IID_IHTMLEventObj> {
public:
    explicit FakeHtmlEvent(FakeHtmlElement* source) : m_source(source) {}
    STDMETHODIMP get_srcElement(IHTMLElement** p) override
    {
        *p = m_source;
        if (m_source)
            m_source->AddRef();
        return S_OK;
    }

private:
    FakeHtmlElement* m_source;
};

} // namespace test_stubs
