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
    // Every step answers how it ended; none throws. A check that was stopped
    // or found nothing ends the run without an update.
    const VersionQuestion question = PrepareUpdateRun(run.module);
    Result result = Result::NoUpdate;
    if (run.module.CheckVersion(question.base, question.page, question.version).Ok()) {
        // A stop during the check (the player closed the client, or a game
        // started) means no download at all.
        if (run.control.StopRequested()) {
            result = Result::Stopped;
        } else {
            run.Post(DownloadStarted);
            const update::Result download = run.module.DownloadAndCheck(run.module.DownloadUrl());
            const bool stopped =
                download.outcome == update::Outcome::Stopped || run.control.StopRequested();
            result = download.Ok() ? Result::Ready : stopped ? Result::Stopped : Result::Failed;
        }
    }
    run.result.store(result);
    run.Post(Finished);
}

bool BackgroundUpdate::HandOver()
{
    if (m_run->result.load() != Result::Ready || m_handedOver)
        return false;
    if (!m_run->module.HandOver().Ok()) {
        m_run->result.store(Result::Failed);
        return false;
    }
    m_handedOver = true;
    return true;
}

} // namespace update
