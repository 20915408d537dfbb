// Level formats: the worked example parses into the records the builder uses, broken copies give
// one clear line per fault, and the shipped content validates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/core/BuildPaths.h"
#include "game/content/LevelFormat.h"

using namespace hc;
using namespace hc::content;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// The README's worked example, trimmed to one of everything.
const char* kExample = R"({
  "format": 1,
  "theme": "garden",
  "backgroundColor": "#D4F1FB",
  "scaleLimit": 6.5,
  "isFixScale": true,
  "fixScaleNode": "inner",
  "flag": [0, -150],
  "layers": [
    {"name": "sky", "backdrop": {"art": "art/sky.svg", "size": [1024, 1024], "sortingOrder": 0},
     "props": [{"art": "emoji/2601.svg", "position": [-200, 400], "scale": 2.5, "sortingOrder": 100}]},
    {"name": "inner", "parent": "sky", "position": [10, 20], "scale": 0.5,
     "props": [{"art": "emoji/1f333.svg", "position": [0, 0], "scale": 4, "rotation": -5,
                "tint": "#FF000080", "sortingOrder": 200}]}
  ],
  "items": [
    {"name": "1", "layer": "inner", "art": "emoji/1f511.svg", "position": [4, 2], "scale": 0.5, "sortingOrder": 205},
    {"name": "2", "art": "emoji/1f34e.svg", "position": [100, -50], "scale": 1.2, "rotation": 15, "sortingOrder": 95},
    {"name": "2", "art": "emoji/1f34e.svg", "position": [-300, -200], "scale": 0.8, "sortingOrder": 105}
  ],
  "itemSprites": ["emoji/1f511.svg", "emoji/1f34e.svg"],
  "shadowSprites": [{"art": "emoji/1f511.svg", "silhouette": true}, {"art": "emoji/1f34e.svg"}],
  "dailyQuestItemList": [{"type": "FindStar", "art": "emoji/2b50.svg", "position": [50, 60], "scale": 1.3}],
  "tutorial": {"firstItem": 0, "secondItem": 1, "handClick": "emoji/1f446.svg", "handZoom": "emoji/1f90f.svg",
               "zoomText": "Pinch to zoom in!", "step2Text": "Zoom in", "secondItemZoom": 4},
  "anim": {"motion": "float", "props": [{"art": "emoji/1f426.svg", "position": [0, 300], "scale": 2}]}
})";

// A content folder with the example as Level1 and a backdrop of our own.
class LevelFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together give each test its own folder, so tests run
        // in parallel do not overwrite each other's Level1.json.
        root = fs::temp_directory_path() /
               ("hc-levelformat-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "art");
        fs::create_directories(root / "levels");
        // The only art file made here. The example's emoji are not under root, so Art() has to
        // find them elsewhere for the example to validate.
        Write(
            "art/sky.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1024 1024"><rect width="1024" height="1024" fill="#88CCEE"/></svg>)");
        example = nlohmann::json::parse(kExample);
    }
    void TearDown() override { fs::remove_all(root); }
    // The parent folder must exist already, because opening a stream creates no folders. An
    // earlier file of the same name is replaced.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    ArtLocator Art() const {
        ArtLocator a = ArtLocator::ForContent(root);
        return a;
    }
    // Goes through a real file, so reading and parsing are tested along with the rules. Each call
    // overwrites Level1.json; the result has one line per fault and is empty for a valid level.
    std::vector<std::string> Check(const nlohmann::json& j) {
        Write("levels/Level1.json", j.dump(2));
        return ValidateLevelFile(root, "levels/Level1.json", Art());
    }
    fs::path root;
    nlohmann::json example;
};

