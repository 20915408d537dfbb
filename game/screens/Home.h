// The home screen of the play scene: the first map not yet finished, its background drifting
// behind a cover tile per level, the current level's name and the map's number, a play button
// that starts the current level, and a next-map button once every level of the map is done.
//
// Choices where the game's rules leave room:
//  - a level won in this scene after the screen's set-up is reported to the shown map
//    (UpdateCurrentMap) when the screen is next shown, or at once if it is up, so the player
//    sees the won level's cover fade away; a level won before the set-up is simply uncovered;
//  - on the very first level the screen lays its map out and goes away in the same frame; since
//    the level is being played, the HUD comes back with it rather than leaving the painting bare;
//  - shown again after leaving in the middle of its animations (by the bottom menu's level
//    list), the screen ends them at once and offers what they would have offered;
//  - a map counts as finished once every level but its unplayed bonus (video) levels is
//    completed, since the game never picks a bonus level by itself;
//  - a Home without maps, or a map shorter than its level list, is logged and shows what it can.
#pragma once

#include <vector>

#include "engine/core/Signal.h"
#include "game/framework/Button.h"
#include "game/framework/Text.h"
#include "game/level/LevelData.h"
#include "game/screens/Map.h"

namespace hc::game {

class Home : public Node {
public:
    static constexpr float kPlayDelay = 2;
    static constexpr float kAfterCompletion = 1.5f;

    std::vector<Ref<Map>> maps;
    int currentMapIndex = 0;
    Ref<Map> currentMap;
    Ref<Button> buttonPlay, buttonNextMap;
    Ref<Text> levelText, mapText;
    // Shows the shown map's background.
    Ref<ui::Image> background;
    // The shown map's title, when the scene gives it a place.
    Ref<ui::Label> mapName;

    bool allMapCompletetd() const { return allMapCompletetd_; }
    bool IsSetUp() const { return setUp_; }

    void OnNextMapButtonClicked();
    void OnPlayButtonClicked();
    void UpdateCurrentMap(const LevelDataPtr& levelData);
    // Hears the win of the driver's level, to show it on the map.
    void Subscribe();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetUp();
    void FillTexts();
    void ShowBackground();
    void PlayAfterALook();
    void ShowPlay();
    // The next map's button on a finished map that has one, else play.
    void OfferNext();
    void OnWin();

    bool allMapCompletetd_ = false;
    bool setUp_ = false;
    std::vector<LevelDataPtr> wonSinceShown_;
    Connection win_;
};

}  // namespace hc::game
