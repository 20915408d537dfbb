// Playback shared by tweens and sequences: the loop driver, pause, kill and the callbacks.
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

namespace hc {
namespace {
// A tiny pass with a huge delta must not stall the frame.
constexpr int kMaxPassesPerFrame = 1000;
}  // namespace

// The object must already be held by a shared_ptr, because shared_from_this needs one; the
// factories therefore call this after make_shared.
void Playable::Register() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        Log::Error("A tween or sequence was made with no engine running; it will not play");
        alive_ = false;
        return;
    }
    createdFrame_ = engine->time().frameCount;
    engine->Service<TweenRunner>().Add(shared_from_this());
}

const std::string& Playable::id() const {
    static const std::string kNone;
    return extra_ ? extra_->id : kNone;
}

void Playable::Pause() {
    if (alive_) paused_ = true;
}

void Playable::Play() {
    if (alive_) paused_ = false;
}

void Playable::Kill(bool complete) {
    if (!alive_ || nested_) return;
    if (!complete || TargetsGone()) {
        Die(false);
        return;
    }
    // A sequence copies its steps' targets in the first BeginPass, so that must happen even when
    // it is killed before its first update.
    if (!started_) {
        started_ = true;
        BeginPass(false, true);
    }
    const bool backward = IsBackwardPass();
    if (!Goto(backward ? 0.0 : PassDuration(), backward)) {
        Die(false);
        return;
    }
    if (!alive_) return;  // a callback finished the job
    if (loops_ > 0 && loopType_ == LoopType::Yoyo) {
        // With loops_ = 2 the last pass is backward, so a kill during the first pass plays to the
        // end and then snaps to the start values.
        const bool lastBackward = ((loops_ - 1) & 1) == 1;
        if (lastBackward != backward && !Snap(lastBackward)) {
            Die(false);
            return;
        }
    }
    Die(true);
}

void Playable::Die(bool completed) {
    if (!alive_) return;
    // Cleared before any callback runs, so a Kill made from inside onComplete or onKill returns at
    // once.
    alive_ = false;
    completed_ = completed;
    OnDied();
    if (!extra_) return;
    if (completed && extra_->onComplete) extra_->onComplete();
    if (extra_ && extra_->onKill) extra_->onKill();
}

void Playable::Release() {
    if (!extra_) return;
    extra_->onComplete = nullptr;
    extra_->onKill = nullptr;
}

void Playable::Update(float deltaTime, float unscaledDeltaTime) {
    if (!alive_ || paused_ || nested_) return;
    if (TargetsGone()) {
        Die(false);
        return;
    }
    if (!started_) {
        started_ = true;
        BeginPass(false, true);
    }
    Advance(double(unscaled_ ? unscaledDeltaTime : deltaTime) * double(timeScale_));
}

void Playable::Advance(double dt) {
    // Written this way so that NaN becomes 0 along with negative values.
    if (!(dt > 0)) dt = 0;
    const double length = PassDuration();
    // Time left over from a finished pass carries into the next. With length 1, pos_ 0.5 and dt
    // 1.75, two passes finish and the third stops at 0.25.
    for (int pass = 0;; ++pass) {
        const bool backward = IsBackwardPass();
        pos_ += dt;
        if (pos_ < length) {
            if (!Goto(backward ? length - pos_ : pos_, backward)) Die(false);
            return;
        }
        dt = pos_ - length;
        pos_ = length;
        if (!Goto(backward ? 0.0 : length, backward)) {
            Die(false);
            return;
        }
        if (!alive_) return;
        // Must precede BeginPass below, since the parity of this count decides a Yoyo pass's
        // direction.
        ++completedLoops_;
        if (loops_ >= 0 && completedLoops_ >= loops_) {
            Die(true);
            return;
        }
        pos_ = 0;
        BeginPass(IsBackwardPass(), false);
        // A zero-length pass uses up no time, so an endless loop would spin here; it gets one pass
        // per update. At the pass limit the leftover time is dropped.
        if (!alive_ || length <= 0 || pass >= kMaxPassesPerFrame) return;
    }
}

}  // namespace hc
