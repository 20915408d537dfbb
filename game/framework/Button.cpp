/*
 * Turns pointer events into button behaviour. The overloads that take event data are the entry
 * points: they stop when interactions are off and otherwise call the step of the same name, and
 * down, up and click also notify the global Events unless disableStaticHandlers is set. Down, up
 * and click steps fire the button's own event first, then change sprite and scale. A press can
 * also shift the child objects, which the exit and up steps undo.
 */
#include "game/framework/Button.h"

#include "game/framework/Events.h"

namespace hc::game {

void Button::OnCreate() {
    // Pointer events reach buttons only while the event system runs.
    Engine::Current().Service<ui::PointerEventSystem>();
}

// --- pointer entry points ----------------------------------------------------------------------

void Button::OnPointerDown(ui::PointerEventData&) {
    // Set before the interactable test, so a press that began while interactions were off still
    // counts as held if they are turned on before release; enter, exit and move steps can then
    // run.
    active = true;
    if (!IsInteractable()) return;
    OnPointerDown();
    if (!disableStaticHandlers) Events::OnButtonDown();
}

void Button::OnPointerUp(ui::PointerEventData&) {
    active = false;
    if (!IsInteractable()) return;
    OnPointerUp();
    if (!disableStaticHandlers) Events::OnButtonUp();
}

void Button::OnPointerClick(ui::PointerEventData&) {
    if (!IsInteractable()) return;
    OnPointerClick();
    if (!disableStaticHandlers) Events::OnButtonClicked();
}

void Button::OnPointerEnter(ui::PointerEventData&) {
    if (active && IsInteractable()) OnPointerEnter();
}

void Button::OnPointerExit(ui::PointerEventData&) {
    if (active && IsInteractable()) OnPointerExit();
}

void Button::OnSelect(ui::PointerEventData&) {
    if (IsInteractable()) OnSelect();
}

void Button::OnUpdate() {
    // Runs the move step on each update while the press is held, whether or not the pointer has
    // moved.
    if (active && IsInteractable()) OnPointerMove();
}

void Button::OnApplicationFocus(bool focused) {
    // The engine has no separate button control whose pressed look would need clearing; a lost
    // focus cancels the press through the pointer event system, which sends this button its up.
    (void)focused;
}

// --- state steps -------------------------------------------------------------------------------

void Button::OnPointerDown() {
    pointerDown.Invoke();
    OnPointerDownSprites();
    OnPointerDownScale();
    if (isDependentContent) {
        MoveContent(contentOffset);
        isContentMoved = true;
    }
}

void Button::OnPointerUp() {
    pointerUp.Invoke();
    OnPointerUpSprites();
    OnPointerUpScale();
    ShiftBack();
}

void Button::OnPointerClick() {
    pointerClick.Invoke();
    OnPointerClickSprites();
    OnPointerClickScale();
}

void Button::OnPointerEnter() {
    OnPointerEnterSprites();
    OnPointerEnterScale();
}

void Button::OnPointerExit() {
    OnPointerExitSprites();
    OnPointerExitScale();
    ShiftBack();
}

void Button::OnPointerMove() {
    pointerMove.Invoke();
}

void Button::OnSelect() {}

void Button::ShiftBack() {
    // Both exit and up come here, and the flag lets only the first of them after a press undo the
    // shift. With an offset of (0, -4, 0), exit moves the children up by 4 and a later up leaves
    // them there.
    if (isDependentContent && isContentMoved) {
        MoveContent(-contentOffset);
        isContentMoved = false;
    }
}

void Button::MoveContent(Vec3 offset) {
    // Copies the child list first, so the loop does not walk the object's own list while it moves
    // things; each reference is tested before use.
    std::vector<Ref<SceneObject>> children;
    for (auto& c : sceneObject().children()) children.emplace_back(c.get());
    for (auto& c : children)
        if (c) c->transform().SetLocalPosition(c->transform().localPosition() + offset);
}

// --- sprites -----------------------------------------------------------------------------------

void Button::SetSprite(std::shared_ptr<Sprite> sprite) {
    buttonSprites.onEnabled = sprite;
    Node::SetSprite(std::move(sprite));
}

void Button::OnPointerEnterSprites() {
    if (buttonSprites.onPointerEnter) SetSprite(buttonSprites.onPointerEnter);
}

void Button::OnPointerExitSprites() {
    SetSprite(buttonSprites.onPointerExit ? buttonSprites.onPointerExit : buttonSprites.onEnabled);
}

void Button::OnPointerDownSprites() {
    if (buttonSprites.onPointerDown) SetSprite(buttonSprites.onPointerDown);
}

void Button::OnPointerUpSprites() {
    SetSprite(buttonSprites.onPointerUp ? buttonSprites.onPointerUp : buttonSprites.onEnabled);
}

void Button::OnPointerClickSprites() {
    if (buttonSprites.onPointerClick) SetSprite(buttonSprites.onPointerClick);
}

void Button::OnSelectSprites() {
    if (buttonSprites.onSelect) SetSprite(buttonSprites.onSelect);
}

// --- scale -------------------------------------------------------------------------------------

void Button::PlayScale(const ButtonScaleParameter& p) {
    // A scale of 0 means this state has no animation; one that is already running is left alone.
    if (p.scale == 0) return;
    // A new press restarts the animation instead of stacking a second one.
    StopTween(kButtonAnimation, false);
    Sequence(Scale(p.time, p.scale), Name(kButtonAnimation));
}

void Button::OnPointerEnterScale() {
    PlayScale(buttonScale.onPointerEnter);
}
void Button::OnPointerExitScale() {
    PlayScale(buttonScale.onPointerExit);
}
void Button::OnPointerDownScale() {
    PlayScale(buttonScale.onPointerDown);
}
void Button::OnPointerUpScale() {
    PlayScale(buttonScale.onPointerUp);
}
void Button::OnPointerClickScale() {
    PlayScale(buttonScale.onPointerClick);
}
void Button::OnSelectScale() {
    PlayScale(buttonScale.onSelect);
}

// --- interactions ------------------------------------------------------------------------------

void Button::OnInteractionsEnable() {
    if (buttonSprites.onEnabled) SetSprite(buttonSprites.onEnabled);
    // Writes the flag on the first Button of the object, which may not be this one when several
    // are attached; SetInteractions has already set this one.
    if (Button* first = sceneObject().GetComponent<Button>()) first->interactable = true;
}

void Button::OnInteractionsDisable() {
    if (buttonSprites.onDisabled) SetSprite(buttonSprites.onDisabled);
    if (Button* first = sceneObject().GetComponent<Button>()) first->interactable = false;
}

void Button::EnableInteractions() {
    SetInteractions(true);
}
void Button::DisableInteractions() {
    SetInteractions(false);
}

void Button::SetInteractions(bool value) {
    // The flag changes before the hook runs, so code called from the hook already sees the new
    // state through IsInteractable.
    interactable = value;
    value ? OnInteractionsEnable() : OnInteractionsDisable();
}

bool Button::IsInteractable() {
    return interactable;
}

void Button::OnMove() {
    // Unlike OnUpdate, this needs no held press.
    if (IsInteractable()) OnPointerMove();
}

}  // namespace hc::game
