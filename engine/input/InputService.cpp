// Fingers from touches, the mouse and simulation; see InputService.h for the frame's order.
#include "engine/input/InputService.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL_video.h>

#include "engine/core/Log.h"
#include "engine/input/GestureSettings.h"
#include "engine/render/Camera.h"

namespace hc::input {

InputService::InputService(Engine& engine) : engine_(engine) {}

// An explicitly set camera wins over the scene's main camera. The service owns the returned view,
// and callers must accept null.
ViewCamera* InputService::defaultCamera() const {
    if (defaultCamera_) return defaultCamera_.get();
    // Without a render service there are no cameras (and asking would make one).
    if (!engine_.FindService<RenderService>()) return nullptr;
    Camera* main = Camera::main();
    if (!main) return nullptr;
    // The wrapper is rebuilt only when the main camera changes, so repeated calls return the same
    // pointer until then.
    if (!mainCamera_ || mainCamera_->camera() != main)
        mainCamera_ = std::make_shared<CameraView>(main);
    return mainCamera_.get();
}

Vec2 InputService::screenSize() const {
    // A size given through SetScreenSize takes precedence over the renderer's from then on.
    if (screenSet_) return screen_;
    if (RenderService* rs = engine_.FindService<RenderService>())
        if (rs->pixelWidth() > 0 && rs->pixelHeight() > 0)
            return Vec2(float(rs->pixelWidth()), float(rs->pixelHeight()));
    return screen_;
}

void InputService::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Input) Update();
}

void InputService::SetScreenSize(Vec2 pixels) {
    if (pixels.x <= 0 || pixels.y <= 0) {
        Log::Warning("InputService: ignoring a screen size that is not positive");
        return;
    }
    screen_ = pixels;
    screenSet_ = true;
}

// On a 1080 by 1920 screen the unit is 1080 pixels, so a tap distance of 0.025 is 27 pixels. The
// floor of 1 keeps PixelsToUnits from dividing by zero.
float InputService::ScreenUnit() const {
    const Vec2 s = screenSize();
    return std::max(1.f, std::min(s.x, s.y));
}

float InputService::PixelsToUnits(float pixels) const {
    return pixels / ScreenUnit();
}

const Finger* InputService::FindFinger(int index) const {
    for (const Finger& f : fingers_)
        if (f.index == index) return &f;
    return nullptr;
}

Finger* InputService::Find(int index) {
    for (Finger& f : fingers_)
        if (f.index == index) return &f;
    return nullptr;
}

// Press, move and release only queue an event; fingers_ changes when Update applies the queue.
void InputService::PressFinger(int index, Vec2 screen) {
    queue_.push_back({Raw::Kind::Down, index, screen});
}
void InputService::MoveFinger(int index, Vec2 screen) {
    queue_.push_back({Raw::Kind::Move, index, screen});
}
void InputService::ReleaseFinger(int index) {
    queue_.push_back({Raw::Kind::Up, index, {}});
}

void InputService::AtFrame(int64_t frame, std::function<void()> action) {
    if (action) scheduled_.emplace_back(frame, std::move(action));
}

void InputService::CancelAllFingers() {
    std::vector<int> indices;
    for (const Finger& f : fingers_)
        if (f.set) indices.push_back(f.index);
    // A press still waiting in the queue must be cancelled too, or it would become a held finger.
    // An index listed twice is harmless, because the second Cancel finds the finger no longer set.
    for (const Raw& r : queue_)
        if (r.kind == Raw::Kind::Down) indices.push_back(r.index);
    for (int i : indices) queue_.push_back({Raw::Kind::Cancel, i, {}});
    // With the flags cleared, a later button release matches the stored state and is ignored.
    // Likewise, forgetting the touch ids drops further motion of those touches.
    leftDown_ = rightDown_ = false;
    pinchActive_ = wheelPinch_ = false;
    touchIds_.clear();
}

