// The game page's click handler: connected to the document's HTMLDocumentEvents2,
// it finds the link a click landed in and reports its address. It never changes
// what the click does.
#pragma once

#include "framework/ComPtr.h"
#include "framework/EventSink.h"

#include <windows.h>
#include <mshtml.h>
#include <oaidl.h>

#include <functional>
#include <string>

namespace browser {

// The document delivers its events through the sink's Invoke; only the click is
// taken here.
class PageEvents final : public fw::EventSink {
public:
    // Where the text of a click goes; by default the debugger output.
    using Reporter = std::function<void(const std::wstring& text)>;

    explicit PageEvents(Reporter report = DebugOutput);
    PageEvents(const PageEvents&) = delete;
    PageEvents& operator=(const PageEvents&) = delete;

    // Reports the innermost link around the clicked element ("单击事件:<href>\r\n");
    // nothing when the click was outside every link.
    void OnClick(IHTMLEventObj* event);

    // Deleted by its creator; reaching a count of zero does not delete it, so the
    // document may still hold a reference while the view is being taken down.
    ULONG RefCount() const { return m_refs.Count(); }

    static void DebugOutput(const std::wstring& text);
    void SetReporter(Reporter report) { m_report = std::move(report); }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

private:
    // The click (one argument, the event object); every other member is refused.
    HRESULT OnEvent(DISPID id, const Args& args, VARIANT* result) override;
    const wchar_t* SinkName() const noexcept override { return L"PageEvents' click"; }

    fw::OwnerHeldRefCount m_refs;
    Reporter m_report;
};

} // namespace browser
