/*
 * Each request head from the LoopbackHttp thread is answered with the page set for its path, or
 * else a generated page that names the path. SetPage may run on the test thread while that thread
 * answers, so both go through m_mutex. Requests re-parses the heads that LoopbackHttp recorded,
 * and Count filters those by path with the query cut off.
 */
#include "LoopbackServer.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace testing_support {

namespace {
// Cuts at the first '?': "/play_gamecode?sid=7" gives "/play_gamecode". With no '?', find gives
// npos and substr keeps the whole target.
std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

// The value of header `name` (any letter case) in a request head, or empty text.
std::string HeaderValue(const std::string& head, const std::string& name)
{
    // The search runs on a lower-cased copy, so `name` must be passed in lower case. The value is
    // then cut from the original head, which has the same length because tolower maps each byte to
    // one byte.
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The leading "\r\n" keeps the request line from matching, and the trailing ':' keeps
    // "cookie2:" from matching "cookie".
    const size_t at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos)
        return {};
    // 3 is the two bytes of "\r\n" plus the colon. Only spaces are skipped, not tabs. A last
    // header with no "\r\n" after it gets end == npos, so the rest of the head is taken.
    size_t begin = at + 3 + name.size();
    const size_t end = head.find("\r\n", begin);
    while (begin < end && head[begin] == ' ')
        ++begin;
    return head.substr(begin, end - begin);
}

// "GET <target> HTTP/1.1"; nothing for a head without a whole request line.
std::optional<LoopbackServer::Request> ParseRequest(const std::string& head)
{
    // The target is whatever lies between the first and second spaces: "GET /a?b HTTP/1.1" gives
    // "/a?b". The method itself is not checked.
    const size_t first = head.find(' ');
    const size_t second = first == std::string::npos ? std::string::npos : head.find(' ', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    return LoopbackServer::Request{head.substr(first + 1, second - first - 1), HeaderValue(head, "cookie")};
}
} // namespace

// The lambda holds `this`. m_http is declared last, so the mutex and the page map exist before its
// thread can call Answer.
LoopbackServer::LoopbackServer() : m_http([this](const std::string& head) { return Answer(head); }) {}

std::wstring LoopbackServer::Url(const std::wstring& target) const { return m_http.Url("") + target; }

void LoopbackServer::SetPage(const std::string& path, const std::string& html)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pages[path] = html;
}

std::vector<LoopbackServer::Request> LoopbackServer::Requests() const
{
    std::vector<Request> requests;
    for (const std::string& head : m_http.Requests())
        if (auto request = ParseRequest(head))
            requests.push_back(std::move(*request));
    return requests;
}

int LoopbackServer::Count(const std::string& path) const
{
    const std::vector<Request> requests = Requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [&](const Request& r) { return PathOf(r.target) == path; }));
}

LoopbackHttp::Response LoopbackServer::Answer(const std::string& head)
{
    LoopbackHttp::Response response;
    response.contentType = "text/html; charset=utf-8";
    // A head without a whole request line becomes an empty Request, so its path is "" and it gets
    // the default page.
    const std::string path = PathOf(ParseRequest(head).value_or(Request{}).target);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto page = m_pages.find(path);
    // The default page echoes the path, so any path without a set page still gets HTML naming what
    // was asked.
    response.body = page != m_pages.end() ? page->second : "<html><body><p>Page " + path + "</p></body></html>";
    return response;
}

} // namespace testing_support
