// The autoplayer's routine. It reads the scene to decide where to press and never touches the
// game's state: every action is a simulated finger on the painting or on a control, so a run
// exercises the same paths as a player's hand.
#include "game/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEvents.h"
#include "game/decor/HomeDecorCreator.h"
#include "game/decor/HomeDecorItemUI.h"
#include "game/decor/HomeDecorUI.h"
#include "game/decor/HomeDecorWinUI.h"
#include "game/framework/Button.h"
#include "game/level/CollectableItem.h"
#include "game/level/GameCamera.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelView.h"
#include "game/level/LevelViewSpecial.h"
#include "game/level/PinchZoom.h"
#include "game/overlay/HighlightUI.h"
#include "game/quests/DailyQuestBtn.h"
#include "game/quests/DailyQuestItemList.h"
#include "game/quests/DailyQuestUI.h"
#include "game/screens/BtnCompass.h"
#include "game/screens/BtnPlay.h"
#include "game/screens/BtnStoryLevel.h"
#include "game/screens/Game.h"
#include "game/screens/Home.h"
#include "game/screens/PopupLevelSpecial.h"
#include "game/screens/PopupLoadFailed.h"
#include "game/screens/UiManager.h"
#include "game/screens/Win.h"

namespace hc::game {

namespace {

int exitCode = 1;
bool finished = false;
int levelsCompleted = 0;
int homeVisits = 0;
int lastHomeMap = 0;

// Fingers the autoplayer uses, far from the ones a person at the window would have.
constexpr int kFingerA = 40, kFingerB = 41;
// An item is tapped once it measures this many pixels across on screen.
constexpr float kComfortablePixels = 60;
// Keep clear of the screen's edges and of the HUD strip at the bottom.
constexpr float kMarginFraction = 0.15f;
constexpr float kBottomFraction = 0.22f;
// A player's pause before pressing a control that has just appeared (it may still pop in).
constexpr float kLookSeconds = 0.5f;
// Quest items are tapped once they measure this many pixels across; a spot is tried this often.
constexpr float kQuestItemPixels = 30;
constexpr int kQuestItemTries = 2;
// A pinch triples the zoom, so a deep-zoom painting reaches its far items in a few dozen.
constexpr float kPinchFactor = 3;
// Every this many completed levels the next level is left for the home screen and started again
// from its play button.
constexpr int kHomeEvery = 5;
// How long the home screen may take to offer play (its tiles pop in for a second, play shows
// after two).
constexpr float kHomeWaitSeconds = 5;

bool Shown(const SceneObject* o) {
    return o && o->activeInHierarchy();
}

// The button a player would press on `o`: the one named `name` under it when given, else the
// first one that can be pressed.
Button* PressableButton(SceneObject* o, const char* name = nullptr) {
    if (!o) return nullptr;
    if (auto* own = o->GetComponent<Button>(); own && !name && own->IsInteractable()) return own;
    for (Button* b : o->GetComponentsInChildren<Button>())
        if (b->IsInteractable() && (!name || b->sceneObject().name() == name)) return b;
    return nullptr;
}

// Whether `p`, in screen pixels, lies on one of the HUD's controls over the painting (with a
// finger's margin): a touch there would press the control instead of reaching the painting.
bool OnHudControl(Vec2 p) {
    UiManager* ui = UiManager::instance.get();
    Game* hud = ui ? ui->game.get() : nullptr;
    if (!hud || !Shown(&hud->sceneObject())) return false;
    constexpr float kFingerMargin = 16;
    for (SceneObject* o : {hud->hintButton.get(), hud->btnCompass.get(), hud->btnDailyQuest.get(),
                           hud->buttonCollection ? &hud->buttonCollection->sceneObject() : nullptr,
                           hud->buttonHome ? &hud->buttonHome->sceneObject() : nullptr,
                           hud->buttonSettings ? &hud->buttonSettings->sceneObject() : nullptr}) {
        if (!Shown(o)) continue;
        auto* rect = o->GetComponent<RectTransform>();
        if (!rect) continue;
        const auto c = rect->GetWorldCorners();
        if (p.x > c[0].x - kFingerMargin && p.x < c[2].x + kFingerMargin &&
            p.y > c[0].y - kFingerMargin && p.y < c[2].y + kFingerMargin)
            return true;
    }
    return false;
}

class Autoplayer : public Component {
public:
    AutoplayOptions options;

protected:
    void OnStart() override { StartRoutine(Run()); }

private:
    Engine& E() { return Engine::Current(); }
    input::InputService& In() { return E().Service<input::InputService>(); }
    Camera* Cam() {
        LevelCreator* d = LevelCreator::instance.get();
        return d && d->gameCamera ? d->gameCamera->GetCamera() : nullptr;
    }

