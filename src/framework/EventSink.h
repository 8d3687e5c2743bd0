// The IDispatch of our event sinks: a control or a document delivers its events
// through Invoke by DISPID. A sink has no type information and no names; what
// it takes is decided by OnEvent alone, and no C++ exception leaves Invoke.
// IUnknown is the deriving object's own (a sink may be one interface of several
// that share one identity).
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

namespace fw {

class EventSink : public IDispatch {
public:
    // The arguments of one event in the event's own order: the DISPPARAMS hold
    // them reversed, so that Arg(0) is rgvarg[count - 1].
    class Args {
    public:
        explicit Args(const DISPPARAMS* params) noexcept;
        UINT Count() const noexcept { return m_count; }
        // The `index`th argument; `index` must be below Count().
        const VARIANT& Arg(UINT index) const noexcept { return m_reversed[m_count - 1 - index]; }
        // The text of a BSTR argument, directly or inside a by-reference VARIANT;
        // empty for anything else.
        std::wstring Text(UINT index) const;
        // The argument converted to text (numbers, dates ...); empty when it does not convert.
        std::wstring AsText(UINT index) const;
        // A by-reference VARIANT_BOOL (an event's Cancel); null for anything else.
        VARIANT_BOOL* Flag(UINT index) const noexcept;

    private:
        const VARIANT* m_reversed = nullptr;
        UINT m_count = 0;
    };

    // No type information: a count of 0.
    STDMETHODIMP GetTypeInfoCount(UINT* count) final;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) final;
    // No names: every one is DISPID_UNKNOWN.
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) final;
    // Hands the event to OnEvent; an exception there is traced and answered E_UNEXPECTED.
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excepInfo, UINT* argErr) final;

protected:
    EventSink() = default;
    ~EventSink() = default;

    // One event (or, for a client site, an ambient property). DISP_E_MEMBERNOTFOUND
    // for every DISPID the sink does not take.
    virtual HRESULT OnEvent(DISPID id, const Args& args, VARIANT* result) = 0;
    // The sink's name in the trace of a caught exception.
    virtual const wchar_t* SinkName() const noexcept = 0;
};

} // namespace fw
