/*
 * Listens for key presses only while enabled, and turns a matching one into a click on its
 * object's button after a hit test at the button's centre.
 */
#include "game/framework/KeyShortcut.h"

#include "engine/input/InputService.h"
#include "engine/ui/PointerEvents.h"
#include "game/framework/Button.h"

namespace hc::game {

void KeyShortcut::OnEnable() {
    Node::OnEnable();
    keys_ = Engine::Current().Service<input::InputService>().onKeyDown.Connect(
        [this](int pressed) { OnKey(pressed); });
}

void KeyShortcut::OnDisable() {
    keys_ = Connection();
    Node::OnDisable();
}

bool KeyShortcut::Reachable() {
    auto* button = sceneObject().GetComponent<Button>();
    auto* rect = sceneObject().GetComponent<RectTransform>();
    if (!button || !rect || !sceneObject().activeInHierarchy() || !button->IsInteractable())
        return false;
    auto* pointers = Engine::Current().FindService<ui::PointerEventSystem>();
    if (!pointers) return false;
    const auto corners = rect->GetWorldCorners();  // screen pixels of an overlay canvas
    // Corners 0 and 2 are diagonal opposites, so their mean is the centre: (10, 20) and (110, 60)
    // give (60, 40).
    const Vec2 centre = (Vec2(corners[0]) + Vec2(corners[2])) * 0.5f;
    SceneObject* top = pointers->TopmostAt(centre);
    // The topmost object need not be the button itself, so what counts is which object would
    // handle its click.
    return ui::PointerEventSystem::FindHandler<ui::IPointerClickHandler>(top) == &sceneObject();
}

void KeyShortcut::OnKey(int pressed) {
    if (pressed != key || !Reachable()) return;
    auto* button = sceneObject().GetComponent<Button>();
    ui::PointerEventData click;
    button->OnPointerClick(click);
}

}  // namespace hc::game
