/*
 * Turns a screenshot request into a delayed capture and reports how it ended. Ask either refuses
 * at once, based on the page state, or hides the notice and starts kScreenshotTimer on the frame,
 * so Create must run before it. The frame's timer handler then calls Take. Take stops the timer,
 * checks the state again, captures the page, saves through the seams and places the notice at the
 * bottom centre of the page. The seams left empty are filled with the player's defaults when the
 * object is built.
 */
#include "frame/Screenshots.h"

#include "framework/ScreenCapture.h"
#include "framework/Strings.h"
#include "resource.h"

namespace frame {

namespace {

// How long after the request the screen is copied: the notice just hidden and
// the tray menu just closed leave the page's area only once the windows below
// have painted again (the game host's in its own process).
constexpr UINT kTakeAfterMs = 200;
// The notice's distance from the page's bottom edge, in design units.
constexpr int kNoticeMargin = 24;

// Filling every empty seam here means no later call reaches an empty std::function.
ScreenshotSeams WithPlayersDefaults(ScreenshotSeams seams)
{
    if (!seams.folder)
        seams.folder = PlayerScreenshotFolder;
    if (!seams.now)
        seams.now = [] {
            SYSTEMTIME now{};
            ::GetLocalTime(&now);
            return now;
        };
    if (!seams.write)
        seams.write = WriteFileWhole;
    if (!seams.showInFolder)
        seams.showInFolder = ShowFileInFolder;
    if (!seams.capture)
        seams.capture = fw::ScreenAreaAsPng;
    return seams;
}

} // namespace

UINT ScreenshotRefusal(PageState state)
{
    switch (state) {
    case PageState::Shown:
        return 0;
    case PageState::Starting:
        return IDS_SHOT_PAGE_STARTING;
    case PageState::NotStarted:
        return IDS_SHOT_PAGE_NOT_STARTED;
    case PageState::Hung:
        return IDS_SHOT_PAGE_HUNG;
    case PageState::Stopped:
        return IDS_SHOT_PAGE_STOPPED;
    }
    // A value outside the listed states gets the stopped line.
    return IDS_SHOT_PAGE_STOPPED;
}

UINT ScreenshotFailure(DWORD error)
{
    // Only the two disk-full codes get their own line; anything else, including an empty capture
    // or all names taken, reads as a failed write.
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? IDS_SHOT_DISK_FULL : IDS_SHOT_WRITE_FAILED;
}

Screenshots::Screenshots(ScreenshotSeams seams) : m_seams(WithPlayersDefaults(std::move(seams))) {}

void Screenshots::Create(HWND frame)
{
    m_frame = frame;
    m_notice.Create(frame);
    m_notice.SetScale(m_scale);
}

void Screenshots::SetScale(fw::Scale scale)
{
    m_scale = scale;
    m_notice.SetScale(scale);
}

void Screenshots::Ask(PageState state, const RECT& page)
{
    if (const UINT refusal = ScreenshotRefusal(state)) {
        Tell(refusal, false, page);
        return;
    }
    // The notice is hidden before the delay so that it is not in the copied pixels.
    m_notice.Hide();
    ::SetTimer(m_frame, kScreenshotTimer, kTakeAfterMs, nullptr);
}

void Screenshots::Take(PageState state, const RECT& page)
{
    ::KillTimer(m_frame, kScreenshotTimer);
    // The page may have hung or stopped during the delay, so the state is checked again.
    if (const UINT refusal = ScreenshotRefusal(state)) {
        Tell(refusal, false, page);
        return;
    }
    const std::vector<BYTE> png = m_seams.capture(page);
    // An empty capture saves nothing and is reported as ERROR_INVALID_DATA.
    const SavedScreenshot saved = png.empty()
                                      ? SavedScreenshot{ERROR_INVALID_DATA, {}}
                                      : SaveScreenshot(m_seams.folder(), m_seams.now(), png, m_seams.write);
    if (saved.error != ERROR_SUCCESS) {
        Tell(ScreenshotFailure(saved.error), false, page);
        return;
    }
    // This is set only on success, so the button always opens the last file actually written.
    m_lastSaved = saved.path;
    Tell(IDS_SHOT_SAVED, true, page);
}

void Screenshots::ShowLastInFolder()
{
    if (!m_lastSaved.empty())
        m_seams.showInFolder(m_lastSaved);
}

void Screenshots::Tell(UINT line, bool offerOpen, const RECT& page)
{
    const SIZE size = ui::ShotNotice::SizeAt(m_scale);
    // With page left 100, right 1100 and a notice 300 wide, left = 100 + (1000 - 300) / 2 = 450;
    // at scale 1.5 the 24-unit margin is 36 pixels.
    const int left = page.left + (page.right - page.left - size.cx) / 2;
    const int top = page.bottom - m_scale.Px(kNoticeMargin) - size.cy;
    m_notice.Say(fw::LoadResString(line), offerOpen, RECT{left, top, left + size.cx, top + size.cy});
}

} // namespace frame
