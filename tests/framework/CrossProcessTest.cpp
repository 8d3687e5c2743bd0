// Window properties are readable from every process, but the object pointers the
// framework keeps in them mean something only in the process (and for the chain,
// the thread) that stored them. A second process, this program started with
// "--filtered-window", owns a filtered window and an attached control whose
// objects live at an address this process has never mapped.
#include "framework/MessageLoop.h"
#include "framework/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

using namespace testing_support;

namespace {

std::wstring WindowTitleFor(DWORD testProcess) { return L"fw filtered window " + std::to_wstring(testProcess); }

// The other process: a top-level window with a message filter and a button with
// an attached object, both objects placed in memory reserved from the top of the
// address space; it lives until its window is closed.
class AnyFilter : public fw::MessageFilter {
public:
    bool PreTranslateMessage(MSG&) override { return true; }
};

int RunFilteredWindow(DWORD testProcess)
{
    void* memory = ::VirtualAlloc(nullptr, 1 << 16, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE);
    if (!memory)
        return 2;
    auto* filter = new (memory) AnyFilter();
    auto* object = new (static_cast<char*>(memory) + 4096) fw::Window();
    const HWND top = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                       nullptr);
    const HWND button = ::CreateWindowExW(0, L"BUTTON", L"b", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr,
                                          nullptr);
    if (!top || !button || !object->AttachControl(button))
        return 3;
    fw::SetMessageFilter(top, filter);
    // The title tells the test that everything is in place.
    ::SetWindowTextW(top, WindowTitleFor(testProcess).c_str());
    MSG msg;
    while (::IsWindow(top) && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == top && msg.message == WM_CLOSE)
            break;
        ::DispatchMessageW(&msg);
    }
    object->DetachControl();
    ::DestroyWindow(top);
    return 0;
}

class OtherProcessWindow : public testing::Test {
protected:
    void SetUp() override
    {
        std::wstring line = L"\"" + TestArgument(0) + L"\" --filtered-window " +
                            std::to_wstring(::GetCurrentProcessId());
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &startup, &m_process));
        const std::wstring title = WindowTitleFor(::GetCurrentProcessId());
        ASSERT_TRUE(PumpUntil([&] { return (m_top = ::FindWindowW(L"STATIC", title.c_str())) != nullptr; },
                              30000));
        m_button = ::FindWindowExW(m_top, nullptr, L"BUTTON", nullptr);
        ASSERT_NE(m_button, nullptr);
    }
    void TearDown() override
    {
        if (m_child)
            ::DestroyWindow(m_child);
        if (m_top)
            ::PostMessageW(m_top, WM_CLOSE, 0, 0);
        if (m_process.hProcess) {
            if (::WaitForSingleObject(m_process.hProcess, 30000) != WAIT_OBJECT_0)
                ::TerminateProcess(m_process.hProcess, 99);
            ::CloseHandle(m_process.hThread);
            ::CloseHandle(m_process.hProcess);
        }
    }

    PROCESS_INFORMATION m_process{};
    HWND m_top = nullptr;
    HWND m_button = nullptr;
    HWND m_child = nullptr;
};

// The game host's case: our child window placed inside the other process's
// filtered window, and a mouse message for it through the chain.
TEST_F(OtherProcessWindow, ChainSkipsItsFilterAndFromControlItsObject)
{
    m_child = ::CreateWindowExW(0, L"STATIC", L"child", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(m_child, nullptr);
    ::SetWindowLongPtrW(m_child, GWL_STYLE, WS_CHILD);
    ASSERT_NE(::SetParent(m_child, m_top), nullptr);
    ASSERT_EQ(::GetParent(m_child), m_top);

    for (const UINT message : {UINT{WM_MOUSEMOVE}, UINT{WM_KEYDOWN}}) {
        MSG msg{m_child, message, 0, 0, 0, {}};
        EXPECT_FALSE(fw::PreTranslate(msg)) << message;
    }
    EXPECT_EQ(fw::Window::FromControl(m_button), nullptr);
}

// An exception stopped at the window-procedure boundary leaves one debugger line
// naming where, with its message; this program shows it with "--throw-in-handler".
class ThrowingControl : public fw::Window {
protected:
    bool HandleMessage(UINT message, WPARAM, LPARAM, LRESULT&) override
    {
        if (message == WM_APP)
            throw std::runtime_error("handler fault");
        return false;
    }
};

int ThrowInHandler()
{
    ThrowingControl control;
    const HWND hwnd = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                        nullptr);
    if (!hwnd || !control.AttachControl(hwnd))
        return 3;
    ::SendMessageW(hwnd, WM_APP, 0, 0);
    control.DetachControl();
    ::DestroyWindow(hwnd);
    return 0;
}

TEST(Boundaries, AStoppedExceptionLeavesADebuggerLine)
{
    const std::wstring self = TestArgument(0);
    const ProcessRun run = RunProcess(self, L"\"" + self + L"\" --throw-in-handler", true);
    EXPECT_EQ(run.exitCode, 0u) << "the exception went no further than the window procedure";
    const std::wstring line = L"exception stopped in a window's message handler: handler fault\n";
    EXPECT_NE(std::find(run.debugLines.begin(), run.debugLines.end(), line), run.debugLines.end());
}

} // namespace

int main(int argc, char** argv)
{
    if (TestArgument(1) == L"--throw-in-handler")
        return ThrowInHandler();
    if (TestArgument(1) == L"--filtered-window")
        return RunFilteredWindow(static_cast<DWORD>(std::stoul(TestArgument(2))));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
