// The WinINet session and HTTP file pair against a loopback server.
#include "framework/Internet.h"
#include "support/LoopbackHttp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

using namespace testing_support;

namespace {

LoopbackHttp::Response Answer(const std::string& head)
{
    if (head.find("GET /text ") == 0)
        return {200, "hello", true};
    if (head.find("GET /unsized ") == 0)
        return {200, std::string(2500, 'u'), false};
    if (head.find("GET /long ") == 0) {
        std::string body;
        for (int i = 0; body.size() < 3000; ++i)
            body += std::to_string(i) + ",";
        return {200, body, true};
    }
    // "/hop/N" redirects to "/hop/N-1" (a relative address), "/hop/0" answers.
    if (head.find("GET /hop/") == 0) {
        const int n = std::atoi(head.c_str() + 9);
        LoopbackHttp::Response response;
        response.raw = n == 0 ? std::string("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\narrived")
                              : "HTTP/1.1 302 Found\r\nLocation: /hop/" + std::to_string(n - 1) +
                                    "\r\nContent-Length: 0\r\n\r\n";
        return response;
    }
    return {404, "missing", true};
}

TEST(Internet, ReadsStatusLengthAndBodyIntoTheCallersBuffer)
{
    LoopbackHttp server(Answer);
    ASSERT_TRUE(server.Ok());
    fw::InternetSession session;
    session.SetConnectTimeout(5000);

    fw::HttpFile file = session.OpenUrl(server.Url("/long"), INTERNET_FLAG_RELOAD, L"X-Orvane-Test: 1\r\n");
    EXPECT_EQ(file.StatusCode(), 200u);
    const std::uint64_t length = file.ContentLength().value_or(0);
    EXPECT_GE(length, 3000u);
    std::string body;
    char buffer[1024];
    DWORD n = 0;
    // Every read but the last fills the buffer; the last is short, then 0.
    while ((n = file.Read(buffer, sizeof(buffer))) == sizeof(buffer))
        body.append(buffer, n);
    body.append(buffer, n);
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(body.size(), length);
    EXPECT_EQ(body.substr(0, 8), "0,1,2,3,");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].find("X-Orvane-Test: 1\r\n"), std::string::npos);
}

