#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string_view>

#include "platform/TimerService.h"
#include "radclone/pump/cmcTask.h"
#include "radclone/sheet/cmcEvAns.h"
#include "radclone/sheet/cmcEvent.h"

// The program-wide event manager. Every subscriber sees every event, most recent subscriber
// first, and picks the types it knows (EventNumbers.h). Sent events and queries are delivered at
// once; posted events on a later tick, in posting order. Subscribers may subscribe, unsubscribe,
// send, post and query while they handle an event.
class cmcEvMan final {
public:
    using Callback = void (*)(void* context, const cmcEvent& event);

    explicit cmcEvMan(platform::TimerService& timers);
    ~cmcEvMan();
    cmcEvMan(const cmcEvMan&) = delete;
    cmcEvMan& operator=(const cmcEvMan&) = delete;

    // A callback already subscribed with the same context moves to the front instead.
    void Subscribe(Callback callback, void* context);
    // Takes effect at once; the entry is freed at the end of a later tick.
    void Unsubscribe(Callback callback, void* context);

    void SendEvent(uint8_t type, intptr_t value1 = 0, intptr_t value2 = 0);
    void SendEventText(uint8_t type, intptr_t value1, intptr_t value2, std::string_view text);
    void PostEvent(uint8_t type, intptr_t value1 = 0, intptr_t value2 = 0);
    void PostEventText(uint8_t type, intptr_t value1, intptr_t value2, std::string_view text);
    void PostEventData(uint8_t type, const void* bytes, int32_t length);

    // The first answer, or nullptr when nobody answered. The answers stay valid until the next
    // query made in the same context.
    const cmcEvAns* QueryEvent(uint8_t type, intptr_t value1 = 0, intptr_t value2 = 0);
    // For a subscriber handling a query; ignored outside one.
    void Answer(intptr_t pointer, intptr_t integer);
    void AnswerData(const void* bytes, int32_t length);

    int QueuedEvents() const { return static_cast<int>(queue_.size()); }
    // Live and removed entries not yet freed.
    int SubscriberEntries() const { return static_cast<int>(subscribers_.size()); }

    static constexpr int kTickMs = 10;

private:
    struct Subscriber {
        Callback callback;
        void* context;
        bool removed;
    };
    struct Queued {
        cmcEvent event;
        bool done;
        bool fresh;
    };

    void Tick();
    void Deliver(const cmcEvent& event);
    void Post(cmcEvent&& event);
    cmcEvAns* NextAnswer();

    std::list<Subscriber> subscribers_;
    std::list<Queued> queue_;
    std::unique_ptr<cmcEvAns> root_;
    cmcEvAns* current_;
    int delivering_ = 0;
    cmcTask::Ptr task_;
};

// The manager of the process, installed by the program at start-up or by a test. Asking for it
// when none is installed is an internal fault.
cmcEvMan& EvMan();
// Installs m (not owned) and returns the previous one; nullptr uninstalls.
cmcEvMan* SetEvMan(cmcEvMan* m);
