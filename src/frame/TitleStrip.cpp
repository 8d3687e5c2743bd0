#include "frame/TitleStrip.h"

#include "framework/Gdi.h"
#include "framework/Strings.h"
#include "resource.h"
#include "ui/Drawing.h"
#include "ui/SkinnedWindow.h"

namespace frame {

namespace {

// One button of the strip: its control, its faces, its tooltip (0: none), and its
// place relative to the client area's right edge, in design units.
struct TitleButton {
    int id;
    UINT face, hover, pressed;
    UINT tooltip;
    int offsetFromRight, width, height;
};

constexpr TitleButton kTitleButtons[] = {
    {IDC_FRAME_CLOSE, IDB_FRAME_CLOSE, IDB_FRAME_CLOSE_HOVER, IDB_FRAME_CLOSE_PRESSED, 0, 28, 28, 26},
    {IDC_FRAME_MAXIMIZE, IDB_FRAME_MAXIMIZE, IDB_FRAME_MAXIMIZE_HOVER, IDB_FRAME_MAXIMIZE_PRESSED, 0, 57, 28, 26},
    {IDC_FRAME_RESTORE, IDB_FRAME_RESTORE, IDB_FRAME_RESTORE_HOVER, IDB_FRAME_RESTORE_PRESSED, 0, 57, 28, 26},
    {IDC_FRAME_MINIMIZE, IDB_FRAME_MINIMIZE, IDB_FRAME_MINIMIZE_HOVER, IDB_FRAME_MINIMIZE_PRESSED, 0, 86, 28, 26},
    {IDC_FRAME_SERVER, IDB_FRAME_SERVER, IDB_FRAME_SERVER_HOVER, IDB_FRAME_SERVER_PRESSED, IDS_FRAME_TIP_SERVER,
     488, 59, 24},
    {IDC_FRAME_BOSSKEY, IDB_FRAME_BOSSKEY, IDB_FRAME_BOSSKEY_HOVER, IDB_FRAME_BOSSKEY_PRESSED, IDS_FRAME_TIP_BOSSKEY,
     270, 97, 24},
    {IDC_FRAME_FULLSCREEN, IDB_FRAME_FULLSCREEN, IDB_FRAME_FULLSCREEN_HOVER, IDB_FRAME_FULLSCREEN_PRESSED,
     IDS_FRAME_TIP_FULLSCREEN, 172, 85, 24},
    {IDC_FRAME_REFRESH, IDB_FRAME_REFRESH, IDB_FRAME_REFRESH_HOVER, IDB_FRAME_REFRESH_PRESSED, IDS_FRAME_TIP_REFRESH,
     428, 78, 24},
    {IDC_FRAME_CLEANCACHE, IDB_FRAME_CLEANCACHE, IDB_FRAME_CLEANCACHE_HOVER, IDB_FRAME_CLEANCACHE_PRESSED,
     IDS_FRAME_TIP_CLEANCACHE, 349, 85, 24},
    // Its faces and tooltip follow the sound's state (ShowSoundOff); these are the sound's on.
    {IDC_FRAME_SOUND, IDB_FRAME_SOUND_ON, IDB_FRAME_SOUND_ON_HOVER, IDB_FRAME_SOUND_ON_PRESSED,
     IDS_FRAME_TIP_SOUND_ON, 551, 59, 24},
};

// The buttons (a std::array of ten) and the table must stay one to one.
static_assert(std::size(kTitleButtons) == 10);
constexpr size_t kSoundButton = 9;
static_assert(kTitleButtons[kSoundButton].id == IDC_FRAME_SOUND);

// The buttons' top edge below the strip's top, in design units.
constexpr int kButtonTop = 3;
// The server's name after the left piece, in design units.
constexpr int kLabelGap = 5;
constexpr int kLabelTop = 4;

// Draws `image` at `scale`, at its own height there, from `left` to `right` along
// the strip's top.
void DrawPiece(Gdiplus::GpGraphics* g, ui::ScaledImage& image, fw::Scale scale, int left, int right, int top)
{
    ui::TileImage(g, image.At(scale), RECT{left, top, right, top + image.SizeAt(scale).cy});
}

} // namespace

void TitleStrip::Attach(HWND frame, std::wstring serverName)
{
    m_frame = frame;
    m_serverName = std::move(serverName);
    // The sound button is the strip's own: a push button like the template's,
    // which the image button then draws.
    if (!::GetDlgItem(frame, IDC_FRAME_SOUND)) {
        ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, frame,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FRAME_SOUND)),
                          ::GetModuleHandleW(nullptr), nullptr);
    }
    for (size_t i = 0; i < std::size(kTitleButtons); ++i) {
        const TitleButton& b = kTitleButtons[i];
        m_buttons[i].AttachControl(::GetDlgItem(frame, b.id));
        m_buttons[i].SetImages(b.face, b.hover, b.pressed);
        if (b.tooltip != 0)
            m_buttons[i].SetToolTipText(fw::LoadResString(b.tooltip), true);
    }
    m_left.Load(IDB_FRAME_TITLE_LEFT);
    m_middle.Load(IDB_FRAME_TITLE_MIDDLE);
    m_right.Load(IDB_FRAME_TITLE_RIGHT);
}

