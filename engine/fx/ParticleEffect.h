// Particle effects: bursts (a found item's sparkle) and a confetti fall (the win screen). The
// simulation runs in OnUpdate on scaled game time and writes the particles of the
// ParticleRenderer on the same object, which draws them.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace hc {

class ParticleRenderer;

struct ParticleSettings {
    int burstCount = 24;    // particles emitted at once when the effect starts
    float emitRate = 0;     // particles per second while emitting (0: burst only)
    float duration = 0.5f;  // seconds of emission
    bool looping = false;   // emission starts again after `duration`
    float lifetimeMin = 0.5f, lifetimeMax = 0.9f;
    float speedMin = 150, speedMax = 350;  // units per second
    float direction = 90;                  // degrees, 0 = +x, 90 = up
    float spread = 360;                    // degrees around `direction`
    Vec2 gravity{0, -400};                 // units per second squared
    float drag = 1.5f;                     // velocity lost per second, as a fraction
    float sizeMin = 12, sizeMax = 24;
    float endSizeFactor = 0.2f;           // size at the end of life relative to the start
    float spinMin = -180, spinMax = 180;  // degrees per second
    Vec2 emitBox{0, 0};                   // particles start anywhere in this box around the object
    bool fadeOut = true;                  // alpha goes to 0 over the last third of life
    bool flutter = false;                 // confetti: the size wobbles as if turning in the air
    std::vector<Color> colors{Color(1, 1, 1, 1)};
};

class ParticleEffect : public Component {
public:
    ParticleSettings settings;
    bool playOnEnable = false;
    // Switch the object off once the last particle has died (one-shot effects in pools).
    bool deactivateOnEnd = false;
    // Particles live in world space (they stay where they were emitted when the object moves).
    bool worldSpace = true;

    void Play();
    // Stops emitting; particles already out finish their lives unless `clear`.
    void Stop(bool clear = false);
    // Emitting, or particles still alive.
    bool IsPlaying() const { return emitting_ || !live_.empty(); }
    size_t AliveCount() const { return live_.size(); }

    // Ready-made looks.
    static ParticleSettings Burst(std::vector<Color> colors);
    static ParticleSettings Confetti(float width, float height, std::vector<Color> colors);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    struct Live {
        Vec3 position;
        Vec2 velocity;
        float age, lifetime, size, rotation, spin, phase;
        Color color;
    };
    void Emit(int count);
    void Publish();
    Ref<ParticleRenderer> renderer_;
    std::vector<Live> live_;
    bool emitting_ = false;
    float emitTime_ = 0;
    float emitCarry_ = 0;
};

}  // namespace hc
