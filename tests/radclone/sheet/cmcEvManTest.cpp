/*
 * Tests the event manager on a manual timer service, so each test decides when a tick happens by
 * advancing the timers. Each Sub writes its name and the event type into the fixture's one log,
 * which gives a single record of who was called and in what order. Sent events and queries are
 * delivered at once, the most recent subscriber first. Posted events wait for the next tick
 * (kTickMs). The tests also cover changing the subscriber list during delivery, a tick nested
 * inside a delivery, nested queries with their chains of answers, destruction of a manager, and
 * installing the process-wide manager.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ManualTimerService.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/cmcEvMan.h"

namespace {

// One subscriber; log points at the fixture's shared log, and onEvent is an optional hook that
// runs after the entry is logged.
struct Sub {
    std::string name;
    std::vector<std::string>* log;
    std::function<void(const cmcEvent&)> onEvent;

    // Passed to Subscribe together with the Sub as its context; a delivery of type 4 to "a" logs
    // "a4".
    static void Callback(void* context, const cmcEvent& e) {
        auto* s = static_cast<Sub*>(context);
        s->log->push_back(s->name + std::to_string(e.type));
        if (s->onEvent) s->onEvent(e);
    }
};

class EventManager : public testing::Test {
protected:
    // Each Sub is held by a unique_ptr so its address stays put as subs grows, because the manager
    // keeps it as the raw context pointer.
    Sub& Add(const std::string& name, std::function<void(const cmcEvent&)> onEvent = {}) {
        subs.push_back(std::make_unique<Sub>(Sub{name, &log, std::move(onEvent)}));
        man.Subscribe(&Sub::Callback, subs.back().get());
        return *subs.back();
    }
    void Unsubscribe(Sub& s) { man.Unsubscribe(&Sub::Callback, &s); }
    // Hands back what was logged and leaves the log empty, so each expectation sees only the
    // deliveries made since the last Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    platform::ManualTimerService timers;
    cmcEvMan man{timers};
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Sub>> subs;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(EventManager, SendReachesTheMostRecentSubscriberFirstWithPointerSizedValuesAndText) {
    cmcEvent seen;
    Sub& a = Add("a", [&](const cmcEvent& e) { seen = e; });
    Add("b");
    // Subscribing a again leaves one entry for it, now in front, which is why "a4" comes before
    // "b4" even though b was added later.
    man.Subscribe(&Sub::Callback, &a);  // again: one live entry, now in front
    man.Subscribe(nullptr, &a);
    // The value is wider than 32 bits, so the check on value1 shows that the whole pointer-sized
    // value is carried.
    const intptr_t big = static_cast<intptr_t>(0x7ABCDEF012345678LL);
    man.SendEventText(EvNo::StatusText, big, -5, "Ready");
    EXPECT_EQ(Take(), (Log{"a4", "b4"}));
    EXPECT_EQ(seen.mode, cmcEvent::Sent);
    EXPECT_EQ(seen.value1, big);
    EXPECT_EQ(seen.value2, -5);
    EXPECT_EQ(seen.Text(), "Ready");
    // "Ready" has 5 characters plus the terminating zero, so 6 bytes.
    EXPECT_EQ(seen.data.size(), 6u) << "texts carry their terminating zero";

    int object = 0;
    // Ref passes a pointer as value2; an event without data leaves data empty, and Text() returns
    // "".
    man.SendEvent(EvNo::ObjectDestroyed, 0, cmcEvent::Ref(&object));
    EXPECT_EQ(seen.Object2<int>(), &object);
    EXPECT_TRUE(seen.data.empty());
    EXPECT_EQ(seen.Text(), "");
}

TEST_F(EventManager, PostedEventsArriveOnALaterTickInPostingOrder) {
    std::vector<uint8_t> payload;
    Add("a", [&](const cmcEvent& e) {
        EXPECT_EQ(e.mode, e.type == EvNo::MenusReread ? cmcEvent::Sent : cmcEvent::Posted);
        if (e.type == EvNo::ShowAbout) man.PostEvent(EvNo::TreeBankImages);  // next tick
        if (e.type == EvNo::CursorMoved) payload = e.data;
    });
    man.PostEvent(EvNo::ShowAbout);
    const uint8_t cell[] = {3, 0, 7, 0};
    man.PostEventData(EvNo::CursorMoved, cell, 4);
    man.PostEventText(EvNo::TreeRenameBank, 0, 2, "Bank 3");
    // A sent event is delivered at once, while the three posted ones stay queued, so the log holds
    // only "a9".
    man.SendEvent(EvNo::MenusReread);
    EXPECT_EQ(Take(), (Log{"a9"}));
    timers.Advance(cmcEvMan::kTickMs - 1);
    EXPECT_TRUE(log.empty());
    timers.Advance(1);
    EXPECT_EQ(Take(), (Log{"a3", "a19", "a35"}));
    EXPECT_EQ(payload, (std::vector<uint8_t>{3, 0, 7, 0}));
    // The event posted by the ShowAbout handler during this tick is held for the next tick, not
    // delivered within this one.
    EXPECT_EQ(man.QueuedEvents(), 1);
    timers.Advance(cmcEvMan::kTickMs);
    EXPECT_EQ(Take(), (Log{"a34"}));
    EXPECT_EQ(man.QueuedEvents(), 0);
}

// Subscribers that change the list while an event is on its way: removed entries are skipped at
// once (later events of the same tick included), new ones start with the next event.
TEST_F(EventManager, SubscribersMayUnsubscribeThemselvesOrOthersAndSubscribeWhileCalled) {
    // late starts out unsubscribed at subs[0]; self is subs[1], so its handler unsubscribes
    // itself. Newest first, the order is o, c, s. Event 1: o removes c and adds late, c is
    // skipped, s logs and leaves. Event 2 reaches n, then o.
    Sub* c = nullptr;
    Sub& late = *subs.emplace_back(std::make_unique<Sub>(Sub{"n", &log, {}}));
    Sub& self = Add("s", [&](const cmcEvent&) { Unsubscribe(*subs[1]); });
    c = &Add("c");
    Add("o", [&](const cmcEvent& e) {
        if (e.type == 1) {
            Unsubscribe(*c);
            man.Subscribe(&Sub::Callback, &late);
        }
    });
    man.PostEvent(1);
    man.PostEvent(2);
    timers.Advance(cmcEvMan::kTickMs);
    EXPECT_EQ(Take(), (Log{"o1", "s1", "n2", "o2"}));
    (void)self;
    // Only the entries for late and o are left once the tick ends.
    EXPECT_EQ(man.SubscriberEntries(), 2) << "removed entries are freed at the end of the tick";
}

// A handler that pumps timer events (a modal box) while the manager is delivering: the nested
// tick must not free entries the outer walk still stands on.
TEST_F(EventManager, ATickInsideADeliveryDoesNotFreeEntriesUnderTheWalk) {
    // a subscribes last, so it is called first with event 9. It removes b and c, posts 3, and runs
    // a tick inside its own delivery, which delivers 3 to a alone.
    Sub& c = Add("c");
    Sub& b = Add("b");
    Add("a", [&](const cmcEvent& e) {
        if (e.type != 9) return;
        Unsubscribe(b);
        Unsubscribe(c);
        man.PostEvent(3);
        timers.Advance(cmcEvMan::kTickMs);
    });
    man.SendEvent(9);
    EXPECT_EQ(Take(), (Log{"a9", "a3"}));
    // The nested tick keeps the removed entries for b and c, because the outer walk is still on
    // them; they are freed only by the next tick.
    EXPECT_EQ(man.SubscriberEntries(), 3);
    timers.Advance(cmcEvMan::kTickMs);
    EXPECT_EQ(man.SubscriberEntries(), 1);
}

TEST_F(EventManager, QueriesCollectAnswersInOrderAndNestInsideAnswers) {
    // With no subscribers a query has no answers and returns nullptr.
    EXPECT_EQ(man.QueryEvent(EvNo::QueryTreeCaption), nullptr);
    man.Answer(1, 2);  // outside a query: ignored
    EXPECT_EQ(man.QueryEvent(EvNo::QueryTreeCaption), nullptr);

    const cmcEvAns* inner = nullptr;
    // x is added before y, so y is called first. Per the log, y handles 25 and asks 30 between its
    // two answers, and x answers 30 with "Bank A" (6 characters plus a zero, so 7 bytes). The
    // nested answer stays on the inner chain and does not join the outer one.
    Add("x", [&](const cmcEvent& e) {
        if (e.type == EvNo::QueryBankFirstChannel) man.AnswerData("Bank A", 7);
    });
    Add("y", [&](const cmcEvent& e) {
        if (e.type != EvNo::QueryTreeCaption) return;
        EXPECT_EQ(e.mode, cmcEvent::Query);
        man.Answer(cmcEvent::Ref(&inner), 1);
        inner = man.QueryEvent(EvNo::QueryBankFirstChannel);  // nested context below the next answer
        man.Answer(0, 2);
    });
    const cmcEvAns* first = man.QueryEvent(EvNo::QueryTreeCaption, 5, 6);
    EXPECT_EQ(Take(), (Log{"y25", "y30", "x30", "x25"}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Pointer(), cmcEvent::Ref(&inner));
    EXPECT_EQ(first->Integer(), 1);
    ASSERT_NE(first->Next(), nullptr);
    EXPECT_EQ(first->Next()->Integer(), 2);
    EXPECT_EQ(first->Next()->Next(), nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Text(), "Bank A");
    EXPECT_EQ(inner->Data().size(), 7u);
    EXPECT_EQ(inner->Next(), nullptr);

    // Asking again builds a new chain with one answer, so the earlier answers do not carry over.
    const cmcEvAns* again = man.QueryEvent(EvNo::QueryBankFirstChannel);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Text(), "Bank A");
    EXPECT_EQ(again->Next(), nullptr);
}

TEST_F(EventManager, DestructionDropsQueuedEventsAndSubscribers) {
    // A second manager on the same timers; after it is destroyed, its queued events never arrive,
    // and only the fixture's timer is left.
    auto own = std::make_unique<cmcEvMan>(timers);
    Sub s{"s", &log, {}};
    own->Subscribe(&Sub::Callback, &s);
    own->PostEventText(EvNo::DebugText, 0, 0, "never delivered");
    for (int i = 0; i < 1000; ++i) own->PostEvent(EvNo::EepromDebugRedraw);
    own.reset();
    timers.Advance(100);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(timers.Timers(), 1);  // only the fixture's manager
}

TEST(EvManDeathTest, TheProcessManagerMustBeInstalled) {
    // Before a manager is installed, EvMan() ends the process with code 3 and this message.
    // SetEvMan returns the manager it replaces.
    EXPECT_EXIT(EvMan(), testing::ExitedWithCode(3), "No event manager installed\\.");
    platform::ManualTimerService timers;
    cmcEvMan m(timers);
    EXPECT_EQ(SetEvMan(&m), nullptr);
    EXPECT_EQ(&EvMan(), &m);
    EXPECT_EQ(SetEvMan(nullptr), &m);
}
