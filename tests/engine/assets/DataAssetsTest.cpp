// Data assets by path: typed records, and the one clear log line for every way a file can be bad.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "tests/support/TestPaths.h"

using namespace hc;
using ::testing::ElementsAre;

namespace {

const std::filesystem::path kResources =
    std::filesystem::path(hc::testing::TestsDir()) / "data/assets/resources";

// The member defaults stand for a record that was not filled in; ParseLevel names its own
// fallbacks for the optional fields.
struct LevelRecord {
    int paintingID = 0;
    std::string levelSprite;
    float scale = 1;
    bool locked = false;
    std::vector<std::string> hidden;
};

// Reads straight through without testing for errors: the reader remembers the first problem and
// keeps quiet about later ones, and LoadRecords then rejects the table. The plain calls need their
// field to be present, while the Or calls take a fallback.
LevelRecord ParseLevel(FieldReader& r) {
    LevelRecord l;
    l.paintingID = r.Int("paintingID");
    l.levelSprite = r.String("levelSprite");
    l.scale = r.FloatOr("scale", 1.f);
    l.locked = r.BoolOr("locked", false);
    l.hidden = r.StringList("hidden");
    return l;
}

std::vector<std::string> ErrorLines(const LogCapture& log) {
    std::vector<std::string> out;
    // Lines below Warning are left out, so informational logging does not disturb the counts in
    // these tests.
    for (auto& e : log.Entries())
        if (e.level >= LogLevel::Warning) out.push_back(e.message);
    return out;
}

TEST(DataAssets, ReadsAListOfTypedRecordsFromTheResourcesRoot) {
    LogCapture log;
    // Sets the root for the calls below that pass none. The other tests hand kResources to each
    // call instead.
    ScopedResourcesRoot root(kResources);
    auto levels = LoadRecords<LevelRecord>("Data/Levels", "levels", ParseLevel);
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->size(), 2u);
    EXPECT_EQ((*levels)[0].paintingID, 1);
    EXPECT_EQ((*levels)[0].levelSprite, "Level1");
    EXPECT_FLOAT_EQ((*levels)[0].scale, 1.5f);
    EXPECT_THAT((*levels)[0].hidden, ElementsAre("cat", "key"));
    EXPECT_EQ((*levels)[1].paintingID, 2);
    EXPECT_FLOAT_EQ((*levels)[1].scale, 1.f);  // absent optional field takes its fallback
    EXPECT_TRUE((*levels)[1].locked);
    EXPECT_TRUE((*levels)[1].hidden.empty());
    EXPECT_TRUE(ErrorLines(log).empty());

    // The same path also gives the whole document, with the list still under its "levels" key.
    auto json = LoadJson("Data/Levels");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["levels"].size(), 2u);
}

TEST(DataAssets, MissingOrMalformedFilesGiveNothingAndOneLineNamingTheFile) {
    struct Case {
        const char* path;
        const char* says;
    };
    for (const Case& c :
         {Case{"Data/NoSuchTable", "does not exist"}, Case{"Data/Broken", "malformed JSON"}}) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_FALSE(LoadRecords<LevelRecord>(c.path, "levels", ParseLevel, kResources));
        auto lines = ErrorLines(log);
        ASSERT_EQ(lines.size(), 1u);
        // The line opens with the path as the caller wrote it, without the .json ending, as in
        // "Data/Broken: ".
        EXPECT_THAT(lines[0], ::testing::StartsWith(std::string(c.path) + ": "));
        EXPECT_THAT(lines[0], ::testing::HasSubstr(c.says));
    }
}

TEST(DataAssets, AFieldOfTheWrongTypeFailsTheWholeTableWithOneLineNamingFileAndField) {
    LogCapture log;
    auto levels =
        LoadRecords<LevelRecord>("Data/LevelsWrongType", "levels", ParseLevel, kResources);
    // One bad field in the fourth record costs the whole table: the records before it are not
    // returned either.
    EXPECT_FALSE(levels);
    // levels[3].levelSprite is wrong too, but only the first problem is reported.
    EXPECT_THAT(ErrorLines(log), ElementsAre("Data/LevelsWrongType: levels[3].paintingID should be "
                                             "an integer, found a string"));
}

TEST(DataAssets, PathsThatCouldLeaveTheResourcesRootAreRefused) {
    // "../content/catalogue" names a real file next to the resources folder.
    ASSERT_TRUE(std::filesystem::exists(kResources / "../content/catalogue.json"));
    // The length is given because a plain literal would end at the NUL: "Data/Lev" is 8
    // characters, the NUL is 1 and "els" is 3, which makes 12.
    const std::string withNul("Data/Lev\0els", 12);
    // The rule is about spelling as well as destination: "Data//Levels" and "./Data/Levels" would
    // lead to a file inside the root, yet they are refused like the paths that climb out of it.
    for (const std::string& path :
         {std::string("../content/catalogue"), std::string("Data/../../content/catalogue"),
          std::string("/etc/hostname"), std::string("Data\\Levels"), withNul, std::string(""),
          std::string("Data//Levels"), std::string("./Data/Levels"), std::string("Data/Levels/")}) {
        // Quoted here too, so that the path with the NUL shows up whole in a failure message.
        SCOPED_TRACE(QuoteForLog(path));
        LogCapture log;
        EXPECT_FALSE(LoadJson(path, kResources));
        auto lines = ErrorLines(log);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], ::testing::HasSubstr("refused"));
        // The name is quoted with its control characters escaped.
        EXPECT_EQ(lines[0].find('\0'), std::string::npos);
    }
}

