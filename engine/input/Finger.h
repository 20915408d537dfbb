// Fingers: one record per finger on the screen, from touches, from the mouse, or simulated.
// Screen positions are in pixels with the origin at the lower left corner, as cameras use them.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace hc::input {

// Finger indices of the mouse emulation; touch and simulated fingers use indices from 0 up.
inline constexpr int kMouseFinger = -1;
inline constexpr int kPinchFingerA = -2;
inline constexpr int kPinchFingerB = -3;
// The keyboard's pan: a virtual finger dragged from the screen's centre while an arrow is held.
inline constexpr int kKeyPanFinger = -4;

struct Finger {
    int index = 0;
    Vec2 screenPosition{0.f};
    Vec2 startScreenPosition{0.f};
    Vec2 lastScreenPosition{0.f};  // where it was at the end of the previous frame
    float age = 0;                 // seconds since it was pressed (real time)
    // Taps in the current multi-tap run, this finger's own tap included once it is one
    // (1 for a single tap, 2 for a double tap, ...); 0 until then.
    int tapCount = 0;

    bool set = false;        // on the screen now
    bool down = false;       // pressed this frame
    bool up = false;         // released (or cancelled) this frame
    bool tap = false;        // released this frame as a tap
    bool cancelled = false;  // taken away without a release (focus lost)
    bool startedOverGui = false;
    bool isOverGui = false;
    bool isMouse = false;    // the left mouse button
    bool isVirtual = false;  // a finger of the mouse's pinch or of the keyboard's pan
    // Has so far stayed within the tap's movement limit and alone on the screen.
    bool couldTap = false;

    Vec2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
    Vec2 SwipeScreenDelta() const { return screenPosition - startScreenPosition; }
};

using FingerList = std::vector<const Finger*>;

// Which fingers a gesture listens to.
struct FingerFilter {
    bool ignoreStartedOverGui = true;
    bool ignoreIsOverGui = false;
    // 0: any number; otherwise the filter yields no fingers unless exactly this many pass.
    int requiredFingerCount = 0;

    bool Accepts(const Finger& f) const {
        if (!f.set) return false;
        if (ignoreStartedOverGui && f.startedOverGui) return false;
        if (ignoreIsOverGui && f.isOverGui) return false;
        return true;
    }
    FingerList Apply(const std::vector<Finger>& fingers) const {
        FingerList out;
        for (const Finger& f : fingers)
            if (Accepts(f)) out.push_back(&f);
        if (requiredFingerCount > 0 && int(out.size()) != requiredFingerCount) out.clear();
        return out;
    }
};

// Measures over a group of fingers (for pinches and drags).
Vec2 ScreenCenter(const FingerList& fingers);
Vec2 LastScreenCenter(const FingerList& fingers);
// Mean movement this frame.
Vec2 ScreenDelta(const FingerList& fingers);
// Mean distance of the fingers from their centre, now and at the end of the previous frame.
float ScreenSpread(const FingerList& fingers);
float LastScreenSpread(const FingerList& fingers);
// Current spread over the previous one: above 1 when the fingers move apart. Exactly 1 with
// fewer than two fingers or when the previous spread was zero.
float PinchScale(const FingerList& fingers);

}  // namespace hc::input
