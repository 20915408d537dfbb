// The play scene "Game": the level driver with its camera, painting canvas and effects, the
// screen registry with the loading overlay and the popups, and the managers. Each screen has its
// own builder, so a test can build one screen alone on a canvas.
#pragma once

#include "engine/core/Scene.h"

namespace hc::game {

class ApplicationManager;
class LevelCreator;
class UiManager;
class PopupSettings;
class PopupLoadFailed;
class PopupRate;
class PopupLevelSpecial;
class Notice;

void BuildGameScene(Scene& scene);

// The overlay canvas of the screens, with the registry on it; the screens are added by the
// builders below.
UiManager* BuildScreenRegistry();
// The screen builders: each adds its screen, hidden, under `canvas`.
SceneObject* BuildLoadingOverlay(SceneObject* canvas);
PopupSettings* BuildPopupSettings(SceneObject* canvas);
PopupLoadFailed* BuildPopupLoadFailed(SceneObject* canvas);
PopupRate* BuildPopupRate(SceneObject* canvas);
SceneObject* BuildPopupCheckInternet(SceneObject* canvas);
PopupLevelSpecial* BuildPopupLevelSpecial(SceneObject* canvas);
SceneObject* BuildTutorialOverlay(SceneObject* canvas);
// The banner for short notices, over everything else on `canvas`.
Notice* BuildNotice(SceneObject* canvas);
// All of the above under the registry's canvas, wired into the registry.
void BuildScreens(UiManager& registry);
// The application manager (the first one lives for the whole run), which carries out the
// level view's review requests through the driver's hook.
ApplicationManager* BuildApplicationManager(LevelCreator& driver);

}  // namespace hc::game
