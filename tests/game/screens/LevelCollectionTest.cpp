// The level collection through simulated fingers: rows of two, their names, the last row's empty
// cell, and choosing a level over a running one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "game/screens/LevelCellView.h"
#include "game/screens/LevelCollectionController.h"
#include "game/screens/LevelRowCellView.h"
#include "game/screens/SceneKit.h"
#include "tests/game/screens/HudFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;

namespace {

// Adds two steps to the HUD fixture: opening the collection by tapping its HUD button, and reading
// the rows the scroller holds at that moment. Tests complete the first two levels before
// StartGame, so that level 3 runs and the HUD offers the button.
class LevelCollectionTest : public HudTest {
public:
    // TapControl already steps one frame; two more pass before a test reads the rows.
    void Open() {
        TapControl(Hud().buttonCollection->sceneObject());
        h.Step(2);
    }
    // Gives only the scroller's active cells, so a test jumps to a row and steps before looking
    // for it. A cell of another type would come back as a null entry, which callers don't check
    // for.
    std::vector<LevelCellView*> Rows() {
        auto* c = LevelCollectionController::instance.get();
        std::vector<LevelCellView*> out;
        for (auto* cell : c->scroller->ActiveCells())
            out.push_back(dynamic_cast<LevelCellView*>(cell));
        return out;
    }
};

TEST_F(LevelCollectionTest, NineLevelsMakeFiveRowsAndChoosingAnotherAbandonsTheRunningOne) {
    // Chosen before the scene starts, as it also sets the screen size. Without a device the
    // picture checks are skipped and the rest still runs.
    const bool shots = UseOffscreen();
    for (int i = 1; i <= 9; ++i) AddLevel(std::to_string(i), SmallLevel());
    list->levelDatas[0]->Completed();
    list->levelDatas[1]->Completed();
    StartGame();
    ASSERT_EQ(Driver()->levelData->name, "3");
    Open();
    auto* c = LevelCollectionController::instance.get();
    ASSERT_TRUE(c);
    // Two levels a row: nine fill four rows and leave one level for a fifth.
    EXPECT_EQ(c->GetNumberOfCells(*c->scroller), 5);
    EXPECT_FLOAT_EQ(c->GetCellViewSize(*c->scroller, 0), 425);
    if (shots) {
        const render::Image f = Shot("level_collection");
        // The teal header with its white title over the rows.
        SceneObject* header = registry->levelCollection->sceneObject().FindChild("Header");
        ASSERT_TRUE(header);
        EXPECT_GT(PixelsLike(f, *header, kit::palette::kTeal), 5000);
        EXPECT_GT(PixelsLike(f, *header->FindChild("Title"), kit::palette::kWhite), 100);
    }
    // The last row, once scrolled into view.
    c->scroller->JumpToDataIndex(4);
    h.Step(2);
    // Row names carry zero-based level indices, so "Cell 8 to 9" starts with level 9 at index 8.
    // The name still gives index 9, though no level has it.
    std::map<std::string, LevelCellView*> byName;
    for (auto* row : Rows()) byName[row->sceneObject().name()] = row;
    // Checked with count first, because operator[] on a missing name would insert a null pointer
    // that the next lines dereference.
    ASSERT_TRUE(byName.count("Cell 8 to 9"));
    LevelCellView* last = byName["Cell 8 to 9"];
    EXPECT_TRUE(last->rowCellViews[0]->sceneObject().activeSelf());
    EXPECT_EQ(last->rowCellViews[0]->data->name, "9");
    EXPECT_FALSE(last->rowCellViews[1]->sceneObject().activeSelf());
    c->scroller->JumpToDataIndex(0);
    h.Step(2);
    // The active rows may differ after the jump, so the map is filled afresh rather than keeping
    // earlier names and pointers.
    byName.clear();
    for (auto* row : Rows()) byName[row->sceneObject().name()] = row;
    ASSERT_TRUE(byName.count("Cell 0 to 1"));
    ASSERT_TRUE(byName.count("Cell 2 to 3"));
    EXPECT_TRUE(byName["Cell 0 to 1"]->rowCellViews[0]->completed->activeSelf());
    EXPECT_FALSE(byName["Cell 2 to 3"]->rowCellViews[1]->completed->activeSelf());

    // Level 4 sits at the right of the second row.
    LevelRowCellView* four = byName["Cell 2 to 3"]->rowCellViews[1].get();
    ASSERT_EQ(four->data->name, "4");
    TapControl(four->sceneObject());
    // Level 3 was still running, so leaving it for level 4 reports exactly one abandonment.
    EXPECT_EQ(video.Of("abandoned").size(), 1u);
    EXPECT_FALSE(registry->levelCollection->sceneObject().activeSelf());
    // The collection closes with the tap but the level loads over later frames; View() is tested
    // first because there may be no view meanwhile.
    ASSERT_TRUE(h.StepUntilLoaded(
        [&] { return View() && !Driver()->isLoading && Driver()->levelData->name == "4"; }));
}

TEST_F(LevelCollectionTest, ChoosingALevelShowsTheLoadingPercentageWithItsSign) {
    for (int i = 1; i <= 4; ++i) AddLevel(std::to_string(i), SmallLevel());
    list->levelDatas[0]->Completed();
    list->levelDatas[1]->Completed();
    StartGame();
    ASSERT_EQ(Driver()->levelData->name, "3");
    SceneObject* percentObject = registry->loading->FindChild("Percent/PercentText");
    ASSERT_TRUE(percentObject);
    auto* percent = percentObject->GetComponent<ui::Label>();
    ASSERT_TRUE(percent);
    Open();
    auto* c = LevelCollectionController::instance.get();
    ASSERT_TRUE(c);
    // Data index 1 is the second row, which holds levels 3 and 4.
    c->scroller->JumpToDataIndex(1);
    h.Step(2);
    LevelCellView* row = nullptr;
    for (auto* r : Rows())
        if (r->sceneObject().name() == "Cell 2 to 3") row = r;
    ASSERT_TRUE(row);
    ASSERT_EQ(row->rowCellViews[1]->data->name, "4");
    std::vector<std::string> seen;
    {
        // The level's content waits for a few frames, so the overlay is on screen for them
        // however fast the worker is (a small level can load within the frame of the tap).
        std::unique_lock hold(levelsMutex);
        // The tap comes while the lock is held, and the lock ends with this block. Holding it into
        // the wait below would keep the level's content from ever arriving.
        TapControl(row->rowCellViews[1]->sceneObject());
        for (int frame = 0; frame < 3; ++frame) {
            h.Step();
            if (registry->loading->activeSelf()) seen.push_back(percent->text);
        }
    }
    // The condition also samples the label each time it is evaluated, so figures shown during the
    // load are collected until level 4 is ready.
    ASSERT_TRUE(h.StepUntilLoaded([&] {
        if (registry->loading->activeSelf()) seen.push_back(percent->text);
        return View() && !Driver()->isLoading && Driver()->levelData->name == "4";
    }));
    // A small level may load within the frame the overlay opens; its label keeps the last figure.
    seen.push_back(percent->text);
    // The worker may be well on by the first frame the overlay shows; the figure only grows.
    const std::regex reads(R"(([0-9]|[1-9][0-9]|100)%)");
    // Starts below zero so that a first "0%" passes. The pattern must match the whole text: "7%"
    // and "100%" pass, "07%" and a bare "42" fail.
    int last = -1;
    for (const std::string& text : seen) {
        EXPECT_TRUE(std::regex_match(text, reads)) << text;
        // atoi stops at the percent sign, so "42%" gives 42. Equal neighbours are allowed, since
        // several frames can show the same figure.
        const int value = std::atoi(text.c_str());
        EXPECT_GE(value, last) << text;
        last = value;
    }
}

TEST_F(LevelCollectionTest, ChoosingTheRunningLevelGoesBackToIt) {
    for (int i = 1; i <= 9; ++i) AddLevel(std::to_string(i), SmallLevel());
    list->levelDatas[0]->Completed();
    list->levelDatas[1]->Completed();
    StartGame();
    Open();
    // Cells without a level have null data, hence the check before the name is read.
    LevelRowCellView* three = nullptr;
    for (auto* row : Rows())
        for (auto& cell : row->rowCellViews)
            if (cell->data && cell->data->name == "3") three = cell.get();
    ASSERT_TRUE(three);
    // The running level has its own start event already, so the count is compared with this value
    // rather than with zero.
    const int started = int(video.Of("started").size());
    TapControl(three->sceneObject());
    EXPECT_TRUE(Hud().sceneObject().activeSelf());
    EXPECT_EQ(int(video.Of("started").size()), started);
    EXPECT_TRUE(video.Of("abandoned").empty());
}

}  // namespace

