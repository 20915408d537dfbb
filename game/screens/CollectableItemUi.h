// One card of the HUD's strip: the item's silhouette, how many of its kind have landed, and the
// star that flies from a find into the card.
#pragma once

#include <functional>

#include "game/framework/Node.h"
#include "game/framework/Text.h"
#include "game/level/LevelData.h"
#include "game/services/ShapeMark.h"

namespace hc::game {

class Game;
class LevelCreator;

// One card of the strip: the item's silhouette and how many of its kind have landed.
class CollectableItemUi : public Node {
public:
    Ref<ui::Image> svgImage;
    Ref<ui::Image> foundImage;
    CollectableItemDataPtr data;
    Ref<SceneObject> checkMark;
    // The card's found state by shape, for the colour-blind marks (optional).
    Ref<ShapeMark> foundMark;
    Ref<ui::Label> number;
    int TotalItem = 0;
    Ref<Game> game;

    // Items of this kind the level view has found, less the stars still flying here: the card
    // counts a find when its star lands.
    int NumberItemFound() const;

    void SetData(CollectableItemDataPtr data, int total);
    void OnFound(Vec3 pos, std::function<void()> onComplete);
    // A star has landed: the count (or, for the last of the kind, the check mark) shows it.
    void ChangeNumberFound();

private:
    void FlyFrom(Vec3 pos, std::function<void()> onComplete);
    // Where the card is, as a point of the painting's world the star can fly to.
    Vec3 WorldTarget() const;
    LevelCreator* Driver() const;
    void SetScrollEnabled(bool on) const;
    int flying_ = 0;  // stars on their way to this card
};

}  // namespace hc::game
