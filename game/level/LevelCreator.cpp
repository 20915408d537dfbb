// The level driver. A load that a newer LoadLevel has superseded is dropped when it completes,
// so only the latest requested level ever becomes the level view.
#include "game/level/LevelCreator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/ScreenFader.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/framework/LocalStorage.h"
#include "game/level/AnalyticsEvents.h"
#include "game/level/Boundary.h"
#include "game/level/FailClickedSpawner.h"
#include "game/level/GameCamera.h"
#include "game/level/IndicatorManager.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelView.h"
#include "game/level/LevelViewSpecial.h"
#include "game/level/PinchZoom.h"
#include "game/quests/InitDailyQuest.h"
#include "game/services/ComfortManager.h"

namespace hc::game {

namespace {
// Takes unset references, so a scene may leave out the hint hands, the tap blocker or the start
// panel without a check at each call.
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void LevelCreator::OnStart() {
    // Today's quests come first: everything the level starts reads them.
    if (InitDailyQuest* quests = InitDailyQuest::Instance()) quests->InitData();
    // The flag is static and outlives the scene, so both branches clear it: a request for the
    // special level counts for one start. A request without `specialData` is dropped the same way
    // and the current level loads instead.
    if (playSpecialAtStart && specialData) {
        playSpecialAtStart = false;
        PlaySpecialLevel();
    } else {
        playSpecialAtStart = false;
        LoadLevel(LevelManager::GetCurrentLevelData());
    }
    WireTapDetector();
}

void LevelCreator::WireTapDetector() {
    if (!fingerTap) return;
    tapConnection_ = fingerTap->onTap.Connect([this](const input::Finger& f) { OnFinger(f); });
    tapCountConnection_ = fingerTap->onTapCount.Connect([this](int n) { OnTapCount(n); });
    tapWorldConnection_ = fingerTap->onTapWorld.Connect([this](Vec3 p) { OnTapWorld(p); });
}

// Looks at the canvas's direct children and takes the first with the root's name, else the canvas
// itself. With no canvas the result is null, and LoadLevel then loads the level without a parent.
SceneObject* LevelCreator::GameRoot() const {
    if (!gameCanvas) return nullptr;
    for (auto& child : gameCanvas->children())
        if (child->name() == kGameRootName) return child.get();
    return gameCanvas.get();
}

// Prepares the scene and starts the load; OnLoaded does the rest when the content arrives. A null
// record returns before anything is touched, so the level on screen stays playable.
void LevelCreator::LoadLevel(LevelDataPtr data) {
    if (!data) {
        Log::Error("LoadLevel: there is no level record to load");
        return;
    }
    levelMode = LevelMode::Normal;
    // Drops the camera view that OnSpecialLoaded gave the selector. It points at the special
    // level's own camera, and that level is cleaned further down.
    if (fingerSelect) fingerSelect->camera = nullptr;
    if (IndicatorManager* m = IndicatorManager::instance.get()) {
        m->ShowRoot(true);
        m->ShowIndicator(false);
        // A pointer left from the level before points at nothing in this one.
        m->ShowCompass(false);
    }
    // Undoes the depth-only clear that PlaySpecialLevel sets on this same camera.
    if (gameCamera)
        if (Camera* cam = gameCamera->GetCamera()) cam->clearFlags = CameraClearFlags::SolidColor;

    // The record is asked before it is marked: marking first would report each first play as
    // "retry". The mark is set when the load starts, so a load that fails has used up "new" as
    // well.
    MissionStartedType = "retry";
    if (!data->IsUsedToPlay()) {
        MissionStartedType = "new";
        data->ChangUsedToPlay();
    }
    // The number grows with each load, retries included: a stored 4 becomes 5, which is both saved
    // and sent.
    const int mission = LocalStorage::GetInt(LocalStorageKey::CurrentMissionID) + 1;
    LocalStorage::SetInt(LocalStorageKey::CurrentMissionID, mission);
    AnalyticsEvents::SendMissionStarted(*data, mission, MissionStartedType);

    levelData = data;
    CleanLevel();
    if (screens.showLoading) screens.showLoading();
    Show(hintHandZoom, false);
    Show(hintHandClick, false);
    Show(gameCanvas, true);
    if (boundary) boundary->sceneObject().SetActive(true);
    loadingPercent = 0;
    if (percentText) percentText->text = "0%";

    // Both kinds of load draw from this one counter, so a special level supersedes a normal one
    // and the reverse. If load 1 is still running when load 2 starts, the counter stands at 2;
    // load 1 then completes with token 1, fails the comparison and has its object destroyed.
    const uint64_t token = ++loadToken_;
    async = InstantiateAsync(data->levelAddress(), GameRoot(), Vec3(0.f));
    // Set before the callback is attached: were the callback to run at once, setting it afterwards
    // would overwrite the false from OnLoaded and leave the driver loading forever.
    isLoading = true;
    // The load can outlast this object, so the callback holds a reference it can test. When the
    // driver is gone nobody would take the loaded object, and the callback destroys it.
    Ref<LevelCreator> self(this);
    async.OnCompleted([self, data, token](const LoadHandle& h) {
        if (self)
            self->OnLoaded(h, data, token);
        else if (h.Result())
            Destroy(h.Result().get());
    });
    // Does not wait for the content. It turns the drag camera back on, which LoadSpecialLevel
    // switches off.
    ActiveCameraAction();
}

void LevelCreator::OnLoaded(const LoadHandle& h, LevelDataPtr data, uint64_t token) {
    // Returns before `isLoading` is cleared, because by now that flag and `async` belong to the
    // newer load.
    if (token != loadToken_) {
        if (h.Result()) Destroy(h.Result().get());
        return;
    }
    isLoading = false;
    // Content that loads but carries no LevelView counts as a failure like a failed load.
    // `levelView` then stays null, since LoadLevel has already cleaned the level before it.
    LevelView* view = h.Succeeded() && h.Result() ? h.Result()->GetComponent<LevelView>() : nullptr;
    if (!view) {
        const std::string why = h.IsFailed() ? h.Error() : "its content has no level view";
        if (h.Result()) Destroy(h.Result().get());
        if (screens.showLoadFailed)
            screens.showLoadFailed(data);
        else
            Log::Error("Level " + data->levelAddress() + " could not be loaded: " + why);
        return;
    }
    if (gameCamera) {
        gameCamera->SetSize(1);
        Transform& ct = gameCamera->transform();
        const Vec3 p = ct.position();
        ct.SetPosition({0, p.y, p.z});
    }
    if (boundary) boundary->SetInitBound();
    levelView = Ref<LevelView>(view);
    view->levelCreator = Ref<LevelCreator>(this);
    if (view->pinchZoom)
        pinchConnection_ = view->pinchZoom->onPinch.Connect(
            [this](float a, float b, Vec2 c) { OnPinch(a, b, c); });
    view->Init(data);
    // Without a start panel the painting is fitted and the HUD shown at once. With one, zooming
    // stays off and the scale stays 1 until CompleteStartLevel makes the ActiveScale call skipped
    // here.
    if (!view->startUI)
        ActiveScale();
    else
        ChangeGameCanvasForUI();
    InitGame();
    // The bounds of the fitted painting now, so this frame's camera constraint frames it as every
    // later frame will: the first frame that draws the level shows it in its place.
    if (boundary) boundary->Refresh();
    if (gameCamera && gameCamera->camConstrain) gameCamera->camConstrain->Apply();
    if (screens.hideLoading) screens.hideLoading();
    if (gameBackground) {
        if (auto* g = gameBackground->GetComponent<ui::Graphic>())
            g->color = view->backgroundColor;
        else if (auto* cam = gameBackground->GetComponent<Camera>())
            cam->backgroundColor = view->backgroundColor;
    }
}

// The mode has to be set here, as LoadSpecialLevel does not set it, and OnUpdate, OnFinger and
// SpecialToLevelWorld all branch on it. Clearing depth alone keeps the colours already drawn, so
// the level camera can draw over the special level's picture.
void LevelCreator::PlaySpecialLevel() {
    if (gameCamera)
        if (Camera* cam = gameCamera->GetCamera()) cam->clearFlags = CameraClearFlags::DepthOnly;
    levelMode = LevelMode::Speical;
    LoadSpecialLevel(specialData);
}

void LevelCreator::LoadSpecialLevel(LevelDataPtr data) {
    if (!data) {
        Log::Error("LoadSpecialLevel: there is no special level record to load");
        return;
    }
    // A miss block left from a normal level must be lifted by hand: OnUpdate returns before its
    // block timer in the special mode, so the block would not run out.
    canTap = true;
    levelData = data;
    CleanLevel();
    if (fingerSelect) fingerSelect->camera = nullptr;  // until the reef's own camera arrives
    if (screens.showLoading) screens.showLoading();
    Show(hintHandZoom, false);
    Show(hintHandClick, false);
    Show(gameCanvas, false);
    if (gameCamera) {
        if (gameCamera->dragCamera) gameCamera->dragCamera->SetEnabled(false);
        // The win that offered the reef may still be raining confetti over it.
        for (ParticleEffect* fx : {gameCamera->confetti1.get(), gameCamera->confetti2.get()})
            if (fx) fx->Stop(true);
    }

    const uint64_t token = ++loadToken_;
    // No parent, because the game canvas has just been hidden and a child of it would be hidden
    // too.
    async = InstantiateAsync(data->levelAddress(), nullptr, Vec3(0.f));
    isLoading = true;
    Ref<LevelCreator> self(this);
    async.OnCompleted([self, data, token](const LoadHandle& h) {
        if (self)
            self->OnSpecialLoaded(h, data, token);
        else if (h.Result())
            Destroy(h.Result().get());
    });
}

void LevelCreator::OnSpecialLoaded(const LoadHandle& h, LevelDataPtr data, uint64_t token) {
    if (token != loadToken_) {
        if (h.Result()) Destroy(h.Result().get());
        return;
    }
    isLoading = false;
    LevelViewSpecial* view =
        h.Succeeded() && h.Result() ? h.Result()->GetComponent<LevelViewSpecial>() : nullptr;
    if (!view) {
        const std::string why = h.IsFailed() ? h.Error() : "its content has no special level view";
        if (h.Result()) Destroy(h.Result().get());
        if (screens.showLoadFailed)
            screens.showLoadFailed(data);
        else
            Log::Error("Special level " + data->levelAddress() + " could not be loaded: " + why);
        return;
    }
    if (screens.hideLoading) screens.hideLoading();
    if (gameCamera) {
        gameCamera->SetSize(1);
        Transform& ct = gameCamera->transform();
        const Vec3 p = ct.position();
        ct.SetPosition({0, p.y, p.z});
    }
    if (boundary) boundary->sceneObject().SetActive(false);
    // The special view is kept through the base type, so InitGame and CleanLevel serve both modes.
    // SpecialToLevelWorld casts it back to reach `levelCam`.
    levelView = Ref<LevelView>(view);
    view->levelCreator = Ref<LevelCreator>(this);
    // Taps pick the reef's items through its own camera.
    if (fingerSelect && view->levelCam)
        fingerSelect->camera = std::make_shared<input::CameraView>(view->levelCam.get());
    view->Init(data);
    InitGame();
    if (screens.showHud) screens.showHud();
    if (gameBackground) {
        if (auto* g = gameBackground->GetComponent<ui::Graphic>())
            g->color = view->backgroundColor;
        else if (auto* cam = gameBackground->GetComponent<Camera>())
            cam->backgroundColor = view->backgroundColor;
    }
}

// Goes through the screen: the special camera projects the point to a screen position, and the
// level camera turns that position back into its own world. The two worlds share no coordinates,
// only the screen. If either camera is absent the point comes back unchanged.
Vec3 LevelCreator::SpecialToLevelWorld(Vec3 from) const {
    if (levelMode != LevelMode::Speical) return from;
    auto* view = dynamic_cast<LevelViewSpecial*>(levelView.get());
    Camera* levelCamera = gameCamera ? gameCamera->GetCamera() : nullptr;
    if (!view || !view->levelCam || !levelCamera) return from;
    const Vec3 screen = view->levelCam->WorldToScreenPoint(from);
    Vec3 world = levelCamera->ScreenToWorldPoint(Vec3(screen.x, screen.y, 0.f));
    world.z = 0;  // on the painting's plane, in front of the level camera
    return world;
}

// Does nothing when no level is up, so a repeated call is harmless. The pinch is cut first and
// `levelView` is emptied before the view cleans itself, so code that runs during the cleaning
// finds no current level instead of a half-cleaned one.
void LevelCreator::CleanLevel() {
    if (!levelView) return;
    pinchConnection_.Disconnect();
    LevelView* view = levelView.get();
    levelView = nullptr;
    view->CleanLevel();
}

void LevelCreator::InitGame() {
    // The view is asked for its item list even when no screen takes it, so it has done the same
    // work before RestoreProgress in both cases.
    if (levelView && screens.initItems)
        screens.initItems(levelView->GetCollectableItemDatas());
    else if (levelView)
        levelView->GetCollectableItemDatas();
    if (!levelView) return;
    // A level left in the middle goes on from its stored finds.
    const std::vector<std::string> cards = levelView->RestoreProgress();
    if (levelView->foundItemCount > 0 && screens.showRestoredFinds)
        screens.showRestoredFinds(cards);
}

void LevelCreator::ActiveScale() {
    if (!levelView) return;
    if (levelView->pinchZoom) levelView->pinchZoom->SetEnabled(true);
    levelView->CanZoom = true;
    // Scales the painting to the space the boundary offers: a space of 768 gives 768 / 1024 =
    // 0.75. Without a boundary the scale is 1.
    const float s = (boundary ? boundary->GetGameSpace() : kPaintingSize) / kPaintingSize;
    levelView->transform().SetLocalScale({s, s, s});
    // The fitted painting is as small as zooming out makes it.
    if (levelView->pinchZoom) levelView->pinchZoom->minScale = s;
    if (screens.showHud) screens.showHud();
}

void LevelCreator::ChangeGameCanvasForUI() {
    if (!levelView) return;
    levelView->CanZoom = false;
    if (levelView->pinchZoom) levelView->pinchZoom->SetEnabled(false);
    levelView->transform().SetLocalScale(Vec3(1.f));
    if (gameCamera) cameraBeforeUi_ = gameCamera->transform().position();
    // The level's own screen (a story's ending) comes up in the light: the win's dim goes.
    ScreenFader::FadeIn(FadeRequest{kStoryUndimSeconds, Ease::Linear, 0, true, Vec3(0.f)});
    if (gameCanvas)
        if (auto* canvas = gameCanvas->GetComponent<ui::Canvas>()) {
            canvas->SetRenderMode(ui::RenderMode::ScreenSpaceOverlay);
            auto* scaler = gameCanvas->GetComponent<ui::CanvasScaler>();
            if (!scaler) scaler = gameCanvas->AddComponent<ui::CanvasScaler>();
            scaler->referenceResolution = {1080, 1920};
        }
}

// Undoes ChangeGameCanvasForUI in order: panel away, canvas back in the world at painting size,
// camera back to its saved place, then bounds and scale. ActiveScale comes last because it reads
// the boundary's space and turns zooming on again.
void LevelCreator::CompleteStartLevel() {
    if (!levelView) return;
    Show(levelView->startUI, false);
    if (gameCanvas) {
        if (auto* canvas = gameCanvas->GetComponent<ui::Canvas>()) {
            canvas->SetRenderMode(ui::RenderMode::WorldSpace);
            canvas->rectTransform().sizeDelta = {kPaintingSize, kPaintingSize};
        }
        gameCanvas->transform().SetLocalScale(Vec3(1.f));
        gameCanvas->transform().SetLocalPosition(Vec3(0.f));
    }
    // While the panel showed, the boundary followed the painting to where the screen overlay
    // put it, and the camera's constraint with it; play starts from the level's own framing.
    if (gameCamera) gameCamera->transform().SetPosition(cameraBeforeUi_);
    if (boundary) boundary->SetInitBound();
    ActiveScale();
}

// A pool in which an inactive object is a free one; StarFly hands a star back by deactivating it.
// Destroyed entries are skipped. With no free star and no template result, a bare object stands
// in, so StarFly uses the result without a null check.
SceneObject* LevelCreator::GetStarEffect() {
    for (auto& s : starEffects)
        if (s && !s->activeSelf()) {
            s->SetActive(true);
            return s.get();
        }
    SceneObject* made = starEffectTemplate ? starEffectTemplate() : nullptr;
    if (!made) made = CreateObject("star");
    starEffects.emplace_back(made);
    return made;
}

// Same pool rule as for the stars: a burst is free again once its object is inactive.
SceneObject* LevelCreator::GetExplosionEffect() {
    for (auto& s : explosionEffects)
        if (s && !s->activeSelf()) {
            s->SetActive(true);
            return s.get();
        }
    SceneObject* made = explosionEffectTemplate ? explosionEffectTemplate() : nullptr;
    if (!made) made = CreateObject("explosion");
    explosionEffects.emplace_back(made);
    return made;
}

// Flies a star from a point in the current level's world to `to` in the level camera's world, then
// shows a burst there and calls `onComplete`.
void LevelCreator::StarFly(Vec3 from, Vec3 to, std::function<void()> onComplete) {
    SceneObject* star = GetStarEffect();
    star->SetParent(nullptr, true);
    star->transform().SetPosition(SpecialToLevelWorld(from));
    SceneObject* camObject = gameCamera ? &gameCamera->sceneObject() : nullptr;
    // Parented to the camera with its world place kept, the star flies in camera space, so it
    // still hits the same spot on the screen if the camera moves during the flight. Without a
    // camera the star has no parent and `to` serves as the local target directly.
    if (camObject) star->SetParent(camObject, true);
    const Vec3 local = camObject ? camObject->transform().InverseTransformPoint(to) : to;
    Ref<SceneObject> starRef(star);
    Ref<LevelCreator> self(this);
    auto seq = Sequence::Make()
                   ->Append(Tween::LocalMove(*star, local, kStarFlightSeconds))
                   ->AppendCallback([starRef, self, local, onComplete] {
                       if (starRef) starRef->SetActive(false);
                       // If the driver is gone, the star is still hidden but neither the burst nor
                       // `onComplete` follows.
                       if (!self) return;
                       SceneObject* burst = self->GetExplosionEffect();
                       burst->SetParent(nullptr, true);
                       if (self->gameCamera)
                           burst->SetParent(&self->gameCamera->sceneObject(), true);
                       burst->transform().SetLocalPosition(local);
                       // The comfort setting holds back the particles alone; `onComplete` runs
                       // either way, so callers may hang game progress on it.
                       if (auto* fx = burst->GetComponent<ParticleEffect>())
                           if (ComfortManager::EffectsOn()) fx->Play();
                       if (onComplete) onComplete();
                   });
    seq->SetOwner(this);
}

void LevelCreator::WinFade() {
    ScreenFader::FadeOut(FadeRequest{kWinFadeSeconds, Ease::Linear, 0, true, Vec3(0.f)});
}

void LevelCreator::ActiveCameraAction() {
    // The special level moves its own rig; the level camera stays where it was put.
    if (levelMode != LevelMode::Normal) return;
    if (gameCamera && gameCamera->dragCamera) gameCamera->dragCamera->SetEnabled(true);
}

// Keeps the flag at the centre of the camera's view and leaves its depth alone. OnTapCount and
// OnHintTapped put it on their own target instead.
void LevelCreator::RefreshFlag() {
    if (!levelView || !levelView->flag || !gameCamera) return;
    Transform& f = levelView->flag->transform();
    const Vec3 c = gameCamera->transform().position();
    f.SetPosition({c.x, c.y, f.position().z});
}

void LevelCreator::OnPinch(float, float, Vec2) {
    if (levelView) levelView->SmallScale();
}

void LevelCreator::OnUpdate() {
    if (isLoading && async.IsValid() && !async.IsDone()) {
        // The fraction is cut, not rounded: 0.559 shows as 55%.
        loadingPercent = int(async.Progress() * 100);
        if (percentText) percentText->text = std::to_string(loadingPercent) + "%";
    }
    if (levelMode != LevelMode::Normal) return;
    LevelView* view = levelView.get();
    // Repeated each frame, since the item moves in the world whenever the painting is scaled.
    if (view && view->hintItem) {
        const Vec3 p = view->hintItem->transform().position();
        if (hintHandClick) hintHandClick->transform().SetPosition(p);
        if (hintHandZoom) hintHandZoom->transform().SetPosition(p);
    }
    // The flag is left where it is during a double-tap zoom, which has put it on the tapped point,
    // and while two or more fingers are down.
    if (view && !view->IsComplete && !isZoomByTap) {
        int down = 0;
        for (const input::Finger& f : Engine::Current().Service<input::InputService>().fingers())
            if (f.set) ++down;
        if (down <= 1) RefreshFlag();
    }
    // With a block of 1 s and frames of 0.4 s the timer goes 0.6, 0.2, -0.2, and the third frame
    // frees tapping. Below zero the branch is skipped, so `canTap` is not touched again until the
    // next miss.
    if (blockTapTime > 0) {
        const float dt = Engine::Current().time().deltaTime;
        if (blockTapTime - dt <= 0) canTap = true;
        blockTapTime -= dt;
    }
}

void LevelCreator::OnFinger(const input::Finger& finger) {
    if (levelMode != LevelMode::Normal) {
        // A tap on nothing is no miss here; a tap on an item has done its work.
        if (fingerSelect) fingerSelect->DeselectAll();
        return;
    }
    // Tested before the miss: a tap that selected an item is a hit, and without this return it
    // would also leave a miss marker and block finding.
    if (fingerSelect && fingerSelect->AnySelected()) {
        fingerSelect->DeselectAll();
        return;
    }
    if ((levelView && levelView->IsComplete) || !canTap) return;
    Vec3 world(0.f);
    if (gameCamera)
        if (Camera* cam = gameCamera->GetCamera())
            world = cam->ScreenToWorldPoint(Vec3(finger.screenPosition, 0.f));
    if (failClickedSpawner)
        if (XNode* marker = failClickedSpawner->GetXNode())
            marker->transform().SetPosition({world.x, world.y, 0});
    // The block starts even when no marker could be shown.
    canTap = false;
    blockTapTime = kMissBlockSeconds;
}

// OnTapCount reads this as its zoom target, so the tap detector has to report a tap's place before
// its count.
void LevelCreator::OnTapWorld(Vec3 pos) {
    tapPosition = pos;
}

void LevelCreator::OnTapCount(int n) {
    LevelView* view = levelView.get();
    // Exactly two taps start the zoom, and a further double tap is ignored while one is running.
    if (!view || n != 2 || !view->CanZoom || isZoomByTap) return;
    isZoomByTap = true;
    const float target = kTapZoomFactor * view->transform().localScale().x;
    const float seconds = ComfortManager::MotionSeconds(kTapZoomDuration);
    // A zoom that would reach the limit is refused, not shortened: with a limit of 4, scale 1 goes
    // to 3, but scale 1.5 would need 4.5 and stays.
    if (target >= view->scaleLimit) {
        isZoomByTap = false;
        return;
    }
    if (view->flag) view->flag->transform().SetPosition(tapPosition);
    if (view->pinchZoom) view->pinchZoom->SetEnabled(false);
    auto zoom =
        Sequence::Make()
            ->Append(Tween::Scale(view->sceneObject(), target, seconds)->SetEase(Ease::OutSine))
            ->SetId("tap_to_zoom");
    zoom->SetOwner(view);
    view->sequences.push_back(zoom);

    if (!gameCamera) return;
    const Vec3 L = view->transform().position();
    const Vec3 F = view->flag ? view->flag->transform().position() : tapPosition;
    // Scaling about the painting's origin L carries a point F to L + (F - L) * 3. With L at 0 and
    // the tap at x = 100 the tapped spot ends at 300, so sending the camera there centres it. The
    // camera keeps its own depth.
    Vec3 T = L + (F - L) * kTapZoomFactor;
    const Vec3 C0 = gameCamera->transform().position();
    T.z = C0.z;
    Ref<GameCamera> cam = gameCamera;
    Ref<LevelView> viewRef(view);
    auto glide = Tween::FromTo<float>(
        [cam, C0, T](const float& v) {
            if (cam) cam->transform().SetPosition(C0 + (T - C0) * std::clamp(v, 0.f, 1.f));
        },
        0.f, 1.f, seconds);
    // Same easing and duration as the scale tween, so camera and painting move in step.
    glide->SetEase(Ease::OutSine)->SetTarget(this);
    auto seq = Sequence::Make()->Append(glide)->AppendCallback([this, viewRef] {
        // Cleared before the view is checked: if the level went away during the zoom, the flag
        // would otherwise stay set and block later double taps.
        isZoomByTap = false;
        ActiveCameraAction();
        LevelView* v = viewRef.get();
        if (!v) return;
        if (v->pinchZoom) v->pinchZoom->SetEnabled(true);
        if (v->isFixScale && v->fixScaleNode &&
            v->transform().localScale().x > LevelView::kFixScaleThreshold &&
            v->fixScaleNode->transform().localScale().x == 1.f)
            v->FixScale();
    });
    seq->SetId("tap_to_zoom");
    seq->SetOwner(this);
    sequences.push_back(seq);
}

// Zooms and glides to the hint item, with `blockAll` up until the glide ends. With no view, item
// or camera, `onComplete` is called at once so the caller is not left waiting.
void LevelCreator::OnHintTapped(std::function<void()> onComplete) {
    LevelView* view = levelView.get();
    if (!view || !view->hintItem || !gameCamera) {
        if (onComplete) onComplete();
        return;
    }
    Show(blockAll, true);
    const float s = view->transform().localScale().x;
    // The lower bound avoids a division by zero for an item without width; the huge scale that
    // results is cut to `scaleLimit` below.
    const float m = std::max(view->hintItem->maxWidth(), 1e-3f);
    // The current scale cancels out in `t`, which is 150 / m: an item 50 wide gets scale 3 from
    // whatever zoom the player is at. An item 300 wide would get 0.5 and is raised to the floor.
    const float k = 150.f / (s * m);
    float t = s * k;
    // Never below the fitted painting, the smallest a zoom-out makes it either.
    const float floor = std::max(1.f, view->pinchZoom ? view->pinchZoom->minScale : 0.f);
    if (t < floor) t = floor;
    // Applied after the floor, so the upper limit wins if the two ever conflict.
    if (t > view->scaleLimit) t = view->scaleLimit;
    if (view->flag) view->flag->transform().SetPosition(view->hintItem->transform().position());
    const Vec3 L = view->transform().position();
    const Vec3 F =
        view->flag ? view->flag->transform().position() : view->hintItem->transform().position();
    // Where the item will be once the painting has its new scale (t / s equals k unless the
    // scale was clamped; with k the camera would miss a clamped item).
    const Vec3 I = L + (F - L) * (t / s);
    Vec3 P = I;
    P.z = gameCamera->transform().position().z;
    // Half the painting's width at the new scale; `c` is half the width of the camera's view. With
    // L.x = 0, h = 512, c = 400 and P.x = 300, the view would reach 700, past the edge at 512, so
    // P.x becomes 112 and the view ends at the edge.
    const float h = t * 512;
    Camera* cam = gameCamera->GetCamera();
    const float c = cam ? float(cam->aspect() * cam->orthographicSize) : 0.f;
    if (c > h - std::fabs(P.x - L.x))
        P.x = L.x + (P.x > 0 ? 1.f : (P.x < 0 ? -1.f : 0.f)) * (h - c);
    // The boundary has the last word on the camera's place. It is given half the item's width
    // after the zoom, which is 75 when the scale was not clamped.
    if (boundary) P = boundary->FrameHintItem(I, 0.5f * m * t, t, P);
    // Zooming in and out by the same ratio takes equally long: k = 4 and k = 0.25 both give 0.6 s.
    // The cap at 10 keeps it within 1.5 s before the comfort setting is applied.
    const float d = ComfortManager::MotionSeconds(0.15f * std::min(std::max(k, 1 / k), 10.f));
    // Ends a hint zoom still running, so two tweens do not drive the painting's scale at once.
    view->StopTween("hint_zoom", false);
    auto zoom =
        Sequence::Make()->Append(Tween::Scale(view->sceneObject(), t, d))->SetId("hint_zoom");
    zoom->SetOwner(view);
    view->sequences.push_back(zoom);
    const Vec3 C = gameCamera->transform().position();
    Ref<GameCamera> camRef = gameCamera;
    auto glide = Tween::FromTo<float>(
        [camRef, C, P](const float& v) {
            if (camRef) camRef->transform().SetPosition(C + (P - C) * std::clamp(v, 0.f, 1.f));
        },
        0.f, 1.f, d);
    glide->SetEase(Ease::Linear)->SetTarget(this);
    Ref<SceneObject> block = blockAll;
    // The callback uses no member of the driver. The blocker falls after `onComplete` has run, so
    // input stays held while the caller reacts.
    auto seq = Sequence::Make()->Append(glide)->AppendCallback([onComplete, block] {
        if (onComplete) onComplete();
        if (block) block->SetActive(false);
    });
    seq->SetOwner(this);
    sequences.push_back(seq);
}

}  // namespace hc::game
