/*
 * Draws UI trees and finds what lies under a pixel, for canvases laid over the screen and canvases
 * standing in the world. Enabling a canvas puts it in the UiService list and, in overlay mode, in
 * the render service too; disabling or destroying it takes it out again. Drawing and raycasting
 * both refresh the layout, then walk the objects depth first with matching rules for inactive
 * objects, nested canvases and masks, so a change to one walk usually needs its twin in the other.
 * RaycastAll sorts the listed canvases and joins their hits, topmost first.
 */
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/RectMask.h"

namespace hc::ui {
namespace {

bool Enabled(const Component* c) {
    return c && c->enabled();
}

// The test against `self` is there because each walk starts at the canvas's own object, which must
// not be skipped. A nested canvas that is disabled does not count, so the canvas above takes its
// subtree over.
bool OwnCanvas(const SceneObject& o, const Canvas* self) {
    const Canvas* c = o.GetComponent<Canvas>();
    return c && c != self && c->enabled();
}

// Where a world-space ray meets the z = 0 plane of `t`'s local space.
std::optional<Vec2> HitPlane(const Transform& t, glm::dvec3 origin, glm::dvec3 dir) {
    // The origin goes in with w = 1 and the direction with w = 0, so translation moves only the
    // origin. `dir` needs no unit length, since s counts in multiples of it: o.z = -2 and d.z = 4
    // give s = 0.5, half of `dir` along.
    const DMat4 inv = glm::inverse(t.DWorldMatrix());
    const glm::dvec3 o = glm::dvec3(inv * glm::dvec4(origin, 1.0));
    const glm::dvec3 d = glm::dvec3(inv * glm::dvec4(dir, 0.0));
    // A ray parallel to the plane has no single hit, and the division below would blow up.
    if (std::fabs(d.z) < 1e-12) return std::nullopt;
    const double s = -o.z / d.z;
    const glm::dvec3 p = o + d * s;
    return Vec2(float(p.x), float(p.y));
}

}  // namespace

float ExpandScaleFactor(Vec2 screen, Vec2 ref) {
    // Written as negated tests so that NaN also falls back to 1. The result is always above zero
    // for finite sizes, which lets callers divide by it. A 540 × 1920 screen against 1080 × 1920
    // gives min(0.5, 1) = 0.5, hence a canvas of 1080 × 3840 units.
    if (!(ref.x > 0) || !(ref.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1.f;
    return std::min(screen.x / ref.x, screen.y / ref.y);
}

RectTransform& Canvas::rectTransform() {
    RectTransform* rt = sceneObject().GetComponent<RectTransform>();
    if (!rt) rt = sceneObject().AddComponent<RectTransform>();
    return *rt;
}

void Canvas::SetRenderMode(RenderMode mode) {
    if (mode == mode_) return;
    Unregister();
    mode_ = mode;
    // Register reads mode_ to decide on the overlay list, so it has to follow the assignment. An
    // inactive canvas stays unlisted until OnEnable.
    if (isActiveAndEnabled()) Register();
}

void Canvas::SetScreenSize(Vec2 pixels) {
    screen_ = pixels;
    UpdateLayout();
}

float Canvas::scaleFactor() const {
    if (mode_ != RenderMode::ScreenSpaceOverlay) return 1.f;
    const CanvasScaler* s = sceneObject().GetComponent<CanvasScaler>();
    return Enabled(s) ? s->ScaleFactorFor(screen_) : 1.f;
}

Vec2 Canvas::canvasSize() {
    return rectTransform().rect().size();
}

void Canvas::UpdateLayout() {
    if (mode_ != RenderMode::ScreenSpaceOverlay) return;
    // No size has been set yet, as when a raycast comes before the first draw: take the render
    // service's. If that is empty too, the layout is left as it was.
    if (screen_.x <= 0 || screen_.y <= 0) {
        if (Engine* e = Engine::CurrentOrNull())
            if (RenderService* rs = e->FindService<RenderService>())
                screen_ = Vec2(float(rs->pixelWidth()), float(rs->pixelHeight()));
    }
    if (screen_.x <= 0 || screen_.y <= 0) return;
    const float f = scaleFactor();
    RectTransform& rt = rectTransform();
    rt.sizeDelta = screen_ / f;
    // Position is in pixels while sizeDelta is in canvas units. Placing the pivot at its own
    // fraction of the screen puts the lower left corner at (0, 0): a pivot of 0.5 on 540 × 1920
    // sits at (270, 960).
    rt.anchoredPosition3D = Vec3(rt.pivot * screen_, 0.f);
    transform().SetLocalRotation(Quat(1, 0, 0, 0));
    transform().SetLocalScale(Vec3(f, f, f));
}

std::optional<Vec2> Canvas::WorldToCanvas(const Camera& camera, const Vec3& world) const {
    const glm::dvec3 s = camera.WorldToScreenPoint(glm::dvec3(world));
    if (s.z < 0) return std::nullopt;
    return ScreenToCanvas(Vec2(float(s.x), float(s.y)));
}

Camera* Canvas::RaycastCamera() const {
    if (Camera* c = worldCamera.get()) return c;
    return Camera::main();
}

std::optional<Vec2> Canvas::ScreenToLocal(const RectTransform& element, Vec2 px) const {
    // Overlay elements already have pixel world coordinates, so the ray starts at the pixel and
    // runs straight along z without a camera.
    if (mode_ == RenderMode::ScreenSpaceOverlay)
        return HitPlane(element.transform(), {px.x, px.y, -1.0}, {0, 0, 1});
    const Camera* cam = RaycastCamera();
    if (!cam) return std::nullopt;
    // Two points under the same pixel, on the near and far planes, give a ray that suits
    // perspective and orthographic cameras alike.
    const glm::dvec3 a = cam->ScreenToWorldPoint(glm::dvec3(px.x, px.y, cam->nearClipPlane));
    const glm::dvec3 b = cam->ScreenToWorldPoint(glm::dvec3(px.x, px.y, cam->farClipPlane));
    return HitPlane(element.transform(), a, b - a);
}

void Canvas::Register() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return;
    e->Service<UiService>().Add(this);
    // The flag keeps the canvas from being added to the overlays twice; UiService::Add does its
    // own duplicate check.
    if (mode_ == RenderMode::ScreenSpaceOverlay && !overlayRegistered_) {
        e->Service<RenderService>().AddOverlay(this);
        overlayRegistered_ = true;
    }
}

// Disabling and destroying both end here, so a repeated call has to be harmless: removing an
// unlisted canvas changes nothing, and the cleared flag prevents a second RemoveOverlay.
void Canvas::Unregister() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return;
    if (UiService* ui = e->FindService<UiService>()) ui->Remove(this);
    if (overlayRegistered_)
        if (RenderService* rs = e->FindService<RenderService>()) rs->RemoveOverlay(this);
    overlayRegistered_ = false;
}

void Canvas::OnEnable() {
    // Creates the rectangle up front, because worldBounds is const and can only report nullopt
    // when there is none.
    rectTransform();
    Register();
    // Controls on a canvas need the pointer event system; make sure there is one.
    Engine::Current().Service<PointerEventSystem>();
}
void Canvas::OnDisable() {
    Unregister();
}
void Canvas::OnDestroy() {
    Unregister();
}

void Canvas::DrawOverlay(DrawContext& context) {
    if (mode_ != RenderMode::ScreenSpaceOverlay) return;
    SetScreenSize(Vec2(float(context.width()), float(context.height())));
    DrawTree(context);
}

void Canvas::Draw(DrawContext& context) {
    if (mode_ != RenderMode::WorldSpace) return;
    DrawTree(context);
}

std::optional<WorldBounds> Canvas::worldBounds() const {
    const RectTransform* rt = sceneObject().GetComponent<RectTransform>();
    if (!rt || mode_ != RenderMode::WorldSpace) return std::nullopt;
    const Rect r = rt->rect();
    return WorldBounds::Around(transform().DWorldMatrix(), {r.x, r.y},
                               {r.x + r.width, r.y + r.height});
}

namespace {

// `alpha` is passed by value, so a group's factor reaches its own subtree but not its siblings.
// Each early return comes before the scissor push, which keeps pushes and pops paired.
void DrawNode(SceneObject& o, UiPainter& painter, float alpha, const Canvas* self) {
    if (!o.activeInHierarchy()) return;
    if (OwnCanvas(o, self)) return;
    const CanvasGroup* group = o.GetComponent<CanvasGroup>();
    if (Enabled(group)) alpha *= std::clamp(group->alpha, 0.f, 1.f);
    if (alpha <= 0) return;
    const RectMask* mask = o.GetComponent<RectMask>();
    const RectTransform* rt = o.GetComponent<RectTransform>();
    bool pushed = false;
    if (Enabled(mask) && rt) {
        const auto box = painter.ScreenRect(o.transform().DWorldMatrix(), rt->rect(), false);
        // No screen box for the mask means nothing below it is drawn either.
        if (!box) return;
        painter.context().PushScissor(*box);
        pushed = true;
    }
    for (Graphic* g : o.GetComponents<Graphic>()) {
        if (!g->enabled()) continue;
        // Set again for each graphic because one painter is shared by the whole walk and is handed
        // to DrawGraphic by reference.
        painter.alpha = alpha;
        g->DrawGraphic(painter);
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) DrawNode(*o.GetChild(i), painter, alpha, self);
    if (pushed) painter.context().PopScissor();
}

}  // namespace

void Canvas::DrawTree(DrawContext& context) {
    if (!isActiveAndEnabled()) return;
    UpdateLayout();
    UiPainter painter(context);
    DrawNode(sceneObject(), painter, 1.f, this);
}

void Canvas::Raycast(Vec2 px, std::vector<Graphic*>& out) {
    if (!isActiveAndEnabled()) return;
    UpdateLayout();
    std::vector<Graphic*> hits;  // in draw order
    std::vector<const RectTransform*> masks;
    // The lambda receives itself as `self` in order to recurse. Group alpha plays no part in this
    // walk; only blocksRaycasts removes a subtree from it.
    auto visit = [&](auto&& self, SceneObject& o) -> void {
        if (!o.activeInHierarchy() || OwnCanvas(o, this)) return;
        const CanvasGroup* group = o.GetComponent<CanvasGroup>();
        if (Enabled(group) && !group->blocksRaycasts) return;
        const RectTransform* rt = o.GetComponent<RectTransform>();
        const RectMask* mask = o.GetComponent<RectMask>();
        const bool masked = Enabled(mask) && rt;
        // Pushed before the test, so a mask also limits the graphics on its own object. The stack
        // holds the enabled masks from the canvas root down to here.
        if (masked) masks.push_back(rt);
        bool inside = true;
        for (const RectTransform* m : masks) {
            const auto local = ScreenToLocal(*m, px);
            if (!local || !m->rect().Contains(*local)) inside = false;
        }
        if (inside && rt)
            for (Graphic* g : o.GetComponents<Graphic>()) {
                if (!g->enabled() || !g->raycastTarget) continue;
                const auto local = ScreenToLocal(*rt, px);
                if (local && g->HitTestLocal(*local)) hits.push_back(g);
            }
        // Children outside a mask cannot be hit: skip the walk below it.
        if (inside || !masked)
            for (size_t i = 0; i < o.ChildCount(); ++i) self(self, *o.GetChild(i));
        if (masked) masks.pop_back();
    };
    visit(visit, sceneObject());
    // Later-drawn graphics cover earlier ones, so the draw order is reversed. Appending keeps the
    // hits of canvases already visited in front.
    out.insert(out.end(), hits.rbegin(), hits.rend());
}

// New canvases go to the end, so the list runs in registration order, which RaycastAll uses to
// settle ties. Disabling and enabling a canvas moves it to the back.
void UiService::Add(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
        canvases_.push_back(canvas);
}

void UiService::Remove(Canvas* canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

std::vector<Graphic*> RaycastAll(Vec2 px) {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return {};
    return RaycastAll(*e, px);
}

std::vector<Graphic*> RaycastAll(Engine& engine, Vec2 px) {
    std::vector<Graphic*> out;
    UiService* ui = engine.FindService<UiService>();
    if (!ui) return out;
    // A copy, because sorting the service's own list would lose the registration order.
    std::vector<Canvas*> order = ui->canvases();
    // Topmost first: overlays over world canvases; then later-drawn first. The stable sort on
    // the reversed list keeps later-enabled canvases first among equals, as they draw later.
    std::reverse(order.begin(), order.end());
    std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
        const bool ao = a->renderMode() == RenderMode::ScreenSpaceOverlay;
        const bool bo = b->renderMode() == RenderMode::ScreenSpaceOverlay;
        if (ao != bo) return ao;
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer > b->sortingLayer;
        return a->sortingOrder > b->sortingOrder;
    });
    for (Canvas* c : order) {
        // A nested canvas is walked by itself, never by the canvas above it.
        c->Raycast(px, out);
    }
    return out;
}

}  // namespace hc::ui
