// The decoration scene "HomeDecor": the room with the coin balance over it and the play button
// that goes back to the painting. The room builder and the shop take their places here later.
#pragma once

#include "engine/core/Scene.h"

namespace hc::game {

class BtnPlay;

void BuildHomeDecorScene(Scene& scene);

// The room canvas: wall, floor, window and furniture, and the coin balance at the top.
SceneObject* BuildRoomBackdrop();
// The play button with the current level's caption, at the bottom centre of `canvas`.
BtnPlay* BuildBtnPlay(SceneObject* canvas);

}  // namespace hc::game
