/*
 * Keeps the pointer layer's size for Indicator to place its arrow by, and switches the root, arrow
 * and compass separately, skipping those not set.
 */
#include "game/level/IndicatorManager.h"

namespace hc::game {

void IndicatorManager::OnStart() {
    ReadSize();
}

void IndicatorManager::ReadSize() {
    // Without a root, the last size read stays.
    if (!root) return;
    if (auto* rt = root->GetComponent<RectTransform>()) {
        const Rect r = rt->rect();
        width = r.width;
        height = r.height;
    }
}

void IndicatorManager::ShowRoot(bool show) {
    if (root) root->SetActive(show);
}

void IndicatorManager::ShowIndicator(bool show) {
    if (indicator) indicator->sceneObject().SetActive(show);
}

void IndicatorManager::ShowCompass(bool show) {
    if (indicatorCompass) indicatorCompass->sceneObject().SetActive(show);
}

}  // namespace hc::game
