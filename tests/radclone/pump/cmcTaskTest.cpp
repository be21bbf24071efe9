/*
 * Tests cmcTask, a timer-driven callback holder created through Create against a manual timer
 * service. A negative interval stops the task, and zero is raised to one millisecond. The callback
 * is never entered again while it runs, and a task released by its owner from inside its own
 * callback is only freed after that callback returns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ManualTimerService.h"
#include "radclone/pump/cmcTask.h"

using platform::ManualTimerService;

// Traced: SetInterval(0) at t=5 gives calls at 6 and 7; the second call sets 10, giving 17 and 27;
// the fourth sets −1. SetInterval returns whether the task was running beforehand: false twice
// while stopped, true at the end.
TEST(cmcTask, IntervalsStartStopAndZeroMeansOneMillisecond) {
    ManualTimerService timers;
    auto task = cmcTask::Create(timers);
    std::vector<uint64_t> calls;
    EXPECT_TRUE(task->IsStopped());
    timers.Advance(5);  // no callback, stopped: nothing happens

    // The callback receives the task itself, so it can change its own interval.
    task->SetCallback([&](cmcTask& t) {
        calls.push_back(timers.Now());
        if (calls.size() == 2) t.SetInterval(10);
        if (calls.size() == 4) t.SetInterval(-1);
    });
    EXPECT_FALSE(task->SetInterval(0));
    EXPECT_EQ(task->Interval(), 1);
    timers.Advance(100);
    EXPECT_EQ(calls, (std::vector<uint64_t>{6, 7, 17, 27}));
    EXPECT_TRUE(task->IsStopped());
    EXPECT_EQ(task->Interval(), -1);

    EXPECT_FALSE(task->SetInterval(3));
    task->Clear();
    EXPECT_TRUE(task->IsStopped());
    task->SetInterval(3);
    // Clear removed the callback as well as stopping the timer, so ticks now call nothing.
    timers.Advance(10);  // running without a callback
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_TRUE(task->SetInterval(-7));
}

// The first call pumps timers.Advance(20) itself, as a modal loop would; ticks during it must not
// re-enter, and after it returns the next tick calls again.
TEST(cmcTask, TheCallbackIsNotEnteredAgainWhileItRuns) {
    ManualTimerService timers;
    auto task = cmcTask::Create(timers);
    int entries = 0, depth = 0, maxDepth = 0;
    task->SetCallback([&](cmcTask&) {
        ++entries;
        maxDepth = std::max(maxDepth, ++depth);
        if (entries == 1) timers.Advance(20);  // a modal loop pumping timer events
        --depth;
    });
    task->SetInterval(1);
    timers.Advance(1);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_FALSE(task->IsRunning());
    timers.Advance(1);
    EXPECT_EQ(entries, 2);
}

// Owners let go of tasks in every state; ASan checks that each is freed exactly once.
TEST(cmcTask, DisposalIsImmediateUnlessTheCallbackIsRunning) {
    ManualTimerService timers;
    int calls = 0;
    // Tasks released while stopped (−1) or running (10) go at once: no timer is left and no call
    // follows.
    for (int interval : {-1, 10}) {
        auto task = cmcTask::Create(timers);
        task->SetCallback([&](cmcTask&) { ++calls; });
        task->SetInterval(interval);
    }
    EXPECT_EQ(timers.Timers(), 0);
    timers.Advance(20);
    EXPECT_EQ(calls, 0);

    // The owner is destroyed from inside the task's own callback, with the timer still enabled
    // or already stopped by the callback.
    for (bool stopFirst : {false, true}) {
        struct Owner {
            cmcTask::Ptr task;
        };
        // The owner lives on the heap so the callback can delete it, dropping the only Ptr while
        // the task is running.
        auto* owner = new Owner{cmcTask::Create(timers)};
        int ownerCalls = 0;
        owner->task->SetCallback([&, owner, stopFirst](cmcTask& t) {
            ++ownerCalls;
            if (stopFirst) t.SetInterval(-1);
            delete owner;
        });
        owner->task->SetInterval(5);
        // raw observes the task after its owner is gone. It stays alive, is marked destroy pending
        // with its interval forced to 1 and one timer kept, even when the callback stopped it; the
        // next tick frees it without calling again.
        cmcTask* raw = owner->task.get();
        timers.Advance(5);
        EXPECT_EQ(ownerCalls, 1);
        EXPECT_EQ(timers.Timers(), 1) << stopFirst;
        EXPECT_TRUE(raw->IsDestroyPending());
        EXPECT_EQ(raw->Interval(), 1);
        timers.Advance(50);
        EXPECT_EQ(ownerCalls, 1);
        EXPECT_EQ(timers.Timers(), 0) << stopFirst;
    }
}
