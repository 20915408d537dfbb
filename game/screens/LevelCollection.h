// The level collection: a scrolling grid of every level, two to a row, in the play scene (over a
// running level, with a back button) and in the decoration scene. LevelCollection is the screen;
// LevelCollectionController fills the recycling list that shows the rows.
#pragma once

#include "game/framework/Button.h"

namespace hc::game {

class LevelCollection : public Node {
public:
    Ref<Button> buttonBack;
    Ref<Button> buttonHome;
    // The special level's tile above the list, and its mark once the level is solved.
    Ref<SceneObject> specialTile, specialDone;
    // The list's frame, which starts below the tile while there is one.
    Ref<RectTransform> listRect;
    float listTop = 0, specialBandHeight = 0;

    // Shows the collection; the first opening fills the list, later ones refresh it.
    static void Open(bool isPlaying);

    void OnBackButtonClicked();
    // The special level's tile: plays it here, or from the decoration scene in the play scene.
    void OnSpecialClicked();
    void OnSettingsButtonClicked();
    void OnHomeButtonClicked();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hc::game
