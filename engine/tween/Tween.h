// Tweens, sequences and the per-frame tween runner: the engine's animation vocabulary.
//
//   auto pulse = Sequence::Make()
//       ->AppendInterval(1)
//       ->Append(Tween::Scale(*button, 1.1f, 0.1f)->SetEase(Ease::OutQuad))
//       ->Append(Tween::Scale(*button, 1.f, 0.1f))
//       ->SetLoops(-1, LoopType::Restart)
//       ->SetId("CTA");
//
// Timing rules (the game's animation code relies on each of them):
// - A tween or sequence made during frame N is first advanced in frame N+1's tween phase, by that
//   frame's delta. Everything appended to a sequence before then is part of it; appending later
//   is refused with a logged error.
// - A sequence's steps run in timeline order; a callback runs when its position is reached, and a
//   zero-length step placed after a tween runs in the frame that tween finishes.
// - Loops: count (1 by default, -1 endless), Restart or Yoyo. A Restart pass puts the sequence's
//   tweens back at their start values first. A Yoyo odd pass plays the timeline backwards:
//   tweens go back from their end values to their start values, and callbacks do NOT run on a
//   backward pass (each callback runs once per forward pass).
// - Values land exactly on their end value (or start value at the end of a backward pass).
// - On-complete runs once, when the last loop finishes or on Kill(true). On-kill runs once
//   whenever the animation dies: after on-complete when it completes, on Kill(false), and when a
//   target or owner object is destroyed. Both run after IsActive() has turned false.
// - Kill(true) finishes the current pass at once: remaining tweens jump to their end values and
//   remaining callbacks run in order, once. For a finite Yoyo whose last pass goes the other way,
//   tweens are then placed where that last pass would leave them (no further callbacks).
// - A destroyed (or destroy-marked) target or owner kills the animation without completing, and
//   no setter runs again. Kill(true) on such an animation is a plain kill.
// - Dead animations are removed from the runner; handles stay valid, read IsActive() == false,
//   and every operation on them is a no-op. Killing from inside the animation's own callbacks is
//   safe. At engine shutdown live animations are dropped without running their callbacks.
// - A tween appended to a sequence is played by it: its own loops, id, time scale, pause, kill
//   and callbacks are not used (the sequence's are); its easing and target are.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace hc {

class SceneObject;
class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

enum class LoopType : uint8_t { Restart, Yoyo };

// What tweens and sequences share: playback state, loops, id, time scale and callbacks.
class Playable : public std::enable_shared_from_this<Playable> {
public:
    virtual ~Playable() = default;
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    const std::string& id() const;
    // Not yet completed or killed.
    bool IsActive() const { return alive_; }
    bool IsPlaying() const { return alive_ && !paused_ && !nested_; }
    bool IsComplete() const { return completed_; }
    int CompletedLoops() const { return completedLoops_; }
    int loops() const { return loops_; }
    float timeScale() const { return timeScale_; }
    bool IsUnscaled() const { return unscaled_; }

    void Pause();
    void Play();
    void Kill(bool complete = false);

protected:
    Playable() = default;
    // Registers with the current engine's TweenRunner (an error is logged when there is none).
    void Register();

    // One pass of the timeline, from 0 to PassDuration().
    virtual double PassDuration() const = 0;
    virtual void BeginPass(bool backward, bool first) = 0;
    // Brings the pass to `pos` (timeline seconds). Returns false when a target turned out dead.
    virtual bool Goto(double pos, bool backward) = 0;
    virtual bool TargetsGone() const = 0;
    // Puts every tween at its start or end value, without callbacks.
    virtual bool Snap(bool toStart) = 0;
    // Drops what callbacks and accessors hold, once nothing of this animation is running.
    virtual void Release();
    virtual void OnDied() {}
    // The runner walks items scattered on the heap; a few items ahead it asks each for the memory
    // its update will read: first what the item points at, then what that points at.
    virtual void PrefetchFirst() const {}
    virtual void PrefetchSecond() const {}

    bool OwnerGone() const {
        return hasOwner_ && (!extra_->owner || extra_->owner->IsDestroyMarked());
    }
    bool IsBackwardPass() const {
        return loopType_ == LoopType::Yoyo && (completedLoops_ & 1) == 1;
    }
    void Die(bool completed);
    void Advance(double dt);

