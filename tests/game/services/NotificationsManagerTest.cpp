// The notification check: once a run, on the first return to the foreground, and the log line
// only when the launch extra "message" is "notif".
#include <gtest/gtest.h>

#include "engine/services/PlatformBridge.h"
#include "game/services/NotificationsManager.h"
#include "tests/support/Harness.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

// Compares whole messages, so a longer line that merely contains the text does not count.
size_t Lines(const LogCapture& log, const std::string& text) {
    size_t n = 0;
    for (const auto& e : log.Entries())
        if (e.message == text) ++n;
    return n;
}

TEST(NotificationsManager, TheLaunchExtraIsCheckedOnceOnTheFirstReturnToTheForeground) {
    // Key and value have to match exactly: "Message" with a capital and "notif " with a trailing
    // space both expect 0 opening lines, just like no extra at all.
    struct Case {
        std::map<std::string, std::string> extras;
        size_t opened;
    } cases[] = {{{{"message", "notif"}}, 1},
                 {{}, 0},
                 {{{"message", "hello"}}, 0},
                 {{{"Message", "notif"}}, 0},
                 {{{"message", "notif "}}, 0}};
    for (const Case& c : cases) {
        Harness h;
        // The extras go in before the component exists, so they are in place whichever hook reads
        // them.
        h.engine.Service<PlatformBridge>().intent().SetExtras(c.extras);
        auto* m = h.Make("NotificationsManager")->AddComponent<NotificationsManager>();
        h.Step();
        EXPECT_TRUE(m->isOnAndroid);
        EXPECT_EQ(Lines(h.log, "Open by notification"), 0u);  // not at start-up
        // Two trips to the background. The pause and resume lines are expected twice but the
        // opening line at most once; a check repeated on the second return would log it twice in
        // the first case.
        for (int trip = 0; trip < 2; ++trip) {
            h.engine.NotifyPause(true);
            h.Step(3);
            h.engine.NotifyPause(false);
            h.Step(12);
        }
        EXPECT_TRUE(m->isCheck);
        EXPECT_EQ(Lines(h.log, "Application Paused"), 2u);
        EXPECT_EQ(Lines(h.log, "Application Resumed"), 2u);
        EXPECT_EQ(Lines(h.log, "Open by notification"), c.opened)
            << (c.extras.empty() ? "no extra"
                                 : c.extras.begin()->first + "=" + c.extras.begin()->second);
    }
}

}  // namespace
