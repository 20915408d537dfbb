/*
 * Builds the play scene's in-level UI in code and connects it to the level driver. The builders
 * assemble object trees, keep the parts that change later in fields of Game, IndicatorManager or
 * VideoOverlay, and start the conditional parts switched off. BuildPlayScreens runs them, stacks
 * the screens on the registry's canvas, registers and subscribes them, and only then fills in the
 * driver's references and callbacks. Sizes and offsets are tied to one another: the strip's height
 * places the button column, the guide bubble and the arrow's limits.
 */
#include "game/screens/HudLayout.h"

#include <SDL2/SDL_keycode.h>

#include "engine/services/LocalPublisherServices.h"
#include "engine/ui/ScrollArea.h"
#include "game/framework/KeyShortcut.h"
#include "game/level/Boundary.h"
#include "game/level/IndicatorManager.h"
#include "game/level/LevelContentBuilder.h"
#include "game/level/LevelCreator.h"
#include "game/level/Tutorial.h"
#include "game/quests/DailyQuestBtn.h"
#include "game/quests/DailyQuestUI.h"
#include "game/screens/BtnCompass.h"
#include "game/screens/DailyQuestLayout.h"
#include "game/screens/FillMark.h"
#include "game/screens/Game.h"
#include "game/screens/GuideLayout.h"
#include "game/screens/LevelCollection.h"
#include "game/screens/LevelCollectionLayout.h"
#include "game/screens/MirrorLayout.h"
#include "game/screens/SceneKit.h"
#include "game/screens/TipsLayout.h"
#include "game/screens/UiManager.h"
#include "game/screens/VideoButton.h"
#include "game/screens/VideoOverlay.h"
#include "game/screens/Win.h"
#include "game/screens/WinLayout.h"
#include "game/services/ShapeMark.h"

