/*
 * Builds the level collection's object tree in code and connects its parts. MakeLevelRow makes one
 * row with two pressable cells; BuildLevelCollectionScreen makes the header, the special level's
 * band and the scrolling list under them. Parts that change later are stored in fields of the view
 * or screen component. The controller receives MakeLevelRow as its row template, so rows are made
 * when the list needs them, not while the screen is built.
 */
#include "game/screens/LevelCollectionLayout.h"

#include "game/screens/LevelCellView.h"
#include "game/screens/LevelCollection.h"
#include "game/screens/LevelCollectionController.h"
#include "game/screens/LevelRowCellView.h"
#include "game/screens/SceneKit.h"

namespace hc::game {

using namespace kit;

namespace {
constexpr float kHeaderHeight = 230;
constexpr float kSpecialBandHeight = 290;
// Two cells 490 wide, centred at -260 and 260, leave a gap of 30 and span 1010 together, the width
// of the special tile.
constexpr Vec2 kCellSize{490, 400};
}  // namespace

LevelCellView* MakeLevelRow(SceneObject& parent) {
    SceneObject* row = CreateObject("Row", &parent);
    row->AddComponent<RectTransform>();
    auto* view = row->AddComponent<LevelCellView>();
    // Must be the identifier that the controller passes to the list when it asks for a row, so
    // both use the same constant.
    view->identifier = LevelCollectionController::kRowIdentifier;
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? -260.f : 260.f;
        ButtonLook look;
        look.fill = palette::kWhite;
        look.radius = kCornerRadius;
        Button* button = MakeButton(row, i == 0 ? "Left" : "Right", at::kCenter, {x, 0}, kCellSize,
                                    look, nullptr);
        SceneObject* o = &button->sceneObject();
        auto* cell = o->AddComponent<LevelRowCellView>();
        // The handler keeps a Ref instead of the raw pointer and tests it at the press, so a cell
        // that is gone by then is not called.
        Ref<LevelRowCellView> ref(cell);
        button->pointerClick.AddListener([ref]() {
            if (ref) ref->OnLevelSelected();
        });
        SceneObject* frame = Rect(o, "Frame", at::kTop, {0, -18}, {454, 300});
        // The frame, picture and corner badge lie on top of the button; with raycastTarget off
        // they don't take the press meant for it.
        Panel(frame, palette::kCream, 22, false)->raycastTarget = false;
        SceneObject* pic = Rect(frame, "LevelImage", at::kCenter, {0, 0}, {440, 286});
        auto* img = pic->AddComponent<ui::Image>();
        img->preserveAspect = true;
        img->raycastTarget = false;
        // From here on the parts that depend on the level are handed to the cell, whose SetData
        // fills or hides them. The row starts without a level, and a press does nothing until one
        // is set.
        cell->levelImage = img;
        cell->levelText = TextField(Rect(o, "LevelText", at::kBottom, {0, 12}, {420, 66}),
                                    "Level {0}", type::kButton * 0.85f, ui::FontStyle::Bold);
        SceneObject* corner = Rect(o, "Corner", at::kTopRight, {14, 14}, {110, 110});
        // A radius of 55 is half of the 110 side, which makes the badge a circle.
        Panel(corner, palette::kLeaf, 55)->raycastTarget = false;
        Label(corner, "\xE2\x9C\x93", 64, ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter,
              palette::kWhite);
        cell->corner = corner;
        ui::Image* mark = Icon(o, "2705", at::kBottomRight, {-20, 14}, 66);
        cell->completed = &mark->sceneObject();
        // The left cell is added first, so index 0 is the left one and index 1 the right one.
        view->rowCellViews.emplace_back(cell);
    }
    return view;
}

