#include "frame/GameHostProtocol.h"

#include "framework/Process.h"
#include "framework/Strings.h"

#include <memory>

bool IsSafeGameUrl(const std::wstring& url)
{
    // The URL comes from a web page and ends the host's command line; the host
    // reads its switches by searching the whole line, so the URL must not carry
    // text of its own that the host would take for a switch.
    if (url.rfind(L"http://", 0) != 0 && url.rfind(L"https://", 0) != 0)
        return false;
    for (wchar_t c : url)
        if (c < 0x20 || c == 0x7F)
            return false;
    for (const wchar_t* sw : {L"-frameWnd=", L"-gameurl=", L"-spCookie="})
        if (url.find(sw) != std::wstring::npos)
            return false;
    return true;
}

std::wstring GameHostCommandLine(const std::wstring& exePath, HWND frame, const std::wstring& gameUrl)
{
    if (!IsSafeGameUrl(gameUrl))
        return {};
    // Window handles are 32-bit values even in 64-bit processes; the host reads
    // them back as a signed long.
    const long handle = static_cast<long>(reinterpret_cast<LONG_PTR>(frame));
    std::wstring line = fw::FormatText(L"\"%ls\" -frameWnd=%ld -gameurl=%ls", exePath.c_str(), handle,
                                       gameUrl.c_str());
    if (line.size() > 1023)
        line.resize(1023);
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
