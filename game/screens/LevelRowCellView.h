// One cell of the level collection: a level's picture, its name and, once completed, the
// completion mark with its corner badge; a press plays the level (or, for the running one, goes
// back to it).
#pragma once

#include "game/framework/Text.h"
#include "game/level/LevelData.h"

namespace hc::game {

class LevelCollection;

class LevelRowCellView : public Node {
public:
    Ref<Text> levelText;
    Ref<ui::Image> levelImage;
    Ref<SceneObject> completed;
    Ref<SceneObject> corner;
    LevelDataPtr data;
    Ref<LevelCollection> levelCollection;

    void SetData(LevelDataPtr data);
    void Refresh();
    void OnLevelSelected();
    void NextLevel();

protected:
    void OnStart() override;
};

}  // namespace hc::game
