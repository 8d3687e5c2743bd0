// HttpGetText: the body as text, or empty text for every failure.
#include "install/Install.h"
#include "support/LoopbackHttp.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

TEST(HttpGetText, BodiesOfAnyLengthAndFailuresAsEmptyText)
{
    // Numbers and spaces are appended until the text reaches at least 5000 characters, so this
    // body is much longer than the 1024-character exact case and ends wherever the last number
    // falls.
    const std::string longBody = [] {
        std::string body;
        for (int i = 0; body.size() < 5000; ++i)
            body += std::to_string(i) + " ";
        return body;
    }();
    // Routes match only at the start of the request head, and the trailing space after each path
    // keeps, for example, "/short" from matching a longer path; every other request gets a 404
    // with a body that must still come back as empty text.
    LoopbackHttp server([&](const std::string& head) -> LoopbackHttp::Response {
        if (head.find("GET /short ") == 0)
            return {200, "-1", true};
        if (head.find("GET /exact ") == 0)
            return {200, std::string(1024, 'e'), true};
        if (head.find("GET /long ") == 0)
            return {200, longBody, false};
        if (head.find("GET /zero ") == 0)
            return {200, std::string("ab\0cd", 5), true};
        if (head.find("GET /error ") == 0)
            return {500, "server trouble", true};
        return {404, "not here", true};
    });
    ASSERT_TRUE(server.Ok());
    // A loopback URL on a port that refuses connections, so the request fails before any response
    // arrives.
    const std::wstring refused = L"http://127.0.0.1:" + std::to_wstring(LoopbackHttp::RefusingPort()) + L"/";

    const struct {
        std::wstring url;
        std::wstring text;
    } cases[] = {
        {server.Url("/short"), L"-1"},
        {server.Url("/exact"), std::wstring(1024, L'e')},
        {server.Url("/long"), std::wstring(longBody.begin(), longBody.end())},
        {server.Url("/zero"), L"ab"},
        {server.Url("/error"), L""},
        {server.Url("/missing"), L""},
        {refused, L""},
        {L"ftp://127.0.0.1/x", L""},
        {L"", L""},
    };
    // Each failure case (a 500, a 404, a refused connection, an ftp scheme and an empty URL)
    // expects empty text.
    for (const auto& c : cases) {
        // Each wide character is narrowed to a char for the trace label, which keeps ASCII URLs
        // readable.
        SCOPED_TRACE(std::string(c.url.begin(), c.url.end()));
        EXPECT_EQ(install::HttpGetText(c.url), c.text);
    }
}

} // namespace
