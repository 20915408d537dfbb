/*
 * Frames a target by covering the rest of the screen with four coloured bands, plus an optional
 * frame sprite in the middle. The static calls reach one shared overlay through Instance, and each
 * kind of target is reduced to a screen rectangle before the panels are laid out and faded in. A
 * dismissal fades out, and its end action then hides the canvas and may run the callback. Showing
 * and dismissing both finish a running fade first, so fadeAnimation and fadeAnimationEndAction
 * describe one fade at a time.
 */
#include "game/overlay/HighlightUI.h"

#include <algorithm>
#include <array>
#include <cfloat>

#include "engine/core/Log.h"
#include "engine/input/Selectable.h"
#include "engine/render/RenderService.h"
#include "engine/render/Renderer.h"
#include "game/overlay/PointerDownHandler.h"

namespace hc::game {

namespace {

constexpr const char* kTextName = "text";

// The smallest screen box around points already on the screen.
Rect Enclosing(const std::vector<Vec2>& points) {
    // With no points, lo and hi would keep their FLT_MAX starting values and give a meaningless
    // box.
    if (points.empty()) return {};
    Vec2 lo(FLT_MAX), hi(-FLT_MAX);
    for (const Vec2& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

// ---- the class-level operations ----

SceneObject* HighlightUI::GetInstance() {
    Engine& engine = Engine::Current();
    SceneObject* o = engine.FindObject(kObjectName);
    if (!o) o = CreateObject(kObjectName);
    // A canvas already on the object keeps its own settings and enabled state; only an object
    // without one gets this set-up.
    if (!o->GetComponent<ui::Canvas>()) {
        if (!o->GetComponent<RectTransform>()) o->AddComponent<RectTransform>();
        auto* c = o->AddComponent<ui::Canvas>();
        c->SetRenderMode(ui::RenderMode::ScreenSpaceOverlay);
        // Hidden until a highlight is shown.
        c->SetEnabled(false);
        auto* group = o->AddComponent<ui::CanvasGroup>();
        group->interactable = true;
        group->alpha = 1;
    }
    return o;
}

HighlightUI* HighlightUI::Instance() {
    // An overlay marked for destruction counts as gone, even while its reference still resolves.
    if (HighlightUI* h = instance_.get(); h && !h->IsDestroyMarked()) return h;
    if (!Engine::CurrentOrNull()) return nullptr;
    SceneObject* o = GetInstance();
    HighlightUI* h = o->GetComponent<HighlightUI>();
    if (!h) h = o->AddComponent<HighlightUI>();
    h->canvas = Ref<ui::Canvas>(o->GetComponent<ui::Canvas>());
    instance_ = Ref<HighlightUI>(h);
    return h;
}

void HighlightUI::ShowFor3DObject(Transform& t, BoundsMode mode, std::optional<Options> options) {
    if (HighlightUI* h = Instance())
        h->DoShowFor3DObject(t, mode, options.value_or(defaultOptions));
}

void HighlightUI::ShowForUI(RectTransform& rt, std::optional<Options> options) {
    if (HighlightUI* h = Instance()) h->DoShowForUI(rt, options.value_or(defaultOptions));
}

void HighlightUI::ShowForFixedRect(const Rect& rect, std::optional<Options> options) {
    if (HighlightUI* h = Instance()) h->DoShowForScreenRect(rect, options.value_or(defaultOptions));
}

void HighlightUI::Dismiss(bool runDismissCallback) {
    if (HighlightUI* h = Instance()) h->DoDismiss(runDismissCallback);
}

// Asking creates the overlay if there is none; its new canvas starts disabled, so the answer is
// then false.
bool HighlightUI::IsShowing() {
    HighlightUI* h = Instance();
    return h && h->CanvasShowing();
}

game::Padding HighlightUI::Padding() {
    HighlightUI* h = Instance();
    return h ? h->padding() : game::Padding{};
}

Vec2 HighlightUI::ScreenPixels() {
    if (Engine* e = Engine::CurrentOrNull())
        if (RenderService* rs = e->FindService<RenderService>())
            return Vec2(float(rs->pixelWidth()), float(rs->pixelHeight()));
    return Vec2(0.f);
}

// ---- bounds on the screen ----

Rect HighlightUI::GetTransformBounds(Transform& t, BoundsMode mode, const Camera* camera) {
    if (!camera) camera = Camera::main();
    const Vec3 centre = t.position();
    // The starting box is one unit on each side around the position. It stands when the chosen
    // component is missing or its bounds are empty.
    Vec3 lo = centre - Vec3(0.5f), hi = centre + Vec3(0.5f);
    SceneObject& o = t.sceneObject();
    if (mode == BoundsMode::Renderer) {
        // The first renderer with non-empty bounds decides; the bounds of several renderers are
        // not merged.
        for (Renderer* r : o.GetComponents<Renderer>())
            if (auto b = r->worldBounds(); b && !b->Empty()) {
                lo = Vec3(float(b->min.x), float(b->min.y), centre.z);
                hi = Vec3(float(b->max.x), float(b->max.y), centre.z);
                break;
            }
    } else if (auto* sel = o.GetComponent<input::Selectable>()) {
        // The touch library's hit area is what stands for a collider here.
        const Rect local = sel->hitArea.LocalBounds();
        if (local.width > 0 && local.height > 0) {
            // The hit area is in the object's own space, so the world matrix must be applied
            // before its extremes can be compared with world positions.
            const auto b = WorldBounds::Around(t.DWorldMatrix(), {local.x, local.y},
                                               {local.x + local.width, local.y + local.height});
            lo = Vec3(float(b.min.x), float(b.min.y), centre.z);
            hi = Vec3(float(b.max.x), float(b.max.y), centre.z);
        }
    }
    if (!camera) {
        Log::Warning("HighlightUI: no camera sees " + o.name() + "; nothing to frame");
        return {};
    }
    std::vector<Vec2> points;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the corner: i = 5 (binary 101) gives hi.x, lo.y, hi.z. All
        // eight are projected because the camera's view decides which ones end up outermost.
        const Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        points.push_back(Vec2(camera->WorldToScreenPoint(corner)));
    }
    return Enclosing(points);
}

Rect HighlightUI::GetUIBounds(RectTransform& rt) {
    const auto corners = rt.GetWorldCorners();
    ui::Canvas* owner = nullptr;
    for (SceneObject* o = &rt.sceneObject(); o && !owner; o = o->parent())
        owner = o->GetComponent<ui::Canvas>();
    const Camera* camera = nullptr;
    // Only corners on a world-space canvas go through a camera; in the other modes they are taken
    // as screen points already.
    if (owner && owner->renderMode() == ui::RenderMode::WorldSpace) camera = owner->RaycastCamera();
    std::vector<Vec2> points;
    for (const Vec3& c : corners)
        points.push_back(camera ? Vec2(camera->WorldToScreenPoint(c)) : Vec2(c));
    return Enclosing(points);
}

// ---- panels and options ----

SceneObject* HighlightUI::GetPanel(const std::string& name) {
    const std::string full = kPanelPrefix + name;
    SceneObject* panel = sceneObject().FindChild(full);
    if (!panel) {
        panel = CreateObject(full, &sceneObject());
        panel->AddComponent<RectTransform>();
    }
    SetupPanel(*panel, name);
    return panel;
}

void HighlightUI::SetupPanel(SceneObject& panel, const std::string& name) {
    auto* image = panel.GetComponent<ui::Image>();
    if (!image) {
        image = panel.AddComponent<ui::Image>();
        image->raycastTarget = true;
    }
    auto* handler = panel.GetComponent<PointerDownHandler>();
    if (!handler) handler = panel.AddComponent<PointerDownHandler>();
    // GetPanel repeats this set-up on each call, so the old listener must go first, or one touch
    // would call OnPointerDown several times.
    handler->pointerEvent.RemoveAllListeners();
    Ref<HighlightUI> self(this);
    handler->pointerEvent.AddListener([self] {
        if (self) self->OnPointerDown();
    });
    auto* rt = panel.GetComponent<RectTransform>();
    if (!rt) rt = panel.AddComponent<RectTransform>();
    // This reset is why callers set the position after GetPanel, not before.
    rt->SetAnchoredPosition({0, 0});
    // Each band is anchored along its own screen edge with its pivot there. Its sizeDelta is
    // therefore a thickness across the edge, and a correction to the full length along it.
    if (name == "Top") {
        rt->SetAnchors({0, 1}, {1, 1});
        rt->pivot = {0.5f, 1};
    } else if (name == "Bottom") {
        rt->SetAnchors({0, 0}, {1, 0});
        rt->pivot = {0.5f, 0};
    } else if (name == "Left") {
        rt->SetAnchors({0, 0}, {0, 1});
        rt->pivot = {0, 0.5f};
    } else if (name == "Right") {
        rt->SetAnchors({1, 0}, {1, 1});
        rt->pivot = {1, 0.5f};
    } else if (name == "Center") {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->pivot = {0.5f, 0.5f};
        image->sprite = options.frameSprite;
        image->type = options.frameType;
        image->alphaHitTestMinimumThreshold = kFrameHitAlpha;
        image->SetEnabled(options.frameSprite != nullptr);
    }
}

void HighlightUI::SetOptions(const Options& o) {
    // Stored before any GetPanel call, because SetupPanel reads the frame sprite and type from
    // options.
    options = o;
    Instance();
    if (!canvas) canvas = Ref<ui::Canvas>(sceneObject().GetComponent<ui::Canvas>());
    if (ui::Canvas* c = canvas.get()) c->sortingOrder = options.canvasSortOrder;
    for (const char* name : {"Top", "Bottom", "Left", "Right"})
        if (auto* image = GetPanel(name)->GetComponent<ui::Image>()) image->color = options.color;
    if (options.frameSprite)
        if (auto* image = GetPanel("Center")->GetComponent<ui::Image>())
            image->color = options.color;
}

// ---- showing ----

void HighlightUI::DoShowForScreenRect(const Rect& rect, const Options& o) {
    FastForwardFade();
    // If a fade out was under way, its end action has just hidden the canvas and this is skipped.
    // Otherwise the old highlight is dismissed with its callback, which must happen before
    // SetOptions replaces its dismissAction.
    if (CanvasShowing()) DoDismissImmediate(true);
    SetOptions(o);
    const Vec2 screen = ScreenPixels();
    const float W = screen.x, H = screen.y;
    const game::Padding& p = options.padding;
    // These are the gaps between the screen edges and the padded target, with y counted from the
    // bottom. On a 1000 by 2000 screen, a 200 by 100 rect at (300, 800) with padding 10 gives left
    // 290, bottom 790, top 1090 and right 490.
    const float left = rect.x - p.left;
    const float bottom = rect.y - p.bottom;
    const float top = H - (rect.y + rect.height) - p.top;
    const float right = W - (rect.x + rect.width) - p.right;
    // From here _padding holds the gaps to the screen edges, not the margin given in options.
    _padding = game::Padding(top, bottom, left, right);

    auto size = [this](const char* name, Vec2 sizeDelta, Vec2 position) {
        auto* rt = GetPanel(name)->GetComponent<RectTransform>();
        rt->sizeDelta = sizeDelta;
        rt->SetAnchoredPosition(position);
    };
    // The top and bottom bands span the width; the side bands fill exactly between them.
    size("Top", {0, top}, {0, 0});
    size("Bottom", {0, bottom}, {0, 0});
    // The side bands stretch over the full height, so a negative sizeDelta shortens them. In the
    // example above, 2000 - 1090 - 790 leaves 120, and the shift (790 - 1090) / 2 = -150 moves the
    // middle from 1000 to 850, the target's own.
    size("Left", {left, -top - bottom}, {0, (bottom - top) / 2});
    size("Right", {right, -top - bottom}, {0, (bottom - top) / 2});
    if (options.frameSprite) {
        // The frame is anchored to a single point, so it takes its whole size here: 220 by 120 in
        // the same example, shifted by -100 and -150 from the screen's middle.
        size("Center", {W - left - right, H - top - bottom},
             {(left - right) / 2, (bottom - top) / 2});
    } else if (SceneObject* centre =
                   sceneObject().FindChild(std::string(kPanelPrefix) + "Center")) {
        // Left from a framed highlight: not drawn, and no touches in the window.
        if (auto* image = centre->GetComponent<ui::Image>()) image->SetEnabled(false);
    }

    if (SceneObject* text = sceneObject().FindChild(kTextName)) text->SetActive(false);
    if (ui::Canvas* c = canvas.get()) {
        c->SetEnabled(true);
        c->UpdateLayout();  // the panels stand where they belong before the next frame draws
    }
    // A fade in must end without an action; one left from a dismissal would hide the canvas again.
    fadeAnimationEndAction = nullptr;
    StartFade(true);
}

void HighlightUI::DoShowFor3DObject(Transform& t, BoundsMode mode, const Options& o) {
    const ui::Canvas* c = canvas.get();
    // A null camera here makes GetTransformBounds fall back to the main one.
    const Camera* camera = c ? c->worldCamera.get() : nullptr;
    DoShowForScreenRect(GetTransformBounds(t, mode, camera), o);
}

void HighlightUI::DoShowForUI(RectTransform& rt, const Options& o) {
    DoShowForScreenRect(GetUIBounds(rt), o);
}

// ---- fading and dismissing ----

bool HighlightUI::CanvasShowing() const {
    const ui::Canvas* c = canvas.get();
    return c && c->enabled();
}

void HighlightUI::FastForwardFade() {
    if (!fadeAnimation.IsRunning()) return;
    StopRoutine(fadeAnimation);
    fadeAnimation = {};
    // The action is moved out and the member cleared before the call, so an action that starts
    // another fade does not have its new end action wiped.
    std::function<void()> end = std::move(fadeAnimationEndAction);
    fadeAnimationEndAction = nullptr;
    if (end) end();
}

void HighlightUI::StartFade(bool fadeIn) {
    // Cleared before the start, because the routine can finish inside StartRoutine and its action
    // can begin a newer fade, whose handle must survive.
    fadeAnimation = {};
    RoutineHandle h = StartRoutine(FadeAnimation(fadeIn));
    // A fade of no length has already ended (and may have started another).
    if (h.IsRunning()) fadeAnimation = h;
}

Routine HighlightUI::FadeAnimation(bool fadeIn) {
    Engine& engine = Engine::Current();
    const double start = engine.time().unscaledTime;
    // A negative duration counts as zero; the loop is then skipped, so the division never meets a
    // zero span. With a duration of 0.4 s, a fade out has t = 0.25 and alpha 0.75 after 0.1 s.
    const double end = start + double(std::max(0.f, options.fadeDuration));
    Ref<ui::CanvasGroup> group(canvas ? canvas->sceneObject().GetComponent<ui::CanvasGroup>()
                                      : sceneObject().GetComponent<ui::CanvasGroup>());
    while (engine.time().unscaledTime < end) {
        const double now = engine.time().unscaledTime;
        const float t = std::clamp(float((now - start) / (end - start)), 0.f, 1.f);
        if (group) group->alpha = fadeIn ? t : 1 - t;
        co_await NextFrame();
    }
    // The loop stops before t is sure to have reached 1, so the final alpha is set exactly here.
    if (group) group->alpha = fadeIn ? 1.f : 0.f;
    // The handle is dropped before the action runs, so a show or dismissal made from the action
    // does not try to stop this routine.
    fadeAnimation = {};
    std::function<void()> action = std::move(fadeAnimationEndAction);
    fadeAnimationEndAction = nullptr;
    if (action) action();
}

void HighlightUI::DoDismiss(bool runDismissCallback) {
    if (!CanvasShowing()) return;
    FastForwardFade();
    // A second touch while fading out: the fast-forward has hidden it already.
    if (!CanvasShowing()) return;
    Ref<HighlightUI> self(this);
    // Set before StartFade, because a fade of zero length runs its end action inside that call.
    fadeAnimationEndAction = [self, runDismissCallback] {
        if (!self) return;
        self->fadeAnimation = {};
        self->fadeAnimationEndAction = nullptr;
        self->DoDismissImmediate(runDismissCallback);
    };
    StartFade(false);
}

void HighlightUI::DoDismissImmediate(bool runDismissCallback) {
    if (CanvasShowing()) {
        // The canvas is hidden and the padding cleared before the callback, so a callback that
        // shows the next highlight does not dismiss this one a second time.
        canvas->SetEnabled(false);
        _padding = game::Padding{};
        if (runDismissCallback && options.dismissAction) {
            // A copy is called, since showing another highlight from the callback replaces options
            // while the function is still running.
            const std::function<void()> action = options.dismissAction;
            action();
        }
    } else {
        Log::Warning(kDismissWarning);
        _padding = game::Padding{};
    }
}

void HighlightUI::OnPointerDown() {
    // A dismissal by touch runs the callback too, unlike Dismiss, where the caller chooses.
    if (options.dismissOnClick) DoDismiss(true);
}

}  // namespace hc::game
