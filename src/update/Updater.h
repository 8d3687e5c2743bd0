// The self-update: asks the platform whether a newer client exists, downloads it
// into a temporary file, checks it and hands over to the update finisher ("-d"),
// which puts it in place of the installed copy. Every step goes to the update log.
#pragma once

#include "update/DownloadCheck.h"
#include "update/RefusedDownload.h"
#include "update/UpdateLock.h"
#include "update/UpdateResult.h"
#include "framework/File.h"
#include "framework/Internet.h"

#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace update {

// What a running update shares with another thread: how far its download has
// come, and a way to stop the run. The run reads these between its steps.
class DownloadControl {
public:
    DownloadControl() = default;
    DownloadControl(const DownloadControl&) = delete;
    DownloadControl& operator=(const DownloadControl&) = delete;

    // The bytes written to the temporary file so far.
    unsigned long long Received() const { return m_received.load(); }
    // The length the server announced; -1 while unknown or when it sent none.
    long long Total() const { return m_total.load(); }
    bool StopRequested() const { return m_stop.load(); }

    // From any thread: the run ends before its next step or piece. The request
    // in flight (the check, the download or its signature) is closed, which on
    // Windows breaks off a wait for its connection, its answer or a read.
    void Stop();

private:
    friend class Updater;
    void SetReceived(unsigned long long bytes) { m_received.store(bytes); }
    void SetTotal(long long bytes) { m_total.store(bytes); }

    std::atomic<unsigned long long> m_received{0};
    std::atomic<long long> m_total{-1};
    std::atomic<bool> m_stop{false};
    fw::RequestCloser m_closer;
};

// Starts a checked download (`tempFile`) as the finisher of `target`: 0 when it
// runs, else the system's error code.
using FinisherStarter = std::function<DWORD(const std::wstring& tempFile, const std::wstring& target)>;

class Updater {
public:
    // `startFinisher` replaces StartFinisher for the hand-over when given: the
    // seam through which a test shows a start the system refuses (a policy, a
    // virus scanner that took the file), which the held file no longer lets a
    // test bring about by deleting it.
    explicit Updater(FinisherStarter startFinisher = {}) : m_startFinisher(std::move(startFinisher)) {}
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Takes the player's update lock (update/UpdateLock.h); sets the temporary
    // file (the "cache" folder under the application-data folder followed by
    // `tempFileName`, which starts with a backslash) and, with the lock, deletes
    // a file left there by an earlier run; sets the target path
    // (application-data folder, `clientSubFolder` with a backslash at both ends,
    // this executable's file name) and the refused download's store in that
    // client folder. Without the lock (another launcher of this player is
    // updating) nothing of that launcher's is touched, and CheckVersion says no.
    void Init(const std::wstring& tempFileName, const std::wstring& clientSubFolder);

    // Asks "<baseUrl>/<page><version>" and decides: Done when the answer is a
    // download address, which DownloadUrl() then holds; NoUpdate for any other
    // answer or none, and at once, without asking, when Init found another
    // launcher's update running (logged); Stopped when the run was stopped
    // while it asked (nothing logged: whoever stopped it wrote the end).
    Result CheckVersion(const std::wstring& baseUrl, const std::wstring& page, const std::wstring& version);

    // One GET of the check URL; the body as text, empty on any failure.
    std::wstring FetchText();

    // Downloads `url` into the temporary file, then its signature (the address
    // with ".minisig"). Done when the download is complete, the signature is
    // valid by one of the client's update keys and the file passes the other
    // checks: HandOver may start it. Otherwise deletes the temporary file, logs
    // why, then the separator, and says why: Refused for a file refused for
    // what it is (now or, the same file, before), Stopped, else Failed.
    //
    // From the end of the download on, the file is held open against writing,
    // deleting and renaming: the checks and the hand-over see the bytes that
    // were checked. The file the checks refused last for itself
    // (update/RefusedDownload.h) is asked for with its validators; a 304 or the
    // same SHA-256 ends the run without a check or a hand-over, and the log
    // says so with the earlier reason. A new refusal of the file itself is
    // remembered; a file that passes forgets the entry; nothing else changes it.
    Result DownloadAndCheck(const std::wstring& url);

