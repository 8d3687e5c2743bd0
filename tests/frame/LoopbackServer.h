// A page server on 127.0.0.1 for tests that watch what another process asks for:
// it answers GET with the page set for the path (or a default page) and records
// every request's target and its Cookie header. A face over LoopbackHttp.
#pragma once

#include "support/LoopbackHttp.h"

#include <map>
#include <mutex>
#include <string>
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

    bool Listening() const { return m_http.Ok(); }
    // "http://127.0.0.1:<port>" followed by `target` (which begins with '/').
    std::wstring Url(const std::wstring& target) const;
    // The HTML answered for `path` (the target without its query).
    void SetPage(const std::string& path, const std::string& html);
    std::vector<Request> Requests() const;
    // Requests whose path (without the query) is `path`.
    int Count(const std::string& path) const;

private:
    LoopbackHttp::Response Answer(const std::string& head);

    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_pages;
    // Last, so that its thread has stopped before the pages go.
    LoopbackHttp m_http;
};

} // namespace testing_support