    // A world point inside the item's exact hit area (its centre when that is inside).
    Vec3 TapPoint(CollectableItem& item) { return TapPoint(item.selectable(), item.transform()); }
    Vec3 TapPoint(input::Selectable* sel, Transform& t) {
        if (!sel || sel->hitArea.Contains(Vec2(0.f))) return t.position();
        const Rect b = sel->hitArea.LocalBounds();
        for (int ring = 1; ring <= 6; ++ring)
            for (int i = 0; i <= 2 * ring; ++i)
                for (int j = 0; j <= 2 * ring; ++j) {
                    const Vec2 p{b.x + b.width * (0.5f + float(i - ring) / float(2 * ring + 2)),
                                 b.y + b.height * (0.5f + float(j - ring) / float(2 * ring + 2))};
                    if (sel->hitArea.Contains(p)) return t.TransformPoint(Vec3(p, 0));
                }
        return t.position();
    }

    float OnScreenPixels(CollectableItem& item, Camera& cam) {
        return OnScreenPixels(item.selectable(), item.transform(), cam);
    }
    float OnScreenPixels(input::Selectable* sel, Transform& t, Camera& cam) {
        Rect b = sel ? sel->hitArea.LocalBounds() : Rect{-10, -10, 20, 20};
        if (b.width <= 0) b = Rect{-10, -10, 20, 20};
        const Vec3 a = cam.WorldToScreenPoint(t.TransformPoint(Vec3(b.min(), 0)));
        const Vec3 c = cam.WorldToScreenPoint(t.TransformPoint(Vec3(b.max(), 0)));
        return std::min(std::fabs(c.x - a.x), std::fabs(c.y - a.y));
    }

    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) co_await NextFrame();
    }