// Runs the input phase in a fixed order: retire old fingers, run scheduled actions, apply queued
// events, then raise the finger events.
void InputService::Update() {
    // Retried every frame until a render service exists to connect to.
    if (!sdlEvents_.connected())
        if (RenderService* rs = engine_.FindService<RenderService>())
            sdlEvents_ = rs->onEvent.Connect([this](const SDL_Event& e) { HandleSdlEvent(e); });
    // A released finger stays listed for the rest of its release frame, so later readers can see
    // up and tap; it goes here, one update later.
    std::erase_if(fingers_, [](const Finger& f) { return f.up; });
    const float dt = engine_.time().unscaledDeltaTime;
    for (Finger& f : fingers_) {
        // Must happen before the batch is applied, so that ScreenDelta covers all of this frame's
        // moves.
        f.lastScreenPosition = f.screenPosition;
        f.down = false;
        f.age += dt;
    }

    if (!scheduled_.empty()) {
        const int64_t frame = engine_.time().frameCount;
        std::vector<std::function<void()>> due;
        // Due actions are moved out before any runs, so an action may call AtFrame itself. Frames
        // already past count as due, and events the actions queue are applied in this same update.
        std::erase_if(scheduled_, [&](auto& s) {
            if (s.first > frame) return false;
            due.push_back(std::move(s.second));
            return true;
        });
        for (auto& action : due) action();
    }

    std::vector<Raw> batch;
    // Taking the whole queue first means events queued by listeners below wait for the next
    // update.
    batch.swap(queue_);
    for (const Raw& r : batch) Apply(r);

    // A wheel has no release event, so its pinch ends after a pause, unless the right button holds
    // it.
    if (wheelPinch_ && !rightDown_ &&
        engine_.time().unscaledTime - lastWheelTime_ >= double(gesture::kWheelPinchHold)) {
        EndPinch();
        // EndPinch only queues the two releases; applying them here lets the pinch end in this
        // frame.
        std::vector<Raw> ends;
        ends.swap(queue_);
        for (const Raw& r : ends) Apply(r);
    }

    for (Finger& f : fingers_)
        if (f.set) f.isOverGui = IsOverGui(f.screenPosition);

    // Listeners get copies: one of them may press or release simulated fingers, which only
    // queues events, but a copy keeps each call's finger stable whatever a listener does.
    const std::vector<Finger> snapshot = fingers_;
    // Each event goes out for all fingers before the next kind starts. A finger pressed and
    // released within one batch gets down and up but no update, since set is already false.
    for (const Finger& f : snapshot)
        if (f.down) onFingerDown.Raise(f);
    for (const Finger& f : snapshot)
        if (f.set) onFingerUpdate.Raise(f);
    for (const Finger& f : snapshot)
        if (f.up) onFingerUp.Raise(f);
    for (const Finger& f : snapshot)
        if (f.tap) onFingerTap.Raise(f);
}

// Turns one queued event into finger state. f points into fingers_, so it must not be used after
// the erase or insert in the Down case. Moves, releases and cancels of a finger that is not held
// are ignored.
void InputService::Apply(const Raw& r) {
    Finger* f = Find(r.index);
    const float tapPixels = UnitsToPixels(gesture::kTapDistance);
    switch (r.kind) {
        case Raw::Kind::Down: {
            if (f && f->set) {  // a second press of a held finger is a move
                Apply({Raw::Kind::Move, r.index, r.position, r.isMouse, r.isVirtual});
                return;
            }
            // A record released but not yet retired is replaced, which keeps one record per index.
            if (f) std::erase_if(fingers_, [&](const Finger& g) { return g.index == r.index; });
            Finger n;
            n.index = r.index;
            // All three positions start equal, so a new finger has no movement in its first frame.
            n.screenPosition = n.startScreenPosition = n.lastScreenPosition = r.position;
            n.set = n.down = true;
            n.isMouse = r.isMouse;
            n.isVirtual = r.isVirtual;
            n.startedOverGui = n.isOverGui = IsOverGui(r.position);
            n.couldTap = !r.isVirtual;
            bool others = false;
            for (Finger& g : fingers_)
                if (g.set) {
                    // A second finger rules out a tap for both, and lifting one does not restore
                    // it.
                    g.couldTap = false;
                    others = true;
                }
            if (others) n.couldTap = false;
            // Inserting before the first larger index keeps the list sorted: pinch fingers -3 and
            // -2 come before the mouse at -1 and touches from 0.
            auto at = std::find_if(fingers_.begin(), fingers_.end(),
                                   [&](const Finger& g) { return g.index > n.index; });
            fingers_.insert(at, n);
            return;
        }
        case Raw::Kind::Move:
            if (!f || !f->set) return;
            f->screenPosition = r.position;
            // Leaving the tap radius is final for this press; coming back does not make it a tap
            // again.
            if (glm::distance(f->screenPosition, f->startScreenPosition) > tapPixels)
                f->couldTap = false;
            return;
        case Raw::Kind::Up: {
            if (!f || !f->set) return;
            f->set = false;
            f->up = true;
            if (f->couldTap && f->age <= gesture::kTapTime) {
                const double now = engine_.time().unscaledTime;
                // The multi-tap gap runs from the last release to this press. Released at 10.0
                // with age 0.1, the press was at 9.9; a previous tap at 9.7 leaves 0.2, within
                // 0.3, so the run continues.
                const double pressedAt = now - double(f->age);
                const bool continues =
                    lastTapCount_ > 0 &&
                    pressedAt - lastTapTime_ <= double(gesture::kMultiTapInterval) &&
                    glm::distance(f->screenPosition, lastTapPosition_) <=
                        UnitsToPixels(gesture::kMultiTapDistance);
                lastTapCount_ = continues ? lastTapCount_ + 1 : 1;
                lastTapTime_ = now;
                lastTapPosition_ = f->screenPosition;
                f->tap = true;
                f->tapCount = lastTapCount_;
            }
            return;
        }
        case Raw::Kind::Cancel:
            if (!f || !f->set) return;
            f->set = false;
            // A cancelled finger still raises onFingerUp, so listeners can end their gesture; tap
            // stays false.
            f->up = true;
            f->cancelled = true;
            f->couldTap = false;
            return;
    }
}

