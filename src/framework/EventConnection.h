// One connection of an event sink to a connection point of a COM object: advised
// by Connect, unadvised on destruction or Disconnect, so that no event reaches a
// sink that is going away. Move-only, like the other holders.
#pragma once

#include "framework/ComPtr.h"

#include <ocidl.h>

namespace fw {

class EventConnection {
public:
    EventConnection() noexcept = default;
    EventConnection(IUnknown* source, REFIID events, IUnknown* sink) { Connect(source, events, sink); }
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;
    EventConnection(EventConnection&& other) noexcept;
    EventConnection& operator=(EventConnection&& other) noexcept;
    ~EventConnection() { Disconnect(); }

    // Connects `sink` to the `events` point of `source`; an earlier connection goes
    // first. False, and no connection, when the source has no such point or the
    // point refuses the sink.
    bool Connect(IUnknown* source, REFIID events, IUnknown* sink);
    // Unadvises; nothing when not connected.
    void Disconnect() noexcept;

    bool IsConnected() const noexcept { return m_cookie != 0; }
    // The point's cookie for this connection; 0 when not connected.
    DWORD Cookie() const noexcept { return m_cookie; }

private:
    ComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};

} // namespace fw
