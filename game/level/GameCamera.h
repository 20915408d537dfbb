// The level camera: sized so a phone sees exactly 1024 painting units across, confetti for wins,
// and the slow pan across the finished painting that the first touch after a second stops.
#pragma once

#include "engine/fx/ParticleEffect.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/framework/Entity.h"

namespace hc::game {

class LevelCreator;

class GameCamera : public Entity {
public:
    // The level driver, handed over by the scene builder.
    Ref<LevelCreator> levelCreator;
    static constexpr float kPaintingSize = 1024.f;
    static constexpr float kPhoneAspect = 0.5625f;  // 9:16
    // Height of the end pan on the shipped screens, and how long it runs.
    static constexpr float kEndPanHeight = 153.4f;
    static constexpr float kEndPanDuration = 8.f;
    static constexpr float kEndPanInset = 5.f;
    static constexpr float kEndPanGrace = 1.f;

    Ref<input::OrthographicConstraint> camConstrain;
    Ref<input::CameraDrag> dragCamera;
    Ref<ParticleEffect> confetti1, confetti2;

    void SetSize(int multi);
    float GetCameraHeight();
    // Half the visible width.
    float GetCameraWidth();
    Camera* GetCamera();
    void PlayConfetti();
    void EndMoving();
    void StopMoving();
    void OnDown(const input::Finger& finger);

private:
    Ref<Camera> cam_;
    Connection downConnection_;
};

}  // namespace hc::game
