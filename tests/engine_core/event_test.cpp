/*
 * Checks how an event calls its handlers: in order of subscription, from the list as it stood when
 * the raise began, and with nested raises run to their end first. Handlers append to one global
 * log, and a Listener can also unsubscribe another, subscribe a further method or raise again from
 * inside its handler. The last test ties a handler's life to an engine component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Global because FreeHandler has no object to keep a log in; the fixture clears it before each
// test.
std::vector<std::string> gOrder;

struct Listener {
    std::string name;
    Event<void(int)>* event = nullptr;
    Listener* victim = nullptr;
    bool subscribeLate = false;
    bool nest = false;

    void On(int v) {
        gOrder.push_back(name + ":" + std::to_string(v));
        if (victim)
            event->Unsubscribe(victim, &Listener::On);
        if (subscribeLate) {
            // Cleared first so that later raises do not add the same handler again.
            subscribeLate = false;
            event->Subscribe(this, &Listener::Other);
        }
        if (nest) {
            // Must be cleared before the raise below, which calls this handler again and would
            // otherwise recurse without end.
            nest = false;
            event->Raise(v + 100);
        }
    }
    void Other(int v) { gOrder.push_back(name + ".other:" + std::to_string(v)); }
};

void FreeHandler(int v) {
    gOrder.push_back("free:" + std::to_string(v));
}

class Target : public Component {
    PL_COMPONENT(Target, Component, "Test.EventTarget")
public:
    int hits = 0;
    void On(int) { ++hits; }
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { gOrder.clear(); }
    Event<void(int)> ev;
};

}  // namespace

TEST_F(EventTest, EmptyEventDoesNothing) {
    ev.Raise(1);
}

TEST_F(EventTest, HandlersRunInSubscriptionOrder) {
    Listener a{"a"}, b{"b"};
    ev.Subscribe(&a, &Listener::On);
    ev.Subscribe(&FreeHandler);
    ev.Subscribe(&b, &Listener::On);
    ev.Raise(7);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"a:7", "free:7", "b:7"}));
}

TEST_F(EventTest, RaiseUsesListAsItWasWhenItBegan) {
    Listener a{"a"}, b{"b"}, c{"c"};
    a.event = &ev;
    a.victim = &b;  // a unsubscribes b: b still runs in this raise
    c.event = &ev;
    c.subscribeLate = true;  // c subscribes another: it runs only from the next raise
    ev.Subscribe(&a, &Listener::On);
    ev.Subscribe(&b, &Listener::On);
    ev.Subscribe(&c, &Listener::On);
    ev.Raise(1);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"a:1", "b:1", "c:1"}));
    gOrder.clear();
    a.victim = nullptr;
    ev.Raise(2);
    // b is gone since the first raise, and the late handler was added at the end, so it runs after
    // c.
    EXPECT_EQ(gOrder, (std::vector<std::string>{"a:2", "c:2", "c.other:2"}));
}

TEST_F(EventTest, UnsubscribeRemovesOneMatchingEntryAndIgnoresMissing) {
    Listener a{"a"}, b{"b"};
    ev.Subscribe(&a, &Listener::On);
    ev.Subscribe(&a, &Listener::On);
    ev.Unsubscribe(&b, &Listener::On);     // not subscribed
    ev.Unsubscribe(&a, &Listener::Other);  // same target, other method
    // a is subscribed twice with the same method and only one of the two goes, so the raise still
    // logs it once.
    ev.Unsubscribe(&a, &Listener::On);
    ev.Raise(3);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"a:3"}));
    EXPECT_EQ(ev.Count(), 1u);
}

TEST_F(EventTest, NestedRaiseCompletesBeforeOuterContinues) {
    Listener a{"a"}, b{"b"};
    a.event = &ev;
    a.nest = true;
    ev.Subscribe(&a, &Listener::On);
    ev.Subscribe(&b, &Listener::On);
    ev.Raise(1);
    // a raises 101 while handling 1, so b hears 101 before it hears 1.
    EXPECT_EQ(gOrder, (std::vector<std::string>{"a:1", "a:101", "b:101", "b:1"}));
}

TEST_F(EventTest, DestroyedComponentIsSkipped) {
    Engine eng;
    Log::SetConsole(false);
    auto* t = eng.CreateGameObject("t")->AddComponent<Target>();
    ev.Subscribe(t, &Target::On);
    ev.Raise(1);
    EXPECT_EQ(t->hits, 1);
    eng.Destroy(t->gameObject());
    // Destroy is followed by a Step before the event is raised again. The component is gone by
    // then, so its hit count is not read after this.
    eng.Step();
    ev.Raise(2);  // must not touch freed memory (the sanitizer build checks)
    Log::SetConsole(true);
}
