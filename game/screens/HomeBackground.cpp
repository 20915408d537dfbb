#include "game/screens/HomeBackground.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "game/services/ComfortManager.h"

namespace hc::game {

namespace {
void KillSequence(SequencePtr& s) {
    if (s) s->Kill(false);
    s = nullptr;
}
}  // namespace

void HomeBackground::OnEnable() {
    Node::OnEnable();
    // A change of the motion switch takes effect at once: still at the start, or drifting again.
    if (ComfortManager* comfort = ComfortManager::instance.get())
        comfort_ = comfort->changed.Connect([this] {
            if (ComfortManager::ReducedMotion() && bg) bg->SetAnchoredPosition({LeftPos, 0});
            StartMoveBg();
        });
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
    if (!bg || ComfortManager::ReducedMotion()) return;  // with reduced motion it stands still
    Ref<RectTransform> rect = bg;
    // The drift is slow, under a pixel a frame: kept on whole pixels of the screen, the backdrop
    // (a whole screen to draw) is drawn again only once it has moved by one.
    float pixel = 1;
    if (const ui::Canvas* canvas = sceneObject().GetComponentInParent<ui::Canvas>())
        if (canvas->scaleFactor() > 0) pixel = 1 / canvas->scaleFactor();
    auto leg = [this, rect, pixel](float from, float to) {
        return Value(TimeMove, from, to, [rect, pixel](float x) {
            if (rect)
                rect->SetAnchoredPosition(
                    {std::round(x / pixel) * pixel, rect->anchoredPosition().y});
        });
    };
    Ref<HomeBackground> self(this);
    sequence = Sequence(leg(LeftPos, RightPos), leg(RightPos, LeftPos), Complete([self]() {
                            if (self) self->StartMoveBg();
                        }));
}

}  // namespace hc::game
