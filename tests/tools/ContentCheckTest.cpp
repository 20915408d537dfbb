// contentcheck on the shipped content and on broken copies of it: each fault gives one line
// naming the file and field, and a non-zero exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/content/ContentCheck.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Built from the tests' folder, so it does not depend on the working directory. This is the real
// content: tests that break something work on a copy.
const fs::path kContent = fs::path(hc::testing::TestsDir()) / ".." / "content";

// The parser throws on malformed or empty input, so a file that is missing from the copy fails the
// test here and not later in the checker.
json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}
// The stream is a temporary, flushed and closed at the end of the statement, so the file is
// complete before the checker reads it.
void WriteJson(const fs::path& p, const json& j) {
    std::ofstream(p) << j.dump(2);
}

struct Result {
    int code = 0;
    std::vector<std::string> lines;
};

// Runs the checker in process and splits its standard output into lines. The error stream is
// dropped, so a test of the usage text has to call RunContentCheck itself.
Result Check(const fs::path& dir) {
    std::ostringstream out, err;
    Result r;
    r.code = hc::content::RunContentCheck({dir.string()}, out, err);
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
}

class ContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time in separate folders.
        // Leftovers of an earlier run under the same name are removed before copying, since the
        // copy does not overwrite existing files.
        dir_ = fs::temp_directory_path() /
               ("hc-contentcheck-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::copy(kContent, dir_, fs::copy_options::recursive);
        fs::remove_all(dir_ / "emoji");  // a staged copy's pictures; the npm folder serves here
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ContentCheckTest, ShippedContentPassesWithEveryFeatureCounted) {
    const Result r = Check(kContent);
    ASSERT_EQ(r.code, 0) << (r.lines.empty() ? "" : r.lines.front());
    ASSERT_EQ(r.lines.size(), 3u);
    // The paintings are crowded: every level holds at least 1000 pictures, 1500 on average.
    int least = 0, mean = 0, most = 0;
    char leastFile[128] = {}, mostFile[128] = {};
    // %127[^)] reads a file name up to the closing bracket and leaves room for the terminating
    // zero in the 128 bytes. The result 5 means that all three numbers and both names were read.
    ASSERT_EQ(std::sscanf(r.lines[0].c_str(),
                          "contentcheck: objects per level: min %d (%127[^)]), mean %d, max %d "
                          "(%127[^)])",
                          &least, leastFile, &mean, &most, mostFile),
              5)
        << r.lines[0];
    EXPECT_GE(least, 1000) << leastFile;
    EXPECT_GE(mean, 1500);
    EXPECT_GE(most, mean);
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(r.lines[1].rfind("contentcheck: fairness: ", 0), 0u) << r.lines[1];
    const std::string& last = r.lines.back();
    EXPECT_EQ(last.rfind("contentcheck: ok: ", 0), 0u) << last;
    // Left uninitialised on purpose of sscanf: the ASSERT on 7 conversions ends the test before a
    // value that was not filled in could be read.
    int levels, specials, rooms, maps, days, clips, items;
    ASSERT_EQ(std::sscanf(last.c_str(),
                          "contentcheck: ok: %d levels, %d special, %d rooms, %d maps, %d days, "
                          "%d clips, %d items",
                          &levels, &specials, &rooms, &maps, &days, &clips, &items),
              7)
        << last;
    // Levels and rooms have lower bounds, so more can be added without touching this test. The
    // special level, maps, days and clips are exact counts and have to be changed here together
    // with the content.
    EXPECT_GE(levels, 20);
    EXPECT_EQ(specials, 1);
    EXPECT_GE(rooms, 4);
    EXPECT_EQ(maps, 4);
    EXPECT_EQ(days, 7);
    EXPECT_EQ(clips, 8);
    EXPECT_GT(items, 0);
}

// One way to break a fresh copy. Each breakIt must cause exactly one problem, because the test
// expects a single problem line and the summary.
struct Fault {
    const char* name;
    std::function<void(const fs::path&)> breakIt;
    const char* expected;  // the one problem line, as it starts
};

