/*
 * Holds one advise. The connection point and its nonzero cookie are stored together only after
 * Advise succeeds, and Disconnect unadvises and clears both, so a cookie of 0 always means there
 * is nothing to undo.
 */
#include "framework/EventConnection.h"

#include <utility>

namespace fw {

EventConnection::EventConnection(EventConnection&& other) noexcept
    : m_point(std::move(other.m_point)), m_cookie(std::exchange(other.m_cookie, 0))
{
}

EventConnection& EventConnection::operator=(EventConnection&& other) noexcept
{
    if (this != &other) {
        // Our own connection goes before the other's is taken; otherwise its cookie would be
        // overwritten and never unadvised.
        Disconnect();
        m_point = std::move(other.m_point);
        m_cookie = std::exchange(other.m_cookie, 0);
    }
    return *this;
}

bool EventConnection::Connect(IUnknown* source, REFIID events, IUnknown* sink)
{
    // Disconnecting comes first even if the new connection then fails, so a failed Connect leaves
    // no connection.
    Disconnect();
    if (!source || !sink)
        return false;
    ComPtr<IConnectionPointContainer> container;
    if (FAILED(source->QueryInterface(IID_IConnectionPointContainer, container.put_void())) || !container)
        return false;
    ComPtr<IConnectionPoint> point;
    if (FAILED(container->FindConnectionPoint(events, point.put())) || !point)
        return false;
    DWORD cookie = 0;
    // A point that claims success with cookie 0 gives nothing to unadvise later.
    if (FAILED(point->Advise(sink, &cookie)) || cookie == 0)
        return false;
    m_point = std::move(point);
    m_cookie = cookie;
    return true;
}

void EventConnection::Disconnect() noexcept
{
    if (m_point && m_cookie != 0)
        m_point->Unadvise(m_cookie);
    // Cleared even when Unadvise fails, so a second Disconnect does nothing.
    m_cookie = 0;
    m_point.reset();
}

} // namespace fw
