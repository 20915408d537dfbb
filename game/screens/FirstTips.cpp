#include "game/screens/FirstTips.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "game/framework/Events.h"
#include "game/framework/LocalStorage.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelView.h"
#include "game/overlay/HighlightUI.h"
#include "game/overlay/HighlightUIText.h"
#include "game/screens/Game.h"

namespace hc::game {

namespace {

bool Shown(const SceneObject* o) {
    return o && o->activeInHierarchy();
}

bool Within(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

Vec2 CentreOf(SceneObject& o) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) return Vec2(o.transform().position());
    const auto c = rt->GetWorldCorners();
    return Vec2(c[0] + c[2]) * 0.5f;
}

}  // namespace

bool FirstTips::WasShown(const std::string& key) {
    return IsFlagSet(Engine::Current().store().GetInt(key, 0));
}

void FirstTips::OnEnable() {
    buttonDown_ = Events::ButtonDown.Add(this, &FirstTips::OnButtonDown);
}

void FirstTips::OnDisable() {
    buttonDown_ = {};
}

float FirstTips::Scale() const {
    const Vec2 screen = HighlightUI::ScreenPixels();
    return screen.x > 0 && screen.y > 0 ? ui::ExpandScaleFactor(screen, {1080, 1920}) : 1.f;
}

bool FirstTips::Calm(SceneObject& target) const {
    const Game* hud = game.get();
    if (!hud || !Shown(&hud->sceneObject()) || !Shown(&target)) return false;
    const LevelCreator* d = levelCreator.get();
    const LevelView* view = d ? d->levelView.get() : nullptr;
    if (!d || d->isLoading || d->isZoomByTap || !view || !view->isInit) return false;
    if (view->IsComplete || view->hintItem || Shown(view->startUI.get())) return false;
    for (const auto& star : d->starEffects)
        if (Shown(star.get())) return false;
    Engine& engine = Engine::Current();
    // Nothing over the button: a popup, the quest board, the loading cover or another screen
    // would be what a touch there reaches first.
    const SceneObject* top = engine.Service<ui::PointerEventSystem>().TopmostAt(CentreOf(target));
    return top && Within(top, &target);
}

void FirstTips::OnUpdate() {
    if (showing_ >= 0) {
        if (!HighlightUI::IsShowing()) {
            showing_ = -1;  // the overlay went without its callback
            dismissing_ = false;
        } else if (size_t(showing_) >= tips.size() || !Shown(tips[size_t(showing_)].target.get())) {
            // The button went away under the tip (the HUD closed): the tip goes with it.
            DismissTip();
        }
        return;
    }
    int next = -1;
    knownShown_.resize(tips.size(), false);
    for (size_t i = 0; i < tips.size() && next < 0; ++i) {
        const Tip& tip = tips[i];
        if (!tip.target || knownShown_[i]) continue;
        if (!Shown(tip.target.get()) || (tip.ready && !tip.ready())) continue;
        // The store is asked only for a tip that is due, and a flag once set stays set.
        if (WasShown(tip.key))
            knownShown_[i] = true;
        else
            next = int(i);
    }
    if (next < 0 || !Calm(*tips[size_t(next)].target)) {
        calm_ = 0;
        return;
    }
    Engine& engine = Engine::Current();
    calm_ += engine.time().unscaledDeltaTime;
    // Never in the middle of a touch: a drag or a pinch goes on undisturbed.
    if (calm_ >= kCalmSeconds && engine.Service<input::InputService>().fingers().empty())
        ShowTip(next);
}

void FirstTips::ShowTip(int index) {
    Tip& tip = tips[size_t(index)];
    SceneObject* target = tip.target.get();
    auto* rt = target ? target->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    Engine::Current().store().SetInt(tip.key, 1);
    calm_ = 0;
    showing_ = index;
    dismissing_ = false;
    const float scale = Scale();
    Options options = look;
    // As much room as asked for around the button, but never past the screen's edge.
    const Rect box = HighlightUI::GetUIBounds(*rt);
    const Vec2 screen = HighlightUI::ScreenPixels();
    const float pad = paddingUnits * scale;
    options.padding =
        Padding(std::clamp(screen.y - box.y - box.height, 0.f, pad), std::clamp(box.y, 0.f, pad),
                std::clamp(box.x, 0.f, pad), std::clamp(screen.x - box.x - box.width, 0.f, pad));
    Ref<FirstTips> self(this);
    options.dismissAction = [self] {
        if (!self) return;
        self->showing_ = -1;
        self->dismissing_ = false;
        self->calm_ = 0;
    };
    if (ui::Label* t = textTemplate.get()) t->fontSize = textUnits * scale;
    HighlightUI::ShowForUI(*rt, options);
    HighlightUIText::Show(tip.text);
    if (HighlightUI* overlay = HighlightUI::Instance())
        if (SceneObject* text = overlay->sceneObject().FindChild(HighlightUIText::kTextName))
            FitText(*text, scale);
    Log::Info("Tip shown: " + tip.key);
}

void FirstTips::FitText(SceneObject& text, float scale) const {
    auto* label = text.GetComponent<ui::Label>();
    auto* rt = text.GetComponent<RectTransform>();
    if (!label || !rt) return;
    // The text was copied from the template once; the screen may have changed size since.
    label->fontSize = textUnits * scale;
    // A little air between the text and the window's soft edge.
    const float m = textGapUnits * scale;
    Vec2 shift{0.f}, shrink{0.f};
    switch (label->alignment) {
        case ui::TextAnchor::MiddleRight:
            shift = {-m / 2, 0}, shrink = {m, 0};
            break;
        case ui::TextAnchor::MiddleLeft:
            shift = {m / 2, 0}, shrink = {m, 0};
            break;
        case ui::TextAnchor::UpperCenter:
            shift = {0, -m / 2}, shrink = {0, m};
            break;
        case ui::TextAnchor::LowerCenter:
            shift = {0, m / 2}, shrink = {0, m};
            break;
        default:
            break;
    }
    rt->SetAnchoredPosition(rt->anchoredPosition() + shift);
    rt->sizeDelta = glm::max(rt->sizeDelta - shrink, Vec2(0.f));
}

void FirstTips::OnButtonDown() {
    // Only the highlighted button can be pressed while a tip shows: the touch answers the tip.
    if (showing_ >= 0) DismissTip();
}

void FirstTips::DismissTip() {
    // Once: a second call would cut the fade out short.
    if (dismissing_ || !HighlightUI::IsShowing()) return;
    // Already fading out (a touch on the dim came first).
    if (HighlightUI* h = HighlightUI::Instance(); h->fadeAnimationEndAction) return;
    dismissing_ = true;
    HighlightUI::Dismiss(true);
}

}  // namespace hc::game
