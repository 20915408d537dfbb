/*
 * Drives a scroll area and the recycling list built on it with simulated fingers, then checks
 * where the content ends up and which row views exist. The scroll fixture adds a view and tall
 * content to the pointer fixture's canvas, and the list fixture puts a list with a counting row
 * source on that same view. Positions are in canvas units and grow as the content moves up, so 0
 * shows the top. The list reads its source on ReloadData, so tests that change the source reload
 * before checking the result.
 */
#include <gmock/gmock.h>

#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollArea.h"
#include "tests/engine/ui/pointer/PointerFixture.h"

using namespace hc;
using namespace hc::testing;
using ::testing::Contains;
using ::testing::Not;

namespace {

// A 600 × 1000 viewport in the middle of the screen with content hanging from its top.
class ScrollTest : public PointerTest {
protected:
    ui::ScrollArea* area = nullptr;
    RectTransform* content = nullptr;

    void SetUp() override {
        PointerTest::SetUp();
        SceneObject* view = Box("View", {600, 1000});
        area = view->AddComponent<ui::ScrollArea>();
        SceneObject* c = h.Make("Content", view);
        content = c->AddComponent<RectTransform>();
        // The anchors span the view's top edge and the pivot is the content's top centre. A width
        // delta of 0 therefore means as wide as the view, and position 0 puts the two top edges
        // together.
        content->SetAnchors({0, 1}, {1, 1});
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 3000};
        area->content = content;
    }
    // Drags the finger by `units` canvas units up (negative: down), in `steps` frames.
    void Drag(float units, int steps = 10, bool release = true, float fromY = 0) {
        // Each move is computed from the starting point, so rounding does not add up. Fewer steps
        // make a faster finger: 400 units in 5 steps is 80 per move. Pass release = false to look
        // at the state while the finger is still down.
        Press(0, At({0, fromY}));
        for (int i = 1; i <= steps; ++i) Move(0, At({0, fromY + units * float(i) / float(steps)}));
        if (release) Release(0);
    }
    float Y() const { return area->contentPosition().y; }
};

TEST_F(ScrollTest, TheContentFollowsTheFingerAlongItsAxisOnly) {
    int changes = 0;
    auto c = area->onValueChanged.Connect([&](Vec2) { ++changes; });
    area->inertia = false;
    Press(0, At({0, 0}));
    // The finger ends at (200, 300), but only the 300 may reach the content. The five moves also
    // account for the five change notifications expected below.
    for (int i = 1; i <= 5; ++i) Move(0, At({40.f * i, 60.f * i}));
    EXPECT_NEAR(Y(), 300, 1e-3);
    EXPECT_FLOAT_EQ(area->contentPosition().x, 0);
    Release(0);
    h.Step(30);
    EXPECT_NEAR(Y(), 300, 1e-3);  // inside the limits and no inertia: it stays
    EXPECT_EQ(changes, 5);
    area->SetContentPosition({0, 1200});
    EXPECT_EQ(Y(), 1200);
    EXPECT_EQ(changes, 6);
}

TEST_F(ScrollTest, PulledPastAnEdgeItStretchesLessThanTheFingerAndSpringsBack) {
    // The finger stays down so the stretch can be measured before the spring pulls it back.
    // Content that followed fully would be at -400.
    Drag(-400, 10, false);
    EXPECT_LT(Y(), -50);
    EXPECT_GT(Y(), -400);
    EXPECT_FLOAT_EQ(area->Overshoot().y, Y());  // beyond the limit at 0 by all of it
    Release(0);
    h.StepSeconds(1);
    EXPECT_NEAR(Y(), 0, 0.5);
    // The far end: 3000 of content in a 1000 view scrolls at most 2000.
    area->SetContentPosition({0, 1900});
    // From 1900 this aims at 2500, which is 500 past the limit.
    Drag(600);
    h.StepSeconds(2);
    EXPECT_NEAR(Y(), 2000, 0.5);
}

TEST_F(ScrollTest, AFlickGlidesOnAndComesToRestAndATouchStopsIt) {
    Drag(400, 5);
    const float atRelease = Y();
    h.Step(5);
    EXPECT_GT(Y(), atRelease + 20);
    h.StepSeconds(4);
    const float rest = Y();
    // Ten more frames show that the glide has really ended, and the velocity must be exactly zero,
    // not merely small.
    h.Step(10);
    EXPECT_FLOAT_EQ(Y(), rest);
    EXPECT_EQ(area->velocity(), Vec2(0.f));
    // Flick again, then put a finger down: the glide stops.
    area->SetContentPosition({0, 0});
    Drag(400, 5);
    // Touching is enough to stop the glide; this finger never moves.
    Press(1, At({0, 0}));
    EXPECT_EQ(area->velocity(), Vec2(0.f));
}

TEST_F(ScrollTest, ADisabledAreaIgnoresDrags) {
    area->SetEnabled(false);
    Drag(300);
    EXPECT_EQ(Y(), 0);
}

TEST_F(ScrollTest, DraggingFromAButtonScrollsAndTheButtonLetsGoWithoutAClick) {
    // The row fills the top 100 units of the content. The view's top edge is 500 above the screen
    // centre, so the row's middle is at 450, which is where the drag and the tap below begin.
    SceneObject* row = Button("Row", {600, 100}, {0, -50}, &content->sceneObject());
    row->GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
    Drag(300, 10, false, 450);
    // The finger is still down here, so this "up" comes from the scroll taking over the press and
    // not from a release.
    EXPECT_THAT(log, Contains("Row.up"));
    Release(0);
    EXPECT_THAT(log, Not(Contains("Row.click")));
    EXPECT_GT(Y(), 250);
    // A plain tap on it still clicks.
    area->StopMovement();
    area->SetContentPosition({0, 0});
    log.clear();
    Tap(At({0, 450}));
    EXPECT_THAT(log, Contains("Row.click"));
}

