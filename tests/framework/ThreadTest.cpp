// The worker-thread owner: the work runs and is waited for, a stop request
// reaches a worker that waits on it, the owner never goes before its worker, an
// exception in the work ends only the worker, and a worker that sends to a window
// of its owner's thread cannot lock the owner's wait.
#include "framework/Thread.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

TEST(Thread, RunsTheWorkAndJoinWaitsForItsEnd)
{
    std::atomic<int> runs{0};
    fw::Thread worker;
    EXPECT_FALSE(worker.Running());
    EXPECT_TRUE(worker.Join(0)) << "nothing to wait for";
    const fw::ScopedHandle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(release);
    ASSERT_TRUE(worker.Start(
        [&](const fw::StopSignal& stop) {
            ::WaitForSingleObject(release.get(), 30000);
            EXPECT_FALSE(stop.Requested());
            ++runs;
        },
        L"a test worker"));
    EXPECT_TRUE(worker.Running());
    EXPECT_FALSE(worker.Join(20)) << "a bounded wait ends before the worker";
    EXPECT_EQ(runs, 0);
    ::SetEvent(release.get());
    EXPECT_TRUE(worker.Join());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(worker.Running());

    // The same owner runs the next work; a start waits for the worker before it.
    ASSERT_TRUE(worker.Start([&](const fw::StopSignal&) { ::Sleep(200); ++runs; }, L"the first"));
    ASSERT_TRUE(worker.Start([&](const fw::StopSignal&) { runs = runs * 10; }, L"the second"));
    EXPECT_TRUE(worker.Join());
    EXPECT_EQ(runs, 20) << "the second work ran before the first had ended";
}

TEST(Thread, AStopRequestWakesAWorkerThatWaitsOnItAndTheOwnerWaitsForItsEnd)
{
    struct Case {
        const char* name;
        bool explicitStop; // RequestStop and Join, rather than the owner going
    };
    for (const Case c : {Case{"RequestStop, then Join", true}, Case{"the owner goes", false}}) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> stopped{false};
        std::atomic<bool> finished{false};
        {
            fw::Thread worker;
            ASSERT_TRUE(worker.Start(
                [&](const fw::StopSignal& stop) {
                    // Waits as a watcher does, beside a handle that is never signalled.
                    const HANDLE never = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
                    const HANDLE handles[] = {stop.Event(), never};
                    stopped = ::WaitForMultipleObjects(2, handles, FALSE, 30000) == WAIT_OBJECT_0;
                    ::CloseHandle(never);
                    EXPECT_TRUE(stop.WaitFor(0));
                    ::Sleep(100); // the end of the work is waited for, not just the signal
                    finished = true;
                },
                L"a waiting worker"));
            EXPECT_TRUE(worker.Running());
            if (c.explicitStop) {
                worker.RequestStop();
                EXPECT_TRUE(worker.Join(10000));
                EXPECT_TRUE(finished);
            }
        }
        EXPECT_TRUE(stopped) << "the worker's wait did not end by the stop signal";
        EXPECT_TRUE(finished) << "the owner went before its worker";
    }
}

TEST(Thread, AnExceptionLeavingTheWorkEndsOnlyTheWorker)
{
    struct Case {
        const char* name;
        void (*thrower)();
    };
    const Case cases[] = {
        {"a standard exception", [] { throw std::runtime_error("the work failed"); }},
        {"anything else", [] { throw 42; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> after{false};
        fw::Thread worker;
        ASSERT_TRUE(worker.Start(
            [&](const fw::StopSignal&) {
                c.thrower();
                after = true;
            },
            L"a throwing worker"));
        // An exception that crossed the thread's start would end this program.
        EXPECT_TRUE(worker.Join(10000));
        EXPECT_FALSE(after);
        // The owner goes on: its next worker runs.
        std::atomic<bool> next{false};
        ASSERT_TRUE(worker.Start([&](const fw::StopSignal&) { next = true; }, L"the next worker"));
        EXPECT_TRUE(worker.Join(10000));
        EXPECT_TRUE(next);
    }
}

TEST(Thread, ABoundedJoinCanLeaveAWorkerThatOwnsWhatItUsesAndStartTheNext)
{
    // What the left worker uses is its own: shared, not the test's stack.
    struct Own {
        fw::ScopedHandle release{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        fw::ScopedHandle ended{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    };
    const auto own = std::make_shared<Own>();
    ASSERT_TRUE(own->release && own->ended);
    fw::Thread worker;
    // A call that cannot be broken off, as a process's creation: it ignores the stop.
    ASSERT_TRUE(worker.Start(
        [own](const fw::StopSignal&) {
            ::WaitForSingleObject(own->release.get(), 30000);
            ::SetEvent(own->ended.get());
        },
        L"a worker that cannot be stopped"));
    worker.RequestStop();
    EXPECT_FALSE(worker.JoinOrLeave(50));
    EXPECT_FALSE(worker.Running()) << "the owner still holds the worker it left";
    EXPECT_TRUE(worker.Join(0));

    std::atomic<bool> next{false};
    ASSERT_TRUE(worker.Start([&](const fw::StopSignal&) { next = true; }, L"the next worker"));
    EXPECT_TRUE(worker.JoinOrLeave(10000));
    EXPECT_TRUE(next);

    // The worker left behind still runs to its end with what it owns.
    ::SetEvent(own->release.get());
    EXPECT_EQ(::WaitForSingleObject(own->ended.get(), 10000), WAIT_OBJECT_0);
}

// A window of the test's thread that answers WM_APP with 7.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP)
        return 7;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(Thread, AWorkerSendingToAWindowOfTheOwnersThreadDoesNotLockTheOwnersWait)
{
    const testing_support::TestWindow test(L"OrvaneThreadTestWindow", WS_POPUP, RECT{0, 0, 1, 1}, nullptr,
                                           CountingProc);
    const HWND window = test.get();
    ASSERT_TRUE(window);
    std::atomic<LRESULT> answer{0};
    fw::Thread worker;
    ASSERT_TRUE(worker.Start([&](const fw::StopSignal&) { answer = ::SendMessageW(window, WM_APP, 0, 0); },
                             L"a sending worker"));
    // This thread takes no message but through the wait; the worker's send is one.
    EXPECT_TRUE(worker.Join(10000)) << "the wait held the worker's message";
    EXPECT_EQ(answer, 7);
}

} // namespace
