// Bad input from the platform's server: version-check answers and download
// responses, served by a loopback server that misbehaves as each case scripts it
// (lying lengths, bodies that stop half way, stalls, cut connections, broken
// heads, odd statuses). The update runs in this process, as the login's trigger
// runs it; whatever the server does, the run ends, the log tells what happened,
// and nothing that was not verified is started.
#include "badinput/BadInput.h"
#include "client/Places.h"
#include "support/LoopbackHttp.h"
#include "support/TestSupport.h"
#include "update/UpdateLog.h"
#include "update/Updater.h"

#include <gtest/gtest.h>

#include <wincrypt.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <memory>
#include <mutex>

using namespace badinput;
using namespace testing_support;
using Response = LoopbackHttp::Response;

namespace {


std::string Md5Hex(const std::string& bytes)
{
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::string hex;
    if (::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
        ::CryptCreateHash(provider, CALG_MD5, 0, 0, &hash) &&
        ::CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0)) {
        BYTE digest[16];
        DWORD length = sizeof(digest);
        if (::CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0))
            for (BYTE b : digest) {
                char two[3];
                std::snprintf(two, sizeof(two), "%02x", b);
                hex += two;
            }
    }
    if (hash)
        ::CryptDestroyHash(hash);
    if (provider)
        ::CryptReleaseContext(provider, 0);
    return hex;
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// One scripted answer and what a sound client may make of it.
struct Scripted {
    Response response;
    // The body as HTTP frames it, when the answer is well formed and all of it is
    // sent; no value for answers whose framing is broken or that stop early.
    std::optional<std::string> framedBody;
    size_t headSize = 0;
    bool lengthFramed = false;  // the body ends after a sound Content-Length
    bool unannounced = false;   // no Content-Length: the end of the connection ends the body
};