TEST_F(ContentCheckTest, EachFaultGivesOneLineAndFails) {
    const Fault faults[] = {
        {"missing art file",
         [](const fs::path& d) { fs::remove(d / "art/rooms/Room2/backdrop.svg"); },
         "rooms/Room2.json: backdrop: art file \"art/rooms/Room2/backdrop.svg\" does not exist"},
        {"item named 0",
         [](const fs::path& d) {
             // An item whose kind has another copy, so only its name is wrong.
             json j = ReadJson(d / "levels/Level3.json");
             // Counts the items of each name so that one with a duplicate can be picked. With
             // names a, a, b the first a becomes "0" and another a remains, so no kind is left
             // without an item.
             std::map<std::string, int> copies;
             for (auto& it : j["items"]) ++copies[it["name"].get<std::string>()];
             for (auto& it : j["items"])
                 if (copies[it["name"].get<std::string>()] > 1) {
                     it["name"] = "0";
                     break;
                 }
             WriteJson(d / "levels/Level3.json", j);
         },
         "levels/Level3.json: items["},
        {"kind without a silhouette",
         [](const fs::path& d) {
             json j = ReadJson(d / "levels/Level4.json");
             // Drops the last entry, whichever kind it belongs to; the expected text therefore
             // stops at "kind " and does not give the name.
             j["shadowSprites"].erase(j["shadowSprites"].size() - 1);
             WriteJson(d / "levels/Level4.json", j);
         },
         "levels/Level4.json: shadowSprites: kind "},
        {"room item count disagrees with the table",
         [](const fs::path& d) {
             json j = ReadJson(d / "resources/Configs/HomeDecorTable.json");
             // Takes one priced item out of the first room in the table, leaving 7 prices against
             // the 8 items in Room1.json.
             j["listRoom"][0]["items"].erase(0);
             WriteJson(d / "resources/Configs/HomeDecorTable.json", j);
         },
         "rooms/Room1.json: items: 8 items, but resources/Configs/HomeDecorTable.json "
         "listRoom[0] prices 7"},
        {"shop icons disagree with the items",
         [](const fs::path& d) {
             json j = ReadJson(d / "rooms/Room3.json");
             j["itemCovers"].erase(0);
             WriteJson(d / "rooms/Room3.json", j);
         },
         "rooms/Room3.json: itemCovers: 7 shop icons for 8 items"},
        {"malformed JSON in a table",
         [](const fs::path& d) {
             std::ofstream(d / "resources/Configs/DailyQuestTable.json") << "{ \"listDay\": [ ";
         },
         "resources/Configs/DailyQuestTable.json: (file): malformed JSON"},
        {"malformed JSON in a map",
         [](const fs::path& d) { std::ofstream(d / "maps/Map2.json") << "{ levels: 1 }"; },
         "maps/Map2.json: (file): malformed JSON"},
        {"quest spot of an unknown type",
         [](const fs::path& d) {
             json j = ReadJson(d / "levels/Level6.json");
             // Changes only the type of an existing spot, so its other fields stay as they were
             // and cause no further problem.
             j["dailyQuestItemList"][0]["type"] = "CollectBanana";
             WriteJson(d / "levels/Level6.json", j);
         },
         "levels/Level6.json: dailyQuestItemList[0].type: \"CollectBanana\" is not in the quest "
         "type table"},
        {"quest of an unknown type",
         [](const fs::path& d) {
             json j = ReadJson(d / "resources/Configs/DailyQuestTable.json");
             // The first day holds three quests, so the added one gets index 3, as the expected
             // line says. Its point and target are filled in to leave the type as the only fault.
             j["listDay"][0]["items"].push_back({{"point", 5}, {"target", 1}, {"type", "Dance"}});
             WriteJson(d / "resources/Configs/DailyQuestTable.json", j);
         },
         "resources/Configs/DailyQuestTable.json: listDay[0].items[3].type: \"Dance\" is not in "
         "the quest type table"},
        {"a map's level missing from the level list",
         [](const fs::path& d) {
             json j = ReadJson(d / "maps/Map4.json");
             // The level goes into the map's list and also gets a tile, copied from an existing
             // one, so that the list and the tiles still agree. The map had five levels, which
             // puts the new one at index 5.
             j["levels"].push_back("21");
             json tile = j["tiles"][4];
             tile["level"] = "21";
             j["tiles"].push_back(tile);
             WriteJson(d / "maps/Map4.json", j);
         },
         "maps/Map4.json: levels[5]: level \"21\" is not in the level list"},
        {"a clip that clips",
         [](const fs::path& d) {
             std::string wav = "RIFF";
             auto u32 = [&](uint32_t v) {
                 // Writes the low byte first, as WAV requires: 44 becomes 2c 00 00 00.
                 for (int i = 0; i < 4; ++i) wav.push_back(char(v >> (8 * i)));
             };
             // The RIFF size counts what follows this field: 36 bytes of header and 8 of samples,
             // 44 in all. It must change if the sample data does.
             u32(36 + 8);
             wav += "WAVEfmt ";
             u32(16);
             // The explicit length is needed because the bytes contain zeros; without it the
             // string would end at the first one.
             wav += std::string("\x01\x00\x01\x00", 4);
             u32(22050);
             // Bytes per second: 22050 samples of 2 bytes each, in one channel.
             u32(44100);
             wav += std::string("\x02\x00\x10\x00", 4);
             wav += "data";
             u32(8);
             // Four 16-bit samples, two of them at the positive and negative limits, which gives
             // the 0.0 dBFS peak in the expected line.
             wav += std::string("\x00\x00\xff\x7f\x00\x80\x00\x00", 8);
             std::ofstream(d / "sounds/tap.wav", std::ios::binary) << wav;
         },
         "sounds/Sounds.json: effects.tapClip.file: clip \"sounds/tap.wav\" peaks at 0.0 dBFS"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        // Every fault starts from a new copy, so the damage done by the one before cannot add to
        // its problem count.
        fs::remove_all(dir_);
        fs::copy(kContent, dir_, fs::copy_options::recursive);
        fs::remove_all(dir_ / "emoji");
        f.breakIt(dir_);
        const Result r = Check(dir_);
        EXPECT_EQ(r.code, 1);
        // One problem line and the summary. The ASSERT also protects the indexing below, and it
        // ends the whole loop, so later faults are not tried after a wrong count.
        ASSERT_EQ(r.lines.size(), 2u) << ::testing::PrintToString(r.lines);
        EXPECT_EQ(r.lines[0].rfind(f.expected, 0), 0u) << r.lines[0];
        EXPECT_EQ(r.lines[1], "contentcheck: 1 problem");
    }
}

TEST_F(ContentCheckTest, SeveralFaultsAreAllReported) {
    fs::remove(dir_ / "art/rooms/Room1/cover.svg");
    // An empty array is valid JSON of the wrong kind, so it gets the "should be an object" line
    // and not the malformed one.
    std::ofstream(dir_ / "maps/Home.json") << "[]";
    const Result r = Check(dir_);
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.lines.size(), 3u) << ::testing::PrintToString(r.lines);
    EXPECT_EQ(r.lines[0],
              "resources/Configs/HomeDecorTable.json: listRoom[0].cover: art file "
              "\"art/rooms/Room1/cover.svg\" does not exist");
    EXPECT_EQ(r.lines[1], "maps/Home.json: (file): should be an object, found an array");
    EXPECT_EQ(r.lines[2], "contentcheck: 2 problems");
}