TEST_F(LevelFolder, WorkedExampleParsesIntoPlainRecords) {
    std::string error;
    auto level = ParseLevelContent(example, "levels/Level1.json", error);
    ASSERT_TRUE(level) << error;
    // There are three items but two kinds: the last two share the name "2" and one picture in
    // itemSprites.
    EXPECT_EQ(level->KindCount(), 2);
    EXPECT_FLOAT_EQ(level->scaleLimit, 6.5f);
    EXPECT_TRUE(level->isFixScale);
    EXPECT_EQ(level->fixScaleNode, "inner");
    EXPECT_EQ(level->flag, Vec2(0, -150));
    ASSERT_EQ(level->layers.size(), 2u);
    ASSERT_TRUE(level->layers[0].backdrop);
    EXPECT_TRUE(level->layers[0].backdrop->background);  // the default
    const PlacedArt& tree = level->layers[1].props[0];
    EXPECT_FLOAT_EQ(tree.rotation, -5);
    // The tint #FF000080 ends in the alpha pair 80, which is 128 of 255, about 0.502. Its red pair
    // FF gives exactly 1.
    EXPECT_NEAR(tree.tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(tree.tint.r, 1.f);
    ASSERT_EQ(level->items.size(), 3u);
    EXPECT_EQ(level->items[2].name, "2");
    EXPECT_EQ(level->items[1].placed.sortingOrder, 95);
    EXPECT_TRUE(level->shadowSprites[1].flat);  // "silhouette" defaults to true
    ASSERT_EQ(level->dailyQuestItemList.size(), 1u);
    EXPECT_EQ(level->dailyQuestItemList[0].type, "FindStar");
    ASSERT_TRUE(level->tutorial);
    EXPECT_EQ(level->tutorial->secondItem, 1);
    // The example has no startUI key, and an optional part that is left out stays empty.
    EXPECT_FALSE(level->startUI);
    ASSERT_TRUE(level->anim);
    EXPECT_EQ(level->anim->motion, "float");

    // Nested layers compose: inner sits at (10, 20) of sky at half scale.
    const auto pl = level->LayerPlacement("inner");
    // The sky layer gives no position or scale of its own, so inner's values come through
    // unchanged. An item at (4, 2) in inner therefore lands at (10 + 4 × 0.5, 20 + 2 × 0.5) = (12,
    // 21).
    EXPECT_DOUBLE_EQ(pl.scale, 0.5);
    EXPECT_FLOAT_EQ(pl.offset.x, 10);
    EXPECT_FLOAT_EQ(pl.offset.y, 20);
    // The fault tests below start from this example, so it has to be free of faults for their
    // lines to come from the edit alone.
    EXPECT_TRUE(Check(example).empty()) << ::testing::PrintToString(Check(example));
}

TEST_F(LevelFolder, EachFaultIsOneClearLine) {
    // One edit to the valid example and the whole line it must produce; `what` only labels a
    // failure.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> breakIt;
        std::string line;
    };
    // Each edit is chosen to cause a single fault. Naming items[1] "0", for instance, still leaves
    // items[2] as an item of kind 2, so no line about a missing kind follows. In the guide's row,
    // moving items[2] into inner puts it straight after items[0] in scene order, ahead of
    // items[1], which has no layer.
    const std::vector<Case> cases = {
        {"missing art", [](auto& j) { j["layers"][0]["props"][0]["art"] = "emoji/nothere.svg"; },
         "levels/Level1.json: layers[0].props[0].art: art file \"emoji/nothere.svg\" does not "
         "exist"},
        {"missing backdrop", [](auto& j) { j["layers"][0]["backdrop"]["art"] = "art/gone.svg"; },
         "levels/Level1.json: layers[0].backdrop.art: art file \"art/gone.svg\" does not exist"},
        {"item named 0", [](auto& j) { j["items"][1]["name"] = "0"; },
         "levels/Level1.json: items[1].name: \"0\" is not a kind number 1…2"},
        {"kind without silhouette", [](auto& j) { j["shadowSprites"].erase(1); },
         "levels/Level1.json: shadowSprites: kind 2 has no silhouette"},
        {"kind past the pictures", [](auto& j) { j["items"][2]["name"] = "3"; },
         "levels/Level1.json: items[2].name: kind 3 has no picture (only 2 kinds)"},
        {"escaping path", [](auto& j) { j["itemSprites"][0] = "art/../../etc/passwd"; },
         "levels/Level1.json: itemSprites[0]: \"art/../../etc/passwd\" is not an allowed art path"},
        {"item outside",
         [](auto& j) {
             // The backdrop is 1024 wide, so half of it is 512 and an x of 600 is past the edge.
             j["items"][2]["position"] = {600, 0};
         },
         "levels/Level1.json: items[2].position: lies outside the painting"},
        {"unknown layer", [](auto& j) { j["items"][0]["layer"] = "attic"; },
         "levels/Level1.json: items[0].layer: \"attic\" is not a layer"},
        {"bad tutorial index", [](auto& j) { j["tutorial"]["secondItem"] = 7; },
         "levels/Level1.json: tutorial.secondItem: 7 is not an item index"},
        {"guide's second item not the painting's second",
         [](auto& j) { j["items"][2]["layer"] = "inner"; },
         "levels/Level1.json: tutorial.secondItem: must be the painting's second item in scene "
         "order, which is items[2]"},
        {"wrong type", [](auto& j) { j["scaleLimit"] = "big"; },
         "levels/Level1.json: scaleLimit: should be a number, found a string"},
        {"bad colour", [](auto& j) { j["backgroundColor"] = "blue"; },
         "levels/Level1.json: backgroundColor: should be a colour #RRGGBB or #RRGGBBAA, found "
         "\"blue\""},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so that one row's fault does not carry over into the next.
        nlohmann::json j = example;
        c.breakIt(j);
        // ElementsAre with one entry asks for exactly this line, so an extra follow-on message
        // fails the row as well.
        EXPECT_THAT(Check(j), ElementsAre(c.line)) << c.what;
    }
}

