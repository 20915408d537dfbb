// Cameras: what part of the world is drawn, onto which surface, and how points convert between
// the world, the viewport (0..1) and the screen (pixels, origin at the lower left). Conversions
// are done in double precision; the double forms keep deep-zoom picking exact.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hc {

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

inline constexpr const char* kMainCameraTag = "MainCamera";

class Camera : public Component {
public:
    bool orthographic = true;
    double orthographicSize = 5;  // half the view height, world units
    float fieldOfView = 60;       // vertical, degrees (perspective)
    float nearClipPlane = 0.3f, farClipPlane = 1000;
    float depth = 0;  // cameras draw in increasing depth
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::FromHex(0x314d79);
    uint32_t cullingMask = 0xffffffffu;  // bit n: draws objects on layer n
    std::string tag;                     // kMainCameraTag marks the main camera
    // Every camera draws onto the render service's surface (there are no target textures).

    // The surface this camera draws onto (the render service's device), in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    double aspect() const;

    // Matrices relative to the camera: view maps (world - cameraPosition) to view space.
    glm::dvec3 worldPosition() const;
    DMat4 RelativeViewMatrix() const;
    DMat4 ProjectionMatrix() const;
    // Projection * relative view: clip = RelativeViewProjection() * (world - worldPosition()).
    DMat4 RelativeViewProjection() const;

    // Viewport: (0,0) lower left, (1,1) upper right, z = distance in front of the camera.
    // Screen: pixels of the surface, origin lower left, z as for the viewport.
    glm::dvec3 WorldToViewportPoint(const glm::dvec3& world) const;
    glm::dvec3 ViewportToWorldPoint(const glm::dvec3& viewport) const;
    glm::dvec3 WorldToScreenPoint(const glm::dvec3& world) const;
    glm::dvec3 ScreenToWorldPoint(const glm::dvec3& screen) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const {
        return Vec3(WorldToViewportPoint(glm::dvec3(world)));
    }
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const {
        return Vec3(ViewportToWorldPoint(glm::dvec3(viewport)));
    }
    Vec3 WorldToScreenPoint(const Vec3& world) const {
        return Vec3(WorldToScreenPoint(glm::dvec3(world)));
    }
    Vec3 ScreenToWorldPoint(const Vec3& screen) const {
        return Vec3(ScreenToWorldPoint(glm::dvec3(screen)));
    }

    // On-screen pixels per world unit at a world point (ortho: everywhere the same).
    double PixelsPerUnitAt(const glm::dvec3& world) const;

    // The first enabled camera tagged main, else the first enabled camera; nullptr if none.
    static Camera* main();
    // Enabled cameras in the order they were enabled.
    static std::vector<Camera*> allCameras();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hc
