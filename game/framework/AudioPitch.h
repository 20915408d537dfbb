// A stand-in the engine does not have: a sound's pitch. It holds state only.
#pragma once

#include "engine/core/Component.h"

namespace hc::game {

// Pitch of the object's sound; the engine's source has no pitch control, so it is only kept.
class AudioPitch : public Component {
public:
    float pitch = 1;
};

}  // namespace hc::game
