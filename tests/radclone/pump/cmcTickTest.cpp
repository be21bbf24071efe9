/*
 * Checks cmcTick's countdown against the ManualTimerService built first, whose counter starts 256
 * ticks below the 32-bit wrap, so 200 ticks cross it. Remaining still falls by the elapsed ticks,
 * and once it reaches zero it stays stopped even after the clock runs almost all the way round.
 * Start(0) does not run.
 */
#include <gtest/gtest.h>

#include "platform/ManualTimerService.h"
#include "radclone/pump/cmcTick.h"

TEST(cmcTick, CountsDownAcrossAWrapOfTheTickCounterAndStopsAtZero) {
    platform::ManualTimerService clock(0xFFFFFF00u);
    cmcTick t;
    EXPECT_EQ(t.Remaining(), 0u);
    EXPECT_FALSE(t.IsRunning());
    t.Start(250);
    clock.Advance(200);  // the counter wraps here
    EXPECT_EQ(t.Remaining(), 50u);
    EXPECT_TRUE(t.IsRunning());
    clock.Advance(49);
    EXPECT_EQ(t.Remaining(), 1u);
    clock.Advance(1);
    EXPECT_EQ(t.Remaining(), 0u);
    EXPECT_FALSE(t.IsRunning());
    clock.Advance(0xFFFFFFF0u);  // long after: stopped stays stopped, not "almost due" again
    EXPECT_EQ(t.Remaining(), 0u);
    t.Start(0);
    EXPECT_EQ(t.Remaining(), 0u);
    EXPECT_FALSE(t.IsRunning());
}
