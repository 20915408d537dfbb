/*
 * Builds the decoration screen in code: an overlay interface on one side, and on the other the
 * world objects that show and pan a room. The interface comes first, the room rig after it, and
 * the last lines join the two with references and callbacks. Component classes hold the behaviour;
 * the code here creates their objects, fills their fields and forwards button clicks to them.
 * Templates handed over as lambdas let the shop and the room creator make cards, stars and bursts
 * later, after the builders have returned. Those lambdas and the click handlers hold Refs instead
 * of raw pointers, since the objects they name may be gone by the time they run.
 */
#include "game/scenes/HomeDecorScene.h"

#include <string>

#include "engine/assets/ContentLoader.h"
#include "engine/fx/Fx.h"
#include "engine/input/Input.h"
#include "game/app/ApplicationManager.h"
#include "game/decor/BtnCloseDecor.h"
#include "game/decor/BtnOpenDecor.h"
#include "game/decor/HomeDecorBound.h"
#include "game/decor/HomeDecorConfig.h"
#include "game/decor/HomeDecorCreator.h"
#include "game/decor/HomeDecorItemUI.h"
#include "game/decor/HomeDecorSaveData.h"
#include "game/decor/HomeDecorUI.h"
#include "game/decor/HomeDecorWinUI.h"
#include "game/decor/RoomContentBuilder.h"
#include "game/framework/LocalStorage.h"
#include "game/level/LevelManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LoadingScene.h"
#include "game/screens/BtnPlay.h"
#include "game/screens/HomeDecorListLevel.h"
#include "game/screens/LevelCollection.h"
#include "game/screens/LevelCollectionLayout.h"
#include "game/screens/MirrorLayout.h"
#include "game/screens/OverlayFollower.h"
#include "game/screens/PopupLoadFailed.h"
#include "game/screens/SceneKit.h"