namespace {
TEST_F(LevelCollectionTest, LoadsItsListOnceAndRefreshesTheCellsWhenOpenedAgain) {
    UseOffscreen();
    for (int i = 1; i <= 4; ++i) AddLevel(std::to_string(i), SmallLevel());
    list->levelDatas[0]->Completed();  // past the first levels, whose HUD has no collection button
    list->levelDatas[1]->Completed();
    StartGame();
    Open();
    auto* c = LevelCollectionController::instance.get();
    ASSERT_TRUE(c);
    ASSERT_EQ(c->datas.size(), 4u);
    // Searches the active rows on every call instead of keeping a pointer, since scrolling or
    // reopening can change which cell shows a level. Null means no active row has it.
    auto cellOf = [&](const std::string& level) -> LevelRowCellView* {
        for (auto* row : Rows())
            for (auto& cell : row->rowCellViews)
                if (cell && cell->data && cell->data->name == level) return cell.get();
        return nullptr;
    };
    c->scroller->JumpToDataIndex(0);
    h.Step(2);
    ASSERT_TRUE(cellOf("4"));
    // The state before completion, without which the last check could pass on a mark that was
    // there all along.
    EXPECT_FALSE(cellOf("4")->completed->activeSelf());
    registry->levelCollection->OnBackButtonClicked();
    h.Step(2);
    // Level 4 is completed while the collection is closed, so its mark can only appear if opening
    // again refreshes the cells.
    list->levelDatas[3]->Completed();
    Open();
    // A second read that appended to the list would give eight entries here.
    EXPECT_EQ(c->datas.size(), 4u) << "the list is read once";
    c->scroller->JumpToDataIndex(0);
    h.Step(2);
    ASSERT_TRUE(cellOf("4"));
    EXPECT_TRUE(cellOf("4")->completed->activeSelf()) << "opened again, the cells are redrawn";
}
}  // namespace