TEST(Internet, StatusAndHeadersAsTheServerSentThem)
{
    LoopbackHttp server(Answer);
    ASSERT_TRUE(server.Ok());
    fw::InternetSession session;
    const struct {
        const char* path;
        DWORD status;
        std::optional<std::uint64_t> length;
    } cases[] = {{"/text", 200, 5}, {"/nothing", 404, 7}, {"/unsized", 200, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        fw::HttpFile file = session.OpenUrl(server.Url(c.path), INTERNET_FLAG_RELOAD);
        EXPECT_EQ(file.StatusCode(), c.status);
        EXPECT_EQ(file.ContentLength(), c.length);
        EXPECT_FALSE(file.QueryInfo(HTTP_QUERY_LOCATION).has_value());
        EXPECT_EQ(file.QueryInfo(HTTP_QUERY_CONTENT_TYPE).value_or(L""), L"text/plain");
    }
}

TEST(Internet, FailuresThrowWithTheSystemsText)
{
    fw::InternetSession session;
    const std::wstring refused = L"http://127.0.0.1:" + std::to_wstring(LoopbackHttp::RefusingPort()) + L"/x";
    for (const std::wstring& url : {refused, std::wstring(L"file:///C:/windows/win.ini"), std::wstring(L"not a url")}) {
        try {
            session.OpenUrl(url);
            ADD_FAILURE() << "no error for " << std::string(url.begin(), url.end());
        } catch (const fw::InternetError& error) {
            EXPECT_NE(error.Code(), 0u);
            EXPECT_EQ(error.Message().rfind(L"InternetOpenUrl: ", 0), 0u);
            EXPECT_GT(error.Message().size(), 17u);
        }
    }
}

TEST(Internet, FollowsRedirectsUpToTen)
{
    LoopbackHttp server(Answer);
    ASSERT_TRUE(server.Ok());
    fw::InternetSession session;
    for (int hops : {0, 1, 10}) {
        fw::HttpFile file = session.OpenUrl(server.Url("/hop/" + std::to_string(hops)), INTERNET_FLAG_RELOAD);
        EXPECT_EQ(file.StatusCode(), 200u) << hops;
        char body[16] = {};
        EXPECT_EQ(std::string(body, file.Read(body, sizeof(body))), "arrived") << hops;
    }
    // One more is a loop as far as the client can tell.
    try {
        session.OpenUrl(server.Url("/hop/11"), INTERNET_FLAG_RELOAD);
        ADD_FAILURE() << "eleven redirects were followed";
    } catch (const fw::InternetError& error) {
        EXPECT_EQ(error.Code(), static_cast<DWORD>(ERROR_HTTP_REDIRECT_FAILED));
    }
    // Asked not to follow, the caller gets the redirect itself.
    fw::HttpFile file = session.OpenUrl(server.Url("/hop/3"), INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_AUTO_REDIRECT);
    EXPECT_EQ(file.StatusCode(), 302u);
    EXPECT_EQ(file.QueryInfo(HTTP_QUERY_LOCATION).value_or(L""), L"/hop/2");
}

// A closer closed from another thread breaks off the requests of its sessions: one
// opened afterwards fails at once without reaching the server; one waiting for its
// answer, or for the rest of its body, ends in an error, and its holder leaves the
// closed handle alone. What Wine cannot show: on Windows the close ends the wait at
// once; Wine's WinINet goes on waiting until the receive time-out, so the waits
// here end by that time-out and only their outcome is checked.
TEST(Internet, ACloserBreaksOffTheRequestsOfItsSessions)
{
    {
        LoopbackHttp server(Answer);
        ASSERT_TRUE(server.Ok());
        fw::RequestCloser closer;
        closer.Close();
        fw::InternetSession session;
        session.SetCloser(&closer);
        try {
            session.OpenUrl(server.Url("/text"), INTERNET_FLAG_RELOAD);
            ADD_FAILURE() << "a request was opened after the close";
        } catch (const fw::InternetError& error) {
            EXPECT_EQ(error.Code(), static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
        }
        EXPECT_TRUE(server.Requests().empty());
    }
    const struct {
        const char* name;
        size_t stallAfter;  // bytes of the answer sent before the server falls silent
    } cases[] = {{"no answer", 0}, {"half a body", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttp server([&](const std::string&) {
            LoopbackHttp::Response response{200, std::string(100, 'b'), true};
            response.stallAfter = c.stallAfter;
            return response;
        });
        ASSERT_TRUE(server.Ok());
        fw::RequestCloser closer;
        fw::InternetSession session;
        session.SetReceiveTimeout(2000);
        session.SetCloser(&closer);
        std::thread stop([&] {
            ::Sleep(300);
            closer.Close();
        });
        try {
            fw::HttpFile file = session.OpenUrl(server.Url("/held"), INTERNET_FLAG_RELOAD);
            char body[200];
            file.Read(body, sizeof(body));
            ADD_FAILURE() << "the request ended without an error";
        } catch (const fw::InternetError& error) {
            EXPECT_NE(error.Code(), 0u);
        }
        stop.join();
        EXPECT_TRUE(closer.Closed());
    }
}

TEST(Internet, ErrorTextComesFromTheSystem)
{
    EXPECT_FALSE(fw::InternetErrorText(ERROR_INTERNET_CANNOT_CONNECT).empty());
    EXPECT_FALSE(fw::InternetErrorText(ERROR_FILE_NOT_FOUND).empty());
    const std::wstring text = fw::InternetErrorText(ERROR_FILE_NOT_FOUND);
    EXPECT_NE(text.back(), L'\n');
}

} // namespace
