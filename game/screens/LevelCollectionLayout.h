// The play scene's layout of the level collection: a teal header with the back and settings
// buttons over a vertical recycling list of rows of two level cells.
#pragma once

namespace hc {
class SceneObject;
}

namespace hc::game {

class LevelCollection;
class LevelCellView;

// The collection with its list controller, hidden, under `canvas`.
LevelCollection* BuildLevelCollectionScreen(SceneObject* canvas);
// One row of two cells under `parent` (the list's content).
LevelCellView* MakeLevelRow(SceneObject& parent);

}  // namespace hc::game
