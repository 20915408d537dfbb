/*
 * Gives a decoration's picture its placed look and tests for it, treating a missing cover as
 * unplaced.
 */
#include "game/decor/HomeDecorViewItem.h"

namespace hc::game {

void HomeDecorViewItem::ActivePlacedLook() {
    if (!cover) return;
    cover->color = hc::Color(1, 1, 1, 1);
    cover->silhouette = false;
}

bool HomeDecorViewItem::IsPlacedLook() const {
    return cover && !cover->silhouette && cover->color == hc::Color(1, 1, 1, 1);
}

}  // namespace hc::game
