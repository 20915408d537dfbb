/*
 * Each enabling resets the scale and starts a named endless loop: a one-second wait, then beats to
 * 1.1 and 1.15, until StopCTA ends it by name.
 */
#include "game/screens/VideoButton.h"

namespace hc::game {

void VideoButton::OnEnable() {
    Node::OnEnable();
    SetScale(1);
    SequencePtr pulse = Sequence(Delay(1), Scale(0.1, 1.1)->SetEase(Ease::OutSine), Scale(0.1, 1),
                                 Scale(0.1, 1.15)->SetEase(Ease::OutSine), Scale(0.1, 1),
                                 Loops(-1, LoopType::Restart), Name(kCtaName));
    if (pulse) pulse->SetUpdate(true);
}

void VideoButton::StopCTA() {
    StopTween(kCtaName, false);
}

}  // namespace hc::game
