// The frame's notification-area icon: the icon with the launcher's title as its
// tip, its menu (show or hide, refresh, clean the cache, sound off or on,
// screenshot, exit: commands to the frame) and its mouse notifications. It comes back by itself after Explorer restarted.
#pragma once

#include "framework/Handles.h"
#include "ui/AppMessages.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace frame {

// The icon's mouse events, which the shell sends to the frame (ui/AppMessages.h).
using ui::WM_TRAYICON_NOTIFY;

class TrayIcon {
public:
    TrayIcon() = default;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon() { Remove(); }

    // Adds the icon for `window`, whose messages then carry its notifications.
    // Marked added even when the shell is not there yet: "TaskbarCreated" adds it then.
    void Add(HWND window);
    void Remove();

    // Answers the icon's own messages sent to the window (its notifications and
    // Explorer's "TaskbarCreated"); false for every other message.
    bool HandleMessage(UINT message, LPARAM lParam);

    // The sound's state, which names the menu's sound item: "取消静音" when off,
    // "静音" otherwise.
    void SetSoundOff(bool soundOff) { m_soundOff = soundOff; }

private:
    // A left click shows the window in front; a right click opens the menu.
    void OnNotify(LPARAM lParam);
    void ShowMenu();

    NOTIFYICONDATAW m_data{};
    fw::ScopedIcon m_icon;
    UINT m_taskbarCreated = 0;
    bool m_added = false;
    bool m_soundOff = false;
};

} // namespace frame
