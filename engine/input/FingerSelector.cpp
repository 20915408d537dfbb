// The finger selector's choice of the topmost selectable under a finger.
#include "engine/input/FingerSelector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputService.h"
#include "engine/input/Selectable.h"

namespace hc::input {

namespace {
// One hit with its ranking keys, in the order FindAt compares them. sceneIndex is the position in
// the list of found objects.
struct Candidate {
    Selectable* s;
    bool exact;
    int order;
    float depth;
    size_t sceneIndex;
};
}  // namespace

// The lambda captures this, so the connection is held in connections_, which OnDestroy clears.
void FingerSelector::ListenTo(TapDetector& detector) {
    connections_.push_back(
        detector.onTap.Connect([this](const Finger& f) { SelectScreenPosition(f); }));
}

// Tests every active selectable that has a hit area, collects exact and near hits, then takes the
// best by rank. Selection state is neither read nor changed.
Selectable* FingerSelector::FindAt(Vec2 screen) const {
    InputService& input = Engine::Current().Service<InputService>();
    const ViewCamera* cam = camera ? camera.get() : input.defaultCamera();
    const float minPixels = input.UnitsToPixels(minimumHitSize);
    std::vector<Selectable*> all = Engine::Current().FindObjectsOfType<Selectable>();
    std::vector<Candidate> hits;
    for (size_t i = 0; i < all.size(); ++i) {
        Selectable* s = all[i];
        if (!s->isActiveAndEnabled() || s->hitArea.kind == HitArea::Kind::None) continue;
        Transform& t = s->transform();
        const float z = t.position().z;
        // Through a perspective camera, nothing behind it can be picked.
        if (cam && !cam->orthographic() && cam->WorldToScreenPoint(t.position()).z <= 0) continue;
        auto toScreen = [&](Vec3 w) {
            return cam ? cam->WorldToScreenPoint(w) : Vec3(w.x, w.y, w.z);
        };
        // The finger is projected onto the plane at the item's own z and then taken into its local
        // space, where the hit area is tested in two dimensions.
        const Vec3 world = cam ? cam->ScreenToPlane(screen, z) : Vec3(screen, z);
        const Vec3 local = t.InverseTransformPoint(world);
        bool exact = s->hitArea.Contains(Vec2(local));
        bool nearby = false;
        if (!exact && minPixels > 0) {
            const Rect b = s->hitArea.LocalBounds();
            // An area whose bounds are empty in both directions gets no enlarged box.
            if (b.width > 0 || b.height > 0) {
                const std::array<Vec2, 4> corners{b.min(), Vec2(b.x, b.y + b.height), b.max(),
                                                  Vec2(b.x + b.width, b.y)};
                // Inverted extremes, so the first corner replaces both. All four corners are
                // needed because a rotated item can have its screen extremes at any of them.
                Vec2 lo(1e30f), hi(-1e30f);
                for (Vec2 c : corners) {
                    const Vec2 p(toScreen(t.TransformPoint(Vec3(c, 0.f))));
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                const Vec2 size = hi - lo;
                if (size.x < minPixels || size.y < minPixels) {
                    const Vec2 c = (lo + hi) * 0.5f;
                    // Each side is widened separately: a 10 by 100 pixel item with a minimum of 40
                    // is hit within a 40 by 100 box.
                    const Vec2 half = glm::max(size, Vec2(minPixels)) * 0.5f;
                    nearby =
                        std::fabs(screen.x - c.x) <= half.x && std::fabs(screen.y - c.y) <= half.y;
                }
            }
        }
        if (!exact && !nearby) continue;
        hits.push_back({s, exact, s->sortingOrder, toScreen(t.position()).z, i});
    }
    if (hits.empty()) return nullptr;
    // Sorts the better hit first, so min_element finds the topmost. An exact hit with order 0
    // beats a near hit with order 5, and distinct scene indices rule out ties.
    auto above = [](const Candidate& a, const Candidate& b) {
        if (a.exact != b.exact) return a.exact;
        if (a.order != b.order) return a.order > b.order;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.sceneIndex > b.sceneIndex;
    };
    return std::min_element(hits.begin(), hits.end(), above)->s;
}

Selectable* FingerSelector::SelectScreenPosition(Vec2 screen) {
    Selectable* s = FindAt(screen);
    if (!s) {
        onNothingSelected.Raise(screen);
        return nullptr;
    }
    // Select runs listeners that may destroy the item; the Ref then yields null rather than a
    // dangling pointer.
    Ref<Selectable> keep(s);
    Select(*s);
    return keep.get();
}

void FingerSelector::Select(Selectable& s) {
    Ref<Selectable> keep(&s);
    // Walks a copy, since Deselect may run code that changes selected_. The item being selected is
    // skipped, so choosing it again does not toggle it off.
    for (auto& r : std::vector<Ref<Selectable>>(selected_))
        if (r && r.get() != &s) r->Deselect();
    selected_.clear();
    if (!keep) return;
    selected_.push_back(keep);
    // An item that is already selected is listed again without a second Select or onSelected.
    if (!s.isSelected()) {
        s.Select();
        if (keep) onSelected.Raise(s);
    }
}

void FingerSelector::DeselectAll() {
    std::vector<Ref<Selectable>> was;
    // Emptied before the loop, so anything called by Deselect already sees no selection.
    was.swap(selected_);
    for (auto& r : was)
        if (r) r->Deselect();
}

bool FingerSelector::AnySelected() const {
    // An item can be deselected directly and still be listed, so its own state is checked too.
    for (auto& r : selected_)
        if (r && r->isSelected()) return true;
    return false;
}

std::vector<Selectable*> FingerSelector::selected() const {
    std::vector<Selectable*> out;
    for (auto& r : selected_)
        if (r && r->isSelected()) out.push_back(r.get());
    return out;
}

}  // namespace hc::input