// A hidden item buried under a prop drawn over it is named with its level, index and kind: it
// shows neither the share nor the part a finger needs.
TEST_F(ContentCheckTest, AnItemBuriedUnderAPropIsNamedWithItsLevelAndIndex) {
    json j = ReadJson(dir_ / "levels/Level5.json");
    const json item = j["items"][0];
    // The prop sits at the item's own position, 1.2 times its scale and one step higher in sorting
    // order, so it is drawn over the item and covers it.
    json prop = {{"art", "emoji/1f333.svg"},
                 {"position", item["position"]},
                 {"scale", item["scale"].get<double>() * 1.2},
                 {"sortingOrder", item["sortingOrder"].get<int>() + 1}};
    // The prop joins the item's own layer, so the raised sorting order is compared within that
    // layer. An item with no layer field matches only a layer whose name is empty.
    for (auto& layer : j["layers"])
        if (layer["name"] == item.value("layer", "")) layer["props"].push_back(prop);
    WriteJson(dir_ / "levels/Level5.json", j);
    const Result r = Check(dir_);
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.lines.size(), 3u) << ::testing::PrintToString(r.lines);
    // One buried item breaks two rules, the share that shows and the width of the visible part, so
    // the summary counts 2 problems for a single item.
    const std::string where =
        "levels/Level5.json: items[0] (kind \"" + item["name"].get<std::string>() + "\"): ";
    EXPECT_EQ(r.lines[0].rfind(where + "only 0% shows", 0), 0u) << r.lines[0];
    EXPECT_EQ(r.lines[1].rfind(where + "its visible part is 0 units across", 0), 0u) << r.lines[1];
    EXPECT_EQ(r.lines[2], "contentcheck: 2 problems");
}

TEST(ContentCheckTool, CommandLine) {
    std::ostringstream out, err;
    // Exit code 2 stands for a command line that cannot be used, here no folder or an unknown
    // option. A folder that is not content gives 1 and a problem line, like any other content
    // fault.
    EXPECT_EQ(hc::content::RunContentCheck({}, out, err), 2);
    EXPECT_NE(err.str().find("usage: contentcheck"), std::string::npos);
    EXPECT_EQ(hc::content::RunContentCheck({"--frobnicate", "content"}, out, err), 2);
    const Result missing = Check(fs::temp_directory_path() / "hc-no-such-content");
    EXPECT_EQ(missing.code, 1);
    ASSERT_FALSE(missing.lines.empty());
    EXPECT_NE(missing.lines[0].find("(folder): is not a content folder"), std::string::npos);
}

}  // namespace
