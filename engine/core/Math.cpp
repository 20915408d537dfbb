#include "engine/core/Math.h"

#include <cmath>

namespace hc {

Quat QuatFromEuler(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 EulerFromQuat(const Quat& qIn) {
    // Decompose R = Ry * Rx * Rz. With m the rotation matrix (column-major, m[col][row]):
    // m[2][1] = -sin(x); m[2][0] = cos x sin y; m[2][2] = cos x cos y;
    // m[0][1] = cos x sin z; m[1][1] = cos x cos z.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold z into y
        x = sx > 0 ? float(M_PI / 2) : float(-M_PI / 2);
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0) deg[i] += 360.f;
        if (deg[i] >= 360.f) deg[i] -= 360.f;
    }
    return deg;
}

}  // namespace hc
