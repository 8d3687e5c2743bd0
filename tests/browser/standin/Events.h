// Connection points of the stand-in: dispatch-only event interfaces whose sinks
// are called through IDispatch::Invoke.
#pragma once

#include "framework/ComPtr.h"

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <vector>

namespace standin {

// Counted base for the stand-in's heap objects (deleted at a count of zero).
class RefCounted {
public:
    virtual ~RefCounted() = default;
    ULONG AddRefImpl() { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
    ULONG ReleaseImpl()
    {
        const LONG n = ::InterlockedDecrement(&m_refs);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }

private:
    LONG m_refs = 1;
};

class ConnectionPoint final : public IConnectionPoint, public RefCounted {
public:
    // `container` is not owned: the container owns this point and outlives its use.
    ConnectionPoint(REFIID iid, IConnectionPointContainer* container) : m_iid(iid), m_container(container) {}

    // Calls every connected sink with `id` and the arguments (in reverse order, as usual).
    void Fire(DISPID id, VARIANT* args, UINT count);
    size_t Count() const { return m_sinks.size(); }
    void Forget() { m_container = nullptr; m_sinks.clear(); }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
    STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections** ppEnum) override;

private:
    struct Sink {
        DWORD cookie;
        fw::ComPtr<IDispatch> dispatch;
    };
    IID m_iid;
    IConnectionPointContainer* m_container;
    std::vector<Sink> m_sinks;
    DWORD m_nextCookie = 1;
};

} // namespace standin
