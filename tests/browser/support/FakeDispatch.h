// IUnknown and IDispatch for stack-held fakes: the count is kept for checks, the
// object is never deleted through it.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace test_stubs {

// Base supplies the interface's own methods, and Iid is the one interface answered besides
// IUnknown and IDispatch. A query for anything else fails, IConnectionPointContainer for example.
template <typename Base, const IID& Iid>
class FakeDispatch : public Base {
public:
    // The count starts at 0, rises with each successful QueryInterface or AddRef and falls with
    // Release. A test expecting balanced use checks that it is back at 0.
    LONG refs = 0;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == Iid) {
            *ppv = static_cast<Base*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
    // The count may go below zero on an extra Release, and nothing is freed at any count.
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

} // namespace test_stubs
