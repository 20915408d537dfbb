/*
 * Forwards a click to the scene's quest board, looked up anew each time; without one nothing
 * happens.
 */
#include "game/quests/BtnCloseDailyQuestPopup.h"

#include "engine/core/Engine.h"
#include "game/quests/DailyQuestUI.h"

namespace hc::game {

void BtnCloseDailyQuestPopup::HandleClick() {
    if (DailyQuestUI* board = Engine::Current().FindObjectOfType<DailyQuestUI>(true))
        board->ClosePopup();
}

}  // namespace hc::game
