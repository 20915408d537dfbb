// The play scene's quest board: a tall card over a dim overlay with the day's points bar and its
// three reward boxes, one row per quest of today (219 apart), the close ✕, and the reward banner.
#pragma once

namespace hc {
class SceneObject;
}

namespace hc::game {

class DailyQuestUI;
class DailyQuestUIItem;

// The board, closed, under `canvas` (the registry's overlay canvas).
DailyQuestUI* BuildDailyQuestBoard(SceneObject* canvas);
// One row under `parent`, its go button showing.
DailyQuestUIItem* BuildDailyQuestRow(SceneObject& parent);

}  // namespace hc::game
