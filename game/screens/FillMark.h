// A mark that rides on the leading edge of a bar's fill, so how far the bar is filled reads by
// shape (where the mark stands) and not by the fill's colour alone: shown with the colour-blind
// marks switched on, while something is filled. Placed each frame after the fill's tween has
// moved, so the switch and the fill take effect at once.
#pragma once

#include "engine/ui/RoundedRect.h"
#include "game/framework/Node.h"

namespace hc::game {

class FillMark : public Node {
public:
    // The filled panel (its fillAmount, left to right) and the track it fills.
    Ref<ui::RoundedRect> fill;
    Ref<RectTransform> track;
    // The mark's picture, shown only while it stands for something.
    Ref<SceneObject> picture;

    // The mark is on screen.
    bool showing() const;

protected:
    void OnLateUpdate() override;
};

// Adds a bead `size` units across, an ink ring with a white core, to the horizontal bar `track`
// filled by `fill`.
FillMark* AddFillMark(SceneObject& track, ui::RoundedRect& fill, float size);

}  // namespace hc::game
