// The self-update against the platform simulator, run the way the login page's
// trigger runs it, in a process of its own (tests/update/UpdateDriver.cpp).
// Arguments: the driver, the platform address, the simulator's control address,
// its files folder, the client's next release, an earlier release, another
// product's program, the client.
#include "client/Places.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"
#include "update/Digest.h"
#include "update/UpdateSignature.h"

#include <gtest/gtest.h>

#include <shlobj.h>

using namespace testing_support;

namespace {

constexpr wchar_t kSeparator[] = L"=====================";
constexpr DWORD kWaitMs = 120000;

std::wstring Driver() { return WindowsPathOf(TestArgument(1)); }
std::wstring PlatformUrl() { return TestArgument(2); }
std::wstring Control() { return TestArgument(3); }
std::wstring SimFile(const std::wstring& name) { return WindowsPathOf(TestArgument(4)) + L"\\" + name; }
std::wstring Next() { return WindowsPathOf(TestArgument(5)); }
std::wstring Older() { return WindowsPathOf(TestArgument(6)); }
std::wstring Other() { return WindowsPathOf(TestArgument(7)); }
std::wstring Client() { return WindowsPathOf(TestArgument(8)); }
std::wstring TlsPlatformUrl() { return TestArgument(9); }

struct Request {
    std::wstring target;
    std::wstring range;
};

std::vector<std::string> SimLog(size_t since) { return SimulatorLog(Control(), since); }

// The line of a download the simulator signed with the build tree's key, the
// one key this client carries.
std::wstring SignatureVerified()
{
    return L"Update signature verified,key id=" + update::KeyIdText(update::BuiltInUpdateKeys().at(0).id);
}

// Runs `exe` with `arguments`; its exit status, or -1.
long RunToExit(const std::wstring& exe, const std::wstring& arguments)
{
    return ChildProcess(exe, L"\"" + exe + L"\" " + arguments).WaitForExitOrEnd(kWaitMs);
}

// True when `lines` equals `expected`, where an expected line ending in '*' is
// a prefix.
bool LinesMatch(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& expected)
{
    if (lines.size() != expected.size())
        return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::wstring& e = expected[i];
        if (!e.empty() && e.back() == L'*' ? lines[i].rfind(e.substr(0, e.size() - 1), 0) != 0 : lines[i] != e)
            return false;
    }
    return true;
}

class UpdateRun : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureClientResFolder();
        ::CreateDirectoryW(m_tempFile.substr(0, m_tempFile.rfind(L'\\')).c_str(), nullptr);
        ::DeleteFileW(m_log.c_str());
        ::DeleteFileW(m_refused.c_str());
        // The driver runs under the installed launcher's name, so its target is the
        // installed copy in the client folder.
        ASSERT_TRUE(::CopyFileW(Driver().c_str(), m_launcher.c_str(), FALSE));
        ASSERT_TRUE(::CopyFileW(Client().c_str(), m_target.c_str(), FALSE));
        HttpGetBody(Control() + L"scenario?reset=1");
        m_since = SimLog(0).size();
    }
    void TearDown() override
    {
        ProcessesOf(m_target, true);
        HttpGetBody(Control() + L"scenario?reset=1");
        ::DeleteFileW(m_log.c_str());
        ::DeleteFileW(m_refused.c_str());
        ::DeleteFileW(m_target.c_str());
        ::DeleteFileW(m_tempFile.c_str());
    }

    // Sets the scenario, runs the driver; its exit status.
    long Run(const std::wstring& scenario, const std::wstring& base = PlatformUrl(), const std::wstring& version = {})
    {
        if (!scenario.empty())
            HttpGetBody(Control() + L"scenario?" + scenario);
        std::wstring arguments = L"\"" + base + L"\"";
        if (!version.empty())
            arguments += L" \"" + version + L"\"";
        return RunToExit(m_launcher, arguments);
    }

    // The update log's lines after the request URL, which must come first.
    std::vector<std::wstring> LinesAfterUrl(const std::wstring& version = L"1.0.1.0")
    {
        std::vector<std::wstring> lines = UpdateLogMessages(m_log);
        EXPECT_FALSE(lines.empty());
        if (lines.empty())
            return lines;
        EXPECT_EQ(lines[0], PlatformUrl() + L"/getClientVersion.php?p=vexom&g=qvrz&v=" + version);
        lines.erase(lines.begin());
        return lines;
    }

    std::vector<Request> Requests()
    {
        std::vector<Request> requests;
        for (const std::string& line : SimLog(m_since))
            requests.push_back({JsonStringField(line, "target"), JsonStringField(line, "range")});
        return requests;
    }

    std::wstring Download(const std::wstring& name) const
    {
        const std::wstring base = PlatformUrl();
        const size_t path = base.find(L'/', base.find(L"//") + 2);
        return base.substr(0, path) + L"/client/download/" + name;
    }

    TempDir m_dir;
    const std::wstring m_log = client::GetClientFolder() + L"res\\update.log";
    const std::wstring m_launcher = m_dir / L"Orvane.exe";
    const std::wstring m_target = client::GetClientFolder() + L"Orvane.exe";
    const std::wstring m_tempFile = client::UpdateTempExeFor(client::GetAppDataFolder());
    const std::wstring m_refused = client::RefusedUpdatePathFor(client::GetClientFolder());
    size_t m_since = 0;
};

