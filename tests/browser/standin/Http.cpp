/*
 * Fetches a page with WinINet, but only from an http URL on 127.0.0.1. The URL is checked first.
 * Then a session and a request are opened, the numeric status is read, and the whole body is read.
 * The body is decoded from UTF-8 only for status 200.
 */
#include "Http.h"

#include <windows.h>
#include <wininet.h>

#include <iterator>
#include <string>

namespace standin {

namespace {

// Closes its handle on scope exit. request is declared after session, so the request closes first.
struct InternetHandle {
    HINTERNET h = nullptr;
    ~InternetHandle()
    {
        if (h)
            ::InternetCloseHandle(h);
    }
};

} // namespace

FetchResult FetchFromLoopback(const std::wstring& url)
{
    FetchResult result;
    // A host longer than this buffer makes InternetCrackUrlW fail, and the URL is reported as
    // invalid.
    wchar_t host[256] = {};
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host;
    parts.dwHostNameLength = static_cast<DWORD>(std::size(host));
    // Tests talk to this machine only: no request ever leaves it.
    if (!::InternetCrackUrlW(url.c_str(), 0, 0, &parts) || parts.nScheme != INTERNET_SCHEME_HTTP ||
        std::wstring(host) != L"127.0.0.1") {
        result.status = ERROR_INTERNET_INVALID_URL;
        return result;
    }
    InternetHandle session{::InternetOpenW(L"OrvaneStandIn", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)};
    if (!session.h)
        return result;
    InternetHandle request{::InternetOpenUrlW(session.h, url.c_str(), nullptr, 0,
                                              INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                                  INTERNET_FLAG_NO_UI,
                                              0)};
    if (!request.h) {
        result.status = ::GetLastError();
        return result;
    }
    DWORD status = 0;
    DWORD size = sizeof(status);
    ::HttpQueryInfoW(request.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
    result.status = status;
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::InternetReadFile(request.h, buffer, sizeof(buffer), &read) && read > 0)
        bytes.append(buffer, read);
    // The body is read for every status but kept only for 200.
    if (status != 200)
        return result;
    // An empty body gives a length of 0, so the result is an empty string with ok still true.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    result.body.resize(static_cast<size_t>(length));
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), result.body.data(), length);
    result.ok = true;
    return result;
}

} // namespace standin
