// Camera maths. View space: x right, y up, z forward (distance in front of the camera).
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderService.h"

namespace hc {
namespace {

// Builds the camera's view and projection matrices in double and converts points between world,
// viewport and screen. The camera's position is subtracted before any rotation, so large world
// coordinates cancel early. The screen forms scale the viewport forms by the surface's pixel size,
// read from the current engine's render service. Enabling and disabling add and remove the camera
// in that service's list, which allCameras() and main() read.
RenderService* Service() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->Service<RenderService>() : nullptr;
}

// Rows written as rows; glm is column-major.
DMat4 FromRows(const double r[4][4]) {
    DMat4 m(0.0);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) m[col][row] = r[row][col];
    return m;
}

}  // namespace

int Camera::pixelWidth() const {
    RenderService* s = Service();
    // At least 1 even without an engine, so aspect() and the screen conversions never divide by
    // zero.
    return s ? std::max(1, s->pixelWidth()) : 1;
}
int Camera::pixelHeight() const {
    RenderService* s = Service();
    return s ? std::max(1, s->pixelHeight()) : 1;
}
double Camera::aspect() const {
    return double(pixelWidth()) / double(pixelHeight());
}

glm::dvec3 Camera::worldPosition() const {
    return glm::dvec3(transform().DWorldMatrix()[3]);
}

DMat4 Camera::RelativeViewMatrix() const {
    // The inverse of a pure rotation; the camera's scale does not zoom.
    return glm::transpose(DMat4(glm::mat4_cast(transform().rotation())));
}

DMat4 Camera::ProjectionMatrix() const {
    const double a = aspect();
    // Keeps f above n, since both projections divide by f - n.
    const double n = nearClipPlane, f = std::max(double(farClipPlane), n + 1e-6);
    if (orthographic) {
        const double s = std::max(orthographicSize, 1e-300);
        // Depth n maps to -1 and f to 1: with n = 1 and f = 3 the third row gives z - 2.
        const double r[4][4] = {{1 / (s * a), 0, 0, 0},
                                {0, 1 / s, 0, 0},
                                {0, 0, 2 / (f - n), -(f + n) / (f - n)},
                                {0, 0, 0, 1}};
        return FromRows(r);
    }
    // The clamp keeps the half angle off 0, where 1 / tan has no finite value, and below 90
    // degrees.
    const double t = 1 / std::tan(glm::radians(double(std::clamp(fieldOfView, 1e-3f, 179.f))) / 2);
    // The last row copies view z into w, so dividing by w shrinks distant points. With n = 1 and f
    // = 3, z = 3 gives (6 - 3) / 3 = 1.
    const double r[4][4] = {{t / a, 0, 0, 0},
                            {0, t, 0, 0},
                            {0, 0, (f + n) / (f - n), -2 * f * n / (f - n)},
                            {0, 0, 1, 0}};
    return FromRows(r);
}

DMat4 Camera::RelativeViewProjection() const {
    return ProjectionMatrix() * RelativeViewMatrix();
}

glm::dvec3 Camera::WorldToViewportPoint(const glm::dvec3& world) const {
    const glm::dvec4 view = RelativeViewMatrix() * glm::dvec4(world - worldPosition(), 1.0);
    const glm::dvec4 clip = ProjectionMatrix() * view;
    // A perspective point level with the camera has w = 0; the tiny divisor avoids 0 / 0.
    const double w = clip.w != 0 ? clip.w : 1e-300;
    // Returns view depth, not clip depth, which is the z ViewportToWorldPoint expects back.
    return {(clip.x / w + 1) / 2, (clip.y / w + 1) / 2, view.z};
}

glm::dvec3 Camera::ViewportToWorldPoint(const glm::dvec3& viewport) const {
    const double nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
    glm::dvec3 view;
    if (orthographic) {
        view = {nx * orthographicSize * aspect(), ny * orthographicSize, viewport.z};
    } else {
        // Half the visible height at this depth: 60 degrees at z = 10 gives about 5.77.
        const double h = std::tan(glm::radians(double(fieldOfView)) / 2) * viewport.z;
        view = {nx * h * aspect(), ny * h, viewport.z};
    }
    // Transposing a pure rotation inverts it, turning view axes back into world axes.
    const DMat4 rotation = glm::transpose(RelativeViewMatrix());
    return worldPosition() + glm::dvec3(rotation * glm::dvec4(view, 0.0));
}

glm::dvec3 Camera::WorldToScreenPoint(const glm::dvec3& world) const {
    const glm::dvec3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

glm::dvec3 Camera::ScreenToWorldPoint(const glm::dvec3& screen) const {
    return ViewportToWorldPoint(
        glm::dvec3(screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z));
}

double Camera::PixelsPerUnitAt(const glm::dvec3& world) const {
    // For example, 1080 pixels at size 5 give 108 pixels per unit.
    if (orthographic) return pixelHeight() / (2 * std::max(orthographicSize, 1e-300));
    const double z = WorldToViewportPoint(world).z;
    // At or behind the camera there is no meaningful scale, and z = 0 would divide by zero.
    if (z <= 0) return 0;
    return pixelHeight() / (2 * z * std::tan(glm::radians(double(fieldOfView)) / 2));
}

Camera* Camera::main() {
    const std::vector<Camera*> all = allCameras();
    for (Camera* c : all)
        if (c->tag == kMainCameraTag) return c;
    return all.empty() ? nullptr : all.front();
}

std::vector<Camera*> Camera::allCameras() {
    RenderService* s = Service();
    if (!s) return {};
    std::vector<Camera*> out;
    for (Camera* c : s->cameras())
        if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void Camera::OnEnable() {
    if (RenderService* s = Service()) s->AddCamera(this);
}
void Camera::OnDisable() {
    // FindService's result is checked for null, so disabling without a render service does
    // nothing.
    if (Engine* e = Engine::CurrentOrNull())
        if (RenderService* s = e->FindService<RenderService>()) s->RemoveCamera(this);
}

}  // namespace hc
