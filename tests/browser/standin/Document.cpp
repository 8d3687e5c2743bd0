#include "Document.h"

#include "Browser.h"
#include "support/ComStubs.h"
#include "support/FakeDispatch.h"
#include "support/FakeHtml.h"

#include <mshtmdid.h>

namespace standin {

namespace {

// Elements and the event object only answer what a click handler reads.
class Element final : public test_stubs::FakeHtmlElement {
public:
    Element(const ElementInfo& info, Element* parent) : FakeHtmlElement(info.tag, parent, info.href) {}
};
using EventObject = test_stubs::FakeHtmlEvent;

} // namespace

Document::Document(Browser* browser, std::wstring url, Page page)
    : m_browser(browser), m_url(std::move(url)), m_page(std::move(page)),
      m_events(new ConnectionPoint(__uuidof(HTMLDocumentEvents2), this))
{
}

Document::~Document()
{
    m_events->Forget();
    m_events->Release();
}

void Document::Detach()
{
    m_browser = nullptr;
}

bool Document::Click(const std::wstring& id)
{
    return Click(m_page.ChainOf(id));
}

bool Document::Click(const std::vector<ElementInfo>& chain)
{
    if (chain.empty())
        return false;
    // Built outermost first so each element can point at its parent. The
    // objects live as long as the document, in case a handler keeps one.
    Element* parent = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto element = std::make_shared<Element>(*it, parent);
        m_keepAlive.push_back(element);
        parent = element.get();
    }
    auto event = std::make_shared<EventObject>(parent);
    m_keepAlive.push_back(event);
    VARIANT arg;
    arg.vt = VT_DISPATCH;
    arg.pdispVal = event.get();
    m_events->Fire(DISPID_HTMLDOCUMENTEVENTS2_ONCLICK, &arg, 1);
    return true;
}

STDMETHODIMP Document::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch)
        *ppv = static_cast<IDispatch*>(this);
    else if (riid == IID_IConnectionPointContainer)
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else if (riid == IID_IOleInPlaceActiveObject && m_browser)
        // Keys for the page go to the browser's window; a stand-in may bend identity here.
        return m_browser->QueryInterface(riid, ppv);
    if (!*ppv)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP Document::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

STDMETHODIMP Document::EnumConnectionPoints(IEnumConnectionPoints**)
{
    return E_NOTIMPL;
}

STDMETHODIMP Document::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    if (!ppCP)
        return E_POINTER;
    if (riid != __uuidof(HTMLDocumentEvents2)) {
        *ppCP = nullptr;
        return CONNECT_E_NOCONNECTION;
    }
    *ppCP = m_events;
    m_events->AddRef();
    return S_OK;
}

} // namespace standin
