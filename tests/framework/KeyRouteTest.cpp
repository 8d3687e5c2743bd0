// The key tables of top-level windows in the pre-translate chain: a table of
// keys, modifiers and messages against what each step of the translation saw
// (the chain, the table's own handler, the top-level window's dialog keyboard),
// and the window whose table counts when the top of the chain is not ours.
#include "framework/MessageLoop.h"
#include "framework/Window.h"
#include "support/GuiSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {
using namespace testing_support;

const fw::Window::WindowClass kTestClass{L"fw.TestKeyRoutes"};

// F5 asks the window; the answer is given by the test.
constexpr UINT kAskCommand = 7;
constexpr fw::KeyBinding kTestKeys[] = {
    {.key = VK_RETURN, .route = fw::KeyRoute::Chain},
    {.key = VK_ESCAPE, .route = fw::KeyRoute::Swallow},
    {.key = VK_F5, .route = fw::KeyRoute::Own, .command = kAskCommand},
    {.key = 'A', .route = fw::KeyRoute::Swallow, .held = fw::kCtrl},
    {.key = VK_F8, .route = fw::KeyRoute::Swallow, .onlyThose = true},
    {.key = VK_MENU, .route = fw::KeyRoute::Chain, .everyKeyMessage = true},
};

// What the steps of one translation saw.
struct Seen {
    int chain = 0;
    int topLevel = 0;
    std::vector<UINT> commands;
};

class TableWindow : public fw::Window {
public:
    explicit TableWindow(Seen& seen) : m_seen(seen) {}
    fw::KeyRoute answer = fw::KeyRoute::Swallow;

    bool PreTranslateMessage(MSG&) override
    {
        ++m_seen.chain;
        return false;
    }
    bool TranslateTopLevel(MSG&) override
    {
        ++m_seen.topLevel;
        return false;
    }
    std::span<const fw::KeyBinding> Keys() const override { return kTestKeys; }
    fw::KeyRoute OnKey(UINT command, MSG&) override
    {
        m_seen.commands.push_back(command);
        return answer;
    }

private:
    Seen& m_seen;
};

// A child on the chain with no table of its own.
class ChainChild : public fw::Window {
public:
    explicit ChainChild(Seen& seen) : m_seen(seen) {}
    bool PreTranslateMessage(MSG&) override
    {
        ++m_seen.chain;
        return false;
    }

private:
    Seen& m_seen;
};

