// The frame's screenshots: the key and the tray item ask for one; while the page
// is shown, the page's area (without the strip) is copied from the screen a
// moment later, once the notice and the tray menu have left it, and saved as a
// PNG in the player's screenshot folder. The notice says what became of it: saved
// (with a button that shows the file in Explorer), or why there is none.
#pragma once

#include "frame/PageLink.h"
#include "frame/ScreenshotFile.h"
#include "framework/Dpi.h"
#include "ui/ShotNotice.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace frame {

// The frame's timer that takes the screenshot asked for.
constexpr UINT_PTR kScreenshotTimer = 104;

// What the screenshots use outside the frame; each one empty takes the player's.
struct ScreenshotSeams {
    // The folder the files go to (PlayerScreenshotFolder).
    std::function<std::wstring()> folder;
    // The local time a screenshot is named by (GetLocalTime).
    std::function<SYSTEMTIME()> now;
    // Writes a file's bytes (WriteFileWhole).
    WriteFileBytes write;
    // Opens Explorer on a file (ShowFileInFolder).
    std::function<void(const std::wstring& file)> showInFolder;
    // The screen's pixels of an area as a PNG (fw::ScreenAreaAsPng).
    std::function<std::vector<BYTE>(const RECT& area)> capture;
};

// The notice's line instead of a screenshot while the page is in `state`
// (a string id); 0 when the page is shown and a screenshot may be taken.
UINT ScreenshotRefusal(PageState state);
// The notice's line for a save that failed with `error` (a string id).
UINT ScreenshotFailure(DWORD error);

class Screenshots {
public:
    explicit Screenshots(ScreenshotSeams seams = {});
    Screenshots(const Screenshots&) = delete;
    Screenshots& operator=(const Screenshots&) = delete;

    // Makes the notice, owned by `frame`.
    void Create(HWND frame);
    void SetScale(fw::Scale scale);

    // The key or the tray item, with the page in `state` and its area `page`
    // (screen pixels): refused at once with the notice's reason, or the notice
    // hidden and the screenshot taken at kScreenshotTimer.
    void Ask(PageState state, const RECT& page);
    // kScreenshotTimer: the page's area now; nothing is written when the page has
    // gone meanwhile (the notice says why).
    void Take(PageState state, const RECT& page);
    // The notice's button: Explorer on the file last saved.
    void ShowLastInFolder();

    // The file last saved (empty before the first).
    const std::wstring& LastSaved() const { return m_lastSaved; }
    const ui::ShotNotice& Notice() const { return m_notice; }

private:
    // The notice says `line` at the bottom of `page`, in the middle.
    void Tell(UINT line, bool offerOpen, const RECT& page);

    ScreenshotSeams m_seams;
    HWND m_frame = nullptr;
    fw::Scale m_scale;
    ui::ShotNotice m_notice;
    std::wstring m_lastSaved;
};

} // namespace frame