namespace hc::game {

using namespace kit;

namespace {

// Stars fly and bursts play over the room, under nothing of it.
constexpr int kEffectOrder = 50000;
constexpr float kStarSize = 130;
// Over the decoration interface and its panels, under the level collection.
constexpr int kStarCanvasOrder = 150;
// The shop's card list: its height is the edit-mode allowance.
constexpr Vec2 kCardSize{300, 400};

// Text and icon may each be left empty: the round menu buttons pass an icon without text, the
// next-room button text without an icon. Fields not set here, such as the text colour, keep
// ButtonLook's defaults.
ButtonLook Look(Color fill, const std::string& text, const std::string& icon = "",
                float fontSize = type::kButton) {
    ButtonLook look;
    look.fill = fill;
    look.text = text;
    look.icon = icon;
    look.fontSize = fontSize;
    return look;
}

// A card of the shop: a cream tile with the item's icon and its price on a coloured label led by a
// coin; grey when the balance does not reach it, and with the colour-blind marks also locked and
// struck through.
HomeDecorItemUI* MakeCard(SceneObject& parent) {
    SceneObject* o = Rect(&parent, "Card", at::kCenter, {0, 0}, kCardSize);
    auto* card = o->AddComponent<HomeDecorItemUI>();
    // The tile itself takes the press (its children do not catch pointers).
    Button* button = o->AddComponent<Button>();
    Panel(o, palette::kWhite, 36);
    SceneObject* iconObj = Rect(o, "Icon", at::kTop, {0, -30}, {230, 230});
    auto* icon = iconObj->AddComponent<ui::Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    card->iconImage = Ref<ui::Image>(icon);
    SceneObject* tag = Rect(o, "Price", at::kBottom, {0, 26}, {260, 100});
    // The radius of 50 is half the label's height of 100, which gives fully round ends. The same
    // rule shapes the lock's disc (36 of 72) and the level caption (45 of 90), so change the
    // height and radius together.
    auto* pill = Panel(tag, palette::kSunshine, 50, false);
    pill->raycastTarget = false;
    card->priceImage = Ref<ui::Graphic>(pill);
    card->priceImageColorActive = palette::kSunshine;
    card->priceImageColorInactive = palette::kGrey;
    ui::Image* coin = Icon(tag, "1fa99", at::kLeft, {14, 0}, 64);
    coin->raycastTarget = false;
    // Too dear: a lock on a white disc in the coin's place and the price struck through.
    SceneObject* locked = Stretch(tag, "Locked");
    // Centred on the coin it replaces: the disc spans 10 to 82 and the coin 14 to 78, both with
    // their middle at 46.
    SceneObject* disc = Rect(locked, "Disc", at::kLeft, {10, 0}, {72, 72});
    Panel(disc, palette::kWhite, 36, false)->raycastTarget = false;
    Icon(disc, "1f512", at::kCenter, {0, 0}, 56)->raycastTarget = false;
    // The amount hangs on the tag, not under "Locked", so the price stays readable when the lock
    // is off. The strike shares its centre: 18 + 170/2 and 24 + 158/2 are both 103 units from the
    // right edge.
    ui::Label* amount = Label(Rect(tag, "Amount", at::kRight, {-18, 0}, {170, 90}), "",
                              type::kCounter, ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter);
    SceneObject* strike = Rect(locked, "Strike", at::kRight, {-24, 0}, {158, 7});
    Panel(strike, palette::kInk.WithAlpha(0.8f), 3, false)->raycastTarget = false;
    locked->SetActive(false);
    // Sits on the card and not on "Locked", because that object starts inactive and is itself what
    // the mark shows.
    auto* dear = o->AddComponent<ShapeMark>();
    dear->mark = Ref<SceneObject>(locked);
    dear->plain = Ref<SceneObject>(&coin->sceneObject());
    card->dearMark = Ref<ShapeMark>(dear);
    card->price = Ref<ui::Label>(amount);
    // A click that arrives after the card has been destroyed finds an empty Ref and does nothing.
    Ref<HomeDecorItemUI> self(card);
    button->pointerClick.AddListener([self]() {
        if (self) self->HandleClick();
    });
    return card;
}

// The coin balance at the top of the screen.
Text* BuildCoinBalance(SceneObject* canvas) {
    SceneObject* coins = Rect(canvas, "Coins", at::kTop, {0, -70}, {420, 120});
    Panel(coins, palette::kCream, 60);
    Icon(coins, "1fa99", at::kLeft, {22, 0}, 86);
    Text* amount = TextField(Rect(coins, "Amount", at::kRight, {-30, 0}, {270, 100}), "{0}",
                             type::kButton, ui::FontStyle::Bold, ui::TextAnchor::MiddleRight);
    // The stored balance is read once, during the build. Later changes reach the screen through
    // the returned Text, which the scene stores in HomeDecorUI's coin field.
    amount->SetData(std::vector<int>{LocalStorage::GetInt(LocalStorageKey::RoomDecorCoin)});
    return amount;
}

// The card list that rises from under the screen's bottom edge in decoration mode.
void BuildShop(SceneObject* canvas, HomeDecorUI& ui) {
    SceneObject* list = Rect(canvas, "ListItem", at::kBottom, {0, HomeDecorUI::kListClosedY},
                             {1080, HomeDecorBound::DistanceDef});
    auto* rt = list->GetComponent<RectTransform>();
    // Anchored to the full width of the parent's bottom edge. From here on the x of sizeDelta is
    // added to the parent's width, so it is set again to 0; leaving the 1080 from above would make
    // the list 1080 units too wide.
    rt->SetAnchors({0, 0}, {1, 0});
    rt->sizeDelta = {0, HomeDecorBound::DistanceDef};
    // With the pivot on the top edge, the list's y is the height of its top above the screen's
    // bottom. At y = 0 the whole list would hang just below the screen, and raising y by 100 would
    // uncover its top 100 units.
    rt->pivot = {0.5f, 1};
    Panel(list, palette::kCream, 48);
    ui.listItem = Ref<RectTransform>(rt);

    // Shifted left to clear the close button: on a list 1080 wide the box runs from 100 to 860.
    SceneObject* unlock = Rect(list, "UnlockBox", at::kTop, {-60, -30}, {760, 120});
    unlock->SetActive(false);
    ui::Label* text = Label(Rect(unlock, "Text", at::kTop, {0, 0}, {760, 60}), "Unlock 0/0 items",
                            type::kCounter, ui::FontStyle::Bold);
    ui.unlockText = Ref<ui::Label>(text);
    SceneObject* track = Rect(unlock, "Bar", at::kBottom, {0, 10}, {700, 34});
    Panel(track, palette::kInk.WithAlpha(0.12f), 17, false);
    SceneObject* fillObj = Stretch(track, "Fill");
    auto* fill = fillObj->AddComponent<ui::Image>();
    fill->color = palette::kLeaf;
    fill->type = ui::ImageType::Filled;
    fill->fillMethod = ui::FillMethod::Horizontal;
    fill->fillOrigin = ui::FillOrigin::Left;
    // The bar starts empty; a fill of 0.5 would cover its left half. The width is left alone, as
    // the stretched rect follows the track.
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    ui.unlockFill = Ref<ui::Image>(fill);
    ui.unlockBox = Ref<SceneObject>(unlock);

    ButtonLook close;
    close.fill = palette::kInk.WithAlpha(0.08f);
    close.textColor = palette::kInk;
    close.text = "\xC3\x97";  // ×
    close.fontSize = 80;
    // No handler is passed here because the component that handles the click is attached to the
    // button's own object, which exists only after this call. The listener is added below.
    Button* closeButton = MakeButton(list, "BtnCloseDecor", at::kTopRight, {-28, -28},
                                     {kMinTouch, kMinTouch}, close, nullptr);
    auto* closer = closeButton->sceneObject().AddComponent<BtnCloseDecor>();
    Ref<BtnCloseDecor> closeRef(closer);
    closeButton->pointerClick.AddListener([closeRef]() {
        if (closeRef) closeRef->HandleClick();
    });
    // Hidden at first, like the unlock box, because the list starts closed. HomeDecorUI receives a
    // Ref to both.
    closeButton->sceneObject().SetActive(false);
    ui.btnCloseModeDecor = Ref<SceneObject>(&closeButton->sceneObject());

    // Left-handed, the close button is at the list's top left and the unlock bar beside it.
    auto* mirror = CreateObject("LeftHanded", list)->AddComponent<MirrorLayout>();
    for (SceneObject* o : {&closeButton->sceneObject(), unlock})
        mirror->Add(o->GetComponent<RectTransform>());

    SceneObject* cards = Rect(list, "Cards", at::kBottom, {0, 60}, {1080, kCardSize.y});
    ui.itemDecorParent = Ref<SceneObject>(cards);
    // A factory, not a finished card: whoever calls it chooses the parent and gets a new card with
    // its click already wired, but with no icon picture and an empty price.
    ui.cardTemplate = [](SceneObject& parent) { return MakeCard(parent); };
}

// The main menu: the play button in the middle, the level list on its left and the decorate
// button on its right (the other way round in the left-handed layout).
void BuildMenu(SceneObject* canvas, HomeDecorUI& ui) {
    // A cream shelf under the menu, its lower corners below the screen's edge.
    SceneObject* bg = Rect(canvas, "BgBox", at::kBottom, {0, -60}, {1080, 420});
    auto* bgRt = bg->GetComponent<RectTransform>();
    bgRt->SetAnchors({0, 0}, {1, 0});
    // The shelf is 40 units wider than the screen, 20 past either side. Starting 60 below the
    // edge, it shows 360 of its 420 units, and the 60-unit lower corners stay out of sight.
    bgRt->sizeDelta = {40, 420};
    Panel(bg, palette::kCream.WithAlpha(0.92f), 60)->raycastTarget = false;
    ui.bgBox = Ref<SceneObject>(bg);

    SceneObject* menu = Stretch(canvas, "MenuBox");
    // The three menu buttons share this parent, so they can be shown or hidden together. The shelf
    // is not under it and has a Ref of its own.
    ui.menuBox = Ref<SceneObject>(menu);
    BuildBtnPlay(menu);
    Button* open = MakeButton(menu, "BtnOpenDecor", at::kBottomRight, {-40, 120}, {200, 200},
                              Look(palette::kTeal, "", "1f6cb"), nullptr);
    auto* opener = open->sceneObject().AddComponent<BtnOpenDecor>();
    Ref<BtnOpenDecor> openRef(opener);
    open->pointerClick.AddListener([openRef]() {
        if (openRef) openRef->HandleClick();
    });
    // Hangs below the button: the button's bottom is at 120, so the 60-unit caption runs from 50
    // to 110 above the menu's lower edge.
    Label(Rect(&open->sceneObject(), "Caption", at::kBottom, {0, -70}, {260, 60}), "Decorate",
          type::kCaption, ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter, palette::kInk)
        ->raycastTarget = false;

    Button* levels = MakeButton(menu, "BtnListLevel", at::kBottomLeft, {40, 120}, {200, 200},
                                Look(palette::kTeal, "", "1f5c2"), nullptr);
    // Its levelCollection is still unset here. The scene builder finds this component again and
    // fills it in once the collection screen exists.
    auto* list = levels->sceneObject().AddComponent<HomeDecorListLevel>();
    Ref<HomeDecorListLevel> listRef(list);
    levels->pointerClick.AddListener([listRef]() {
        if (listRef) listRef->HandleClick();
    });
    Label(Rect(&levels->sceneObject(), "Caption", at::kBottom, {0, -70}, {260, 60}), "Levels",
          type::kCaption, ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter, palette::kInk)
        ->raycastTarget = false;

    // Left-handed, the decorate button is at the left, the level list at the right.
    auto* mirror = CreateObject("LeftHanded", menu)->AddComponent<MirrorLayout>();
    for (Button* b : {open, levels}) mirror->Add(b->sceneObject().GetComponent<RectTransform>());
}

// The completion panel over the open shop.
void BuildWinPanel(SceneObject* canvas, HomeDecorWinUI& win) {
    SceneObject* card = nullptr;
    // Two objects come back: the whole popup as the result, and through the last argument the card
    // that the contents are placed on.
    SceneObject* panel = PopupFrame(canvas, "HomeDecorWinUI", {900, 1180}, "Well done!", &card);
    win.panel = Ref<SceneObject>(panel);
    win.box = Ref<SceneObject>(card);
    // The rows are placed by hand from the card's top: cover 170 to 730, name 750 to 840, reward
    // 850 to 950, button 970 to 1120 of 1180. Making one row taller means moving those under it.
    SceneObject* iconObj = Rect(card, "Cover", at::kTop, {0, -170}, {600, 560});
    auto* icon = iconObj->AddComponent<ui::Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    win.icon = Ref<ui::Image>(icon);
    win.titleBox = Ref<ui::Label>(Label(Rect(card, "RoomName", at::kTop, {0, -750}, {820, 90}), "",
                                        type::kTitle * 0.8f, ui::FontStyle::Bold));
    SceneObject* reward = Rect(card, "Reward", at::kTop, {0, -850}, {360, 100});
    Icon(reward, "1f4a1", at::kLeft, {40, 0}, 90);
    win.hintReward = Ref<ui::Label>(Label(Rect(reward, "Amount", at::kRight, {-40, 0}, {200, 90}),
                                          "+2", type::kTitle, ui::FontStyle::Bold,
                                          ui::TextAnchor::MiddleLeft, palette::kTeal));
    // The component lives on the interface's root, not on this panel, so hiding the panel does not
    // deactivate it.
    Ref<HomeDecorWinUI> self(&win);
    MakeButton(card, "BtnNextRoom", at::kBottom, {0, 60}, {600, 150},
               Look(palette::kCoral, "Next room"), [self]() {
                   if (self) self->NextRoom();
               });
}

// May return null, so the caller tests the result before using it.
HomeDecorListLevel* FindListLevel(SceneObject* root) {
    return root->GetComponentInChildren<HomeDecorListLevel>(true);
}

}  // namespace

HomeDecorCreator* BuildRoomRig() {
    ContentLoader& loader = Engine::Current().Service<ContentLoader>();
    // The loader is an engine service and not part of the scene, so the builder may already be
    // registered from an earlier build.
    if (!loader.HasBuilder(RoomContentBuilder::kKind)) RoomContentBuilder::Register(loader);

    SceneObject* boundObj = CreateObject("HomeDecorBound");
    auto* plane = boundObj->AddComponent<input::PanLimitPlane>();
    // All four limits start at 0, a range of no size, so there is nothing to pan across until they
    // are widened.
    plane->MinX = plane->MaxX = plane->MinY = plane->MaxY = 0;
    auto* bound = boundObj->AddComponent<HomeDecorBound>();
    bound->plane = Ref<input::PanLimitPlane>(plane);

    SceneObject* camObj = CreateObject("Decor Camera");
    // Kept inactive while its components are added and wired, so that they first run with their
    // references in place.
    camObj->SetActive(false);
    camObj->transform().SetPosition({0, 0, HomeDecorCreator::kCameraZ});
    auto* cam = camObj->AddComponent<Camera>();
    cam->tag = kMainCameraTag;
    cam->orthographicSize = 960;
    cam->backgroundColor = Color::FromHex(0xF3E1CB);
    auto* drag = camObj->AddComponent<input::CameraDrag>();
    drag->SetEnabled(false);
    auto* gameCamera = camObj->AddComponent<GameCamera>();
    gameCamera->dragCamera = Ref<input::CameraDrag>(drag);
    auto confetti = [&](const char* name, float x) {
        SceneObject* o = CreateObject(name, camObj);
        // With a half-height of 960, y = 1000 puts the source 40 units above the view. The local z
        // cancels the camera's own, so the pieces fall in the plane z = 0.
        o->transform().SetLocalPosition({x, 1000, -HomeDecorCreator::kCameraZ});
        auto* p = o->AddComponent<ParticleEffect>();
        // Falling through the whole screen, the interface's height, in a second or two.
        p->settings = ParticleEffect::Confetti(
            560, 1600, {palette::kCoral, palette::kSunshine, palette::kTeal, palette::kLeaf});
        p->settings.sizeMin = 18;
        p->settings.sizeMax = 34;
        return p;
    };
    gameCamera->confetti1 = Ref<ParticleEffect>(confetti("Confetti Left", -270));
    gameCamera->confetti2 = Ref<ParticleEffect>(confetti("Confetti Right", 270));
    camObj->SetActive(true);
    bound->camera = Ref<Camera>(cam);

    SceneObject* root = CreateObject("RoomRoot");
    SceneObject* effects = CreateObject("Effects");
    SceneObject* creatorObj = CreateObject("HomeDecorCreator");
    // Activated at the end of this function, after the templates are set, for the same reason as
    // the camera.
    creatorObj->SetActive(false);
    auto* creator = creatorObj->AddComponent<HomeDecorCreator>();
    creator->boundary = Ref<HomeDecorBound>(bound);
    // Two fields refer to the same camera; code that swaps the camera must set both.
    creator->gameCamera = Ref<GameCamera>(gameCamera);
    creator->gameCam = Ref<GameCamera>(gameCamera);
    creator->rootGame = Ref<SceneObject>(root);
    Ref<SceneObject> effectsRef(effects);
    // The star flies out of the card list, so its picture is drawn over the interface.
    SceneObject* starCanvas = OverlayCanvas("Canvas Stars", kStarCanvasOrder);
    Ref<SceneObject> starCanvasRef(starCanvas);
    Ref<Camera> camRef(cam);
    // Makes a pair: an object that flies through the world, and a picture on the star canvas. The
    // picture is not a child of the star, so the follower is what ties them together. If the
    // canvas is gone, the star is returned without a picture.
    creator->starEffectTemplate = [effectsRef, starCanvasRef, camRef]() {
        SceneObject* star = CreateObject("Star", effectsRef.get());
        if (!starCanvasRef) return star;
        ui::Image* look = Icon(starCanvasRef.get(), "2b50", at::kBottomLeft, {0, 0}, kStarSize);
        look->raycastTarget = false;
        // Hidden at first, or it would show in the canvas's bottom left corner, where it is
        // created, before being placed over the star.
        look->sceneObject().SetActive(false);
        auto* follower = star->AddComponent<OverlayFollower>();
        follower->overlay = Ref<RectTransform>(look->sceneObject().GetComponent<RectTransform>());
        follower->camera = camRef;
        return star;
    };
    creator->explosionEffectTemplate = [effectsRef]() {
        SceneObject* o = CreateObject("Burst", effectsRef.get());
        auto* p = o->AddComponent<ParticleEffect>();
        p->settings = ParticleEffect::Burst({palette::kSunshine, palette::kWhite, palette::kCoral});
        p->deactivateOnEnd = true;
        return o;
    };
    creatorObj->SetActive(true);
    return creator;
}

BtnPlay* BuildBtnPlay(SceneObject* parent) {
    SceneObject* bar = Rect(parent, "Play Bar", at::kBottom, {0, 90}, {760, 300});
    const LevelDataPtr current = LevelManager::GetCurrentLevelData();
    // Without a current level the caption falls back to "Play"; a level named "12" gives "Level
    // 12". The text is fixed at build time.
    const std::string caption = current ? "Level " + current->name : "Play";
    SceneObject* tag = Rect(bar, "Level", at::kTop, {0, 0}, {360, 90});
    Panel(tag, palette::kInk.WithAlpha(0.75f), 45, false);
    Label(tag, caption, type::kCounter, ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter,
          palette::kCream);
    ButtonLook look;
    look.text = "Play";
    look.icon = "1f50d";
    look.fontSize = 72;
    Button* button = MakeButton(bar, "BtnPlay", at::kBottom, {0, 0}, {520, 180}, look, nullptr);
    BtnPlay* play = button->sceneObject().AddComponent<BtnPlay>();
    Ref<BtnPlay> self(play);
    button->pointerClick.AddListener([self]() {
        if (self) self->HandleClick();
    });
    return play;
}

void BuildHomeDecorScene(Scene& /*scene*/) {
    BuildPersistentManagers();
    CreateObject("ApplicationManager")->AddComponent<ApplicationManager>();
    CreateObject("HomeDecorConfig")->AddComponent<HomeDecorConfig>();
    CreateObject("HomeDecorSaveData")->AddComponent<HomeDecorSaveData>();

    SceneObject* canvas = OverlayCanvas("Canvas Decor", 0);
    SceneObject* safeArea = Stretch(canvas, "SafeArea");
    SceneObject* uiRoot = Stretch(safeArea, "HomeDecorUI");
    auto* ui = uiRoot->AddComponent<HomeDecorUI>();
    // Siblings built later are drawn over earlier ones, so the order of these calls is the
    // stacking: menu, shop, coins, completion panel, failure popup.
    BuildMenu(uiRoot, *ui);
    BuildShop(uiRoot, *ui);
    ui->coin = Ref<Text>(BuildCoinBalance(uiRoot));
    auto* win = uiRoot->AddComponent<HomeDecorWinUI>();
    BuildWinPanel(uiRoot, *win);
    PopupLoadFailed* failed = BuildPopupLoadFailed(uiRoot);
    // The level collection covers everything, the popups included.
    SceneObject* collectionCanvas = OverlayCanvas("Canvas Levels", 200);
    if (LevelCollection* collection = BuildLevelCollectionScreen(collectionCanvas))
        if (auto* b = FindListLevel(uiRoot)) b->levelCollection = Ref<LevelCollection>(collection);
    // The popup is shared with the play scene, so its message is replaced here. The text is found
    // by its path; if that object were renamed, the popup would silently keep its usual words.
    if (SceneObject* m = failed->sceneObject().FindChild("Card/Message"))
        if (auto* l = m->GetComponentInChildren<ui::Label>())
            l->text = "This room could not be loaded.\nPlease try again.";

    // The rig returns just the creator, so the bound is reached through it. All the wiring below
    // must be finished in this build, because the creator starts loading the room on its first
    // frame.
    HomeDecorCreator* creator = BuildRoomRig();
    HomeDecorBound* bound = creator->boundary.get();
    bound->safeArea = Ref<RectTransform>(safeArea->GetComponent<RectTransform>());
    bound->uiContent = Ref<RectTransform>(uiRoot->GetComponent<RectTransform>());
    bound->canvasGameUI = Ref<RectTransform>(canvas->GetComponent<RectTransform>());
    Ref<PopupLoadFailed> popup(failed);
    Ref<HomeDecorCreator> creatorRef(creator);
    // Popup and creator call each other: a failed load shows the popup, and its retry asks the
    // creator to load again. With a Ref on both sides, neither has to outlive the other.
    failed->retry = [creatorRef]() {
        if (creatorRef) creatorRef->Retry();
    };
    // The popup's argument is the level that failed; a room has none, so null is passed.
    creator->showLoadFailed = [popup]() {
        if (popup) popup->Show(nullptr);
    };
}

}  // namespace hc::game
