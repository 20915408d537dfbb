// The decoration scene's room builder: loads the current room by address ("Room" + index + 1)
// under the room root, sizes it to the screen, switches between the normal and the edit (shop
// open) size, and plays a bought item's flight — the camera glides to the item, a star flies
// from the shop card and bursts on the item. Stars and bursts are pooled for the scene's life.
// A room that cannot be loaded is reported through `showLoadFailed`, whose retry loads it again;
// the room on screen (if any) stays until a new one has loaded.
#pragma once

#include <functional>
#include <vector>

#include "engine/assets/ContentLoader.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/decor/HomeDecorBound.h"
#include "game/decor/HomeDecorView.h"
#include "game/framework/SingletonComponent.h"
#include "game/level/GameCamera.h"

namespace hc::game {

class HomeDecorCreator : public SingletonComponent<HomeDecorCreator> {
public:
    static constexpr float kCameraZ = -500;
    static constexpr float kGlideSeconds = 0.4f;
    static constexpr float kStarSeconds = 1.0f;
    static constexpr const char* kScaleTween = "room_scale";

    Ref<HomeDecorBound> boundary;
    Ref<GameCamera> gameCamera;
    Ref<HomeDecorView> LevelView;
    std::function<SceneObject*()> starEffectTemplate, explosionEffectTemplate;
    std::vector<Ref<SceneObject>> starEffects, explosionEffects;
    LoadHandle async;
    Ref<SceneObject> rootGame;
    Ref<GameCamera> gameCam;
    bool isLoading = false;
    // Shows the load-failure popup; its retry calls Retry().
    std::function<void()> showLoadFailed;

    void LoadRoom();
    void NextRoom();
    // Loads the current room again after a failed load, the way the last request asked for it.
    void Retry();
    void InitScale();
    void OpenEditMode(float duration);
    void CloseEditMode(float duration);
    void ActiveCameraAction();
    void StarFly(Vec3 fromPos, Vec3 toPos, std::function<void()> onComplete);
    SceneObject* GetStarEffect();
    SceneObject* GetExplosionEffect();
    void PlayAniWin();
    // The room's uniform scale for a space value.
    static float ScaleFor(float space) { return space / HomeDecorBound::kLayoutSize; }

protected:
    void OnStart() override;

private:
    enum class LoadKind { First, Next };
    void Load(LoadKind kind);
    void OnLoaded(const LoadHandle& h, LoadKind kind, uint64_t token);
    void TweenScale(float scale, float duration);
    Routine FlyStar(Vec3 fromLocal, Vec3 toPos, std::function<void()> onComplete);
    LoadKind lastKind_ = LoadKind::First;
    uint64_t loadToken_ = 0;
    TweenPtr scaleTween_;
};

}  // namespace hc::game
