// The level driver: chooses and starts levels, loads their content by address with a loading
// percentage, wires the loaded view to the camera and the pinch, keeps the play flags (canTap,
// isZoomByTap, levelMode), turns taps into misses and double-tap zooms, and flies the stars.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/ContentLoader.h"
#include "engine/input/Input.h"
#include "engine/ui/Label.h"
#include "game/framework/Singleton.h"
#include "game/level/LevelData.h"

namespace hc::game {

class LevelView;
class GameCamera;
class Boundary;
class FailClickedSpawner;

enum class LevelMode { Normal = 0, Speical = 1 };

// What the driver and the level view ask of the screens around play (HUD cards, loading
// overlay, load-failure popup, review prompt). The scene that holds those screens
// fills these in; an empty one is skipped, and a load failure without a popup is logged.
struct LevelScreens {
    std::function<void(const std::vector<CollectableItemDataPtr>&)> initItems;
    std::function<void()> cleanLevel;
    std::function<void()> disableButtonInteractions;
    // The level view has counted a find: the HUD shows the view's new count.
    std::function<void()> showFoundCount;
    std::function<void()> showHud;
    std::function<void()> showLoading, hideLoading;
    std::function<void(LevelDataPtr)> showLoadFailed;
    std::function<void()> requestReview;
    // A find ended the compass pointer: the compass button starts its long recharge.
    std::function<void()> compassEnded;
    // The kinds of the card strip from left to right, for the level's stored record.
    std::function<std::vector<std::string>()> cardOrder;
    // Finds restored from the stored record: the cards take `cardOrder` (kinds, left to right)
    // and every count shows the view's.
    std::function<void(const std::vector<std::string>& cardOrder)> showRestoredFinds;
};

class LevelCreator : public Singleton<LevelCreator> {
public:
    // Double-tap zoom: threefold over 0.35 s.
    static constexpr float kTapZoomFactor = 3.f;
    static constexpr float kTapZoomDuration = 0.35f;
    // A miss blocks finding for this long.
    static constexpr float kMissBlockSeconds = 1.f;
    static constexpr float kStarFlightSeconds = 1.f;
    static constexpr float kWinFadeSeconds = 1.5f;
    // How quickly the win's dim clears when a story's ending shows over the painting.
    static constexpr float kStoryUndimSeconds = 0.2f;
    static constexpr float kPaintingSize = 1024.f;
    static constexpr const char* kGameRootName = "root.game";

    // Wired by the scene.
    Ref<SceneObject> gameCanvas;
    Ref<GameCamera> gameCamera;
    Ref<Boundary> boundary;
    Ref<SceneObject> gameBackground;
    std::function<SceneObject*()> starEffectTemplate, explosionEffectTemplate;
    Ref<SceneObject> hintHandZoom, hintHandClick;
    Ref<SceneObject> blockAll;
    Ref<Component> scrollRect;
    Ref<input::TapDetector> fingerTap;
    Ref<input::FingerSelector> fingerSelect;
    Ref<FailClickedSpawner> failClickedSpawner;
    Ref<ui::Label> percentText;
    LevelDataPtr specialData;
    LevelScreens screens;
    // Set by the decoration scene's level collection: the next play scene starts with the
    // special level instead of the current one.
    static inline bool playSpecialAtStart = false;

    // Run time.
    LevelDataPtr levelData;
    Ref<LevelView> levelView;
    LevelMode levelMode = LevelMode::Normal;
    bool canTap = true;
    float blockTapTime = 0;
    bool isZoomByTap = false;
    Vec3 tapPosition{0.f};
    std::string MissionStartedType;
    LoadHandle async;
    bool isLoading = false;
    int loadingPercent = 0;
    std::vector<Ref<SceneObject>> starEffects, explosionEffects;

    void LoadLevel(LevelDataPtr data);
    // Starts the special level (`specialData`) in the special mode.
    void PlaySpecialLevel();
    // Loads a level's content in the special mode: its own camera and rig, no painting canvas.
    void LoadSpecialLevel(LevelDataPtr data);
    // Where a point of the special level's world shows in the level camera's world (the point
    // itself outside the special mode).
    Vec3 SpecialToLevelWorld(Vec3 from) const;
    void CleanLevel();
    void InitGame();
    void CompleteStartLevel();
    void ChangeGameCanvasForUI();
    void ActiveScale();
    void StarFly(Vec3 from, Vec3 to, std::function<void()> onComplete);
    SceneObject* GetStarEffect();
    SceneObject* GetExplosionEffect();
    void WinFade();
    void ActiveCameraAction();
    void RefreshFlag();
    void OnPinch(float oldScale, float pinchScale, Vec2 pinchCenter);
    void OnFinger(const input::Finger& finger);
    void OnTapWorld(Vec3 pos);
    void OnTapCount(int multiTapCount);
    void OnHintTapped(std::function<void()> onComplete);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void OnLoaded(const LoadHandle& handle, LevelDataPtr data, uint64_t token);
    void OnSpecialLoaded(const LoadHandle& handle, LevelDataPtr data, uint64_t token);
    void WireTapDetector();
    SceneObject* GameRoot() const;
    Connection pinchConnection_;
    Connection tapConnection_, tapCountConnection_, tapWorldConnection_;
    uint64_t loadToken_ = 0;
    // Where the camera stood when a story screen took over the game canvas.
    Vec3 cameraBeforeUi_{0.f};
};

}  // namespace hc::game
