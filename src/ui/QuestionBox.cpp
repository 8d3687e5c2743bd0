#include "ui/QuestionBox.h"

#include "framework/Strings.h"
#include "resource.h"
#include "ui/Drawing.h"

namespace ui {

namespace {
constexpr int kWidth = 256;
constexpr int kHeight = 109;

struct ButtonPlace {
    int id;
    bool fromRight; // x counts from the right edge (W − x)
    int x;
    bool fromBottom; // y counts from the bottom edge (H − y)
    int y;
    int width;
    int height;
    UINT normal, hover, pressed;
};

constexpr ButtonPlace kButtons[] = {
    {IDC_MSGBOX_CLOSE, true, 25, false, 10, 28, 26, IDB_MSGBOX_CLOSE, IDB_MSGBOX_CLOSE, IDB_MSGBOX_CLOSE},
    {IDOK, false, 45, true, 45, 82, 34, IDB_MSGBOX_OK, IDB_MSGBOX_OK_HOVER, IDB_MSGBOX_OK_HOVER},
    {IDCANCEL, false, 137, true, 45, 82, 34, IDB_MSGBOX_CANCEL, IDB_MSGBOX_CANCEL_HOVER, IDB_MSGBOX_CANCEL_HOVER},
};
} // namespace

QuestionBox::QuestionBox() : fw::Dialog(IDD_QUESTION_BOX), m_title(fw::LoadResString(IDS_QUESTION_TITLE)) {}

void QuestionBox::SetText(const std::wstring& title, const std::wstring& message)
{
    m_title = title;
    m_message = message;
}

bool QuestionBox::OnInitDialog()
{
    const HWND hwnd = Handle();
    ::SetWindowPos(hwnd, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
    LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_SYSMENU | WS_MINIMIZEBOX;
    style &= ~static_cast<LONG_PTR>(WS_CAPTION);
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, style);

    const RECT client = ClientRect();
    ImageButton* buttons[] = {&m_closeButton, &m_okButton, &m_cancelButton};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonPlace& place = kButtons[i];
        ImageButton& button = *buttons[i];
        BindControl(button, place.id);
        const int x = place.fromRight ? client.right - place.x : place.x;
        const int y = place.fromBottom ? client.bottom - place.y : place.y;
        ::SetWindowPos(Item(place.id), nullptr, x, y, place.width, place.height, SWP_NOZORDER);
        button.SetImages(place.normal, place.hover, place.pressed);
    }
    if (m_okOnly) {
        // OK moves to where the two buttons' middle was.
        const ButtonPlace& ok = kButtons[1];
        const ButtonPlace& cancel = kButtons[2];
        ::ShowWindow(Item(IDCANCEL), SW_HIDE);
        ::SetWindowPos(Item(IDOK), nullptr, (ok.x + cancel.x) / 2, client.bottom - ok.y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER);
    }
    m_background = LoadPngResource(IDB_MSGBOX_BACKGROUND);
    return true;
}

bool QuestionBox::OnCommand(UINT id, UINT, HWND)
{
    switch (id) {
    case IDC_MSGBOX_CLOSE:
        OnCancel();
        return true;
    default:
        return false;
    }
}

bool QuestionBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ERASEBKGND:
        PaintFace(reinterpret_cast<HDC>(wParam));
        result = TRUE;
        return true;
    case WM_NCHITTEST:
        result = fw::CaptionDragHitTest(Handle(), wParam, lParam);
        return true;
    default:
        return fw::Dialog::HandleMessage(message, wParam, lParam, result);
    }
}

void QuestionBox::PaintFace(HDC dc)
{
    const RECT client = ClientRect();
    OffscreenBuffer buffer(fw::DcRef(dc), client);
    if (!buffer.Ok())
        return;
    Gdiplus::GpGraphics* g = buffer.Graphics();
    DrawImageNatural(g, m_background ? m_background->Get() : nullptr, 0, 0);
    DrawStyledText(g, TextStyle::QuestionCaption, m_title, 85, 7, 100, 25);
    DrawStyledText(g, TextStyle::QuestionMessage, m_message, 28, 33, 220, 30);
    buffer.Present(fw::DcRef(dc));
}

bool AskYesNo(HWND owner, const std::wstring& caption, const std::wstring& message)
{
    QuestionBox box;
    box.SetText(caption, message);
    return box.DoModal(owner) == IDOK;
}

void Tell(HWND owner, const std::wstring& caption, const std::wstring& message)
{
    QuestionBox box;
    box.SetText(caption, message);
    box.SetOkOnly();
    box.DoModal(owner);
}

} // namespace ui
