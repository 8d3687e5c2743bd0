#include "update/BackgroundUpdate.h"

#include "update/LogTexts.h"
#include "update/UpdateLog.h"
#include "update/UpdateTrigger.h"

namespace update {

struct BackgroundUpdate::Shared {
    explicit Shared(FinisherStarter startFinisher) : module(std::move(startFinisher)) {}

    Updater module;
    DownloadControl control;
    HWND window = nullptr;
    UINT message = 0;
    std::atomic<Result> result{Result::Running};

    void Post(Event event) const
    {
        // A run the window has stopped tells it nothing more: the window has no
        // use for it and may be gone, its handle's value perhaps another
        // window's by the time a thread left waiting comes back. A window gone
        // before its stop drops the message, which is all it needs.
        if (!control.StopRequested())
            ::PostMessageW(window, message, event, 0);
    }
};

BackgroundUpdate::BackgroundUpdate(FinisherStarter startFinisher)
    : m_run(std::make_shared<Shared>(std::move(startFinisher)))
{
}

BackgroundUpdate::~BackgroundUpdate()
{
    // The worker sees the stop between its steps, and the stop closes the request
    // it waits in (DownloadControl::Stop), which ends the wait on Windows. Where a
    // wait goes on regardless (Wine's WinINet, a call that cannot be broken off),
    // it may hold the worker far longer than a player who has closed the client
    // may wait for the process to end: after kEndWaitMs it is left, holding its
    // own share of the state it uses.
    Stop();
    if (!m_thread.JoinOrLeave(kEndWaitMs))
        return;
    // The launcher ends without handing over: the download it checked goes.
    if (m_run->result.load() == Result::Ready && !m_handedOver)
        m_run->module.AbandonDownload();
}

bool BackgroundUpdate::Start(HWND window, UINT message)
{
    if (m_run->window)
        return false;
    m_run->window = window;
    m_run->message = message;
    m_run->module.SetControl(&m_run->control);
    return m_thread.Start([run = m_run](const fw::StopSignal&) { Run(*run); }, L"the update run");
}

void BackgroundUpdate::Stop()
{
    m_run->control.Stop();
    m_thread.RequestStop();
}

void BackgroundUpdate::GiveUpCheck()
{
    Stop();
    WriteUpdateLog(logtext::kCheckGivenUp);
    WriteUpdateLog(logtext::kSeparatorLine);
}

BackgroundUpdate::Result BackgroundUpdate::Outcome() const { return m_run->result.load(); }

const DownloadControl& BackgroundUpdate::Progress() const { return m_run->control; }

void BackgroundUpdate::Run(Shared& run)
{
    // The run's own failures are caught and logged inside the update object;
    // anything else ends it as failed, and the window still hears of the end.
    Result result = Result::NoUpdate;
    try {
        const VersionQuestion question = PrepareUpdateRun(run.module);
        if (run.module.CheckVersion(question.base, question.page, question.version)) {
            // A stop during the check (the player closed the client, or a game
            // started) means no download at all.
            if (run.control.StopRequested()) {
                result = Result::Stopped;
            } else {
                run.Post(DownloadStarted);
                if (run.module.DownloadAndCheck(run.module.DownloadUrl()))
                    result = Result::Ready;
                else
                    result = run.control.StopRequested() ? Result::Stopped : Result::Failed;
            }
        }
    } catch (...) {
        result = Result::Failed;
    }
    run.result.store(result);
    run.Post(Finished);
}

bool BackgroundUpdate::HandOver()
{
    if (m_run->result.load() != Result::Ready || m_handedOver)
        return false;
    if (!m_run->module.HandOver()) {
        m_run->result.store(Result::Failed);
        return false;
    }
    m_handedOver = true;
    return true;
}

} // namespace update
