/*
 * Loads rooms, sizes them and plays the flight of a bought item. LoadRoom, NextRoom and Retry all
 * go through Load, which numbers the request; OnLoaded accepts the newest number, puts the new
 * room in LevelView, scales it and then refreshes the shop, whose cards read their icons from that
 * view. Room sizes come from the boundary's space values turned into a scale, and the boundary's
 * updateMode decides which size an arriving room gets. StarFly starts the camera glide and leaves
 * the rest to the FlyStar routine, which runs the caller's callback when the star lands.
 */
#include "game/decor/HomeDecorCreator.h"

#include "engine/core/Log.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/tween/Tween.h"
#include "game/decor/HomeDecorConfig.h"
#include "game/decor/HomeDecorUI.h"

namespace hc::game {

void HomeDecorCreator::OnStart() {
    LoadRoom();
}

void HomeDecorCreator::LoadRoom() {
    Load(LoadKind::First);
}

void HomeDecorCreator::NextRoom() {
    Load(LoadKind::Next);
}

void HomeDecorCreator::Retry() {
    Load(lastKind_);
}

// The kind is remembered so that Retry repeats the same request: a retried first load still gets
// the steps that OnLoaded keeps for LoadKind::First.
void HomeDecorCreator::Load(LoadKind kind) {
    lastKind_ = kind;
    HomeDecorConfig* config = HomeDecorConfig::Instance();
    // Rooms are numbered from 1 in addresses, so index 0, also used without a config, loads
    // "Room1".
    const int index = config ? config->CurrentRoomIndex() : 0;
    const std::string address = "Room" + std::to_string(index + 1);
    // Ties the result to this request. If request 2 starts while request 1 is still loading,
    // loadToken_ is 2 when result 1 arrives, and OnLoaded discards it.
    const uint64_t token = ++loadToken_;
    isLoading = true;
    async = InstantiateAsync(address, rootGame.get(), Vec3(0.f));
    Ref<HomeDecorCreator> self(this);
    async.OnCompleted([self, kind, token](const LoadHandle& h) {
        // The creator can be gone before the load ends. Nothing would then take over the
        // instantiated room, so the callback destroys it.
        if (self)
            self->OnLoaded(h, kind, token);
        else if (h.Result())
            Destroy(h.Result().get());
    });
}

void HomeDecorCreator::OnLoaded(const LoadHandle& h, LoadKind kind, uint64_t token) {
    // An outdated result leaves isLoading alone, because that flag belongs to the newest request.
    if (token != loadToken_) {
        if (h.Result()) Destroy(h.Result().get());
        return;
    }
    isLoading = false;
    HomeDecorView* view =
        h.Succeeded() && h.Result() ? h.Result()->GetComponent<HomeDecorView>() : nullptr;
    // A load that succeeds without a HomeDecorView on its root counts as a failure too. Returning
    // here leaves LevelView untouched.
    if (!view) {
        const std::string why = h.IsFailed() ? h.Error() : "its content has no room view";
        if (h.Result()) Destroy(h.Result().get());
        Log::Error("Room " + h.address() + " could not be loaded: " + why);
        if (showLoadFailed) showLoadFailed();
        return;
    }
    // The old room goes only now, when its replacement is known to be usable.
    if (LevelView) Destroy(&LevelView->sceneObject());
    LevelView = Ref<HomeDecorView>(view);
    // The placed items take their look before the room is first drawn (the view's first frame
    // comes after).
    view->InitData();
    HomeDecorBound* bound = boundary.get();
    if (bound) {
        bound->room = Ref<SceneObject>(&view->sceneObject());
        bound->SetRoomBounds(view->bounds.minX, view->bounds.maxX, view->bounds.minY,
                             view->bounds.maxY);
    }
    if (gameCamera)
        if (Camera* cam = gameCamera->GetCamera()) cam->backgroundColor = view->backgroundColor;
    // The room comes at the size of the mode the shop is in: the next room arrives while the shop
    // is still open (so does a first room when the shop was opened while it loaded). In edit
    // mode the per-frame update applies the limits.
    const bool edit = bound && bound->updateMode == HomeDecoBoundMode::ScaleDownProcess;
    if (kind == LoadKind::First && bound) bound->SetInitBound();
    if (!edit) {
        InitScale();
    } else {
        // edit is only true when there is a boundary, so bound is not null in this branch.
        const float s = ScaleFor(bound->GetGameSpace());
        view->transform().SetLocalScale({s, s, 1});
    }
    ActiveCameraAction();
    // Must come after LevelView is set: the new cards look up their covers through it.
    if (HomeDecorUI* ui = HomeDecorUI::Instance()) ui->InitData();
    if (kind == LoadKind::First) view->CompleteIfAllPlaced();
}

void HomeDecorCreator::InitScale() {
    if (!LevelView) return;
    // Without a boundary the space equals kLayoutSize, which makes the scale exactly 1.
    const float space = boundary ? boundary->GetGameSpaceInit() : HomeDecorBound::kLayoutSize;
    LevelView->transform().SetLocalScale({ScaleFor(space), ScaleFor(space), 1});
    if (boundary) boundary->UpdatePlanInit();
}

void HomeDecorCreator::TweenScale(float scale, float duration) {
    // The running tween is stopped first, or opening and closing the shop quickly would leave two
    // tweens writing the same scale. This happens even when there is no room to scale.
    if (scaleTween_) scaleTween_->Kill();
    scaleTween_ = nullptr;
    if (!LevelView) return;
    scaleTween_ = Tween::Scale(LevelView->sceneObject(), Vec3(scale, scale, 1), duration);
    scaleTween_->SetId(kScaleTween)->SetOwner(this);
}

// The mode is set even when no room is loaded and TweenScale does nothing; OnLoaded reads it and
// gives a room that arrives later the edit size.
void HomeDecorCreator::OpenEditMode(float duration) {
    if (boundary) {
        TweenScale(ScaleFor(boundary->GetGameSpace()), duration);
        boundary->updateMode = HomeDecoBoundMode::ScaleDownProcess;
    }
}

void HomeDecorCreator::CloseEditMode(float duration) {
    if (boundary) {
        TweenScale(ScaleFor(boundary->GetGameSpaceInit()), duration);
        boundary->updateMode = HomeDecoBoundMode::ScaleUpProcess;
    }
}

void HomeDecorCreator::ActiveCameraAction() {
    if (gameCamera && gameCamera->dragCamera) gameCamera->dragCamera->SetEnabled(true);
}

void HomeDecorCreator::StarFly(Vec3 fromPos, Vec3 toPos, std::function<void()> onComplete) {
    SceneObject* cam = gameCamera ? &gameCamera->sceneObject() : nullptr;
    if (cam) Tween::LocalMove(*cam, {toPos.x, toPos.y, kCameraZ}, kGlideSeconds)->SetOwner(this);
    // The card is on the screen, so the star starts from where the card is on the screen once
    // the camera has arrived.
    const Vec3 fromLocal = cam ? cam->transform().InverseTransformPoint(fromPos) : fromPos;
    StartRoutine(FlyStar(fromLocal, toPos, std::move(onComplete)));
}

// Runs onComplete about 1.4 seconds after StarFly: 0.4 for the glide and 1.0 for the flight.
Routine HomeDecorCreator::FlyStar(Vec3 fromLocal, Vec3 toPos, std::function<void()> onComplete) {
    co_await Wait(kGlideSeconds);
    SceneObject* cam = gameCamera ? &gameCamera->sceneObject() : nullptr;
    SceneObject* star = GetStarEffect();
    // A reused star may still hang under the camera from its last flight, so it is detached,
    // positioned, and only then attached again.
    star->SetParent(nullptr, true);
    star->transform().SetPosition(cam ? cam->transform().TransformPoint(fromLocal) : fromLocal);
    if (cam) star->SetParent(cam, true);
    // Worked out after the glide because the star moves in camera space. For an unrotated,
    // unscaled camera at (200, 300, -500), an item at (200, 300, 0) gives (0, 0, 500).
    const Vec3 local = cam ? cam->transform().InverseTransformPoint(toPos) : toPos;
    Ref<SceneObject> starRef(star);
    Ref<HomeDecorCreator> self(this);
    Sequence::Make()
        ->Append(Tween::LocalMove(*star, local, kStarSeconds))
        ->AppendCallback([starRef, self, local, onComplete] {
            // Switching the star off is what hands it back to the pool, since FromPool reuses
            // inactive objects.
            if (starRef) starRef->SetActive(false);
            if (!self) return;
            SceneObject* burst = self->GetExplosionEffect();
            burst->SetParent(nullptr, true);
            if (self->gameCamera) burst->SetParent(&self->gameCamera->sceneObject(), true);
            // The burst shares the star's parent, so the star's local end point is also the right
            // place for it.
            burst->transform().SetLocalPosition(local);
            if (auto* fx = burst->GetComponent<ParticleEffect>()) fx->Play();
            if (onComplete) onComplete();
        })
        ->SetOwner(this);
}

namespace {
// Returns an inactive pooled object, or makes and pools a new one when all are in use, so the pool
// grows to the largest number active at once. Without a template, or when it yields null, a bare
// named object stands in, which is why callers use the result without a null check.
SceneObject* FromPool(std::vector<Ref<SceneObject>>& pool,
                      const std::function<SceneObject*()>& make, const char* name) {
    for (auto& s : pool)
        if (s && !s->activeSelf()) {
            s->SetActive(true);
            return s.get();
        }
    SceneObject* made = make ? make() : nullptr;
    if (!made) made = CreateObject(name);
    made->SetActive(true);
    pool.emplace_back(made);
    return made;
}
}  // namespace

SceneObject* HomeDecorCreator::GetStarEffect() {
    return FromPool(starEffects, starEffectTemplate, "star");
}

SceneObject* HomeDecorCreator::GetExplosionEffect() {
    return FromPool(explosionEffects, explosionEffectTemplate, "explosion");
}

void HomeDecorCreator::PlayAniWin() {
    if (gameCam) gameCam->PlayConfetti();
}

}  // namespace hc::game