    Routine Run() {
        levelsCompleted = 0;
        double started = E().time().time;
        // The level whose win screen was last counted, so a screen that stays up counts once.
        Ref<LevelView> counted;
        // The item being brought on screen, and whether the last drag left it where it was.
        Ref<CollectableItem> aimedAt;
        bool stuck = false;
        // Whether the painting would not zoom out any further for it.
        bool atLeast = false;
        // The completed count at which the home screen was last visited.
        int homeVisitedAt = 0;
        while (levelsCompleted < options.levels &&
               E().time().time - started <= options.timeoutSeconds) {
            if (E().scenes().LoadPending()) {
                co_await NextFrame();
                continue;
            }
            if (Button* play = SpecialOffer()) {
                // The special level's offer: accepted, and played like any level.
                co_await PressAfterALook(Ref<Button>(play));
                continue;
            }
            if (Button* close = PopupInTheWay()) {
                co_await PressAfterALook(Ref<Button>(close));
                continue;
            }
            if (Ref<SceneObject> panel = TipPanelInTheWay(); panel) {
                co_await TouchTipAfterALook(panel);
                continue;
            }
            if (Button* close = QuestBoardLeftOpen()) {
                co_await PressAfterALook(Ref<Button>(close));
                continue;
            }
            if (E().FindObjectOfType<BtnPlay>()) {
                // The decoration scene: buy what the coins allow, then back to the painting.
                co_await Decorate();
                if (BtnPlay* play = E().FindObjectOfType<BtnPlay>())
                    co_await PressAfterALook(Ref<Button>(PressableButton(&play->sceneObject())));
                co_await Wait(0.2f);
                continue;
            }
            LevelCreator* d = LevelCreator::instance.get();
            LevelView* view = d ? d->levelView.get() : nullptr;
            Camera* cam = Cam();
            if (!d || !view || d->isLoading || !cam) {
                co_await Wait(0.2f);
                continue;
            }
            auto* special = dynamic_cast<LevelViewSpecial*>(view);
            if (Win* win = WinScreen()) {
                // The special level is played between the numbered ones and not counted.
                if (special) {
                    counted = Ref<LevelView>(view);
                    started = E().time().time;
                }
                if (counted.get() != view) {
                    counted = Ref<LevelView>(view);
                    ++levelsCompleted;
                    started = E().time().time;
                    if (levelsCompleted >= options.levels) break;
                    // The HUD's ready mark, as it was when the win screen took over.
                    claimPending = claimPending || QuestReadyMarkShown(false);
                }
                if (win->buttonNext && Shown(&win->buttonNext->sceneObject())) {
                    co_await PressAfterALook(win->buttonNext);
                } else {
                    co_await Wait(0.2f);
                }
                continue;
            }
            if (Shown(view->endUI.get())) {
                co_await PressStoryEnding(view->endUI);
                continue;
            }
            if (Shown(view->startUI.get())) {
                // A story level's start panel: its Play button begins play.
                if (Button* b = PressableButton(view->startUI.get(), "BtnPlayNow"))
                    co_await PressAfterALook(Ref<Button>(b));
                else
                    co_await Wait(0.2f);
                continue;
            }
            if (view->IsComplete) {
                UiManager* ui = UiManager::instance.get();
                if (ui && ui->win) {
                    co_await Wait(0.2f);  // the win sequence runs; its screen follows
                    continue;
                }
                // A play scene without a win screen: the level is done once its win event is.
                co_await Wait(LevelView::kWinEventDelay + 0.5f);
                if (counted.get() != view) {
                    counted = Ref<LevelView>(view);
                    ++levelsCompleted;
                    started = E().time().time;
                }
                continue;
            }
            if (special) {
                co_await PlaySpecialStep(Ref<LevelViewSpecial>(special));
                continue;
            }
            if (claimPending && QuestReadyMarkShown(true)) {
                co_await ClaimReadyQuests();
                claimPending = false;
                continue;
            }
            if (levelsCompleted > 0 && levelsCompleted % kHomeEvery == 0 &&
                homeVisitedAt != levelsCompleted) {
                if (Button* home = HudHomeButton()) {
                    homeVisitedAt = levelsCompleted;
                    co_await VisitHome(Ref<Button>(home));
                    continue;
                }
            }
            if (Ref<DailyQuestItemCollection> spot = QuestItemInSight(*view, *cam); spot) {
                if (d->canTap)
                    co_await TapQuestItem(spot);
                else
                    co_await Wait(0.3f);
                continue;
            }
            // The compass whenever it can be used (its button shows from the third level on); the
            // item it points at is the one to take next.
            if (Button* compass = UsableCompass()) {
                co_await PressAfterALook(Ref<Button>(compass));
                continue;
            }
            auto takeable = [](CollectableItem* item) {
                return item && !item->IsFound() && item->sceneObject().activeInHierarchy() &&
                       item->selectable() && item->selectable()->enabled();
            };
            CollectableItem* next =
                takeable(view->compassItem.get()) ? view->compassItem.get() : nullptr;
            for (auto& item : view->GetCollectableItems())
                if (!next && takeable(item.get())) next = item.get();
            if (!next) {
                co_await Wait(0.2f);
                continue;
            }
            const Vec2 screen = In().screenSize();
            const Vec2 centre{screen.x * 0.5f, screen.y * (0.5f + kBottomFraction * 0.5f)};
            const Vec3 point = TapPoint(*next);
            const Vec2 at = Vec2(cam->WorldToScreenPoint(point));
            // A control over the item (a HUD button, or any panel the taps of the painting stop
            // at) would take the tap: move the painting first.
            const bool inside =
                at.x > screen.x * kMarginFraction && at.x < screen.x * (1 - kMarginFraction) &&
                at.y > screen.y * kBottomFraction && at.y < screen.y * (1 - kMarginFraction) &&
                !OnHudControl(at) && !In().IsOverGui(at);
            // A guided level locks the pinch until its first find: then the item is taken as it is.
            const bool pinchOn = view->pinchZoom && view->pinchZoom->enabled();
            const bool canZoomIn =
                pinchOn && view->transform().localScale().x < view->scaleLimit * 0.99f;
            if (next != aimedAt.get()) {
                aimedAt = Ref<CollectableItem>(next);
                stuck = false;
                atLeast = false;
            }
            // Far past the screen, or filling it: step back first (a deep zoom for the last
            // item leaves the next one a long way off).
            const float pixels = OnScreenPixels(*next, *cam);
            const bool far = glm::length(at - centre) > 2 * std::max(screen.x, screen.y);
            Ref<LevelView> viewRef(view);
            Ref<CollectableItem> nextRef(next);
            Ref<Camera> camRef(cam);
            if (!atLeast && (far || pixels > screen.x * 0.6f)) {
                const float before = view->transform().localScale().x;
                co_await Pinch(centre, screen, 1 / kPinchFactor);
                atLeast = viewRef && viewRef->transform().localScale().x > before * 0.99f;
                continue;
            }
            if (!inside && (!stuck || !canZoomIn)) {
                co_await Drag(at, centre, screen);
                // Against the painting's edge a drag moves nothing: zoom in to get room.
                if (!nextRef || !camRef) continue;
                const Vec2 after = Vec2(camRef->WorldToScreenPoint(TapPoint(*nextRef)));
                stuck = glm::length(after - at) < 4;
                continue;
            }
            if (!inside) {
                // About the nearest point of the free area, so the item stays near it.
                const Vec2 lo{screen.x * kMarginFraction, screen.y * kBottomFraction};
                const Vec2 hi{screen.x * (1 - kMarginFraction), screen.y * (1 - kMarginFraction)};
                co_await Pinch(ClearPinchPoint(glm::clamp(at, lo, hi), centre, screen), screen);
                stuck = false;
                continue;
            }
            if (pixels < kComfortablePixels && canZoomIn) {
                // Fingers on a control would not pinch the painting: bring the item to the
                // middle first.
                if (PinchClearAt(at, screen)) {
                    co_await Pinch(at, screen);
                    continue;
                }
                if (!stuck) {
                    co_await Drag(at, centre, screen);
                    if (!nextRef || !camRef) continue;
                    const Vec2 after = Vec2(camRef->WorldToScreenPoint(TapPoint(*nextRef)));
                    stuck = glm::length(after - at) < 4;
                    continue;
                }
                co_await Pinch(ClearPinchPoint(at, centre, screen), screen);
                stuck = false;
                continue;
            }
            if (!d->canTap) {
                co_await Wait(0.3f);
                continue;
            }
            In().PressFinger(kFingerA, at);
            co_await NextFrame();
            In().ReleaseFinger(kFingerA);
            // Past the multi-tap interval, so the next tap is a tap of its own.
            co_await Wait(0.45f);
        }
        finished = true;
        exitCode = levelsCompleted >= options.levels ? 0 : 1;
        if (exitCode != 0)
            Log::Error("Autoplay gave up after " + std::to_string(levelsCompleted) + " of " +
                       std::to_string(options.levels) + " levels: no progress for " +
                       std::to_string(int(options.timeoutSeconds)) + " s of game time");
        if (options.quitWhenDone) E().RequestQuit();
    }

