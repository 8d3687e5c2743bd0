#include "frame/GameHostProtocol.h"

#include "framework/Process.h"
#include "framework/Strings.h"

#include <cwchar>
#include <memory>

namespace {
constexpr size_t kHostLineLimit = 1023;  // a wsprintfW buffer of 1024 characters
constexpr const wchar_t* kHostSwitches[] = {L"-frameWnd=", L"-gameurl=", L"-spCookie="};
constexpr wchar_t kEncodedDash[] = L"%2D";

bool EndsWithUninstallSwitch(const std::wstring& text)
{
    return text.size() >= 2 && text.compare(text.size() - 2, 2, L"-u") == 0;
}
} // namespace

bool IsSafeGameUrl(const std::wstring& url)
{
    // The URL comes from a web page and ends the host's command line: a web
    // address on one line, nothing the host could be made to open otherwise.
    if (url.rfind(L"http://", 0) != 0 && url.rfind(L"https://", 0) != 0)
        return false;
    for (wchar_t c : url)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::wstring EncodeGameUrlForHostLine(const std::wstring& url)
{
    // The host finds its switches by searching its whole command line, and start-up
    // reads a line that ends in "-u" as the uninstaller. So the '-' of every switch
    // text in the URL, and of a final "-u", is written as "%2D", which a web server
    // reads as the same address.
    std::wstring out;
    out.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        bool encode = false;
        if (url[i] == L'-') {
            for (const wchar_t* sw : kHostSwitches)
                encode = encode || url.compare(i, std::wcslen(sw), sw) == 0;
            encode = encode || (i + 2 == url.size() && url[i + 1] == L'u');
        }
        if (encode)
            out += kEncodedDash;
        else
            out += url[i];
    }
    return out;
}

std::wstring GameHostCommandLine(const std::wstring& exePath, HWND frame, const std::wstring& gameUrl)
{
    if (!IsSafeGameUrl(gameUrl))
        return {};
    // Window handles are 32-bit values even in 64-bit processes; the host reads
    // them back as a signed long.
    const long handle = static_cast<long>(reinterpret_cast<LONG_PTR>(frame));
    std::wstring line = fw::FormatText(L"\"%ls\" -frameWnd=%ld -gameurl=", exePath.c_str(), handle) +
                        EncodeGameUrlForHostLine(gameUrl);
    if (line.size() > kHostLineLimit) {
        line.resize(kHostLineLimit);
        // The cut may leave a "-u" at the end, which would start the uninstaller.
        if (EndsWithUninstallSwitch(line))
            line.pop_back();
    }
    return line;
}

void StartGameHost(HWND frame, const std::wstring& gameUrl)
{
    struct Start {
        HWND frame;
        std::wstring url;
    };
    // The thread owns its copy of the values it needs; the frame does not wait.
    auto start = std::make_unique<Start>(Start{frame, gameUrl});
    HANDLE thread = ::CreateThread(
        nullptr, 0,
        [](void* param) -> DWORD {
            std::unique_ptr<Start> s(static_cast<Start*>(param));
            try {
                wchar_t path[1024] = {};
                ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
                const std::wstring line = GameHostCommandLine(path, s->frame, s->url);
                if (!line.empty())
                    fw::StartCommandLine(line);
            } catch (...) {
                // No host then: the frame shows its title strip only.
            }
            return 0;
        },
        start.get(), 0, nullptr);
    if (thread) {
        start.release();
        ::CloseHandle(thread);
    }
}