// ---- RecyclingList ----

class Row : public ui::RecyclingCell {
public:
    int refreshed = 0;
    void RefreshCellView() override { ++refreshed; }
};

class Rows : public ui::RecyclingListSource {
public:
    int count = 100;
    float size = 100;
    // Counts views actually built; a reused view does not raise it.
    int made = 0;
    int GetNumberOfCells(ui::RecyclingList&) override { return count; }
    float GetCellViewSize(ui::RecyclingList&, int) override { return size; }
    ui::RecyclingCell* GetCellView(ui::RecyclingList& list, int dataIndex) override {
        // The list calls the function only when it has no spare view under this identifier.
        ui::RecyclingCell* cell = list.GetCellView("row", [&](SceneObject& parent) {
            ++made;
            SceneObject* o = CreateObject("row", &parent);
            o->AddComponent<RectTransform>();
            return o->AddComponent<Row>();
        });
        // A reused view still carries the name of its previous row, so the name is set on every
        // request.
        if (cell) cell->sceneObject().SetName("Row " + std::to_string(dataIndex));
        return cell;
    }
};

class RecyclingListTest : public ScrollTest {
protected:
    Rows rows;
    ui::RecyclingList* list = nullptr;
    void SetUp() override {
        ScrollTest::SetUp();
        list = area->sceneObject().AddComponent<ui::RecyclingList>();
        list->SetSource(&rows);
        list->ReloadData();
    }
    // Data indices in the order of the active cells, including those that are only in the margin.
    std::vector<int> Visible() const {
        std::vector<int> out;
        for (ui::RecyclingCell* c : list->ActiveCells()) out.push_back(c->dataIndex);
        return out;
    }
};

TEST_F(RecyclingListTest, MakesViewsOnlyForCellsInSightPlusTheMargin) {
    // 1000 in view + 100 margin below: cells 0 … 11.
    EXPECT_EQ(Visible().front(), 0);
    EXPECT_EQ(Visible().back(), 11);
    EXPECT_EQ(rows.made, 12);
    EXPECT_FLOAT_EQ(content->sizeDelta.y, 10000);
    RectTransform* third = list->ActiveCells()[2]->sceneObject().GetComponent<RectTransform>();
    // Row 2 starts 2 × 100 units below the content's top, and down is negative.
    EXPECT_EQ(third->anchoredPosition(), Vec2(0, -200));
}

TEST_F(RecyclingListTest, ScrollingReusesTheViewsThatLeftTheView) {
    std::set<ui::RecyclingCell*> seen;
    // The last position is 39 × 230 = 8970, just short of the limit of 9000, so no step is
    // clamped.
    for (int i = 0; i < 40; ++i) {
        list->SetScrollPosition(float(i) * 230.f);
        for (ui::RecyclingCell* c : list->ActiveCells()) seen.insert(c);
        std::vector<int> v = Visible();
        // The first row is the one at the start of the margin above the view: at 230 it is (230 -
        // 100) / 100 = 1. Near the top the result is negative and row 0 is expected.
        const int first = int((float(i) * 230.f - 100) / 100);
        EXPECT_EQ(v.front(), std::max(0, first)) << i;
        for (size_t k = 1; k < v.size(); ++k) EXPECT_EQ(v[k], v[k - 1] + 1);
    }
    // View and margins span 1200 units, which touch at most 13 rows of 100; the bound allows one
    // more.
    EXPECT_LE(rows.made, 14);
    EXPECT_EQ(int(seen.size()), rows.made);  // every view shown was one of those made
    EXPECT_EQ(list->CreatedViewCount(), rows.made);
    // Dragging scrolls the list the same way.
    list->SetScrollPosition(0);
    Drag(500);
    h.StepSeconds(3);
    EXPECT_GT(Visible().front(), 2);
    EXPECT_LE(rows.made, 14);
}

TEST_F(RecyclingListTest, JumpsReloadsAndRedraws) {
    list->JumpToDataIndex(50);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 5000);
    EXPECT_EQ(Visible().front(), 49);  // the margin above
    // Row 99 starts at 9900, but 10000 of rows in a 1000 view stop at 9000.
    list->JumpToDataIndex(99);         // cannot scroll past the end
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 9000);
    list->JumpToDataIndex(-5);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);

    list->RefreshActiveCellViews();
    // Exactly one refresh each shows that the jumps did not call it. The cast holds because the
    // source creates nothing but Row cells.
    for (ui::RecyclingCell* c : list->ActiveCells()) EXPECT_EQ(static_cast<Row*>(c)->refreshed, 1);

    rows.count = 9;
    list->JumpToDataIndex(90);
    list->ReloadData(400);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);  // 900 of rows fit in the view: nothing to scroll
    EXPECT_EQ(Visible().size(), 9u);
    EXPECT_EQ(list->ActiveCells().back()->sceneObject().name(), "Row 8");
    rows.count = 0;
    list->ReloadData();
    EXPECT_TRUE(Visible().empty());
}

TEST_F(RecyclingListTest, AGoneSourceOrAMissingScrollAreaIsReportedNotFollowed) {
    SceneObject* bare = Box("Bare", {100, 100});
    bare->AddComponent<ui::RecyclingList>();
    // The warning is expected as soon as the component is added, with no reload or frame in
    // between.
    EXPECT_TRUE(h.log.Contains("needs a ScrollArea", LogLevel::Warning));
    list->SetSource(nullptr);
    list->ReloadData();
    EXPECT_TRUE(Visible().empty());
}

}  // namespace
