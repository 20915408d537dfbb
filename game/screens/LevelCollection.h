// The level collection: a scrolling grid of every level, two to a row, in the play scene (over a
// running level, with a back button) and in the decoration scene. LevelCollection is the screen;
// LevelCollectionController fills the recycling list that shows the rows.
#pragma once

#include <vector>

#include "engine/ui/RecyclingList.h"
#include "game/framework/Button.h"
#include "game/framework/Singleton.h"
#include "game/level/LevelData.h"

namespace hc::game {

class LevelCellView;

class LevelCollection : public Node {
public:
    Ref<Button> buttonBack;
    Ref<Button> buttonHome;

    // Shows the collection; the first opening fills the list, later ones refresh it.
    static void Open(bool isPlaying);

    void OnBackButtonClicked();
    void OnSettingsButtonClicked();
    void OnHomeButtonClicked();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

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