    // ---- daily quests ----

    // A win made some quest ready: the board is opened and claimed on the next HUD.
    bool claimPending = false;
    std::vector<std::pair<Ref<DailyQuestItemCollection>, int>> questTries;

    // The quest button's ready mark; `onScreen` asks that the button itself be showing too.
    static bool QuestReadyMarkShown(bool onScreen) {
        auto* btn = Engine::Current().FindObjectOfType<DailyQuestBtn>(true);
        if (!btn || !btn->notifyIcon || !btn->notifyIcon->activeSelf()) return false;
        return !onScreen || Shown(&btn->sceneObject());
    }

    // The quest board's close button while the board is up outside a claiming round.
    static Button* QuestBoardLeftOpen() {
        auto* board = Engine::Current().FindObjectOfType<DailyQuestUI>(true);
        if (!board || !Shown(board->popup.get())) return nullptr;
        return PressableButton(board->popup.get(), "Close");
    }

    // A quest item showing in the free part of the screen, large enough to tap, from the third
    // painting on; each spot is tried a few times at most.
    Ref<DailyQuestItemCollection> QuestItemInSight(LevelView& view, Camera& cam) {
        if (!view.levelData || ParseDecimal(view.levelData->paintingID).value_or(0) < 3) return {};
        if (!view.dailyQuestItemList) return {};
        const Vec2 screen = In().screenSize();
        for (auto& spot : view.dailyQuestItemList->list) {
            if (!spot || !spot->sceneObject().activeInHierarchy()) continue;
            auto* sel = spot->selectable();
            if (!sel || !sel->enabled()) continue;
            int tries = 0;
            for (auto& [s, n] : questTries)
                if (s.get() == spot.get()) tries = n;
            if (tries >= kQuestItemTries) continue;
            const Vec2 at = Vec2(cam.WorldToScreenPoint(TapPoint(sel, spot->transform())));
            const bool inside =
                at.x > screen.x * kMarginFraction && at.x < screen.x * (1 - kMarginFraction) &&
                at.y > screen.y * kBottomFraction && at.y < screen.y * (1 - kMarginFraction);
            if (inside && OnScreenPixels(sel, spot->transform(), cam) >= kQuestItemPixels)
                return spot;
        }
        return {};
    }

