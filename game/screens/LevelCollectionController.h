// The level collection's data source: every level of the collection, two to a row, handed to the
// recycling list that shows the rows; jumps to a level's row when the collection opens.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/RecyclingList.h"
#include "game/framework/Singleton.h"
#include "game/level/LevelData.h"

namespace hc::game {

class LevelCellView;

class LevelCollectionController : public Singleton<LevelCollectionController>,
                                  public ui::RecyclingListSource {
public:
    static constexpr float kRowHeight = 425;
    static constexpr const char* kRowIdentifier = "LevelCellView";

    std::vector<LevelDataPtr> datas;
    bool isLoadData = false;
    Ref<ui::RecyclingList> scroller;
    // Makes one row under the list's content; set by the scene.
    std::function<LevelCellView*(SceneObject& parent)> rowTemplate;
    int numberOfCellsPerRow = 2;
    bool IsOpenWhenPlaying = false;

    void LoadData(bool isPlaying);
    void Refresh(bool isPlaying);
    void JumpToLevel(const LevelDataPtr& data);
    void ReloadData();

    int GetNumberOfCells(ui::RecyclingList& list) override;
    float GetCellViewSize(ui::RecyclingList& list, int dataIndex) override;
    ui::RecyclingCell* GetCellView(ui::RecyclingList& list, int dataIndex) override;

protected:
    void OnStart() override;

private:
    void Register();
};

}  // namespace hc::game
