/*
 * While enabled, the fader is registered as an overlay and paints a quad over the whole screen
 * with alpha_. The static requests go through SendTo to enabled faders with a matching id, and
 * Fade either sets alpha_ at once or starts a tween that writes it.
 */
#include "engine/fx/ScreenFader.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace hc {

void ScreenFader::OnEnable() {
    Engine::Current().Service<RenderService>().AddOverlay(this);
}

void ScreenFader::OnDisable() {
    if (fade_) fade_->Kill(false);
    Engine::Current().Service<RenderService>().RemoveOverlay(this);
}

void ScreenFader::Fade(float to, const FadeRequest& request) {
    last_ = request;
    // The running fade is ended first so that two tweens never write alpha_ together; the new one
    // starts from the current alpha_.
    if (fade_) fade_->Kill(false);
    if (request.duration <= 0) {
        alpha_ = to;
        return;
    }
    fade_ =
        Tween::FromTo<float>([this](const float& a) { alpha_ = a; }, alpha_, to, request.duration)
            ->SetEase(request.curve)
            ->SetUpdate(request.ignoreTimeScale)
            ->SetTarget(this);
}

static void SendTo(const FadeRequest& request, bool in) {
    for (ScreenFader* f : Engine::Current().FindObjectsOfType<ScreenFader>())
        if (f->enabled() && f->faderId == request.faderId)
            f->Fade(in ? f->activeAlpha : f->inactiveAlpha, request);
}

void ScreenFader::FadeIn(const FadeRequest& request) {
    SendTo(request, true);
}
void ScreenFader::FadeOut(const FadeRequest& request) {
    SendTo(request, false);
}

void ScreenFader::DrawOverlay(DrawContext& context) {
    // Skips the full-screen quad when it would be practically invisible.
    if (alpha_ <= 0.001f) return;
    render::Tint tint;
    tint.color = {color.r, color.g, color.b, color.a};
    tint.alpha = alpha_;
    context.DrawTexturedQuad(context.WhiteTexture(), DMat4(1.0), Vec2(0, 0),
                             Vec2(float(context.width()), float(context.height())), {0, 0}, {1, 1},
                             0xffffffffu, tint);
}

}  // namespace hc
