/*
 * Implements the event manager with three parts: a subscriber list walked in full for each
 * delivery, a queue of posted events drained by a repeating task, and a tree of answer nodes for
 * queries. Unsubscribing only marks an entry; a tick frees marked entries once no delivery is
 * running. Each query hangs a new chain below current_, the slot its caller is about to fill, so
 * queries made while answering nest below that answer. Each answer fills current_ and appends a
 * fresh empty slot after it.
 */
#include "radclone/sheet/cmcEvMan.h"

#include <algorithm>

#include "platform/Fatal.h"

namespace {

cmcEvent MakeEvent(uint8_t type, uint8_t mode, intptr_t value1, intptr_t value2) {
    cmcEvent e;
    e.type = type;
    e.mode = mode;
    e.value1 = value1;
    e.value2 = value2;
    return e;
}

// Appends the terminating zero, so "ab" becomes three bytes and TextOf gives back "ab".
std::vector<uint8_t> TextPayload(std::string_view text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// A null pointer or a length of zero or less gives an empty payload.
std::vector<uint8_t> BytesPayload(const void* bytes, int32_t length) {
    if (!bytes || length <= 0) return {};
    const auto* b = static_cast<const uint8_t*>(bytes);
    return {b, b + length};
}

cmcEvMan* gEvMan = nullptr;

}  // namespace

// root_ is the context outside any query; while current_ is root_, answers are ignored.
cmcEvMan::cmcEvMan(platform::TimerService& timers)
    : root_(std::make_unique<cmcEvAns>()), current_(root_.get()), task_(cmcTask::Create(timers)) {
    task_->SetCallback([this](cmcTask&) { Tick(); });
    task_->SetInterval(kTickMs);
}

cmcEvMan::~cmcEvMan() {
    // The task is stopped before the lists go, so no tick can run on freed members.
    task_->Clear();
    task_.reset();
    queue_.clear();
    subscribers_.clear();
    root_.reset();
}

void cmcEvMan::Subscribe(Callback callback, void* context) {
    if (!callback) return;
    Unsubscribe(callback, context);
    // The newest entry goes to the front. Inserting into a std::list leaves a walk in progress
    // valid, and that walk is already past the front, so a subscriber added during a delivery
    // first sees the next event.
    subscribers_.push_front({callback, context, false});
}

void cmcEvMan::Unsubscribe(Callback callback, void* context) {
    for (Subscriber& s : subscribers_)
        if (s.callback == callback && s.context == context) s.removed = true;
}

// Entries are only marked while anything is delivering, so the walk's position stays valid
// whatever the callbacks do.
void cmcEvMan::Deliver(const cmcEvent& event) {
    ++delivering_;
    for (Subscriber& s : subscribers_)
        if (!s.removed) s.callback(s.context, event);
    --delivering_;
}

void cmcEvMan::SendEvent(uint8_t type, intptr_t value1, intptr_t value2) {
    Deliver(MakeEvent(type, cmcEvent::Sent, value1, value2));
}

void cmcEvMan::SendEventText(uint8_t type, intptr_t value1, intptr_t value2, std::string_view text) {
    cmcEvent e = MakeEvent(type, cmcEvent::Sent, value1, value2);
    e.data = TextPayload(text);
    Deliver(e);
}

void cmcEvMan::Post(cmcEvent&& event) {
    queue_.push_back({std::move(event), false, true});
}

void cmcEvMan::PostEvent(uint8_t type, intptr_t value1, intptr_t value2) {
    Post(MakeEvent(type, cmcEvent::Posted, value1, value2));
}

void cmcEvMan::PostEventText(uint8_t type, intptr_t value1, intptr_t value2, std::string_view text) {
    cmcEvent e = MakeEvent(type, cmcEvent::Posted, value1, value2);
    e.data = TextPayload(text);
    Post(std::move(e));
}

void cmcEvMan::PostEventData(uint8_t type, const void* bytes, int32_t length) {
    cmcEvent e = MakeEvent(type, cmcEvent::Posted, 0, 0);
    e.data = BytesPayload(bytes, length);
    Post(std::move(e));
}

void cmcEvMan::Tick() {
    // Events posted before this tick become eligible.
    for (Queued& q : queue_) q.fresh = false;
    // Events posted during this walk are appended as fresh and wait for the next tick.
    for (Queued& q : queue_) {
        if (q.done || q.fresh) continue;
        Deliver(q.event);
        q.done = true;
    }
    // Entries still fresh were not delivered and stay for the next tick.
    queue_.remove_if([](const Queued& q) { return q.done; });
    // A tick that runs inside a delivery (a modal box pumping timers) must not free entries the
    // outer walk stands on.
    if (delivering_ == 0) subscribers_.remove_if([](const Subscriber& s) { return s.removed; });
}

const cmcEvAns* cmcEvMan::QueryEvent(uint8_t type, intptr_t value1, intptr_t value2) {
    cmcEvAns* context = current_;
    // Replacing the child frees the answers of the previous query made in this context.
    context->child_ = std::make_unique<cmcEvAns>();
    context->child_->parent_ = context;
    current_ = context->child_.get();

    Deliver(MakeEvent(type, cmcEvent::Query, value1, value2));

    // current_ is the empty node after the last answer of this context's chain.
    cmcEvAns* last = current_;
    current_ = context;
    // With no answers, current_ is still the first slot, which is freed.
    if (last == context->child_.get()) {
        context->child_.reset();
        return nullptr;
    }
    // With two answers the chain is A, B, then an empty C: last is C, B drops C, and the query
    // returns A.
    last->prev_->next_.reset();
    return context->child_.get();
}

cmcEvAns* cmcEvMan::NextAnswer() {
    // Returns the current slot for filling and moves current_ to a new empty slot with the same
    // parent, so further answers extend the same chain.
    cmcEvAns* filled = current_;
    filled->next_ = std::make_unique<cmcEvAns>();
    filled->next_->prev_ = filled;
    filled->next_->parent_ = filled->parent_;
    current_ = filled->next_.get();
    return filled;
}

void cmcEvMan::Answer(intptr_t pointer, intptr_t integer) {
    if (current_ == root_.get()) return;
    cmcEvAns* a = NextAnswer();
    a->pointer_ = pointer;
    a->integer_ = integer;
}

void cmcEvMan::AnswerData(const void* bytes, int32_t length) {
    if (current_ == root_.get()) return;
    cmcEvAns* a = NextAnswer();
    a->data_ = BytesPayload(bytes, length);
}

cmcEvMan& EvMan() {
    if (!gEvMan) platform::Fatal("No event manager installed.");
    return *gEvMan;
}

// The previous manager is not deleted; the caller keeps ownership of it.
cmcEvMan* SetEvMan(cmcEvMan* m) {
    cmcEvMan* old = gEvMan;
    gEvMan = m;
    return old;
}
