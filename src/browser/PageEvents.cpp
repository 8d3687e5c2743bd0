#include "browser/PageEvents.h"

#include "framework/Automation.h"
#include "framework/ComPtr.h"

#include <mshtmdid.h>

namespace browser {

namespace {

bool IsAnchorTag(BSTR tag)
{
    // Exactly "a" or "A": "ABBR" or "area" are not links.
    return tag && ::SysStringLen(tag) == 1 && (tag[0] == L'a' || tag[0] == L'A');
}

// The element's "href" as text; empty when it is missing or not a string.
std::wstring HrefText(IHTMLElement* element)
{
    const fw::Bstr name(L"href");
    fw::Variant value;
    if (!name || FAILED(element->getAttribute(name.get(), 0, value.put())))
        return {};
    return value.Text();
}

} // namespace

PageEvents::PageEvents(Reporter report) : m_report(std::move(report)) {}

void PageEvents::DebugOutput(const std::wstring& text)
{
    ::OutputDebugStringW(text.c_str());
}

void PageEvents::OnClick(IHTMLEventObj* event)
{
    if (!event)
        return;
    fw::ComPtr<IHTMLElement> element;
    if (FAILED(event->get_srcElement(element.put())))
        return;
    // Up from the clicked element to the first enclosing link.
    while (element) {
        fw::Bstr tag;
        if (FAILED(element->get_tagName(tag.put())))
            return;
        const bool anchor = IsAnchorTag(tag.get());
        if (anchor) {
            if (m_report)
                m_report(L"单击事件:" + HrefText(element.get()) + L"\r\n");
            return;
        }
        fw::ComPtr<IHTMLElement> parent;
        if (FAILED(element->get_parentElement(parent.put())))
            return;
        element = std::move(parent);
    }
}

STDMETHODIMP PageEvents::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // The dispatch interface is the identity and also stands for two event
    // interfaces: the document events it is connected to, and
    // {3050F617-98B5-11CF-BB82-00AA00BDCE0B}, which the handler has always answered.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == __uuidof(HTMLDocumentEvents2) ||
        riid == __uuidof(HTMLButtonElementEvents2)) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) PageEvents::AddRef()
{
    return m_refs.AddRef();
}

STDMETHODIMP_(ULONG) PageEvents::Release()
{
    return m_refs.Release();
}

HRESULT PageEvents::OnEvent(DISPID id, const Args& args, VARIANT*)
{
    if (id != DISPID_HTMLDOCUMENTEVENTS2_ONCLICK)
        return DISP_E_MEMBERNOTFOUND;
    if (args.Count() != 1)
        return DISP_E_BADPARAMCOUNT;
    const VARIANT& arg = args.Arg(0);
    if (arg.vt != VT_DISPATCH)
        return DISP_E_TYPEMISMATCH;
    fw::ComPtr<IHTMLEventObj> event;
    if (arg.pdispVal)
        arg.pdispVal->QueryInterface(IID_IHTMLEventObj, event.put_void());
    OnClick(event.get());
    // An empty result keeps the click's default action.
    return S_OK;
}

} // namespace browser
