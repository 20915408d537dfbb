// One row of the level collection: it holds two cells (`LevelRowCellView`), one level each.
#pragma once

#include <vector>

#include "engine/ui/RecyclingList.h"
#include "game/level/LevelData.h"

namespace hc::game {

class LevelRowCellView;

class LevelCellView : public ui::RecyclingCell {
public:
    std::vector<Ref<LevelRowCellView>> rowCellViews;

    void SetData(const std::vector<LevelDataPtr>& data, int startingIndex);
    void RefreshCellView() override;
};

}  // namespace hc::game
