// The self-update against the platform simulator, run the way the login page's
// trigger runs it, in a process of its own (tests/update/UpdateDriver.cpp).
// Arguments: the driver, the platform address, the simulator's control address,
// its files folder, the client's next release, an earlier release, another
// product's program, the client.
#include "client/Places.h"
#include "framework/Handles.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"
#include "update/Digest.h"
#include "update/UpdateSignature.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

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
    long status = -1;  // -1: no answer was sent
    std::wstring ifNoneMatch;
};

// A number field of the simulator's log line; -1 when absent or null.
long JsonNumberField(const std::string& line, const std::string& name)
{
    const std::string key = "\"" + name + "\": ";
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return -1;
    const char* text = line.c_str() + at + key.size();
    return *text >= '0' && *text <= '9' ? std::strtol(text, nullptr, 10) : -1;
}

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

    // The driver's arguments for a run that pauses `pauseMs` between its checked
    // download and the hand-over.
    static std::wstring PausingArguments(DWORD pauseMs)
    {
        return L"\"" + PlatformUrl() + L"\" \"\" " + std::to_wstring(pauseMs);
    }

    // Waits for the finisher started by a run to end, then ends the new copy it
    // started (not this test's to keep, and it would hold the target).
    void EndFinisherAndNewCopy()
    {
        EXPECT_TRUE(PumpUntil([&] { return ProcessesOf(m_tempFile, false) == 0; }, 60000));
        ProcessesOf(m_target, true);
    }

    // The GETs of the download `name` since m_since.
    std::vector<Request> FileRequests(const std::wstring& name)
    {
        std::vector<Request> gets;
        for (const Request& r : Requests())
            if (r.target == L"/client/download/" + name)
                gets.push_back(r);
        return gets;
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
            requests.push_back({JsonStringField(line, "target"), JsonStringField(line, "range"),
                                JsonNumberField(line, "status"), JsonStringField(line, "if_none_match")});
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
        // Several cases serve the same address: each is a first download of it.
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

// Each start is a process of its own. A file the checks refused for itself is
// remembered by its SHA-256 and the server's validators; the next start asks
// for it with those validators: a 304 or the same bytes end the run without a
// check, anything else is checked from the start. A download the network broke
// leaves the entry as it is.
TEST_F(UpdateRun, ARefusedFileIsKnownAgainByItsBytesAndValidators)
{
    for (const auto& [from, name] : {std::pair{Other(), L"other.exe"}, std::pair{Next(), L"next.exe"}})
        ASSERT_TRUE(::CopyFileW(from.c_str(), SimFile(name).c_str(), FALSE));
    const std::wstring product = L"the product name \"Tarvel\" is not \"Orvane\"";
    const std::wstring version = L"the version \"1.0.0.9\" is not newer than \"1.0.1.0\"";
    const std::wstring notAgain = L"Update file not downloaded again, refused before:";
    const std::wstring notInstalled = L"Update file not installed again, refused before:";
    const struct {
        const char* name;
        std::wstring scenario;
        std::wstring serveAsOther;  // a file put at "other.exe" before the start; empty: none
        const wchar_t* file;
        long status;      // the answer to the file's GET
        bool conditions;  // the GET carried the remembered validators
        std::wstring end;  // the run's last line before the separator
    } starts[] = {
        {"refused by the checks", L"file=other.exe", L"", L"other.exe", 200, false, L"Update file refused:" + product},
        {"announced again: the server answers 304", L"file=other.exe", L"", L"other.exe", 304, true,
         notAgain + product},
        {"a server that ignores the validators sends the same bytes", L"file=other.exe&conditional=ignore", L"",
         L"other.exe", 200, true, notInstalled + product},
        {"the same bytes under new validators", L"file=other.exe&tag=moved", L"", L"other.exe", 200, true,
         notInstalled + product},
        {"the new validators were kept: 304", L"file=other.exe&tag=moved", L"", L"other.exe", 304, true,
         notAgain + product},
        {"another address cut by the network", L"file=next.exe&download=short", L"", L"next.exe", 200, false,
         L"Update file refused:the download is incomplete"},
        {"the refused address once more", L"file=other.exe&tag=moved", L"", L"other.exe", 304, true,
         notAgain + product},
        {"new bytes at the refused address are checked from the start", L"file=other.exe", Older(), L"other.exe",
         200, true, L"Update file refused:" + version},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        if (!start.serveAsOther.empty()) {
            ASSERT_TRUE(::CopyFileW(start.serveAsOther.c_str(), SimFile(L"other.exe").c_str(), FALSE));
        }
        ::DeleteFileW(m_log.c_str());
        m_since = SimLog(0).size();
        EXPECT_EQ(Run(L"reset=1&version=update&" + start.scenario), 5);
        const std::vector<std::wstring> lines = LinesAfterUrl();
        ASSERT_GE(lines.size(), 4u) << testing::PrintToString(lines);
        EXPECT_EQ(lines[1], L"Server response check version msg:" + Download(start.file));
        EXPECT_EQ(lines[lines.size() - 2], start.end) << testing::PrintToString(lines);
        EXPECT_EQ(lines.back(), kSeparator);
        // A 304 brings nothing: the answer, the download's start, its status, the line.
        if (start.status == 304) {
            EXPECT_EQ(lines.size(), 6u) << testing::PrintToString(lines);
        }
        const std::vector<Request> gets = FileRequests(start.file);
        ASSERT_EQ(gets.size(), 1u);
        EXPECT_EQ(gets[0].status, start.status);
        EXPECT_EQ(!gets[0].ifNoneMatch.empty(), start.conditions);
        // Nothing refused stays on disk, and the installed copy is untouched.
        EXPECT_EQ(::GetFileAttributesW(m_tempFile.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(ReadBytes(m_target), ReadBytes(Client()));
    }
    ::DeleteFileW(SimFile(L"other.exe").c_str());
}

// What a player's network or a failing server does to one start is never
// remembered: each fault is followed by a start, with the genuine file and
// signature online at the same address, that installs it.
TEST_F(UpdateRun, ATransientFaultIsFollowedByAStartThatInstalls)
{
    ASSERT_TRUE(::CopyFileW(Next().c_str(), SimFile(L"next.exe").c_str(), FALSE));
    const struct {
        const char* name;
        std::wstring scenario;
        std::wstring reason;  // the refusal's start
    } faults[] = {
        {"an HTML page in place of the file", L"download=html", L"the signature is not that of this file"},
        {"an HTML page in place of the signature", L"signature=html", L"the signature is damaged (untrusted comment)"},
        {"503 for the signature", L"signature=error&error_status=503",
         L"the file has no signature (the server answered 503)"},
        {"a signature cut on the way", L"signature=cut", L"the signature's download is incomplete"},
        {"the file replaced on the way", L"download=replaced", L"the signature is not that of this file"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        ::DeleteFileW(m_log.c_str());
        EXPECT_EQ(Run(L"reset=1&version=update&file=next.exe&" + fault.scenario), 5);
        const std::vector<std::wstring> lines = LinesAfterUrl();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2].rfind(L"Update file refused:" + fault.reason, 0), 0u)
            << testing::PrintToString(lines);
        EXPECT_EQ(::GetFileAttributesW(m_refused.c_str()), INVALID_FILE_ATTRIBUTES) << "the fault was remembered";

        ::DeleteFileW(m_log.c_str());
        m_since = SimLog(0).size();
        EXPECT_EQ(Run(L"reset=1&version=update&file=next.exe"), 0);
        EndFinisherAndNewCopy();
        EXPECT_EQ(ReadBytes(m_target), ReadBytes(Next()));
        ASSERT_EQ(FileRequests(L"next.exe").size(), 1u);
        EXPECT_EQ(FileRequests(L"next.exe")[0].ifNoneMatch, L"");
        ASSERT_TRUE(::CopyFileW(Client().c_str(), m_target.c_str(), FALSE));
    }
}

// A server that trickles the file, a few bytes at a time, never lets one read
// wait for 30 s: the pace breaks it off (less than 1 KiB in 30 s), and the
// next start, at full speed, installs.
TEST_F(UpdateRun, ATricklingDownloadIsBrokenOffAndTriedAgain)
{
    ASSERT_TRUE(::CopyFileW(Next().c_str(), SimFile(L"next.exe").c_str(), FALSE));
    ::DeleteFileW(m_log.c_str());
    EXPECT_EQ(Run(L"reset=1&version=update&file=next.exe&rate=20"), 5);
    const std::vector<std::wstring> lines = LinesAfterUrl();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], L"Update file refused:the download was too slow (less than 1 KiB in 30 s)")
        << testing::PrintToString(lines);
    EXPECT_EQ(::GetFileAttributesW(m_tempFile.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(::GetFileAttributesW(m_refused.c_str()), INVALID_FILE_ATTRIBUTES);

    EXPECT_EQ(Run(L"reset=1&version=update&file=next.exe"), 0);
    EndFinisherAndNewCopy();
    EXPECT_EQ(ReadBytes(m_target), ReadBytes(Next()));
}

// From its check to the finisher's start the download is held open: no one can
// write it, delete it or rename it (the driver waits between the check and the
// hand-over for the attempts); the finisher then installs the checked bytes.
TEST_F(UpdateRun, TheCheckedFileIsHeldUntilTheFinisherRuns)
{
    ASSERT_TRUE(::CopyFileW(Next().c_str(), SimFile(L"next.exe").c_str(), FALSE));
    HttpGetBody(Control() + L"scenario?reset=1&version=update&file=next.exe");
    ChildProcess driver(m_launcher, L"\"" + m_launcher + L"\" " + PausingArguments(8000));
    ASSERT_TRUE(driver.Started());
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::vector<std::wstring> lines = UpdateLogMessages(m_log);
            return std::find(lines.begin(), lines.end(), SignatureVerified()) != lines.end();
        },
        kWaitMs));
    const struct {
        const char* name;
        std::function<bool()> attempt;
    } attempts[] = {
        {"open for writing", [&] {
             fw::ScopedFile file(::CreateFileW(m_tempFile.c_str(), GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
             return static_cast<bool>(file);
         }},
        {"delete", [&] { return ::DeleteFileW(m_tempFile.c_str()) != FALSE; }},
        {"rename", [&] { return ::MoveFileW(m_tempFile.c_str(), (m_tempFile + L".moved").c_str()) != FALSE; }},
        {"replace", [&] { return ::CopyFileW(Older().c_str(), m_tempFile.c_str(), FALSE) != FALSE; }},
    };
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.name);
        EXPECT_FALSE(a.attempt());
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    EXPECT_EQ(driver.WaitForExitOrEnd(kWaitMs), 0);
    EndFinisherAndNewCopy();
    EXPECT_EQ(ReadBytes(m_target), ReadBytes(Next()));
}

