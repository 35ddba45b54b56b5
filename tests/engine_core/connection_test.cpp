/*
 * Checks the two owners of event subscriptions: Connection, which holds one, and Connections,
 * which holds a group. Recorders write "name:value" to a shared log, so each test raises an event
 * and compares the log to see who was called and in what order. The tests cover when a
 * subscription ends: at scope exit, on move, by hand, during a raise, or because the event itself
 * went first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event.h"

using namespace engine;

namespace {

// Logs first and cuts afterwards, so a handler that disconnects itself still leaves its entry for
// that raise.
struct Recorder {
    std::vector<std::string>* log = nullptr;
    std::string name;
    Connection* cut = nullptr;      // disconnected by this handler during a raise
    Connections* cutAll = nullptr;  // emptied by this handler during a raise
    void On(int v) {
        log->push_back(name + ":" + std::to_string(v));
        if (cut)
            cut->Disconnect();
        if (cutAll)
            cutAll->DisconnectAll();
    }
};

class ConnectionTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    // The recorders keep a pointer to the fixture's log, and the event keeps pointers to the
    // recorders. As fixture members they all outlive the connections local to a test.
    Recorder a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
    Event<void(int)> ev;
};

}  // namespace

TEST_F(ConnectionTest, EndsWithItsScope) {
    {
        Connection conn = ev.Connect(&a, &Recorder::On);
        EXPECT_TRUE(conn.connected());
        ev.Raise(1);
    }
    ev.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
    EXPECT_TRUE(ev.Empty());
}

TEST_F(ConnectionTest, MovedConnectionKeepsTheHandlerAndTheOldOneIsInert) {
    Connection first = ev.Connect(&a, &Recorder::On);
    Connection second = std::move(first);
    EXPECT_FALSE(first.connected());
    first.Disconnect();
    ev.Raise(1);
    // Assigning over a live connection ends a's subscription before b's takes its place, so the
    // second raise logs only "b:2".
    second = ev.Connect(&b, &Recorder::On);  // reassigning ends the earlier handler
    ev.Raise(2);
    second.Disconnect();
    ev.Raise(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:2"}));
}

TEST_F(ConnectionTest, DisconnectTwiceIsHarmless) {
    Connection conn = ev.Connect(&a, &Recorder::On);
    // A plain subscription that no connection owns; it must survive both disconnects of a.
    ev.Subscribe(&b, &Recorder::On);
    conn.Disconnect();
    conn.Disconnect();
    EXPECT_FALSE(conn.connected());
    ev.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b:1"}));
    EXPECT_EQ(ev.Count(), 1u);
}

// Like Unsubscribe: a raise calls the handlers present when it began, so a cut made during a
// raise takes effect from the next one.
TEST_F(ConnectionTest, DisconnectDuringARaiseTakesEffectFromTheNextRaise) {
    // Connected as b, a, c, so b runs before the handler it cuts.
    Connection cb = ev.Connect(&b, &Recorder::On);
    Connection ca = ev.Connect(&a, &Recorder::On);
    Connection cc = ev.Connect(&c, &Recorder::On);
    // b runs first and cuts c (later in the list), then itself.
    b.cut = &cc;
    ev.Raise(1);
    // By now c is gone. b cuts itself in the second raise but still logs "b:2", which leaves only
    // a for the third.
    b.cut = &cb;
    ev.Raise(2);
    ev.Raise(3);
    EXPECT_EQ(log, (std::vector<std::string>{"b:1", "a:1", "c:1", "b:2", "a:2", "a:3"}));
    EXPECT_FALSE(cc.connected());
    EXPECT_FALSE(cb.connected());
    EXPECT_TRUE(ca.connected());
}

TEST_F(ConnectionTest, EventDestroyedFirstLeavesConnectionsDisconnected) {
    Connection conn;
    Connections group;
    {
        Event<void(int)> shortLived;
        conn = shortLived.Connect(&a, &Recorder::On);
        // The group subscribes to the same short-lived event, so both kinds of owner have to
        // notice its end.
        group.Connect(shortLived, &b, &Recorder::On);
        shortLived.Raise(1);
    }
    EXPECT_FALSE(conn.connected());
    conn.Disconnect();
    group.DisconnectAll();  // must not touch the destroyed event
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
}

TEST_F(ConnectionTest, UnsubscribeOfAConnectedHandlerDisconnectsIt) {
    Connection conn = ev.Connect(&a, &Recorder::On);
    ev.Unsubscribe(&a, &Recorder::On);
    EXPECT_FALSE(conn.connected());
    Connection other = ev.Connect(&b, &Recorder::On);
    // Clear must reach the owners too: b's connection reports disconnected although nobody called
    // Disconnect on it.
    ev.Clear();
    EXPECT_FALSE(other.connected());
    ev.Raise(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(ConnectionTest, GroupEndsEverySubscriptionPastItsInlineRoom) {
    Event<void(int)> other;
    // Five more than the inline room, so the group has to grow past it. The vector is sized once
    // and not changed later, which keeps the recorder addresses valid for the event.
    std::vector<Recorder> many(Connections::kInline + 5, Recorder{&log, "m"});
    {
        Connections group;
        for (Recorder& r : many)
            group.Connect(ev, &r, &Recorder::On);
        group.Connect(other, &a, &Recorder::On);
        // The extra one is a's subscription to the other event, which is why ev itself counts one
        // fewer.
        EXPECT_EQ(group.size(), many.size() + 1);
        EXPECT_EQ(ev.Count(), many.size());
        ev.Raise(1);
        EXPECT_EQ(log.size(), many.size());
        group.DisconnectAll();
        EXPECT_TRUE(group.empty());
        EXPECT_TRUE(ev.Empty());
        EXPECT_TRUE(other.Empty());
        group.Connect(ev, &c, &Recorder::On);  // usable again after DisconnectAll
        EXPECT_EQ(ev.Count(), 1u);
    }
    EXPECT_TRUE(ev.Empty());  // and the destructor ends the rest
}

TEST_F(ConnectionTest, GroupEmptiedDuringARaiseEndsItsHandlersAfterThatRaise) {
    Connections group;
    // a empties the group from inside its own handler, while b from the same group is still due in
    // that raise.
    a.cutAll = &group;
    group.Connect(ev, &a, &Recorder::On);
    group.Connect(ev, &b, &Recorder::On);
    ev.Subscribe(&c, &Recorder::On);
    ev.Raise(1);
    ev.Raise(2);
    // b still runs in the first raise. The second reaches only c, which was subscribed outside the
    // group.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "c:1", "c:2"}));
    EXPECT_EQ(ev.Count(), 1u);
}

TEST_F(ConnectionTest, ConnectsFreeFunctionsAndNestedRaisesStillWork) {
    // The handler is passed as a plain function pointer, so the lambda cannot capture anything and
    // reaches the log and the event through statics.
    static std::vector<std::string>* sink = nullptr;
    sink = &log;
    static Event<void(int)>* nested = nullptr;
    nested = &ev;
    Connection conn = ev.Connect(+[](int v) {
        sink->push_back("free:" + std::to_string(v));
        // Raising again only for 1 ends the nesting after one level.
        if (v == 1)
            nested->Raise(2);
    });
    ev.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"free:1", "free:2"}));
}

TEST_F(ConnectionTest, CopiedGroupStartsEmpty) {
    Connections group;
    group.Connect(ev, &a, &Recorder::On);
    Connections copy(group);
    EXPECT_TRUE(copy.empty());
    // Emptying the copy must not end the original's subscription, so the event still counts one.
    copy.DisconnectAll();
    EXPECT_EQ(ev.Count(), 1u);
}
