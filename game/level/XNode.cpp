// Marker life: full on enable, drained and switched off after its lifetime.
#include "game/level/XNode.h"

#include "engine/render/VectorRenderer.h"
#include "engine/tween/Tween.h"

namespace hc::game {

void XNode::OnEnable() {
    Node::OnEnable();
    Fade();
}

void XNode::Fade() {
    Node* ring = circle ? circle->GetComponent<Node>() : nullptr;
    if (ring) ring->SetProgress(1);
    auto* renderer = circle ? circle->GetComponent<VectorRenderer>() : nullptr;
    Ref<VectorRenderer> r(renderer);
    // One value running from 1 to 0 sets both fill and alpha, so they run out together. Both
    // references are tested because circle may be unset or lack either component.
    auto drain = Tween::FromTo<float>(
        [ring = Ref<Node>(ring), r](const float& v) {
            if (ring) ring->SetProgress(v);
            if (r) r->color.a = v;
        },
        1.f, 0.f, kLifetime);
    drain->SetTarget(circle ? static_cast<Object*>(circle.get()) : static_cast<Object*>(this));
    // The marker is switched off, not destroyed, so enabling it again runs Fade from a full ring.
    auto seq = Sequence::Make()->Append(drain)->AppendCallback([this] { Deactivate(); });
    seq->SetOwner(this);
    sequences.push_back(seq);
}

}  // namespace hc::game