// A well-formed answer with `status` and `body`; `length` is the Content-Length
// header's text (none: the body ends with the connection).
Scripted Clean(int status, const std::string& body, std::optional<std::string> length)
{
    Scripted s;
    std::string head = "HTTP/1.1 " + std::to_string(status) + " Status\r\n";
    if (length)
        head += "Content-Length: " + *length + "\r\n";
    head += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    s.response.raw = head + body;
    s.headSize = head.size();
    // Framing as HTTP defines it for a sound number; other texts are the client's guess.
    if (!length) {
        s.framedBody = body;
        s.unannounced = true;
    } else if (!length->empty() && length->size() < 10 &&
               std::all_of(length->begin(), length->end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const size_t n = std::stoul(*length);
        s.lengthFramed = true;
        if (n <= body.size())
            s.framedBody = body.substr(0, n);
    }
    return s;
}

// Only the first `sent` bytes of the answer go out (then a stall or the end of
// the connection): the framed body survives when all of it is among them.
Scripted SentOnly(Scripted s, size_t sent)
{
    if (!s.framedBody || !s.lengthFramed || sent < s.headSize + s.framedBody->size())
        s.framedBody.reset();
    return s;
}

class UpdateAgainstABadServer : public testing::Test {
protected:
    void SetUp() override
    {
        NewServer();
        ASSERT_TRUE(m_server->Ok());
        EnsureClientResFolder();
    }
    void TearDown() override
    {
        m_server.reset();
        ::DeleteFileW(m_log.c_str());
        ::DeleteFileW(m_tempFile.c_str());
    }

    // A server on a port of its own for each input: WinINet keeps connections for
    // reuse by host and port, and one input's half-closed connection must not
    // become the next input's failure.
    void NewServer()
    {
        m_server.reset();
        m_server = std::make_unique<LoopbackHttp>([this](const std::string& head) { return Answer(head); });
    }

    Response Answer(const std::string& head)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (head.rfind("GET /c/", 0) == 0)
            return m_check.response;
        // The download, and its signature at the same address with ".minisig".
        if (head.rfind("GET /file", 0) == 0) {
            ++m_downloads;
            return m_download.response;
        }
        Response missing;
        missing.status = 404;
        return missing;
    }

    // The download address on this server, with `tail` after the host; the tail
    // always begins with '/', so no spoiling of it can name another host.
    std::string FileUrl(std::string tail = "/file") const
    {
        if (tail.empty() || tail[0] != '/')
            tail.insert(tail.begin(), '/');
        const std::wstring base = m_server->Url("");
        return std::string(base.begin(), base.end()) + tail;
    }

    struct Outcome {
        std::wstring log;  // the update log's whole text
        bool downloaded = false;
    };

    Outcome Run(const Scripted& check, const Scripted& download, DWORD stallMs)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_check = check;
            m_download = download;
            m_downloads = 0;
        }
        ::DeleteFileW(m_log.c_str());
        // Each run stands alone: no refusal of an earlier one spares a download.
        ::DeleteFileW(client::RefusedUpdatePathFor(client::GetClientFolder()).c_str());
        update::Updater module;
        module.Init(client::UpdateTempExeName(), client::ClientSubFolder());
        module.SetStallTimeout(stallMs);
        // No bad answer may end in a started finisher.
        EXPECT_FALSE(update::RunUpdate(module, m_server->Url("/c"), L"check?p=vexom&v=", L"1.0.1.0").Ok())
            << "the update started a finisher during a bad-input run";
        Outcome outcome;
        outcome.log = Utf16Text(ReadBytes(m_log));
        std::lock_guard<std::mutex> lock(m_mutex);
        outcome.downloaded = m_downloads > 0;
        return outcome;
    }

    static bool HasLine(const Outcome& o, const std::wstring& message)
    {
        return o.log.find(L"UpdateModule\t" + message + L"\r\n") != std::wstring::npos;
    }
    static size_t CountOf(const Outcome& o, const std::wstring& message)
    {
        size_t n = 0;
        for (size_t at = 0; (at = o.log.find(L"UpdateModule\t" + message, at)) != std::wstring::npos; ++at)
            ++n;
        return n;
    }

    // The checks every run passes, whatever the server did.
    // `declared` is the Content-Length the client reads, when the head is known.
    void CheckRun(const Outcome& o, const Scripted& check, const Scripted& download, std::optional<long> declared)
    {
        // The answer is always logged, and exactly one decision follows it.
        ASSERT_EQ(CountOf(o, L"Server response check version msg:"), 1u) << Show(o.log);
        const bool noUpdate = HasLine(o, L"Finish Update.");
        const bool update = CountOf(o, L"ExcuUpdate,URL=") == 1;
        ASSERT_NE(noUpdate, update) << Show(o.log);

        if (check.framedBody) {
            const std::wstring text = AnswerText(*check.framedBody, StatusOf(check));
            // The log shows control characters as escapes: one answer, one line.
            const std::wstring logged = update::LoggedText(text);
            ASSERT_TRUE(HasLine(o, L"Server response check version msg:" + logged)) << Show(o.log);
            ASSERT_EQ(update, IsDownloadAddress(text)) << Show(text);
            if (update) {
                ASSERT_TRUE(HasLine(o, L"ExcuUpdate,URL=" + logged));
            }
        }

        // Every download the finisher does not take ends its story with one
        // reason and the separator, and leaves no piece of itself behind.
        if (update) {
            ASSERT_EQ(CountOf(o, L"Update file refused:"), 1u) << Show(o.log);
            const std::wstring end = L"UpdateModule\t=====================\r\n";
            ASSERT_TRUE(o.log.size() >= end.size() && o.log.compare(o.log.size() - end.size(), end.size(), end) == 0)
                << Show(o.log);
            ASSERT_EQ(::GetFileAttributesW(m_tempFile.c_str()), INVALID_FILE_ATTRIBUTES);
        }

        // A download counts as complete only when every byte HTTP frames for it
        // arrived, and then the logged digest is that of those bytes.
        const size_t finished = CountOf(o, L"Finish download,file size=");
        if (finished) {
            ASSERT_EQ(finished, 1u);
            if (declared && !download.unannounced) {
                ASSERT_TRUE(download.framedBody.has_value())
                    << "a broken answer was taken as complete: " << Show(o.log);
                ASSERT_LT(StatusOf(download), 400);
                ASSERT_EQ(static_cast<long>(download.framedBody->size()), *declared);
                ASSERT_TRUE(HasLine(o, L"Finish download,file size=" + std::to_wstring(*declared)));
                ASSERT_TRUE(HasLine(o, L"Finish download,file md5=" + Wide(Md5Hex(*download.framedBody))));
            }
            // Without a length, a body cut short looks whole here (only the checks
            // after the download can tell); a body sent whole is read whole.
            if (declared && download.unannounced && download.framedBody) {
                ASSERT_LT(StatusOf(download), 400);
                ASSERT_TRUE(HasLine(o, L"Finish download,file size=" + std::to_wstring(download.framedBody->size())))
                    << Show(o.log);
                ASSERT_TRUE(HasLine(o, L"Finish download,file md5=" + Wide(Md5Hex(*download.framedBody))));
            }
            // None of these bodies is a program of ours: refused, and gone.
            ASSERT_EQ(CountOf(o, L"Update file refused:"), 1u) << Show(o.log);
            ASSERT_EQ(::GetFileAttributesW(m_tempFile.c_str()), INVALID_FILE_ATTRIBUTES);
        }
        // What stays of a download that did not complete never outgrows what was
        // announced by more than one piece.
        if (declared) {
            const std::vector<unsigned char> left = ReadBytes(m_tempFile);
            ASSERT_LE(static_cast<long long>(left.size()), std::max<long long>(*declared, 0) + 1024);
        }
    }

    static int StatusOf(const Scripted& s)
    {
        const std::string& raw = s.response.raw ? *s.response.raw : std::string();
        return raw.size() > 12 ? std::atoi(raw.c_str() + 9) : s.response.status;
    }

    // The text the client reads from a whole check answer: nothing for an error
    // status or a body over 1 MiB, else the body up to its first zero byte in the
    // ANSI code page.
    static std::wstring AnswerText(const std::string& body, int status)
    {
        if (status >= 400 || body.size() > (1u << 20))
            return {};
        const std::string text = body.substr(0, body.find('\0'));
        if (text.empty())
            return {};
        const int n = ::MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(n), L'\0');
        ::MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
        return wide;
    }

    // The rule of the answer: more than five characters and no negative number in front.
    static bool IsDownloadAddress(const std::wstring& text)
    {
        if (text.size() <= 5)
            return false;
        size_t i = 0;
        while (i < text.size() && std::iswspace(text[i]))
            ++i;
        if (i < text.size() && text[i] == L'-') {
            for (size_t j = i + 1; j < text.size() && text[j] >= L'0' && text[j] <= L'9'; ++j)
                if (text[j] != L'0')
                    return false;
        }
        return true;
    }

    std::mutex m_mutex;
    Scripted m_check;
    Scripted m_download;
    int m_downloads = 0;
    const std::wstring m_log = client::GetClientFolder() + L"res\\update.log";
    const std::wstring m_tempFile = client::UpdateTempExeFor(client::GetAppDataFolder());
    std::unique_ptr<LoopbackHttp> m_server;  // last: its thread ends before the answers go
};

