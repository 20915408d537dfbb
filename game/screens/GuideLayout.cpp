/*
 * Builds the guide objects in code: the compass button with its badges, the arrow it turns on, the
 * tap guide and the zoom tutorial. Each function lays out panels, icons and labels with the
 * SceneKit helpers, adds the component that will run them and hands it references to the parts.
 * Parts that appear later are built first and then switched off, so the components only need to
 * show them. Panels and words over the painting do not catch touches, which leaves the painting
 * playable beneath them.
 */
#include "game/screens/GuideLayout.h"

#include "game/level/GuideHand.h"
#include "game/level/IndicatorCompass.h"
#include "game/level/IndicatorDir.h"
#include "game/level/IndicatorManager.h"
#include "game/level/Tutorial.h"
#include "game/level/Tutorial1.h"
#include "game/screens/BtnCompass.h"
#include "game/screens/Game.h"
#include "game/screens/SceneKit.h"

namespace hc::game {

using namespace kit;

namespace {

// A panel that lets touches through to the painting.
ui::RoundedRect* Quiet(ui::RoundedRect* r) {
    r->raycastTarget = false;
    return r;
}

// "emoji/1f446.svg" -> "1f446"; other pictures keep the default.
std::string EmojiCode(const std::string& art, const std::string& fallback) {
    const std::string prefix = "emoji/", suffix = ".svg";
    // The length must be strictly greater, so "emoji/.svg", with no code inside, gets the
    // fallback. For "emoji/1f90f.svg", 15 characters long, the cut starts at 6 and takes 15 - 6 -
    // 4 = 5 characters.
    if (art.size() > prefix.size() + suffix.size() && art.rfind(prefix, 0) == 0 &&
        art.compare(art.size() - suffix.size(), suffix.size(), suffix) == 0)
        return art.substr(prefix.size(), art.size() - prefix.size() - suffix.size());
    return fallback;
}

}  // namespace

BtnCompass* BuildCompassButton(Game& game, SceneObject* hud) {
    SceneObject* place = game.btnCompass.get();
    // The HUD's builder must have set btnCompass before this call; without it nothing is built and
    // the caller gets null.
    if (!place) return nullptr;
    ButtonLook look;
    look.fill = palette::kWhite;
    look.icon = "1f9ed";
    Button* button = MakeButton(place, "Button", at::kCenter, {0, 0}, {160, 160}, look, nullptr);
    SceneObject* b = &button->sceneObject();
    auto* compass = place->AddComponent<BtnCompass>();
    Ref<BtnCompass> self(compass);
    // The button is made without a handler because BtnCompass does not exist yet at that point;
    // the click is connected here, through a Ref that is tested on each press.
    button->pointerClick.AddListener([self]() {
        if (self) self->HandleClick();
    });
    compass->img = b->GetComponent<ui::RoundedRect>();
    compass->icon = b->GetComponentInChildren<ui::Image>(true);

    // The recharge time under the button, like the hint's count badge.
    SceneObject* box = Rect(place, "BoxDesc", at::kBottom, {0, -12}, {150, 58});
    // The radius of 29 is half the height of 58, which makes the ends fully round; the 38 on the
    // 76-unit box below gives a circle in the same way.
    Quiet(Panel(box, palette::kInk, 29, false));
    compass->textDesc = Label(box, "00:25", type::kCaption, ui::FontStyle::Bold,
                              ui::TextAnchor::MiddleCenter, palette::kWhite);
    compass->textDesc->raycastTarget = false;
    compass->boxDesc = box;
    box->SetActive(false);
    // The pointer's whole seconds on its top right corner.
    SceneObject* count = Rect(place, "CountdownBox", at::kTopRight, {14, 14}, {76, 76});
    Quiet(Panel(count, palette::kCoral, 38, false));
    compass->countdownText = Label(count, "19", type::kCaption, ui::FontStyle::Bold,
                                   ui::TextAnchor::MiddleCenter, palette::kWhite);
    compass->countdownText->raycastTarget = false;
    compass->countdownBox = count;
    count->SetActive(false);

    // The origin hangs under the HUD and not under the button, so its position is measured from
    // the HUD's centre.
    SceneObject* origin = Rect(hud, "IndicatorDir", at::kCenter, {0, kCompassOriginY}, {8, 8});
    auto* dir = origin->AddComponent<IndicatorDir>();
    // Climbs to the topmost ancestor, which is taken as the canvas; a HUD without a parent is its
    // own.
    SceneObject* canvas = hud;
    while (canvas->parent()) canvas = canvas->parent();
    dir->canvas = canvas;
    dir->rect = origin->GetComponent<RectTransform>();
    return compass;
}

void BuildCompassPointer(IndicatorManager& indicators) {
    SceneObject* root = indicators.root.get();
    if (!root) return;
    SceneObject* o = Rect(root, "IndicatorCompass", at::kCenter, {0, 0}, {10, 10});
    // The arrow, along -x from the origin: a hub, a shaft and a head, white-edged so it reads
    // over any painting.
    SceneObject* arrow = Rect(o, "Arrow", at::kCenter, {0, 0}, {10, 10});
    // Each white piece is made before the coral one that lies on it, as later siblings draw on
    // top. The edge is 200 × 44 and the shaft 188 × 30 on the same centre, leaving a rim of 6 at
    // the ends and 7 along the sides.
    SceneObject* shaftEdge = Rect(arrow, "ShaftEdge", at::kCenter, {-120, 0}, {200, 44});
    Quiet(Panel(shaftEdge, palette::kWhite, 22));
    SceneObject* shaft = Rect(arrow, "Shaft", at::kCenter, {-120, 0}, {188, 30});
    Quiet(Panel(shaft, palette::kCoral, 15, false));
    // Both edges are made before either coral bar; in a single loop the second edge would cover
    // the first bar where they meet.
    for (int s : {1, -1}) {
        SceneObject* edge = Rect(arrow, s > 0 ? "UpperEdge" : "LowerEdge", at::kCenter,
                                 {-218, 30.f * float(s)}, {110, 44});
        Quiet(Panel(edge, palette::kWhite, 22, false));
        edge->transform().SetLocalEulerAngles({0, 0, 40.f * float(s)});
    }
    for (int s : {1, -1}) {
        SceneObject* bar =
            Rect(arrow, s > 0 ? "Upper" : "Lower", at::kCenter, {-218, 30.f * float(s)}, {100, 30});
        Quiet(Panel(bar, palette::kCoral, 15, false));
        // The turn of 40 degrees brings the bars together in a point: from the centre (-218, 30),
        // half the length of 100 reaches back about 38 across and 32 down, to about (-256, -2),
        // and the lower bar mirrors that.
        bar->transform().SetLocalEulerAngles({0, 0, 40.f * float(s)});
    }
    // Made after the shaft so that it covers the inner end: the hub reaches 48 from the origin,
    // while the shaft stops at 26.
    SceneObject* hub = Rect(arrow, "Hub", at::kCenter, {0, 0}, {96, 96});
    Quiet(Panel(hub, palette::kWhite, 48));
    Icon(hub, "1f9ed", at::kCenter, {0, 0}, 72);
    // The arrival mark: a ring round the origin with a sparkle, upright.
    SceneObject* pass = Rect(o, "Arrival", at::kCenter, {0, 0}, {10, 10});
    // The mark hangs beside the arrow, not under it, so turning the arrow does not tilt it.
    Icon(pass, "2b55", at::kCenter, {0, 0}, 230);
    Icon(pass, "2728", at::kCenter, {0, 150}, 96);
    pass->SetActive(false);

    auto* pointer = o->AddComponent<IndicatorCompass>();
    pointer->image = arrow;
    pointer->imagePass = pass;
    indicators.indicatorCompass = pointer;
    o->SetActive(false);
}

Tutorial* BuildTutorialGuide(SceneObject* canvas) {
    SceneObject* o = Rect(canvas, "TutorialGuide", at::kTop, {0, -290}, {860, 130});
    Quiet(Panel(o, palette::kCream, 65));
    Icon(o, "1f446", at::kLeft, {26, 0}, 92);
    auto* text =
        Label(Rect(o, "Text", at::kLeft, {130, 0}, {700, 110}), "Tap a hidden item to find it!",
              type::kBody, ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft);
    // The words need this as well as the panel, or a tap on them would not reach the painting.
    text->raycastTarget = false;
    return o->AddComponent<Tutorial>();
}

// Fills in the tutorial's references: one layer, with a step2 node holding both the badge and the
// hand. step2 itself stays active while its two children start switched off, so each can be shown
// on its own.
void BuildTutorialUI(Tutorial1& tutorial, const content::TutorialGuide& guide) {
    SceneObject* canvas = OverlayCanvas("Canvas Tutorial", 40);
    tutorial.screenLayer = canvas;
    // Everything the player sees until the painting is zoomed in far enough.
    SceneObject* step2 = Stretch(canvas, "step2");
    tutorial.step2 = step2->AddComponent<Node>();

    // The zoom guide pops in from far too big: a magnifier badge over the painting.
    SceneObject* zoom = Rect(step2, "zoomTut", at::kCenter, {0, 330}, {60, 60});
    Quiet(Panel(zoom, palette::kSunshine, 30));
    Icon(zoom, "1f50d", at::kCenter, {0, 0}, 40);
    tutorial.zoomTut = zoom->AddComponent<Node>();
    zoom->SetActive(false);

    // Then the pinching hand with the words.
    SceneObject* how = Stretch(step2, "handZoomTut");
    SceneObject* bubble = Rect(how, "Bubble", at::kCenter, {0, -60}, {900, 200});
    Quiet(Panel(bubble, palette::kCream, 50));
    auto* title =
        Label(Rect(bubble, "ZoomText", at::kTop, {0, -18}, {840, 80}), guide.zoomText,
              type::kButton, ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter, palette::kCoral);
    title->raycastTarget = false;
    auto* body = Label(Rect(bubble, "Step2Text", at::kBottom, {0, 18}, {840, 90}), guide.step2Text,
                       type::kBody, ui::FontStyle::Regular);
    body->raycastTarget = false;
    // The words come from the level's guide and can be of any length, so the font may shrink to
    // fit the box, down to 24.
    body->bestFit = true;
    body->minFontSize = 24;
    SceneObject* handAt = Rect(how, "Hand", at::kCenter, {0, 150}, {10, 10});
    auto* hand = handAt->AddComponent<GuideHand>();
    // A guide picture that is not an emoji file falls back to the pinching hand.
    Icon(handAt, EmojiCode(guide.handZoom, "1f90f"), at::kCenter, {0, 0}, 170);
    hand->offset = {0, -1};
    hand->bobDistance = 26;
    tutorial.handZoomTut = how->AddComponent<Node>();
    how->SetActive(false);
}

}  // namespace hc::game
