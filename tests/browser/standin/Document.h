// The stand-in's document: the loaded page, the HTMLDocumentEvents2 connection
// point, and the click events it raises for the script.
#pragma once

#include "Events.h"
#include "Page.h"

#include <mshtml.h>
#include <oleidl.h>

#include <memory>

namespace standin {

class Browser;

class Document final : public IDispatch, public IConnectionPointContainer, public RefCounted {
public:
    Document(Browser* browser, std::wstring url, Page page);
    ~Document() override;

    // The browser forgets the document, or goes away: no more forwarding to it.
    void Detach();
    const Page& GetPage() const { return m_page; }
    // Raises onclick with the element of this id as source; false when there is none.
    bool Click(const std::wstring& id);
    // Raises onclick with the first element of `chain` (innermost first) as source.
    bool Click(const std::vector<ElementInfo>& chain);

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
    STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

private:
    Browser* m_browser;
    std::wstring m_url;
    Page m_page;
    ConnectionPoint* m_events;
    std::vector<std::shared_ptr<void>> m_keepAlive;
};

} // namespace standin
