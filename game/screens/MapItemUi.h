// The cover tile of one level on a home-screen map: a locked cover with the level's caption over
// the map's picture, outlined in green while its level is the one to play, and taken away once the
// level is completed (at once, or by fading the cover when the player sees it happen).
#pragma once

#include "game/framework/Text.h"
#include "game/level/LevelData.h"

namespace hc::game {

class MapItemUi : public Node {
public:
    // Lawn green: the current level's caption.
    static inline const hc::Color kCurrentCaption{124 / 255.f, 252 / 255.f, 0, 1};
    static constexpr float kFadeSeconds = 1;

    Ref<Node> lockedBg, unlockedBg, itemImage;
    Ref<Text> levelText;
    Ref<Node> outlineGreen;
    // The caption's colour on a tile that is not the current one.
    hc::Color captionColor{1, 1, 1, 1};

    bool IsItemActive() const { return isItemActive_; }
    void IsItemActive(bool completed) { isItemActive_ = completed; }
    const LevelDataPtr& levelData() const { return levelData_; }
    void levelData(LevelDataPtr data) { levelData_ = std::move(data); }
    // The tile's level is the level manager's current level (the same level asset).
    bool isCurrent() const;

    void UpdateUi(bool anim);

private:
    bool isItemActive_ = false;
    LevelDataPtr levelData_;
};

}  // namespace hc::game
