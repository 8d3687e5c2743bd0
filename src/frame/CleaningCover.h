// Cache cleaning as the player sees it: the cover panel with its spinner over
// the whole frame from the start of a run until the worker reports
// ID_CACHE_CLEAN_DONE to the frame.
#pragma once

#include "framework/Dpi.h"
#include "framework/Thread.h"
#include "ui/CoverPanel.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace frame {

class CleaningCover {
public:
    // Starts the worker for `frame` on `worker`; false when it could not start.
    using WorkerStart = std::function<bool(fw::Thread& worker, HWND frame)>;

    CleaningCover() = default;
    CleaningCover(const CleaningCover&) = delete;
    CleaningCover& operator=(const CleaningCover&) = delete;
    // A run still going is asked to stop and waited for a moment (it stops
    // between two deleted entries); one held longer by a single entry is left to
    // end by itself.
    ~CleaningCover();

    // Creates the cover, hidden, for `frame`.
    void Create(HWND frame, WorkerStart startWorker);
    // Shows the cover over the frame and starts the worker. A worker that cannot
    // start never reports: the run is then over at once. While a run goes on, the
    // cover stays for it.
    void Start();
    // The worker's report: the cover goes.
    void Done();
    // The frame's scale, for the cover's spinner and notice; a cover on show is
    // laid over the frame again.
    void SetScale(fw::Scale scale);

private:
    HWND m_frame = nullptr;
    WorkerStart m_startWorker;
    std::unique_ptr<ui::CoverPanel> m_cover;
    fw::Scale m_scale;
    // A worker was started and has not reported yet.
    bool m_running = false;
    // The worker's work has its own copies of what it uses (the frame's handle).
    fw::Thread m_worker;
};

} // namespace frame
