#pragma once

#include <functional>
#include <memory>

namespace platform {

// A periodic timer on the user-interface thread. The callback may start, stop or destroy the
// timer that called it.
class Timer {
public:
    virtual ~Timer() = default;
    // (Re)starts the timer: the first call comes intervalMs after this call, then every intervalMs.
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// Calls back on the user-interface thread while a descriptor has input to read, or has hung up.
// The callback may destroy the notifier that called it.
class ReadNotifier {
public:
    virtual ~ReadNotifier() = default;
};

// Makes timers. Production: QtTimerService on the Qt event loop; tests: ManualTimerService.
// Every timer must be destroyed before the service that made it.
class TimerService {
public:
    virtual ~TimerService() = default;
    virtual std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) = 0;
    // Nothing when the service cannot watch descriptors: the caller then polls on its timer.
    virtual std::unique_ptr<ReadNotifier> CreateReadNotifier(int fd, std::function<void()> onReadable) {
        (void)fd;
        (void)onReadable;
        return nullptr;
    }
};

// The service of the process, installed by the program at start-up (QtTimerService) or by a test.
// Asking for it when none is installed is an internal fault.
TimerService& ProcessTimers();
// Installs t (not owned) and returns the previous one; nullptr uninstalls.
TimerService* SetProcessTimers(TimerService* t);

}  // namespace platform
