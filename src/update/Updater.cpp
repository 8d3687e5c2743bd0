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

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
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

bool Updater::CheckVersion(const std::wstring& baseUrl, const std::wstring& page, const std::wstring& version)
{
    m_checkUrl = client::VersionCheckUrlFor(baseUrl, page, version);
    // The other launcher's update runs to its end; this one goes on to the login.
    if (m_otherUpdateRunning) {
        WriteUpdateLog(kUpdateAlreadyRunning);
        WriteUpdateLog(kSeparatorLine);
        return false;
    }
    const std::wstring text = FetchText();
    // Whoever stopped the run has written its end: an answer that comes after
    // that is not part of the log's story.
    if (m_control && m_control->StopRequested()) {
        m_lock.Release();
        return false;
    }
    WriteUpdateLog(kCheckAnswer + text);
    if (text.size() <= 5 || std::wcstol(text.c_str(), nullptr, 10) < 0) {
        m_lock.Release();
        WriteUpdateLog(kFinishUpdate);
        WriteUpdateLog(kSeparatorLine);
        return false;
    }
    m_downloadUrl = text;
    m_remembered = ReadRefusedDownload(m_refusedStore);
    return true;
}

std::wstring Updater::FetchText()
{
    try {
        fw::TextRequest request;
        request.flags = kRequestFlags;
        request.connectTimeoutMs = kCheckConnectTimeoutMs;
        request.receiveTimeoutMs = m_stallTimeoutMs;
        request.limit = kMaxCheckBody;
        request.overLimit = fw::OverLimit::Refuse;
        request.onStatus = LogStatus;
        request.closer = Closer();
        return fw::FetchText(m_checkUrl, request);
    } catch (const fw::InternetError& e) {
        if (!m_control || !m_control->StopRequested())
            LogException(e.Message());
        return {};
    }
}

