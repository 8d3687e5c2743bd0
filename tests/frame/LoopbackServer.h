// A small HTTP server on 127.0.0.1 for tests that watch what another process
// asks for: it answers GET with the page set for the path (or a default page)
// and records every request line's target and its Cookie header.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackServer {
public:
    struct Request {
        std::string target;  // path and query as sent
        std::string cookie;  // the Cookie header's value, empty without one
    };

    // Listens on an unused loopback port until destroyed.
    LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer();

    bool Listening() const { return m_listener != INVALID_SOCKET; }
    // "http://127.0.0.1:<port>" followed by `target` (which begins with '/').
    std::wstring Url(const std::wstring& target) const;
    // The HTML answered for `path` (the target without its query).
    void SetPage(const std::string& path, const std::string& html);

    std::vector<Request> Requests() const;
    // Requests whose path (without the query) is `path`.
    int Count(const std::string& path) const;

private:
    void Serve();
    void Answer(SOCKET client);

    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_pages;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

} // namespace testing_support
