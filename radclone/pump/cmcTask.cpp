#include "radclone/pump/cmcTask.h"

cmcTask::cmcTask(platform::TimerService& timers) : timer_(timers.CreateTimer([this] { Tick(); })) {}

void cmcTask::SetCallback(Callback callback) {
    callback_ = std::move(callback);
}

bool cmcTask::SetInterval(int ms) {
    if (ms < 0) {
        timer_->Stop();
        interval_ = -1;
        stopped_ = true;
        return true;
    }
    interval_ = ms == 0 ? 1 : ms;
    timer_->Start(interval_);
    stopped_ = false;
    return false;
}

void cmcTask::Clear() {
    callback_ = nullptr;
    SetInterval(-1);
}

void cmcTask::Tick() {
    if (destroyOnNextTick_) {
        delete this;
        return;
    }
    if (running_ || !callback_) return;
    running_ = true;
    auto callback = callback_;  // the callback may replace or clear itself
    callback(*this);
    running_ = false;
}

void cmcTask::Dispose(cmcTask* task) {
    if (!task) return;
    // Only a task whose callback is on the stack has to outlive this call; any other is freed at
    // once, so nothing depends on one more tick coming (there is none after the loop ends).
    if (!task->running_) {
        delete task;
        return;
    }
    task->callback_ = nullptr;
    task->destroyOnNextTick_ = true;
    task->SetInterval(1);
}
