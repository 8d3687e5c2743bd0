// The question box run modally with our loop and answered with real input.
#include "support/GuiSupport.h"
#include "ui/QuestionBox.h"
#include "ui/PngResource.h"
#include "framework/Dpi.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {
using namespace testing_support;

void ClickClient(HWND hwnd, int x, int y) { Click(ScreenPoint(hwnd, x, y)); }

void Key(HWND hwnd, WORD vk)
{
    // Keys go to the window under the pointer.
    MovePointer(ScreenPoint(hwnd, 128, 20));
    PumpMessages(50);
    PressKey(vk);
}

TEST(QuestionBox, AnswersFromButtonsAndKeys)
{
    struct Case {
        const char* name;
        std::function<void(HWND)> action;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"OK button", [](HWND h) { ClickClient(h, 45 + 30, 109 - 45 + 12); }, IDOK},
        {"Cancel button", [](HWND h) { ClickClient(h, 137 + 30, 109 - 45 + 12); }, IDCANCEL},
        {"close cross", [](HWND h) { ClickClient(h, 235, 14); }, IDCANCEL},
        {"Escape", [](HWND h) { Key(h, VK_ESCAPE); }, IDCANCEL},
        {"Enter", [](HWND h) { Key(h, VK_RETURN); }, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovePointer(POINT{5, 5});
        ui::QuestionBox box;
        box.SetText(L"关闭提示", L"是否退出《Orvane》登录器？");
        EXPECT_EQ(RunModalWith(box, c.action), c.expected);
        EXPECT_EQ(box.Handle(), nullptr);
    }
}

TEST(QuestionBox, ANoticeHasOkAloneInTheMiddle)
{
    MovePointer(POINT{5, 5});
    ui::QuestionBox box;
    box.SetText(L"温馨提示", L"卸载未能开始。");
    box.SetOkOnly();
    const INT_PTR result = RunModalWith(box, [](HWND h) {
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDCANCEL)));
        RECT ok{};
        ::GetWindowRect(::GetDlgItem(h, IDOK), &ok);
        ::MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&ok), 2);
        EXPECT_EQ(ok.left, 91);
        EXPECT_EQ(ok.right - ok.left, 82);
        ClickClient(h, 91 + 30, 109 - 45 + 12);
    });
    EXPECT_EQ(result, IDOK);
}

// Records whether the owner was enabled again by the time the box is destroyed.
class WatchedBox : public ui::QuestionBox {
public:
    bool ownerEnabledAtDestroy = false;

protected:
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message == WM_DESTROY)
            ownerEnabledAtDestroy = ::IsWindowEnabled(::GetWindow(Handle(), GW_OWNER)) != FALSE;
        return ui::QuestionBox::HandleMessage(message, wParam, lParam, result);
    }
};

TEST(QuestionBox, DisablesItsOwnerAndPassesQuitOn)
{
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    bool ownerEnabledDuring = true;
    WatchedBox box;
    const INT_PTR result = RunModalWith(
        box,
        [&](HWND) {
            ownerEnabledDuring = ::IsWindowEnabled(owner) != FALSE;
            ::PostQuitMessage(7);
        },
        owner);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(box.ownerEnabledAtDestroy);
    EXPECT_TRUE(::IsWindowEnabled(owner));
    EXPECT_EQ(result, -1);
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    ::DestroyWindow(owner);
}

// Pixels of `shot` inside `area` that differ from the bare background picture.
int ChangedPixels(const Capture& shot, const Capture& bare, RECT area)
{
    int changed = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            changed += !SameColour(shot.At(x, y), bare.At(x, y), 8);
    return changed;
}

