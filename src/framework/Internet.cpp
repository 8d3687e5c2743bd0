#include "framework/Internet.h"

#include "framework/Strings.h"

#include <cwchar>
#include <vector>

namespace fw {

std::wstring InternetErrorText(DWORD code)
{
    wchar_t* text = nullptr;
    DWORD n = 0;
    // WinINet's own codes (12000 and up) have their texts in wininet.dll, the rest in the system.
    if (code >= INTERNET_ERROR_BASE && code <= INTERNET_ERROR_LAST) {
        n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             ::GetModuleHandleW(L"wininet.dll"), code, 0,
                             reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    }
    if (n == 0) {
        n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    }
    std::wstring result = n != 0 && text ? std::wstring(text, n) : std::wstring();
    if (text)
        ::LocalFree(text);
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' '))
        result.pop_back();
    return result;
}

std::wstring NetError::Message() const
{
    std::wstring text = InternetErrorText(code);
    if (text.empty())
        text = L"error " + std::to_wstring(code);
    return std::wstring(operation) + L": " + text;
}

namespace {
std::wstring ExecutableBaseName()
{
    std::wstring name = ModulePath();
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0)
        name.resize(dot);
    return name.empty() ? std::wstring(L"Client") : name;
}

// The error of the call that just failed, taken before anything else can change
// it; a call that failed without saying why still counts as failed.
NetError LastError(const wchar_t* operation)
{
    const DWORD code = ::GetLastError();
    return {operation, code != 0 ? code : static_cast<DWORD>(ERROR_INTERNET_INTERNAL_ERROR)};
}
} // namespace

// --- RequestCloser ------------------------------------------------------------------

void RequestCloser::Close()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_closed = true;
    if (m_request && !m_requestClosed) {
        ::InternetCloseHandle(m_request);
        m_requestClosed = true;
    }
}

bool RequestCloser::Closed() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_closed;
}

bool RequestCloser::Watch(HINTERNET request)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_closed)
        return false;
    m_request = request;
    m_requestClosed = false;
    return true;
}

bool RequestCloser::Unwatch(HINTERNET request)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (request != m_request)
        return false;
    m_request = nullptr;
    return std::exchange(m_requestClosed, false);
}

// --- HttpFile -----------------------------------------------------------------------

void HttpFile::FailWithLastError(const wchar_t* operation) const
{
    const NetError error = LastError(operation);
    if (!m_error.Failed())
        m_error = error;
}

DWORD HttpFile::StatusCode() const
{
    if (Failed())
        return 0;
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!::HttpQueryInfoW(m_request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                          nullptr)) {
        FailWithLastError(L"HttpQueryInfo");
        return 0;
    }
    return status;
}

std::optional<std::wstring> HttpFile::QueryInfo(DWORD infoLevel) const
{
    if (Failed())
        return std::nullopt;
    std::vector<wchar_t> buffer(128);
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        if (::HttpQueryInfoW(m_request.get(), infoLevel, buffer.data(), &size, nullptr))
            return std::wstring(buffer.data(), size / sizeof(wchar_t));
        const DWORD error = ::GetLastError();
        if (error == ERROR_HTTP_HEADER_NOT_FOUND)
            return std::nullopt;
        if (error != ERROR_INSUFFICIENT_BUFFER || size / sizeof(wchar_t) + 1 <= buffer.size()) {
            ::SetLastError(error);
            FailWithLastError(L"HttpQueryInfo");
            return std::nullopt;
        }
        // The size asked for counts bytes; one more character for the terminator.
        buffer.resize(size / sizeof(wchar_t) + 1);
    }
}

