// The row that holds the HUD's item cards.
#pragma once

#include "engine/core/Component.h"

namespace hc::game {

// Lays the cards out left to right in sibling order, each kCardWidth wide and kCardSpacing
// apart, centred on the row's own position; the row's width is the strip's width.
class CardRow : public Component {
public:
    void Layout();

protected:
    void OnLateUpdate() override { Layout(); }
};

}  // namespace hc::game
