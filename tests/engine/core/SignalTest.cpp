// The signal's rule for changes while it is raised, case by case: each case wires handlers on a
// fresh signal, raises it with 1 and then with 2, and lists the calls of both raises.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Signal.h"

using namespace hc;

namespace {

// Bundles a signal with what a case needs around it. The handlers hold a pointer to the rig, so it
// must stay at one address while they are connected.
struct Rig {
    Signal<int> signal;
    std::vector<std::string> log;
    // Holding a connection here is what keeps its handler connected: erasing or overwriting an
    // entry ends the handler it stood for.
    std::map<std::string, Connection> connections;
    std::unique_ptr<Object> owner = std::make_unique<Object>("owner");
    // Shared by the acting handlers of a rig, so at most one action runs in each case, even over
    // two raises.
    bool once = false;

    void Note(const std::string& name, int v) { log.push_back(name + std::to_string(v)); }
    // A handler that only notes its calls.
    void Plain(const std::string& name, Object* by = nullptr) {
        // The name is captured by copy because the handler outlives this call. With the default
        // null owner, the handler's life depends on its connection alone.
        connections[name] = signal.Connect(by, [this, name](int v) { Note(name, v); });
    }
    // A handler that notes its call and then does `act` (on its first call only).
    void Acting(const std::string& name, std::function<void()> act) {
        connections[name] = signal.Connect([this, name, act](int v) {
            Note(name, v);
            if (!once) {
                // Set before the action runs, so that an action leading back into this handler
                // would not be repeated.
                once = true;
                act();
            }
        });
    }
};

struct Case {
    const char* name;
    // Runs once on a fresh rig before the first raise. Its inner lambdas capture the rig by
    // reference, which holds because the rig lives until the case has been checked.
    std::function<void(Rig&)> wire;
    std::vector<std::string> calls;      // of the raise with 1, then of the raise with 2
    std::vector<std::string> connected;  // the connections still connected after both
};

TEST(SignalTest, ChangesDuringARaiseFollowOneRule) {
    const Case cases[] = {
        {"handlers run in the order they were connected",
         [](Rig& r) {
             r.Plain("a");
             r.Plain("b");
             r.Plain("c");
         },
         {"a1", "b1", "c1", "a2", "b2", "c2"},
         {"a", "b", "c"}},
        {"one connected during a raise first runs on the next",
         [](Rig& r) {
             // The new handler joins at the end, so it is absent from the first raise and comes
             // after b in the second.
             r.Acting("a", [&r] { r.Plain("late"); });
             r.Plain("b");
         },
         {"a1", "b1", "a2", "b2", "late2"},
         {"a", "b", "late"}},
        {"one disconnected during a raise is not called later in it",
         [](Rig& r) {
             r.Acting("a", [&r] { r.connections["b"].Disconnect(); });
             r.Plain("b");
             r.Plain("c");
         },
         {"a1", "c1", "a2", "c2"},
         {"a", "c"}},
        {"a handler that disconnects itself finishes that call and hears no more",
         [](Rig& r) {
             r.Plain("a");
             // The connection is cut while its own handler is still running. The entry c1 after
             // self1 shows that the raise carries on past the removed one.
             r.Acting("self", [&r] { r.connections["self"].Disconnect(); });
             r.Plain("c");
         },
         {"a1", "self1", "c1", "a2", "c2"},
         {"a", "c"}},
        {"disconnecting everything during a raise stops that raise",
         [](Rig& r) {
             r.Acting("a", [&r] { r.signal.DisconnectAll(); });
             r.Plain("b");
         },
         {"a1"},
         {}},
        {"a destroyed connection disconnects its handler",
         [](Rig& r) {
             r.Plain("a");
             r.Plain("b");
             r.connections.erase("a");
         },
         {"b1", "b2"},
         {"b"}},
        {"a reassigned connection ends the handler it held",
         [](Rig& r) {
             r.Plain("a");
             r.Plain("b");
             // The new handler takes over the map key "a" but not the old place in the order: it
             // was connected after b, so b1 comes before new1.
             r.connections["a"] = r.signal.Connect([&r](int v) { r.Note("new", v); });
         },
         {"b1", "new1", "b2", "new2"},
         {"a", "b"}},
        {"a handler whose owner was destroyed is never called",
         [](Rig& r) {
             r.Plain("a");
             r.Plain("owned", r.owner.get());
             r.owner.reset();
         },
         {"a1", "a2"},
         {"a"}},
        {"an owner destroyed during a raise silences its handler in that raise",
         [](Rig& r) {
             // Only the action is delayed. The owner pointer on the next line is read during
             // wiring, while the owner is still alive.
             r.Acting("a", [&r] { r.owner.reset(); });
             r.Plain("owned", r.owner.get());
         },
         {"a1", "a2"},
         {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        c.wire(r);
        r.signal.Raise(1);
        r.signal.Raise(2);
        EXPECT_EQ(r.log, c.calls);
        // Handlers whose owner has died are left out of this count, as the two cases with an owner
        // require.
        EXPECT_EQ(r.signal.Count(), c.connected.size());
        // Goes through every connection in the map, so one that a case does not list must read as
        // disconnected.
        for (auto& [name, connection] : r.connections)
            EXPECT_EQ(connection.connected(), std::ranges::count(c.connected, name) == 1) << name;
    }
}

TEST(SignalTest, AConnectionMayOutliveItsSignal) {
    Connection kept;
    std::vector<int> got;
    {
        Signal<int> s;
        // The connection is moved into a variable outside the block, so it is still there when the
        // signal is destroyed at the closing brace.
        kept = s.Connect([&](int v) { got.push_back(v); });
        s.Raise(3);
        EXPECT_TRUE(kept.connected());
    }
    EXPECT_EQ(got, std::vector<int>{3});
    EXPECT_FALSE(kept.connected());
    kept.Disconnect();  // its signal is gone; nothing to touch
}

TEST(SignalTest, AHandlerMayDestroyTheSignalItIsRaisedOn) {
    auto s = std::make_unique<Signal<>>();
    int later = 0;
    // Both connections are kept in variables, because a connection that is dropped takes its
    // handler with it.
    auto a = s->Connect([&] { s.reset(); });
    auto b = s->Connect([&] { ++later; });
    // The first handler deletes the signal while this call is still running on it, so the raise
    // must end without calling the second handler or touching the deleted signal.
    s->Raise();
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(later, 0);  // a signal that goes disconnects its handlers
    EXPECT_FALSE(a.connected());
}

}  // namespace
