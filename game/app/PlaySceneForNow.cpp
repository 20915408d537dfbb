// The bare play scene.
#include "game/app/PlaySceneForNow.h"

#include <memory>

#include "engine/assets/ContentLoader.h"
#include "engine/fx/ScreenFader.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/VectorRenderer.h"
#include "game/level/Boundary.h"
#include "game/level/FailClickedSpawner.h"
#include "game/level/GameCamera.h"
#include "game/level/LevelContentBuilder.h"
#include "game/level/LevelCreator.h"

namespace hc::game {

namespace {
// The ring's outer edge is 16 + 5 / 2 = 18.5 from the centre at 20, so the whole stroke fits
// inside the 40 by 40 view box.
constexpr const char* kMissMarkerSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">)"
    R"(<circle cx="20" cy="20" r="16" fill="none" stroke="#e0323c" stroke-width="5"/></svg>)";

// The drawing is parsed on the first call only; later calls share the same read-only art, so a new
// marker costs no parsing.
std::shared_ptr<const vector::VectorArt> MarkerArt() {
    static auto art = std::make_shared<const vector::VectorArt>(
        vector::VectorArt::FromString(kMissMarkerSvg, "miss marker"));
    return art;
}
}  // namespace

// Creates the objects and wires their references by hand. Parts come before the components that
// refer to them, so the LevelCreator is added last. With a null scene the roots go through the
// free CreateObject instead.
PlaySceneObjects BuildPlaySceneForNow(Scene* scene) {
    auto Root = [scene](const char* name) {
        return scene ? scene->CreateObject(name) : CreateObject(name);
    };
    Engine& engine = Engine::Current();
    ContentLoader& loader = engine.Service<ContentLoader>();
    // The loader is a service of the engine and this builder can run again on a later scene load,
    // so the kind is registered only when it is missing.
    if (!loader.HasBuilder(LevelContentBuilder::kKind)) LevelContentBuilder::Register(loader);

    SceneObject* boundaryObject = Root("Boundary");
    auto* plane = boundaryObject->AddComponent<input::PanLimitPlane>();
    // Starting limits for panning: a square 1024 units wide, centred on the origin.
    plane->MinX = plane->MinY = -512;
    plane->MaxX = plane->MaxY = 512;
    auto* boundary = boundaryObject->AddComponent<Boundary>();

    SceneObject* camObject = Root("Main Camera");
    camObject->transform().SetPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    cam->tag = kMainCameraTag;
    cam->orthographicSize = 910;
    cam->nearClipPlane = 0.1f;
    auto* drag = camObject->AddComponent<input::CameraDrag>();
    drag->planeZ = 0;
    // Dragging starts switched off; GameCamera gets a reference to the component below.
    drag->SetEnabled(false);
    auto* constraint = camObject->AddComponent<input::OrthographicConstraint>();
    // The constraint uses the very plane that sits beside Boundary, so a change to its limits
    // reaches the camera without copying.
    constraint->plane = Ref<input::PanLimitPlane>(plane);
    auto* gameCamera = camObject->AddComponent<GameCamera>();
    gameCamera->dragCamera = Ref<input::CameraDrag>(drag);
    gameCamera->camConstrain = Ref<input::OrthographicConstraint>(constraint);

    SceneObject* canvas = Root("gameCanvas");
    // The name comes from LevelCreator's own constant, so the two can't drift apart.
    CreateObject(LevelCreator::kGameRootName, canvas);

    SceneObject* fader = Root("ScreenFader");
    fader->AddComponent<ScreenFader>();

    SceneObject* driverObject = Root("LevelCreator");
    auto* tap = driverObject->AddComponent<input::TapDetector>();
    auto* selector = driverObject->AddComponent<input::FingerSelector>();
    // The selector gets its taps from this detector, and the LevelCreator is later given both, so
    // they must stay the same pair.
    selector->ListenTo(*tap);
    SceneObject* spawnerObject = CreateObject("FailClickedSpawner", driverObject);
    auto* spawner = spawnerObject->AddComponent<FailClickedSpawner>();
    // Each call builds a fresh marker under the given parent, with the ring as a child object that
    // XNode refers to.
    spawner->xNodeTemplate = [](SceneObject* parent) {
        SceneObject* o = CreateObject("XNode", parent);
        SceneObject* ring = CreateObject("circle", o);
        auto* r = ring->AddComponent<VectorRenderer>();
        r->art = MarkerArt();
        // A very high order, to draw the ring above art with lower ones.
        r->sortingOrder = 100000;
        auto* x = o->AddComponent<XNode>();
        x->circle = Ref<SceneObject>(ring);
        return x;
    };
    auto* driver = driverObject->AddComponent<LevelCreator>();
    driver->gameCanvas = Ref<SceneObject>(canvas);
    driver->gameCamera = Ref<GameCamera>(gameCamera);
    driver->boundary = Ref<Boundary>(boundary);
    // This scene makes no separate background object; the reference points at the camera's object.
    driver->gameBackground = Ref<SceneObject>(camObject);
    driver->fingerTap = Ref<input::TapDetector>(tap);
    driver->fingerSelect = Ref<input::FingerSelector>(selector);
    driver->failClickedSpawner = Ref<FailClickedSpawner>(spawner);
    // These two links point back at the LevelCreator, so they can be set only now that it exists.
    gameCamera->levelCreator = Ref<LevelCreator>(driver);
    boundary->levelCreator = Ref<LevelCreator>(driver);
    return {driver, gameCamera, boundary};
}

// The name must match the one LoadingSceneManager::FirstSceneFor returns for levels "1" and "2".
void RegisterPlaySceneForNow(Engine& engine) {
    engine.scenes().Register("Game", [](Scene& scene) { BuildPlaySceneForNow(&scene); });
}

}  // namespace hc::game