// A download that passes no check: a few bytes of a DOS header and noise.
std::string NotAProgram(Random& random, size_t size)
{
    std::string body = "MZ";
    while (body.size() < size)
        body += static_cast<char>(random.Byte());
    return body.substr(0, size);
}

TEST_F(UpdateAgainstABadServer, NastyAnswersHaveTheirDefinedOutcome)
{
    Random random("download table");
    const std::string body = NotAProgram(random, 5000);
    const Scripted announce = Clean(200, FileUrl(), std::nullopt);
    auto stalled = [](Scripted s, size_t after) {
        s.response.stallAfter = after;
        return SentOnly(s, after);
    };
    auto cut = [](Scripted s, size_t keep) {
        s.response.raw->resize(keep);
        return SentOnly(s, keep);
    };
    auto reset = [](Scripted s, size_t keep) {
        s.response.raw->resize(keep);
        s.response.reset = true;
        return SentOnly(s, keep);
    };
    const size_t head = Clean(200, "", std::string("5000")).response.raw->size();
    std::string chunked = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 400; ++i)
        chunked += "400\r\n" + std::string(1024, 'c') + "\r\n";
    chunked += "0\r\n\r\n";
    Scripted chunkedAnswer;
    chunkedAnswer.response.raw = chunked;

    const struct {
        const char* name;
        Scripted check;
        Scripted download;
        long declared;
        std::vector<std::wstring> lines;  // lines the log must hold, in this order
    } cases[] = {
        {"the whole body", announce, Clean(200, body, std::string("5000")), 5000,
         {L"Content length:5000", L"Finish download,file size=5000", L"Update file refused:*"}},
        {"the body stops half way", announce, cut(Clean(200, body, std::string("5000")), head + 2500), 5000,
         {L"Content length:5000"}},
        {"the connection is reset half way", announce, reset(Clean(200, body, std::string("5000")), head + 2500),
         5000, {}},
        {"the server stalls half way", announce, stalled(Clean(200, body, std::string("5000")), head + 2500), 5000,
         {L"Content length:5000", L"Try Download File Exception"}},
        {"the server stalls before its answer", announce, stalled(Clean(200, body, std::string("5000")), 0), 0,
         {L"ExcuUpdate,URL=*", L"Try Download File Exception"}},
        {"the server stalls inside its head", announce, stalled(Clean(200, body, std::string("5000")), 20), 0,
         {L"ExcuUpdate,URL=*", L"Try Download File Exception"}},
        // The reader hands on what follows the announced length too: more than
        // announced is refused as soon as it shows.
        {"a length shorter than the body", announce, Clean(200, body, std::string("100")), 100,
         {L"Content length:100", L"Update file refused:more bytes than announced"}},
        // Without a length the body is read to the end of the connection, then checked.
        {"no length", announce, Clean(200, body, std::nullopt), 0,
         {L"Content length:0", L"Finish download,file size=5000", L"Update file refused:*"}},
        // The log shows a length as the C library reads it; one that is no
        // number of bytes is refused before anything of the body is read.
        {"a negative length", announce, Clean(200, body, std::string("-5")), -5,
         {L"Content length:-5", L"Update file refused:the announced size is not a number"}},
        {"a length of letters", announce, Clean(200, body, std::string("abc")), 0,
         {L"Content length:0", L"Update file refused:the announced size is not a number"}},
        {"a length beyond 32 bits", announce, Clean(200, body, std::string("99999999999")), 2147483647,
         {L"Content length:2147483647", L"Update file refused:the announced size is too large"}},
        {"a length of 2 GB", announce, Clean(200, body, std::string("2000000000")), 2000000000,
         {L"Content length:2000000000", L"Update file refused:the announced size is too large"}},
        {"a chunked body far longer than its length", announce, chunkedAnswer, 10, {L"Content length:10"}},
        {"status 500", announce, Clean(500, body, std::string("5000")), 5000, {L"Http QueryInfoStatusCode:500"}},
        {"status 999", announce, Clean(999, body, std::string("5000")), 5000, {L"Http QueryInfoStatusCode:999"}},
        {"status 204", announce, Clean(204, "", std::string("0")), 0,
         {L"Http QueryInfoStatusCode:204", L"ERROR!Before download dwFileSize == dwToatlSize,exit"}},
        // WinINet takes an answer without a status line as all body, with no
        // length: read whole, checked and refused. The server answers the
        // signature's address (the file's with ".minisig") with the same noise,
        // over the signature's bound: the first check refuses it.
        {"a head of noise", announce, [&] {
             Scripted s;
             s.response.raw = "\x01\x02garbage\r\n\r\n" + body;
             s.unannounced = true;
             return s;
         }(), 0, {L"Finish download,file size=*", L"Update file refused:the signature is too large"}},
        {"an empty answer", announce, [] {
             Scripted s;
             s.response.raw = "";
             return s;
         }(), 0, {}},
        // Redirects end: a loop after a few rounds, one to a local file at once.
        {"a redirect loop", announce, [&] {
             Scripted s;
             s.response.raw = "HTTP/1.1 302 Found\r\nLocation: " + FileUrl() + "\r\nContent-Length: 0\r\n\r\n";
             return s;
         }(), 0, {L"ExcuUpdate,URL=*", L"Try Download File Exception", L"InternetOpenUrl: *"}},
        {"a redirect to a local file", announce, [&] {
             Scripted s;
             s.response.raw = "HTTP/1.1 301 Moved\r\nLocation: file:///C:/windows/win.ini\r\nContent-Length: 0\r\n\r\n";
             return s;
         }(), 0, {L"ExcuUpdate,URL=*", L"Try Download File Exception", L"InternetOpenUrl: *"}},
        // The check's own misbehaviour.
        {"the check stalls", stalled(announce, 0), Scripted{}, 0,
         {L"Try Download File Exception", L"Server response check version msg:", L"Finish Update."}},
        {"the check stops half way", cut(Clean(200, FileUrl(), std::string("300")), 100), Scripted{}, 0,
         {L"Server response check version msg:*"}},
        {"a check answer of exactly 1 MiB", Clean(200, std::string(1u << 20, 'v'), std::nullopt), Scripted{}, 0,
         {L"Server response check version msg:" + std::wstring(1u << 20, L'v'), L"ExcuUpdate,URL=*"}},
        {"a check answer over 1 MiB", Clean(200, std::string((1u << 20) + 1, 'v'), std::nullopt), Scripted{}, 0,
         {L"Server response check version msg:", L"Finish Update."}},
        // A line break in the answer cannot forge a line of the log.
        {"a check answer with a line break",
         Clean(200, "-1\r\n2018- 1- 1  0: 0: 0 : \tUpdateModule\tUpdate success.", std::nullopt), Scripted{}, 0,
         {L"Server response check version msg:-1\\r\\n2018- 1- 1  0: 0: 0 : \\tUpdateModule\\tUpdate success.",
          L"Finish Update."}},
        {"a check answer with a zero byte", Clean(200, std::string("-1\0http://x/", 12), std::nullopt), Scripted{},
         0, {L"Server response check version msg:-1", L"Finish Update."}},
        {"a check answer of noise", [] {
             Scripted s;
             s.response.raw = "HTTP/1.1\r\n\r\n\xff\xfe";
             return s;
         }(), Scripted{}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DWORD stallMs = 1500;
        const Outcome o = Run(c.check, c.download, stallMs);
        CheckRun(o, c.check, c.download, c.declared);
        size_t at = 0;
        for (const std::wstring& line : c.lines) {
            const bool prefix = !line.empty() && line.back() == L'*';
            const std::wstring text = L"UpdateModule\t" + (prefix ? line.substr(0, line.size() - 1) : line + L"\r\n");
            const size_t found = o.log.find(text, at);
            ASSERT_NE(found, std::wstring::npos) << Show(line) << " in " << Show(o.log);
            at = found + text.size();
        }
    }
    Record("download and check answers (table)", std::size(cases));
}

