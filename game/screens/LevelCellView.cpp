/*
 * Hands a recycled row's cells their levels, counting on from the row's starting index.
 */
#include "game/screens/LevelCellView.h"

#include "game/screens/LevelRowCellView.h"

namespace hc::game {

void LevelCellView::SetData(const std::vector<LevelDataPtr>& data, int startingIndex) {
    for (size_t i = 0; i < rowCellViews.size(); ++i) {
        if (!rowCellViews[i]) continue;
        const size_t index = size_t(startingIndex) + i;
        // With 5 levels and a start of 4, the second cell gets null instead of keeping its old
        // level.
        rowCellViews[i]->SetData(startingIndex >= 0 && index < data.size() ? data[index] : nullptr);
    }
}

void LevelCellView::RefreshCellView() {
    for (auto& cell : rowCellViews)
        if (cell) cell->Refresh();
}

}  // namespace hc::game
