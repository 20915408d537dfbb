// One row of the quest board: the quest's points, its description, the type's icon, a progress
// bar with its count, and one of three buttons — go (not done), claim (done) or done (claimed).
#pragma once

#include "engine/ui/UI.h"
#include "game/framework/Node.h"
#include "game/quests/DailyQuestTable.h"
#include "game/services/ShapeMark.h"

namespace hc::game {

class DailyQuestUIItem : public Node {
public:
    // Left of `iconPosX` by this much when the target has one digit.
    static constexpr float kShortTargetIconShift = 30;

    Ref<ui::Label> pointTxt, descTxt;
    Ref<ui::Image> imageIcon;
    Ref<ui::RoundedRect> fill;
    Ref<ui::Label> progressTxt;  // "3/15" beside the bar; optional
    Ref<SceneObject> btnGoto, btnClaim, btnComplete;
    // The claimed state by shape, for the colour-blind marks (optional).
    Ref<ShapeMark> claimedMark;
    DailyQuestType type = DailyQuestType::FindBalloon;
    int point = 0;
    int target = 0;

    void InitData(const DailyQuestItem& itemData);
    // Bound to the claim button: claims the quest once it is done.
    void ClaimQuest();
};

}  // namespace hc::game
