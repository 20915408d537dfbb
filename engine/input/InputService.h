// InputService: the engine's fingers. Touches, the mouse (left button = one finger; the wheel
// and a right-button drag = a two-finger pinch about the pointer) and simulated fingers all
// become Finger records, updated once per frame in FramePhase::Input. Raw events (SDL events,
// simulated presses) are queued as they arrive and applied in arrival order at the next Input
// phase, so everything in a frame sees the same fingers.
//
// Per Input phase: fingers released last frame are dropped; every remaining finger's last
// position becomes its current one and its age grows; queued events are applied; over-GUI flags
// are refreshed; then the global events are raised: every finger-down, every finger-update (one
// per finger on the screen), every finger-up, every finger-tap — each group in finger order.
//
// A finger is a tap when it is released within gesture::kTapTime of its press, never moved
// further than gesture::kTapDistance from where it was pressed, and never shared the screen with
// another finger (two fingers are a pinch). A drag or a pinch is therefore never a tap.
#pragma once

#include <SDL2/SDL_events.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Signal.h"
#include "engine/input/Finger.h"
#include "engine/input/ViewCamera.h"
#include "engine/render/RenderService.h"

namespace hc::input {

class InputService : public EngineService {
public:
    explicit InputService(Engine& engine);
    void OnPhase(FramePhase phase) override;

    // The screen in pixels: set here (tests, tools), else the render service's surface, else the
    // default window's 540 × 960. SDL mouse events arrive in window points, which are scaled to
    // pixels by their window's size.
    void SetScreenSize(Vec2 pixels);
    Vec2 screenSize() const;
    // The screen's smaller side in pixels: one normalised screen unit.
    float ScreenUnit() const;
    float UnitsToPixels(float units) const { return units * ScreenUnit(); }
    float PixelsToUnits(float pixels) const;

    // Every finger of this frame, released ones included (their `up` is set), in index order.
    const std::vector<Finger>& fingers() const { return fingers_; }
    FingerList GetFingers(const FingerFilter& filter = {}) const { return filter.Apply(fingers_); }
    const Finger* FindFinger(int index) const;

    // Global finger events, raised in the Input phase.
    Signal<const Finger&> onFingerDown;
    Signal<const Finger&> onFingerUpdate;
    Signal<const Finger&> onFingerUp;
    Signal<const Finger&> onFingerTap;

    // Raw events, applied at the next Input phase.
    void HandleSdlEvent(const SDL_Event& event);
    void PressFinger(int index, Vec2 screen);
    void MoveFinger(int index, Vec2 screen);
    void ReleaseFinger(int index);
    // Runs `action` at the start of that frame's Input phase (Time::frameCount), before the
    // queued events are applied: a test or script presses fingers on chosen frames with it.
    // A frame already begun runs it at the next Input phase.
    void AtFrame(int64_t frame, std::function<void()> action);
    // Takes every finger away without taps or clicks (the application lost focus).
    void CancelAllFingers();
    void NotifyFocus(bool focused) {
        if (!focused) CancelAllFingers();
    }
    void OnApplicationFocus(bool focused) override { NotifyFocus(focused); }

    // Whether a screen point is over an on-screen control; the pointer event system sets it.
    void SetOverGuiQuery(std::function<bool(Vec2)> query) { overGui_ = std::move(query); }
    bool IsOverGui(Vec2 screen) const { return overGui_ && overGui_(screen); }

    // The camera gestures use when they are given none: the one set here, else the main camera.
    void SetDefaultCamera(std::shared_ptr<ViewCamera> camera) {
        defaultCamera_ = std::move(camera);
    }
    ViewCamera* defaultCamera() const;

private:
    struct Raw {
        enum class Kind { Down, Move, Up, Cancel } kind;
        int index;
        Vec2 position;
        bool isMouse = false;
        bool isVirtual = false;
    };
    void Update();
    void Apply(const Raw& raw);
    Finger* Find(int index);
    Vec2 FromWindow(float x, float y, uint32_t windowId) const;  // SDL window point → screen pixel
    void SetPinchSpread(float spread);
    void BeginPinch(Vec2 centre);
    void EndPinch();

    Engine& engine_;
    Vec2 screen_{540, 960};
    bool screenSet_ = false;
    Connection sdlEvents_;
    mutable std::shared_ptr<CameraView> mainCamera_;
    std::vector<Finger> fingers_;
    std::vector<Raw> queue_;
    std::vector<std::pair<int64_t, std::function<void()>>> scheduled_;
    std::function<bool(Vec2)> overGui_;
    std::shared_ptr<ViewCamera> defaultCamera_;

    // Multi-tap run.
    double lastTapTime_ = -1e9;
    Vec2 lastTapPosition_{0.f};
    int lastTapCount_ = 0;

    // Mouse emulation.
    Vec2 mouse_{0.f};
    bool leftDown_ = false;
    bool rightDown_ = false;
    bool pinchActive_ = false;
    bool wheelPinch_ = false;
    double lastWheelTime_ = 0;
    Vec2 pinchCentre_{0.f};
    float pinchSpread_ = 0;
    float rightBaseSpread_ = 0;
    float rightStartY_ = 0;

    // SDL touch ids to small finger indices.
    std::vector<std::pair<int64_t, int>> touchIds_;
};

}  // namespace hc::input
