// A request of the update registered with its DownloadControl while its body is
// read, so that a stop from another thread can close it and break off a read
// that waits for the server.
#pragma once

#include "framework/Internet.h"
#include "update/Updater.h"

namespace update {

class RequestWatch {
public:
    // `control` may be null: there is then nothing to watch.
    RequestWatch(DownloadControl* control, fw::HttpFile& http) noexcept : m_control(control), m_http(http) {}
    RequestWatch(const RequestWatch&) = delete;
    RequestWatch& operator=(const RequestWatch&) = delete;
    // Once a stop has closed the request, it is no longer the holder's to close.
    ~RequestWatch()
    {
        if (m_control && m_control->Unwatch())
            m_http.ForgetClosedRequest();
    }

    // False when a stop came first: nothing may be read then.
    bool Start() { return !m_control || m_control->Watch(m_http.RequestHandle()); }

private:
    DownloadControl* m_control;
    fw::HttpFile& m_http;
};

} // namespace update
