// The completion panel of a finished room: the room's cover, "<name> Completed!" and the hints it
// grants; its button leads to the next room.
#pragma once

#include "engine/ui/UI.h"
#include "game/framework/SingletonComponent.h"

namespace hc::game {

class HomeDecorWinUI : public SingletonComponent<HomeDecorWinUI> {
public:
    static constexpr int HintRewardDef = 2;

    Ref<SceneObject> panel, box;
    Ref<ui::Label> titleBox, hintReward;
    Ref<ui::Image> icon;

    void WinRoom();
    void NextRoom();
    bool IsShown() const { return panel && panel->activeSelf(); }
};

}  // namespace hc::game