    // What every frame reads comes first, so it shares a cache line with the vtable pointer.
    bool alive_ = true;
    bool paused_ = false;
    bool nested_ = false;  // played by a sequence, not by the runner
    bool started_ = false;
    bool completed_ = false;
    bool unscaled_ = false;
    bool hasOwner_ = false;
    LoopType loopType_ = LoopType::Restart;
    int loops_ = 1;
    int completedLoops_ = 0;
    float timeScale_ = 1;
    double pos_ = 0;  // seconds into the current pass
    int64_t createdFrame_ = 0;
    // The rarely read rest, made on first use: most tweens live inside sequences without them.
    struct Extra {
        Ref<Object> owner;
        std::string id;
        std::function<void()> onComplete, onKill;
    };
    std::unique_ptr<Extra> extra_;
    Extra& extra() {
        if (!extra_) extra_ = std::make_unique<Extra>();
        return *extra_;
    }

private:
    friend class TweenRunner;
    friend class Sequence;
    void Update(float deltaTime, float unscaledDeltaTime);
};

// The chained options, returning the concrete handle so calls can follow one another.
template <class D>
class PlayableOptions : public Playable {
public:
    std::shared_ptr<D> SetId(std::string id) {
        extra().id = std::move(id);
        return Self();
    }
    // count: 1 plays once, -1 loops forever; 0 is taken as 1.
    std::shared_ptr<D> SetLoops(int count, LoopType type = LoopType::Restart) {
        if (!started_) {
            loops_ = count < 0 ? -1 : (count == 0 ? 1 : count);
            loopType_ = type;
        }
        return Self();
    }
    std::shared_ptr<D> SetTimeScale(float scale) {
        timeScale_ = scale > 0 ? scale : 0;
        return Self();
    }
    // Unscaled animations follow real time: they keep playing while Time::timeScale is 0.
    std::shared_ptr<D> SetUpdate(bool unscaled) {
        unscaled_ = unscaled;
        return Self();
    }
    std::shared_ptr<D> OnComplete(std::function<void()> f) {
        if (alive_) extra().onComplete = std::move(f);
        return Self();
    }
    std::shared_ptr<D> OnKill(std::function<void()> f) {
        if (alive_) extra().onKill = std::move(f);
        return Self();
    }
    // The animation dies with this object (killed without completing).
    std::shared_ptr<D> SetOwner(Object* owner) {
        extra().owner.Reset(owner);
        hasOwner_ = owner != nullptr;
        return Self();
    }
    std::shared_ptr<D> SetPaused(bool paused) {
        paused ? Pause() : Play();
        return Self();
    }

protected:
    std::shared_ptr<D> Self() { return std::static_pointer_cast<D>(shared_from_this()); }
};

namespace tween_detail {
template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
    std::is_same_v<T, Vec4> || std::is_same_v<T, Color>;

template <class T>
Vec4 ToVec4(const T& v) {
    if constexpr (std::is_same_v<T, float>)
        return Vec4(v, 0, 0, 0);
    else if constexpr (std::is_same_v<T, Vec2>)
        return Vec4(v, 0, 0);
    else if constexpr (std::is_same_v<T, Vec3>)
        return Vec4(v, 0);
    else if constexpr (std::is_same_v<T, Vec4>)
        return v;
    else
        return Vec4(v.r, v.g, v.b, v.a);
}
template <class T>
T FromVec4(const Vec4& v) {
    if constexpr (std::is_same_v<T, float>)
        return v.x;
    else if constexpr (std::is_same_v<T, Vec2>)
        return Vec2(v);
    else if constexpr (std::is_same_v<T, Vec3>)
        return Vec3(v);
    else if constexpr (std::is_same_v<T, Vec4>)
        return v;
    else
        return Color(v.x, v.y, v.z, v.w);
}
template <class T>
class ValueTween;
class TransformTween;
}  // namespace tween_detail

