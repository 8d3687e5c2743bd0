#include "LoopbackServer.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>

namespace testing_support {

namespace {
std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

// The value of header `name` (any letter case) in a request head, or empty text.
std::string HeaderValue(const std::string& head, const std::string& name)
{
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos)
        return {};
    size_t begin = at + 3 + name.size();
    const size_t end = head.find("\r\n", begin);
    while (begin < end && head[begin] == ' ')
        ++begin;
    return head.substr(begin, end - begin);
}
} // namespace

LoopbackServer::LoopbackServer()
{
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return;
    m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int length = sizeof(address);
    if (m_listener == INVALID_SOCKET || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_listener != INVALID_SOCKET)
            ::closesocket(m_listener);
        m_listener = INVALID_SOCKET;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener != INVALID_SOCKET)
        ::closesocket(m_listener);
    ::WSACleanup();
}

std::wstring LoopbackServer::Url(const std::wstring& target) const
{
    return L"http://127.0.0.1:" + std::to_wstring(m_port) + target;
}

void LoopbackServer::SetPage(const std::string& path, const std::string& html)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pages[path] = html;
}

std::vector<LoopbackServer::Request> LoopbackServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int LoopbackServer::Count(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(),
                                          [&](const Request& r) { return PathOf(r.target) == path; }));
}

void LoopbackServer::Serve()
{
    while (!m_stop) {
        // Short waits, so that the destructor's stop is seen soon.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_listener, &readable);
        timeval wait{0, 100000};
        if (::select(0, &readable, nullptr, nullptr, &wait) <= 0)
            continue;
        const SOCKET client = ::accept(m_listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            continue;
        Answer(client);
        ::closesocket(client);
    }
}

void LoopbackServer::Answer(SOCKET client)
{
    DWORD timeout = 5000;
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    std::string head;
    char buffer[2048];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        const int got = ::recv(client, buffer, sizeof(buffer), 0);
        if (got <= 0)
            return;
        head.append(buffer, static_cast<size_t>(got));
    }
    // "GET <target> HTTP/1.1"
    const size_t first = head.find(' ');
    const size_t second = first == std::string::npos ? std::string::npos : head.find(' ', first + 1);
    if (second == std::string::npos)
        return;
    Request request{head.substr(first + 1, second - first - 1), HeaderValue(head, "cookie")};
    std::string body;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        const auto page = m_pages.find(PathOf(request.target));
        body = page != m_pages.end() ? page->second
                                     : "<html><body><p>Page " + PathOf(request.target) + "</p></body></html>";
    }
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    ::send(client, answer.data(), static_cast<int>(answer.size()), 0);
}

} // namespace testing_support
