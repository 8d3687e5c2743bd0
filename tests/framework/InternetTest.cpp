// The WinINet session and HTTP file pair against a loopback server.
#include "framework/Internet.h"
#include "support/LoopbackHttp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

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

// The body of `file` read to its end through ReadBody; `whole` receives its answer.
std::string BodyOf(fw::HttpFile& file, bool* whole = nullptr)
{
    std::string body;
    char buffer[64];
    const bool ended = fw::ReadBody(file, buffer, sizeof(buffer), [&](const char* data, DWORD n) {
        body.append(data, n);
        return true;
    });
    if (whole)
        *whole = ended;
    return body;
}

TEST(Internet, ReadsStatusLengthAndBodyPieceByPiece)
{
    LoopbackHttp server(Answer);
    ASSERT_TRUE(server.Ok());
    fw::InternetSession session;
    session.SetConnectTimeout(5000);

    fw::HttpFile file = session.OpenUrl(server.Url("/long"), INTERNET_FLAG_RELOAD, L"X-Orvane-Test: 1\r\n");
    EXPECT_EQ(file.StatusCode(), 200u);
    const std::uint64_t length = file.ContentLength().value_or(0);
    EXPECT_GE(length, 3000u);
    // Every piece fits the caller's buffer; the last one, and only the last, is empty.
    std::string body;
    std::vector<DWORD> pieces;
    char buffer[1024];
    EXPECT_TRUE(fw::ReadBody(file, buffer, sizeof(buffer), [&](const char* data, DWORD n) {
        EXPECT_EQ(data, buffer);
        pieces.push_back(n);
        body.append(data, n);
        return true;
    }));
    EXPECT_FALSE(file.Failed());
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.back(), 0u);
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_GT(pieces[i], 0u);
        EXPECT_LE(pieces[i], sizeof(buffer));
    }
    EXPECT_EQ(body.size(), length);
    EXPECT_EQ(body.substr(0, 8), "0,1,2,3,");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].find("X-Orvane-Test: 1\r\n"), std::string::npos);

    // A reader that has enough stops the reading; that is no failure of the request.
    fw::HttpFile again = session.OpenUrl(server.Url("/long"), INTERNET_FLAG_RELOAD);
    size_t calls = 0;
    EXPECT_FALSE(fw::ReadBody(again, buffer, 16, [&](const char*, DWORD) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2u);
    EXPECT_FALSE(again.Failed());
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

// A request that cannot be opened keeps the system's reason, and every call on
// it afterwards answers as a request without status, headers or body.
TEST(Internet, FailuresCarryTheSystemsText)
{
    fw::InternetSession session;
    const std::wstring refused = L"http://127.0.0.1:" + std::to_wstring(LoopbackHttp::RefusingPort()) + L"/x";
    for (const std::wstring& url : {refused, std::wstring(L"file:///C:/windows/win.ini"), std::wstring(L"not a url")}) {
        SCOPED_TRACE(std::string(url.begin(), url.end()));
        fw::HttpFile file = session.OpenUrl(url);
        ASSERT_TRUE(file.Failed());
        const fw::NetError error = file.Error();
        EXPECT_NE(error.code, 0u);
        EXPECT_EQ(error.Message().rfind(L"InternetOpenUrl: ", 0), 0u);
        EXPECT_GT(error.Message().size(), 17u);
        EXPECT_EQ(file.StatusCode(), 0u);
        EXPECT_FALSE(file.ContentLength().has_value());
        bool whole = true;
        EXPECT_EQ(BodyOf(file, &whole), "");
        EXPECT_FALSE(whole);
        // The first failure stays the one told.
        EXPECT_EQ(file.Error().code, error.code);
        EXPECT_EQ(file.Error().Message(), error.Message());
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
        EXPECT_EQ(BodyOf(file), "arrived") << hops;
    }
    // One more is a loop as far as the client can tell.
    EXPECT_EQ(session.OpenUrl(server.Url("/hop/11"), INTERNET_FLAG_RELOAD).Error().code,
              static_cast<DWORD>(ERROR_HTTP_REDIRECT_FAILED));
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
        EXPECT_EQ(session.OpenUrl(server.Url("/text"), INTERNET_FLAG_RELOAD).Error().code,
                  static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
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
        fw::HttpFile file = session.OpenUrl(server.Url("/held"), INTERNET_FLAG_RELOAD);
        bool whole = true;
        BodyOf(file, &whole);
        EXPECT_FALSE(whole);
        EXPECT_TRUE(file.Failed());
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