TEST_F(LevelFolder, SeveralFaultsGiveSeveralLines) {
    nlohmann::json j = example;
    j["items"][1]["name"] = "0";
    j["items"][2]["name"] = "0";  // now no item of kind 2 either
    // Entry 1 belongs to kind 2, as the lists count from 0 and the kinds from 1.
    j["shadowSprites"].erase(1);
    // The order of the lines is part of the check: the items by index, then the kind left without
    // items, then the silhouettes.
    EXPECT_THAT(Check(j),
                ElementsAre(HasSubstr("items[1].name: \"0\""), HasSubstr("items[2].name: \"0\""),
                            HasSubstr("items: no hidden item of kind 2"),
                            HasSubstr("shadowSprites: kind 2 has no silhouette")));
}

TEST_F(LevelFolder, MalformedJsonIsOneLine) {
    // The text breaks off inside the layers array, so no field can be checked and the fault is put
    // on the file as a whole. Only the start of the line is compared, which leaves the parser's
    // own detail free.
    Write("levels/Level1.json", "{\"format\": 1, \"layers\": [");
    const auto problems = ValidateLevelFile(root, "levels/Level1.json", Art());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("levels/Level1.json: (file): malformed JSON"));
    EXPECT_THAT(ValidateLevelFile(root, "levels/Level9.json", Art()),
                ElementsAre("levels/Level9.json: (file): does not exist"));
    // A folder with the level's name does exist, so a test for existence alone would let it
    // through.
    std::filesystem::create_directories(root / "levels/Level8.json");
    EXPECT_THAT(ValidateLevelFile(root, "levels/Level8.json", Art()),
                ElementsAre("levels/Level8.json: (file): is a folder, not a file"));
}

TEST(LevelListFormat, RecordsAndTheirRules) {
    // The second record breaks two rules, "02" and "2b". Both are still strings, so parsing
    // accepts them and only ValidateLevelCollection objects.
    const auto json = nlohmann::json::parse(R"({"levelDatas": [
        {"name": "1", "levelSprite": "Thumbnails/Level1", "type": "Normal", "paintingID": "1"},
        {"name": "02", "levelSprite": "Thumbnails/Level2", "type": "Video", "paintingID": "2b"}],
        "specialData": {"name": "Special", "levelSprite": "Thumbnails/LevelSpecial", "type": "Normal", "paintingID": "100"}})");
    std::string error;
    auto list = ParseLevelCollection(json, "Data/LevelCollectionData", error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(list->levelDatas[1].type, LevelType::Video);
    // The address is also the stem of the level's file name: Level1 leads to levels/Level1.json,
    // as the shipped-levels test below puts it together.
    EXPECT_EQ(list->levelDatas[0].Address(), "Level1");
    EXPECT_EQ(list->specialData->Address(), "LevelSpecial");
    ArtLocator art;
    // No file can be found under this root. The checks below use Contains, so any further lines
    // that this causes do not matter.
    art.contentRoot = "/nonexistent";
    const auto problems = ValidateLevelCollection(*list, "Data/LevelCollectionData", art);
    EXPECT_THAT(problems, ::testing::Contains("Data/LevelCollectionData: levelDatas[1].name: "
                                              "\"02\" is not a level number in decimal"));
    EXPECT_THAT(
        problems,
        ::testing::Contains(
            "Data/LevelCollectionData: levelDatas[1].paintingID: \"2b\" is not decimal digits"));

    // An unknown type, unlike a badly written number, stops the parsing itself: no list comes
    // back, and the error names the field and the accepted words.
    auto bad = nlohmann::json::parse(
        R"({"levelDatas": [{"name": "1", "levelSprite": "x", "type": "Bonus", "paintingID": "1"}]})");
    EXPECT_FALSE(ParseLevelCollection(bad, "Data/LevelCollectionData", error));
    EXPECT_EQ(error,
              "Data/LevelCollectionData: levelDatas[0].type: should be Normal, Video, Key or "
              "Default, found \"Bonus\"");
}

