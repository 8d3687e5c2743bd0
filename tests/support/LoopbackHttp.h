// A small HTTP server on 127.0.0.1 for the tests of the client's requests: each
// connection gets one answer from the test's handler and is closed.
#pragma once

#include <functional>
#include <mutex>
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

    std::function<Response(const std::string&)> m_handler;
    unsigned long long m_listener;
    unsigned short m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

} // namespace testing_support