void TitleStrip::ShowSoundOff(bool soundOff)
{
    ui::ImageButton& button = m_buttons[kSoundButton];
    if (soundOff)
        button.ReplaceImages(IDB_FRAME_SOUND_OFF, IDB_FRAME_SOUND_OFF_HOVER, IDB_FRAME_SOUND_OFF_PRESSED);
    else
        button.ReplaceImages(IDB_FRAME_SOUND_ON, IDB_FRAME_SOUND_ON_HOVER, IDB_FRAME_SOUND_ON_PRESSED);
    button.SetToolTipText(fw::LoadResString(soundOff ? IDS_FRAME_TIP_SOUND_OFF : IDS_FRAME_TIP_SOUND_ON), true);
}

void TitleStrip::SetScale(fw::Scale scale)
{
    m_scale = scale;
    for (ui::ImageButton& button : m_buttons)
        button.SetScale(scale);
}

int TitleStrip::Height() const { return m_scale.Px(ui::kTitleStripHeight); }

void TitleStrip::LayoutButtons()
{
    RECT client{};
    ::GetClientRect(m_frame, &client);
    for (const TitleButton& b : kTitleButtons) {
        // Both edges scaled, not the left edge and the width: rounding then keeps
        // the order of every edge, so no two buttons overlap that did not at 100 %.
        const int left = client.right - m_scale.Px(b.offsetFromRight);
        const int right = client.right - m_scale.Px(b.offsetFromRight - b.width);
        const int top = m_scale.Px(kButtonTop);
        const int bottom = m_scale.Px(kButtonTop + b.height);
        ::SetWindowPos(::GetDlgItem(m_frame, b.id), nullptr, left, top, right - left, bottom - top, SWP_NOZORDER);
    }
}

void TitleStrip::ShowButtons(bool show)
{
    for (const TitleButton& b : kTitleButtons)
        ::ShowWindow(::GetDlgItem(m_frame, b.id), show ? SW_SHOW : SW_HIDE);
}

void TitleStrip::ShowMaximizeOrRestore(bool maximized)
{
    ::ShowWindow(::GetDlgItem(m_frame, IDC_FRAME_MAXIMIZE), maximized ? SW_HIDE : SW_SHOW);
    ::ShowWindow(::GetDlgItem(m_frame, IDC_FRAME_RESTORE), maximized ? SW_SHOW : SW_HIDE);
}

void TitleStrip::Invalidate()
{
    RECT strip{};
    ::GetClientRect(m_frame, &strip);
    strip.bottom = strip.top + Height();
    ::InvalidateRect(m_frame, &strip, TRUE);
}

void TitleStrip::Paint(bool fullScreen)
{
    fw::PaintDC paint(m_frame);
    if (fullScreen || !m_left || !m_middle || !m_right)
        return;
    RECT client{};
    ::GetClientRect(m_frame, &client);
    const RECT strip{client.left, client.top, client.right, client.top + Height()};
    ui::OffscreenBuffer buffer(paint, strip);
    if (!buffer.Ok())
        return;
    Gdiplus::GpGraphics* g = buffer.Graphics();

    const int leftWidth = m_left.SizeAt(m_scale).cx;
    const int rightWidth = m_right.SizeAt(m_scale).cx;
    DrawPiece(g, m_left, m_scale, client.left, client.left + leftWidth, client.top);
    DrawPiece(g, m_middle, m_scale, client.left + leftWidth, client.right - rightWidth, client.top);
    DrawPiece(g, m_right, m_scale, client.right - rightWidth, client.right, client.top);
    ui::UseSmoothText(g);
    if (!m_serverName.empty())
        ui::DrawStyledTextAt(g, ui::TextStyle::TitleLabel, L"[ " + m_serverName + L" ]",
                             static_cast<float>(leftWidth + m_scale.Px(kLabelGap)),
                             static_cast<float>(m_scale.Px(kLabelTop)), m_scale);
    buffer.Present(paint);
}

} // namespace frame
