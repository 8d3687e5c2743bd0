/*
 * Implements connection points for dispatch-only event interfaces. Advise asks each sink for
 * IDispatch and stores it under a new cookie; Unadvise drops the sink with that cookie; Fire calls
 * every stored sink through IDispatch::Invoke with DISPATCH_METHOD. EnumConnections hands out a
 * snapshot enumerator that holds its own reference on each sink, so later Advise or Unadvise calls
 * leave a list already handed out unchanged.
 */
#include "Events.h"

namespace standin {

namespace {

// A snapshot of the connections for EnumConnections.
class ConnectionList final : public IEnumConnections, public RefCounted {
public:
    explicit ConnectionList(std::vector<CONNECTDATA> items) : m_items(std::move(items)) {}
    // The list owns one reference on each pUnk, taken in EnumConnections, and gives it back here.
    ~ConnectionList() override
    {
        for (auto& item : m_items)
            item.pUnk->Release();
    }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IEnumConnections) {
            *ppv = static_cast<IEnumConnections*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
    STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
    // Each entry handed out gets its own AddRef for the caller to release. Example: with 3 items,
    // Next(2) gives 2 and S_OK, then Next(2) gives 1 and S_FALSE.
    STDMETHODIMP Next(ULONG wanted, CONNECTDATA* out, ULONG* fetched) override
    {
        ULONG n = 0;
        for (; n < wanted && m_next < m_items.size(); ++n, ++m_next) {
            out[n] = m_items[m_next];
            out[n].pUnk->AddRef();
        }
        if (fetched)
            *fetched = n;
        return n == wanted ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override
    {
        // m_next may run past the end; Next then yields nothing, because its loop checks m_next <
        // size.
        m_next += count;
        return m_next <= m_items.size() ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override
    {
        m_next = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumConnections**) override { return E_NOTIMPL; }

private:
    std::vector<CONNECTDATA> m_items;
    size_t m_next = 0;
};

} // namespace

void ConnectionPoint::Fire(DISPID id, VARIANT* args, UINT count)
{
    // A sink may disconnect while it is called: call a copy of the list.
    std::vector<fw::ComPtr<IDispatch>> sinks;
    // The copied references also keep a sink alive while it runs, even if Unadvise drops it from
    // m_sinks.
    for (const auto& sink : m_sinks)
        sinks.push_back(fw::ComPtr<IDispatch>::AddRefOf(sink.dispatch.get()));
    // No named arguments; the args pointer and count are passed through as given. Invoke results
    // are ignored.
    DISPPARAMS params{args, nullptr, count, 0};
    for (const auto& sink : sinks)
        sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

STDMETHODIMP ConnectionPoint::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid)
{
    *iid = m_iid;
    return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC)
{
    *ppCPC = m_container;
    // After Forget the container is null: the caller gets null and E_UNEXPECTED.
    if (!m_container)
        return E_UNEXPECTED;
    m_container->AddRef();
    return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    // Dispatch-only event interfaces: the sink is called through IDispatch.
    fw::ComPtr<IDispatch> dispatch;
    if (FAILED(sink->QueryInterface(IID_IDispatch, dispatch.put_void())))
        return CONNECT_E_CANNOTCONNECT;
    *cookie = m_nextCookie++;
    m_sinks.push_back({*cookie, std::move(dispatch)});
    return S_OK;
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie)
{
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
        if (it->cookie == cookie) {
            m_sinks.erase(it);
            return S_OK;
        }
    }
    // An unknown cookie, or one already removed, is reported as no connection.
    return CONNECT_E_NOCONNECTION;
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** ppEnum)
{
    std::vector<CONNECTDATA> items;
    for (const auto& sink : m_sinks) {
        sink.dispatch->AddRef();
        items.push_back({sink.dispatch.get(), sink.cookie});
    }
    *ppEnum = new ConnectionList(std::move(items));
    return S_OK;
}

} // namespace standin
