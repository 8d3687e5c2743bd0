/*
 * Holds the plumbing the tests share: temporary folders, file reading and writing, hashing, path
 * and text conversions, the test program's arguments, update log messages, a message pump with a
 * deadline, child processes and test windows. ChildProcess owns the handles of a started process
 * and ends the process if it still runs when the object is destroyed. RunProcess starts a process
 * through it and either waits for its exit status or, when debug output is asked for, acts as its
 * debugger and collects each debug string until it exits. PumpUntil sends this thread's messages
 * through fw::PreTranslate first, and those it takes are not dispatched again.
 */
#include "support/TestSupport.h"

#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <cwctype>

namespace testing_support {

// Names the folder orvane-test-<pid>-<n> inside the temp folder, counting n up until
// CreateDirectoryW succeeds, so names already taken by earlier runs or other TempDirs of this
// process are skipped.
TempDir::TempDir()
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
    static unsigned counter = 0;
    for (;;) {
        wchar_t name[64];
        std::swprintf(name, std::size(name), L"orvane-test-%lu-%u", ::GetCurrentProcessId(), ++counter);
        m_path = std::wstring(temp) + name;
        if (::CreateDirectoryW(m_path.c_str(), nullptr))
            break;
    }
}

// The whole tree goes with the object, files included.
TempDir::~TempDir() { RemoveTree(m_path); }

// An empty file still hashes; only a path that does not exist gives empty text. The result is 32
// lowercase hex digits, or empty when the provider or the hash fails; CRYPT_VERIFYCONTEXT needs no
// key container, which hashing does not use.
std::wstring Md5Of(const std::wstring& path)
{
    const std::vector<unsigned char> bytes = ReadBytes(path);
    if (bytes.empty() && ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return {};
    HCRYPTPROV provider = 0;
    if (!::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        return {};
    std::wstring hex;
    HCRYPTHASH hash = 0;
    if (::CryptCreateHash(provider, CALG_MD5, 0, 0, &hash)) {
        BYTE digest[16] = {};
        DWORD length = sizeof(digest);
        if (::CryptHashData(hash, bytes.data(), static_cast<DWORD>(bytes.size()), 0) &&
            ::CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0)) {
            for (DWORD i = 0; i < length; ++i) {
                wchar_t pair[3];
                std::swprintf(pair, std::size(pair), L"%02x", digest[i]);
                hex += pair;
            }
        }
        ::CryptDestroyHash(hash);
    }
    ::CryptReleaseContext(provider, 0);
    return hex;
}

// Removes depth first, children before their folder, and clears each child's attributes first
// because DeleteFileW refuses read-only files. Failures are ignored, so whatever cannot be removed
// stays.
void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L"\\" + name;
            ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                ::DeleteFileW(child.c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(path.c_str());
}

// Reads the file in one ReadFile call and trims to the bytes actually read, so a missing file or a
// failed read gives an empty vector. Sharing read and write lets it read files that other
// processes still hold open.
std::vector<unsigned char> ReadBytes(const std::wstring& path)
{
    std::vector<unsigned char> bytes;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file, &size);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty())
        ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    ::CloseHandle(file);
    return bytes;
}

// Replaces any existing file and returns true only when all `size` bytes were written; a zero size
// creates an empty file without calling WriteFile.
bool WriteBytes(const std::wstring& path, const void* data, size_t size)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = size == 0 || ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == size;
}

bool WriteText(const std::wstring& path, const std::string& text)
{
    return WriteBytes(path, text.data(), text.size());
}

// Maps a Linux path onto Wine's Z: drive, which exposes the file system root; for example, /tmp/a
// becomes Z:\tmp\a.
std::wstring WindowsPathOf(const std::wstring& linuxPath)
{
    std::wstring path = L"Z:";
    for (wchar_t c : linuxPath)
        path.push_back(c == L'/' ? L'\\' : c);
    return path;
}

