// Hit areas, selection state, and the finger selector's choice of the topmost item.
#include "engine/input/Selectable.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/FingerSelector.h"
#include "engine/input/InputService.h"

namespace hc::input {

HitArea HitArea::Circle(Vec2 centre, float radius) {
    HitArea h;
    h.kind = Kind::Circle;
    h.centre = centre;
    h.radius = radius;
    return h;
}

HitArea HitArea::Box(Rect box) {
    HitArea h;
    h.kind = Kind::Box;
    h.box = box;
    return h;
}

HitArea HitArea::Art(std::shared_ptr<const vector::VectorArt> art, float unitsPerArtUnit) {
    HitArea h;
    h.kind = Kind::Art;
    if (!art || !art->Ok()) {
        Log::Warning("Selectable hit area: the vector art is missing or failed to load" +
                     std::string(art ? " (" + art->Name() + ": " + art->Error() + ")" : ""));
    } else {
        const vector::Rect vb = art->ViewBox().Empty() ? art->Bounds() : art->ViewBox();
        h.artOrigin = Vec2(float((vb.minX + vb.maxX) * 0.5), float((vb.minY + vb.maxY) * 0.5));
    }
    h.art = std::move(art);
    h.unitsPerArtUnit = unitsPerArtUnit;
    return h;
}

bool HitArea::Contains(Vec2 p) const {
    switch (kind) {
        case Kind::Circle:
            return glm::distance(p, centre) <= radius;
        case Kind::Box:
            return box.Contains(p);
        case Kind::Art: {
            if (!art || !art->Ok() || unitsPerArtUnit == 0) return false;
            const vector::Point a{double(artOrigin.x) + double(p.x) / unitsPerArtUnit,
                                  double(artOrigin.y) - double(p.y) / unitsPerArtUnit};
            return art->HitTest(a);
        }
        case Kind::None:
            return false;
    }
    return false;
}

Rect HitArea::LocalBounds() const {
    switch (kind) {
        case Kind::Circle:
            return {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
        case Kind::Box:
            return box;
        case Kind::Art: {
            if (!art || !art->Ok()) return {};
            const vector::Rect b = art->Bounds();
            if (b.Empty()) return {};
            const float x0 = float(b.minX - artOrigin.x) * unitsPerArtUnit;
            const float x1 = float(b.maxX - artOrigin.x) * unitsPerArtUnit;
            const float y0 = float(artOrigin.y - b.maxY) * unitsPerArtUnit;
            const float y1 = float(artOrigin.y - b.minY) * unitsPerArtUnit;
            return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        }
        case Kind::None:
            return {};
    }
    return {};
}

void Selectable::Select() {
    if (selected_) return;
    selected_ = true;
    onSelected.Raise(*this);
}

void Selectable::Deselect() {
    if (!selected_) return;
    selected_ = false;
    onDeselected.Raise(*this);
}

// ---- FingerSelector ----

namespace {
struct Candidate {
    Selectable* s;
    bool exact;
    int order;
    float depth;
    size_t sceneIndex;
};
}  // namespace

void FingerSelector::ListenTo(TapDetector& detector) {
    connections_.push_back(
        detector.onTap.Connect([this](const Finger& f) { SelectScreenPosition(f); }));
}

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
        auto toScreen = [&](Vec3 w) {
            return cam ? cam->WorldToScreenPoint(w) : Vec3(w.x, w.y, w.z);
        };
        const Vec3 world = cam ? cam->ScreenToPlane(screen, z) : Vec3(screen, z);
        const Vec3 local = t.InverseTransformPoint(world);
        bool exact = s->hitArea.Contains(Vec2(local));
        bool nearby = false;
        if (!exact && minPixels > 0) {
            const Rect b = s->hitArea.LocalBounds();
            if (b.width > 0 || b.height > 0) {
                const std::array<Vec2, 4> corners{b.min(), Vec2(b.x, b.y + b.height), b.max(),
                                                  Vec2(b.x + b.width, b.y)};
                Vec2 lo(1e30f), hi(-1e30f);
                for (Vec2 c : corners) {
                    const Vec2 p(toScreen(t.TransformPoint(Vec3(c, 0.f))));
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                const Vec2 size = hi - lo;
                if (size.x < minPixels || size.y < minPixels) {
                    const Vec2 c = (lo + hi) * 0.5f;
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
    Ref<Selectable> keep(s);
    Select(*s);
    return keep.get();
}

void FingerSelector::Select(Selectable& s) {
    Ref<Selectable> keep(&s);
    for (auto& r : std::vector<Ref<Selectable>>(selected_))
        if (r && r.get() != &s) r->Deselect();
    selected_.clear();
    if (!keep) return;
    selected_.push_back(keep);
    if (!s.isSelected()) {
        s.Select();
        if (keep) onSelected.Raise(s);
    }
}

void FingerSelector::DeselectAll() {
    std::vector<Ref<Selectable>> was;
    was.swap(selected_);
    for (auto& r : was)
        if (r) r->Deselect();
}

bool FingerSelector::AnySelected() const {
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
