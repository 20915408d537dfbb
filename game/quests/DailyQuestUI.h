// The quest board of the play scene: today's quests one row each, the day's points on a bar to
// 30, and three reward boxes that open at 5, 15 and 30 points and give 2, 5 and 10 hints, shown
// by a banner with confetti.
//
// Left open by the game's rules, chosen here:
//  - the rows of an opening are destroyed when the board closes, so no hidden rows pile up;
//  - a row's go button closes the board, so the player can play on;
//  - the hints of a box are stored even when the scene has no HUD to show them; the HUD's
//    display is refreshed only when it is there.
#pragma once

#include <functional>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/ui/UI.h"
#include "game/framework/SingletonComponent.h"
#include "game/quests/DailyQuestUIItem.h"

namespace hc::game {

class LevelCreator;

// The HUD as the board sees it: the hint display to refresh after a reward. The play scene binds
// it to its HUD; unbound, or once that HUD is gone, refreshing does nothing.
struct HudHintDisplay {
    std::function<void()> refresh;
    void UpdateHintUi() const {
        if (refresh) refresh();
    }
};

class DailyQuestUI : public SingletonComponent<DailyQuestUI> {
public:
    static constexpr int Step1 = 5, Step2 = 15, Step3 = 30;
    static constexpr int HintStep1 = 2, HintStep2 = 5, HintStep3 = 10;
    static constexpr float kRowSpacing = 219;
    static constexpr float kBannerShowSeconds = 0.5f, kBoxOpenSeconds = 1.8f, kTextSeconds = 1.f;

    Ref<SceneObject> popup;
    // Makes one row under `parent`, laid out with its go button showing; set by the scene.
    std::function<DailyQuestUIItem*(SceneObject& parent)> rowTemplate;
    Ref<SceneObject> itemsPos;
    Ref<ui::RoundedRect> fill;
    Ref<ui::Label> pointsTxt;  // "12/30" by the bar; optional
    Ref<SceneObject> iconReward1, iconReward1Open, iconReward2, iconReward2Open, iconReward3,
        iconReward3Open;
    Ref<SceneObject> boxWp;
    Ref<ui::Label> boxWpText;
    HudHintDisplay gameCtrl;
    // The play scene's driver, whose camera plays the confetti of an opened box; handed over by
    // the play screens' builder. Without it the box opens without confetti.
    Ref<LevelCreator> levelCreator;

    void OpenPopup();
    void ClosePopup();
    void ChangeViewTimeLine();
    void ChangeViewBox();
    void CheckReward();
    Routine ShowBoxRewardVfx(int hintAdd);

    // The rows of the current opening, in list order.
    const std::vector<Ref<DailyQuestUIItem>>& Rows() const { return rows_; }

private:
    void DestroyRows();
    std::vector<Ref<DailyQuestUIItem>> rows_;
};

}  // namespace hc::game
