// The pan limits of the level camera: a plane recomputed every frame from the painting's zoom,
// with the bottom bound lowered during play by the height the HUD takes at the bottom.
#pragma once

#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "game/framework/Node.h"

namespace hc::game {

class LevelCreator;

class Boundary : public Node {
public:
    // The level driver, handed over by the scene builder.
    Ref<LevelCreator> levelCreator;
    // The HUD allowance of the shipped screens at a 16:9 aspect, in canvas units.
    static constexpr float kHudAllowance = 297.2323f;
    static constexpr float kReferenceAspect = 16.f / 9.f;
    static constexpr float kReferenceHeight = 1920.f;

    Ref<input::PanLimitPlane> plane;
    float initMinX = -512, initMaxX = 512, initMinY = -512, initMaxY = 512;
    // The HUD canvas's frames; when a frame is missing its value below stands in.
    Ref<RectTransform> safeArea, uiContent, canvasGameUI, screenRegistry;
    float safeAreaMinY = 0, uiContentMinY = 0;
    float canvasGameUIHeight = kReferenceHeight, canvasGameUIScaleX = 1;
    float screenWidth = 1080;
    float screenHeight = kReferenceHeight;
    float deviceAspect = kReferenceAspect;

    void SetInitBound() { transform().SetPosition(Vec3(0.f)); }
    float GetGameSpace();
    input::PanLimitPlane* GetPlane() { return plane.get(); }
    // The camera bounds for a painting at zoom s (what every frame applies).
    void ApplyBounds(float s, bool endMoving);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void ReadFrames();
    float K();
};

}  // namespace hc::game