LevelCollection* BuildLevelCollectionScreen(SceneObject* canvas) {
    SceneObject* root = Stretch(canvas, "LevelCollection");
    root->SetActive(false);
    Panel(root, palette::kCream, 0, false);
    auto* screen = root->AddComponent<LevelCollection>();
    Ref<LevelCollection> self(screen);

    SceneObject* header = CreateObject("Header", root);
    auto* hrt = header->AddComponent<RectTransform>();
    // Both anchors sit on the parent's top edge, from its left to its right side, and the pivot is
    // at the top. The zero width in sizeDelta then means the parent's full width, with 230 units
    // hanging down from the edge.
    hrt->SetAnchors({0, 1}, {1, 1});
    hrt->pivot = {0.5f, 1};
    hrt->sizeDelta = {0, kHeaderHeight};
    Panel(header, palette::kTeal, 0);
    Label(Rect(header, "Title", at::kBottom, {-60, 40}, {520, 110}), "All paintings", type::kTitle,
          ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter, palette::kWhite);
    ButtonLook back;
    back.fill = palette::kWhite.WithAlpha(0.2f);
    back.icon = "2b05";
    screen->buttonBack =
        MakeButton(header, "ButtonBack", at::kBottomLeft, {30, 25}, {140, 140}, back, [self]() {
            if (self) self->OnBackButtonClicked();
        });
    // Copied from the back button's look, so the header buttons share their fill and differ in the
    // icon alone.
    ButtonLook home = back;
    home.icon = "1f3e0";
    screen->buttonHome =
        MakeButton(header, "ButtonHome", at::kBottomRight, {-190, 25}, {140, 140}, home, [self]() {
            if (self) self->OnHomeButtonClicked();
        });
    ButtonLook settings = back;
    settings.icon = "2699";
    MakeButton(header, "ButtonSettings", at::kBottomRight, {-30, 25}, {140, 140}, settings,
               [self]() {
                   if (self) self->OnSettingsButtonClicked();
               });

    // The special level's tile, between the header and the list.
    SceneObject* band = CreateObject("SpecialBand", root);
    auto* brt = band->AddComponent<RectTransform>();
    brt->SetAnchors({0, 1}, {1, 1});
    brt->pivot = {0.5f, 1};
    // Starts where the header ends, 230 below the top, and reaches down to 520.
    brt->SetAnchoredPosition({0, -kHeaderHeight});
    brt->sizeDelta = {0, kSpecialBandHeight};
    ButtonLook tileLook;
    tileLook.fill = palette::kSunshine;
    tileLook.radius = kCornerRadius;
    Button* tile =
        MakeButton(band, "SpecialTile", at::kBottom, {0, 0}, {1010, 250}, tileLook, [self]() {
            if (self) self->OnSpecialClicked();
        });
    SceneObject* t = &tile->sceneObject();
    SceneObject* pic = Rect(t, "Picture", at::kLeft, {20, 0}, {210, 210});
    Panel(pic, palette::kTeal, 24, false)->raycastTarget = false;
    Icon(pic, "1f420", at::kCenter, {-30, 30}, 110);
    Icon(pic, "1f41a", at::kCenter, {45, -45}, 80);
    Label(Rect(t, "Title", at::kLeft, {260, 40}, {560, 90}), "Special level", type::kButton,
          ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft);
    Label(Rect(t, "Text", at::kLeft, {260, -45}, {560, 80}), "Dive into the reef!", type::kBody,
          ui::FontStyle::Regular, ui::TextAnchor::MiddleLeft);
    Icon(t, "1f93f", at::kRight, {-40, 0}, 130);
    ui::Image* done = Icon(t, "2705", at::kTopRight, {-14, -14}, 70);
    screen->specialTile = band;
    screen->specialDone = &done->sceneObject();

    SceneObject* list = Stretch(root, "Scroller");
    // The list fills the root except for its top 520 units: 230 of header and 290 of band. A
    // change to either height moves the list with it.
    list->GetComponent<RectTransform>()->SetOffsetMax({0, -kHeaderHeight - kSpecialBandHeight});
    // The screen gets the list's rectangle along with the two heights that make up its top offset.
    screen->listRect = list->GetComponent<RectTransform>();
    screen->listTop = kHeaderHeight;
    screen->specialBandHeight = kSpecialBandHeight;
    list->AddComponent<ui::RectMask>();
    auto* hit = list->AddComponent<ui::RoundedRect>();
    // Almost clear, so it can't be seen, yet it gives the list's whole area a graphic that a drag
    // can land on, also between the cells.
    hit->color = Color(1, 1, 1, 0.001f);
    hit->cornerRadius = 0;
    SceneObject* content = CreateObject("Content", list);
    content->AddComponent<RectTransform>();
    auto* scroll = list->AddComponent<ui::ScrollArea>();
    scroll->content = content->GetComponent<RectTransform>();
    scroll->vertical = true;
    scroll->horizontal = false;
    auto* recycling = list->AddComponent<ui::RecyclingList>();
    recycling->paddingStart = 30;
    recycling->paddingEnd = 60;

    auto* controller = list->AddComponent<LevelCollectionController>();
    // Both fields are needed for rows to appear: without `scroller` the controller never registers
    // as the list's source, and without `rowTemplate` its factory returns null.
    controller->scroller = recycling;
    controller->rowTemplate = MakeLevelRow;
    return screen;
}

}  // namespace hc::game
