// The level collection's rows and cells: a row holds two cells, a cell shows one level's
// picture, its name and, once completed, the completion mark with its corner badge.
#pragma once

#include <vector>

#include "engine/ui/RecyclingList.h"
#include "game/framework/Text.h"
#include "game/level/LevelData.h"

namespace hc::game {

class LevelCollection;
class LevelRowCellView;

class LevelCellView : public ui::RecyclingCell {
public:
    std::vector<Ref<LevelRowCellView>> rowCellViews;

    void SetData(const std::vector<LevelDataPtr>& data, int startingIndex);
    void RefreshCellView() override;
};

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

// The level's picture from the resources, loaded the first time it is asked for; null (logged
// by the loader) when it cannot be read.
std::shared_ptr<Sprite> LevelSprite(LevelData& level);

}  // namespace hc::game
