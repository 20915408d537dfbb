// The loading scene: start-up (Init), the managers that live for the whole run, and the loading
// screen that fades in, shows its progress and moves on to the first real scene.
#pragma once

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace hc::game {

class LoadingSceneManager;
class SoundManager;

void BuildLoadingScene(Scene& scene);

// Everything kept across scene loads: Init, the sound manager with its four music players and
// collection, the vibration manager. Every scene makes them, so any scene can be started on its
// own; copies that find a manager already running remove themselves.
void BuildPersistentManagers();
// The sound manager's object, built inactive and switched on once its references are wired.
SoundManager* BuildSoundManager();

// The loading screen's canvas: its art, progress bar and percentage, and the fader.
LoadingSceneManager* BuildLoadingScreen();

// An orthographic camera that clears to `background`, tagged as the main camera.
Camera* BuildPlainCamera(const char* name, Color background);

}  // namespace hc::game
