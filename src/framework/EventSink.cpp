/*
 * Implements the IDispatch side of every sink. The type and name queries answer that there is
 * nothing, and Invoke wraps the raw DISPPARAMS in Args and hands them to the deriving class's
 * OnEvent inside a catch-all.
 */
#include "framework/EventSink.h"

#include "framework/Automation.h"
#include "framework/Trace.h"

namespace fw {

EventSink::Args::Args(const DISPPARAMS* params) noexcept
{
    // A null params or rgvarg leaves the count at 0, so no Arg may be taken.
    if (params && params->rgvarg) {
        m_reversed = params->rgvarg;
        m_count = params->cArgs;
    }
}

std::wstring EventSink::Args::Text(UINT index) const
{
    const VARIANT* v = &Arg(index);
    // One level of by-reference VARIANT is followed: a VT_BYREF|VT_VARIANT whose target is a
    // VT_BSTR yields that string.
    if (v->vt == (VT_BYREF | VT_VARIANT))
        v = v->pvarVal;
    if (!v || v->vt != VT_BSTR || !v->bstrVal)
        return {};
    // The length comes from SysStringLen, so embedded null characters are kept.
    return std::wstring(v->bstrVal, ::SysStringLen(v->bstrVal));
}

std::wstring EventSink::Args::AsText(UINT index) const
{
    Variant text;
    // Any failed conversion gives empty text rather than an error.
    if (FAILED(::VariantChangeType(text.get(), const_cast<VARIANT*>(&Arg(index)), 0, VT_BSTR)))
        return {};
    return text.Text();
}

VARIANT_BOOL* EventSink::Args::Flag(UINT index) const noexcept
{
    const VARIANT& v = Arg(index);
    return v.vt == (VT_BYREF | VT_BOOL) ? v.pboolVal : nullptr;
}

STDMETHODIMP EventSink::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids)
{
    // Every slot is filled, and none is touched when ids is null.
    for (UINT i = 0; ids && i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                               UINT*)
{
    // The handlers run our own code: no C++ exception may leave a COM method.
    try {
        return OnEvent(id, Args(params), result);
    } catch (...) {
        TraceCaughtException(SinkName());
        return E_UNEXPECTED;
    }
}

} // namespace fw