    Routine TapQuestItem(Ref<DailyQuestItemCollection> spot) {
        bool counted = false;
        for (auto& [s, n] : questTries)
            if (s.get() == spot.get()) {
                ++n;
                counted = true;
            }
        if (!counted) questTries.emplace_back(spot, 1);
        Camera* cam = Cam();
        if (!spot || !cam) co_return;
        const Vec2 at =
            Vec2(cam->WorldToScreenPoint(TapPoint(spot->selectable(), spot->transform())));
        In().PressFinger(kFingerA, at);
        co_await NextFrame();
        In().ReleaseFinger(kFingerA);
        co_await Wait(0.45f);
    }

    // Opens the board from the HUD's quest button, claims every quest that can be claimed, one
    // after another as a player would, and closes the board.
    Routine ClaimReadyQuests() {
        auto* btn = E().FindObjectOfType<DailyQuestBtn>(true);
        auto* board = E().FindObjectOfType<DailyQuestUI>(true);
        if (!btn || !board) co_return;
        Ref<DailyQuestUI> boardRef(board);
        co_await PressAfterALook(Ref<Button>(PressableButton(&btn->sceneObject())));
        for (int guard = 0; guard < 16 && boardRef && Shown(boardRef->popup.get()); ++guard) {
            Button* claim = nullptr;
            for (auto& row : boardRef->Rows())
                if (row && Shown(row->btnClaim.get())) {
                    claim = PressableButton(row->btnClaim.get());
                    break;
                }
            if (!claim) break;
            co_await PressAfterALook(Ref<Button>(claim));
        }
        if (boardRef && Shown(boardRef->popup.get()))
            co_await PressAfterALook(Ref<Button>(PressableButton(boardRef->popup.get(), "Close")));
    }

    // The HUD's home button, when the HUD is up and it can be pressed.
    static Button* HudHomeButton() {
        UiManager* ui = UiManager::instance.get();
        if (!ui || !ui->home || !ui->game || !Shown(&ui->game->sceneObject())) return nullptr;
        Button* b = ui->game->buttonHome.get();
        return b && Shown(&b->sceneObject()) && b->IsInteractable() ? b : nullptr;
    }

    // To the home screen by the HUD's home button, a look at the map until play (or the next
    // map, on a finished one) is offered, and on from its play button.
    Routine VisitHome(Ref<Button> homeButton) {
        co_await PressAfterALook(homeButton);
        UiManager* ui = UiManager::instance.get();
        Ref<Home> home(ui ? ui->home.get() : nullptr);
        double until = E().time().time + kHomeWaitSeconds;
        while (home && Shown(&home->sceneObject()) && E().time().time < until) {
            if (home->buttonNextMap && Shown(&home->buttonNextMap->sceneObject())) {
                co_await PressAfterALook(home->buttonNextMap);
                until = E().time().time + kHomeWaitSeconds;
                continue;
            }
            if (home->buttonPlay && Shown(&home->buttonPlay->sceneObject())) break;
            co_await NextFrame();
        }
        if (!home || !Shown(&home->sceneObject()) || !home->buttonPlay ||
            !Shown(&home->buttonPlay->sceneObject())) {
            Log::Warning("Autoplay: the home screen offered no play button");
            co_return;
        }
        ++homeVisits;
        lastHomeMap = home->currentMapIndex + 1;
        Log::Info("Autoplay: the home screen shows map " + std::to_string(lastHomeMap) +
                  ", level " + (home->levelText ? home->levelText->GetValue() : std::string()));
        co_await PressAfterALook(home->buttonPlay);
        if (!Shown(&home->sceneObject())) Log::Info("Autoplay: played on from the home screen");
    }

    // The compass button when it is on screen and can be pressed: recharged and not pointing.
    static Button* UsableCompass() {
        UiManager* ui = UiManager::instance.get();
        Game* hud = ui ? ui->game.get() : nullptr;
        SceneObject* place = hud ? hud->btnCompass.get() : nullptr;
        if (!Shown(place)) return nullptr;
        auto* compass = place->GetComponent<BtnCompass>();
        if (!compass || compass->currentCooldown > 0 || compass->onCompassActive) return nullptr;
        return PressableButton(place);
    }

