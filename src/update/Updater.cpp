#include "update/Updater.h"

#include "client/InstallPlaces.h"
#include "client/Places.h"
#include "framework/File.h"
#include "framework/Handles.h"
#include "framework/Internet.h"
#include "framework/Process.h"
#include "framework/Strings.h"
#include "update/UpdateUtil.h"
#include "update/Verify.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace update {

namespace {

constexpr wchar_t kSeparatorLine[] = L"=====================";
constexpr DWORD kPiece = 1024;
constexpr DWORD kCheckConnectTimeoutMs = 5000;
// A version answer is a short text; a body beyond this is no answer at all.
constexpr size_t kMaxCheckBody = 1 << 20;
// Both requests ask the server itself, never the URL cache, and leave nothing in
// it: an old version answer would hide an update, and the cache would hold a
// second copy of the download.
constexpr DWORD kRequestFlags = INTERNET_FLAG_TRANSFER_ASCII | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;

std::wstring StatusLine(DWORD status)
{
    return fw::FormatText(L"Http QueryInfoStatusCode:%ld", static_cast<long>(status));
}

// Text in the thread's ANSI code page, up to its first zero byte, as UTF-16.
std::wstring FromThreadCodePage(const std::string& bytes)
{
    const int length = static_cast<int>(strnlen(bytes.data(), bytes.size()));
    if (length == 0)
        return {};
    const int wide = ::MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), length, nullptr, 0);
    if (wide <= 0)
        return {};
    std::wstring text(static_cast<size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), length, text.data(), wide);
    return text;
}

// The size of the temporary file, creating it when missing; 0xFFFFFFFF when it
// cannot be opened.
DWORD MeasureFile(const std::wstring& path)
{
    fw::ScopedFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return INVALID_FILE_SIZE;
    return ::GetFileSize(file.get(), nullptr);
}

} // namespace

void Updater::Init(const std::wstring& tempFileName, const std::wstring& clientSubFolder)
{
    const std::wstring appData = client::GetAppDataFolder();
    m_strTempFile.clear();
    m_strTargetPath.clear();
    if (!appData.empty()) {
        const std::wstring cache = client::CacheFolderFor(appData);
        if (::GetFileAttributesW(cache.c_str()) == INVALID_FILE_ATTRIBUTES)
            ::CreateDirectoryW(cache.c_str(), nullptr);
        m_strTempFile = cache + tempFileName;
        if (::PathFileExistsW(m_strTempFile.c_str()))
            ::DeleteFileW(m_strTempFile.c_str());
        // The installed copy, whatever this running file is called.
        m_strTargetPath = appData + clientSubFolder + client::kInstalledExeName;
    }
    m_strClientSubFolder = clientSubFolder;
}

int Updater::WriteLog(const std::wstring& text)
{
    // The same file as WriteUpdateLog's, found through the sub-folder given to Init.
    const std::wstring appData = client::GetAppDataFolder();
    if (appData.empty())
        return -1;
    const std::wstring folder = m_strClientSubFolder.empty() ? client::GetClientFolder() : appData + m_strClientSubFolder;
    return AppendUpdateLogLine(client::UpdateLogPathFor(folder), text);
}

void Updater::LogException(const std::wstring& message)
{
    WriteLog(L"Try Download File Exception");
    WriteLog(message.substr(0, 255));
}

bool Updater::CheckVersion(const std::wstring& baseUrl, const std::wstring& page, const std::wstring& version)
{
    m_strCheckUrl = client::VersionCheckUrlFor(baseUrl, page, version);
    const std::wstring text = FetchText();
    WriteLog(L"Server response check version msg:" + text);
    if (text.size() <= 5 || std::wcstol(text.c_str(), nullptr, 10) < 0) {
        WriteLog(L"Finish Update.");
        WriteLog(kSeparatorLine);
        return false;
    }
    m_strDownloadUrl = text;
    return true;
}

std::wstring Updater::FetchText()
{
    try {
        fw::InternetSession session;
        session.SetConnectTimeout(kCheckConnectTimeoutMs);
        session.SetReceiveTimeout(m_dwStallTimeoutMs);
        fw::HttpFile file = session.OpenUrl(m_strCheckUrl, kRequestFlags);
        const DWORD status = file.StatusCode();
        WriteLog(StatusLine(status));
        if (status >= 400)
            return {};
        // Read whole in pieces; a short piece is the end of the body.
        std::string body;
        char piece[kPiece];
        for (;;) {
            std::memset(piece, 0, sizeof(piece));
            const DWORD n = file.Read(piece, kPiece);
            body.append(piece, n);
            if (body.size() > kMaxCheckBody)
                return {};
            if (n != kPiece)
                break;
        }
        return FromThreadCodePage(body);
    } catch (const fw::InternetError& e) {
        LogException(e.Message());
        return {};
    }
}