std::wstring Updater::Download(const std::wstring& url)
{
    m_held.reset();
    m_sha256.clear();
    m_etag.clear();
    m_lastModified.clear();
    m_notModified = false;
    if (m_control && m_control->StopRequested())
        return kFailedStopped;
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
    LogStatus(status);
    if (status == HTTP_STATUS_NOT_MODIFIED) {
        if (conditions.empty())
            return kFailedNotModified;
        m_notModified = true;
        return {};
    }
    if (status >= 400)
        return fw::FormatText(kFailedStatus, static_cast<long>(status));
    // Kept with a refusal of this file, so that the next start can ask whether it changed.
    m_etag = http.QueryInfo(HTTP_QUERY_ETAG).value_or(std::wstring());
    m_lastModified = http.QueryInfo(HTTP_QUERY_LAST_MODIFIED).value_or(std::wstring());

    // The log shows the header as the C library reads it: a number beyond its
    // range reads as the largest one, letters as 0.
    // A server that sends no length (a chunked answer, or one that ends with the
    // connection) announces nothing: the body is read to its end under the same
    // cap, and the checks that follow catch a cut or damaged file.
    const std::optional<std::wstring> lengthText = http.QueryInfo(HTTP_QUERY_CONTENT_LENGTH);
    const bool announced = lengthText.has_value();
    const long total = announced ? std::wcstol(lengthText->c_str(), nullptr, 10) : 0;
    WriteUpdateLog(fw::FormatText(kContentLength, total));

    if (total > kMaxUpdateFileSize)
        return kRefusedTooLarge;
    fw::File out;
    if (!out.OpenReadWrite(m_tempFile, announced ? fw::File::Open::Always : fw::File::Open::CreateAlways))
        return kFailedTempFile;
    const ULONGLONG existing = out.Size();
    if (announced && static_cast<long long>(existing) == total) {
        WriteUpdateLog(kAlreadyComplete);
        return kFailedNothingNew;
    }
    // The request has gone out already; the header only matters to a WinINet
    // that sends it with a later request, so its refusal changes nothing.
    try {
        if (announced)
            http.AddRequestHeaders(fw::FormatText(L"Range: bytes=%llu-%ld\r\n", existing, total),
                                   HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    } catch (const fw::InternetError&) {
    }

    unsigned long long downloaded = 0;
    if (m_control)
        m_control->SetTotal(announced ? total : -1);
    out.SeekToEnd();
    // The MD5 the log shows is taken as the bytes stream to the file: no
    // download is ever read whole into memory.
    StreamDigest md5(StreamDigest::Kind::Md5);
    DownloadPace pace(::GetTickCount64());
    // Straight to the file, one piece at a time; a stop from another thread
    // closes the request, which ends a read that waits.
    char piece[kPiece];
    for (;;) {
        if (m_control && m_control->StopRequested())
            return kFailedStopped;
        const DWORD n = http.ReadSome(piece, kPiece);
        if (!pace.Record(::GetTickCount64(), n))
            throw SlowDownload{};
        if (n == 0)
            break;
        out.Write(piece, n);
        md5.Add(piece, n);
        downloaded += n;
        if (m_control)
            m_control->SetReceived(downloaded + existing);
        // More than announced can never be complete, and nothing unannounced may
        // grow past what an update can be: stop before the disk fills.
        if (!announced && static_cast<long long>(downloaded) > kMaxUpdateFileSize)
            return kRefusedOverCap;
        if (announced && static_cast<long long>(downloaded + existing) > total)
            return kRefusedTooLong;
    }
    out.Close();
    http.Close();

    if (!announced && downloaded == 0)
        return kFailedNothingNew;
    if (announced && static_cast<long long>(downloaded + existing) != total)
        return kFailedIncomplete;

    // From here to the hand-over the file is held open, shared for reading
    // only: no one can write, delete or rename it, so what the checks read is
    // what the finisher runs. Its SHA-256 is taken through that handle: the
    // bytes held, whatever happened between the write and the hold.
    m_held.reset(::CreateFileW(m_tempFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (m_held)
        m_sha256 = DigestOfOpenFile(m_held.get(), StreamDigest::Kind::Sha256);
    if (!m_held || m_sha256.empty())
        return kFailedHold;
    WriteUpdateLog(fw::FormatText(kDownloadSize, static_cast<long>(downloaded + existing)));
    // A file an earlier run left (and could not delete) was not streamed here:
    // its digest comes from the held file, in pieces all the same.
    const std::wstring md5Text =
        existing == 0 ? md5.Hex() : DigestOfOpenFile(m_held.get(), StreamDigest::Kind::Md5);
    WriteUpdateLog(kDownloadMd5 + md5Text);
    return {};
}

void Updater::EndRun(const std::wstring& line)
{
    // Whatever ended the run, no piece of the download stays behind, and the
    // log's story of this run ends with its last line and the separator.
    m_held.reset();
    ::DeleteFileW(m_tempFile.c_str());
    WriteUpdateLog(line);
    WriteUpdateLog(kSeparatorLine);
    m_lock.Release();
}

bool Updater::DownloadAndCheck(const std::wstring& url)
{
    WriteUpdateLog(kStartDownload + url);
    std::wstring why;
    FetchedSignature signature;
    const auto stopped = [this] { return m_control && m_control->StopRequested(); };
    const bool remembered = m_remembered && m_remembered->url == url;
    try {
        why = Download(url);
        // The server still has the file refused last: nothing came, nothing is checked.
        if (why.empty() && m_notModified) {
            EndRun(kNotDownloadedAgain + m_remembered->reason);
            return false;
        }
        // The same bytes again (a server that ignores the validators, or new
        // ones on the same file): refused again without asking anything. The
        // entry takes the new validators, so the next start can be answered 304.
        if (why.empty() && remembered && m_sha256 == m_remembered->sha256) {
            if (!stopped())
                WriteRefusedDownload(m_refusedStore, {url, m_sha256, m_etag, m_lastModified, m_remembered->reason});
            EndRun(kNotInstalledAgain + m_remembered->reason);
            return false;
        }
        // The signature comes after the whole file; a network failure while it
        // is fetched ends the run as the download's own failures do.
        if (why.empty())
            signature = FetchSignature(url);
        if (why.empty() && stopped())
            why = kFailedStopped;
        // A connection closed before any answer (status 0) is the network's doing too.
        if (why.empty() && signature.status == 0)
            why = kFailedBrokenOff;
    } catch (const fw::InternetError& e) {
        // A read broken off by a stop is no fault of the server's.
        if (!stopped())
            LogException(e.Message());
        why = stopped() ? kFailedStopped : kFailedBrokenOff;
    } catch (const fw::FileError& e) {
        const std::wstring text = fw::InternetErrorText(e.Code());
        LogException(text.empty() ? L"error " + std::to_wstring(e.Code()) : text);
        why = kFailedBrokenOff;
    } catch (const SlowDownload&) {
        why = kFailedTooSlow;
    }
    // Nothing downloaded is started before it has been checked, and first of
    // all against the update keys, whatever its Authenticode signature says.
    // Only what the checks refuse of the file itself is remembered: the same
    // bytes would be refused again, while a broken transfer, a page in place of
    // the file or its signature, a signature that does not verify or a stop
    // may go better next time.
    if (why.empty()) {
        // Only a run that can be stopped waits for the code signature's verdict
        // on a thread of its own.
        const UpdateVerdict verdict = JudgeUpdateFile(
            m_held.get(), m_tempFile, signature, fw::ModulePath(), BuiltInUpdateKeys(),
            m_control ? std::function<bool()>(stopped) : std::function<bool()>(),
            [](const std::wstring& keyId) { WriteUpdateLog(kSignatureVerified + keyId); });
        if (!verdict.notice.empty())
            WriteUpdateLog(verdict.notice);
        why = verdict.why;
        if (!stopped() && !m_refusedStore.empty()) {
            if (verdict.fileRefused)
                WriteRefusedDownload(m_refusedStore, {url, m_sha256, m_etag, m_lastModified, why});
            else if (why.empty())
                ::DeleteFileW(m_refusedStore.c_str());
        }
    }
    if (!why.empty()) {
        EndRun(kRefused + why);
        return false;
    }
    return true;
}

bool Updater::HandOver()
{
    // The held handle stays open: it reads and shares reading, as the system's
    // own open of the file to start it does, and it keeps the file as checked
    // until this process ends, by which time the finisher holds it itself.
    const DWORD error =
        m_startFinisher ? m_startFinisher(m_tempFile, m_targetPath) : StartFinisher(m_tempFile, m_targetPath);
    if (error == 0)
        return true;
    // The launcher goes on as it is; the file that could not run is not kept.
    const std::wstring text = fw::InternetErrorText(error);
    EndRun(std::wstring(kRefused) + kFailedHandOver + (text.empty() ? L"error " + std::to_wstring(error) : text));
    return false;
}

bool Updater::DownloadAndRun(const std::wstring& url) { return DownloadAndCheck(url) && HandOver(); }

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

bool RunUpdate(Updater& module, const std::wstring& baseUrl, const std::wstring& page,
               const std::wstring& version)
{
    return module.CheckVersion(baseUrl, page, version) && module.DownloadAndRun(module.DownloadUrl());
}

} // namespace update