TEST(QuestionBox, SizeTextAndScreenshot)
{
    struct Shot {
        bool setText;
        std::wstring title, message;
        Capture capture;
        int width = 0, height = 0;
    };
    Shot shots[] = {
        {false, L"", L"", {}},
        {true, L"温馨提示", L"", {}},
        {true, L"关闭提示", L"是否退出《Orvane》登录器？", {}},
    };
    for (Shot& shot : shots) {
        MovePointer(POINT{5, 5});
        ui::QuestionBox box;
        if (shot.setText)
            box.SetText(shot.title, shot.message);
        RunModalWith(box, [&](HWND h) {
            RECT rc{};
            ::GetWindowRect(h, &rc);
            shot.width = rc.right - rc.left;
            shot.height = rc.bottom - rc.top;
            // Dragged by any point that is not a button.
            EXPECT_EQ(::SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(rc.left + 10, rc.top + 50)), HTCAPTION);
            PumpMessages(200);
            shot.capture = CaptureClient(h);
            ::PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
        });
    }
    const Shot& plain = shots[0];
    const Shot& full = shots[2];
    EXPECT_EQ(plain.width, 256);
    EXPECT_EQ(plain.height, 109);
    ASSERT_EQ(full.capture.width, 256);
    ASSERT_EQ(full.capture.height, 109);
    EXPECT_TRUE(SavePng(full.capture, OutputFolder() + L"\\question_box.png"));

    // The background alone, to tell text pixels from the picture.
    Capture bare = full.capture;
    {
        fw::ClientDC screen(nullptr);
        fw::MemoryDC dc(screen, 256, 109);
        auto g = fw::gdip::GraphicsFromDC(dc.Get());
        auto background = ui::LoadPngResource(304);
        ASSERT_TRUE(background && g);
        fw::gdip::GdipDrawImageRectI(g.get(), background->Get(), 0, 0, 256, 112);
        fw::gdip::GdipFlush(g.get(), Gdiplus::FlushIntentionSync);
        for (int y = 0; y < 109; ++y)
            for (int x = 0; x < 256; ++x) {
                const COLORREF c = ::GetPixel(dc.Get(), x, y);
                bare.pixels[static_cast<size_t>(y) * 256 + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
    }
    const RECT caption{85, 7, 185, 32};
    const RECT message{28, 33, 248, 63};
    EXPECT_GT(ChangedPixels(full.capture, bare, caption), 20);
    EXPECT_GT(ChangedPixels(full.capture, bare, message), 20);
    EXPECT_EQ(ChangedPixels(plain.capture, bare, message), 0);
    // Without SetText the caption reads 温馨提示: the same pixels as when given.
    EXPECT_EQ(ChangedPixels(plain.capture, shots[1].capture, caption), 0);
    EXPECT_GT(ChangedPixels(plain.capture, full.capture, caption), 20);
}

// The box on a monitor of another scale. Wine never sends WM_DPICHANGED (every
// monitor has one DPI here): the test sends it as Windows does, with the new DPI
// and the suggested rectangle, and the box must take the DPI from the message.
// Size, buttons and their clicks follow the scale; the text is drawn in the
// caption and message areas scaled, and nowhere else.
TEST(QuestionBox, FollowsADpiChange)
{
    struct Case {
        UINT dpi;
        bool okOnly;
        const wchar_t* screenshot;
    };
    const Case cases[] = {
        {144, false, L"question_box-150.png"},
        {192, false, L"question_box-200.png"},
        {144, true, L"question_box-notice-150.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const fw::Scale scale(c.dpi);
        MovePointer(POINT{5, 5});
        ui::QuestionBox box;
        box.SetText(L"关闭提示", L"是否退出《Orvane》登录器？");
        if (c.okOnly)
            box.SetOkOnly();
        const INT_PTR result = RunModalWith(box, [&](HWND h) {
            RECT was{};
            ::GetWindowRect(h, &was);
            const RECT suggested{40, 60, 40 + scale.Px(256), 60 + scale.Px(109)};
            ::SendMessageW(h, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
            EXPECT_EQ(box.Scale(), scale);
            EXPECT_TRUE(SameRect(ScreenRect(h), suggested));
            // Each button's edges are its 100 % edges scaled.
            struct Button {
                int id;
                RECT at100;
            };
            const Button buttons[] = {
                {IDC_MSGBOX_CLOSE, {256 - 25, 10, 256 - 25 + 28, 36}},
                {IDOK, c.okOnly ? RECT{91, 64, 173, 98} : RECT{45, 64, 127, 98}},
                {IDCANCEL, {137, 64, 219, 98}},
            };
            for (const Button& b : buttons) {
                if (b.id == IDCANCEL && c.okOnly)
                    continue;
                RECT rc = ScreenRect(::GetDlgItem(h, b.id));
                ::MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&rc), 2);
                EXPECT_TRUE(SameRect(rc, scale.Px(b.at100))) << b.id;
            }
            PumpMessages(300);
            const Capture shot = CaptureClient(h);
            EXPECT_EQ(shot.width, scale.Px(256));
            EXPECT_EQ(shot.height, scale.Px(109));
            SavePng(shot, OutputFolder() + L"\\" + c.screenshot);
            // Dragged by a point that is not a button, clicked on the scaled OK.
            EXPECT_EQ(::SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(suggested.left + scale.Px(10), suggested.top + scale.Px(50))),
                      HTCAPTION);
            const RECT ok = scale.Px(buttons[1].at100);
            ClickClient(h, (ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
        });
        EXPECT_EQ(result, IDOK);
    }
}

// An answer that reaches the box through a SendMessage from another thread is
// handled inside the loop's wait, which a sent message does not end: the loop
// must wake by itself rather than on whatever message happens to come next.
TEST(QuestionBox, AnEndSentFromAnotherThreadEndsTheLoop)
{
    MovePointer(POINT{5, 5});
    const DWORD boxThread = ::GetCurrentThreadId();
    const HANDLE returned = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(returned, nullptr);
    std::atomic<bool> rescued{false};
    std::thread answerer;

    ui::QuestionBox box;
    box.SetText(L"t", L"m");
    const INT_PTR result = RunModalWith(box, [&](HWND hwnd) {
        answerer = std::thread([&, hwnd] {
            ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            // A loop that stays asleep is woken here, so a failure ends the test.
            if (::WaitForSingleObject(returned, 20000) != WAIT_OBJECT_0) {
                rescued = true;
                ::PostThreadMessageW(boxThread, WM_NULL, 0, 0);
            }
        });
    });
    ::SetEvent(returned);
    answerer.join();
    ::CloseHandle(returned);
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(rescued) << "the modal loop slept on after the answer";
}

} // namespace