// The levels we ship: every file valid, and the promises the game's onboarding relies on.
TEST(ShippedLevels, ValidateAndKeepTheirPromises) {
    // The source tree's content is checked, not the copy in the build folder.
    const fs::path content = fs::path(hc::SourceDir()) / "content";
    // Validation wants every art file to exist, so without the emoji set it would report faults
    // that are not in the levels.
    if (!fs::exists(fs::path(hc::ArtDir()) / "@twemoji" / "svg"))
        GTEST_SKIP() << "emoji art not installed";
    const LevelCheckSummary s = ValidateLevels(content, {false});
    EXPECT_TRUE(s.problems.empty()) << ::testing::PrintToString(s.problems);
    // These are exact counts, so adding or removing a shipped level means changing them here.
    EXPECT_EQ(s.levels, 20);
    EXPECT_EQ(s.specials, 1);

    std::string error;
    auto list = ParseLevelCollection(
        *ReadJsonFile(content / "resources/Data/LevelCollectionData.json", "list", error), "list",
        error);
    ASSERT_TRUE(list);
    // The first two levels hold paintings 1 and 2, and the loop below requires 3 or more of the
    // others, so no later level repeats either.
    EXPECT_EQ(list->levelDatas[0].paintingID, "1");
    EXPECT_EQ(list->levelDatas[1].paintingID, "2");
    // Tallies over the whole list, compared after the loop, because these features must occur
    // somewhere but not in each level.
    int video = 0, keyOrDefault = 0, story = 0, deep = 0;
    // Walks the numbered levels only; the special one is kept in specialData, outside this list.
    for (size_t i = 0; i < list->levelDatas.size(); ++i) {
        const LevelRecord& r = list->levelDatas[i];
        if (i >= 2) {
            EXPECT_GE(std::stoi(r.paintingID), 3);
        }
        // The comparison adds 1 when it holds and 0 otherwise.
        video += r.type == LevelType::Video;
        keyOrDefault += r.type == LevelType::Key || r.type == LevelType::Default;
        const std::string file = "levels/" + r.Address() + ".json";
        auto level = ParseLevelContent(*ReadJsonFile(content / file, file, error), file, error);
        ASSERT_TRUE(level) << error;
        EXPECT_GE(level->KindCount(), 5) << file;
        EXPECT_LE(level->KindCount(), 10) << file;
        EXPECT_GE(level->items.size(), 8u) << file;
        EXPECT_LE(level->items.size(), 20u) << file;
        // A set, so that two spots of the same type count once: each level must offer at least two
        // different types.
        std::set<std::string> spotTypes;
        for (const QuestSpot& q : level->dailyQuestItemList) spotTypes.insert(q.type);
        EXPECT_GE(spotTypes.size(), 2u) << file;
        // scaleLimit brings the smallest item to a comfortable tap.
        double smallest = 1e30;
        // An item's size on the painting is its own scale times 36 times the scale of its layer.
        // At scale 0.5 in a layer at 0.5 that is 9, so such a level would need a scaleLimit of at
        // least 150 / 9, about 16.7.
        for (const HiddenItem& it : level->items)
            smallest =
                std::min(smallest, it.placed.scale * 36 * level->LayerPlacement(it.layer).scale);
        EXPECT_GE(smallest * level->scaleLimit, 150) << file;
        // Counts a level only when it has both the opening and the closing part.
        story += level->startUI && level->endUI;
        if (level->isFixScale) {
            ++deep;
            // In a level with the rescale, the last item in the file has to be the deep one, so
            // the order of the items matters there.
            const HiddenItem& last = level->items.back();
            const double size = last.placed.scale * 36 * level->LayerPlacement(last.layer).scale;
            // The size must be under 0.015. The check on the smallest item still applies, so an
            // item of size 0.01 needs a scaleLimit of 15000 or more.
            EXPECT_LT(size * 10000, 150) << "the last item should need a zoom past 10000";
            EXPECT_GT(level->scaleLimit, 10000) << file;
            // The rescale swaps a factor only on a node at scale 1: the whole painting's, or a
            // layer at scale 1.
            if (const Layer* node = level->FindLayer(level->fixScaleNode)) {
                // Reached only when fixScaleNode names a layer; any other name passes without this
                // check.
                EXPECT_EQ(node->scale, 1.f) << "the rescale never fires on " << node->name;
            }
        }
        if (r.name == "1" || r.name == "5") {
            // ASSERT rather than EXPECT, because the next line reads through the optional.
            ASSERT_TRUE(level->tutorial) << file;
            EXPECT_EQ(level->tutorial->secondItem, 1);
        }
    }
    // Exactly one Video level is expected, while the other tallies are lower bounds that more
    // levels may exceed.
    EXPECT_EQ(video, 1);
    EXPECT_GE(keyOrDefault, 2);
    EXPECT_GE(story, 1);
    EXPECT_GE(deep, 1);
}

}  // namespace
