/*
 * Restarts the pop on every enable, replacing a tween still running under its name.
 */
#include "game/framework/ButtonAppear.h"

namespace hc::game {

void ButtonAppear::OnEnable() {
    Node::OnEnable();
    SetScale(0.0);
    StopTween("button_appear", false);
    Sequence(Scale(0.35, 1)->SetEase(Ease::OutBack), Name("button_appear"));
}

}  // namespace hc::game