// Takes the bytes as UTF-16 code units; an odd last byte is dropped.
std::wstring Utf16Text(const std::vector<unsigned char>& bytes)
{
    std::wstring text(bytes.size() / 2, L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
}

// Decodes %XX only where two ASCII hex digits follow: a%20b gives "a b", while a trailing 100%
// stays as it is. Each decoded byte becomes one wchar_t on its own, so UTF-8 sequences are not
// combined.
std::wstring PercentDecoded(const std::wstring& url)
{
    auto hex = [](wchar_t c) { return c < 0x80 && std::iswxdigit(c); };
    std::wstring out;
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == L'%' && i + 2 < url.size() && hex(url[i + 1]) && hex(url[i + 2])) {
            out += static_cast<wchar_t>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += url[i];
        }
    }
    return out;
}

} // namespace testing_support

#include <shellapi.h>

namespace testing_support {
// Gives the argument at `index` as the system splits the command line, index 0 being the program;
// an index out of range gives empty text.
std::wstring TestArgument(int index)
{
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::wstring value = args && index < count ? args[index] : L"";
    ::LocalFree(args);
    return value;
}
} // namespace testing_support

namespace testing_support {
// Reads the log as UTF-16 and splits it at CRLF. Each line with the UpdateModule tag yields the
// text after the tag; a line without it is kept marked <malformed>, and text after the last CRLF
// is kept marked <unterminated>, so a test sees every line.
std::vector<std::wstring> UpdateLogMessages(const std::wstring& logPath)
{
    const std::wstring text = Utf16Text(ReadBytes(logPath));
    const std::wstring tag = L" : \tUpdateModule\t";
    std::vector<std::wstring> messages;
    size_t start = 0;
    for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
        const std::wstring line = text.substr(start, end - start);
        const size_t at = line.find(tag);
        messages.push_back(at == std::wstring::npos ? L"<malformed> " + line : line.substr(at + tag.size()));
    }
    if (start < text.size())
        messages.push_back(L"<unterminated> " + text.substr(start));
    return messages;
}

} // namespace testing_support

#include "framework/MessageLoop.h"

namespace testing_support {
// Drains all pending messages before each check, so done() sees their effects, then waits up to 10
// ms for new input. At the deadline done() is asked once more, so a condition met in the last pass
// still counts.
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs)
{
    const ULONGLONG end = ::GetTickCount64() + limitMs;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (fw::PreTranslate(msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (done())
            return true;
        if (::GetTickCount64() >= end)
            return done();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}
} // namespace testing_support

namespace testing_support {

namespace {
// Copies the string the debuggee passed out of its memory. The text stops at its first zero, so
// the terminator and anything after it are dropped, and narrow text is widened byte by byte.
std::wstring ReadDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info)
{
    const size_t units = info.nDebugStringLength;
    if (info.fUnicode) {
        std::wstring text(units, L'\0');
        ::ReadProcessMemory(process, info.lpDebugStringData, text.data(), units * 2, nullptr);
        return text.c_str();
    }
    std::string bytes(units, '\0');
    ::ReadProcessMemory(process, info.lpDebugStringData, bytes.data(), units, nullptr);
    std::wstring text;
    for (char c : std::string(bytes.c_str()))
        text.push_back(static_cast<unsigned char>(c));
    return text;
}

// Each wait for a debug event and the plain wait for exit give up after one minute.
constexpr DWORD kProcessWaitMs = 60000;

// Acts as the child's debugger. It closes the file handles that process-creation and DLL-load
// events hand over, and continues breakpoints (such as the one the system raises on attach) as
// handled. Other exceptions go back to the child unhandled, so its own handlers run. If a minute
// passes with no event, the child is ended with exit code 99.
void CollectDebugEvents(const PROCESS_INFORMATION& info, ProcessRun& run)
{
    for (;;) {
        DEBUG_EVENT event{};
        if (!::WaitForDebugEvent(&event, kProcessWaitMs)) {
            ::TerminateProcess(info.hProcess, 99);
            break;
        }
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case OUTPUT_DEBUG_STRING_EVENT:
            run.debugLines.push_back(ReadDebugString(info.hProcess, event.u.DebugString));
            break;
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile)
                ::CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile)
                ::CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT:
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            run.exitCode = event.u.ExitProcess.dwExitCode;
            break;
        default:
            break;
        }
        ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
        if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
            break;
    }
}
} // namespace