TEST_F(UpdateAgainstABadServer, RandomAnswersEndInADefinedOutcome)
{
    Random random("update answers");
    const std::vector<std::string> pieces = {"-1", "-", "0", "10203", "\r\n", " ", "\t", std::string(1, '\0'),
                                             "/file", "?x=", "%", "http://", "\xe5\x8c\xba", "\xff"};
    const size_t count = Count(40);
    for (size_t n = 0; n < count; ++n) {
        NewServer();
        ASSERT_TRUE(m_server->Ok());
        // The check's answer: a good one spoilt, or noise; an address always
        // stays on this server.
        std::string answer;
        switch (random.Below(4)) {
        case 0:
            answer = random.OneIn(2) ? "-1" : "10203";
            break;
        case 1: {
            Bytes tail{'/', 'f', 'i', 'l', 'e'};
            if (random.OneIn(2))
                random.Mutate(tail, pieces);
            answer = FileUrl(std::string(tail.begin(), tail.end()));
            break;
        }
        default: {
            Bytes noise;
            const size_t length = random.Length(40, 1200000);
            for (size_t i = 0; i < length; ++i)
                noise.push_back(random.OneIn(4) ? ' ' : random.Byte());
            random.Mutate(noise, pieces);
            answer.assign(noise.begin(), noise.end());
            // Noise never names a web address (and so never another host).
            std::string front = answer.substr(0, 8);
            for (char& ch : front)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (front.rfind("http", 0) == 0)
                answer[0] = 'x';
            break;
        }
        }
        const int checkStatus = random.OneIn(6) ? std::vector<int>{404, 500, 503}[random.Below(3)] : 200;
        Scripted check = Clean(checkStatus, answer, random.OneIn(2) ? std::optional<std::string>{}
                                                                   : std::to_string(answer.size()));

        // The download: a sound answer, or one that lies, stops, stalls or breaks.
        const std::string body = NotAProgram(random, random.Length(5000, 3u << 20));
        std::optional<std::string> length = std::to_string(body.size());
        long declared = static_cast<long>(body.size());
        switch (random.Below(8)) {
        case 0:
            length.reset();
            declared = 0;
            break;
        case 1: {
            const long lie = static_cast<long>(random.Below(body.size() * 2 + 2)) - 1;
            length = std::to_string(lie);
            declared = lie;
            break;
        }
        default:
            break;
        }
        Scripted download = Clean(random.OneIn(8) ? 400 + static_cast<int>(random.Below(200)) : 200, body, length);
        DWORD stallMs = 10000;
        bool framingKnown = true;
        switch (random.Below(12)) {
        case 0: {
            const size_t keep = random.Below(download.response.raw->size());
            download.response.raw->resize(keep);
            download.response.reset = random.OneIn(2);
            download = SentOnly(download, keep);
            break;
        }
        case 1:
            download.response.stallAfter = random.Below(download.response.raw->size());
            download = SentOnly(download, download.response.stallAfter);
            stallMs = 400;
            break;
        case 2: {
            // Anything at all may happen to the head: only the general checks hold.
            Bytes raw(download.response.raw->begin(), download.response.raw->end());
            random.Mutate(raw, {"\r\n", "Content-Length: ", "Transfer-Encoding: chunked\r\n", "HTTP/1.1 "});
            download.response.raw->assign(raw.begin(), raw.end());
            download.framedBody.reset();
            framingKnown = false;
            break;
        }
        default:
            break;
        }
        if (random.OneIn(12)) {
            check.response.stallAfter = random.Below(check.response.raw->size() + 1);
            check = SentOnly(check, check.response.stallAfter);
            stallMs = 400;
        }
        SCOPED_TRACE("input " + std::to_string(n) + ": answer " + Show(Bytes(answer.begin(), answer.end())));
        const Outcome o = Run(check, download, stallMs);
        CheckRun(o, check, download, framingKnown ? std::optional<long>(declared) : std::nullopt);
        if (HasFatalFailure())
            return;
    }
    Record("download and check answers", count);
}

} // namespace
