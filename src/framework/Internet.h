// An internet session and an HTTP file on WinINet: GET a URL, read its status and
// headers, read the body into the caller's buffer. Every failure throws
// InternetError with the system's own text, so the network code of a caller can
// be written as one sequence and caught at its edge.
#pragma once

#include "framework/Handles.h"

#include <windows.h>
#include <wininet.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace fw {

class InternetError : public std::runtime_error {
public:
    // `operation` names the call that failed; the message is the system's text for `code`.
    InternetError(const wchar_t* operation, DWORD code);
    DWORD Code() const noexcept { return m_code; }
    // "<operation>: <system text>" (the error number when the system has no text).
    const std::wstring& Message() const noexcept { return m_message; }

private:
    DWORD m_code;
    std::wstring m_message;
};

// The system's text for a WinINet or Win32 error code, without a trailing line end;
// empty when the system has none.
std::wstring InternetErrorText(DWORD code);

using ScopedInternet = CloseWith<&::InternetCloseHandle>;

// One request opened by InternetSession::OpenUrl; the response headers have arrived.
class HttpFile {
public:
    HttpFile() = default;
    explicit HttpFile(ScopedInternet request) noexcept : m_request(std::move(request)) {}
    // A request on a connection of its own, which it keeps open as long as itself.
    HttpFile(ScopedInternet connection, ScopedInternet request) noexcept
        : m_connection(std::move(connection)), m_request(std::move(request))
    {
    }
    HttpFile(HttpFile&&) noexcept = default;
    HttpFile& operator=(HttpFile&&) noexcept = default;

    bool IsOpen() const noexcept { return static_cast<bool>(m_request); }

    // The HTTP status code. Throws when the request has none.
    DWORD StatusCode() const;
    // A response header as text (HTTP_QUERY_* level); no value when it is absent.
    std::optional<std::wstring> QueryInfo(DWORD infoLevel) const;
    // The Content-Length header as a number; no value when absent or not a number.
    std::optional<std::uint64_t> ContentLength() const;
    // Adds request headers ("Name: value", lines ended by CR LF) with HTTP_ADDREQ_* flags.
    void AddRequestHeaders(const std::wstring& headers, DWORD flags);

    // Reads up to `size` body bytes into `buffer`; fewer only at the end of the body,
    // 0 once it is over. Throws on a failed read.
    DWORD Read(void* buffer, DWORD size);

    void Close() noexcept
    {
        m_request.reset();
        m_connection.reset();
    }

    // The request's handle, for another thread that may close it to break off a
    // read that waits for the server (closing a request handle ends its pending
    // operations). The holder keeps owning it.
    HINTERNET RequestHandle() const noexcept { return m_request.get(); }
    // Forgets the request handle without closing it, once another thread has.
    void ForgetClosedRequest() noexcept { m_request.release(); }

private:
    // Declared first, so that it is closed after the request.
    ScopedInternet m_connection;
    ScopedInternet m_request;
};

class InternetSession {
public:
    // Opens a session with the system's proxy settings. An empty agent sends the
    // executable's file name without its extension. Throws when WinINet refuses.
    explicit InternetSession(const std::wstring& agent = {});
    InternetSession(InternetSession&&) noexcept = default;
    InternetSession& operator=(InternetSession&&) noexcept = default;

    // The time allowed to connect to a server, for requests opened afterwards.
    void SetConnectTimeout(DWORD milliseconds);
    // The time allowed for each answer from the server once connected: for the
    // response headers of requests opened afterwards and for each of their reads.
    void SetReceiveTimeout(DWORD milliseconds);

    // Sends a GET for `url` (http or https) with extra request headers and
    // INTERNET_FLAG_* flags; returns once the response headers have arrived.
    // Follows up to ten redirects to http(s) addresses (never from https to
    // http). Throws when the URL cannot be opened.
    HttpFile OpenUrl(const std::wstring& url, DWORD flags = INTERNET_FLAG_TRANSFER_ASCII,
                     const std::wstring& headers = {});

    void Close() noexcept { m_session.reset(); }

private:
    // One GET of `url` as it stands, without following a redirect.
    HttpFile SendGet(const std::wstring& url, DWORD flags, const std::wstring& headers);

    ScopedInternet m_session;
    std::optional<DWORD> m_receiveTimeout;
};

// What FetchText does with a body longer than its limit.
enum class OverLimit {
    Cut,     // keeps the first `limit` bytes
    Refuse,  // gives no text at all
};

struct TextRequest {
    DWORD flags = INTERNET_FLAG_TRANSFER_ASCII;
    std::optional<DWORD> connectTimeoutMs;  // the system's when absent
    DWORD receiveTimeoutMs = 30000;
    std::size_t limit = 1u << 20;
    OverLimit overLimit = OverLimit::Refuse;
    // Told the status code as soon as the response headers are in.
    std::function<void(DWORD status)> onStatus;
};

// One GET of `url`, its body read whole as text in the thread's ANSI code page,
// up to its first zero byte. Empty text for a status of 400 and above. Throws
// InternetError when the request or a read fails.
std::wstring FetchText(const std::wstring& url, const TextRequest& request);

} // namespace fw
