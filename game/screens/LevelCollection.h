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

    // Shows the collection; the first opening fills the list, later ones refresh it.
    static void Open(bool isPlaying);

    void OnBackButtonClicked();
    void OnSettingsButtonClicked();
    void OnHomeButtonClicked();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hc::game
