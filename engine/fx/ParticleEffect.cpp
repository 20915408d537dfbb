/*
 * Simulates particles in live_ and copies them to a ParticleRenderer, which is found or added on
 * creation. Play resets the emission clocks and emits the burst; each update then emits what the
 * rate calls for, ages and moves the particles, and publishes the survivors. Emit only appends to
 * live_, so a Publish has to follow before the renderer gets the new particles.
 */
#include "engine/fx/ParticleEffect.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleRenderer.h"

namespace hc {

void ParticleEffect::OnCreate() {
    ParticleRenderer* r = sceneObject().GetComponent<ParticleRenderer>();
    renderer_ = r ? r : sceneObject().AddComponent<ParticleRenderer>();
    renderer_->worldSpace = worldSpace;
}

void ParticleEffect::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
    // Clearing also publishes an empty list, so the renderer is not left holding the last frame's
    // particles.
    Stop(true);
}

void ParticleEffect::Play() {
    emitting_ = true;
    emitTime_ = 0;
    emitCarry_ = 0;
    if (renderer_) renderer_->worldSpace = worldSpace;
    Emit(settings.burstCount);
    Publish();
}

void ParticleEffect::Stop(bool clear) {
    emitting_ = false;
    if (clear) {
        live_.clear();
        Publish();
    }
}

void ParticleEffect::Emit(int count) {
    Random& rng = Engine::Current().random();
    const ParticleSettings& s = settings;
    // In world space the object's position is baked in at birth; otherwise particles start around
    // zero and their positions stay relative to the object.
    const Vec3 origin = worldSpace ? transform().position() : Vec3(0.f);
    for (int i = 0; i < count; ++i) {
        Live p;
        const float angle = glm::radians(s.direction + rng.Range(-s.spread / 2, s.spread / 2));
        const float speed = rng.Range(s.speedMin, s.speedMax);
        p.position = origin + Vec3(rng.Range(-s.emitBox.x / 2, s.emitBox.x / 2),
                                   rng.Range(-s.emitBox.y / 2, s.emitBox.y / 2), 0);
        p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.age = 0;
        // The floor keeps the lifetime above zero, since Publish divides by it.
        p.lifetime = std::max(0.01f, rng.Range(s.lifetimeMin, s.lifetimeMax));
        p.size = rng.Range(s.sizeMin, s.sizeMax);
        p.rotation = rng.Range(0.f, 360.f);
        p.spin = rng.Range(s.spinMin, s.spinMax);
        p.phase = rng.Range(0.f, 6.2831853f);
        p.color = s.colors.empty() ? Color() : s.colors[size_t(rng.Range(0, int(s.colors.size())))];
        live_.push_back(p);
    }
}

void ParticleEffect::OnUpdate() {
    const float dt = Engine::Current().time().deltaTime;
    const ParticleSettings& s = settings;
    if (emitting_) {
        emitTime_ += dt;
        if (s.emitRate > 0) {
            // The fraction is carried over so that low rates still emit: at rate 10 and dt 0.25,
            // the first frame gets 2.5, emits 2 and keeps 0.5, and the next emits 3.
            emitCarry_ += s.emitRate * dt;
            const int n = int(emitCarry_);
            emitCarry_ -= float(n);
            Emit(n);
        }
        if (emitTime_ >= s.duration) {
            if (s.looping) {
                emitTime_ = 0;
                if (s.burstCount > 0) Emit(s.burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
    // Clamped at 0 so that a long frame with strong drag stops a particle instead of reversing it;
    // drag 1.5 with dt 0.1 keeps 0.85 of the velocity.
    const float keep = std::max(0.f, 1.f - s.drag * dt);
    size_t w = 0;
    // Compacts in place: w never passes i, so survivors keep their order and the resize drops the
    // dead tail. Particles emitted earlier in this update are aged and moved here too.
    for (size_t i = 0; i < live_.size(); ++i) {
        Live p = live_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + s.gravity * dt) * keep;
        p.position += Vec3(p.velocity * dt, 0);
        p.rotation += p.spin * dt;
        live_[w++] = p;
    }
    live_.resize(w);
    Publish();
    // Also true for an effect that was never played: with deactivateOnEnd set, its first update
    // switches the object off.
    if (!IsPlaying() && deactivateOnEnd) sceneObject().SetActive(false);
}

void ParticleEffect::Publish() {
    ParticleRenderer* renderer = renderer_.get();
    if (!renderer) return;
    const ParticleSettings& s = settings;
    auto& out = renderer->particles;
    out.resize(live_.size());
    for (size_t i = 0; i < live_.size(); ++i) {
        const Live& p = live_[i];
        const float t = p.age / p.lifetime;
        Particle& q = out[i];
        q.position = p.position;
        q.size = p.size * (1.f + (s.endSizeFactor - 1.f) * t);
        if (s.flutter) q.size *= 0.6f + 0.4f * std::fabs(std::sin(p.phase + p.age * 6.f));
        q.rotation = p.rotation;
        q.color = p.color;
        // The factor is 1 at t = 2/3, so the fade begins without a jump; at t = 5/6 it is 0.5.
        if (s.fadeOut && t > 2.f / 3.f) q.color.a *= (1.f - t) * 3.f;
    }
}

ParticleSettings ParticleEffect::Burst(std::vector<Color> colors) {
    ParticleSettings s;
    s.colors = std::move(colors);
    return s;
}

// Sizes, speeds and rate scale with the given area: width 800 emits 100 particles per second,
// about 300 over the 3 seconds.
ParticleSettings ParticleEffect::Confetti(float width, float height, std::vector<Color> colors) {
    ParticleSettings s;
    s.burstCount = 0;
    s.emitRate = width / 8;
    s.duration = 3;
    s.lifetimeMin = 2.5f;
    s.lifetimeMax = 4.f;
    s.speedMin = height * 0.05f;
    s.speedMax = height * 0.15f;
    s.direction = -90;
    s.spread = 40;
    s.gravity = {0, -height * 0.05f};
    s.drag = 0.6f;
    s.sizeMin = width * 0.012f;
    s.sizeMax = width * 0.025f;
    s.endSizeFactor = 1;
    s.spinMin = -360;
    s.spinMax = 360;
    s.emitBox = {width, 0};
    s.flutter = true;
    s.colors = std::move(colors);
    return s;
}

}  // namespace hc
