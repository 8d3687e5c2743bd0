#include "frame/GameHostProtocol.h"

#include "client/CommandLine.h"
#include "framework/Process.h"

#include <memory>

std::wstring GameHostCommandLine(const std::wstring& exePath, HWND frame, const std::wstring& gameUrl)
{
    return client::HostCommandLine(exePath, static_cast<long>(reinterpret_cast<LONG_PTR>(frame)), gameUrl);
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
