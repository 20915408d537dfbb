// Progress files: what an export holds, what an import checks, and that a refused file changes
// nothing while an accepted one replaces everything and keeps the old database aside.
#include "game/framework/ProgressTransfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/core/Log.h"
#include "tests/engine/store/TempDir.h"

namespace hc::game {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the text is on disk before an import
// reads it. Binary mode keeps line ends as given.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Wraps the values in a complete header. They are pasted in as raw JSON, so a case can break one
// entry and leave the rest of the document valid.
std::string Document(const std::string& values, int version = 1) {
    return R"({"format":"hidden-canvas-progress","version":)" + std::to_string(version) +
           R"(,"gameVersion":"0.1.0","exported":"2026-12-25T10:00:00Z","values":)" + values + "}";
}

// Counts the entries directly in dir whose name contains part. A substring is enough because the
// set-aside copies carry a varying ending.
int FilesNamed(const fs::path& dir, const std::string& part) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        n += e.path().filename().string().find(part) != std::string::npos;
    return n;
}

class ProgressTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = SqliteStore::Open(dir.path());
        ASSERT_NE(store, nullptr);
        // The seed values cover all three stored types: int, float and string.
        store->SetInt("RoomDecorCoin", 100000);
        store->SetInt("hint_qty", 3);
        store->SetFloat("Level2_TimePlay", 12.5f);
        store->SetString("SaveGameQuestData", R"({"FindItem":4})");
    }
    // The database and the exchanged files have separate directories, so counting files beside the
    // database sees no test input. Both are declared before the store and therefore destroyed
    // after it, when the database is already closed.
    test::TempDir dir, files;
    std::unique_ptr<SqliteStore> store;
    LogCapture log;
};

TEST_F(ProgressTransferTest, ADamagedOrForeignFileChangesNothingAndSaysWhyInOneLine) {
    // Each row pairs a file's text with a fragment the refusal must contain. The cut-short text
    // ends after 60 characters, still inside the header. 4294967296 is 2^32, one past the largest
    // unsigned 32-bit value, and 1e300 is far above the largest float.
    const struct {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"empty", "", "not valid JSON"},
        {"cut short", Document(R"({"hint_qty":{"int":5})").substr(0, 60), "not valid JSON"},
        {"foreign", R"({"format":"other-game","values":{}})", "not a progress file of this game"},
        {"a list", "[1,2,3]", "not a progress file of this game"},
        {"newer", Document("{}", 2), "newer version of the game (format 2"},
        {"no version", R"({"format":"hidden-canvas-progress","values":{}})", "no valid format"},
        {"no values", R"({"format":"hidden-canvas-progress","version":1})", "no \"values\""},
        {"untyped", Document(R"({"hint_qty":5})"), "'hint_qty' is not one typed value"},
        {"two types", Document(R"({"x":{"int":1,"float":2}})"), "'x' is not one typed value"},
        {"unknown type", Document(R"({"x":{"bool":true}})"), "'x' is not an int, float or string"},
        {"type and value disagree", Document(R"({"x":{"int":"1"}})"), "'x' is not an int"},
        {"int past 32 bits", Document(R"({"x":{"int":4294967296}})"), "32-bit integer"},
        {"float past 32 bits", Document(R"({"x":{"float":1e300}})"), "finite 32-bit float"},
        {"known key, other type", Document(R"({"hint_qty":{"string":"5"}})"),
         "'hint_qty' should hold int, not string"},
        {"level key, other type", Document(R"({"Level7_TimePlay":{"int":5}})"),
         "'Level7_TimePlay' should hold float, not int"},
        {"quest text not an object", Document(R"({"SaveGameQuestData":{"string":"[1]"}})"),
         "'SaveGameQuestData' should hold a JSON object"},
    };
    // Taken once and compared after each case, so a change made by any refused import shows up.
    const StoredValues before = store->All();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = files.path() / "in.json";
        Write(file, c.text);
        std::string message;
        EXPECT_FALSE(ProgressTransfer::Import(*store, file, message));
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
        // Fixes the place of the phrase: it must start at offset 16, right after "Import refused,
        // ".
        EXPECT_EQ(message.find("nothing changed"), 0u + std::string("Import refused, ").size());
        EXPECT_EQ(message.find('\n'), std::string::npos);
        EXPECT_EQ(store->All(), before);
    }
    std::string message;
    EXPECT_FALSE(ProgressTransfer::Import(*store, files.path() / "missing.json", message));
    EXPECT_NE(message.find("cannot read it"), std::string::npos) << message;
    // A refusal must come before the old database is set aside, so no copy may exist after all
    // these attempts.
    EXPECT_EQ(FilesNamed(dir.path(), "before-import"), 0);
    EXPECT_EQ(store->All(), before);
}

