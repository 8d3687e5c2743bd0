#include "ui/QuestionBox.h"

#include "framework/Strings.h"
#include "framework/MessageDispatch.h"
#include "resource.h"
#include "ui/Drawing.h"

namespace ui {

namespace {
// In design units, as every place below.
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
    fw::KeepDialogLayoutOnDpiChange(hwnd);
    m_scale = fw::ScaleOfWindow(hwnd);
    LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_SYSMENU | WS_MINIMIZEBOX;
    style &= ~static_cast<LONG_PTR>(WS_CAPTION);
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, style);

    ImageButton* buttons[] = {&m_closeButton, &m_okButton, &m_cancelButton};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonPlace& place = kButtons[i];
        BindControl(*buttons[i], place.id);
        buttons[i]->SetImages(place.normal, place.hover, place.pressed);
    }
    if (m_okOnly)
        ::ShowWindow(Item(IDCANCEL), SW_HIDE);
    m_background.Load(IDB_MSGBOX_BACKGROUND);
    Layout();
    return true;
}

void QuestionBox::Layout()
{
    const HWND hwnd = Handle();
    ::SetWindowPos(hwnd, nullptr, 0, 0, m_scale.Px(kWidth), m_scale.Px(kHeight),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ImageButton* buttons[] = {&m_closeButton, &m_okButton, &m_cancelButton};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonPlace& place = kButtons[i];
        // A notice's OK stands where the two buttons' middle was.
        const int x = (m_okOnly && place.id == IDOK) ? (kButtons[1].x + kButtons[2].x) / 2 : place.x;
        // Both edges in design units, then scaled: the edges keep their order.
        const int left = place.fromRight ? kWidth - x : x;
        const int top = place.fromBottom ? kHeight - place.y : place.y;
        const RECT area = m_scale.Px(RECT{left, top, left + place.width, top + place.height});
        buttons[i]->SetScale(m_scale);
        ::SetWindowPos(Item(place.id), nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void QuestionBox::OnDpiChanged(UINT dpi, const RECT& suggested)
{
    m_scale = fw::Scale(dpi);
    // The place the system suggests; the size is the artwork's at the new scale,
    // which the suggested one (the old size scaled) may miss by a pixel.
    ::SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
    // The face first, at once: the buttons compose their new faces from its
    // pixels behind them when they next paint.
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN);
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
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
    fw::MessageDispatch on(*this, message, wParam, lParam, result);
    switch (message) {
    case WM_ERASEBKGND:
        return on.Answer<WM_ERASEBKGND>(&QuestionBox::PaintFace, TRUE);
    case WM_NCHITTEST:
        return on.Answer(fw::CaptionDragHitTest(Handle(), wParam, lParam));
    case WM_DPICHANGED:  // the DPI is the message's: the system is not asked again
        return on.Answer<WM_DPICHANGED>(&QuestionBox::OnDpiChanged);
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
    DrawImageNatural(g, m_background.At(m_scale), 0, 0);
    const auto text = [&](TextStyle style, const std::wstring& line, RECT units) {
        const RECT area = m_scale.Px(units);
        DrawStyledText(g, style, line, static_cast<float>(area.left), static_cast<float>(area.top),
                       static_cast<float>(area.right - area.left), static_cast<float>(area.bottom - area.top), m_scale);
    };
    text(TextStyle::QuestionCaption, m_title, RECT{85, 7, 185, 32});
    text(TextStyle::QuestionMessage, m_message, RECT{28, 33, 248, 63});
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