    // One move in the special level, through its own camera: the first item still hidden is
    // tapped once it shows in the free part of the screen at a comfortable size; otherwise the
    // rig dives towards it (fingers spread) or backs away (they close), and is dragged over it.
    Routine PlaySpecialStep(Ref<LevelViewSpecial> view) {
        LevelViewSpecial* v = view.get();
        Camera* cam = v ? v->levelCam.get() : nullptr;
        LevelCreator* d = LevelCreator::instance.get();
        if (!v || !cam || !d || v->IsComplete) {
            co_await Wait(0.2f);
            co_return;
        }
        CollectableItem* next = nullptr;
        for (auto& item : v->GetCollectableItems())
            if (item && !item->IsFound() && item->selectable() && item->selectable()->enabled()) {
                next = item.get();
                break;
            }
        if (!next) {
            co_await Wait(0.2f);
            co_return;
        }
        const Vec2 screen = In().screenSize();
        const Vec3 p = cam->WorldToScreenPoint(TapPoint(*next));
        const Vec2 at(p);
        const bool inFront = p.z > cam->nearClipPlane;
        const bool inside = inFront && at.x > screen.x * kMarginFraction &&
                            at.x < screen.x * (1 - kMarginFraction) &&
                            at.y > screen.y * kBottomFraction &&
                            at.y < screen.y * (1 - kMarginFraction) && !OnHudControl(at);
        const float pixels = inFront ? OnScreenPixels(*next, *cam) : 0.f;
        const Vec2 centre{screen.x * 0.5f, screen.y * (0.5f + kBottomFraction * 0.5f)};
        if (!inFront || pixels > screen.x * 0.5f) {
            co_await Pinch(centre, screen, 1 / 1.5f);
            co_return;
        }
        if (!inside) {
            co_await Drag(at, centre, screen);
            co_return;
        }
        if (pixels < kComfortablePixels) {
            co_await Pinch(centre, screen, 1.5f);
            co_return;
        }
        In().PressFinger(kFingerA, at);
        co_await NextFrame();
        In().ReleaseFinger(kFingerA);
        co_await Wait(0.45f);
    }

    // The Play button of the special level's offer, while it is up.
    static Button* SpecialOffer() {
        UiManager* ui = UiManager::instance.get();
        PopupLevelSpecial* p = ui ? ui->popupLevelSpecial.get() : nullptr;
        return p && Shown(&p->sceneObject()) ? PressableButton(&p->sceneObject(), "Play") : nullptr;
    }

    // Waits for the decoration scene's room, pressing a load failure's retry when one shows.
    Routine WaitForRoom() {
        const double until = E().time().time + 60;
        while (E().time().time < until) {
            if (PopupLoadFailed* p = E().FindObjectOfType<PopupLoadFailed>();
                p && Shown(&p->sceneObject())) {
                co_await PressAfterALook(Ref<Button>(PressableButton(&p->sceneObject())));
                continue;
            }
            HomeDecorCreator* creator = E().FindObjectOfType<HomeDecorCreator>();
            if (!creator || (!creator->isLoading && creator->LevelView)) co_return;
            co_await Wait(0.2f);
        }
    }

    // In the decoration scene: opens decoration mode, buys every card the balance reaches one
    // after another (each flight and completion check played out), goes on to the next room
    // when one is done, and closes the mode again.
    Routine Decorate() {
        co_await WaitForRoom();
        HomeDecorUI* ui = E().FindObjectOfType<HomeDecorUI>();
        if (!ui) co_return;
        Ref<HomeDecorUI> uiRef(ui);
        if (!ui->IsDecoModeOpen()) {
            co_await PressAfterALook(Ref<Button>(PressableButton(E().FindObject("BtnOpenDecor"))));
            co_await Wait(HomeDecorUI::DurationToggleMode + 0.1f);
        }
        for (int guard = 0; guard < 400 && uiRef && !E().scenes().LoadPending(); ++guard) {
            HomeDecorWinUI* win = E().FindObjectOfType<HomeDecorWinUI>();
            if (win && win->IsShown()) {
                co_await PressAfterALook(Ref<Button>(PressableButton(win->box.get())));
                co_await Wait(0.2f);
                co_await WaitForRoom();
                continue;
            }
            if (!uiRef) break;
            if (uiRef->isFlyProcess) {
                co_await Wait(0.1f);
                continue;
            }
            HomeDecorItemUI* card = nullptr;
            for (HomeDecorItemUI* c : uiRef->OfferedCards())
                if (!c->isClicked && c->CanAfford()) {
                    card = c;
                    break;
                }
            if (!card) break;
            co_await TapControl(*card);
            // The star lands 1.4 s after the press; the last item's panel comes at 1.1 s.
            co_await Wait(HomeDecorCreator::kGlideSeconds + HomeDecorCreator::kStarSeconds + 0.2f);
        }
        if (uiRef && uiRef->IsDecoModeOpen() && uiRef->btnCloseModeDecor) {
            co_await PressAfterALook(Ref<Button>(PressableButton(uiRef->btnCloseModeDecor.get())));
            co_await Wait(HomeDecorUI::DurationToggleMode + 0.1f);
        }
    }