// One update at a time per player: a second launcher that starts while the
// first downloads neither asks nor downloads, and goes on (to its login).
TEST_F(UpdateRun, ASecondLauncherLeavesTheRunningUpdateAlone)
{
    ASSERT_TRUE(::CopyFileW(Next().c_str(), SimFile(L"next.exe").c_str(), FALSE));
    const std::wstring second = m_dir / L"second\\Orvane.exe";
    ::CreateDirectoryW((m_dir / L"second").c_str(), nullptr);
    ASSERT_TRUE(::CopyFileW(Driver().c_str(), second.c_str(), FALSE));
    // Sent in about eight seconds, so that the second starts during the download.
    HttpGetBody(Control() + L"scenario?reset=1&version=update&file=next.exe&rate=" +
                std::to_wstring(ReadBytes(Next()).size() / 8 + 1));
    ChildProcess first(m_launcher, L"\"" + m_launcher + L"\" \"" + PlatformUrl() + L"\"");
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(PumpUntil([&] { return !FileRequests(L"next.exe").empty(); }, kWaitMs));
    const size_t since = SimLog(0).size();

    EXPECT_EQ(RunToExit(second, L"\"" + PlatformUrl() + L"\""), 5);
    m_since = since;
    EXPECT_TRUE(Requests().empty()) << "the second launcher asked the platform";
    const std::vector<std::wstring> lines = UpdateLogMessages(m_log);
    const auto skipped = std::find(lines.begin(), lines.end(),
                                   L"Update already running in another launcher: none started here.");
    ASSERT_NE(skipped, lines.end()) << testing::PrintToString(lines);
    ASSERT_NE(skipped + 1, lines.end());
    EXPECT_EQ(*(skipped + 1), kSeparator);

    // The first goes on undisturbed and hands over.
    EXPECT_EQ(first.WaitForExitOrEnd(kWaitMs), 0);
    EndFinisherAndNewCopy();
    EXPECT_EQ(ReadBytes(m_target), ReadBytes(Next()));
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
        // The download always asks for the whole file.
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
