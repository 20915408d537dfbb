// Canvas: the root of an on-screen element tree. A screen-overlay canvas is drawn after every
// camera in surface pixels (registered with the render service as an overlay); its rectangle is
// the screen in canvas units and its transform maps canvas units to pixels, so world corners of
// its elements are screen pixels (origin lower left). A world-space canvas is an ordinary world
// renderer: its rectangle is its own size and cameras draw it like any other renderer.
//
// Draw order is hierarchy order, depth first; inactive objects and disabled graphics are
// skipped; canvas groups multiply their alpha in; rect masks push a scissor for their subtree.
// A nested Canvas draws itself and is skipped by the canvas above it.
#pragma once

#include <optional>

#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/Renderer.h"

namespace hc::ui {

class Graphic;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// Scale factor for "expand" matching: the canvas is at least the reference size in both axes.
float ExpandScaleFactor(Vec2 screenPixels, Vec2 referenceResolution);

// Scales a screen-overlay canvas from a reference resolution (portrait 1080 × 1920) by expanding.
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080.f, 1920.f};
    float ScaleFactorFor(Vec2 screenPixels) const {
        return ExpandScaleFactor(screenPixels, referenceResolution);
    }
};

class Canvas : public Renderer, public OverlayDrawer {
public:
    RenderMode renderMode() const { return mode_; }
    void SetRenderMode(RenderMode mode);
    // Camera that sees a world-space canvas, for pointer raycasts; empty: the main camera.
    Ref<Camera> worldCamera;

    RectTransform& rectTransform();

    // Screen-overlay layout: the surface size in pixels (the draw pass sets it each frame).
    void SetScreenSize(Vec2 pixels);
    Vec2 screenSize() const { return screen_; }
    // Pixels per canvas unit (1 for world-space canvases and without a scaler).
    float scaleFactor() const;
    // Canvas size in canvas units.
    Vec2 canvasSize();
    // Applies the scaler and the screen size to the root rectangle (overlay canvases).
    void UpdateLayout();

    // Canvas units from the canvas's lower left corner <-> screen pixels (origin lower left).
    Vec2 CanvasToScreen(Vec2 canvasPoint) const { return canvasPoint * scaleFactor(); }
    Vec2 ScreenToCanvas(Vec2 screenPixel) const { return screenPixel / scaleFactor(); }
    // Where a world point seen by `camera` sits on this overlay canvas (canvas units from its
    // lower left); nullopt when it is behind the camera.
    std::optional<Vec2> WorldToCanvas(const Camera& camera, const Vec3& world) const;
    // A screen pixel in the local space of an element of this canvas (its rectangle's plane);
    // nullopt when the pointer ray misses the plane or no camera sees a world-space canvas.
    std::optional<Vec2> ScreenToLocal(const RectTransform& element, Vec2 screenPixel) const;
    // The camera raycasts use for a world-space canvas.
    Camera* RaycastCamera() const;

    // OverlayDrawer and Renderer.
    int OverlaySortingOrder() const override { return sortingOrder; }
    void DrawOverlay(DrawContext& context) override;
    void Draw(DrawContext& context) override;
    bool drawsThroughCameras() const override { return mode_ == RenderMode::WorldSpace; }
    std::optional<WorldBounds> worldBounds() const override;

    // Draws the tree now through `context` (both modes end here).
    void DrawTree(DrawContext& context);
    // Raycast-target graphics under the pixel, topmost first (see Raycast.h).
    void Raycast(Vec2 screenPixel, std::vector<Graphic*>& out);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Register();
    void Unregister();
    RenderMode mode_ = RenderMode::ScreenSpaceOverlay;
    Vec2 screen_{0.f};
    bool overlayRegistered_ = false;
    RenderService* service_ = nullptr;
};

}  // namespace hc::ui
