// The comfort switches for the whole run: reduced motion, the left-handed layout, larger text, the
// "searched here" trail on the painting and the colour-blind-safe shape marks. Each is read from
// the store when the manager is made and stored at every change; `changed` tells the screens that
// lay themselves out by a switch to do so again at once. Larger text is the labels' process-wide
// scale, set here.
#pragma once

#include "engine/core/Signal.h"
#include "game/framework/Singleton.h"

namespace hc::game {

class ComfortManager : public Singleton<ComfortManager> {
public:
    bool reducedMotion = false;
    bool leftHanded = false;
    bool largerText = false;
    bool searchedHere = false;
    bool shapeMarks = false;
    Signal<> changed;

    void SetReducedMotion(bool value);
    void SetLeftHanded(bool value);
    void SetLargerText(bool value);
    void SetSearchedHere(bool value);
    void SetShapeMarks(bool value);

    // The switches as the running game has them; off when no manager was made (tests, tools).
    static bool ReducedMotion() { return instance && instance->reducedMotion; }
    static bool LeftHanded() { return instance && instance->leftHanded; }
    static bool LargerText() { return instance && instance->largerText; }
    static bool SearchedHere() { return instance && instance->searchedHere; }
    static bool ShapeMarks() { return instance && instance->shapeMarks; }

    // How much larger every label is with larger text on.
    static constexpr float kLargerTextScale = 1.3f;

    // The longest a fade may take in place of a flight when motion is reduced.
    static constexpr float kReducedMotionSeconds = 0.15f;
    // A flight or camera glide's length: `seconds`, or none (a cut) when motion is reduced.
    static float MotionSeconds(float seconds) { return ReducedMotion() ? 0.f : seconds; }
    // Confetti and bursts play only with full motion.
    static bool EffectsOn() { return !ReducedMotion(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    bool ownsTextScale_ = false;
};

}  // namespace hc::game
