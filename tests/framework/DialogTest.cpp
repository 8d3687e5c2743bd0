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
    KeepOpenDialog() : fw::Dialog(IDD_CUSTOM_MSGBOX) {}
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
    static KeepOpenDialog* s_dialog;
    static UINT_PTR s_timer;
    s_dialog = &dialog;
    s_timer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        const HWND hwnd = s_dialog->Handle();
        if (!hwnd || !::IsWindowVisible(hwnd))
            return;
        ::KillTimer(nullptr, s_timer);
        MovePointer(ScreenPoint(hwnd, 20, 20));
        PumpMessages(50);
        PressKey(VK_ESCAPE);
        PressKey(VK_RETURN);
        PumpUntil([] { return s_dialog->oks + s_dialog->cancels >= 2; }, 3000);
        ::SendMessageW(s_dialog->Item(IDC_MSGBOX_CLOSE), BM_CLICK, 0, 0);
        // The exception ends at the window procedure; the dialog goes on.
        ::SendMessageW(hwnd, kThrowMessage, 0, 0);
        ::PostMessageW(hwnd, WM_COMMAND, kEndCommand, 0);
    });
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(dialog.oks, 1);
    EXPECT_EQ(dialog.closeButton.taken, 1);
    EXPECT_EQ(dialog.closeCommands, 0);
    EXPECT_EQ(dialog.Handle(), nullptr);
}

} // namespace
