#pragma once

#include <cstdint>
#include <vector>

#include "platform/TimerService.h"

namespace platform {

// A timer service for tests: time stands still until Advance moves it in virtual milliseconds.
// Due timers fire in time order (equal times in the order they were scheduled), and while it
// drives the tick count, TickCount() reads the virtual time at every call.
class ManualTimerService final : public TimerService {
public:
    explicit ManualTimerService(uint32_t startTick = 0, bool driveTickCount = true);
    ~ManualTimerService() override;
    ManualTimerService(const ManualTimerService&) = delete;
    ManualTimerService& operator=(const ManualTimerService&) = delete;

    std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override;
    // Looked at (poll, no wait) before each timer fires and at the end of every Advance.
    std::unique_ptr<ReadNotifier> CreateReadNotifier(int fd, std::function<void()> onReadable) override;

    // Fires every timer that falls due within the next ms milliseconds, then moves to the end.
    void Advance(uint32_t ms);
    // Virtual milliseconds since construction.
    uint64_t Now() const { return now_; }
    int ActiveTimers() const;
    // Timers made and not yet destroyed, active or not.
    int Timers() const { return static_cast<int>(timers_.size()); }

private:
    class ManualTimer;
    class ManualNotifier;
    ManualTimer* NextDue(uint64_t until) const;
    void PollNotifiers();
    void Publish() const;

    std::vector<ManualTimer*> timers_;
    std::vector<ManualNotifier*> notifiers_;
    uint64_t now_ = 0;
    uint64_t sequence_ = 0;
    uint64_t nextId_ = 0;
    uint32_t startTick_;
    bool driveTickCount_;
};

}  // namespace platform
