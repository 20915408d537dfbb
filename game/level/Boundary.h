// The pan limits of the level camera: a plane recomputed every frame from the painting's zoom,
// with the bottom bound lowered during play by the height the HUD takes at the bottom.
#pragma once

#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "game/framework/Node.h"

namespace hc::game {

class LevelCreator;

class Boundary : public Node {
public:
    // The level driver, handed over by the scene builder.
    Ref<LevelCreator> levelCreator;
    // The HUD's bottom band, in world units, when the HUD's content frame is not known.
    static constexpr float kHudAllowance = 297.2323f;

    Ref<input::PanLimitPlane> plane;
    float initMinX = -512, initMaxX = 512, initMinY = -512, initMaxY = 512;
    // The HUD canvas's frames: the safe-area frame, the HUD's bottom content (the card strip)
    // and the HUD canvas itself, whose local scale is its pixels per canvas unit.
    Ref<RectTransform> safeArea, uiContent, canvasGameUI;
    // The HUD's top bar and its buttons over the painting; a hint keeps its item clear of them.
    Ref<RectTransform> topContent;
    std::vector<Ref<RectTransform>> hudButtons;
    // How far a hint's framing may take the camera past the bottom and top bounds; cleared once
    // no item is hinted.
    float hintAllowanceBottom = 0, hintAllowanceTop = 0;

    void SetInitBound() { transform().SetPosition(Vec3(0.f)); }
    // The size the painting's 1024 units take when play starts: the camera's visible height
    // less the HUD's bottom band, and never narrower than the visible width.
    float GetGameSpace();
    // Height from the screen's bottom edge to the top of the HUD's bottom content, in world
    // units of the level camera at its normal size.
    float HudBand();
    // The camera position that shows a hinted item, at world position `item` and `halfSize`
    // world units across its half, clear of the HUD: centred in the free part of the screen,
    // `camera` giving the horizontal position. A position past the bounds of a painting at zoom
    // `s` sets the hint allowances that let the camera get there.
    Vec3 FrameHintItem(Vec3 item, float halfSize, float s, Vec3 camera);
    input::PanLimitPlane* GetPlane() { return plane.get(); }
    // The camera bounds for a painting at zoom s (what every frame applies); `cameraScale` is
    // how many times its normal size the camera shows (the deep-zoom rescale's factor).
    void ApplyBounds(float s, bool endMoving, float cameraScale = 1);
    // Places the bounds for the current level view now (every frame does it too): after the
    // deep-zoom rescale, before the camera's constraint runs again.
    void Refresh();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    // Visible height and width of the level camera at its normal size, in world units, and
    // its screen pixels per world unit; false without a camera or a screen.
    bool CameraView(float& height, float& width, float& pixelsPerUnit);
};

}  // namespace hc::game