TEST_F(ProgressTransferTest, AnExportImportedElsewhereGivesTheSameStoreAndKeepsTheOldAside) {
    // A key this game does not know must still travel through export and import unchanged.
    store->SetString("SomeKeyOfANewerScreen", "kept as it is");
    store->SetString("Level3_Progress", R"({"items":["1"],"found":[],"cards":["1"]})");
    store->SetInt("CurrentMissionID", -2);
    // Holds a two-byte letter and a four-byte UTF-8 sequence, to show that text beyond ASCII
    // survives the JSON round trip.
    store->SetString("name", "Zoë \xF0\x9F\x8E\xA8");
    const fs::path file = files.path() / "progress.json";
    std::string message;
    ASSERT_TRUE(ProgressTransfer::Export(*store, file, "0.1.0", message)) << message;
    // Four values from SetUp and four new keys added above make 8.
    EXPECT_EQ(message, "Exported 8 values to " + file.string());
    // The export must leave no partial file beside the finished one.
    EXPECT_FALSE(fs::exists(file.string() + ".partial"));

    test::TempDir other;
    auto fresh = SqliteStore::Open(other.path());
    ASSERT_NE(fresh, nullptr);
    fresh->SetInt("Level9_IsCompleted", 1);  // the other device's own progress
    ASSERT_TRUE(ProgressTransfer::Import(*fresh, file, message)) << message;
    // Equality also proves that the import replaces and does not merge: Level9_IsCompleted is not
    // in the file and must be gone.
    EXPECT_EQ(fresh->All(), store->All());
    EXPECT_NE(message.find("Imported 8 values"), std::string::npos);

    // The replaced database sits beside the new one and still opens with what it held.
    ASSERT_EQ(FilesNamed(other.path(), "settings.db.before-import-"), 1);
    for (const auto& e : fs::directory_iterator(other.path()))
        if (e.path().filename().string().find("before-import") != std::string::npos) {
            EXPECT_NE(message.find(e.path().string()), std::string::npos) << message;
            test::TempDir look;
            // Open takes a directory, so the copy is given the database's usual name in a
            // directory of its own before it is opened.
            fs::copy_file(e.path(), look.path() / "settings.db");
            auto old = SqliteStore::Open(look.path());
            ASSERT_NE(old, nullptr);
            EXPECT_EQ(old->All(), (StoredValues{{"Level9_IsCompleted", 1}}));
        }
    // A second import within the same second keeps a second copy, never overwriting the first.
    ASSERT_TRUE(ProgressTransfer::Import(*fresh, file, message)) << message;
    EXPECT_EQ(FilesNamed(other.path(), "settings.db.before-import-"), 2);
}

TEST(ProgressTransferJson, FloatsThatAreNotNumbersAreLeftOutAndCounted) {
    int skipped = 0;
    // Of the three values, a is not a number and c is infinite, neither of which JSON can express;
    // both are skipped and b alone is written.
    const std::string text = ProgressTransfer::ToJson(
        {{"a", std::nanf("")}, {"b", 2.5f}, {"c", INFINITY}}, "0.1.0", "now", &skipped);
    EXPECT_EQ(skipped, 2);
    std::string why;
    // Reading the text back shows that what remains is still a valid progress file and not merely
    // a correct count.
    const auto values = ProgressTransfer::FromJson(text, why);
    ASSERT_TRUE(values) << why;
    EXPECT_EQ(*values, (StoredValues{{"b", 2.5f}}));
}

}  // namespace
}  // namespace hc::game
