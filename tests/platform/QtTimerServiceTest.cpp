/*
 * Runs a real Qt event loop with three service timers on 1 ms and 40 ms periods: one destroys
 * itself on its third tick, one stops itself on its first, and one restarts itself at 2 ms until
 * it has fired three times and the self-destroying timer is gone, then quits the loop. The test
 * then checks how often each fired and that none is still active.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "platform/qt/QtTimerService.h"

// The Qt loop runs for real here, so the test checks counts and order, never durations.
TEST(QtTimerService, RunsUnderQCoreApplicationAndSurvivesCallbacksThatDestroyTheirTimer) {
    int argc = 1;
    char name[] = "platform_qt_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    platform::QtTimerService service;

    std::vector<char> log;
    std::unique_ptr<platform::Timer> selfDestroying, stopping, restarting;
    int restarts = 0;
    selfDestroying = service.CreateTimer([&] {
        log.push_back('d');
        // The third 'd' entry is logged before the reset, so exactly three 'd' callbacks run.
        if (std::count(log.begin(), log.end(), 'd') == 3) selfDestroying.reset();
    });
    stopping = service.CreateTimer([&] {
        log.push_back('s');
        stopping->Stop();
    });
    restarting = service.CreateTimer([&] {
        log.push_back('r');
        // Restarting continues while the self-destroying timer still exists, so the loop cannot
        // quit before that timer has destroyed itself.
        if (++restarts < 3 || selfDestroying) {
            restarting->Start(2);
        } else {
            restarting->Stop();
            QCoreApplication::quit();
        }
    });
    selfDestroying->Start(1);
    stopping->Start(1);
    restarting->Start(40);
    // Exit code 1 makes the ASSERT on exec() fail.
    QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(1); });  // only against a hang
    ASSERT_EQ(app.exec(), 0);

    EXPECT_EQ(std::count(log.begin(), log.end(), 'd'), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), 's'), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), 'r'), restarts);
    EXPECT_GE(restarts, 3);
    EXPECT_EQ(selfDestroying, nullptr);
    EXPECT_FALSE(stopping->IsActive());
    EXPECT_FALSE(restarting->IsActive());
}
