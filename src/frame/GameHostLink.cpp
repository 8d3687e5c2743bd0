#include "frame/GameHostProtocol.h"

#include "framework/Process.h"
#include "framework/Strings.h"

#include <memory>

std::wstring GameHostCommandLine(const std::wstring& exePath, HWND frame, const std::wstring& gameUrl)
{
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
            wchar_t path[1024] = {};
            ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
            fw::StartCommandLine(GameHostCommandLine(path, s->frame, s->url));
            return 0;
        },
        start.get(), 0, nullptr);
    if (thread) {
        start.release();
        ::CloseHandle(thread);
    }
}
