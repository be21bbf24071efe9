#pragma once

#include <memory>

#include "platform/TimerService.h"

namespace platform {

// Timers on the Qt event loop of the thread that made the service; needs a QCoreApplication
// (or QApplication) before the first timer starts.
class QtTimerService final : public TimerService {
public:
    QtTimerService();
    ~QtTimerService() override;
    QtTimerService(const QtTimerService&) = delete;
    QtTimerService& operator=(const QtTimerService&) = delete;

    std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override;
    std::unique_ptr<ReadNotifier> CreateReadNotifier(int fd, std::function<void()> onReadable) override;

    class Dispatcher;

private:
    std::unique_ptr<Dispatcher> dispatcher_;
};

}  // namespace platform
