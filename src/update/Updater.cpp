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

void LogRefusal(const std::wstring& why)
{
    WriteUpdateLog(kRefused + why);
    WriteUpdateLog(kSeparatorLine);
}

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
    if (!appData.empty()) {
        const std::wstring cache = client::CacheFolderFor(appData);
        if (::GetFileAttributesW(cache.c_str()) == INVALID_FILE_ATTRIBUTES)
            ::CreateDirectoryW(cache.c_str(), nullptr);
        m_tempFile = cache + tempFileName;
        if (::PathFileExistsW(m_tempFile.c_str()))
            ::DeleteFileW(m_tempFile.c_str());
        // The installed copy, whatever this running file is called.
        m_targetPath = appData + clientSubFolder + client::kInstalledExeName;
        m_refusedStore = client::RefusedUpdatePathFor(appData + clientSubFolder);
    }
}

bool Updater::CheckVersion(const std::wstring& baseUrl, const std::wstring& page, const std::wstring& version)
{
    m_checkUrl = client::VersionCheckUrlFor(baseUrl, page, version);
    const std::wstring text = FetchText();
    // Whoever stopped the run has written its end: an answer that comes after
    // that is not part of the log's story.
    if (m_control && m_control->StopRequested())
        return false;
    WriteUpdateLog(kCheckAnswer + text);
    if (text.size() <= 5 || std::wcstol(text.c_str(), nullptr, 10) < 0) {
        WriteUpdateLog(kFinishUpdate);
        WriteUpdateLog(kSeparatorLine);
        return false;
    }
    m_downloadUrl = text;
    // The file at this address failed the checks before and would again: the
    // player is spared the download, and the log says why once per start.
    if (const auto refused = ReadRefusedDownload(m_refusedStore); refused && refused->url == m_downloadUrl) {
        WriteUpdateLog(kNotDownloadedAgain + refused->reason);
        WriteUpdateLog(kSeparatorLine);
        return false;
    }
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
    if (m_control && m_control->StopRequested())
        return kFailedStopped;
    // The download has no time limit as a whole, but a server that stops sending
    // ends it rather than holding the launcher for ever.
    fw::InternetSession session;
    session.SetReceiveTimeout(m_stallTimeoutMs);
    session.SetCloser(Closer());
    fw::HttpFile http = session.OpenUrl(url, kRequestFlags);
    const DWORD status = http.StatusCode();
    LogStatus(status);
    if (status >= 400)
        return fw::FormatText(kFailedStatus, static_cast<long>(status));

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
    // Straight to the file, one piece at a time; a stop from another thread
    // closes the request, which ends a read that waits.
    char piece[kPiece];
    for (;;) {
        if (m_control && m_control->StopRequested())
            return kFailedStopped;
        const DWORD n = http.Read(piece, kPiece);
        if (n == 0)
            break;
        out.Write(piece, n);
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
    WriteUpdateLog(fw::FormatText(kDownloadSize, static_cast<long>(downloaded + existing)));
    std::wstring md5;
    GetFileMd5(m_tempFile, md5);
    WriteUpdateLog(kDownloadMd5 + md5);
    return {};
}

bool Updater::DownloadAndCheck(const std::wstring& url)
{
    WriteUpdateLog(kStartDownload + url);
    std::wstring why;
    FetchedSignature signature;
    const auto stopped = [this] { return m_control && m_control->StopRequested(); };
    try {
        why = Download(url);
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
    }
    // Nothing downloaded is started before it has been checked, and first of
    // all against the update keys, whatever its Authenticode signature says.
    // Only what the checks refuse of a whole download is remembered: the same
    // bytes would be refused again, while a broken transfer (or a stop) may go
    // better next time.
    const bool complete = why.empty();
    if (complete) {
        // Only a run that can be stopped waits for the code signature's verdict
        // on a thread of its own.
        why = CheckUpdateFile(m_tempFile, signature, fw::ModulePath(), BuiltInUpdateKeys(),
                              m_control ? std::function<bool()>(stopped) : std::function<bool()>(),
                              [](const std::wstring& keyId) { WriteUpdateLog(kSignatureVerified + keyId); });
        if (!stopped() && !m_refusedStore.empty()) {
            if (!why.empty())
                WriteRefusedDownload(m_refusedStore, {url, why});
            else
                ::DeleteFileW(m_refusedStore.c_str());
        }
    }
    if (!why.empty()) {
        // Whatever failed, no piece of the download stays behind, and the log's
        // story of this run ends with the reason and the separator.
        ::DeleteFileW(m_tempFile.c_str());
        LogRefusal(why);
        return false;
    }
    return true;
}

bool Updater::HandOver()
{
    const DWORD error = StartFinisher(m_tempFile, m_targetPath);
    if (error == 0)
        return true;
    // The launcher goes on as it is; the file that could not run is not kept.
    ::DeleteFileW(m_tempFile.c_str());
    const std::wstring text = fw::InternetErrorText(error);
    LogRefusal(kFailedHandOver + (text.empty() ? L"error " + std::to_wstring(error) : text));
    return false;
}

bool Updater::DownloadAndRun(const std::wstring& url) { return DownloadAndCheck(url) && HandOver(); }

void Updater::AbandonDownload()
{
    ::DeleteFileW(m_tempFile.c_str());
    LogRefusal(kFailedStopped);
}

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