// ---- mouse emulation and SDL ----

Vec2 InputService::FromWindow(float x, float y, uint32_t windowId) const {
    const Vec2 screen = screenSize();
    // Falls back to the screen size, a scale of 1, when the window is unknown or reports no size.
    Vec2 window = screen;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) window = Vec2(float(ww), float(wh));
    }
    // Window and render sizes can differ, and y is flipped to start at the bottom. In an 800 by
    // 600 window on a 1600 by 1200 screen, (200, 150) becomes (400, 900).
    return {x * screen.x / window.x, screen.y - y * screen.y / window.y};
}

// With a screen unit of 1000 pixels the spread is 200, so the fingers land 100 pixels left and
// right of the centre.
void InputService::BeginPinch(Vec2 centre) {
    pinchActive_ = true;
    pinchCentre_ = centre;
    pinchSpread_ = UnitsToPixels(gesture::kMousePinchSpread);
    const Vec2 half(pinchSpread_ * 0.5f, 0.f);
    queue_.push_back({Raw::Kind::Down, kPinchFingerA, centre - half, false, true});
    queue_.push_back({Raw::Kind::Down, kPinchFingerB, centre + half, false, true});
}

void InputService::SetPinchSpread(float spread) {
    // The lower bound of 2 pixels keeps the fingers apart, so PinchScale has a usable previous
    // spread.
    pinchSpread_ = std::clamp(spread, 2.f, 100.f * ScreenUnit());
    const Vec2 half(pinchSpread_ * 0.5f, 0.f);
    queue_.push_back({Raw::Kind::Move, kPinchFingerA, pinchCentre_ - half, false, true});
    queue_.push_back({Raw::Kind::Move, kPinchFingerB, pinchCentre_ + half, false, true});
}

void InputService::EndPinch() {
    // Makes a repeated call harmless, as when the right button is released after CancelAllFingers.
    if (!pinchActive_) return;
    pinchActive_ = wheelPinch_ = false;
    queue_.push_back({Raw::Kind::Up, kPinchFingerA, {}, false, true});
    queue_.push_back({Raw::Kind::Up, kPinchFingerB, {}, false, true});
}

