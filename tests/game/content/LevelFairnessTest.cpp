// The fairness checks the generator and the content checker share: how much of an item shows
// past what is drawn over it, how large that part is at the deepest zoom, and the spread of a
// kind's copies across the painting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/LevelFairness.h"

using namespace hc;
using namespace hc::content;

namespace {

PlacedArt At(float x, float y, float scale, int order) {
    PlacedArt p;
    p.art = "emoji/1f34e.svg";
    p.position = {x, y};
    p.scale = scale;
    p.sortingOrder = order;
    return p;
}

TEST(LevelFairness, TheVisibleShareCountsOnlyWhatCoversTheItem) {
    const Disc item{0, 0, 10};
    struct Case {
        const char* what;
        std::vector<Disc> over;
        std::vector<Box> boxes;
        double share, tolerance;
    };
    const std::vector<Case> cases = {
        {"nothing over it", {}, {}, 1, 0},
        {"a disc beside it, not touching", {{25, 0, 10}}, {}, 1, 0},
        {"a larger disc on it", {{0, 0, 12}}, {}, 0, 0},
        {"a frame over its right half", {}, {{0, -50, 50, 50}}, 0.5, 0.05},
        {"a disc over its right part", {{10, 0, 10}}, {}, 0.61, 0.05},
        {"no disc at all: a zero radius covers nothing", {{0, 0, 0}}, {}, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VisibleShare(item, c.over, c.boxes), c.share, c.tolerance) << c.what;
    EXPECT_EQ(VisibleShare(Disc{0, 0, 0}, {}), 0) << "an item without size shows nothing";
}

TEST(LevelFairness, TheTenthsRunFiveAcrossAndTwoUp) {
    EXPECT_EQ(SpreadCell(-500, -500), 0);
    EXPECT_EQ(SpreadCell(500, -500), 4);
    EXPECT_EQ(SpreadCell(-500, 500), 5);
    EXPECT_EQ(SpreadCell(500, 500), 9);
    EXPECT_EQ(SpreadCell(5000, 5000), 9) << "past the edge: the nearest tenth";
    EXPECT_NE(SpreadCell(0, -10), SpreadCell(0, 10)) << "the two rows meet across the middle";
    EXPECT_EQ(SpreadCell(-10, 10), SpreadCell(10, 300)) << "one tenth of the middle column";
}

// One level with an item of each fault and a fair one: each fault is named with its file, the
// item's index and its kind; the fair one and a picture drawn under an item raise nothing.
TEST(LevelFairness, EachUnfairItemIsNamedWithItsLevelAndIndex) {
    LevelContent level;
    level.scaleLimit = 10;
    Layer ground;
    ground.name = "ground";
    ground.props.push_back(At(-400, 0, 3, 200));   // over items[0], wholly
    ground.props.push_back(At(-100, 300, 3, 50));  // under items[3]: no cover
    level.layers.push_back(ground);
    level.items.push_back({"1", "ground", At(-400, 0, 2, 100)});       // covered
    level.items.push_back({"2", "ground", At(300, 300, 0.05f, 100)});  // a speck at the limit
    level.items.push_back({"3", "ground", At(130, -300, 2, 100)});
    level.items.push_back({"4", "ground", At(-100, 300, 2, 100)});  // fair
    level.items.push_back({"3", "ground", At(150, -350, 2, 100)});  // items[2]'s tenth

    EXPECT_EQ(CountObjects(level), 2 + 5);
    const std::vector<ItemFairness> measured = MeasureItems(level);
    ASSERT_EQ(measured.size(), 5u);
    EXPECT_EQ(measured[0].visibleShare, 0);
    EXPECT_EQ(measured[3].visibleShare, 1);
    EXPECT_GT(measured[3].fingerSize, kMinFingerSize);
    EXPECT_LT(measured[1].fingerSize, kMinFingerSize);

    const std::vector<std::string> problems = CheckFairness(level, "levels/Level7.json");
    // The covered item also shows nothing to put a finger on: two lines for it.
    ASSERT_EQ(problems.size(), 4u);
    auto has = [&](const std::string& start, const std::string& part) {
        for (const std::string& p : problems)
            if (p.rfind(start, 0) == 0 && p.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("levels/Level7.json: items[0] (kind \"1\"): ", "only 0% shows"));
    EXPECT_TRUE(has("levels/Level7.json: items[0] (kind \"1\"): ", "is 0 units across"));
    EXPECT_TRUE(has("levels/Level7.json: items[1] (kind \"2\"): ", "under the finger size"));
    EXPECT_TRUE(has("levels/Level7.json: items[4] (kind \"3\"): ", "with items[2]"));
}

}  // namespace
