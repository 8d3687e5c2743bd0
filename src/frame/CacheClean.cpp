#include "frame/CacheClean.h"

#include "framework/Handles.h"
#include "framework/Strings.h"
#include "framework/Trace.h"

#include <shlobj.h>
#include <wininet.h>

#include <cstdint>
#include <vector>

namespace frame {

namespace {

void DebugLine(const std::wstring& line) { ::OutputDebugStringW(line.c_str()); }

// A buffer for one cache entry; 8-byte aligned, as the entry structure needs.
class EntryBuffer {
public:
    void Resize(DWORD bytes) { m_words.assign((bytes + 7) / 8, 0); }
    INTERNET_CACHE_ENTRY_INFOW* Entry()
    {
        return m_words.empty() ? nullptr : reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(m_words.data());
    }

private:
    std::vector<std::uint64_t> m_words;
};

using ScopedCacheFind = fw::CloseWith<&::FindCloseUrlCache>;

} // namespace

bool ClearUrlCache(const fw::StopSignal* stop)
{
    // First ask only for the size of the first entry, then fetch it.
    DWORD size = 0;
    ScopedCacheFind probe(::FindFirstUrlCacheEntryW(nullptr, nullptr, &size));
    DebugLine(probe ? fw::FormatText(L"*******第一次查找缓存:缓存大小为:%d。************\r\n", static_cast<int>(size))
                    : std::wstring(L"*******第一次查找缓存:未找到缓存。************\r\n"));
    probe.reset();

    EntryBuffer buffer;
    buffer.Resize(size);
    ScopedCacheFind search(::FindFirstUrlCacheEntryW(nullptr, buffer.Entry(), &size));
    if (!search) {
        DebugLine(L"*******第二次查找缓存:未找到缓存。************\r\n");
        return false;
    }
    DebugLine(fw::FormatText(L"*******第二次查找缓存:缓存大小为:%d。************\r\n", static_cast<int>(size)));

    for (;;) {
        const INTERNET_CACHE_ENTRY_INFOW* entry = buffer.Entry();
        if (!(entry->CacheEntryType & COOKIE_CACHE_ENTRY) && entry->lpszSourceUrlName)
            ::DeleteUrlCacheEntryW(entry->lpszSourceUrlName);

        if (stop && stop->Requested())
            break;
        size = 0;
        ::FindNextUrlCacheEntryW(search.get(), nullptr, &size);
        buffer.Resize(size);
        if (size == 0 || !::FindNextUrlCacheEntryW(search.get(), buffer.Entry(), &size))
            break;
    }
    return true;
}

int CleanFolder(const std::wstring& folder, const fw::StopSignal* stop)
{
    DebugLine(fw::FormatText(L"开始清理%ls文件夹\r\n", folder.c_str()));

    WIN32_FIND_DATAW found{};
    fw::ScopedFind search(::FindFirstFileW((folder + L"\\*.*").c_str(), &found));
    if (!search)
        return 0;
    do {
        if (stop && stop->Requested())
            break;
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L".." || ::lstrcmpiW(name.c_str(), L"desktop.ini") == 0)
            continue;
        const std::wstring full = folder + L"\\" + name;
        const DWORD attributes = ::GetFileAttributesW(full.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            ::SetFileAttributesW(full.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);

        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            // A junction or link: remove the link itself, never what it points to.
            ::RemoveDirectoryW(full.c_str());
        } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CleanFolder(full, stop);
            // Fails, as it should, when the folder still holds a desktop.ini.
            ::RemoveDirectoryW(full.c_str());
        } else if (::DeleteFileW(full.c_str())) {
            // The folder's line with the file's name: the debugger output keeps the
            // texts it has always had, so that its lines read alike in every version.
            DebugLine(fw::FormatText(L"开始清理%ls文件夹\r\n", name.c_str()));
        } else {
            const DWORD error = ::GetLastError();
            DebugLine(fw::FormatText(L"***********删除文件:%ls失败，错误代码:%d******************\r\n",
                                     name.c_str(), static_cast<int>(error)));
        }
    } while (::FindNextFileW(search.get(), &found));
    return 1;
}

void CleanCache(HWND frame, const fw::StopSignal& stop)
{
    // Whatever happens on the way, the frame hears that the run is over.
    try {
        ClearUrlCache(&stop);
        wchar_t folder[MAX_PATH] = {};
        if (!stop.Requested() && ::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_INTERNET_CACHE, FALSE)) {
            DebugLine(fw::FormatText(L"临时文件夹路径为:%ls\r\n", folder));
            CleanFolder(folder, &stop);
        }
    } catch (...) {
        fw::TraceCaughtException(L"the cache-cleaning worker");
    }
    // A frame that asked the worker to stop is going and waits for it: no report.
    if (stop.Requested())
        return;
    // Sent, not posted: the worker ends only after the frame has hidden its cover.
    // The frame's wait for the worker takes sent messages, so this cannot lock it.
    ::SendMessageW(frame, WM_COMMAND, ID_CACHE_CLEAN_DONE, 0);
}

bool StartCacheCleanThread(fw::Thread& worker, HWND frame)
{
    return worker.Start([frame](const fw::StopSignal& stop) { CleanCache(frame, stop); },
                        L"the cache-cleaning worker");
}

} // namespace frame
