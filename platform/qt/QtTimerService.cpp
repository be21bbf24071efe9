/*
 * Runs timers and read notifiers on the Qt event loop. Every timer is a Qt timer started on the
 * one Dispatcher, whose map turns timer ids back into their QtTimer and calls Fire for each event.
 * A QtTimer removes its id from that map on Stop and on destruction. If the Dispatcher is
 * destroyed first, it orphans the timers still registered, so their later Stop does nothing. Read
 * notifiers are QSocketNotifier children of the Dispatcher, and their deletion is left to the
 * event loop.
 */
#include "platform/qt/QtTimerService.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimerEvent>
#include <unordered_map>

namespace platform {

namespace {
class QtTimer;
}

// One object receives the timer events of every timer, so that a callback that destroys its own
// timer never deletes the QObject that is delivering the event.
class QtTimerService::Dispatcher final : public QObject {
public:
    ~Dispatcher() override;
    std::unordered_map<int, QtTimer*> timers;

protected:
    void timerEvent(QTimerEvent* e) override;
};

namespace {

class QtTimer final : public Timer {
public:
    QtTimer(QtTimerService::Dispatcher* d, std::function<void()> onTimeout)
        : dispatcher_(d), onTimeout_(std::move(onTimeout)) {}
    ~QtTimer() override { Stop(); }
    void Start(int intervalMs) override {
        Stop();
        if (!dispatcher_) return;
        // Negative intervals are clamped to zero. startTimer returns 0 when Qt refuses the timer;
        // then nothing is registered and IsActive stays false.
        id_ = dispatcher_->startTimer(intervalMs < 0 ? 0 : intervalMs, Qt::PreciseTimer);
        if (id_) dispatcher_->timers[id_] = this;
    }
    void Stop() override {
        if (!id_) return;
        if (dispatcher_) {
            dispatcher_->killTimer(id_);
            dispatcher_->timers.erase(id_);
        }
        id_ = 0;
    }
    bool IsActive() const override { return id_ != 0; }
    void Fire() {
        auto onTimeout = onTimeout_;  // the callback may destroy this timer
        onTimeout();
    }
    void Orphan() {
        dispatcher_ = nullptr;
        id_ = 0;
    }

private:
    QtTimerService::Dispatcher* dispatcher_;
    std::function<void()> onTimeout_;
    int id_ = 0;
};

class QtReadNotifier final : public ReadNotifier {
public:
    QtReadNotifier(QObject* parent, int fd, std::function<void()> onReadable)
        : notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, parent)) {
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [onReadable = std::move(onReadable)] {
            auto call = onReadable;  // the callback may destroy this notifier
            call();
        });
    }
    ~QtReadNotifier() override {
        if (!notifier_) return;
        // Possibly inside its own signal: let the event loop delete it.
        notifier_->setEnabled(false);
        QObject::disconnect(notifier_, nullptr, nullptr, nullptr);
        notifier_->deleteLater();
    }

private:
    QPointer<QSocketNotifier> notifier_;
};

}  // namespace

QtTimerService::Dispatcher::~Dispatcher() {
    // Timers still registered may outlive this map. Orphaning them makes their Stop and destructor
    // skip killTimer and erase.
    for (auto& [id, t] : timers) t->Orphan();
}

void QtTimerService::Dispatcher::timerEvent(QTimerEvent* e) {
    // Only registered ids fire. Fire copies the callback first, so the callback may erase this
    // entry or destroy the timer.
    auto it = timers.find(e->timerId());
    if (it != timers.end()) it->second->Fire();
}

QtTimerService::QtTimerService() : dispatcher_(std::make_unique<Dispatcher>()) {}
QtTimerService::~QtTimerService() = default;

std::unique_ptr<Timer> QtTimerService::CreateTimer(std::function<void()> onTimeout) {
    return std::make_unique<QtTimer>(dispatcher_.get(), std::move(onTimeout));
}

std::unique_ptr<ReadNotifier> QtTimerService::CreateReadNotifier(int fd, std::function<void()> onReadable) {
    return std::make_unique<QtReadNotifier>(dispatcher_.get(), fd, std::move(onReadable));
}

}  // namespace platform
