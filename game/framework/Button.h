// The framework button: turns the pointer events on an on-screen element into press feedback
// (sprite swaps, a short scale animation named "button.animation", a shift of its children while
// held), into its own event lists (pointerDown, pointerUp, pointerClick, pointerMove) and into the
// hub's ButtonDown / ButtonUp / ButtonClicked, which the sound manager turns into the tap sound.
// A button that is not interactable ignores pointers, though `active` still follows the finger.
#pragma once

#include <memory>

#include "engine/ui/PointerEvents.h"
#include "game/framework/EventList.h"
#include "game/framework/Node.h"

namespace hc::game {

struct ButtonSprites {
    std::shared_ptr<Sprite> onPointerEnter;
    std::shared_ptr<Sprite> onPointerExit;
    std::shared_ptr<Sprite> onPointerDown;
    std::shared_ptr<Sprite> onPointerUp;
    std::shared_ptr<Sprite> onPointerClick;
    std::shared_ptr<Sprite> onSelect;
    std::shared_ptr<Sprite> onDisabled;
    // Also the button's current normal sprite.
    std::shared_ptr<Sprite> onEnabled;
};

struct ButtonScaleParameter {
    double scale = 0;  // uniform target scale; 0: no animation for that state
    double time = 0;   // seconds
};

struct ButtonScale {
    ButtonScaleParameter onPointerEnter;
    ButtonScaleParameter onPointerExit;
    ButtonScaleParameter onPointerDown;
    ButtonScaleParameter onPointerUp;
    ButtonScaleParameter onPointerClick;
    ButtonScaleParameter onSelect;
};

class Button : public Node,
               public ui::IPointerDownHandler,
               public ui::IPointerUpHandler,
               public ui::IPointerClickHandler,
               public ui::IPointerEnterHandler,
               public ui::IPointerExitHandler,
               public ui::ISelectHandler {
public:
    bool disableStaticHandlers = false;
    bool interactable = true;
    bool active = false;
    ButtonSprites buttonSprites;
    ButtonScale buttonScale;
    EventList pointerClick;
    EventList pointerUp;
    EventList pointerDown;
    EventList pointerMove;
    bool isDependentContent = true;
    Vec3 contentOffset{0.f};
    bool isContentMoved = false;

    // What the pointer event system calls.
    void OnPointerClick(ui::PointerEventData& e) override;
    void OnPointerDown(ui::PointerEventData& e) override;
    void OnPointerUp(ui::PointerEventData& e) override;
    void OnPointerEnter(ui::PointerEventData& e) override;
    void OnPointerExit(ui::PointerEventData& e) override;
    void OnSelect(ui::PointerEventData& e) override;

    // The state steps.
    virtual void OnPointerEnter();
    virtual void OnPointerExit();
    virtual void OnPointerDown();
    virtual void OnPointerUp();
    virtual void OnPointerClick();
    virtual void OnPointerMove();
    virtual void OnSelect();
    virtual void OnPointerEnterSprites();
    virtual void OnPointerExitSprites();
    virtual void OnPointerDownSprites();
    virtual void OnPointerUpSprites();
    virtual void OnPointerClickSprites();
    virtual void OnSelectSprites();
    virtual void OnPointerEnterScale();
    virtual void OnPointerExitScale();
    virtual void OnPointerDownScale();
    virtual void OnPointerUpScale();
    virtual void OnPointerClickScale();
    virtual void OnSelectScale();
    virtual void OnInteractionsEnable();
    virtual void OnInteractionsDisable();
    virtual void EnableInteractions();
    virtual void DisableInteractions();
    virtual void SetInteractions(bool interactable);
    virtual bool IsInteractable();

    // Stores the sprite as the normal one, then shows it (a missing sprite changes nothing).
    void SetSprite(std::shared_ptr<Sprite> sprite) final;
    using Node::SetSprite;
    void OnMove();
    // Adds the offset to the local position of every direct child.
    void MoveContent(Vec3 offset);

protected:
    void OnCreate() override;
    // While pressed and interactable: OnPointerMove every frame.
    void OnUpdate() override;
    void OnApplicationFocus(bool focused) override;

private:
    void PlayScale(const ButtonScaleParameter& p);
    void ShiftBack();
};

}  // namespace hc::game
