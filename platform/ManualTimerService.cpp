/*
 * Runs timers on a virtual clock that moves only inside Advance. Each timer and read notifier puts
 * its raw pointer in the service's lists and erases it when destroyed; the service's destructor
 * clears their back pointers so that a later destruction skips the erase. Advance keeps taking the
 * earliest due active timer, moves the clock to it, publishes the tick count, polls the notifiers,
 * fires a copy of the callback and reschedules the timer. Ids rather than pointers find the
 * survivors after a callback, since any callback may destroy any of them.
 */
#include "platform/ManualTimerService.h"

#include <poll.h>

#include <algorithm>

#include "platform/TickCount.h"

namespace platform {

class ManualTimerService::ManualTimer final : public Timer {
public:
    ManualTimer(ManualTimerService* service, uint64_t id, std::function<void()> onTimeout)
        : service_(service), id_(id), onTimeout_(std::move(onTimeout)) {}
    ~ManualTimer() override {
        if (service_) std::erase(service_->timers_, this);
    }
    void Start(int intervalMs) override {
        if (!service_) return;
        // An interval below 1 becomes 1; a timer started at now 5 with 10 is due at 15, and its
        // fresh order_ puts it after timers already due at that time.
        interval_ = std::max(intervalMs, 1);
        due_ = service_->now_ + static_cast<uint64_t>(interval_);
        order_ = ++service_->sequence_;
        active_ = true;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }

    ManualTimerService* service_;
    uint64_t id_;
    std::function<void()> onTimeout_;
    int interval_ = 1;
    uint64_t due_ = 0;
    uint64_t order_ = 0;
    bool active_ = false;
};

class ManualTimerService::ManualNotifier final : public ReadNotifier {
public:
    ManualNotifier(ManualTimerService* service, uint64_t id, int fd, std::function<void()> onReadable)
        : service_(service), id_(id), fd_(fd), onReadable_(std::move(onReadable)) {}
    ~ManualNotifier() override {
        if (service_) std::erase(service_->notifiers_, this);
    }

    ManualTimerService* service_;
    uint64_t id_;
    int fd_;
    std::function<void()> onReadable_;
};

// Publishing at once makes TickCount read startTick before any Advance.
ManualTimerService::ManualTimerService(uint32_t startTick, bool driveTickCount)
    : startTick_(startTick), driveTickCount_(driveTickCount) {
    Publish();
}

ManualTimerService::~ManualTimerService() {
    for (ManualTimer* t : timers_) t->service_ = nullptr;
    for (ManualNotifier* n : notifiers_) n->service_ = nullptr;
    if (driveTickCount_) SetTestTickCount(std::nullopt);
}

std::unique_ptr<Timer> ManualTimerService::CreateTimer(std::function<void()> onTimeout) {
    auto t = std::make_unique<ManualTimer>(this, ++nextId_, std::move(onTimeout));
    timers_.push_back(t.get());
    return t;
}

std::unique_ptr<ReadNotifier> ManualTimerService::CreateReadNotifier(int fd, std::function<void()> onReadable) {
    auto n = std::make_unique<ManualNotifier>(this, ++nextId_, fd, std::move(onReadable));
    notifiers_.push_back(n.get());
    return n;
}

void ManualTimerService::PollNotifiers() {
    std::vector<uint64_t> ids;
    for (ManualNotifier* n : notifiers_) ids.push_back(n->id_);
    for (uint64_t id : ids) {
        // A callback may destroy any notifier, its own included.
        auto alive =
            std::find_if(notifiers_.begin(), notifiers_.end(), [id](ManualNotifier* x) { return x->id_ == id; });
        if (alive == notifiers_.end()) continue;
        pollfd p{(*alive)->fd_, POLLIN, 0};
        // Only a descriptor that polls readable is reported; POLLNVAL marks one that is not open.
        if (::poll(&p, 1, 0) != 1 || (p.revents & POLLNVAL)) continue;
        // Copied so the callback stays alive if it destroys its own notifier.
        auto onReadable = (*alive)->onReadable_;
        onReadable();
    }
}

ManualTimerService::ManualTimer* ManualTimerService::NextDue(uint64_t until) const {
    ManualTimer* best = nullptr;
    for (ManualTimer* t : timers_) {
        if (!t->active_ || t->due_ > until) continue;
        if (!best || t->due_ < best->due_ || (t->due_ == best->due_ && t->order_ < best->order_)) best = t;
    }
    return best;
}

void ManualTimerService::Advance(uint32_t ms) {
    const uint64_t until = now_ + ms;
    while (ManualTimer* t = NextDue(until)) {
        now_ = t->due_;
        Publish();
        PollNotifiers();
        // Looked up again because the notifier callbacks may have stopped, restarted or destroyed
        // the timer found above.
        t = NextDue(now_);
        if (!t) continue;
        const uint64_t id = t->id_;
        const uint64_t order = t->order_;
        // A copy, because the callback may destroy its own timer.
        auto onTimeout = t->onTimeout_;
        onTimeout();
        auto alive = std::find_if(timers_.begin(), timers_.end(), [id](ManualTimer* x) { return x->id_ == id; });
        // An unchanged order_ means the callback did not Start the timer again, so it repeats from
        // its old due time: with interval 10 started at 0, Advance(35) fires it at 10, 20 and 30
        // and leaves it due at 40.
        if (alive != timers_.end() && (*alive)->active_ && (*alive)->order_ == order) {
            (*alive)->due_ += static_cast<uint64_t>((*alive)->interval_);
            (*alive)->order_ = ++sequence_;
        }
    }
    // A callback may itself advance time (a modal loop); time never runs backwards.
    now_ = std::max(now_, until);
    Publish();
    PollNotifiers();
}

int ManualTimerService::ActiveTimers() const {
    return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [](ManualTimer* t) { return t->active_; }));
}

void ManualTimerService::Publish() const {
    // The tick wraps at 32 bits: a startTick of 0xFFFFFFF0 with 32 virtual ms gone publishes 16.
    if (driveTickCount_) SetTestTickCount(static_cast<uint32_t>(startTick_ + now_));
}

}  // namespace platform
