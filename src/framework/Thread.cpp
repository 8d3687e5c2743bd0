#include "framework/Thread.h"

#include "framework/Handles.h"
#include "framework/Trace.h"

#include <windows.h>

#include <memory>

namespace fw {

namespace {
struct Start {
    std::function<void()> work;
    const wchar_t* where;
};

DWORD WINAPI ThreadStart(void* param)
{
    std::unique_ptr<Start> start(static_cast<Start*>(param));
    try {
        start->work();
    } catch (...) {
        TraceCaughtException(start->where);
    }
    return 0;
}
} // namespace

bool StartThread(std::function<void()> work, const wchar_t* where)
{
    auto start = std::make_unique<Start>(Start{std::move(work), where});
    // The thread runs on its own: its handle is not needed past the start.
    const ScopedHandle thread(::CreateThread(nullptr, 0, ThreadStart, start.get(), 0, nullptr));
    if (!thread)
        return false;
    start.release();
    return true;
}

} // namespace fw
