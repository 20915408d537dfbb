// A stand-in the engine does not have: a 2-D body that holds its state and simulates nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hc::game {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
public:
    Vec2 velocity{0.f};
    float angularVelocity = 0;
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float gravityScale = 1;
    bool simulated = true;
};

}  // namespace hc::game
