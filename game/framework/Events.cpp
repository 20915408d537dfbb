/*
 * Empties the hub channel by channel, so a channel added to Events needs its line here too.
 */
#include "game/framework/Events.h"

namespace hc::game {

void Events::ClearAll() {
    ButtonDown.Clear();
    ButtonUp.Clear();
    ButtonClicked.Clear();
    PointerDown.Clear();
    PointerUp.Clear();
    PointerMove.Clear();
    ApplicationStarted.Clear();
    FoundItem.Clear();
    Win.Clear();
    TutorialComplete.Clear();
}

}  // namespace hc::game
