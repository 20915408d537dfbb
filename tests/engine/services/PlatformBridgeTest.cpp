// The platform bridge: which addresses may be opened, that an address reaches the opener as one
// untouched argument (no shell in between), and the launch extras.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/services/Services.h"
#include "tests/engine/store/TempDir.h"
#include "tests/support/Harness.h"

namespace hc {
namespace {

// Checks PlatformBridge from both ends: which addresses AddressProblem and OpenAddress accept, and
// what a started program really receives. A shell script stands in for the opener: MakeOpener
// writes it, SetOpener names it and OpenAddress starts it as a separate process. WaitForOpeners
// therefore has to succeed before the files the script leaves are read. Launch extras are
// independent of this and go through intent().
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PlatformBridgeTest : public testing::HarnessTest {
protected:
    // A stand-in opener that writes how many arguments it got, and its first one, to files.
    std::filesystem::path MakeOpener(const std::string& name, int exitStatus = 0) {
        const auto path = dir.path() / name;
        // The temporary stream closes with this statement; Linux refuses to run a file that is
        // still open for writing. printf '%s' adds no line break, so the results can be compared
        // exactly.
        std::ofstream(path) << "#!/bin/sh\n"
                            << "printf '%s' \"$#\" > '" << (dir.path() / "argc").string() << "'\n"
                            << "printf '%s' \"$1\" > '" << (dir.path() / "argv1").string() << "'\n"
                            << "exit " << exitStatus << "\n";
        // A file made by ofstream has no execute permission.
        chmod(path.c_str(), 0755);
        return path;
    }
    test::TempDir dir;
    PlatformBridge& bridge = h.engine.Service<PlatformBridge>();
};

TEST_F(PlatformBridgeTest, OnlyWebAndStoreAddressesAreOpened) {
    // Covers schemes outside the permitted ones, a missing scheme or host, control characters, and
    // text starting with a dash, which an opener would read as an option even when a good address
    // follows.
    const char* refused[] = {
        "",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "-h",
        "--help https://example.com",
        "example.com",
        "://example.com",
        "https",
        "https:",
        "ftp://example.com",
        "intent://x#Intent;end",
        "https://example.com/\nforged log line",
        "https://example.com/\x1b[2J",
        "ht tp://example.com",
    };
    for (const char* address : refused) {
        SCOPED_TRACE(address);
        h.log.Clear();
        EXPECT_TRUE(PlatformBridge::AddressProblem(address).has_value());
        EXPECT_FALSE(bridge.OpenAddress(address));
        EXPECT_TRUE(h.log.Contains("refused to open", LogLevel::Warning));
        // The refusal message must not repeat a raw line break, or the rest of the address would
        // look like a log entry of its own.
        for (const auto& e : h.log.Entries()) EXPECT_EQ(e.message.find('\n'), std::string::npos);
    }
    // Refusal comes before a process is started, so none may be left running.
    EXPECT_EQ(bridge.RunningOpeners(), 0u);
    // A blank after the host is allowed and the scheme may be in capitals. Only AddressProblem is
    // called here, so nothing is opened.
    for (const char* address : {"https://example.com/a b", "http://x", "HTTPS://EXAMPLE.COM",
                                "market://details?id=com.example.game"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(PlatformBridge::AddressProblem(address), std::nullopt);
    }
}

TEST_F(PlatformBridgeTest, AHostileAddressArrivesAsOneArgumentAndRunsNothing) {
    const std::string mark1 = (dir.path() / "pwned1").string(),
                      mark2 = (dir.path() / "pwned2").string();
    // A shell would split this at the blanks and act on the quotes, semicolons, substitutions and
    // redirects, creating the mark files. Passed directly, it stays one argument with each
    // character intact.
    const std::string address = "https://example.com/a b?q=\"x\"&r='y' \\ ;touch " + mark1 +
                                ";$(touch " + mark2 + ")`touch " + mark2 + "` | > <";
    bridge.SetOpener(MakeOpener("opener").string());
    ASSERT_TRUE(bridge.OpenAddress(address));
    ASSERT_TRUE(bridge.WaitForOpeners(10));
    EXPECT_EQ(Slurp(dir.path() / "argc"), "1");
    EXPECT_EQ(Slurp(dir.path() / "argv1"), address);
    EXPECT_FALSE(std::filesystem::exists(mark1));
    EXPECT_FALSE(std::filesystem::exists(mark2));
}

TEST_F(PlatformBridgeTest, TheOpenerIsFoundOnPath) {
    MakeOpener("hc-fake-open");
    const char* old = std::getenv("PATH");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("PATH", (dir.path().string() + ":" + saved).c_str(), 1);
    bridge.SetOpener("hc-fake-open");
    const bool opened = bridge.OpenAddress("market://details?id=com.example");
    // Put back before the assertion, since a failing ASSERT leaves the test at once and later
    // tests would inherit the changed PATH.
    setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(bridge.WaitForOpeners(10));
    EXPECT_EQ(Slurp(dir.path() / "argv1"), "market://details?id=com.example");
}

TEST_F(PlatformBridgeTest, AMissingOrFailingOpenerIsReported) {
    bridge.SetOpener((dir.path() / "no-such-opener").string());
    // A program that cannot be started shows in the return value. One that starts and then fails,
    // as below, returns true and is reported only when its exit status is collected.
    EXPECT_FALSE(bridge.OpenAddress("https://example.com"));
    EXPECT_TRUE(h.log.Contains("could not be started", LogLevel::Error));

    bridge.SetOpener(MakeOpener("failing", 3).string());
    EXPECT_TRUE(bridge.OpenAddress("https://example.com"));
    // Reaped by the frame loop, without blocking it.
    EXPECT_TRUE(h.StepUntil(
        [&] {
            // The short wait gives the script real time to exit; simulated frames could otherwise
            // run out before it ends.
            bridge.WaitForOpeners(0.01);
            return bridge.RunningOpeners() == 0;
        },
        1000));
    EXPECT_TRUE(h.log.Contains("exited with status 3", LogLevel::Warning));
}

TEST_F(PlatformBridgeTest, LaunchExtrasAreReadByKey) {
    // An absent key gives nullopt, which stays distinct from the empty text stored under "empty"
    // below.
    EXPECT_EQ(bridge.intent().GetStringExtra("message"), std::nullopt);
    bridge.intent().SetExtras({{"message", "notif"}, {"empty", ""}, {"with space ", "a=b"}});
    EXPECT_EQ(bridge.intent().GetStringExtra("message"), "notif");
    EXPECT_EQ(bridge.intent().GetStringExtra("empty"), "");
    EXPECT_EQ(bridge.intent().GetStringExtra("with space "), "a=b");
    EXPECT_EQ(bridge.intent().GetStringExtra("Message"), std::nullopt);
    EXPECT_TRUE(bridge.intent().HasExtra("empty"));
    // SetExtras replaces the whole set instead of adding to it, so "message" is gone.
    bridge.intent().SetExtras({});
    EXPECT_FALSE(bridge.intent().HasExtra("message"));
}

}  // namespace
}  // namespace hc
