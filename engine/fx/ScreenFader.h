// The screen fader: a full-screen colour drawn over everything, answering fade requests by id.
// FadeIn makes the fader cover the screen (its alpha goes to activeAlpha); FadeOut makes it go
// away (alpha to inactiveAlpha, 0 unless set, revealing the scene). A fader whose inactive alpha
// is above its active one darkens the scene on a fade-out instead. A request names the fader id it
// is for, its duration, its easing curve, whether it ignores the time scale, and a world position
// (kept for faders that open from a point; the plain fader covers the whole screen).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderService.h"
#include "engine/tween/Tween.h"

namespace hc {

struct FadeRequest {
    float duration = 0.5f;
    Ease curve = Ease::Linear;
    int faderId = 0;
    bool ignoreTimeScale = false;
    Vec3 position{0.f};
};

class ScreenFader : public Component, public OverlayDrawer {
public:
    int faderId = 0;
    Color color{0, 0, 0, 1};
    float activeAlpha = 1;
    float inactiveAlpha = 0;
    int sortingOrder = 30000;  // above every canvas

    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a; }
    bool IsFading() const { return fade_ && fade_->IsActive(); }
    const FadeRequest& lastRequest() const { return last_; }

    void Fade(float to, const FadeRequest& request);

    // Sent to every active fader with the request's id.
    static void FadeIn(const FadeRequest& request);
    static void FadeOut(const FadeRequest& request);

    int OverlaySortingOrder() const override { return sortingOrder; }
    void DrawOverlay(DrawContext& context) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float alpha_ = 0;
    TweenPtr fade_;
    FadeRequest last_;
};

}  // namespace hc