namespace hc::game {

using namespace kit;

namespace {

// The strip sits 20 above the bottom edge, so its top is at 320. Parts placed above it add their
// own margin to this height: the column starts at 370, the guide bubble at 360 and the arrow's
// area at 390.
constexpr float kStripHeight = 300;
// Holds the 180 high tile at the top and the 64 high number at the bottom, with 6 left between
// them. The strip's view port is 280 high, which leaves 15 above and below a card.
constexpr float kCardHeight = 250;
// Used twice for one border: as the inset of the white inside panel and as the amount taken off
// its corner radius. Change both together.
constexpr float kFoundFrameWidth = 12;
const Color kReadyRed = Color::FromHex(0xE5383B);

// Builds one card under the given row in its not-found state: the green frame, the found picture
// and the check mark are all switched off. The pictures get no sprite and the number reads 0/0, so
// the card must be filled in before it is of use.
CollectableItemUi* MakeCard(SceneObject& row) {
    SceneObject* o = Rect(&row, "Card", at::kCenter, {0, 0}, {Game::kCardWidth, kCardHeight});
    auto* card = o->AddComponent<CollectableItemUi>();
    SceneObject* tile = Rect(o, "Tile", at::kTop, {0, 0}, {Game::kCardWidth, 180});
    // The tile, the frames and both pictures give up their touches, so a drag that starts on them
    // can reach the view port behind the cards.
    Panel(tile, palette::kWhite, kCornerRadius, true)->raycastTarget = false;
    // Found, with the colour-blind marks on: a green frame inside the tile, beside the check.
    SceneObject* frame = Stretch(tile, "FoundFrame");
    Panel(frame, palette::kLeaf, kCornerRadius, false)->raycastTarget = false;
    SceneObject* inside = Stretch(frame, "Inside");
    // The border is a full green panel with a smaller white one on top. The minimum offset moves
    // in by +12 and the maximum by -12, so the 180 high tile leaves a white area 156 high.
    inside->GetComponent<RectTransform>()->SetOffsetMin({kFoundFrameWidth, kFoundFrameWidth});
    inside->GetComponent<RectTransform>()->SetOffsetMax({-kFoundFrameWidth, -kFoundFrameWidth});
    // Taking the border's width off the radius keeps both curves around the same centre, so the
    // green is as wide at the corners as along the sides.
    Panel(inside, palette::kWhite, kCornerRadius - kFoundFrameWidth, false)->raycastTarget = false;
    frame->SetActive(false);
    // The component sits on the card and refers to the frame, since the frame itself starts
    // inactive.
    auto* found = o->AddComponent<ShapeMark>();
    found->mark = Ref<SceneObject>(frame);
    card->foundMark = Ref<ShapeMark>(found);
    SceneObject* art = Rect(tile, "Silhouette", at::kCenter, {0, 0}, {150, 150});
    auto* svg = art->AddComponent<ui::Image>();
    svg->preserveAspect = true;
    svg->raycastTarget = false;
    svg->color = palette::kInk.WithAlpha(0.75f);
    card->svgImage = svg;
    // Same centre and size as the silhouette, so swapping one for the other does not shift the
    // picture. At 150 both fit inside the 156 high area that the green frame leaves free.
    SceneObject* full = Rect(tile, "Found", at::kCenter, {0, 0}, {150, 150});
    auto* fullImg = full->AddComponent<ui::Image>();
    fullImg->preserveAspect = true;
    fullImg->raycastTarget = false;
    full->SetActive(false);
    card->foundImage = fullImg;
    SceneObject* count = Rect(o, "Number", at::kBottom, {0, 0}, {Game::kCardWidth, 64});
    card->number = Label(count, "0/0", type::kCounter, ui::FontStyle::Bold);
    ui::Image* mark = Icon(o, "2705", at::kBottom, {0, -2}, 70);
    mark->sceneObject().SetName("CheckMark");
    mark->sceneObject().SetActive(false);
    card->checkMark = &mark->sceneObject();
    return card;
}

// A round icon button with a soft shadow.
Button* RoundButton(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                    float size, Color fill, const std::string& icon,
                    std::function<void()> onClick) {
    ButtonLook look;
    look.fill = fill;
    look.icon = icon;
    return MakeButton(parent, name, anchor, position, {size, size}, look, std::move(onClick));
}

// The daily quests' button: a scroll on white, with a red dot while a quest can be claimed.
DailyQuestBtn* BuildQuestButton(SceneObject* column, Vec2 position) {
    // Built without a click handler because the handler needs the DailyQuestBtn component, which
    // can only be added once the button's object exists. The listener is attached just below.
    Button* button = RoundButton(column, "BtnDailyQuest", at::kBottom, position, 160,
                                 palette::kWhite, "1f4dc", nullptr);
    auto* quest = button->sceneObject().AddComponent<DailyQuestBtn>();
    Ref<DailyQuestBtn> self(quest);
    button->pointerClick.AddListener([self]() {
        if (self) self->HandleClick();
    });
    // Two discs make the dot: 54 of red centred on 72 of white, which leaves a white rim 9 wide.
    // Neither takes touches, so a tap on the dot still counts for the button.
    SceneObject* dot = Rect(&button->sceneObject(), "Notify", at::kTopRight, {10, 10}, {72, 72});
    Panel(dot, palette::kWhite, 36, false)->raycastTarget = false;
    SceneObject* inner = Rect(dot, "Dot", at::kCenter, {0, 0}, {54, 54});
    Panel(inner, kReadyRed, 27, false)->raycastTarget = false;
    dot->SetActive(false);
    quest->notifyIcon = dot;
    // The button has its own switch apart from the dot's and the HUD's: showing the HUD does not
    // by itself bring it up.
    button->sceneObject().SetActive(false);
    return quest;
}

}  // namespace

// Assembles the whole HUD under a root that is switched off before anything is added, so the
// half-built screen is never seen. Children added later are drawn over earlier ones, so the order
// of the calls matters wherever parts overlap.
Game* BuildHudScreen(SceneObject* canvas) {
    SceneObject* root = Stretch(canvas, "Game");
    root->SetActive(false);
    auto* game = root->AddComponent<Game>();
    // The click handlers capture this Ref by value and test it, so a click that arrives after the
    // Game has gone does nothing.
    Ref<Game> self(game);
    // The template is a function and not a hidden object to copy: a call with a row builds a fresh
    // card under it.
    game->cardTemplate = MakeCard;

    // Top bar: collection and home at the left, settings at the right, the level in the middle.
    SceneObject* bar = Rect(root, "TopBar", at::kTop, {0, -40}, {1020, 190});
    Panel(bar, palette::kCream, 48);
    // The left buttons are 140 wide: this one spans 25 to 165 and the next starts at 185, a gap of
    // 20. The right side matches, with settings ending at 165 from the edge and the found ring
    // starting at 190.
    game->buttonHome =
        RoundButton(bar, "BtnHome", at::kLeft, {25, 0}, 140, palette::kTeal, "1f3e0", [self]() {
            if (self) self->OnHomeButtonClicked();
        });
    game->buttonCollection = RoundButton(bar, "BtnCollection", at::kLeft, {185, 0}, 140,
                                         palette::kTeal, "1f5c2", [self]() {
                                             if (self) self->OnLevelsButtonClicked();
                                         });
    game->buttonSettings = RoundButton(bar, "BtnSettings", at::kRight, {-25, 0}, 140,
                                       palette::kTeal, "2699", [self]() {
                                           if (self) self->OnButtonSettingsClicked();
                                       });
    SceneObject* title = Rect(bar, "LevelText", at::kTop, {0, -18}, {520, 80});
    game->levelText = TextField(title, "Level {0}", type::kTitle, ui::FontStyle::Bold);
    SceneObject* caption = Rect(bar, "FoundItemText", at::kBottom, {0, 18}, {420, 56});
    game->foundItemText =
        TextField(caption, "{1} hidden items", type::kCaption, ui::FontStyle::Regular,
                  ui::TextAnchor::MiddleCenter, palette::kInk.WithAlpha(0.7f));
    // The found counter inside a ring that fills as items are found.
    SceneObject* ring = Rect(bar, "FoundRing", at::kRight, {-190, 0}, {124, 124});
    ring->SetActive(true);
    Panel(ring, palette::kGrey.WithAlpha(0.45f), 58, false)->raycastTarget = false;
    SceneObject* fill = Stretch(ring, "ImageActive");
    auto* active = fill->AddComponent<ui::Image>();
    // A radial fill uncovers the disc as a sector that starts at the top: a fillAmount of 0.25
    // shows a quarter of it, and 0 shows none.
    active->type = ui::ImageType::Filled;
    active->fillMethod = ui::FillMethod::Radial360;
    active->fillOrigin = ui::FillOrigin::Top;
    active->fillAmount = 0;
    active->sprite = kit::Emoji("1f7e2");  // a disc, so the fill cuts a ring
    active->raycastTarget = false;
    game->imageActive = active;
    // Covers the middle of the disc in the bar's own cream, so only a band (124 - 96) / 2 = 14
    // wide is seen. It must come after the fill and before the counter, or it would hide the
    // number.
    SceneObject* hole = Rect(ring, "Hole", at::kCenter, {0, 0}, {96, 96});
    Panel(hole, palette::kCream, 48, false)->raycastTarget = false;
    SceneObject* counter = Rect(ring, "FoundTxt", at::kCenter, {0, 0}, {90, 60});
    game->foundTxt = Label(counter, "0/0", type::kCaption, ui::FontStyle::Bold);
    // The thin bar under the bar's label.
    SceneObject* track = Rect(root, "ProgressTrack", at::kTop, {0, -240}, {600, 22});
    Panel(track, palette::kCream, 11)->raycastTarget = false;
    SceneObject* barFill = Stretch(track, "LevelProgress");
    auto* progress = Panel(barFill, palette::kSunshine, 11, false);
    progress->raycastTarget = false;
    progress->fillAmount = 0;
    game->levelProgress = barFill->AddComponent<Node>();
    AddFillMark(*track, *progress, 40);

    // The right column above the strip: hint, compass and quests (at the left edge for the
    // left-handed layout, below).
    SceneObject* column =
        Rect(root, "RightColumn", at::kBottomRight, {-24, kStripHeight + 70}, {180, 560});
    // The column stacks 160 high buttons from the bottom at 50, 230 and 410, so 20 stays free
    // between them. The 50 under the hint makes room for the video offer's pill.
    Button* hint = RoundButton(column, "BtnHint", at::kBottom, {0, 50}, 160, palette::kSunshine,
                               "1f4a1", [self]() {
                                   if (self) self->OnHintButtonClicked();
                               });
    game->hintButton = &hint->sceneObject();
    // With the colour-blind marks on, an ink ring inside its edge keeps the yellow button apart
    // from a light painting, for any colour vision.
    SceneObject* edge = Stretch(&hint->sceneObject(), "Ring");
    Panel(edge, palette::kInk, 80, false)->raycastTarget = false;
    // The ring is made like the card's frame: the ink disc has radius 80 and this face, inset by 8
    // on each side, has radius 72. Keep the inset and the radius in step.
    SceneObject* face = Stretch(edge, "Face");
    face->GetComponent<RectTransform>()->SetOffsetMin({8, 8});
    face->GetComponent<RectTransform>()->SetOffsetMax({-8, -8});
    Panel(face, palette::kSunshine, 72, false)->raycastTarget = false;
    edge->SetAsFirstSibling();  // under the bulb and the badges
    edge->SetActive(false);
    // This ring marks the button itself and not a state, so it is asked for once, here, while the
    // card's frame is left for later. The mark is assigned before Show, so the call has an object
    // to work on.
    auto* edgeMark = hint->sceneObject().AddComponent<ShapeMark>();
    edgeMark->mark = Ref<SceneObject>(edge);
    edgeMark->Show(true);
    // H on the window's keyboard presses it.
    hint->sceneObject().AddComponent<KeyShortcut>()->key = SDLK_h;
    // Pulses while the button offers the video.
    hint->sceneObject().AddComponent<VideoButton>()->SetEnabled(false);
    SceneObject* badge =
        Rect(&hint->sceneObject(), "HintNumber", at::kTopRight, {12, 12}, {72, 72});
    Panel(badge, palette::kCoral, 36, false)->raycastTarget = false;
    Label(badge, "1", type::kCaption, ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter,
          palette::kWhite);
    // A plain Node gives Game a component to hold for a part that has no class of its own; the
    // video icon, the view port and the guide bubble are handled the same way.
    game->hintNumber = badge->AddComponent<Node>();
    // Shares the number badge's corner and, at 76 against 72, covers it. Only one of the two is
    // meant to be seen at a time, so this one starts hidden.
    SceneObject* video =
        Rect(&hint->sceneObject(), "HintVideoIcon", at::kTopRight, {12, 12}, {76, 76});
    Panel(video, palette::kWhite, 38, false)->raycastTarget = false;
    Icon(video, "1f3ac", at::kCenter, {0, 0}, 56);
    game->hintVideoIcon = video->AddComponent<Node>();
    video->SetActive(false);
    // The video offer's text on a light pill of its own, readable over any painting.
    SceneObject* ads = Rect(&hint->sceneObject(), "HintAdsTxt", at::kBottom, {-16, -56}, {224, 60});
    // The pill is wider than the column, hence its shift of 16 to the left. The hint's centre is
    // 24 + 90 = 114 from the right edge and half the pill is 112, so a centred pill would stop 2
    // from the edge; shifted, it stops at 18.
    Panel(ads, palette::kCream, 30)->raycastTarget = false;
    auto* adsLabel = ads->AddComponent<ui::Label>();
    adsLabel->text = "Get 4 hints";
    adsLabel->fontSize = type::kCaption;
    adsLabel->style = ui::FontStyle::Bold;
    adsLabel->font = ui::FontFamily::Comfortaa;
    adsLabel->alignment = ui::TextAnchor::MiddleCenter;
    adsLabel->color = palette::kInk;
    // A longer text shrinks to fit the pill instead of spilling over, down to the minimum size of
    // 20.
    adsLabel->bestFit = true;
    adsLabel->minFontSize = 20;
    game->hintAdsTxt = adsLabel;
    ads->SetActive(false);
    // The compass between the hint and the quests.
    SceneObject* compass = Rect(column, "BtnCompass", at::kBottom, {0, 230}, {160, 160});
    compass->SetActive(false);
    game->btnCompass = compass;
    // The helper is handed the game and the root but not the button, so btnCompass has to be
    // assigned before this call.
    BuildCompassButton(*game, root);
    game->btnDailyQuest = &BuildQuestButton(column, {0, 410})->sceneObject();

    // The card strip.
    SceneObject* strip = Rect(root, "Strip", at::kBottom, {0, 20}, {1060, kStripHeight});
    Panel(strip, palette::kCream, 48);
    SceneObject* view = Rect(strip, "ViewPort", at::kCenter, {0, 0}, {1020, kStripHeight - 20});
    view->AddComponent<ui::RectMask>();
    // Unlike the decorative panels, this one keeps its raycastTarget. The tiny alpha hides it from
    // the eye but leaves a surface to touch, so a drag also works in the gaps between cards.
    auto* hit = view->AddComponent<ui::RoundedRect>();
    hit->color = Color(1, 1, 1, 0.001f);  // the strip takes its drags
    game->viewPort = view->AddComponent<Node>();
    // Has no width as built, because it holds no cards yet. It is the scroll area's content, and
    // the view port's mask cuts off whatever part of it lies outside.
    SceneObject* group = Rect(view, "ItemGroup", at::kCenter, {0, 0}, {0, kCardHeight});
    group->AddComponent<CardRow>();
    group->AddComponent<Node>();
    game->itemGroup = group;
    auto* scroll = view->AddComponent<ui::ScrollArea>();
    scroll->content = group->GetComponent<RectTransform>();
    scroll->horizontal = true;
    scroll->vertical = false;

    // The first levels' guide: a speech bubble over the strip.
    SceneObject* tutorial =
        Rect(root, "LevelTutorial", at::kBottom, {-90, kStripHeight + 60}, {720, 130});
    // The bubble is moved 90 to the left to stay clear of the column. On a canvas 1080 wide, its
    // right side is 540 + 90 - 360 = 270 from the edge, while the column takes up the last 204.
    Panel(tutorial, palette::kWhite, 40);
    Icon(tutorial, "1f446", at::kLeft, {20, 0}, 90);
    // The hand ends at 20 + 90 = 110, the text runs from 120 to 700, and 20 stays free at the
    // bubble's right end.
    Label(Rect(tutorial, "Text", at::kLeft, {120, 0}, {580, 110}), "Find the items shown below!",
          type::kBody, ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft);
    game->levelTutorialNode = tutorial->AddComponent<Node>();
    tutorial->SetActive(false);

    SceneObject* backdrop = Stretch(root, "FoundBackground");
    backdrop->SetActive(false);
    game->foundBackground = backdrop->AddComponent<Node>();

    // Left-handed, the column of buttons goes to the left edge, with the video offer's pill
    // under the hint and the guide's bubble beside the column.
    auto* mirror = root->AddComponent<MirrorLayout>();
    // The pill needs its own entry although it moves with the column. With the column at the left,
    // the hint's centre is 114 from that edge; a pill still shifted by -16 would reach 98 - 112 =
    // -14, off the screen.
    for (SceneObject* o : {column, ads, tutorial}) mirror->Add(o->GetComponent<RectTransform>());
    return game;
}

// Returns the manager with its root and a hidden arrow in place. The arrow's levelCreator is still
// unset, as no driver is passed in; BuildPlayScreens sets it.
IndicatorManager* BuildIndicators() {
    SceneObject* canvas = OverlayCanvas("Canvas Indicators", 50);
    auto* manager = canvas->AddComponent<IndicatorManager>();
    SceneObject* root = Stretch(canvas, "Indicators");
    // Inset so the arrow stays whole on screen, and clear of the top bar and the strip.
    auto* rt = root->GetComponent<RectTransform>();
    // An arrow centred on the border of this area reaches 60 beyond it. At the sides that leaves
    // 80 - 60 = 20 on screen, at the bottom 330 against the strip's top at 320, and at the top 240
    // against the bar's lower edge at 230.
    rt->SetOffsetMin({80, kStripHeight + 90});
    rt->SetOffsetMax({-80, -300});
    manager->root = root;
    SceneObject* arrow = Rect(root, "Indicator", at::kCenter, {0, 0}, {120, 120});
    // Lets the disc and both bars fade together through a single alpha.
    arrow->AddComponent<ui::CanvasGroup>();
    SceneObject* disc = Rect(arrow, "Disc", at::kCenter, {0, 0}, {120, 120});
    Panel(disc, palette::kWhite, 60)->raycastTarget = false;
    // A chevron pointing left, the way the arrow points unturned (on the left edge): two coral
    // bars meeting at the tip.
    for (int s : {1, -1}) {
        SceneObject* bar =
            Rect(arrow, s > 0 ? "Upper" : "Lower", at::kCenter, {-4, 16.f * float(s)}, {64, 22});
        Panel(bar, palette::kCoral, 11, false)->raycastTarget = false;
        // The bars turn about their centres, 16 above and below the middle. At +40 degrees the
        // upper bar's left end drops by about 32 x sin 40 = 21 and the lower one's rises as much,
        // so they cross at the left and spread apart at the right.
        bar->transform().SetLocalEulerAngles({0, 0, 40.f * float(s)});
    }
    manager->indicator = arrow->AddComponent<Indicator>();
    arrow->SetActive(false);
    return manager;
}

// The VideoOverlay component goes on the canvas, which stays active, and only the panel below it
// is switched off. On the panel itself, it would be switched off too.
SceneObject* BuildVideoOverlay() {
    SceneObject* canvas = OverlayCanvas("Canvas Video", 300);
    auto* overlay = canvas->AddComponent<VideoOverlay>();
    SceneObject* panel = Stretch(canvas, "VideoPlaying");
    // Keeps its raycastTarget, so the dimmed sheet also catches touches meant for the screens
    // beneath it while the video is up.
    auto* dim = panel->AddComponent<ui::RoundedRect>();
    dim->color = Color(0, 0, 0, 0.85f);
    dim->cornerRadius = 0;
    Icon(panel, "1f3ac", at::kCenter, {0, 260}, 260);
    Label(Rect(panel, "Caption", at::kCenter, {0, 40}, {900, 100}), "Your hints are on the way",
          type::kTitle, ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter, palette::kCream);
    SceneObject* count = Rect(panel, "Seconds", at::kCenter, {0, -140}, {220, 220});
    Panel(count, palette::kSunshine, 110, false);
    overlay->seconds = Label(count, "5", 110, ui::FontStyle::Bold);
    ButtonLook look;
    look.fill = palette::kWhite.WithAlpha(0.15f);
    look.text = "\xC3\x97";
    look.fontSize = 80;
    // The service is looked up at the click and not captured. Where no LocalPublisherServices is
    // registered, the button does nothing.
    MakeButton(panel, "Close", at::kTopRight, {-40, -60}, {kMinTouch, kMinTouch}, look, []() {
        if (auto* s = Engine::Current().FindService<LocalPublisherServices>()) s->CloseVideo();
    });
    overlay->panel = panel;
    panel->SetActive(false);
    return canvas;
}

// Must run with the registry's canvas already in place, since the screens become its children. The
// driver's boundary may be missing, in which case only the camera framing is skipped.
void BuildPlayScreens(UiManager& registry, LevelCreator& driver) {
    SceneObject* canvas = &registry.sceneObject();
    IndicatorManager* indicators = BuildIndicators();
    if (indicators->indicator) indicators->indicator->levelCreator = Ref<LevelCreator>(&driver);
    BuildCompassPointer(*indicators);
    Game* game = BuildHudScreen(canvas);
    // Over the screens, under the loading overlay and the popups.
    BuildTutorialGuide(canvas)->sceneObject().SetAsFirstSibling();
    // New screens land on top of the canvas, and the loop below then sends them to the bottom one
    // at a time, so the last in its list ends lowest. From the bottom up: HUD, win screen,
    // collection, quest board, guide, then whatever the canvas held before.
    Win* win = BuildWinScreen(canvas);
    LevelCollection* collection = BuildLevelCollectionScreen(canvas);
    DailyQuestUI* board = BuildDailyQuestBoard(canvas);
    // Screens sit under the popups and the loading overlay; the quest board over the screens.
    for (SceneObject* o : {&board->sceneObject(), &collection->sceneObject(), &win->sceneObject(),
                           &game->sceneObject()})
        o->SetAsFirstSibling();
    // The registry is filled before the screens subscribe, so an event handler that goes through
    // it finds all three set.
    registry.game = game;
    registry.win = win;
    registry.levelCollection = collection;
    game->Subscribe();
    win->Subscribe();
    BuildVideoOverlay();
    BuildFirstTips(*game, driver);
    // These hooks are static and outlive the scene. That is why popupOver asks for the current
    // UiManager on each call instead of capturing the registry, and answers false when there is
    // none.
    LevelContentBuilder::buildStartUI = BuildStoryStart;
    LevelContentBuilder::buildEndUI = BuildStoryEnding;
    LevelContentBuilder::buildTutorialUI = BuildTutorialUI;
    LevelContentBuilder::popupOver = [] {
        const UiManager* ui = UiManager::instance.get();
        return ui && ui->APopupIsOpen();
    };

    if (auto* scroll = game->viewPort->sceneObject().GetComponent<ui::ScrollArea>())
        driver.scrollRect = scroll;
    // The camera's framing keeps the painting clear of the card strip.
    if (Boundary* boundary = driver.boundary.get()) {
        boundary->canvasGameUI = canvas->GetComponent<RectTransform>();
        boundary->safeArea = game->sceneObject().GetComponent<RectTransform>();
        // Strip and TopBar are found by the names given in BuildHudScreen. Renaming one there
        // raises no error here; the boundary would simply be left without that edge.
        if (SceneObject* strip = game->sceneObject().FindChild("Strip"))
            boundary->uiContent = strip->GetComponent<RectTransform>();
        if (SceneObject* bar = game->sceneObject().FindChild("TopBar"))
            boundary->topContent = bar->GetComponent<RectTransform>();
        // The pill is listed beside the hint because it is wider, 224 against 160, and hangs below
        // it. Entries are appended, with nulls left out.
        for (SceneObject* b :
             {game->hintButton.get(), game->btnCompass.get(), game->btnDailyQuest.get(),
              game->hintAdsTxt ? &game->hintAdsTxt->sceneObject() : nullptr})
            if (b) boundary->hudButtons.emplace_back(b->GetComponent<RectTransform>());
    }
    game->levelCreator = Ref<LevelCreator>(&driver);
    win->levelCreator = Ref<LevelCreator>(&driver);
    // Captured by the hooks below, which the board and the driver keep after this function
    // returns. They test it first, so with the HUD gone they do nothing, and cardOrder gives an
    // empty list.
    Ref<Game> hud(game);
    board->levelCreator = Ref<LevelCreator>(&driver);
    if (game->btnDailyQuest)
        if (auto* questButton = game->btnDailyQuest->GetComponent<DailyQuestBtn>())
            questButton->levelCreator = Ref<LevelCreator>(&driver);
    board->gameCtrl.refresh = [hud]() {
        if (hud) hud->UpdateHintUi();
    };
    driver.screens.showFoundCount = [hud]() {
        if (hud) hud->ShowFoundCount();
    };
    driver.screens.initItems = [hud](const std::vector<CollectableItemDataPtr>& datas) {
        if (hud) hud->InitItems(datas);
    };
    driver.screens.cardOrder = [hud]() {
        return hud ? hud->CardOrder() : std::vector<std::string>{};
    };
    driver.screens.showRestoredFinds = [hud](const std::vector<std::string>& order) {
        if (hud) hud->ShowRestoredFinds(order);
    };
    driver.screens.cleanLevel = [hud]() {
        if (hud) hud->CleanLevel();
    };
    driver.screens.disableButtonInteractions = [hud]() {
        if (hud) hud->DisableButtonInteractions();
    };
    driver.screens.showHud = [hud]() {
        if (hud) hud->Activate();
    };
    // Null when the button or its component is missing; compassEnded then returns at once.
    Ref<BtnCompass> compass(game->btnCompass ? game->btnCompass->GetComponent<BtnCompass>()
                                             : nullptr);
    driver.screens.compassEnded = [compass]() {
        if (!compass) return;
        // The cooldown starts while onCompassActive is still set; the flag drops only afterwards.
        compass->StartCooldown(BtnCompass::TimeCooldownDef2);
        compass->onCompassActive = false;
    };
}

}  // namespace hc::game
