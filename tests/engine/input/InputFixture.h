// A harness with the input service on a 540 × 960 screen and helpers that press simulated
// fingers and step frames as a player's hand would.
#pragma once

#include <SDL2/SDL_events.h>

#include "engine/input/Input.h"
#include "tests/support/Harness.h"

namespace hc::testing {

class InputTest : public HarnessTest {
protected:
    input::InputService& input = h.engine.Service<input::InputService>();

    void SetUp() override { input.SetScreenSize({540, 960}); }

    void Press(int finger, Vec2 p) {
        input.PressFinger(finger, p);
        h.Step();
    }
    void Move(int finger, Vec2 p) {
        input.MoveFinger(finger, p);
        h.Step();
    }
    void Release(int finger) {
        input.ReleaseFinger(finger);
        h.Step();
    }
    // Press, one frame held, release.
    void Tap(Vec2 p, int finger = 0) {
        Press(finger, p);
        Release(finger);
    }
    // Screen pixels to the SDL window points of a 540 × 960 window (origin top left).
    static SDL_Event Mouse(Uint32 type, Vec2 screen, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = Sint32(screen.x);
            e.motion.y = Sint32(960 - screen.y);
        } else {
            e.button.button = button;
            e.button.x = Sint32(screen.x);
            e.button.y = Sint32(960 - screen.y);
        }
        return e;
    }
    static SDL_Event Wheel(int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        return e;
    }
};

}  // namespace hc::testing
