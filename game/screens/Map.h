// One map of the home screen: its levels, the cover tile of each (MapItemUi) and the reveal piece
// that pops up over a level's spot once it has just been completed. The map keeps nothing of its
// own between scene loads: the tiles are rebuilt from the levels' stored completion each time it
// appears or is brought up to date.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "game/level/LevelData.h"
#include "game/screens/MapItemUi.h"

namespace hc::game {

class Map : public Node {
public:
    static constexpr float kFirstPop = 0.1f, kPopStep = 0.2f, kAppearSeconds = 1;
    static constexpr float kRevealWait = 1, kRevealSeconds = 0.5f, kBoneHide = 0.1f;

    std::vector<LevelDataPtr> levelDatas;
    std::vector<Ref<MapItemUi>> mapItems;
    std::vector<Ref<Node>> animBones;
    Ref<Node> backgroundAnim;
    std::shared_ptr<Sprite> backgroundSprite;
    // The map's title, for people.
    std::string title;

    // Lays the tiles out from the levels' completion; on a fresh map the tiles pop in one after
    // another when `animated`, and `onComplete` runs once they have (at once otherwise).
    void Appear(std::function<void()> onComplete, bool animated);
    // Brings the tiles up to date after `completedLevel` was completed: its cover fades away and
    // its reveal piece pops up.
    void UpdateMapUis(const LevelDataPtr& completedLevel);
    // Puts the tiles and reveal pieces where their animations end: completed tiles gone, open
    // tiles at full size, the reveal pieces of completed levels hidden. For a map whose
    // animations were cut short by the screen going away. The tiles of `pending` (levels won
    // since, still to be shown) are left as they are.
    void Settle(const std::vector<LevelDataPtr>& pending = {});
    // Every level of the map is completed, bonus (video) levels aside: the game never picks one
    // to play by itself, so a map waiting for one would never be finished.
    bool AllCompleted() const;

private:
    // How many levels have both a tile and a reveal piece; a shorter list is logged once.
    size_t Usable();
    bool warned_ = false;
};

}  // namespace hc::game
