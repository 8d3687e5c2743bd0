// The frame's title strip painting and its hotkeys.
#include "frame/LauncherFrame.h"

#include "client/Settings.h"
#include "frame/HotKeyText.h"
#include "framework/Gdi.h"
#include "ui/Drawing.h"

namespace {
constexpr int HOTKEY_ID_BOSS = 2;
constexpr int HOTKEY_ID_FULLSCREEN = 3;
} // namespace

// The strip is three PNG pieces (left, the one-pixel middle tiled, right) and the
// server name, composed off-screen and copied in one step. Nothing is drawn in
// full screen, where the game page covers the whole client area.
void LauncherFrame::PaintTitleStrip()
{
    fw::PaintDC paint(Handle());
    if (m_bFullScreen || !m_pImgTitleLeft || !m_pImgTitleMid || !m_pImgTitleRight)
        return;
    const RECT client = ClientRect();
    const RECT strip{client.left, client.top, client.right, client.top + kTitleHeight};
    ui::OffscreenBuffer buffer(paint, strip);
    if (!buffer.Ok())
        return;
    Gdiplus::GpGraphics* g = buffer.Graphics();

    const int leftWidth = static_cast<int>(m_pImgTitleLeft->Width());
    const int rightWidth = static_cast<int>(m_pImgTitleRight->Width());
    ui::TileImage(g, m_pImgTitleLeft->Get(),
                  RECT{client.left, client.top, client.left + leftWidth,
                       client.top + static_cast<int>(m_pImgTitleLeft->Height())});
    ui::TileImage(g, m_pImgTitleMid->Get(),
                  RECT{client.left + leftWidth, client.top, client.right - rightWidth,
                       client.top + static_cast<int>(m_pImgTitleMid->Height())});
    ui::TileImage(g, m_pImgTitleRight->Get(),
                  RECT{client.right - rightWidth, client.top, client.right,
                       client.top + static_cast<int>(m_pImgTitleRight->Height())});
    ui::UseSmoothText(g);
    if (!m_strServerName.empty())
        ui::DrawStyledTextAt(g, ui::TextStyle::TitleLabel, L"[ " + m_strServerName + L" ]",
                             static_cast<float>(leftWidth + 5), 4.0f);
    buffer.Present(paint);
}

void LauncherFrame::RegisterHotKeys()
{
    const KeyNameTable table;
    const struct {
        int id;
        const wchar_t* key;
    } hotkeys[] = {{HOTKEY_ID_BOSS, L"screentoggle"}, {HOTKEY_ID_FULLSCREEN, L"fullscreen"}};
    for (const auto& hotkey : hotkeys) {
        const std::wstring text = client::ReadSystemSetting(L"Setting", hotkey.key, L"0");
        if (text.empty())
            continue;
        ::UnregisterHotKey(Handle(), hotkey.id);
        UINT modifiers = 0, key = 0;
        ParseHotKey(table, text, modifiers, key);
        ::RegisterHotKey(Handle(), hotkey.id, modifiers, key);
    }
}

bool LauncherFrame::IsTopParentActive() const
{
    const HWND foreground = ::GetForegroundWindow();
    // A game host that is a popup over the frame (see GameHostEmbedding.h) is the
    // foreground window while the player is in the game page: the frame counts as
    // active then, as it does with a child host.
    return foreground == ::GetLastActivePopup(Handle()) || (m_hGameWnd && foreground == m_hGameWnd);
}

void LauncherFrame::OnHotKey(int id)
{
    switch (id) {
    case HOTKEY_ID_BOSS:
        if (m_nMinimized != 0) {
            // Back from the minimise button: the state it had before, in front.
            ::ShowWindow(Handle(), SW_SHOW);
            if (m_bMaximized)
                OnMaximizeButton();
            else
                OnRestoreButton();
            ::SetForegroundWindow(Handle());
        } else {
            ::ShowWindow(Handle(), ::IsWindowVisible(Handle()) ? SW_HIDE : SW_SHOW);
        }
        break;
    case HOTKEY_ID_FULLSCREEN:
        if (!IsTopParentActive())
            break;
        ToggleFullScreen();
        break;
    default:
        break;
    }
}
