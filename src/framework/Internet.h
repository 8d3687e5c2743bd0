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
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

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

// Lets another thread break off the requests of the sessions it is given to
// (InternetSession::SetCloser): Close closes the request in flight, which ends
// the calls waiting in it (for its connection, its answer or a read) on
// Windows, and every request opened afterwards fails at once with
// ERROR_INTERNET_OPERATION_CANCELLED. (Wine's WinINet lets a call already
// waiting go on until the server or a time-out ends it.) One request is watched
// at a time: the sessions that share a closer use it one after the other.
class RequestCloser {
public:
    RequestCloser() = default;
    RequestCloser(const RequestCloser&) = delete;
    RequestCloser& operator=(const RequestCloser&) = delete;

    // From any thread; once closed, for good.
    void Close();
    bool Closed() const;

private:
    friend class HttpFile;
    friend class InternetSession;
    // `request` is watched from now on; false, and not watched, after Close.
    bool Watch(HINTERNET request);
    // Ends the watch of `request`; true when Close has closed it meanwhile: it
    // is then no longer its holder's to close.
    bool Unwatch(HINTERNET request);

    mutable std::mutex m_lock;  // guards the three below
    bool m_closed = false;
    HINTERNET m_request = nullptr;
    bool m_requestClosed = false;
};

// One request opened by InternetSession::OpenUrl; the response headers have arrived.
class HttpFile {
public:
    HttpFile() = default;
    explicit HttpFile(ScopedInternet request) noexcept : m_request(std::move(request)) {}
    // A request on a connection of its own, which it keeps open as long as
    // itself; watched by `closer` (when given) until it is closed.
    HttpFile(ScopedInternet connection, ScopedInternet request, RequestCloser* closer = nullptr) noexcept
        : m_connection(std::move(connection)), m_request(std::move(request)), m_closer(closer)
    {
    }
    HttpFile(HttpFile&& other) noexcept
        : m_connection(std::move(other.m_connection)), m_request(std::move(other.m_request)),
          m_closer(std::exchange(other.m_closer, nullptr))
    {
    }
    HttpFile& operator=(HttpFile&& other) noexcept
    {
        if (this != &other) {
            Close();
            m_connection = std::move(other.m_connection);
            m_request = std::move(other.m_request);
            m_closer = std::exchange(other.m_closer, nullptr);
        }
        return *this;
    }
    ~HttpFile() { Close(); }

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
    // One read of what has arrived, up to `size` bytes: fewer whenever the
    // server sends less at a time, 0 once the body is over. A reader that
    // watches the pace of a body sees each piece as it comes. Throws on a
    // failed read.
    DWORD ReadSome(void* buffer, DWORD size);

    // A request its closer has closed already is only forgotten: its handle's
    // value may belong to another request by now.
    void Close() noexcept
    {
        if (m_request && m_closer && m_closer->Unwatch(m_request.get()))
            m_request.release();
        m_request.reset();
        m_connection.reset();
    }

private:
    friend class InternetSession;

    // Declared first, so that it is closed after the request.
    ScopedInternet m_connection;
    ScopedInternet m_request;
    RequestCloser* m_closer = nullptr;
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

    // Requests opened afterwards are watched by `closer` (null: none), which
    // must outlive them.
    void SetCloser(RequestCloser* closer) noexcept { m_closer = closer; }

    void Close() noexcept { m_session.reset(); }

private:
    // One GET of `url` as it stands, without following a redirect.
    HttpFile SendGet(const std::wstring& url, DWORD flags, const std::wstring& headers);

    ScopedInternet m_session;
    std::optional<DWORD> m_receiveTimeout;
    RequestCloser* m_closer = nullptr;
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
    // Watches the request (InternetSession::SetCloser); null for none.
    RequestCloser* closer = nullptr;
};

// One GET of `url`, its body read whole as text in the thread's ANSI code page,
// up to its first zero byte. Empty text for a status of 400 and above. Throws
// InternetError when the request or a read fails.
std::wstring FetchText(const std::wstring& url, const TextRequest& request);

} // namespace fw
