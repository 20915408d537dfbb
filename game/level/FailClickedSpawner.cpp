// Marker pool and marker life.
#include "game/level/FailClickedSpawner.h"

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
    auto drain = Tween::FromTo<float>(
        [ring = Ref<Node>(ring), r](const float& v) {
            if (ring) ring->SetProgress(v);
            if (r) r->color.a = v;
        },
        1.f, 0.f, kLifetime);
    drain->SetTarget(circle ? static_cast<Object*>(circle.get()) : static_cast<Object*>(this));
    auto seq = Sequence::Make()->Append(drain)->AppendCallback([this] { Deactivate(); });
    seq->SetOwner(this);
    sequences.push_back(seq);
}

XNode* FailClickedSpawner::GetXNode() {
    for (auto& x : xNodes)
        if (x && !x->sceneObject().activeSelf()) {
            x->Activate();
            return x.get();
        }
    XNode* made = nullptr;
    if (xNodeTemplate) made = xNodeTemplate(&sceneObject());
    if (!made) made = CreateObject("XNode", &sceneObject())->AddComponent<XNode>();
    xNodes.emplace_back(made);
    made->Activate();
    return made;
}

int FailClickedSpawner::ActiveCount() const {
    int n = 0;
    for (auto& x : xNodes)
        if (x && x->sceneObject().activeSelf()) ++n;
    return n;
}

}  // namespace hc::game
