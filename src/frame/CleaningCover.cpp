/*
 * Shows a cover with a spinner over the frame while a cleaning worker runs. Start lays the cover
 * over the frame, starts the spinner timer and launches the worker through the callback given to
 * Create. Done stops the spinner and hides the cover. It is called on the worker's report, or at
 * once when the worker fails to start. m_running keeps a second Start from launching a second
 * worker.
 */
#include "frame/CleaningCover.h"

namespace frame {

namespace {
// How long a frame that ends waits for a cleaning run to stop.
constexpr DWORD kWorkerStopLimitMs = 1000;
} // namespace

CleaningCover::~CleaningCover()
{
    // The stop is requested first so that the worker breaks out at its next check, instead of the
    // join running out its one-second limit.
    m_worker.RequestStop();
    m_worker.JoinOrLeave(kWorkerStopLimitMs);
}

void CleaningCover::Create(HWND frame, WorkerStart startWorker)
{
    m_frame = frame;
    m_startWorker = std::move(startWorker);
    m_cover = std::make_unique<ui::CoverPanel>();
    if (m_cover->Create(frame)) {
        ::ShowWindow(m_cover->Handle(), SW_HIDE);
        // A scale set before Create was only stored in m_scale; it reaches the cover here.
        m_cover->SetScale(m_scale);
    }
}

void CleaningCover::SetScale(fw::Scale scale)
{
    m_scale = scale;
    if (!m_cover || !m_cover->IsWindow())
        return;
    m_cover->SetScale(scale);
    if (::IsWindowVisible(m_cover->Handle())) {
        RECT frame{};
        ::GetWindowRect(m_frame, &frame);
        ::SetWindowPos(m_cover->Handle(), nullptr, frame.left, frame.top, frame.right - frame.left,
                       frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CleaningCover::Start()
{
    if (!m_cover || !m_cover->IsWindow())
        return;
    RECT frame{};
    ::GetWindowRect(m_frame, &frame);
    ::SetWindowPos(m_cover->Handle(), nullptr, frame.left, frame.top, frame.right - frame.left,
                   frame.bottom - frame.top, SWP_NOZORDER);
    m_cover->SetTimer(ui::TIMER_SPINNER, 200);
    ::ShowWindow(m_cover->Handle(), SW_SHOW);
    // A Start during a run shows the cover again but leaves the running worker alone.
    if (m_running)
        return;
    m_running = m_startWorker && m_startWorker(m_worker, m_frame);
    // A worker that fails to start never sends its report, so the cover is hidden here.
    if (!m_running)
        Done();
}

void CleaningCover::Done()
{
    m_running = false;
    if (!m_cover || !m_cover->IsWindow())
        return;
    m_cover->KillTimer(ui::TIMER_SPINNER);
    ::ShowWindow(m_cover->Handle(), SW_HIDE);
}

} // namespace frame