// A value going from a start to an end over a duration, through a getter and a setter.
class Tween : public PlayableOptions<Tween> {
public:
    // From the value the getter gives when the tween starts playing, to `end`.
    template <class T>
    static TweenPtr To(std::type_identity_t<std::function<T()>> get,
                       std::type_identity_t<std::function<void(const T&)>> set, const T& end,
                       float duration);
    // From an explicit start to `end`; no getter needed.
    template <class T>
    static TweenPtr FromTo(std::type_identity_t<std::function<void(const T&)>> set, const T& start,
                           const T& end, float duration);
    // By `delta` from the value the getter gives when the tween starts playing.
    template <class T>
    static TweenPtr By(std::type_identity_t<std::function<T()>> get,
                       std::type_identity_t<std::function<void(const T&)>> set, const T& delta,
                       float duration);

    // Transform tweens (no std::function in the way); the object is their target.
    static TweenPtr Move(SceneObject& object, const Vec3& worldEnd, float duration);
    static TweenPtr LocalMove(SceneObject& object, const Vec3& localEnd, float duration);
    static TweenPtr Scale(SceneObject& object, const Vec3& localEnd, float duration);
    static TweenPtr Scale(SceneObject& object, float uniformEnd, float duration);

    TweenPtr SetEase(Ease ease) {
        ease_ = ease;
        return Self();
    }
    // The tween dies (without completing or writing again) when this object is destroyed.
    TweenPtr SetTarget(Object* target) {
        target_.Reset(target);
        hasTarget_ = target != nullptr;
        return Self();
    }

    float duration() const { return duration_; }
    Ease ease() const { return ease_; }
    bool IsNested() const { return nested_; }

protected:
    struct Key {};  // only the factories make tweens

public:
    Tween(Key, float duration) : duration_(duration > 0 ? duration : 0) {}

protected:
    virtual Vec4 Read() = 0;
    virtual void Write(const Vec4& v) = 0;

    double PassDuration() const override { return duration_; }
    void BeginPass(bool, bool) override {}
    bool Goto(double pos, bool backward) override;
    bool TargetsGone() const override { return TargetGone() || OwnerGone(); }
    bool Snap(bool toStart) override { return ApplyLocal(toStart ? 0.0 : duration_); }

    bool TargetGone() const { return hasTarget_ && (!target_ || target_->IsDestroyMarked()); }
    // Captures the start value the first time; false when the target is gone.
    bool ApplyLocal(double local);

    void PrefetchFirst() const override;
    void PrefetchSelf() const;

    float duration_ = 0;
    Ease ease_ = Ease::Linear;
    bool captured_ = false;
    bool explicitStart_ = false;
    bool relative_ = false;
    bool hasTarget_ = false;
    Vec4 start_{0}, end_{0};
    Ref<Object> target_;

private:
    friend class Sequence;
    template <class T>
    friend class tween_detail::ValueTween;
    friend class tween_detail::TransformTween;
};

namespace tween_detail {
template <class T>
class ValueTween final : public Tween {
public:
    ValueTween(Key k, float duration, std::function<T()> get, std::function<void(const T&)> set)
        : Tween(k, duration), get_(std::move(get)), set_(std::move(set)) {}

protected:
    Vec4 Read() override { return get_ ? ToVec4(get_()) : start_; }
    void Write(const Vec4& v) override {
        if (set_) set_(FromVec4<T>(v));
    }
    void Release() override {
        Tween::Release();
        get_ = nullptr;
        set_ = nullptr;
    }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
};
}  // namespace tween_detail

template <class T>
TweenPtr Tween::To(std::type_identity_t<std::function<T()>> get,
                   std::type_identity_t<std::function<void(const T&)>> set, const T& end,
                   float duration) {
    static_assert(tween_detail::kTweenable<T>, "tweens animate float, Vec2, Vec3, Vec4 or Color");
    auto t = std::make_shared<tween_detail::ValueTween<T>>(Key{}, duration, std::move(get),
                                                           std::move(set));
    t->end_ = tween_detail::ToVec4(end);
    t->Register();
    return t;
}

template <class T>
TweenPtr Tween::FromTo(std::type_identity_t<std::function<void(const T&)>> set, const T& start,
                       const T& end, float duration) {
    static_assert(tween_detail::kTweenable<T>, "tweens animate float, Vec2, Vec3, Vec4 or Color");
    auto t =
        std::make_shared<tween_detail::ValueTween<T>>(Key{}, duration, nullptr, std::move(set));
    t->start_ = tween_detail::ToVec4(start);
    t->end_ = tween_detail::ToVec4(end);
    t->explicitStart_ = true;
    t->Register();
    return t;
}

