#include "game/screens/HomeBackground.h"

#include <algorithm>
#include <cmath>

namespace hc::game {

namespace {
void KillSequence(SequencePtr& s) {
    if (s) s->Kill(false);
    s = nullptr;
}
}  // namespace

void HomeBackground::OnEnable() {
    Node::OnEnable();
    KillSequence(sequence);
    Fit();
    if (bg) bg->SetAnchoredPosition({LeftPos, 0});
    StartMoveBg();
}

void HomeBackground::Fit() {
    if (!bg) return;
    SceneObject* parent = bg->sceneObject().parent();
    auto* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
    // Tall enough for the screen's height, and wide enough that the drift's ends keep the
    // screen's sides covered.
    const Vec2 screen = prt ? prt->rect().size() : Vec2(0.f);
    const float reach = std::max(std::fabs(LeftPos), std::fabs(RightPos));
    const float height =
        std::max({minHeight, screen.y, (screen.x + 2 * reach + 2) / std::max(aspect, 0.01f)});
    bg->sizeDelta = {height * aspect, height};
}

void HomeBackground::StartMoveBg() {
    KillSequence(sequence);
    if (!bg) return;
    Ref<RectTransform> rect = bg;
    auto leg = [this, rect](float from, float to) {
        return Value(TimeMove, from, to, [rect](float x) {
            if (rect) rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
        });
    };
    Ref<HomeBackground> self(this);
    sequence = Sequence(leg(LeftPos, RightPos), leg(RightPos, LeftPos), Complete([self]() {
                            if (self) self->StartMoveBg();
                        }));
}

}  // namespace hc::game