    // The win screen, once it is up.
    static Win* WinScreen() {
        UiManager* ui = UiManager::instance.get();
        Win* win = ui ? ui->win.get() : nullptr;
        return win && Shown(&win->sceneObject()) ? win : nullptr;
    }

    // The button that takes away whatever card lies over the screen: the no-connection popup's
    // close, the one-time guide's play, the load failure's retry, any dismissible popup's close.
    static Button* PopupInTheWay() {
        UiManager* ui = UiManager::instance.get();
        if (!ui) return nullptr;
        if (PopupLoadFailed* p = ui->popupLoadFailed.get(); p && Shown(&p->sceneObject()))
            return PressableButton(&p->sceneObject());
        if (SceneObject* p = ui->popupCheckInternet.get(); Shown(p))
            return PressableButton(p, "Close");
        if (PopupRate* p = ui->popupRate.get(); p && Shown(&p->sceneObject()))
            return PressableButton(&p->sceneObject(), "Close");
        if (PopupSettings* p = ui->popupSettings.get(); p && Shown(&p->sceneObject()))
            return PressableButton(&p->sceneObject(), "Close");
        if (SceneObject* t = ui->tutorial.get(); Shown(t)) return PressableButton(t);
        return nullptr;
    }

    // The largest dimmed panel of a first-time tip that is showing, the place a person would
    // touch to send the tip away.
    static Ref<SceneObject> TipPanelInTheWay() {
        SceneObject* overlay = Engine::Current().FindObject(HighlightUI::kObjectName);
        auto* canvas = overlay ? overlay->GetComponent<ui::Canvas>() : nullptr;
        if (!canvas || !canvas->enabled()) return {};
        SceneObject* best = nullptr;
        float bestArea = 0;
        for (const char* name : {"Top", "Bottom", "Left", "Right"}) {
            SceneObject* panel = overlay->FindChild(std::string(HighlightUI::kPanelPrefix) + name);
            auto* rect = panel ? panel->GetComponent<RectTransform>() : nullptr;
            if (!rect || !Shown(panel)) continue;
            const auto c = rect->GetWorldCorners();
            const float area = std::fabs((c[2].x - c[0].x) * (c[2].y - c[0].y));
            if (area > bestArea) {
                bestArea = area;
                best = panel;
            }
        }
        return Ref<SceneObject>(best);
    }

    // A look at the tip, then a touch in the middle of the panel if the tip is still up.
    Routine TouchTipAfterALook(Ref<SceneObject> panel) {
        co_await Wait(kLookSeconds);
        if (!panel || TipPanelInTheWay().get() != panel.get()) co_return;
        Log::Info("Autoplay: a tip is dismissed by a touch on its dimmed panel");
        auto* rect = panel->GetComponent<RectTransform>();
        const auto corners = rect->GetWorldCorners();
        In().PressFinger(kFingerA, (Vec2(corners[0]) + Vec2(corners[2])) * 0.5f);
        co_await NextFrame();
        In().ReleaseFinger(kFingerA);
        // The tip fades out before the next look.
        co_await WaitRealtime(0.4);
    }

    // A story ending: skip to its whole text, then press the button that moves on.
    Routine PressStoryEnding(Ref<SceneObject> endUI) {
        auto* story = endUI ? endUI->GetComponent<BtnStoryLevel>() : nullptr;
        SceneObject* target = nullptr;
        if (story && Shown(story->btnSkip.get()))
            target = story->btnSkip.get();
        else if (story && Shown(story->btnActive.get()))
            target = story->btnActive.get();
        else if (endUI)
            target = endUI->FindChild("BtnNext");
        co_await PressAfterALook(Ref<Button>(target ? PressableButton(target) : nullptr));
        co_await Wait(0.2f);
    }

    // A player's pause on a control that has just appeared, then a tap on it if it is still up.
    Routine PressAfterALook(Ref<Button> control) {
        co_await Wait(kLookSeconds);
        if (control && Shown(&control->sceneObject())) co_await TapControl(*control);
    }

    // A tap in the middle of an on-screen control (overlay canvases are laid out in pixels).
    Routine TapControl(Component& control) {
        auto* rect = control.sceneObject().GetComponent<RectTransform>();
        if (!rect) co_return;
        const auto corners = rect->GetWorldCorners();
        const Vec2 at = (Vec2(corners[0]) + Vec2(corners[2])) * 0.5f;
        In().PressFinger(kFingerA, at);
        co_await NextFrame();
        In().ReleaseFinger(kFingerA);
        co_await Frames(3);
    }

