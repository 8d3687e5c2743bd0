// A small HTTP server on 127.0.0.1 for the tests of the client's requests: each
// connection gets one answer from the test's handler and is closed. An answer
// may also misbehave as the test scripts it: bytes of the test's own making, a
// stall part way, a connection cut without a clean end.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackHttp {
public:
    struct Response {
        int status = 200;
        std::string body;
        bool contentLength = true;  // false: the body ends when the connection closes
        std::string contentType = "text/plain";
        // Sent instead of the answer built from the fields above: a head and body
        // of the test's own making (lying lengths, broken status lines, ...).
        std::optional<std::string> raw = std::nullopt;
        // After this many bytes of the answer the server sends nothing more and
        // holds the connection open until the client gives up (closes it) or the
        // server is destroyed.
        size_t stallAfter = std::string::npos;
        // The connection is reset instead of ending cleanly after the answer.
        bool reset = false;
    };
    // `handler` gets the request's head (request line and headers).
    explicit LoopbackHttp(std::function<Response(const std::string& head)> handler);
    LoopbackHttp(const LoopbackHttp&) = delete;
    LoopbackHttp& operator=(const LoopbackHttp&) = delete;
    ~LoopbackHttp();

    bool Ok() const { return m_port != 0; }
    // "http://127.0.0.1:<port><path>"
    std::wstring Url(const std::string& path) const;
    // The heads of the requests received so far.
    std::vector<std::string> Requests() const;

    // A loopback port where nothing listens: connections are refused at once.
    static unsigned short RefusingPort();

private:
    void Serve();
    // Waits until the client closes `client` or the server is being destroyed.
    void HoldOpen(unsigned long long client);

    std::function<Response(const std::string&)> m_handler;
    unsigned long long m_listener;
    unsigned short m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

} // namespace testing_support
