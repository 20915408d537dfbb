// A bare play scene until the screens exist: the level camera with its drag and constraint, the
// camera bounds, the painting canvas, the level driver with its tap detector, finger selector
// and miss markers, and the screen fader. The level builder is registered with the loader.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace hc::game {

class LevelCreator;
class GameCamera;
class Boundary;

struct PlaySceneObjects {
    LevelCreator* driver = nullptr;
    GameCamera* camera = nullptr;
    Boundary* boundary = nullptr;
};

// Builds the objects in `scene` (the active one when null); the driver starts its level on its
// first frame.
PlaySceneObjects BuildPlaySceneForNow(Scene* scene = nullptr);
// Registers the builder above as the scene "Game".
void RegisterPlaySceneForNow(Engine& engine);

}  // namespace hc::game
