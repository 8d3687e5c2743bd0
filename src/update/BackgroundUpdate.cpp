#include "update/BackgroundUpdate.h"

#include "update/UpdateTrigger.h"

namespace update {

BackgroundUpdate::~BackgroundUpdate()
{
    // The worker sees the stop between the steps of a download; a call it waits
    // in (a connection, a server that does not answer) ends by its time-outs.
    Stop();
    m_thread.Join();
    // The launcher ends without handing over: the download it checked goes.
    if (m_result.load() == Result::Ready && !m_handedOver)
        m_module.AbandonDownload();
}

bool BackgroundUpdate::Start(HWND window, UINT message)
{
    if (m_window)
        return false;
    m_window = window;
    m_message = message;
    m_module.SetControl(&m_control);
    return m_thread.Start([this](const fw::StopSignal&) { Run(); }, L"the update run");
}

void BackgroundUpdate::Stop()
{
    m_control.Stop();
    m_thread.RequestStop();
}

void BackgroundUpdate::Run()
{
    // The run's own failures are caught and logged inside the update object;
    // anything else ends it as failed, and the window still hears of the end.
    Result result = Result::NoUpdate;
    try {
        const VersionQuestion question = PrepareUpdateRun(m_module);
        if (m_module.CheckVersion(question.base, question.page, question.version)) {
            Post(DownloadStarted);
            if (m_module.DownloadAndCheck(m_module.DownloadUrl()))
                result = Result::Ready;
            else
                result = m_control.StopRequested() ? Result::Stopped : Result::Failed;
        }
    } catch (...) {
        result = Result::Failed;
    }
    m_result.store(result);
    Post(Finished);
}

void BackgroundUpdate::Post(Event event)
{
    // The window may be gone already when the launcher is closing; the message
    // is then dropped, which is all it needs.
    ::PostMessageW(m_window, m_message, event, 0);
}

bool BackgroundUpdate::HandOver()
{
    if (m_result.load() != Result::Ready || m_handedOver)
        return false;
    if (!m_module.HandOver()) {
        m_result.store(Result::Failed);
        return false;
    }
    m_handedOver = true;
    return true;
}

} // namespace update