std::optional<std::uint64_t> HttpFile::ContentLength() const
{
    const std::optional<std::wstring> text = QueryInfo(HTTP_QUERY_CONTENT_LENGTH);
    if (!text || text->empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (wchar_t c : *text) {
        if (c < L'0' || c > L'9' || value > (UINT64_MAX - 9) / 10)
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    return value;
}

DWORD HttpFile::ReadSome(void* buffer, DWORD size)
{
    if (Failed())
        return 0;
    // InternetReadFile may wait until it has filled the whole buffer (Wine's
    // does), so a body sent a byte at a time would seem to arrive in
    // kilobytes. Asking what has arrived first waits only for the next bytes.
    DWORD available = 0;
    if (!::InternetQueryDataAvailable(m_request.get(), &available, 0, 0)) {
        FailWithLastError(L"InternetReadFile");
        return 0;
    }
    if (available == 0)
        return 0;
    DWORD n = 0;
    if (!::InternetReadFile(m_request.get(), buffer, available < size ? available : size, &n)) {
        FailWithLastError(L"InternetReadFile");
        return 0;
    }
    return n;
}

bool ReadBody(HttpFile& file, char* buffer, DWORD size,
              const std::function<bool(const char* data, DWORD length)>& take)
{
    for (;;) {
        const DWORD n = file.ReadSome(buffer, size);
        if (file.Failed() || !take(buffer, n))
            return false;
        if (n == 0)
            return true;
    }
}

// --- InternetSession ------------------------------------------------------------------

InternetSession::InternetSession(const std::wstring& agent)
{
    const std::wstring name = agent.empty() ? ExecutableBaseName() : agent;
    m_session.reset(::InternetOpenW(name.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!m_session)
        FailWithLastError(L"InternetOpen");
}

void InternetSession::FailWithLastError(const wchar_t* operation)
{
    const NetError error = LastError(operation);
    if (!m_error.Failed())
        m_error = error;
}

void InternetSession::SetConnectTimeout(DWORD milliseconds)
{
    if (!m_error.Failed() && !::InternetSetOptionW(m_session.get(), INTERNET_OPTION_CONNECT_TIMEOUT,
                                                   &milliseconds, sizeof(milliseconds)))
        FailWithLastError(L"InternetSetOption");
}

void InternetSession::SetReceiveTimeout(DWORD milliseconds)
{
    if (!m_error.Failed() && !::InternetSetOptionW(m_session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT,
                                                   &milliseconds, sizeof(milliseconds)))
        FailWithLastError(L"InternetSetOption");
    m_receiveTimeout = milliseconds;
}

namespace {
// Redirects followed for one request; a server that keeps redirecting (to itself,
// say) gets an error instead of a client that asks for ever.
constexpr int kMaxRedirects = 10;

bool IsHttpUrl(const std::wstring& url)
{
    return _wcsnicmp(url.c_str(), L"http://", 7) == 0 || _wcsnicmp(url.c_str(), L"https://", 8) == 0;
}

// Where a redirect answer sends the request next, resolved against `url`; no
// value when the answer is no redirect (or has no status: the caller finds out
// for itself), or when the address cannot be resolved (`error` then says why).
std::optional<std::wstring> RedirectTarget(const HttpFile& file, const std::wstring& url, NetError& error)
{
    const DWORD status = file.StatusCode();
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
        return std::nullopt;
    const std::optional<std::wstring> location = file.QueryInfo(HTTP_QUERY_LOCATION);
    if (!location || location->empty())
        return std::nullopt;
    std::vector<wchar_t> combined(url.size() + location->size() + 64);
    DWORD length = static_cast<DWORD>(combined.size());
    if (!::InternetCombineUrlW(url.c_str(), location->c_str(), combined.data(), &length, 0)) {
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            error = LastError(L"InternetOpenUrl");
            return std::nullopt;
        }
        combined.resize(length + 1);
        length = static_cast<DWORD>(combined.size());
        if (!::InternetCombineUrlW(url.c_str(), location->c_str(), combined.data(), &length, 0)) {
            error = LastError(L"InternetOpenUrl");
            return std::nullopt;
        }
    }
    return std::wstring(combined.data(), length);
}
} // namespace

HttpFile InternetSession::OpenUrl(const std::wstring& url, DWORD flags, const std::wstring& headers)
{
    if (m_error.Failed())
        return HttpFile(m_error);
    // Only web addresses: InternetOpenUrl would also open ftp and local "file:" URLs.
    if (!IsHttpUrl(url))
        return HttpFile(NetError{L"InternetOpenUrl", ERROR_INTERNET_UNRECOGNIZED_SCHEME});
    // Redirects are followed here rather than by WinINet, which (in some builds)
    // follows a redirect loop without end.
    const bool follow = !(flags & INTERNET_FLAG_NO_AUTO_REDIRECT);
    std::wstring current = url;
    for (int hop = 0;; ++hop) {
        HttpFile file = SendGet(current, flags | INTERNET_FLAG_NO_AUTO_REDIRECT, headers);
        if (file.Failed() || !follow)
            return file;
        NetError error;
        const std::optional<std::wstring> next = RedirectTarget(file, current, error);
        if (error.Failed())
            return HttpFile(error);
        if (!next)
            return file;
        if (hop == kMaxRedirects || !IsHttpUrl(*next))
            return HttpFile(NetError{L"InternetOpenUrl", ERROR_HTTP_REDIRECT_FAILED});
        // A secure request never goes on in the clear.
        if (_wcsnicmp(current.c_str(), L"https://", 8) == 0 && _wcsnicmp(next->c_str(), L"https://", 8) != 0)
            return HttpFile(NetError{L"InternetOpenUrl", ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR});
        current = *next;
    }
}

HttpFile InternetSession::SendGet(const std::wstring& url, DWORD flags, const std::wstring& headers)
{
    // The request is opened, given the receive time-out, then sent, as
    // InternetOpenUrl does it inside: some WinINet builds (Wine's among them) take
    // the time-out only from the request handle, and InternetOpenUrl sends before
    // the caller has that handle, so a server that accepts and then says nothing
    // would hold it for ever. Failures keep InternetOpenUrl's name.
    std::vector<wchar_t> host(url.size() + 1), user(url.size() + 1), password(url.size() + 1),
        path(url.size() + 1), extra(url.size() + 1);
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = static_cast<DWORD>(host.size());
    parts.lpszUserName = user.data();
    parts.dwUserNameLength = static_cast<DWORD>(user.size());
    parts.lpszPassword = password.data();
    parts.dwPasswordLength = static_cast<DWORD>(password.size());
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = static_cast<DWORD>(path.size());
    parts.lpszExtraInfo = extra.data();
    parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
    if (!::InternetCrackUrlW(url.c_str(), 0, 0, &parts))
        return HttpFile(LastError(L"InternetOpenUrl"));
    if (parts.nScheme == INTERNET_SCHEME_HTTPS)
        flags |= INTERNET_FLAG_SECURE;

    ScopedInternet connection(::InternetConnectW(m_session.get(), host.data(), parts.nPort,
                                                 parts.dwUserNameLength ? user.data() : nullptr,
                                                 parts.dwPasswordLength ? password.data() : nullptr,
                                                 INTERNET_SERVICE_HTTP, flags, 1));
    if (!connection)
        return HttpFile(LastError(L"InternetOpenUrl"));
    const std::wstring target = std::wstring(path.data(), parts.dwUrlPathLength) +
                                std::wstring(extra.data(), parts.dwExtraInfoLength);
    const wchar_t* accept[] = {L"*/*", nullptr};
    ScopedInternet request(::HttpOpenRequestW(connection.get(), L"GET", target.empty() ? L"/" : target.c_str(),
                                              nullptr, nullptr, accept, flags, 1));
    if (!request)
        return HttpFile(LastError(L"InternetOpenUrl"));
    if (m_receiveTimeout) {
        DWORD ms = *m_receiveTimeout;
        ::InternetSetOptionW(request.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms));
    }
    // Watched before it is sent: a close then breaks off the wait for the
    // connection and for the answer as well as the reads.
    if (m_closer && !m_closer->Watch(request.get()))
        return HttpFile(NetError{L"InternetOpenUrl", ERROR_INTERNET_OPERATION_CANCELLED});
    HttpFile file(std::move(connection), std::move(request), m_closer);
    if (!::HttpSendRequestW(file.m_request.get(), headers.empty() ? nullptr : headers.c_str(),
                            headers.empty() ? 0 : static_cast<DWORD>(-1L), nullptr, 0)) {
        const NetError error = LastError(L"InternetOpenUrl");
        file.Close();
        return HttpFile(error);
    }
    return file;
}

// --- FetchText -------------------------------------------------------------------------

std::wstring FetchText(const std::wstring& url, const TextRequest& request, NetError* error)
{
    InternetSession session;
    session.SetCloser(request.closer);
    if (request.connectTimeoutMs)
        session.SetConnectTimeout(*request.connectTimeoutMs);
    session.SetReceiveTimeout(request.receiveTimeoutMs);
    HttpFile file = session.OpenUrl(url, request.flags);
    const DWORD status = file.StatusCode();
    const auto failed = [&] {
        if (error)
            *error = file.Error();
        return std::wstring();
    };
    if (file.Failed())
        return failed();
    if (request.onStatus)
        request.onStatus(status);
    if (status >= 400)
        return {};

    // Read whole, piece by piece as it arrives, up to one byte past the limit.
    std::string body;
    bool over = false;
    char piece[1024];
    const bool ended = ReadBody(file, piece, sizeof(piece), [&](const char* data, DWORD n) {
        body.append(data, n);
        over = body.size() > request.limit;
        return !over;
    });
    if (!ended && !over)
        return failed();
    if (over) {
        if (request.overLimit == OverLimit::Refuse)
            return {};
        body.resize(request.limit);
    }
    // The text ends at its first zero byte, as a C string would.
    body.resize(std::char_traits<char>::length(body.c_str()));
    return WideText(body, CP_THREAD_ACP);
}

} // namespace fw