TEST_F(UpdateRun, ACheckWithoutAnUpdateLogsItsOutcomeAndReturns)
{
    const std::wstring checkFailed[] = {L"Server response check version msg:", L"Finish Update.", kSeparator};
    const struct {
        const char* name;
        std::wstring scenario;
        std::wstring base;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"up to date", L"version=none", PlatformUrl(),
         {L"Http QueryInfoStatusCode:200", L"Server response check version msg:-1", L"Finish Update.", kSeparator}},
        {"five digits", L"version=fivedigit", PlatformUrl(),
         {L"Http QueryInfoStatusCode:200", L"Server response check version msg:10203", L"Finish Update.",
          kSeparator}},
        {"status 404", L"version=error&error_status=404", PlatformUrl(),
         {L"Http QueryInfoStatusCode:404", checkFailed[0], checkFailed[1], checkFailed[2]}},
        // Wine's WinINet reports a connection closed before any answer as a
        // response with status 0 and no body.
        {"connection closed without an answer", L"version=drop", PlatformUrl(),
         {L"Http QueryInfoStatusCode:0", checkFailed[0], checkFailed[1], checkFailed[2]}},
        // Nothing listens on port 1 of the loopback address.
        {"nothing listening", L"", L"http://127.0.0.1:1/client/gamecode/qvrz/",
         {L"Try Download File Exception", L"InternetOpenUrl: *", checkFailed[0], checkFailed[1], checkFailed[2]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW(m_log.c_str());
        // Left by an earlier run: Init deletes it before the check.
        ASSERT_TRUE(WriteText(m_tempFile, "stale"));
        EXPECT_EQ(Run(c.scenario, c.base), 5);
        std::vector<std::wstring> lines = UpdateLogMessages(m_log);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.base + L"/getClientVersion.php?p=vexom&g=qvrz&v=1.0.1.0");
        lines.erase(lines.begin());
        EXPECT_TRUE(LinesMatch(lines, c.lines)) << testing::PrintToString(lines);
        EXPECT_EQ(::GetFileAttributesW(m_tempFile.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(ReadBytes(m_target), ReadBytes(Client()));
    }
}

TEST_F(UpdateRun, TheRequestGoesOutByteExact)
{
    const std::wstring base = PlatformUrl();
    const std::wstring path = base.substr(base.find(L'/', base.find(L"//") + 2));
    const struct {
        const wchar_t* version;
        const wchar_t* query;
    } cases[] = {
        {L"1.0.1.0", L"v=1.0.1.0"},
        // The client appends the text unescaped (the log line shows it so); WinINet
        // itself sends blanks in a request path as %20, as HTTP requires.
        {L"None VerSion Supprot", L"v=None%20VerSion%20Supprot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.version)));
        ::DeleteFileW(m_log.c_str());
        m_since = SimLog(0).size();
        EXPECT_EQ(Run(L"version=none", base, c.version), 5);
        const std::vector<Request> requests = Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].target, path + L"/getClientVersion.php?p=vexom&g=qvrz&" + c.query);
        EXPECT_EQ(LinesAfterUrl(c.version).at(1), L"Server response check version msg:-1");
    }
}

TEST_F(UpdateRun, ADownloadThatIsNotCompleteOrNotSoundIsNeverStarted)
{
    std::vector<unsigned char> damaged = ReadBytes(Next());
    damaged[damaged.size() / 2] ^= 0x10;
    ASSERT_TRUE(WriteBytes(SimFile(L"damaged.exe"), damaged.data(), damaged.size()));
    ASSERT_TRUE(::CopyFileW(Next().c_str(), SimFile(L"next.exe").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW(Older().c_str(), SimFile(L"older.exe").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW(Other().c_str(), SimFile(L"other.exe").c_str(), FALSE));
    const std::wstring nextSize = std::to_wstring(ReadBytes(Next()).size());

    // The lines after the check's status line, its answer and "ExcuUpdate,URL=":
    // the file's signature is checked first, and a refused one ends the run.
    auto refused = [](const std::wstring& file, const std::wstring& why, bool signatureValid = true) {
        const std::wstring size = std::to_wstring(ReadBytes(file).size());
        std::vector<std::wstring> lines{L"Http QueryInfoStatusCode:200", L"Content length:" + size,
                                        L"Finish download,file size=" + size, L"Finish download,file md5=" + Md5Of(file)};
        if (signatureValid)
            lines.push_back(SignatureVerified());
        lines.insert(lines.end(), {L"Update file refused:" + why, kSeparator});
        return lines;
    };
    // A signature that is not the update key's, in the files folder as it stands.
    std::string tooLarge = "untrusted comment: x\n";
    tooLarge.resize(5000, 'A');
    ASSERT_TRUE(WriteText(SimFile(L"forged.exe.minisig"), "untrusted comment: x\nforged\n"));
    ASSERT_TRUE(WriteText(SimFile(L"large.exe.minisig"), tooLarge));
    ASSERT_TRUE(::CopyFileW(Next().c_str(), SimFile(L"forged.exe").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW(Next().c_str(), SimFile(L"large.exe").c_str(), FALSE));
    const struct {
        const char* name;
        std::wstring scenario;
        std::wstring file;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"short body", L"download=short", L"next.exe",
         {L"Http QueryInfoStatusCode:200", L"Content length:" + nextSize,
          L"Update file refused:the download is incomplete", kSeparator}},
        {"status 404", L"download=missing", L"next.exe",
         {L"Http QueryInfoStatusCode:404", L"Update file refused:the server answered 404", kSeparator}},
        {"another product", L"download=full", L"other.exe",
         refused(Other(), L"the product name \"Tarvel\" is not \"Orvane\"")},
        {"an earlier release", L"download=full", L"older.exe",
         refused(Older(), L"the version \"1.0.0.9\" is not newer than \"1.0.1.0\"")},
        {"a damaged file", L"download=full", L"damaged.exe",
         refused(SimFile(L"damaged.exe"), L"the image is damaged (checksum)")},
        // The next release itself, sound in every other way, without the update
        // key's signature: a client that carries no Authenticode signature has
        // only the key to tell the publisher's file from a forged one.
        {"no signature", L"signature=missing", L"next.exe",
         refused(Next(), L"the file has no signature (the server answered 404)", false)},
        {"another key's signature", L"signature=other", L"next.exe",
         refused(Next(), L"the signature is by another key (*", false)},
        {"the key's signature of another file", L"signature=otherfile", L"next.exe",
         refused(Next(), L"the signature is not that of this file", false)},
        {"a damaged signature", L"", L"forged.exe",
         refused(Next(), L"the signature is damaged (signature line)", false)},
        {"a signature too large", L"", L"large.exe", refused(Next(), L"the signature is too large", false)},
        // A network failure while the signature is fetched is no refusal of the
        // file: the run breaks off as a cut download does.
        {"the connection closed before the signature", L"signature=drop", L"next.exe",
         {L"Http QueryInfoStatusCode:200", L"Content length:" + nextSize, L"Finish download,file size=" + nextSize,
          L"Finish download,file md5=" + Md5Of(Next()), L"Update file refused:the download broke off", kSeparator}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW(m_log.c_str());
        // Each case is a first offer of its address: several share next.exe, and a
        // refusal of one would keep the next from being downloaded at all.
        ::DeleteFileW(m_refused.c_str());
        m_since = SimLog(0).size();
        EXPECT_EQ(Run(L"reset=1&version=update&file=" + c.file + L"&" + c.scenario), 5);
        const std::wstring url = Download(c.file);
        std::vector<std::wstring> expected = {L"Http QueryInfoStatusCode:200",
                                              L"Server response check version msg:" + url, L"ExcuUpdate,URL=" + url};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        const std::vector<std::wstring> lines = LinesAfterUrl();
        EXPECT_TRUE(LinesMatch(lines, expected)) << testing::PrintToString(lines);
        // The installed copy is untouched; no piece of the download stays.
        EXPECT_EQ(ReadBytes(m_target), ReadBytes(Client()));
        EXPECT_EQ(::GetFileAttributesW(m_tempFile.c_str()), INVALID_FILE_ATTRIBUTES);
    }

    // A body that is no program at all: the answer is the 2500-byte address of the
    // simulator's sample file.
    ::DeleteFileW(m_log.c_str());
    EXPECT_EQ(Run(L"reset=1&version=long&file=sample.bin"), 5);
    const std::vector<std::wstring> lines = LinesAfterUrl();
    ASSERT_EQ(lines.size(), 10u) << testing::PrintToString(lines);
    const std::wstring answer = lines[1].substr(lines[1].find(L':') + 1);
    EXPECT_EQ(answer.size(), 2500u);
    EXPECT_EQ(answer.substr(0, Download(L"sample.bin?pad=").size()), Download(L"sample.bin?pad="));
    EXPECT_EQ(lines[2], L"ExcuUpdate,URL=" + answer);
    EXPECT_EQ(lines[4], L"Content length:5000");
    EXPECT_EQ(lines[7], SignatureVerified());
    EXPECT_EQ(lines[8], L"Update file refused:not a Windows executable");
}

// Each start is a process of its own. A file the checks refused is not fetched
// again while the check announces its address; one the network broke is; a new
// address is downloaded and takes the refused one's place.
TEST_F(UpdateRun, ARefusedFileIsNotDownloadedAgainForTheSameAddress)
{
    for (const auto& [from, name] : {std::pair{Next(), L"next.exe"}, std::pair{Other(), L"other.exe"},
                                     std::pair{Older(), L"older.exe"}})
        ASSERT_TRUE(::CopyFileW(from.c_str(), SimFile(name).c_str(), FALSE));
    const std::wstring product = L"the product name \"Tarvel\" is not \"Orvane\"";
    const std::wstring version = L"the version \"1.0.0.9\" is not newer than \"1.0.1.0\"";
    const std::wstring notAgain = L"Update file not downloaded again, refused before:";
    const struct {
        const char* name;
        const wchar_t* file;
        const wchar_t* download;
        size_t gets;  // the GETs of the file since the first start
        std::wstring end;  // the run's last line before the separator
    } starts[] = {
        {"refused by the checks", L"other.exe", L"full", 1, L"Update file refused:" + product},
        {"announced again", L"other.exe", L"full", 1, notAgain + product},
        {"and again", L"other.exe", L"full", 1, notAgain + product},
        {"cut by the network", L"next.exe", L"short", 1, L"Update file refused:the download is incomplete"},
        {"cut again: tried again", L"next.exe", L"short", 2, L"Update file refused:the download is incomplete"},
        {"the refused address once more", L"other.exe", L"full", 1, notAgain + product},
        {"a new address", L"older.exe", L"full", 1, L"Update file refused:" + version},
        {"the first address, no longer the one remembered", L"other.exe", L"full", 2,
         L"Update file refused:" + product},
    };
    const size_t since = SimLog(0).size();
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        ::DeleteFileW(m_log.c_str());
        EXPECT_EQ(Run(std::wstring(L"version=update&file=") + start.file + L"&download=" + start.download), 5);
        const std::vector<std::wstring> lines = LinesAfterUrl();
        ASSERT_GE(lines.size(), 4u) << testing::PrintToString(lines);
        EXPECT_EQ(lines[1], L"Server response check version msg:" + Download(start.file));
        EXPECT_EQ(lines[lines.size() - 2], start.end);
        EXPECT_EQ(lines.back(), kSeparator);
        // Not downloaded: the answer, the one line and the separator, nothing else.
        if (start.end.rfind(notAgain, 0) == 0) {
            EXPECT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
        }
        m_since = since;
        size_t gets = 0;
        for (const Request& r : Requests())
            gets += r.target == std::wstring(L"/client/download/") + start.file;
        EXPECT_EQ(gets, start.gets);
    }
}

TEST_F(UpdateRun, ACompleteDownloadHandsOverToTheFinisher)
{
    ASSERT_TRUE(::CopyFileW(Next().c_str(), SimFile(L"next.exe").c_str(), FALSE));
    const std::wstring size = std::to_wstring(ReadBytes(Next()).size());
    const std::wstring md5 = Md5Of(Next());
    const std::wstring url = Download(L"next.exe");

    const std::vector<std::wstring> plainAnswer = {L"Server response check version msg:" + url,
                                                   L"ExcuUpdate,URL=" + url};
    const struct {
        const char* name;
        const wchar_t* version;
        std::vector<std::wstring> answerLines;
        const wchar_t* download;
        std::wstring announced;  // the "Content length:" the log shows
    } cases[] = {
        {"plain address", L"update", plainAnswer, L"full", size},
        // The line break stays part of the address: the log shows it as escapes
        // in the one line that quotes the address; WinINet drops it from the request.
        {"address followed by a line break", L"update-newline",
         {L"Server response check version msg:" + url + L"\\r\\n", L"ExcuUpdate,URL=" + url + L"\\r\\n"}, L"full",
         size},
        // Without a length the body is read to its end and checked like any other.
        {"no Content-Length, the end of the connection ends it", L"update", plainAnswer, L"nolength", L"0"},
        {"chunked transfer encoding", L"update", plainAnswer, L"chunked", L"0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW(m_log.c_str());
        ASSERT_TRUE(::CopyFileW(Client().c_str(), m_target.c_str(), FALSE));
        m_since = SimLog(0).size();

        EXPECT_EQ(Run(std::wstring(L"version=") + c.version + L"&download=" + c.download + L"&file=next.exe"), 0);

        std::vector<std::wstring> expected = {L"Http QueryInfoStatusCode:200"};
        expected.insert(expected.end(), c.answerLines.begin(), c.answerLines.end());
        expected.insert(expected.end(), {L"Http QueryInfoStatusCode:200", L"Content length:" + c.announced,
                                         L"Finish download,file size=" + size, L"Finish download,file md5=" + md5,
                                         SignatureVerified(),
                                         // The finisher's own lines.
                                         L"Finish download,current file md5=" + md5,
                                         L"Update success.Current Version:1.0.2.0", kSeparator});
        // The finisher runs on its own: wait until it has ended before reading the
        // log, whose writer would otherwise meet this reader.
        ASSERT_TRUE(PumpUntil([&] { return ProcessesOf(m_tempFile, false) == 0; }, 60000));
        EXPECT_EQ(LinesAfterUrl(), expected);
        EXPECT_EQ(ReadBytes(m_target), ReadBytes(Next()));

        const std::vector<Request> requests = Requests();
        ASSERT_GE(requests.size(), 2u);
        const std::wstring base = PlatformUrl();
        EXPECT_EQ(requests[0].target, base.substr(base.find(L'/', base.find(L"//") + 2)) +
                                          L"/getClientVersion.php?p=vexom&g=qvrz&v=1.0.1.0");
        EXPECT_EQ(requests[1].target, L"/client/download/next.exe");
        // The request was opened before the Range header was added: it never left.
        EXPECT_EQ(requests[1].range, L"");
        // The finisher started the new copy as the launcher; that copy is not this
        // test's to keep (and would hold the target for the next case).
        ProcessesOf(m_target, true);
    }
}

TEST_F(UpdateRun, HttpsKeepsTheCertificateChecks)
{
    // The platform over https with a certificate nobody vouches for: WinINet
    // negotiates TLS, checks the certificate and refuses the connection
    // (ERROR_INTERNET_INVALID_CA), so the check finds no update and nothing is
    // downloaded. (Wine's chain engine here does not take a test root added to
    // the Root stores, so the trusted https road cannot be shown under Wine.)
    HttpGetBody(Control() + L"scenario?version=update&file=next.exe");
    const std::wstring base = TlsPlatformUrl();
    EXPECT_EQ(Run(L"", base), 5);
    EXPECT_TRUE(LinesMatch(UpdateLogMessages(m_log),
                           {base + L"/getClientVersion.php?p=vexom&g=qvrz&v=1.0.1.0", L"Try Download File Exception",
                            L"InternetOpenUrl: error 12045*", L"Server response check version msg:",
                            L"Finish Update.", kSeparator}))
        << testing::PrintToString(UpdateLogMessages(m_log));
    EXPECT_EQ(ReadBytes(m_target), ReadBytes(Client()));
}

} // namespace
