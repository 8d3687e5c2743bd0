#include "update/Updater.h"

#include "client/CommandLine.h"
#include "client/InstallPlaces.h"
#include "client/Places.h"
#include "framework/File.h"
#include "framework/Internet.h"
#include "framework/Process.h"
#include "framework/Strings.h"
#include "update/Digest.h"
#include "update/DownloadCheck.h"
#include "update/DownloadPace.h"
#include "update/LogTexts.h"
#include "update/RefusedDownload.h"
#include "update/UpdateLog.h"
#include "update/UpdateSignature.h"
#include "update/Verify.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <optional>
#include <utility>

namespace update {

namespace {

using namespace logtext;

constexpr DWORD kPiece = 1024;
constexpr DWORD kCheckConnectTimeoutMs = 5000;
// A version answer is a short text; a body beyond this is no answer at all.
constexpr size_t kMaxCheckBody = 1 << 20;

void LogStatus(DWORD status) { WriteUpdateLog(fw::FormatText(kHttpStatus, static_cast<long>(status))); }

void LogException(const std::wstring& message)
{
    WriteUpdateLog(kDownloadException);
    WriteUpdateLog(message.substr(0, kMaxErrorText));
}

// The log's "Content length:" value: the header as the C library's wcstol reads
// it into a long (a number beyond its range reads as the largest one, letters
// as 0, no header as 0), as the log's readers have always seen it. Only the
// log takes it; the download goes by HttpFile::ContentLength.
long LoggedLength(const std::optional<std::wstring>& header)
{
    return header ? std::wcstol(header->c_str(), nullptr, 10) : 0;
}

} // namespace

void Updater::Init(const std::wstring& tempFileName, const std::wstring& clientSubFolder)
{
    const std::wstring appData = client::GetAppDataFolder();
    m_tempFile.clear();
    m_targetPath.clear();
    m_refusedStore.clear();
    m_otherUpdateRunning = false;
    if (!appData.empty()) {
        const std::wstring cache = client::CacheFolderFor(appData);
        if (::GetFileAttributesW(cache.c_str()) == INVALID_FILE_ATTRIBUTES)
            ::CreateDirectoryW(cache.c_str(), nullptr);
        m_tempFile = cache + tempFileName;
        // Taken before the temporary file is touched: another launcher's update
        // may be downloading into it, or checking or starting it.
        m_otherUpdateRunning = !m_lock.Take(m_tempFile);
        if (!m_otherUpdateRunning && ::PathFileExistsW(m_tempFile.c_str()))
            ::DeleteFileW(m_tempFile.c_str());
        // The installed copy, whatever this running file is called.
        m_targetPath = appData + clientSubFolder + client::kInstalledExeName;
        m_refusedStore = client::RefusedUpdatePathFor(appData + clientSubFolder);
    }
}

Result Updater::CheckVersion(const std::wstring& baseUrl, const std::wstring& page, const std::wstring& version)
{
    m_checkUrl = client::VersionCheckUrlFor(baseUrl, page, version);
    // The other launcher's update runs to its end; this one goes on to the login.
    if (m_otherUpdateRunning) {
        WriteUpdateLog(kUpdateAlreadyRunning);
        WriteUpdateLog(kSeparatorLine);
        return Result::NoUpdate();
    }
    const std::wstring text = FetchText();
    // Whoever stopped the run has written its end: an answer that comes after
    // that is not part of the log's story.
    if (m_control && m_control->StopRequested()) {
        m_lock.Release();
        return Result::Stopped(kFailedStopped);
    }
    WriteUpdateLog(kCheckAnswer + text);
    if (text.size() <= 5 || std::wcstol(text.c_str(), nullptr, 10) < 0) {
        m_lock.Release();
        WriteUpdateLog(kFinishUpdate);
        WriteUpdateLog(kSeparatorLine);
        return Result::NoUpdate();
    }
    m_downloadUrl = text;
    m_remembered = ReadRefusedDownload(m_refusedStore);
    return Result::Done();
}

std::wstring Updater::FetchText()
{
    fw::TextRequest request;
    request.flags = kRequestFlags;
    request.connectTimeoutMs = kCheckConnectTimeoutMs;
    request.receiveTimeoutMs = m_stallTimeoutMs;
    request.limit = kMaxCheckBody;
    request.overLimit = fw::OverLimit::Refuse;
    request.onStatus = LogStatus;
    request.closer = Closer();
    fw::NetError error;
    std::wstring text = fw::FetchText(m_checkUrl, request, &error);
    if (error.Failed() && (!m_control || !m_control->StopRequested()))
        LogException(error.Message());
    return text;
}

Result Updater::NetworkFailure(const fw::NetError& error)
{
    // A request broken off by a stop is no fault of the server's.
    if (m_control && m_control->StopRequested())
        return Result::Stopped(kFailedStopped);
    LogException(error.Message());
    return Result::Failed(kFailedBrokenOff, error.code);
}

Result Updater::Download(const std::wstring& url)
{
    m_held.Close();
    m_sha256.clear();
    m_etag.clear();
    m_lastModified.clear();
    m_notModified = false;
    const auto stopped = [this] { return m_control && m_control->StopRequested(); };
    if (stopped())
        return Result::Stopped(kFailedStopped);
    // The download has no time limit as a whole, but a server that stops sending
    // ends it rather than holding the launcher for ever.
    fw::InternetSession session;
    session.SetReceiveTimeout(m_stallTimeoutMs);
    session.SetCloser(Closer());
    // The file refused last at this address is asked for with its validators:
    // a server that still has it answers 304 and sends nothing.
    const std::wstring conditions =
        m_remembered && m_remembered->url == url ? ConditionalHeaders(*m_remembered) : std::wstring();
    fw::HttpFile http = session.OpenUrl(url, kRequestFlags, conditions);
    const DWORD status = http.StatusCode();
    if (http.Failed())
        return NetworkFailure(http.Error());
    LogStatus(status);
    if (status == HTTP_STATUS_NOT_MODIFIED) {
        if (conditions.empty())
            return Result::Failed(kFailedNotModified);
        m_notModified = true;
        return Result::Done();
    }
    if (status >= 400)
        return Result::Failed(fw::FormatText(kFailedStatus, static_cast<long>(status)));
    // Kept with a refusal of this file, so that the next start can ask whether it changed.
    m_etag = http.QueryInfo(HTTP_QUERY_ETAG).value_or(std::wstring());
    m_lastModified = http.QueryInfo(HTTP_QUERY_LAST_MODIFIED).value_or(std::wstring());

    // A server that sends no length (a chunked answer, or one that ends with the
    // connection) announces nothing: the body is read to its end under the same
    // cap, and the checks that follow catch a cut or damaged file. A length
    // that is there but no number frames nothing that could be trusted.
    const std::optional<std::wstring> lengthHeader = http.QueryInfo(HTTP_QUERY_CONTENT_LENGTH);
    const std::optional<std::uint64_t> total = http.ContentLength();
    if (http.Failed())
        return NetworkFailure(http.Error());
    WriteUpdateLog(fw::FormatText(kContentLength, LoggedLength(lengthHeader)));

    if (lengthHeader && !total)
        return Result::Failed(kRefusedLengthUnreadable);
    if (total && *total > static_cast<std::uint64_t>(kMaxUpdateFileSize))
        return Result::Failed(kRefusedTooLarge);
    // The download always starts from its first byte: Init has deleted what an
    // earlier run left, and the file is emptied should that have failed.
    fw::File out;
    if (!out.OpenReadWrite(m_tempFile, fw::File::Open::CreateAlways))
        return Result::Failed(kFailedTempFile, ::GetLastError());
    if (total && *total == 0) {
        WriteUpdateLog(kAlreadyComplete);
        return Result::Failed(kFailedNothingNew);
    }

    if (m_control)
        m_control->SetTotal(total ? static_cast<long long>(*total) : -1);
    // The MD5 the log shows is taken as the bytes stream to the file: no
    // download is ever read whole into memory.
    StreamDigest md5(StreamDigest::Kind::Md5);
    DownloadPace pace(::GetTickCount64());
    std::uint64_t downloaded = 0;
    std::optional<Result> brokenOff;
    // Straight to the file, one piece at a time; a stop from another thread
    // closes the request, which ends a read that waits.
    char piece[kPiece];
    const bool whole = fw::ReadBody(http, piece, kPiece, [&](const char* data, DWORD n) {
        if (stopped())
            brokenOff = Result::Stopped(kFailedStopped);
        else if (!pace.Record(::GetTickCount64(), n))
            brokenOff = Result::Failed(kFailedTooSlow);
        else if (n == 0)
            return true;
        else if (const DWORD error = out.Write(data, n); error != ERROR_SUCCESS) {
            const std::wstring text = fw::InternetErrorText(error);
            LogException(text.empty() ? L"error " + std::to_wstring(error) : text);
            brokenOff = Result::Failed(kFailedBrokenOff, error);
        } else {
            md5.Add(data, n);
            downloaded += n;
            if (m_control)
                m_control->SetReceived(downloaded);
            // More than announced can never be complete, and nothing unannounced
            // may grow past what an update can be: stop before the disk fills.
            if (!total && downloaded > static_cast<std::uint64_t>(kMaxUpdateFileSize))
                brokenOff = Result::Failed(kRefusedOverCap);
            else if (total && downloaded > *total)
                brokenOff = Result::Failed(kRefusedTooLong);
        }
        return !brokenOff;
    });
    if (!whole)
        return brokenOff ? *brokenOff : NetworkFailure(http.Error());
    out.Close();
    http.Close();

    if (!total && downloaded == 0)
        return Result::Failed(kFailedNothingNew);
    if (total && downloaded != *total)
        return Result::Failed(kFailedIncomplete);

    // From here to the hand-over the file is held open, shared for reading
    // only: no one can write, delete or rename it, so what the checks read is
    // what the finisher runs. Its SHA-256 is taken through that handle: the
    // bytes held, whatever happened between the write and the hold.
    if (!m_held.OpenRead(m_tempFile))
        return Result::Failed(kFailedHold, ::GetLastError());
    m_sha256 = DigestOfOpenFile(m_held.Handle(), StreamDigest::Kind::Sha256);
    if (m_sha256.empty())
        return Result::Failed(kFailedHold);
    WriteUpdateLog(fw::FormatText(kDownloadSize, static_cast<long>(downloaded)));
    WriteUpdateLog(kDownloadMd5 + md5.Hex());
    return Result::Done();
}

void Updater::EndRun(const std::wstring& line)
{
    // Whatever ended the run, no piece of the download stays behind, and the
    // log's story of this run ends with its last line and the separator.
    m_held.Close();
    ::DeleteFileW(m_tempFile.c_str());
    WriteUpdateLog(line);
    WriteUpdateLog(kSeparatorLine);
    m_lock.Release();
}

Result Updater::DownloadAndCheck(const std::wstring& url)
{
    WriteUpdateLog(kStartDownload + url);
    const auto stopped = [this] { return m_control && m_control->StopRequested(); };
    const bool remembered = m_remembered && m_remembered->url == url;
    Result result = Download(url);
    // The server still has the file refused last: nothing came, nothing is checked.
    if (result.Ok() && m_notModified) {
        EndRun(kNotDownloadedAgain + m_remembered->reason);
        return Result::Refused(m_remembered->reason);
    }
    // The same bytes again (a server that ignores the validators, or new
    // ones on the same file): refused again without asking anything. The
    // entry takes the new validators, so the next start can be answered 304.
    if (result.Ok() && remembered && m_sha256 == m_remembered->sha256) {
        if (!stopped())
            WriteRefusedDownload(m_refusedStore, {url, m_sha256, m_etag, m_lastModified, m_remembered->reason});
        EndRun(kNotInstalledAgain + m_remembered->reason);
        return Result::Refused(m_remembered->reason);
    }
    // The signature comes after the whole file; a network failure while it
    // is fetched ends the run as the download's own failures do.
    FetchedSignature signature;
    if (result.Ok())
        result = FetchSignature(url, signature);
    if (result.Ok() && stopped())
        result = Result::Stopped(kFailedStopped);
    // A connection closed before any answer (status 0) is the network's doing too.
    if (result.Ok() && signature.status == 0)
        result = Result::Failed(kFailedBrokenOff);
    // Nothing downloaded is started before it has been checked, and first of
    // all against the update keys, whatever its Authenticode signature says.
    // Only what the checks refuse of the file itself is remembered: the same
    // bytes would be refused again, while a broken transfer, a page in place of
    // the file or its signature, a signature that does not verify or a stop
    // may go better next time.
    if (result.Ok()) {
        // Only a run that can be stopped waits for the code signature's verdict
        // on a thread of its own.
        std::wstring notice;
        result = JudgeUpdateFile(
            m_held.Handle(), m_tempFile, signature, fw::ModulePath(), BuiltInUpdateKeys(),
            m_control ? std::function<bool()>(stopped) : std::function<bool()>(),
            [](const std::wstring& keyId) { WriteUpdateLog(kSignatureVerified + keyId); }, &notice);
        if (!notice.empty())
            WriteUpdateLog(notice);
        if (!stopped() && !m_refusedStore.empty()) {
            if (result.outcome == Outcome::Refused)
                WriteRefusedDownload(m_refusedStore, {url, m_sha256, m_etag, m_lastModified, result.reason});
            else if (result.Ok())
                ::DeleteFileW(m_refusedStore.c_str());
        }
    }
    if (!result.Ok())
        EndRun(kRefused + result.reason);
    return result;
}

Result Updater::HandOver()
{
    // The held handle stays open: it reads and shares reading, as the system's
    // own open of the file to start it does, and it keeps the file as checked
    // until this process ends, by which time the finisher holds it itself.
    const DWORD error =
        m_startFinisher ? m_startFinisher(m_tempFile, m_targetPath) : StartFinisher(m_tempFile, m_targetPath);
    if (error == 0)
        return Result::Done();
    // The launcher goes on as it is; the file that could not run is not kept.
    const std::wstring text = fw::InternetErrorText(error);
    const Result result =
        Result::Failed(kFailedHandOver + (text.empty() ? L"error " + std::to_wstring(error) : text), error);
    EndRun(kRefused + result.reason);
    return result;
}

Result Updater::DownloadAndRun(const std::wstring& url)
{
    Result result = DownloadAndCheck(url);
    return result.Ok() ? HandOver() : result;
}

void Updater::AbandonDownload() { EndRun(std::wstring(kRefused) + kFailedStopped); }

DWORD Updater::StartFinisher(const std::wstring& tempFile, const std::wstring& target)
{
    if (fw::StartDetachedProcess(tempFile, client::FinisherCommandLine(target)))
        return 0;
    const DWORD error = ::GetLastError();
    return error != 0 ? error : ERROR_GEN_FAILURE;
}

void DownloadControl::Stop()
{
    m_stop.store(true);
    m_closer.Close();
}

Result RunUpdate(Updater& module, const std::wstring& baseUrl, const std::wstring& page,
                 const std::wstring& version)
{
    Result result = module.CheckVersion(baseUrl, page, version);
    return result.Ok() ? module.DownloadAndRun(module.DownloadUrl()) : result;
}

} // namespace update
