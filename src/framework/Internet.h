// An internet session and an HTTP file on WinINet: GET a URL, read its status and
// headers, read the body as it arrives. No call throws: the first failure of a
// session or of a file is kept with the system's code (NetError), every call
// after it does nothing, and the caller asks once where its sequence ends.
#pragma once

#include "framework/Handles.h"

#include <windows.h>
#include <wininet.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace fw {

// A network call that failed: the call's name and the system's error code. A
// code of 0 is no failure.
struct NetError {
    const wchar_t* operation = L"";
    DWORD code = 0;

    bool Failed() const noexcept { return code != 0; }
    // "<operation>: <system text>" (the error number when the system has no text).
    std::wstring Message() const;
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

// One request opened by InternetSession::OpenUrl; the response headers have
// arrived, unless the open failed (Error()).
class HttpFile {
public:
    HttpFile() = default;
    // A request that could not be opened, for `error`.
    explicit HttpFile(NetError error) noexcept : m_error(error) {}
    explicit HttpFile(ScopedInternet request) noexcept : m_request(std::move(request)) {}
    // A request on a connection of its own, which it keeps open as long as
    // itself; watched by `closer` (when given) until it is closed.
    HttpFile(ScopedInternet connection, ScopedInternet request, RequestCloser* closer = nullptr) noexcept
        : m_connection(std::move(connection)), m_request(std::move(request)), m_closer(closer)
    {
    }
    HttpFile(HttpFile&& other) noexcept
        : m_connection(std::move(other.m_connection)), m_request(std::move(other.m_request)),
          m_closer(std::exchange(other.m_closer, nullptr)), m_error(other.m_error)
    {
    }
    HttpFile& operator=(HttpFile&& other) noexcept
    {
        if (this != &other) {
            Close();
            m_connection = std::move(other.m_connection);
            m_request = std::move(other.m_request);
            m_closer = std::exchange(other.m_closer, nullptr);
            m_error = other.m_error;
        }
        return *this;
    }
    ~HttpFile() { Close(); }

    bool IsOpen() const noexcept { return static_cast<bool>(m_request); }
    // The first failure of this request (its open, a query, a read); none while
    // everything went well. Once failed, the calls below do nothing.
    const NetError& Error() const noexcept { return m_error; }
    bool Failed() const noexcept { return m_error.Failed(); }

    // The HTTP status code; 0 when the request has none (Error() says why).
    DWORD StatusCode() const;
    // A response header as text (HTTP_QUERY_* level); no value when it is absent
    // or cannot be read (Error() then says why).
    std::optional<std::wstring> QueryInfo(DWORD infoLevel) const;
    // The Content-Length header as a number; no value when absent or not a number.
    std::optional<std::uint64_t> ContentLength() const;

    // One read of what has arrived, up to `size` bytes: fewer whenever the
    // server sends less at a time, 0 once the body is over or when the read
    // failed (Error()). A reader that watches the pace of a body sees each
    // piece as it comes.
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

    // Keeps the first failure; the error of the call that just failed.
    void FailWithLastError(const wchar_t* operation) const;

    // Declared first, so that it is closed after the request.
    ScopedInternet m_connection;
    ScopedInternet m_request;
    RequestCloser* m_closer = nullptr;
    mutable NetError m_error;
};

// Reads the body of `file` as it arrives, one HttpFile::ReadSome into `buffer`
// (`size` bytes) at a time, and hands each piece to `take`; the last piece is
// empty: the end of the body. `take` answers false to stop reading (it had
// enough, or something of its own went wrong). True when the body was read to
// its end; false when `take` stopped it or a read failed (file.Error()).
bool ReadBody(HttpFile& file, char* buffer, DWORD size,
              const std::function<bool(const char* data, DWORD length)>& take);

class InternetSession {
public:
    // Opens a session with the system's proxy settings. An empty agent sends the
    // executable's file name without its extension. When WinINet refuses, the
    // session keeps the failure and every request of it fails with that.
    explicit InternetSession(const std::wstring& agent = {});
    InternetSession(InternetSession&&) noexcept = default;
    InternetSession& operator=(InternetSession&&) noexcept = default;

    // The first failure of the session itself (its open, an option).
    const NetError& Error() const noexcept { return m_error; }

    // The time allowed to connect to a server, for requests opened afterwards.
    void SetConnectTimeout(DWORD milliseconds);
    // The time allowed for each answer from the server once connected: for the
    // response headers of requests opened afterwards and for each of their reads.
    void SetReceiveTimeout(DWORD milliseconds);

    // Sends a GET for `url` (http or https) with extra request headers and
    // INTERNET_FLAG_* flags; returns once the response headers have arrived.
    // Follows up to ten redirects to http(s) addresses (never from https to
    // http). When the URL cannot be opened, the file's Error() says why.
    HttpFile OpenUrl(const std::wstring& url, DWORD flags = INTERNET_FLAG_TRANSFER_ASCII,
                     const std::wstring& headers = {});

    // Requests opened afterwards are watched by `closer` (null: none), which
    // must outlive them.
    void SetCloser(RequestCloser* closer) noexcept { m_closer = closer; }

    void Close() noexcept { m_session.reset(); }

private:
    // One GET of `url` as it stands, without following a redirect.
    HttpFile SendGet(const std::wstring& url, DWORD flags, const std::wstring& headers);

    void FailWithLastError(const wchar_t* operation);

    ScopedInternet m_session;
    std::optional<DWORD> m_receiveTimeout;
    RequestCloser* m_closer = nullptr;
    NetError m_error;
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
// up to its first zero byte. Empty text for a status of 400 and above, and when
// the request or a read fails; `error` (when given) then receives the failure.
std::wstring FetchText(const std::wstring& url, const TextRequest& request, NetError* error = nullptr);

} // namespace fw
