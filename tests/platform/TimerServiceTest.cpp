/*
 * Tests ManualTimerService, a timer service whose time moves only when Advance is called. While a
 * service exists, TickCount reads its time plus the starting value given to the constructor;
 * afterwards it reads the real clock again. Started timers repeat at their period, and callbacks
 * may restart, stop or destroy their own timer during Advance. The last test covers the
 * process-wide service pointer that ProcessTimers returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ManualTimerService.h"
#include "platform/TickCount.h"

using platform::ManualTimerService;
using platform::TickCount;
using platform::Timer;

TEST(ManualTimerService, FiresDueTimersInTimeOrderWithTheTickCountAtTheirDueTime) {
    // The tick count starts at 1000, while Now starts at 0.
    ManualTimerService timers(1000);
    std::vector<std::string> log;
    auto a = timers.CreateTimer([&] { log.push_back("a@" + std::to_string(TickCount())); });
    auto b = timers.CreateTimer([&] { log.push_back("b@" + std::to_string(TickCount())); });
    auto c = timers.CreateTimer([&] { log.push_back("c@" + std::to_string(TickCount())); });
    a->Start(10);
    b->Start(4);
    c->Start(10);  // same due time as a, scheduled later
    // At 9 ms, b has fired at 4 and 8, and a and c, due at 10, have not fired yet.
    timers.Advance(9);
    EXPECT_EQ(log, (std::vector<std::string>{"b@1004", "b@1008"}));
    log.clear();
    timers.Advance(3);
    // Timers that come due in the same Advance fire in due-time order. Ties go by start order, and
    // each callback sees TickCount at its own due time.
    EXPECT_EQ(log, (std::vector<std::string>{"a@1010", "c@1010", "b@1012"}));
    EXPECT_EQ(TickCount(), 1012u);
    EXPECT_EQ(timers.Now(), 12u);
    // Timers repeat, so all three are still active after firing.
    EXPECT_EQ(timers.ActiveTimers(), 3);
}

TEST(ManualTimerService, CallbacksMayRestartStopOrDestroyTheirOwnTimer) {
    ManualTimerService timers;
    std::vector<uint64_t> restarted, stopped, destroyed;
    std::unique_ptr<Timer> r, s, d;
    r = timers.CreateTimer([&] {
        restarted.push_back(timers.Now());
        // Restarting from the callback sets a new 7 ms period counted from the firing time: 2, 9,
        // 16.
        r->Start(7);
    });
    s = timers.CreateTimer([&] {
        stopped.push_back(timers.Now());
        if (stopped.size() == 2) s->Stop();
    });
    d = timers.CreateTimer([&] {
        destroyed.push_back(timers.Now());
        // Destroying the timer inside its own callback must be handled by Advance.
        d.reset();
    });
    r->Start(2);
    s->Start(3);
    d->Start(0);  // taken as 1 ms
    timers.Advance(20);
    EXPECT_EQ(restarted, (std::vector<uint64_t>{2, 9, 16}));
    EXPECT_EQ(stopped, (std::vector<uint64_t>{3, 6}));
    EXPECT_EQ(destroyed, (std::vector<uint64_t>{1}));
    // Only d's destruction lowers the count from 3 to 2; the stopped timer s still exists.
    EXPECT_EQ(timers.Timers(), 2);
    EXPECT_FALSE(s->IsActive());
}

TEST(ManualTimerService, TickCountWrapsAndReturnsToTheClockAfterwards) {
    {
        ManualTimerService timers(0xFFFFFFF0u);
        // 0xFFFFFFF0 + 0x20 wraps past 2^32 to 0x10.
        timers.Advance(0x20);
        EXPECT_EQ(TickCount(), 0x10u);
        // SetTestTickCount overrides the tick count while the service exists.
        platform::SetTestTickCount(42);
        EXPECT_EQ(TickCount(), 42u);
    }
    const uint32_t a = TickCount();
    const uint32_t b = TickCount();
    // The unsigned difference stays small even if the real clock wraps between the two reads.
    EXPECT_LE(static_cast<uint32_t>(b - a), 1000u);  // the real clock again, moving forward
}

TEST(ManualTimerService, TimersOutlivingTheServiceAreHarmless) {
    std::unique_ptr<Timer> t;
    {
        ManualTimerService timers;
        t = timers.CreateTimer([] {});
        t->Start(5);
    }
    // Start and Stop after the service is gone must do nothing harmful.
    t->Start(5);
    t->Stop();
    t.reset();
}

TEST(ProcessTimersDeathTest, AskingWithoutAnInstalledServiceIsAnInternalFault) {
    // Without an installed service, ProcessTimers exits with code 3 and this message.
    EXPECT_EXIT(platform::ProcessTimers(), testing::ExitedWithCode(3), "No timer service installed\\.");
    ManualTimerService timers;
    // SetProcessTimers returns the service it replaces, null at first.
    EXPECT_EQ(platform::SetProcessTimers(&timers), nullptr);
    EXPECT_EQ(&platform::ProcessTimers(), &timers);
    EXPECT_EQ(platform::SetProcessTimers(nullptr), &timers);
}
