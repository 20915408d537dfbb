/*
 * Plays the loading sequence as a routine started from OnStart: two fades, each followed by a
 * wait, then the scene load.
 */
#include "engine/fx/LoadingScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace hc {

void LoadingScreen::OnStart() {
    StartRoutine(Run());
}

Routine LoadingScreen::Run() {
    FadeRequest request;
    request.duration = fadeDuration;
    request.ignoreTimeScale = true;
    if (ScreenFader* f = fader.get()) f->Fade(0.f, request);
    // Real time, to match the fades' ignoreTimeScale; by default 0.35 + 0.4 = 0.75 seconds.
    co_await WaitRealtime(fadeDuration + holdDuration);
    if (ScreenFader* f = fader.get()) f->Fade(f->activeAlpha, request);
    co_await WaitRealtime(fadeDuration + holdDuration);
    // A local copy, so later changes to the static cannot alter this load.
    const std::string target = targetScene;
    if (target.empty()) {
        Log::Warning("Loading screen has no target scene; staying here");
        co_return;
    }
    progress_ = 0.5f;
    Engine::Current().scenes().Load(target);
    progress_ = 1.f;
}

}  // namespace hc