// Makes at most three tries, half a second apart, and only an ERROR_INTERNAL_ERROR start is tried
// again.
ChildProcess::ChildProcess(const std::wstring& application, const std::wstring& commandLine, bool debugged)
{
    // CreateProcessW may write into the command line: it gets a private copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // Wine reports a new process that died in its own start-up, before any of the
    // program ran, as ERROR_INTERNAL_ERROR; seen under load. Nothing of the
    // program under test has happened yet, so the start is tried again.
    for (int attempt = 1;; ++attempt) {
        // An empty application lets the command line's first token name the program. With
        // DEBUG_ONLY_THIS_PROCESS this thread becomes the child's debugger, so this thread is the
        // one that must wait for its debug events.
        if (::CreateProcessW(application.empty() ? nullptr : application.c_str(), line.data(), nullptr, nullptr,
                             FALSE, debugged ? DEBUG_ONLY_THIS_PROCESS : 0, nullptr, nullptr, &startup, &m_info)) {
            m_startError = 0;
            return;
        }
        m_startError = ::GetLastError();
        m_info = PROCESS_INFORMATION{};
        if (m_startError != ERROR_INTERNAL_ERROR || attempt == 3)
            return;
        std::fprintf(stderr, "start of a child process lost in Wine's start-up (error %lu), tried again\n",
                     m_startError);
        ::Sleep(500);
    }
}

ChildProcess::~ChildProcess()
{
    // A child still running is ended with exit code 99 and given up to ten seconds to go before
    // its handles are closed.
    if (!m_info.hProcess)
        return;
    if (::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_info.hProcess, 99);
        ::WaitForSingleObject(m_info.hProcess, 10000);
    }
    ::CloseHandle(m_info.hThread);
    ::CloseHandle(m_info.hProcess);
}

long ChildProcess::WaitForExit(DWORD limitMs)
{
    DWORD status = 0;
    // Gives -1 when there is no process, when it still runs at the limit, or when its status
    // cannot be read.
    if (!m_info.hProcess || ::WaitForSingleObject(m_info.hProcess, limitMs) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(m_info.hProcess, &status))
        return -1;
    return static_cast<long>(status);
}

long ChildProcess::WaitForExitOrEnd(DWORD limitMs)
{
    // Ends a child that outlived the limit, but still reports -1 for it.
    const long status = WaitForExit(limitMs);
    if (status == -1 && m_info.hProcess)
        ::TerminateProcess(m_info.hProcess, 99);
    return status;
}

ProcessRun RunProcess(const std::wstring& application, const std::wstring& commandLine, bool debugOutput)
{
    ProcessRun run;
    // The child lives until this function returns, and its destructor ends it if it still runs.
    ChildProcess child(application, commandLine, debugOutput);
    if (!child.Started())
        return run;
    if (debugOutput) {
        PROCESS_INFORMATION info{};
        // CollectDebugEvents uses only the process handle of the information it gets.
        info.hProcess = child.Handle();
        CollectDebugEvents(info, run);
    } else {
        // A timeout's -1 is stored as 0xFFFFFFFF in exitCode.
        run.exitCode = static_cast<DWORD>(child.WaitForExitOrEnd(kProcessWaitMs));
    }
    return run;
}

} // namespace testing_support

namespace testing_support {
HWND CreateTestWindow(const wchar_t* className, DWORD style, const RECT& rect, HWND parent, WNDPROC proc,
                      const wchar_t* text)
{
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    // With a procedure, the class is registered once for this module and reused on later calls,
    // keeping the procedure it was first registered with. Without one, className must name a class
    // that already exists, such as a system control.
    if (proc) {
        WNDCLASSW wc{};
        if (!::GetClassInfoW(module, className, &wc)) {
            wc = WNDCLASSW{};
            wc.lpfnWndProc = proc;
            wc.hInstance = module;
            wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            wc.lpszClassName = className;
            if (!::RegisterClassW(&wc))
                return nullptr;
        }
    }
    return ::CreateWindowExW(0, className, text, style, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent, nullptr, module, nullptr);
}
} // namespace testing_support