    // Starts the checked download as the finisher, the file still held (the
    // system opens it to start it; the finisher holds it for its copy). Done
    // when it runs: the caller then ends its process with status 0, so the
    // finisher can replace the file. When it cannot be started, deletes the
    // temporary file, logs why, then the separator, and fails with the
    // system's error: the installed copy stays as it is.
    Result HandOver();

    // DownloadAndCheck, then HandOver.
    Result DownloadAndRun(const std::wstring& url);

    // Starts `tempFile` as the finisher with the command line "-d <target>".
    // 0 when it was started, else the system's error code.
    DWORD StartFinisher(const std::wstring& tempFile, const std::wstring& target);

    // Ends the run with the reason the player stopped it: deletes the temporary
    // file and logs the reason and the separator (a download that was complete
    // but not yet handed over when the launcher closed).
    void AbandonDownload();

    // Progress and stop for a download run on another thread; null for none.
    void SetControl(DownloadControl* control) { m_control = control; }

    // How long the server may stay silent, while the client waits for its answer
    // or for the next piece of the download, before the run gives up.
    void SetStallTimeout(DWORD milliseconds) { m_stallTimeoutMs = milliseconds; }

    const std::wstring& CheckUrl() const { return m_checkUrl; }
    const std::wstring& TempFile() const { return m_tempFile; }
    const std::wstring& TargetPath() const { return m_targetPath; }
    const std::wstring& DownloadUrl() const { return m_downloadUrl; }

private:
    // Every request asks the server itself, never the URL cache, and leaves
    // nothing in it: an old version answer would hide an update, and the cache
    // would hold a second copy of the download.
    static constexpr DWORD kRequestFlags =
        INTERNET_FLAG_TRANSFER_ASCII | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;

    // The closer a stop uses on this run's requests; null without a control.
    fw::RequestCloser* Closer() const { return m_control ? &m_control->m_closer : nullptr; }

    // Writes the download into the temporary file and holds the complete file
    // open (m_held, m_sha256); Done when it is complete or the server answered
    // 304 to the remembered file's validators (m_notModified), else why not. A
    // failure of the network or the disk is logged here, with the system's text.
    Result Download(const std::wstring& url);

    // Closes the held file and deletes it, logs `line` and the separator, gives
    // up the lock: the end of every run that does not hand over.
    void EndRun(const std::wstring& line);

    // The end of a request that failed: the network's failure logged with the
    // system's text, unless the player's stop caused it.
    Result NetworkFailure(const fw::NetError& error);

    // GETs the signature of the download at `url` (update/UpdateSignature.h) into
    // `fetched` the way the download itself went: same proxy, redirects, stall
    // time-out, stop. Fails when the network fails (logged) or the signature
    // trickles; a status of 400 and above, a body over kMaxSignatureSize or one
    // cut before its announced length is an answer, which JudgeUpdateFile
    // refuses without remembering it.
    Result FetchSignature(const std::wstring& url, FetchedSignature& fetched);

    std::wstring m_checkUrl;
    std::wstring m_tempFile;
    std::wstring m_targetPath;
    std::wstring m_refusedStore;
    std::wstring m_downloadUrl;
    DWORD m_stallTimeoutMs = 30000;
    FinisherStarter m_startFinisher;
    UpdateLock m_lock;
    bool m_otherUpdateRunning = false;
    // The file the checks refused last for itself, read by CheckVersion.
    std::optional<RefusedDownload> m_remembered;
    // The complete download, open for reading and shared only for reading
    // until the hand-over or the end of the run.
    fw::File m_held;
    std::wstring m_sha256;
    std::wstring m_etag;
    std::wstring m_lastModified;
    bool m_notModified = false;
    DownloadControl* m_control = nullptr;
};

// The run of the update trigger once the object is set up: the check, then the
// download and hand-over when an update is announced. Done when the finisher was
// started and this process must end with status 0.
Result RunUpdate(Updater& module, const std::wstring& baseUrl, const std::wstring& page,
                 const std::wstring& version);

} // namespace update
