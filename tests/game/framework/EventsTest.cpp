/*
 * Pins down the order, snapshot, removal and lifetime rules of the static event lists. Listener
 * components register member functions, an event is raised, and each handler appends its tag and
 * name to one shared log that the test compares with an exact sequence. The event lists and the
 * log outlive a single test, so the fixture empties both before each one and clears the events
 * again afterwards.
 */
#include <gmock/gmock.h>

#include "game/framework/Events.h"
#include "tests/support/Harness.h"

using namespace hc;
using namespace hc::game;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> calls;

struct Listener : Component {
    std::string tag;
    void OnWin() { calls.push_back(tag + ".win"); }
    void OnWinOnce() {
        calls.push_back(tag + ".once");
        // Drops its own registration while the raise that called it is still running.
        Events::Win.Remove(this, &Listener::OnWinOnce);
    }
    void OnWinAddsAnother() {
        calls.push_back(tag + ".adder");
        added.push_back(Events::Win.Add(this, &Listener::OnWin));
    }
    // Logs only x, cut to an integer, so a move to {7, 0} reads "move7".
    void OnMove(Vec2 d) { calls.push_back(tag + ".move" + std::to_string(int(d.x))); }
    std::vector<Connection> added;
};

class EventsTest : public hc::testing::HarnessTest {
protected:
    void SetUp() override {
        Events::ClearAll();
        calls.clear();
    }
    void TearDown() override { Events::ClearAll(); }
    // Keeps the connections until the fixture is destroyed, which is after TearDown has cleared
    // the lists.
    std::vector<Connection> held;
    Listener* Make(const std::string& tag) {
        auto* l = h.Make(tag)->AddComponent<Listener>();
        l->tag = tag;
        return l;
    }
};

TEST_F(EventsTest, HandlersRunInTheOrderTheyWereAddedWithThePayload) {
    Listener* hud = Make("hud");
    Listener* win = Make("win");
    held.push_back(Events::Win.Add(hud, &Listener::OnWin));
    held.push_back(Events::Win.Add(win, &Listener::OnWin));
    held.push_back(Events::PointerMove.Add(hud, &Listener::OnMove));
    Events::OnWin();
    Events::OnPointerMove({7, 0});
    EXPECT_THAT(calls, ElementsAre("hud.win", "win.win", "hud.move7"));
}

TEST_F(EventsTest, ARaiseUsesTheListAsItStoodWhenItBegan) {
    Listener* a = Make("a");
    held.push_back(Events::Win.Add(a, &Listener::OnWinOnce));
    held.push_back(Events::Win.Add(a, &Listener::OnWinAddsAnother));
    Events::OnWin();
    EXPECT_THAT(calls, ElementsAre("a.once", "a.adder"));
    calls.clear();
    Events::OnWin();  // the self-removed handler is gone; the one added during the raise runs now
    // The adder registers a second OnWin during this raise too, yet "a.win" appears once, because
    // that newest entry has to wait for the next raise.
    EXPECT_THAT(calls, ElementsAre("a.adder", "a.win"));
}

TEST_F(EventsTest, AddingTwiceRunsTwiceAndRemovingTakesOneRegistration) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    held.push_back(Events::Win.Add(a, &Listener::OnWin));
    held.push_back(Events::Win.Add(b, &Listener::OnWin));
    held.push_back(Events::Win.Add(a, &Listener::OnWin));
    Events::Win.Remove(a, &Listener::OnWin);      // the last-added one
    Events::Win.Remove(b, &Listener::OnWinOnce);  // not registered: nothing
    Events::OnWin();
    // From a, b, a the last a goes, leaving a, b. Removing the first one instead would log b
    // before a.
    EXPECT_THAT(calls, ElementsAre("a.win", "b.win"));
}

TEST_F(EventsTest, RaisingWithoutListenersAndAfterAListenerDiesIsHarmless) {
    Events::OnWin();
    Events::OnButtonClicked();
    EXPECT_TRUE(calls.empty());
    Listener* gone = Make("gone");
    Listener* stays = Make("stays");
    held.push_back(Events::Win.Add(gone, &Listener::OnWin));
    held.push_back(Events::Win.Add(stays, &Listener::OnWin));
    // No Remove is called: the object's death alone must take its handler out of the raise and out
    // of the count.
    DestroyImmediate(&gone->sceneObject());
    Events::OnWin();
    EXPECT_THAT(calls, ElementsAre("stays.win"));
    EXPECT_EQ(Events::Win.Count(), 1u);
}

}  // namespace