TEST(FieldReader, EachKindOfProblemIsReportedOnceWithItsField) {
    struct Case {
        const char* json;
        std::function<void(FieldReader&)> read;
        const char* message;
    };
    // A message is the source, the place and the field path: nested reads extend the path, so o, p
    // and k under levels[0] give "T: levels[0].o.p.k". The value 4000000000 is a whole number but
    // lies above 2147483647, so it gets the range message and not the one for a wrong type.
    const std::vector<Case> cases = {
        {R"({"a":1})", [](FieldReader& r) { r.String("name"); }, "T: levels[0].name is missing"},
        {R"({"name":null})", [](FieldReader& r) { r.String("name"); },
         "T: levels[0].name is null, a value is required"},
        {R"({"n":1.5})", [](FieldReader& r) { r.Int("n"); },
         "T: levels[0].n should be an integer, found a number with a fraction"},
        {R"({"n":4000000000})", [](FieldReader& r) { r.Int("n"); },
         "T: levels[0].n is out of range for a 32-bit integer"},
        {R"({"f":"1"})", [](FieldReader& r) { r.FloatOr("f", 2); },
         "T: levels[0].f should be a number, found a string"},
        {R"({"b":1})", [](FieldReader& r) { r.Bool("b"); },
         "T: levels[0].b should be a boolean, found an integer"},
        {R"({"l":["x",2]})", [](FieldReader& r) { r.StringList("l"); },
         "T: levels[0].l[1] should be a string, found an integer"},
        {R"({"o":[]})", [](FieldReader& r) { r.Object("o").Int("k"); },
         "T: levels[0].o should be an object, found an array"},
        {R"({"o":{"p":{"k":true}}})", [](FieldReader& r) { r.Object("o").Object("p").Int("k"); },
         "T: levels[0].o.p.k should be an integer, found a boolean"},
        {R"({"items":[{"id":1}]})", [](FieldReader& r) { r.Element("items", 1).Int("id"); },
         "T: levels[0].items[1] does not exist (the list has 1 elements)"},
        {R"({"items":[{"id":1},{"id":"x"}]})",
         [](FieldReader& r) {
             // The loop does not stop at a failure. It needs no check of its own, because the
             // reader keeps the first problem.
             for (size_t i = 0; i < r.ArraySize("items"); ++i) r.Element("items", i).Int("id");
         },
         "T: levels[0].items[1].id should be an integer, found a string"},
        {R"({"count":-1})",
         [](FieldReader& r) {
             // Fail lets a caller add a rule of its own, reported in the same form as the built-in
             // ones. A failed Int gives 0, so a missing count would not set off this second
             // complaint.
             if (r.Int("count") < 0) r.Fail("count", "must not be negative");
         },
         "T: levels[0].count must not be negative"},
        {R"([1])", [](FieldReader& r) { r.Int("n"); },
         "T: levels[0] should be an object, found an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        const auto json = nlohmann::json::parse(c.json);
        // Errors met by a nested reader must surface here as well: several cases fail inside
        // Object or Element, yet ok and error are asked of this outer reader.
        FieldReader r(json, "T", "levels[0]");
        c.read(r);
        // The field is absent in each case, so this read would fail too; the error and the single
        // log line must still be those of the first problem.
        r.Int("another");  // later problems stay quiet
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.message);
        EXPECT_THAT(ErrorLines(log), ElementsAre(c.message));
    }
}

TEST(FieldReader, AQuietReaderLeavesReportingToItsOwnerAndExceptionsFromParsersAreCaught) {
    LogCapture log;
    const auto json = nlohmann::json::parse(R"({"n":"x"})");
    // With an empty place the field stands right after the source, as in "T: n should be", with no
    // dot in front.
    FieldReader quiet(json, "T", {}, FieldReader::Reporting::Quiet);
    // A failed read still returns a value, 0 for an integer, so a parser can run on to its end.
    EXPECT_EQ(quiet.Int("n"), 0);
    EXPECT_EQ(quiet.error(), "T: n should be an integer, found a string");
    EXPECT_TRUE(ErrorLines(log).empty());

    // A parser that reaches past the reader into nlohmann (which throws) still fails cleanly.
    auto levels = LoadRecords<int>(
        "Data/Levels", "levels", [](FieldReader& r) { return r.Raw("levelSprite")->get<int>(); },
        kResources);
    // The sprite is a string, so get<int> throws. LoadRecords catches that and gives no table, and
    // the same log capture, still empty after the quiet reader, now holds one line.
    EXPECT_FALSE(levels);
    auto lines = ErrorLines(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::StartsWith("Data/Levels: a record could not be read"));
}

}  // namespace
