#pragma once

#include <functional>
#include <memory>

#include "platform/TimerService.h"

// A periodic callback on the user-interface thread. The callback is never entered again while it
// runs (a modal box inside it may pump timer events), and it may change the interval, stop the
// task, or have its owner destroyed.
class cmcTask final {
public:
    using Callback = std::function<void(cmcTask&)>;
    struct Disposer {
        void operator()(cmcTask* task) const { Dispose(task); }
    };
    using Ptr = std::unique_ptr<cmcTask, Disposer>;

    explicit cmcTask(platform::TimerService& timers);
    static Ptr Create(platform::TimerService& timers) { return Ptr(new cmcTask(timers)); }
    cmcTask(const cmcTask&) = delete;
    cmcTask& operator=(const cmcTask&) = delete;

    void SetCallback(Callback callback);
    // -1 (or any negative) stops; 0 or more starts with that interval, 0 taken as 1 ms.
    // Returns true when the task ended up stopped.
    bool SetInterval(int ms);
    // Removes the callback and stops.
    void Clear();

    int Interval() const { return interval_; }
    bool IsStopped() const { return stopped_; }
    bool IsRunning() const { return running_; }
    bool IsDestroyPending() const { return destroyOnNextTick_; }

    // How an owner lets go of its task: destroyed at once unless its callback is running (the
    // owner is being destroyed from inside it); then cleared and destroyed on its next tick.
    static void Dispose(cmcTask* task);

private:
    ~cmcTask() = default;
    void Tick();

    std::unique_ptr<platform::Timer> timer_;
    Callback callback_;
    int interval_ = -1;
    bool running_ = false;
    bool stopped_ = true;
    bool destroyOnNextTick_ = false;
};