    // One finger moving the painting by `to - from`, pressed and lifted around the middle of the
    // free part of the screen (never on the HUD), held still before it lifts so no glide follows.
    Routine Drag(Vec2 from, Vec2 to, Vec2 screen) {
        const Vec2 middle{screen.x * 0.5f, screen.y * (0.5f + kBottomFraction * 0.5f)};
        const Vec2 delta = glm::clamp(to - from, -screen * 0.35f, screen * 0.35f);
        const Vec2 start = middle - delta * 0.5f;
        In().PressFinger(kFingerA, start);
        co_await NextFrame();
        constexpr int kSteps = 12;
        for (int i = 1; i <= kSteps; ++i) {
            In().MoveFinger(kFingerA, start + delta * (float(i) / kSteps));
            co_await NextFrame();
        }
        co_await Frames(6);
        In().ReleaseFinger(kFingerA);
        co_await Frames(4);
    }

    // Whether a pinch about `at` keeps both fingers off the on-screen controls.
    static bool PinchClearAt(Vec2 at, Vec2 screen, float factor = kPinchFactor) {
        const float unit = std::min(screen.x, screen.y) * 0.05f;
        const float reach = std::max(unit, unit * factor);
        for (float s = 0; s <= reach + 1; s += reach / 4)
            if (ui::IsPointerOverUI(at - Vec2(s, 0)) || ui::IsPointerOverUI(at + Vec2(s, 0)))
                return false;
        return true;
    }

    // The point nearest `at` on the way to `centre` about which a pinch stays off the controls.
    static Vec2 ClearPinchPoint(Vec2 at, Vec2 centre, Vec2 screen) {
        for (int i = 0; i <= 10; ++i) {
            const Vec2 p = glm::mix(at, centre, float(i) / 10);
            if (PinchClearAt(p, screen)) return p;
        }
        return centre;
    }

    // Two fingers about `at`, changing their distance by `factor` (above 1 they spread). The
    // centre moves towards the middle of the screen until neither finger's path crosses a HUD
    // control (the hint button grows while it pulses).
    Routine Pinch(Vec2 at, Vec2 screen, float factor = kPinchFactor) {
        const float unit = std::min(screen.x, screen.y) * 0.05f;
        const float from = factor >= 1 ? unit : unit / factor;
        const float to = from * factor;
        const Vec2 middle{screen.x * 0.5f, screen.y * (0.5f + kBottomFraction * 0.5f)};
        auto blocked = [&](Vec2 c) {
            for (float s = std::min(from, to); s <= std::max(from, to); s += unit * 0.5f)
                if (OnHudControl(c - Vec2(s, 0)) || OnHudControl(c + Vec2(s, 0))) return true;
            return OnHudControl(c - Vec2(to, 0)) || OnHudControl(c + Vec2(to, 0));
        };
        for (int i = 1; i <= 10 && blocked(at); ++i) at += (middle - at) * 0.2f;
        In().PressFinger(kFingerA, at - Vec2(from, 0));
        In().PressFinger(kFingerB, at + Vec2(from, 0));
        co_await NextFrame();
        constexpr int kSteps = 15;
        for (int i = 1; i <= kSteps; ++i) {
            const float s = from + (to - from) * float(i) / kSteps;
            In().MoveFinger(kFingerA, at - Vec2(s, 0));
            In().MoveFinger(kFingerB, at + Vec2(s, 0));
            co_await NextFrame();
        }
        In().ReleaseFinger(kFingerA);
        In().ReleaseFinger(kFingerB);
        co_await Frames(4);
    }
};

}  // namespace

void StartAutoplay(Engine& engine, AutoplayOptions options) {
    exitCode = 1;
    finished = false;
    levelsCompleted = 0;
    homeVisits = 0;
    lastHomeMap = 0;
    SceneObject* o = engine.scenes().persistent().CreateObject("Autoplay");
    o->AddComponent<Autoplayer>()->options = options;
}

int AutoplayExitCode() {
    return exitCode;
}
bool AutoplayFinished() {
    return finished;
}
int AutoplayLevelsCompleted() {
    return levelsCompleted;
}
int AutoplayHomeVisits() {
    return homeVisits;
}
int AutoplayLastHomeMap() {
    return lastHomeMap;
}

}  // namespace hc::game
