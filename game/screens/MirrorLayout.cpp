/*
 * Switches rectangles between their recorded placement and its mirror image. Add stores the
 * placement as built, and Apply places each rectangle from that record, on enabling and whenever
 * the comfort manager reports a change.
 */
#include "game/screens/MirrorLayout.h"

#include "game/services/ComfortManager.h"

namespace hc::game {

MirrorLayout::Placement MirrorLayout::Mirrored(const Placement& p) {
    Placement m = p;
    // The anchors swap roles so that min stays below max: 0 to 0.25 becomes 0.75 to 1.
    m.anchorMin.x = 1.f - p.anchorMax.x;
    m.anchorMax.x = 1.f - p.anchorMin.x;
    m.pivot.x = 1.f - p.pivot.x;
    m.position.x = -p.position.x;
    return m;
}

void MirrorLayout::Place(RectTransform& rect, const Placement& p) {
    rect.SetAnchors(p.anchorMin, p.anchorMax);
    rect.pivot = p.pivot;
    rect.SetAnchoredPosition(p.position);
}

void MirrorLayout::Add(RectTransform* rect) {
    if (!rect) return;
    entries_.push_back(
        {Ref<RectTransform>(rect),
         Placement{rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition()}});
    if (leftHanded_) Place(*rect, Mirrored(entries_.back().normal));
}

void MirrorLayout::Apply(bool leftHanded) {
    leftHanded_ = leftHanded;
    // Computed from the stored placement, not the present one, so repeated calls don't flip it
    // back.
    for (Entry& e : entries_)
        if (RectTransform* r = e.rect.get()) Place(*r, leftHanded ? Mirrored(e.normal) : e.normal);
}

void MirrorLayout::OnEnable() {
    Node::OnEnable();
    if (ComfortManager* comfort = ComfortManager::instance.get())
        comfort_ = comfort->changed.Connect([this] { Apply(ComfortManager::LeftHanded()); });
    // The switch may have changed while this node was disabled and not listening.
    Apply(ComfortManager::LeftHanded());
}

void MirrorLayout::OnDisable() {
    comfort_ = Connection();
    Node::OnDisable();
}

}  // namespace hc::game
