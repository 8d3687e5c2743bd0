#include "support/LoopbackHttp.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace testing_support {

namespace {
// Starts Winsock 2.2 when built and cleans it up when destroyed; the start's result is not
// checked, so a failed start only shows as a failing socket call later.
struct WinsockUser {
    WinsockUser()
    {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~WinsockUser() { ::WSACleanup(); }
};
// A single WinsockUser, built on first use by a function-local static and destroyed at program
// exit, so every socket call in this file runs with Winsock started.
WinsockUser& Winsock()
{
    static WinsockUser user;
    return user;
}

SOCKET BoundLoopbackSocket(unsigned short& port)
{
    Winsock();
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::closesocket(s);
        return INVALID_SOCKET;
    }
    port = ntohs(address.sin_port);
    return s;
}

// Any status other than 200, 404 and 500 gets the word "Status" as its reason phrase; the number
// before it is what the status line carries.
const char* Reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

// When binding or listening fails, there is no listener, m_port stays 0 so Ok() is false, and no
// thread runs. The backlog of 8 lets a few clients connect while Serve is busy with one.
LoopbackHttp::LoopbackHttp(std::function<Response(const std::string&)> handler)
    : m_handler(std::move(handler)), m_listener(INVALID_SOCKET)
{
    unsigned short port = 0;
    SOCKET s = BoundLoopbackSocket(port);
    if (s == INVALID_SOCKET || ::listen(s, 8) != 0) {
        if (s != INVALID_SOCKET)
            ::closesocket(s);
        return;
    }
    m_listener = s;
    m_port = port;
    // The thread captures this, so the object must outlive it; the destructor joins it before any
    // member goes.
    m_thread = std::thread([this] { Serve(); });
}

LoopbackHttp::~LoopbackHttp()
{
    // Closing the listener ends the accept the server thread waits in; a held
    // connection notices the flag.
    m_stopping = true;
    if (m_listener != INVALID_SOCKET)
        ::closesocket(static_cast<SOCKET>(m_listener));
    if (m_thread.joinable())
        m_thread.join();
}

std::wstring LoopbackHttp::Url(const std::string& path) const
{
    // The path's chars are widened one by one, so it must be ASCII; before a successful start the
    // port reads 0.
    return L"http://127.0.0.1:" + std::to_wstring(m_port) + std::wstring(path.begin(), path.end());
}

std::vector<std::string> LoopbackHttp::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

unsigned short LoopbackHttp::RefusingPort()
{
    // Binds a port and closes it at once: the port was free a moment ago and nothing listens there
    // now, though another program could take it in between.
    unsigned short port = 0;
    SOCKET s = BoundLoopbackSocket(port);
    if (s != INVALID_SOCKET)
        ::closesocket(s);
    return port;
}

void LoopbackHttp::Serve()
{
    for (;;) {
        // Connections are served one after another, so a stalled one holds up the next accept
        // until it ends.
        SOCKET client = ::accept(static_cast<SOCKET>(m_listener), nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        std::string head;
        char buffer[4096];
        // Reads until the blank line that ends the head; a body sent after it is not read, though
        // bytes past the blank line in the last chunk stay in head. A closed or failed read ends
        // the loop, and the handler gets whatever arrived.
        while (head.find("\r\n\r\n") == std::string::npos) {
            const int n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            head.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(head);
        }
        const Response response = m_handler(head);
        std::string answer;
        if (response.raw) {
            answer = *response.raw;
        } else {
            answer = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
            if (response.contentLength)
                answer += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
            answer += "Content-Type: " + response.contentType + "\r\nConnection: close\r\n\r\n" + response.body;
        }
        // With the default stallAfter of npos the whole answer is sent; for example, stallAfter 10
        // on a 40-byte answer sends the first 10 bytes and then holds the connection.
        const size_t until = response.stallAfter < answer.size() ? response.stallAfter : answer.size();
        for (size_t sent = 0; sent < until;) {
            const int n = ::send(client, answer.data() + sent, static_cast<int>(until - sent), 0);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        // Any Response that set stallAfter waits here, even when stallAfter is beyond the answer's
        // size and every byte went out.
        if (response.stallAfter != std::string::npos)
            HoldOpen(client);
        if (response.reset) {
            // A zero linger time makes closing send a reset instead of a clean end.
            const linger abort{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof(abort));
        } else {
            // The whole head was read, so closing sends a clean end of the body.
            ::shutdown(client, SD_SEND);
        }
        ::closesocket(client);
    }
}

// Polls with select every 50 ms, so m_stopping set by the destructor is seen within one tick;
// Winsock ignores select's first argument.
void LoopbackHttp::HoldOpen(unsigned long long socket)
{
    const SOCKET client = static_cast<SOCKET>(socket);
    char sink[512];
    while (!m_stopping) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(client, &readable);
        timeval tick{0, 50000};
        const int ready = ::select(0, &readable, nullptr, nullptr, &tick);
        if (ready < 0)
            return;
        // Readable now means the client closed (or reset) its end; anything it
        // still sends is dropped.
        if (ready > 0 && ::recv(client, sink, sizeof(sink), 0) <= 0)
            return;
    }
}

} // namespace testing_support
