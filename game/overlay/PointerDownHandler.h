// Turns a pointer going down on its object into a call of its event list (the highlight
// overlay's panels listen to it).
#pragma once

#include "engine/ui/PointerEvents.h"
#include "game/framework/EventList.h"

namespace hc::game {

class PointerDownHandler : public Component, public ui::IPointerDownHandler {
public:
    EventList pointerEvent;

    void OnPointerDown(ui::PointerEventData&) override { pointerEvent.Invoke(); }
};

}  // namespace hc::game
