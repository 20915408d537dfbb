// The highlight overlay: draws attention to one thing on the screen. Four coloured panels cover
// the screen except for a window around the thing, an optional frame picture fills the window,
// the whole fades in (and out) on unscaled time, so it runs while the game's time stands still,
// and a touch on a panel dismisses it. The thing is a scene object (its bounds projected to the
// screen), an on-screen element, or a fixed rectangle of screen pixels.
//
// One overlay serves the whole scene: an object named kObjectName with a screen-overlay canvas in
// pixels (no scaler: one unit is one screen pixel), a transparency group for the fade, and the
// panels "panelTop", "panelBottom", "panelLeft", "panelRight" and "panelCenter", made on first use
// and set up again on every use. The class-level operations find or make it. The pointer event
// system raycasts every canvas, so the panels take the touches over whatever lies below them.
//
// Showing while a highlight shows first dismisses that one at once, with its callback. Dismissing
// fades out and then hides; hiding without anything showing logs a warning.
//
// Mends where the plain rules would misbehave:
//  - without a frame picture the centre panel is not drawn and takes no touches (one left from an
//    earlier framed highlight would otherwise show its old frame, and an image without a picture
//    shows a plain square);
//  - the fade's fields are cleared before the dismiss callback runs, and the callback is a copy,
//    so a callback that shows the next highlight keeps that highlight's fade and options intact;
//  - a touch while the highlight fades out ends the fade at once and does not dismiss it twice;
//  - a text left from an earlier highlight is hidden until HighlightUIText shows a new one.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/overlay/BoundsMode.h"
#include "game/overlay/Options.h"
#include "game/overlay/Padding.h"

namespace hc::game {

class HighlightUI : public Component {
public:
    static constexpr const char* kObjectName = "Carrowline_HighlightCanvas";
    static constexpr const char* kPanelPrefix = "panel";
    static constexpr const char* kDismissWarning = "dismiss called without showing the highlight.";
    // Where on a frame picture a touch counts: where its alpha is at least this.
    static constexpr float kFrameHitAlpha = 0.1f;
    static inline const Options defaultOptions{};

    // The copy of the options of the highlight being shown.
    Options options;
    RoutineHandle fadeAnimation;
    std::function<void()> fadeAnimationEndAction;
    Ref<ui::Canvas> canvas;

    // The sizes of the four panels while a highlight shows (zeros otherwise), in screen pixels.
    const game::Padding& padding() const { return _padding; }

    // Class-level operations on the single overlay, made when needed.
    static void ShowFor3DObject(Transform& t, BoundsMode mode,
                                std::optional<Options> options = std::nullopt);
    static void ShowForUI(RectTransform& rt, std::optional<Options> options = std::nullopt);
    // A rectangle in screen pixels, origin at the lower left.
    static void ShowForFixedRect(const Rect& rect, std::optional<Options> options = std::nullopt);
    static void Dismiss(bool runDismissCallback);
    static bool IsShowing();
    static game::Padding Padding();
    static HighlightUI* Instance();

    // The screen box (pixels, origin lower left) covered by t's bounds seen by `camera` (the main
    // camera when none): the chosen component's bounds, or a 1 × 1 × 1 box about t's position.
    static Rect GetTransformBounds(Transform& t, BoundsMode mode, const Camera* camera = nullptr);
    // The screen box covered by an on-screen element.
    static Rect GetUIBounds(RectTransform& rt);

    // The panel "panel" + name, made when missing and set up anew.
    SceneObject* GetPanel(const std::string& name);
    void SetOptions(const Options& options);
    void DoShowForScreenRect(const Rect& rect, const Options& options);
    void DoShowFor3DObject(Transform& t, BoundsMode mode, const Options& options);
    void DoShowForUI(RectTransform& rt, const Options& options);
    void DoDismiss(bool runDismissCallback);
    void DoDismissImmediate(bool runDismissCallback);
    // A touch on a panel.
    void OnPointerDown();

    // The screen's size in pixels.
    static Vec2 ScreenPixels();

private:
    static SceneObject* GetInstance();
    void SetupPanel(SceneObject& panel, const std::string& name);
    void FastForwardFade();
    void StartFade(bool fadeIn);
    Routine FadeAnimation(bool fadeIn);
    bool CanvasShowing() const;

    game::Padding _padding;
    static inline Ref<HighlightUI> instance_;
};

}  // namespace hc::game
