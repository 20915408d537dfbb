// One card of the decoration shop: an item's icon and its price on a coloured label, grey when the
// balance does not reach it. Pressing it buys the item: the price is paid and stored, the item is
// stored as placed, its flight into the room starts and the card shrinks away; the next unplaced
// item takes its place once it has gone. A card whose price cannot be looked up cannot be bought.
#pragma once

#include <optional>

#include "engine/ui/UI.h"
#include "game/framework/Node.h"
#include "game/framework/Text.h"
#include "game/services/ShapeMark.h"

namespace hc::game {

class HomeDecorItemUI : public Node {
public:
    static constexpr float kShrinkSeconds = 0.4f;

    Ref<ui::Image> iconImage;
    Ref<ui::Graphic> priceImage;
    // Too dear, with the colour-blind marks on: a lock in the coin's place and the price struck
    // through, so the state reads by shape as well as by the label's grey.
    Ref<ShapeMark> dearMark;
    hc::Color priceImageColorInactive{0.72f, 0.74f, 0.78f, 1};
    hc::Color priceImageColorActive{1, 1, 1, 1};
    Ref<ui::Label> price;
    bool isClicked = false;
    int index = -1;
    std::optional<int> configPrice;

    void InitData(int initIndex);
    void CheckPriceColor();
    void HandleClick();
    bool CanAfford() const;
};

}  // namespace hc::game
