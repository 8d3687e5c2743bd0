// The dialog framework with a real modal dialog: launcher-style windows that
// ignore Enter and Escape, reflection of a control's command to its object,
// and an exception thrown in a handler stopping at the window procedure.
#include "framework/Dialog.h"
#include "resource.h"
#include "support/GuiSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
using namespace testing_support;

constexpr UINT kEndCommand = 2000;
constexpr UINT kThrowMessage = WM_APP + 1;

// Answers the command its control sends, so the dialog never sees it.
class CommandTaker : public fw::Window {
public:
    int taken = 0;
    bool OnReflectedMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override
    {
        if (message != WM_COMMAND)
            return false;
        ++taken;
        result = 0;
        return true;
    }
};

// A dialog that, like the launcher's windows, does not close on Enter or Escape.
class KeepOpenDialog : public fw::Dialog {
public:
    KeepOpenDialog() : fw::Dialog(IDD_QUESTION_BOX) {}
    int oks = 0, cancels = 0, closeCommands = 0;
    CommandTaker closeButton;

protected:
    bool OnInitDialog() override
    {
        BindControl(closeButton, IDC_MSGBOX_CLOSE);
        return true;
    }
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
    bool OnCommand(UINT id, UINT, HWND) override
    {
        switch (id) {
        case IDC_MSGBOX_CLOSE:
            ++closeCommands;
            return true;
        case kEndCommand:
            EndDialog(42);
            return true;
        default:
            return false;
        }
    }
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message == kThrowMessage)
            throw std::runtime_error("handler failure");
        return fw::Dialog::HandleMessage(message, wParam, lParam, result);
    }
};

TEST(Dialog, ModalLoopKeysReflectionAndExceptions)
{
    MovePointer(POINT{5, 5});
    KeepOpenDialog dialog;
    EXPECT_EQ(RunModalWith(dialog,
                           [&dialog](HWND hwnd) {
                               MovePointer(ScreenPoint(hwnd, 20, 20));
                               PumpMessages(50);
                               PressKey(VK_ESCAPE);
                               PressKey(VK_RETURN);
                               PumpUntil([&] { return dialog.oks + dialog.cancels >= 2; }, 3000);
                               ::SendMessageW(dialog.Item(IDC_MSGBOX_CLOSE), BM_CLICK, 0, 0);
                               // The exception ends at the window procedure; the dialog goes on.
                               ::SendMessageW(hwnd, kThrowMessage, 0, 0);
                               ::PostMessageW(hwnd, WM_COMMAND, kEndCommand, 0);
                           }),
              42);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(dialog.oks, 1);
    EXPECT_EQ(dialog.closeButton.taken, 1);
    EXPECT_EQ(dialog.closeCommands, 0);
    EXPECT_EQ(dialog.Handle(), nullptr);
}

// A window of a class of our own: its messages reach the object from creation to
// WM_NCDESTROY, the object may outlive the window, and a window still there when
// the object goes is destroyed with it (no message reaches a deleted object).
class OwnClassWindow : public fw::Window {
public:
    static constexpr WindowClass kClass{L"fw.TestOwnClass"};
    int creates = 0, destroys = 0, finals = 0;

protected:
    bool HandleMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override
    {
        if (message == WM_CREATE)
            ++creates;
        else if (message == WM_DESTROY)
            ++destroys;
        else if (message == kThrowMessage)
            throw std::runtime_error("handler failure");
        else
            return false;
        result = 0;
        return true;
    }
    void OnFinalMessage() override { ++finals; }
};

TEST(Window, OwnClassWindowsFollowTheirObject)
{
    const RECT rect{0, 0, 50, 40};
    OwnClassWindow outlived;
    ASSERT_TRUE(outlived.Create(OwnClassWindow::kClass, 0, L"a", WS_POPUP, rect, nullptr, 0));
    EXPECT_FALSE(outlived.Create(OwnClassWindow::kClass, 0, L"again", WS_POPUP, rect, nullptr, 0));
    const HWND first = outlived.Handle();
    EXPECT_EQ(outlived.creates, 1);
    // An exception in the handler stops at the window procedure.
    ::SendMessageW(first, kThrowMessage, 0, 0);
    EXPECT_TRUE(::DestroyWindow(first));
    EXPECT_EQ(outlived.destroys, 1);
    EXPECT_EQ(outlived.finals, 1);
    EXPECT_EQ(outlived.Handle(), nullptr);

    HWND second = nullptr;
    {
        OwnClassWindow gone;
        ASSERT_TRUE(gone.Create(OwnClassWindow::kClass, 0, L"b", WS_POPUP, rect, nullptr, 0));
        second = gone.Handle();
    }
    EXPECT_FALSE(::IsWindow(second));

    // A class of the same name that is not ours never reaches an object.
    WNDCLASSW foreign{};
    foreign.lpfnWndProc = ::DefWindowProcW;
    foreign.hInstance = ::GetModuleHandleW(nullptr);
    foreign.lpszClassName = L"fw.TestForeignClass";
    ASSERT_TRUE(::RegisterClassW(&foreign));
    OwnClassWindow refused;
    EXPECT_FALSE(refused.Create({L"fw.TestForeignClass"}, 0, L"c", WS_POPUP, rect, nullptr, 0));
    EXPECT_EQ(refused.Handle(), nullptr);
}

} // namespace
