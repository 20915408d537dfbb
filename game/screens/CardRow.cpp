#include "game/screens/CardRow.h"

#include "engine/core/RectTransform.h"
#include "game/screens/Game.h"

namespace hc::game {

void CardRow::Layout() {
    auto* rt = sceneObject().GetComponent<RectTransform>();
    if (!rt) return;
    const size_t n = sceneObject().ChildCount();
    const float w = n == 0 ? 0.f : float(n) * Game::kCardWidth + float(n - 1) * Game::kCardSpacing;
    rt->sizeDelta.x = w;
    for (size_t j = 0; j < n; ++j) {
        auto* card = sceneObject().GetChild(j)->GetComponent<RectTransform>();
        if (!card) continue;
        card->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        card->pivot = {0.5f, 0.5f};
        card->SetAnchoredPosition(
            {-w / 2 + Game::kCardWidth / 2 + float(j) * (Game::kCardWidth + Game::kCardSpacing),
             card->anchoredPosition().y});
    }
}

}  // namespace hc::game