template <class T>
TweenPtr Tween::By(std::type_identity_t<std::function<T()>> get,
                   std::type_identity_t<std::function<void(const T&)>> set, const T& delta,
                   float duration) {
    static_assert(tween_detail::kTweenable<T>, "tweens animate float, Vec2, Vec3, Vec4 or Color");
    auto t = std::make_shared<tween_detail::ValueTween<T>>(Key{}, duration, std::move(get),
                                                           std::move(set));
    t->end_ = tween_detail::ToVec4(delta);  // becomes start + delta when the tween starts
    t->relative_ = true;
    t->Register();
    return t;
}

// An ordered timeline of tweens, intervals and callbacks.
class Sequence final : public PlayableOptions<Sequence> {
public:
    static SequencePtr Make();

    // After everything already in the sequence.
    SequencePtr Append(const TweenPtr& tween);
    SequencePtr AppendInterval(float seconds);
    SequencePtr AppendCallback(std::function<void()> callback);
    // In parallel with the previous step (same start time).
    SequencePtr Join(const TweenPtr& tween);
    // At a given time from the sequence's start; the sequence grows to hold it.
    SequencePtr Insert(float atSeconds, const TweenPtr& tween);
    SequencePtr InsertCallback(float atSeconds, std::function<void()> callback);

    // Length of one pass, in seconds.
    float Duration() const { return duration_; }
    size_t StepCount() const { return steps_.size(); }

private:
    struct Key {};

public:
    explicit Sequence(Key) {}

protected:
    double PassDuration() const override { return duration_; }
    void BeginPass(bool backward, bool first) override;
    bool Goto(double pos, bool backward) override;
    bool TargetsGone() const override;
    bool Snap(bool toStart) override;
    void Release() override;
    void OnDied() override;

private:
    // Kept small: the per-frame walk reads the step list, not the tweens.
    struct Step {
        float start = 0;
        float length = 0;
        Tween* tween = nullptr;   // a tween step (owned in tweens_), or
        int32_t callback = -1;    // a callback step (index into callbacks_)
        bool done = false;        // finished in the current pass
        bool tweenOwned = false;  // the tween has an owner of its own
        // The tween's target, copied when the sequence starts, so the liveness check per frame
        // stays inside the step list.
        Ref<Object> target;
    };
    bool CanAdd(const char* what) const;
    bool Accept(const TweenPtr& tween);
    void PlaceTween(float start, const TweenPtr& tween);
    void PlaceCallback(float start, std::function<void()> callback);
    void PrefetchFirst() const override;
    void PrefetchSecond() const override;

    uint32_t cursor_ = 0;      // steps before it are done in the current forward pass
    uint32_t current_ = 0;     // the step the next frame most likely works on
    std::vector<Step> steps_;  // by start time; equal starts keep the order they were added in
    float duration_ = 0;
    float lastStart_ = 0;
    std::vector<TweenPtr> tweens_;
    std::vector<std::function<void()>> callbacks_;
};

// Advances every live tween and sequence once a frame, in creation order.
class TweenRunner final : public EngineService {
public:
    explicit TweenRunner(Engine& engine) : engine_(engine) {}
    void OnPhase(FramePhase phase) override;
    void OnShutdown() override;

    // Called by the factories.
    void Add(std::shared_ptr<Playable> p);

    // Kills every live animation (with that id); returns how many were killed.
    int KillAll(bool complete = false);
    int KillAll(std::string_view id, bool complete = false);
    // A string literal would otherwise pick the bool overload.
    int KillAll(const char* id, bool complete = false) {
        return KillAll(std::string_view(id ? id : ""), complete);
    }
    void PauseAll();
    void PlayAll();
    // First live animation with that id and type, in creation order.
    template <class T = Playable>
    std::shared_ptr<T> Find(std::string_view id) const {
        for (auto& p : items_)
            if (p && p->IsActive() && !p->nested_ && p->id() == id)
                if (auto t = std::dynamic_pointer_cast<T>(p)) return t;
        return nullptr;
    }
    size_t ActiveCount() const;
    size_t PlayingCount() const;

private:
    Engine& engine_;
    std::vector<std::shared_ptr<Playable>> items_;
};

}  // namespace hc
