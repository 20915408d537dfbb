/*
 * Feeds the recycling list from one flat vector of levels. LoadData fills `datas` once and asks
 * the list to reload; as the list's source, the controller then answers how many rows there are,
 * how tall they are, and which levels go into a given row. Refresh redraws the active rows and
 * leaves `datas` as it is.
 */
#include "game/screens/LevelCollectionController.h"

#include <cmath>

#include "game/level/LevelManager.h"
#include "game/screens/LevelCellView.h"

namespace hc::game {

void LevelCollectionController::OnStart() {
    Register();
}

void LevelCollectionController::Register() {
    if (scroller) scroller->SetSource(this);
}

void LevelCollectionController::LoadData(bool isPlaying) {
    // Set before the early return, because NextLevel in the cells reads it and it can differ at
    // each opening.
    IsOpenWhenPlaying = isPlaying;
    if (isLoadData) return;
    isLoadData = true;
    if (auto list = LevelManager::GetLevelCollectionData())
        for (const LevelDataPtr& d : list->levelDatas)
            if (d) datas.push_back(d);
    ReloadData();
}

void LevelCollectionController::Refresh(bool isPlaying) {
    IsOpenWhenPlaying = isPlaying;
    if (scroller) scroller->RefreshActiveCellViews();
}

void LevelCollectionController::ReloadData() {
    if (!scroller) return;
    Register();
    scroller->ReloadData(0);
}

void LevelCollectionController::JumpToLevel(const LevelDataPtr& data) {
    size_t index = 0;
    for (size_t i = 0; i < datas.size(); ++i)
        if (datas[i] == data) {
            index = i;
            break;
        }
    const int perRow = numberOfCellsPerRow > 0 ? numberOfCellsPerRow : 1;
    // Whole division turns a level's position into its row: position 5 with two per row is row 2.
    // A level that isn't found leaves index 0, the first row.
    if (scroller) scroller->JumpToDataIndex(int(index) / perRow);
}

int LevelCollectionController::GetNumberOfCells(ui::RecyclingList&) {
    const int perRow = numberOfCellsPerRow > 0 ? numberOfCellsPerRow : 1;
    // Rounded up so that an odd last level still gets a row: 7 levels make 3.5, so 4 rows.
    return int(std::ceil(double(datas.size()) / double(perRow)));
}

float LevelCollectionController::GetCellViewSize(ui::RecyclingList&, int) {
    return kRowHeight;
}

ui::RecyclingCell* LevelCollectionController::GetCellView(ui::RecyclingList& list, int dataIndex) {
    auto make = [this](SceneObject& parent) -> ui::RecyclingCell* {
        return rowTemplate ? rowTemplate(parent) : nullptr;
    };
    auto* row = dynamic_cast<LevelCellView*>(list.GetCellView(kRowIdentifier, make));
    if (!row) return nullptr;
    const int perRow = numberOfCellsPerRow > 0 ? numberOfCellsPerRow : 1;
    // Row 3 starts at level 6 and is named "Cell 6 to 7", even if the levels end at 6.
    const int first = dataIndex * perRow;
    row->sceneObject().SetName("Cell " + std::to_string(first) + " to " +
                               std::to_string(first + perRow - 1));
    row->SetData(datas, first);
    return row;
}

}  // namespace hc::game