// Translates events into queued finger events. Button, pinch and touch-id state changes at once,
// so several events arriving before the next Update build on one another.
void InputService::HandleSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // the touch itself is a finger
            mouse_ = FromWindow(float(e.motion.x), float(e.motion.y), e.motion.windowID);
            if (leftDown_) queue_.push_back({Raw::Kind::Move, kMouseFinger, mouse_, true});
            // Computed from the spread and height at the start of the drag, not step by step:
            // moving up by 0.25 units multiplies the spread by e, and moving back restores it.
            if (rightDown_ && pinchActive_)
                SetPinchSpread(rightBaseSpread_ * std::exp(PixelsToUnits(mouse_.y - rightStartY_) /
                                                           gesture::kRightDragPinchDistance));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            mouse_ = FromWindow(float(e.button.x), float(e.button.y), e.button.windowID);
            const bool pressed = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (pressed == leftDown_) return;
                leftDown_ = pressed;
                queue_.push_back(
                    {pressed ? Raw::Kind::Down : Raw::Kind::Up, kMouseFinger, mouse_, true});
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                if (pressed == rightDown_) return;
                rightDown_ = pressed;
                if (pressed) {
                    if (!pinchActive_) BeginPinch(mouse_);
                    // The right button takes over a running wheel pinch, so the wheel's timeout no
                    // longer ends it.
                    wheelPinch_ = false;
                    rightBaseSpread_ = pinchSpread_;
                    rightStartY_ = mouse_.y;
                } else {
                    EndPinch();
                }
            }
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            float notches = float(e.wheel.y);
            // SDL reports flipped scrolling with the opposite sign; negating it gives both
            // settings the same meaning.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) return;
            if (!pinchActive_) {
                BeginPinch(mouse_);
                wheelPinch_ = true;
            }
            lastWheelTime_ = engine_.time().unscaledTime;
            // Two notches multiply the spread by 1.25 * 1.25 = 1.5625, and negative notches shrink
            // it.
            SetPinchSpread(pinchSpread_ * std::pow(gesture::kWheelPinchStep, notches));
            // The drag's base is scaled as well, otherwise the next mouse motion would undo the
            // wheel's zoom.
            if (rightDown_) rightBaseSpread_ *= std::pow(gesture::kWheelPinchStep, notches);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int64_t id = int64_t(e.tfinger.fingerId);
            auto it = std::find_if(touchIds_.begin(), touchIds_.end(),
                                   [&](auto& p) { return p.first == id; });
            int index = -1;
            if (it != touchIds_.end()) {
                index = it->second;
            } else if (e.type == SDL_FINGERDOWN) {
                // Takes the lowest free index: with 0 and 2 held, a new touch becomes 1.
                for (index = 0;; ++index)
                    if (std::none_of(touchIds_.begin(), touchIds_.end(),
                                     [&](auto& p) { return p.second == index; }))
                        break;
                touchIds_.push_back({id, index});
            } else {
                return;  // motion or release of a touch we never saw pressed
            }
            const Vec2 screen = screenSize();
            // SDL gives touch positions as fractions with y pointing down, hence the flip and the
            // scaling.
            const Vec2 p{e.tfinger.x * screen.x, (1.f - e.tfinger.y) * screen.y};
            if (e.type == SDL_FINGERDOWN) {
                queue_.push_back({Raw::Kind::Down, index, p});
            } else if (e.type == SDL_FINGERMOTION) {
                queue_.push_back({Raw::Kind::Move, index, p});
            } else {
                // Up ignores its position, so a Move delivers the final one first, and the tap
                // distance is checked against it.
                queue_.push_back({Raw::Kind::Move, index, p});
                queue_.push_back({Raw::Kind::Up, index, p});
                std::erase_if(touchIds_, [&](auto& q) { return q.first == id; });
            }
            return;
        }
        case SDL_WINDOWEVENT:
            // Releases may go unreported while the window lacks focus, which would leave fingers
            // held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAllFingers();
            return;
        default:
            return;
    }
}

// ---- measures over fingers ----

Vec2 ScreenCenter(const FingerList& fingers) {
    // Avoids dividing by zero; callers that must tell no fingers from a centre at the origin check
    // the list themselves.
    if (fingers.empty()) return Vec2(0.f);
    Vec2 sum(0.f);
    for (const Finger* f : fingers) sum += f->screenPosition;
    return sum / float(fingers.size());
}

Vec2 LastScreenCenter(const FingerList& fingers) {
    if (fingers.empty()) return Vec2(0.f);
    Vec2 sum(0.f);
    for (const Finger* f : fingers) sum += f->lastScreenPosition;
    return sum / float(fingers.size());
}

Vec2 ScreenDelta(const FingerList& fingers) {
    return ScreenCenter(fingers) - LastScreenCenter(fingers);
}

float ScreenSpread(const FingerList& fingers) {
    if (fingers.empty()) return 0;
    // Fingers at x = 100 and x = 300 have their centre at 200 and a spread of 100, half the
    // distance between them.
    const Vec2 c = ScreenCenter(fingers);
    float sum = 0;
    for (const Finger* f : fingers) sum += glm::distance(f->screenPosition, c);
    return sum / float(fingers.size());
}

float LastScreenSpread(const FingerList& fingers) {
    if (fingers.empty()) return 0;
    const Vec2 c = LastScreenCenter(fingers);
    float sum = 0;
    for (const Finger* f : fingers) sum += glm::distance(f->lastScreenPosition, c);
    return sum / float(fingers.size());
}

float PinchScale(const FingerList& fingers) {
    if (fingers.size() < 2) return 1.f;
    const float last = LastScreenSpread(fingers);
    const float now = ScreenSpread(fingers);
    // A spread that is zero now also gives 1, so a caller multiplying by the result never
    // collapses its zoom to zero. From 100 to 125 the result is 1.25.
    if (last <= 0 || now <= 0) return 1.f;
    return now / last;
}

}  // namespace hc::input