void HoldModifiers(unsigned modifiers)
{
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = (modifiers & fw::kCtrl) ? 0x80 : 0;
    keys[VK_SHIFT] = (modifiers & fw::kShift) ? 0x80 : 0;
    keys[VK_MENU] = (modifiers & fw::kAlt) ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

TEST(KeyRoutes, EachKeyTakesTheRouteOfItsTopLevelWindowsTable)
{
    enum Steps { None = 0, Chain = 1, TopLevel = 2, Both = 3 };
    struct Case {
        const char* name;
        UINT message;
        WPARAM key;
        unsigned modifiers;
        fw::KeyRoute answer; // of OnKey, for F5
        bool stopped;        // PreTranslate's result: not dispatched
        int steps;           // the chain (twice: the child and the top) and the dialog keyboard
        bool asked;          // OnKey was called
    };
    const Case table[] = {
        {"a key without a binding", WM_KEYDOWN, 'B', fw::kNoModifier, {}, false, Both, false},
        {"Chain: the chain only", WM_KEYDOWN, VK_RETURN, fw::kNoModifier, {}, false, Chain, false},
        {"Swallow: nowhere", WM_KEYDOWN, VK_ESCAPE, fw::kNoModifier, {}, true, None, false},
        {"Own, answered Swallow", WM_KEYDOWN, VK_F5, fw::kNoModifier, fw::KeyRoute::Swallow, true, None, true},
        {"Own, answered Chain", WM_KEYDOWN, VK_F5, fw::kCtrl, fw::KeyRoute::Chain, false, Chain, true},
        {"Own, answered Usual", WM_KEYDOWN, VK_F5, fw::kNoModifier, fw::KeyRoute::Usual, false, Both, true},
        {"Own, answered Own: usual", WM_KEYDOWN, VK_F5, fw::kNoModifier, fw::KeyRoute::Own, false, Both, true},
        {"Ctrl+A without Ctrl", WM_KEYDOWN, 'A', fw::kShift, {}, false, Both, false},
        {"Ctrl+A", WM_KEYDOWN, 'A', fw::kCtrl, {}, true, None, false},
        {"Ctrl+A with Shift as well", WM_KEYDOWN, 'A', fw::kCtrl | fw::kShift, {}, true, None, false},
        {"F8 alone", WM_KEYDOWN, VK_F8, fw::kNoModifier, {}, true, None, false},
        {"F8 with Shift is not F8 alone", WM_KEYDOWN, VK_F8, fw::kShift, {}, false, Both, false},
        {"a release of a key pressed-only binding", WM_KEYUP, VK_RETURN, fw::kNoModifier, {}, false, Both, false},
        {"Escape as a system key", WM_SYSKEYDOWN, VK_ESCAPE, fw::kAlt, {}, false, Both, false},
        {"Alt pressed, every message bound", WM_SYSKEYDOWN, VK_MENU, fw::kAlt, {}, false, Chain, false},
        {"Alt released, every message bound", WM_KEYUP, VK_MENU, fw::kNoModifier, {}, false, Chain, false},
        {"a character is not a key", WM_CHAR, VK_RETURN, fw::kNoModifier, {}, false, Both, false},
        {"a mouse message", WM_LBUTTONDOWN, VK_ESCAPE, fw::kNoModifier, {}, false, Both, false},
    };
    Seen seen;
    TableWindow top(seen);
    ASSERT_TRUE(top.Create(kTestClass, 0, L"keys", WS_POPUP, RECT{0, 0, 200, 100}, nullptr, 0));
    ChainChild child(seen);
    ASSERT_TRUE(child.Create(kTestClass, 0, L"", WS_CHILD, RECT{0, 0, 50, 50}, top.Handle(), 1));
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        seen = Seen{};
        top.answer = c.answer;
        HoldModifiers(c.modifiers);
        MSG msg{child.Handle(), c.message, c.key, 1, 0, {}};
        EXPECT_EQ(fw::PreTranslate(msg), c.stopped);
        EXPECT_EQ(seen.chain, (c.steps & Chain) ? 2 : 0);
        EXPECT_EQ(seen.topLevel, (c.steps & TopLevel) ? 1 : 0);
        EXPECT_EQ(seen.commands, c.asked ? std::vector<UINT>{kAskCommand} : std::vector<UINT>{});
    }
    HoldModifiers(fw::kNoModifier);
}

// The game host's form on Windows: our window is a child of a window of another
// thread. The table of our outermost window counts, and no dialog keyboard runs
// (the top-level window is not ours).
TEST(KeyRoutes, InsideAnotherThreadsWindowTheOutermostOfOursHasTheTable)
{
    std::atomic<HWND> foreign{nullptr};
    std::atomic<bool> done{false};
    std::thread other([&] {
        TestWindow window(L"STATIC", WS_POPUP, RECT{0, 0, 300, 200}, nullptr, nullptr, L"foreign");
        foreign = window.get();
        while (!done)
            PumpMessages(10);
    });
    while (!foreign)
        ::Sleep(5);
    {
        Seen seen;
        TableWindow host(seen);
        ASSERT_TRUE(host.Create(kTestClass, 0, L"", WS_CHILD, RECT{0, 0, 100, 100}, foreign, 1));
        ChainChild page(seen);
        ASSERT_TRUE(page.Create(kTestClass, 0, L"", WS_CHILD, RECT{0, 0, 50, 50}, host.Handle(), 1));
        HoldModifiers(fw::kNoModifier);
        MSG f5{page.Handle(), WM_KEYDOWN, VK_F5, 1, 0, {}};
        EXPECT_TRUE(fw::PreTranslate(f5));
        EXPECT_EQ(seen.commands, std::vector<UINT>{kAskCommand});
        EXPECT_EQ(seen.chain, 0);
        MSG plain{page.Handle(), WM_KEYDOWN, 'B', 1, 0, {}};
        EXPECT_FALSE(fw::PreTranslate(plain));
        EXPECT_EQ(seen.chain, 2);
        EXPECT_EQ(seen.topLevel, 0);
    }
    done = true;
    other.join();
}

} // namespace
