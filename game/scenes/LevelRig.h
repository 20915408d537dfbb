// The play scene's level machinery: the level camera with its drag, pan limits and confetti, the
// painting canvas with "root.game" under it, the pointers and effects a level uses (flying star,
// burst, miss marker, hint hands, input blocker), the tap detector and finger selector, and the
// level driver wired to the screen registry.
#pragma once

namespace hc::game {

class LevelCreator;
class UiManager;

LevelCreator* BuildLevelRig(UiManager& registry);

}  // namespace hc::game
