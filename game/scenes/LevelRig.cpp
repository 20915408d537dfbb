#include "game/scenes/LevelRig.h"

#include "engine/assets/ContentLoader.h"
#include "engine/fx/Fx.h"
#include "engine/fx/ScreenFader.h"
#include "engine/input/Input.h"
#include "game/framework/Node.h"
#include "game/level/Boundary.h"
#include "game/level/FailClickedSpawner.h"
#include "game/level/GameCamera.h"
#include "game/level/LevelContentBuilder.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelViewSpecial.h"
#include "game/level/SpecialLevelBuilder.h"
#include "game/screens/SceneKit.h"
#include "game/screens/UiManager.h"

namespace hc::game {

using namespace kit;

namespace {

// Above the sorting orders of painting layers, which run into the hundred thousands.
constexpr int kHintHandOrder = 1 << 24;

// An emoji drawn in the world, `size` units wide.
SceneObject* WorldEmoji(const std::string& name, const std::string& code, float size,
                        SceneObject* parent, int order) {
    SceneObject* o = CreateObject(name, parent);
    std::shared_ptr<Sprite> sprite = Emoji(code);
    if (!sprite || !sprite->art()) return o;
    auto* r = o->AddComponent<VectorRenderer>();
    r->art = sprite->art();
    r->sortingOrder = order;
    const float w = float(sprite->art()->ViewBox().Width());
    if (w > 0) o->transform().SetLocalScale(Vec3(size / w));
    return o;
}

// The miss marker's ring: a coral ring drawn in the world at the touch point, on top of the
// painting. Its radial fill is what the marker drains over its lifetime.
constexpr float kMissRingSize = 150;
// How dark the win fade leaves the painting.
constexpr float kWinDimAlpha = 0.4f;
// Over every painting layer too (their orders run past the hundred thousands), under the hands.
constexpr int kMissRingOrder = kHintHandOrder - 1;
constexpr const char* kMissRingSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
    R"(<circle cx="50" cy="50" r="40" fill="none" stroke="#FF6B5B" stroke-width="14"/></svg>)";

std::shared_ptr<Sprite> MissRingSprite() {
    static const std::shared_ptr<Sprite> sprite =
        Sprite::FromVector(std::make_shared<const vector::VectorArt>(
                               vector::VectorArt::FromString(kMissRingSvg, "miss ring")),
                           "miss ring");
    return sprite;
}

XNode* MakeMissMarker(SceneObject* parent) {
    // Made inactive, so the marker starts draining only once its ring is wired and it is shown.
    SceneObject* o = CreateObject("XNode", parent);
    o->SetActive(false);
    SceneObject* ring = CreateObject("circle", o);
    ring->AddComponent<RectTransform>()->sizeDelta = {kMissRingSize, kMissRingSize};
    auto* canvas = ring->AddComponent<ui::Canvas>();
    canvas->SetRenderMode(ui::RenderMode::WorldSpace);
    canvas->sortingOrder = kMissRingOrder;
    auto* image = ring->AddComponent<ui::Image>();
    image->sprite = MissRingSprite();
    image->type = ui::ImageType::Filled;
    image->fillMethod = ui::FillMethod::Radial360;
    image->fillOrigin = ui::FillOrigin::Top;
    image->raycastTarget = false;
    ring->AddComponent<Node>();  // the marker drains the ring through it
    auto* marker = o->AddComponent<XNode>();
    marker->circle = ring;
    return marker;
}

}  // namespace

LevelCreator* BuildLevelRig(UiManager& registry) {
    Engine& engine = Engine::Current();
    ContentLoader& loader = engine.Service<ContentLoader>();
    if (!loader.HasBuilder(LevelContentBuilder::kKind)) LevelContentBuilder::Register(loader);
    if (!loader.HasBuilder(SpecialLevelBuilder::kKind)) SpecialLevelBuilder::Register(loader);

    // Pan limits, read by the camera's constraint.
    SceneObject* boundaryObj = CreateObject("Boundary");
    auto* plane = boundaryObj->AddComponent<input::PanLimitPlane>();
    plane->MinX = plane->MinY = -512;
    plane->MaxX = plane->MaxY = 512;
    auto* boundary = boundaryObj->AddComponent<Boundary>();
    boundary->plane = plane;

    // The level camera.
    SceneObject* camObj = CreateObject("Game Camera");
    camObj->SetActive(false);
    camObj->transform().SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->tag = kMainCameraTag;
    cam->orthographicSize = 512;
    cam->backgroundColor = palette::kCream;
    // The special level's reef is drawn by its own camera only.
    cam->cullingMask &= ~(1u << LevelViewSpecial::kLayer);
    auto* drag = camObj->AddComponent<input::CameraDrag>();
    auto* constrain = camObj->AddComponent<input::OrthographicConstraint>();
    constrain->plane = plane;
    auto* gameCamera = camObj->AddComponent<GameCamera>();
    gameCamera->dragCamera = drag;
    gameCamera->camConstrain = constrain;
    auto confetti = [&](const char* name, float x) {
        SceneObject* o = CreateObject(name, camObj);
        o->transform().SetLocalPosition({x, 600, 10});
        auto* p = o->AddComponent<ParticleEffect>();
        p->settings = ParticleEffect::Confetti(
            500, 40, {palette::kCoral, palette::kSunshine, palette::kTeal, palette::kLeaf});
        return p;
    };
    gameCamera->confetti1 = confetti("Confetti Left", -260);
    gameCamera->confetti2 = confetti("Confetti Right", 260);
    camObj->SetActive(true);

    // The painting's canvas: levels are loaded under its "root.game".
    SceneObject* gameCanvas = CreateObject("Canvas Game");
    gameCanvas->AddComponent<RectTransform>()->sizeDelta = {LevelCreator::kPaintingSize,
                                                            LevelCreator::kPaintingSize};
    gameCanvas->AddComponent<ui::Canvas>()->SetRenderMode(ui::RenderMode::WorldSpace);
    SceneObject* root = Stretch(gameCanvas, LevelCreator::kGameRootName);

    // Touches on the painting.
    SceneObject* inputObj = CreateObject("Touches");
    auto* tap = inputObj->AddComponent<input::TapDetector>();
    auto* select = inputObj->AddComponent<input::FingerSelector>();
    select->ListenTo(*tap);

    // Pointers and effects.
    SceneObject* effects = CreateObject("Effects");
    // The hint's hands draw over every layer of any painting; their Node fades them while the
    // hint's zoom runs.
    SceneObject* hintZoom = WorldEmoji("HintHandZoom", "1f90f", 120, effects, kHintHandOrder);
    SceneObject* hintClick = WorldEmoji("HintHandClick", "1f446", 120, effects, kHintHandOrder + 1);
    for (SceneObject* hand : {hintZoom, hintClick}) {
        hand->AddComponent<Node>();
        hand->SetActive(false);
    }
    SceneObject* blockAll = Stretch(&registry.sceneObject(), "BlockAll");
    blockAll->SetActive(false);
    blockAll->SetAsFirstSibling();
    auto* blocker = blockAll->AddComponent<ui::RoundedRect>();
    blocker->color = Color(0, 0, 0, 0.001f);
    blocker->cornerRadius = 0;

    SceneObject* spawnerObj = CreateObject("Misses", effects);
    auto* spawner = spawnerObj->AddComponent<FailClickedSpawner>();
    spawner->xNodeTemplate = MakeMissMarker;

    // The win fade: the driver's fade-out dims the painting under the screens (the registry's
    // canvas draws from order 100, the edge arrows from 50), leading into the win screen; a new
    // level starts undimmed.
    SceneObject* faderObj = CreateObject("ScreenFader");
    auto* fader = faderObj->AddComponent<ScreenFader>();
    fader->color = palette::kInk;
    fader->activeAlpha = 0;
    fader->inactiveAlpha = kWinDimAlpha;
    fader->sortingOrder = 40;
    Ref<ScreenFader> faderRef(fader);

    auto* creatorObj = CreateObject("LevelCreator");
    creatorObj->SetActive(false);
    auto* creator = creatorObj->AddComponent<LevelCreator>();
    creator->gameCanvas = gameCanvas;
    creator->gameCamera = gameCamera;
    creator->boundary = boundary;
    creator->gameBackground = camObj;
    Ref<SceneObject> effectsRef(effects);
    creator->starEffectTemplate = [effectsRef]() {
        return WorldEmoji("Star", "2b50", 70, effectsRef.get(), 950);
    };
    creator->explosionEffectTemplate = [effectsRef]() {
        SceneObject* o = CreateObject("Burst", effectsRef.get());
        auto* p = o->AddComponent<ParticleEffect>();
        p->settings = ParticleEffect::Burst({palette::kSunshine, palette::kWhite, palette::kCoral});
        p->deactivateOnEnd = true;
        return o;
    };
    creator->hintHandZoom = hintZoom;
    creator->hintHandClick = hintClick;
    creator->blockAll = blockAll;
    creator->fingerTap = tap;
    creator->fingerSelect = select;
    creator->failClickedSpawner = spawner;
    if (auto list = LevelManager::GetLevelCollectionData())
        creator->specialData = list->specialData;
    if (registry.loading)
        if (SceneObject* p = registry.loading->FindChild("Percent/PercentText"))
            creator->percentText = p->GetComponent<ui::Label>();
    Ref<UiManager> ui(&registry);
    creator->screens.showLoading = [ui, faderRef]() {
        if (faderRef) faderRef->Fade(0, FadeRequest{0});
        if (ui) ui->ShowLoading();
    };
    creator->screens.hideLoading = [ui]() {
        if (ui) ui->HideLoading();
    };
    creator->screens.showLoadFailed = [ui](LevelDataPtr data) {
        if (ui) ui->ShowPopupLoadFailed(std::move(data));
    };
    (void)root;
    creatorObj->SetActive(true);
    gameCamera->levelCreator = Ref<LevelCreator>(creator);
    boundary->levelCreator = Ref<LevelCreator>(creator);
    if (registry.popupLoadFailed)
        registry.popupLoadFailed->levelCreator = Ref<LevelCreator>(creator);
    return creator;
}

}  // namespace hc::game
