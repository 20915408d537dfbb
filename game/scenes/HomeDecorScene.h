// The decoration scene "HomeDecor": the current room, loaded by address and panned with the
// camera, the coin balance over it, the main menu with the play button (back to the painting) and
// the button that opens decoration mode, the shop's card list, the completion panel, and the
// load-failure popup for a room that cannot be loaded.
#pragma once

#include "engine/core/Scene.h"

namespace hc::game {

class BtnPlay;
class HomeDecorCreator;

void BuildHomeDecorScene(Scene& scene);

// The room rig: the pan limits, the camera with its drag and confetti, the room root and the
// effect templates; the creator loads the current room on its first frame.
HomeDecorCreator* BuildRoomRig();
// The play button with the current level's caption, at the bottom centre of `parent`.
BtnPlay* BuildBtnPlay(SceneObject* parent);

}  // namespace hc::game
