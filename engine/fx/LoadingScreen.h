// The loading screen: shown while the next scene is made. On its first frame it runs its
// routine: fade out (the fader reveals the loading art), wait, fade in (the fader covers it),
// wait, then load the target scene and switch to it. The class-level target is read only after
// the opening fade, so a target set during the first frame (after this base step) takes effect.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/fx/ScreenFader.h"

namespace hc {

class LoadingScreen : public Component {
public:
    static inline std::string targetScene = "HomeDecor";

    Ref<ScreenFader> fader;      // optional; without one the waits still happen
    float fadeDuration = 0.35f;  // each fade, in seconds (ignoring the time scale)
    float holdDuration = 0.4f;   // each wait after a fade

    // 0 until the target starts loading, 1 once the switch is asked for.
    float progress() const { return progress_; }

protected:
    void OnStart() override;

private:
    Routine Run();
    float progress_ = 0;
};

}  // namespace hc