bool Updater::Download(const std::wstring& url)
{
    // The download has no time limit as a whole, but a server that stops sending
    // ends it rather than holding the launcher for ever.
    fw::InternetSession session;
    session.SetReceiveTimeout(m_dwStallTimeoutMs);
    fw::HttpFile http = session.OpenUrl(url, kRequestFlags);
    const DWORD status = http.StatusCode();
    WriteLog(StatusLine(status));
    if (status >= 400)
        return false;

    const std::optional<std::wstring> lengthText = http.QueryInfo(HTTP_QUERY_CONTENT_LENGTH);
    const long total = lengthText ? std::wcstol(lengthText->c_str(), nullptr, 10) : 0;
    WriteLog(fw::FormatText(L"Content length:%ld", total));

    if (total > kMaxUpdateFileSize) {
        WriteLog(L"Update file refused:the announced size is too large");
        WriteLog(kSeparatorLine);
        return false;
    }
    const DWORD existing = MeasureFile(m_strTempFile);
    if (static_cast<long long>(existing) == total) {
        WriteLog(L"ERROR!Before download dwFileSize == dwToatlSize,exit");
        return false;
    }
    // The request has gone out already; the header only matters to a WinINet
    // that sends it with a later request, so its refusal changes nothing.
    try {
        http.AddRequestHeaders(fw::FormatText(L"Range: bytes=%lu-%ld\r\n", static_cast<unsigned long>(existing), total),
                               HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    } catch (const fw::InternetError&) {
    }

    unsigned long long downloaded = 0;
    {
        fw::ScopedFile out(::CreateFileW(m_strTempFile.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!out)
            return false;
        LARGE_INTEGER zero{};
        if (!::SetFilePointerEx(out.get(), zero, nullptr, FILE_END))
            throw fw::FileError("SetFilePointerEx", ::GetLastError());
        // Straight to the file, one piece at a time.
        char piece[kPiece];
        for (;;) {
            std::memset(piece, 0, sizeof(piece));
            const DWORD n = http.Read(piece, kPiece);
            if (n == 0)
                break;
            DWORD written = 0;
            if (!::WriteFile(out.get(), piece, n, &written, nullptr) || written != n)
                throw fw::FileError("WriteFile", ::GetLastError());
            downloaded += n;
            // More than announced can never be complete: stop before the disk fills.
            if (static_cast<long long>(downloaded + existing) > total) {
                WriteLog(L"Update file refused:more bytes than announced");
                WriteLog(kSeparatorLine);
                return false;
            }
        }
    }
    http.Close();

    if (static_cast<long long>(downloaded + existing) != total)
        return false;
    WriteLog(fw::FormatText(L"Finish download,file size=%ld", total));
    std::wstring md5;
    GetFileMd5(m_strTempFile, md5);
    WriteLog(L"Finish download,file md5=" + md5);
    return true;
}

bool Updater::DownloadAndRun(const std::wstring& url)
{
    WriteLog(L"ExcuUpdate,URL=" + url);
    bool complete = false;
    try {
        complete = Download(url);
    } catch (const fw::InternetError& e) {
        LogException(e.Message());
    } catch (const fw::FileError& e) {
        const std::wstring text = fw::InternetErrorText(e.Code());
        LogException(text.empty() ? L"error " + std::to_wstring(e.Code()) : text);
    }
    if (!complete)
        return false;

    // Nothing downloaded is started before it has been checked.
    const std::wstring why = CheckDownloadedFile(m_strTempFile, fw::ModulePath());
    if (!why.empty()) {
        WriteLog(L"Update file refused:" + why);
        WriteLog(kSeparatorLine);
        ::DeleteFileW(m_strTempFile.c_str());
        return false;
    }
    StartFinisher(m_strTempFile, m_strTargetPath);
    return true;
}

void Updater::StartFinisher(const std::wstring& tempFile, const std::wstring& target)
{
    // The finisher takes everything after "-d " as the path, blanks included.
    fw::StartDetachedProcess(tempFile, L"-d " + target);
}

bool RunUpdate(Updater& module, const std::wstring& baseUrl, const std::wstring& page,
               const std::wstring& version)
{
    return module.CheckVersion(baseUrl, page, version) && module.DownloadAndRun(module.DownloadUrl());
}

} // namespace update
