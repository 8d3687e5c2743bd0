// The self-update: asks the platform whether a newer client exists, downloads it
// into a temporary file, checks it and hands over to the update finisher ("-d"),
// which puts it in place of the installed copy. Every step goes to the update log.
#pragma once

#include <windows.h>

#include <string>

namespace update {

class Updater {
public:
    Updater() = default;
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Sets the temporary file (the "cache" folder under the application-data folder
    // followed by `tempFileName`, which starts with a backslash) and deletes a file
    // left there by an earlier run; sets the target path (application-data folder,
    // `clientSubFolder` with a backslash at both ends, this executable's file name).
    void Init(const std::wstring& tempFileName, const std::wstring& clientSubFolder);

    // Asks "<baseUrl>/<page><version>" and decides: true when the answer is a
    // download address, which DownloadUrl() then holds.
    bool CheckVersion(const std::wstring& baseUrl, const std::wstring& page, const std::wstring& version);

    // One GET of the check URL; the body as text, empty on any failure.
    std::wstring FetchText();

    // Downloads `url` into the temporary file. When the download is complete and
    // the file passes the checks, starts the finisher and returns true: the caller
    // then ends its process with status 0, so the finisher can replace the file.
    // Otherwise deletes the temporary file, logs why, then the separator, and
    // returns false.
    bool DownloadAndRun(const std::wstring& url);

    // Starts `tempFile` as the finisher with the command line "-d <target>".
    void StartFinisher(const std::wstring& tempFile, const std::wstring& target);

    // How long the server may stay silent, while the client waits for its answer
    // or for the next piece of the download, before the run gives up.
    void SetStallTimeout(DWORD milliseconds) { m_stallTimeoutMs = milliseconds; }

    const std::wstring& CheckUrl() const { return m_checkUrl; }
    const std::wstring& TempFile() const { return m_tempFile; }
    const std::wstring& TargetPath() const { return m_targetPath; }
    const std::wstring& DownloadUrl() const { return m_downloadUrl; }

private:
    // Writes the download into the temporary file; empty text when it is
    // complete, else why not.
    std::wstring Download(const std::wstring& url);

    std::wstring m_checkUrl;
    std::wstring m_tempFile;
    std::wstring m_targetPath;
    std::wstring m_downloadUrl;
    DWORD m_stallTimeoutMs = 30000;
};

// The run of the update trigger once the object is set up: the check, then the
// download and hand-over when an update is announced. True when the finisher was
// started and this process must end with status 0.
bool RunUpdate(Updater& module, const std::wstring& baseUrl, const std::wstring& page,
               const std::wstring& version);

} // namespace update
