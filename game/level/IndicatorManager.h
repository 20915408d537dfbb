// The holder of the on-screen pointers over the painting: the hint's edge arrow and the compass
// pointer, under one root that the level collection hides.
#pragma once

#include "engine/core/RectTransform.h"
#include "game/framework/Singleton.h"
#include "game/level/Indicator.h"
#include "game/level/IndicatorCompass.h"

namespace hc::game {

class IndicatorManager : public Singleton<IndicatorManager> {
public:
    Ref<SceneObject> root;
    Ref<Indicator> indicator;
    Ref<IndicatorCompass> indicatorCompass;
    float width = 0, height = 0;

    void ShowRoot(bool show);
    void ShowIndicator(bool show);
    void ShowCompass(bool show);

protected:
    void OnStart() override;
    // The layer is laid out by its canvas when the first frame is drawn, after this holder's
    // first frame, and again when the window changes size: keep the size current.
    void OnLateUpdate() override { ReadSize(); }

private:
    void ReadSize();
};

}  // namespace hc::game
