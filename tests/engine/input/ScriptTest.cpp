/*
 * Checks the text scripts that play simulated input, from parsing to the fingers they produce. The
 * parse tests hand text straight to ParseScript and compare the actions, or the exact error with
 * file name and line. The play tests write a script to a file, start it with RunScriptFile and
 * step the engine, watching finger events or the player's state. A script with an error must leave
 * nothing to play, even when the lines before the error are valid.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/input/InputFixture.h"
#include "tests/support/TestPaths.h"

using namespace hc;
using namespace hc::input;
using namespace hc::testing;
using ::testing::ElementsAre;

namespace {

struct BadLine {
    const char* text;
    const char* error;
};

// The text also mixes in what an editor may leave: indentation, a comment after the numbers, a
// carriage return and a last line without a newline.
TEST(ScriptParseTest, ReadsEveryActionAndSkipsCommentsAndBlankLines) {
    Script s;
    std::string error;
    ASSERT_TRUE(
        ParseScript("# demo\n\nwait 0.5\ntap 270 480   # centre\n  drag 100 100 300 300 "
                    "0.4\r\npinch 270 480 1.5 0.5",
                    "demo.txt", s, error))
        << error;
    ASSERT_EQ(s.actions.size(), 4u);
    EXPECT_EQ(s.actions[0].kind, ScriptAction::Kind::Wait);
    EXPECT_FLOAT_EQ(s.actions[0].seconds, 0.5f);
    EXPECT_EQ(s.actions[1].from, Vec2(270, 480));
    EXPECT_EQ(s.actions[1].line, 4);
    EXPECT_EQ(s.actions[2].to, Vec2(300, 300));
    EXPECT_FLOAT_EQ(s.actions[3].factor, 1.5f);
}

// Besides wrong words and counts, the cases cover numbers a plain conversion might let through:
// 1e999 is too large for a float, and nan would slip past range checks, since its comparisons are
// false.
TEST(ScriptParseTest, ABadLineIsReportedWithItsNumber) {
    const BadLine cases[] = {
        {"wait 1\n\ntapp 1 2", "s.txt:3: unknown action 'tapp'"},
        {"tap 1", "s.txt:1: 'tap' takes 2 numbers, got 1"},
        {"wait 1 2", "s.txt:1: 'wait' takes 1 number, got 2"},
        {"# x\ndrag 1 2 3 four 5", "s.txt:2: 'four' is not a number"},
        {"tap 1e999 2", "s.txt:1: '1e999' is not a number"},
        {"tap nan 2", "s.txt:1: 'nan' is not a number"},
        {"wait -1", "s.txt:1: a time cannot be negative"},
        {"pinch 1 2 0 1", "s.txt:1: the pinch factor must be above 0"},
    };
    for (const BadLine& c : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(ParseScript(c.text, "s.txt", s, error)) << c.text;
        EXPECT_EQ(error, c.error);
        // In the first case "wait 1" is valid and comes before the bad line, yet it must not be
        // left in the script.
        EXPECT_TRUE(s.actions.empty());
    }
}

class ScriptPlayTest : public InputTest {
protected:
    // One file a test: CTest runs the tests of this fixture side by side.
    std::filesystem::path file =
        std::filesystem::path(hc::testing::BinaryDir()) /
        (std::string("input-script-") +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    // The temporary stream is closed at the end of this statement, so the text is fully on disk
    // before the script is run.
    void Write(const std::string& text) { std::ofstream(file) << text; }
    void TearDown() override { std::filesystem::remove(file); }
};

TEST_F(ScriptPlayTest, AMalformedFileFailsWithItsLineAndPlaysNothing) {
    Write("wait 0.1\ntap 10 10\ntapp 270 480\n");
    std::string error;
    EXPECT_FALSE(RunScriptFile(h.engine, file.string(), error));
    EXPECT_EQ(error, file.string() + ":3: unknown action 'tapp'");
    // Some frames are run to show that the two valid lines before the bad one were not started
    // either.
    h.Step(20);
    EXPECT_FALSE(h.engine.Service<ScriptPlayer>().playing());
    EXPECT_FALSE(RunScriptFile(h.engine, "/no/such/script.txt", error));
    EXPECT_THAT(error, ::testing::HasSubstr("cannot read"));
}

TEST_F(ScriptPlayTest, PlaysTapsDragsAndPinchesInOrderThenQuits) {
    std::vector<std::string> log;
    auto a = input.onFingerTap.Connect([&](const Finger& f) {
        log.push_back("tap " + std::to_string(int(f.screenPosition.x)) + " x" +
                      std::to_string(f.tapCount));
    });
    // A tap ends with a finger going up as well. Leaving those out keeps one log entry for each
    // tap, and one for each finger of the drag and the pinch.
    auto b = input.onFingerUp.Connect([&](const Finger& f) {
        if (!f.tap)
            log.push_back("up " + std::to_string(int(f.screenPosition.x)) + "," +
                          std::to_string(int(f.screenPosition.y)));
    });
    float widest = 1;
    auto c = input.onFingerUpdate.Connect([&](const Finger&) {
        // Divides the spread by 54 pixels, a tenth of the screen's width, where the pinch starts.
        // A factor of 2 should thus peak at 2, with the fingers ending 108 pixels either side of
        // 270: at 162 and 378.
        widest = std::max(widest, ScreenSpread(input.GetFingers({})) / (0.1f * 540));
    });
    Write("tap 100 100\ntap 100 100\nwait 0.5\ndrag 100 100 300 200 0.25\npinch 270 480 2 0.25\n");
    std::string error;
    // The last argument asks for a quit once the script is done, which the next line waits for.
    // Its limit of 600 ends the wait if the script never finishes.
    ASSERT_TRUE(RunScriptFile(h.engine, file.string(), error, true)) << error;
    ASSERT_TRUE(h.StepUntil([&] { return h.engine.quitRequested(); }, 600));
    EXPECT_THAT(log,
                ElementsAre("tap 100 x1", "tap 100 x2", "up 300,200", "up 162,480", "up 378,480"));
    EXPECT_NEAR(widest, 2.f, 1e-3);
    EXPECT_TRUE(h.engine.Service<ScriptPlayer>().finished());
}

}  // namespace

TEST_F(ScriptPlayTest, OnlyAPlainFileWithinTheSizeLimitRuns) {
    std::string error;
    // A device reads without end and a folder reads as nothing: both are refused unread.
    for (const char* path : {"/dev/zero", "/tmp"}) {
        EXPECT_FALSE(RunScriptFile(h.engine, path, error)) << path;
        EXPECT_EQ(error, std::string(path) + ": the script is not a regular file");
    }
    // One long run of # is a comment and would parse, so the size is the sole reason for refusal.
    Write(std::string(kMaxScriptBytes + 1, '#'));
    EXPECT_FALSE(RunScriptFile(h.engine, file.string(), error));
    EXPECT_EQ(error, file.string() + ": the script is larger than 1 MB");
    // Just under the limit, a line of one long word is quoted by a short excerpt only.
    Write("tap 1 2\n" + std::string(kMaxScriptBytes - 100, 'x') + "\n");
    // The file is 91 bytes under the limit, so it is read and parsed. The error quotes 40
    // characters of the word, which keeps a huge line out of the message.
    EXPECT_FALSE(RunScriptFile(h.engine, file.string(), error));
    EXPECT_EQ(error, file.string() + ":2: unknown action '" + std::string(40, 'x') + "...'");
    EXPECT_FALSE(h.engine.Service<ScriptPlayer>().playing());
}

TEST(ScriptParseTest, ExcerptsCutOnACharacterBoundary) {
    EXPECT_EQ(Excerpt("short"), "short");
    // The letter after the 39 a's takes two bytes in UTF-8, the 40th and 41st. A cut at 40 would
    // split it, so the excerpt stops at 39. The dots come on top of the limit, as the case with a
    // limit of 3 shows.
    EXPECT_EQ(Excerpt(std::string(39, 'a') + "\xc3\xa9xyz"), std::string(39, 'a') + "...");
    EXPECT_EQ(Excerpt("abcdef", 3), "abc...");
}
