#include "game/screens/DailyQuestLayout.h"

#include <string>

#include "game/quests/BtnCloseDailyQuestPopup.h"
#include "game/quests/DailyQuestUI.h"
#include "game/quests/DailyQuestUIItem.h"
#include "game/screens/FillMark.h"
#include "game/screens/SceneKit.h"
#include "game/services/ShapeMark.h"

namespace hc::game {

using namespace kit;

namespace {

constexpr Vec2 kCardSize{980, 1460};
constexpr float kRowWidth = 900, kRowHeight = 200;
constexpr float kBarWidth = 760;

// A row's button, in body-size text: its state reads by its icon and word as well as by its
// colour.
ButtonLook RowLook(Color fill, const std::string& text, const std::string& icon) {
    return Look(fill, text, icon, palette::kWhite, type::kBody);
}

// A bar: a grey track with a fill of `color` from the left.
ui::RoundedRect* Bar(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                     Vec2 size, Color color) {
    SceneObject* track = Rect(parent, name, anchor, position, size);
    Panel(track, palette::kGrey.WithAlpha(0.45f), size.y / 2, false)->raycastTarget = false;
    auto* fill = Panel(Stretch(track, "Fill"), color, size.y / 2, false);
    fill->raycastTarget = false;
    fill->fillMethod = ui::FillMethod::Horizontal;
    fill->fillAmount = 0;
    return fill;
}

// A reward box on the points bar: the closed gift, and the opened one (faded, with a check);
// below it the hints it holds.
void RewardBox(SceneObject* section, int k, float x, int hints, Ref<SceneObject>& closed,
               Ref<SceneObject>& opened) {
    const std::string n = std::to_string(k);
    SceneObject* spot = Rect(section, "Box" + n, at::kTop, {x, -118}, {130, 130});
    ui::Image* gift = Icon(spot, "1f381", at::kCenter, {0, 0}, 120);
    gift->sceneObject().SetName("Closed");
    closed = &gift->sceneObject();
    SceneObject* open = Rect(spot, "Open", at::kCenter, {0, 0}, {130, 130});
    Icon(open, "1f381", at::kCenter, {0, 0}, 120)->color = Color(1, 1, 1, 0.4f);
    Icon(open, "2705", at::kCenter, {22, -22}, 74);
    open->SetActive(false);
    opened = open;
    SceneObject* caption = Rect(section, "Hints" + n, at::kTop, {x - 26, -262}, {84, 50});
    Label(caption, "+" + std::to_string(hints), type::kCaption, ui::FontStyle::Bold,
          ui::TextAnchor::MiddleRight);
    Icon(section, "1f4a1", at::kTop, {x + 40, -262}, 44);
}

}  // namespace

DailyQuestUIItem* BuildDailyQuestRow(SceneObject& parent) {
    SceneObject* o = Rect(&parent, "Quest", at::kCenter, {0, 0}, {kRowWidth, kRowHeight});
    Panel(o, palette::kWhite, 36, true);
    auto* row = o->AddComponent<DailyQuestUIItem>();
    Ref<DailyQuestUIItem> self(row);

    SceneObject* icon = Rect(o, "Icon", at::kCenter, {-330, 22}, {104, 104});
    auto* image = icon->AddComponent<ui::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    row->imageIcon = image;
    SceneObject* points = Rect(o, "Points", at::kCenter, {-345, -62}, {124, 50});
    Panel(points, palette::kSunshine, 25, false)->raycastTarget = false;
    row->pointTxt = Label(points, "+0", type::kCaption, ui::FontStyle::Bold);

    SceneObject* desc = Rect(o, "Desc", at::kCenter, {-28, 34}, {444, 104});
    row->descTxt = Label(desc, "", 38, ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft);
    row->fill = Bar(o, "Progress", at::kCenter, {-88, -58}, {324, 28}, palette::kTeal);
    SceneObject* count = Rect(o, "Count", at::kCenter, {136, -58}, {112, 50});
    row->progressTxt = Label(count, "0/0", type::kCaption, ui::FontStyle::Bold,
                             ui::TextAnchor::MiddleCenter, palette::kInk.WithAlpha(0.75f));
    // Claimed, with the colour-blind marks on: a check on a white disc over the type's icon.
    SceneObject* stamp = Rect(o, "ClaimedMark", at::kCenter, {-302, 56}, {70, 70});
    Panel(stamp, palette::kWhite, 35, false)->raycastTarget = false;
    Icon(stamp, "2705", at::kCenter, {0, 0}, 56)->raycastTarget = false;
    stamp->SetActive(false);
    auto* claimed = o->AddComponent<ShapeMark>();
    claimed->mark = Ref<SceneObject>(stamp);
    row->claimedMark = Ref<ShapeMark>(claimed);

    const Vec2 at{322, 0}, size{236, 124};
    Button* go =
        MakeButton(o, "BtnGoto", at::kCenter, at, size, RowLook(palette::kTeal, "Go", "25b6"), [] {
            if (auto* board = Engine::Current().FindObjectOfType<DailyQuestUI>(true))
                board->ClosePopup();
        });
    Button* claim = MakeButton(o, "BtnClaim", at::kCenter, at, size,
                               RowLook(palette::kCoral, "Claim", "1f381"), [self] {
                                   if (self) self->ClaimQuest();
                               });
    Button* done = MakeButton(o, "BtnComplete", at::kCenter, at, size,
                              RowLook(palette::kLeaf, "Done", "2705"), nullptr);
    row->btnGoto = &go->sceneObject();
    row->btnClaim = &claim->sceneObject();
    row->btnComplete = &done->sceneObject();
    claim->sceneObject().SetActive(false);
    done->sceneObject().SetActive(false);
    return row;
}

DailyQuestUI* BuildDailyQuestBoard(SceneObject* canvas) {
    // The board's component stays on an object that is always shown, so the reward banner's
    // routine runs to its end even when the board is closed meanwhile.
    SceneObject* holder = Stretch(canvas, "DailyQuestUI");
    auto* board = holder->AddComponent<DailyQuestUI>();
    board->rowTemplate = BuildDailyQuestRow;

    SceneObject* card = nullptr;
    Button* close = nullptr;
    SceneObject* popup =
        PopupFrame(holder, "PopupDailyQuest", kCardSize, "Daily Quests", &card, &close);
    board->popup = popup;
    Ref<BtnCloseDailyQuestPopup> closer(
        close->sceneObject().AddComponent<BtnCloseDailyQuestPopup>());
    close->pointerClick.AddListener([closer] {
        if (closer) closer->HandleClick();
    });
    Icon(card, "1f4dc", at::kTopLeft, {44, -44}, 96);

    // The day's points, with the boxes along the bar at 5, 15 and 30.
    SceneObject* section = Rect(card, "Points", at::kTop, {0, -172}, {900, 320});
    Panel(section, palette::kWhite, 36, true);
    Label(Rect(section, "Caption", at::kTopLeft, {40, -22}, {520, 60}), "Today's quest points",
          type::kBody, ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft);
    board->pointsTxt =
        Label(Rect(section, "Total", at::kTopRight, {-40, -22}, {240, 60}), "0/30", type::kCounter,
              ui::FontStyle::Bold, ui::TextAnchor::MiddleRight, palette::kTeal);
    board->fill = Bar(section, "Bar", at::kTop, {0, -164}, {kBarWidth, 34}, palette::kSunshine);
    if (SceneObject* track = board->fill->sceneObject().parent())
        AddFillMark(*track, *board->fill, 48);
    const float left = -kBarWidth / 2;
    const int steps[3] = {DailyQuestUI::Step1, DailyQuestUI::Step2, DailyQuestUI::Step3};
    const int hints[3] = {DailyQuestUI::HintStep1, DailyQuestUI::HintStep2,
                          DailyQuestUI::HintStep3};
    Ref<SceneObject>* closed[3] = {&board->iconReward1, &board->iconReward2, &board->iconReward3};
    Ref<SceneObject>* opened[3] = {&board->iconReward1Open, &board->iconReward2Open,
                                   &board->iconReward3Open};
    for (int k = 0; k < 3; ++k) {
        const float x =
            left + kBarWidth * float(steps[k]) / float(DailyQuestUI::Step3) - (k == 2 ? 30.f : 0.f);
        RewardBox(section, k + 1, x, hints[k], *closed[k], *opened[k]);
    }

    // The rows: the first at the top, each next one 219 lower.
    SceneObject* items = Rect(card, "Items", at::kTop, {0, -530}, {kRowWidth, kRowHeight});
    board->itemsPos = items;

    // The reward banner, over the rows so the boxes opening on the bar stay in sight, on a light
    // dim that sets it apart from the board's cream; it lets taps through to the rows below.
    SceneObject* shade = Stretch(holder, "BoxReward");
    auto* dim = shade->AddComponent<ui::RoundedRect>();
    dim->color = palette::kDim.WithAlpha(0.3f);
    dim->cornerRadius = 0;
    dim->raycastTarget = false;
    SceneObject* banner = Rect(shade, "Card", at::kCenter, {0, -180}, {760, 520});
    Panel(banner, palette::kCream, 48, true)->raycastTarget = false;
    SceneObject* ribbon = Rect(banner, "Ribbon", at::kTop, {0, 0}, {760, 110});
    Panel(ribbon, palette::kCoral, 48, false)->raycastTarget = false;
    Label(ribbon, "Reward box opened!", type::kButton, ui::FontStyle::Bold,
          ui::TextAnchor::MiddleCenter, palette::kWhite);
    Icon(banner, "1f381", at::kCenter, {0, 20}, 200);
    SceneObject* text = Rect(banner, "Text", at::kBottom, {0, 36}, {620, 110});
    board->boxWpText = Label(text, "+0 hints", type::kTitle, ui::FontStyle::Bold,
                             ui::TextAnchor::MiddleCenter, palette::kCoral);
    Icon(&board->boxWpText->sceneObject(), "1f4a1", at::kLeft, {30, 0}, 90);
    board->boxWpText->sceneObject().SetActive(false);  // shown once the box has opened
    shade->SetActive(false);
    board->boxWp = shade;
    return board;
}

}  // namespace hc::game
