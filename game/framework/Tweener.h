// Per-object animation building: each object keeps the sequences it started, and builder calls
// (Delay, Scale, Move, Complete, Loops, Name, ...) add steps to the sequence under construction.
// An animation is written as one call whose arguments are builder calls:
//
//     Sequence(Delay(1), Scale(0.1, 1.1), Scale(0.1, 1), Loops(-1, LoopType::Restart),
//     Name("CTA"));
//
// C++ leaves the order in which function arguments are evaluated to the compiler (ours goes right
// to left), so builders hold their steps back and Sequence(...) hands them to the sequence in
// argument order; steps of builders called outside such a call keep their call order. Steps that
// no Sequence(...) closes are handed over before the next tween update, so an open sequence plays
// on the next frame like any other.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "game/framework/Base.h"

namespace hc::game {

// The name of the framework buttons' press animation, which StopTweens without reset spares.
inline constexpr const char* kButtonAnimation = "button.animation";

enum class RotateMode { Fast, FastBeyond360 };

// What a builder hands back: the tween or sequence it made or extended (or none), and which step
// it was, so that Sequence(...) can put steps in argument order.
template <class T>
struct Built {
    T value{};
    uint64_t step = 0;

    Built() = default;
    Built(T v, uint64_t s) : value(std::move(v)), step(s) {}
    operator T() const { return value; }
    auto operator->() const { return value.operator->(); }
    explicit operator bool() const { return value != nullptr; }
    friend bool operator==(const Built& b, std::nullptr_t) { return b.value == nullptr; }
};
using TweenStep = Built<TweenPtr>;
using SequenceStep = Built<SequencePtr>;
using NoStep = Built<std::nullptr_t>;

class Tweener : public Base {
public:
    // The sequences this object started, in start order (finished ones stay until a stop).
    std::vector<SequencePtr> sequences;
    // The sequence under construction, or none.
    SequencePtr sequence;
    // The tween most recently made by a builder.
    TweenPtr tween;

    Tweener();
    ~Tweener() override;

    // Tween builders: each appends one tween to the current sequence and returns it; none (and
    // nothing appended) when the object lacks what the tween animates. Fade(time, fade) and
    // Color(time, color) animate the component `ColorBearerOf` picks, as the setters do.
    virtual TweenStep Field(double time, double value);
    virtual TweenStep Fade(double time, double fade);
    virtual TweenStep Fade(double time, double start, double finish);
    virtual TweenStep Fade(SpriteRenderer* renderer, double time, double fade);
    virtual TweenStep Fade(ui::Image* image, double time, double fade);
    virtual TweenStep Fade(ui::Label* text, double time, double fade);
    virtual TweenStep Fade(ui::CanvasGroup* group, double time, double fade);
    virtual TweenStep Fade(LineRenderer* line, double time, double start, double finish);
    virtual TweenStep Fade(Renderer* renderer, double time, double fade);
    virtual TweenStep Color(double time, double r, double g, double b, double a);
    virtual TweenStep Color(double time, hc::Color color);
    virtual TweenStep Color(Camera* camera, double time, hc::Color color);
    virtual TweenStep Color(SpriteRenderer* renderer, double time, hc::Color color);
    virtual TweenStep Color(MaterialPtr material, double time, hc::Color color);
    virtual TweenStep Color(ui::Image* image, double time, hc::Color color);
    virtual TweenStep Color(ui::Label* text, double time, hc::Color color);
    virtual TweenStep Color(MeshRenderer* renderer, double time, hc::Color color);
    virtual TweenStep Color(LineRenderer* line, double time, hc::Color color);
    virtual TweenStep SharedColor(double time, hc::Color color);

    virtual void SetTween(TweenPtr t);
    virtual TweenPtr GetTween();

    // The sequence under construction and the running ones.
    virtual SequencePtr CreateSequence();
    virtual void DestroySequence(SequencePtr s, bool complete);
    virtual void PauseSequence(SequencePtr s);
    virtual void ResumeSequence(SequencePtr s);
    // Does nothing and returns none (its arguments' steps stay in argument order).
    template <class... Steps>
    SequencePtr Spawn(const Steps&... steps) {
        std::vector<StepKey> order;
        (order.push_back(KeyOf(steps)), ...);
        return SpawnSteps(order);
    }
    // Returns the sequence under construction and closes it; none when no builder opened one.
    template <class... Steps>
    SequencePtr Sequence(const Steps&... steps) {
        std::vector<StepKey> order;
        (order.push_back(KeyOf(steps)), ...);
        return CloseSequence(order);
    }
    virtual SequencePtr GetSequence();
    // Ends every listed sequence (last first) and empties the list; without reset the buttons'
    // press animations keep playing, unlisted.
    virtual void StopTweens(bool reset, bool complete);
    virtual void PauseTweens();
    virtual void ResumeTweens();
    virtual void StopTween(const std::string& name, bool complete);
    virtual std::vector<SequencePtr>& GetTweens();
    // The last-listed sequence with that id that is playing, or none.
    virtual SequencePtr GetTween(const std::string& name);

    // Step builders.
    virtual SequenceStep Delay(double time);
    virtual SequenceStep Delay(double time, std::function<void()> callback);
    virtual SequenceStep Delay(double min, double max);
    virtual NoStep Finish(std::function<void()> callback);
    virtual NoStep Complete(std::function<void()> callback);
    virtual NoStep Kill(std::function<void()> callback);
    virtual NoStep Loops();
    virtual NoStep Loops(int count, LoopType type);
    virtual NoStep Loops(LoopType type);
    virtual NoStep Name(const std::string& name);
    virtual TweenStep Move(double time, Vec3 to);
    virtual TweenStep Move(double time, double x, double y, double z);
    virtual TweenStep MoveBy(double time, double x, double y, double z, bool local);
    virtual TweenStep MoveBy(double time, double x, double y, bool local);
    virtual TweenStep OffsetMaxX(double time, double x);
    virtual TweenStep OffsetMaxY(double time, double y);
    virtual TweenStep OffsetMinX(double time, double x);
    virtual TweenStep OffsetMinY(double time, double y);
    virtual TweenStep Pitch(double time, double pitch);
    virtual TweenStep Pitch(AudioSource* source, double time, double pitch);
    virtual TweenStep Progress(double time, double value);
    virtual TweenStep RBMove(Vec3 to, double duration, bool snapping);
    virtual TweenStep RBMoveX(double to, double duration, bool snapping);
    virtual TweenStep RBMoveY(double to, double duration, bool snapping);
    virtual TweenStep RBMoveZ(double to, double duration, bool snapping);
    virtual TweenStep RBRotate(Vec3 to, double duration, RotateMode mode);
    virtual TweenStep Rotate(double time, double x, double y, double z, bool localRotate);
    virtual TweenStep Rotate(double time, Vec3 angles, bool localRotate);
    virtual TweenStep Rotate(double time, Quat rotation);
    virtual TweenStep Rotate(double time, double rotation);
    virtual TweenStep RotateBy(double time, double x, double y, double z);
    virtual TweenStep RotateBy(double time, double rotation);
    virtual TweenStep Scale(double time, double x, double y, double z);
    virtual TweenStep Scale(double time, double scale);
    virtual TweenStep ScaleBy(double time, double x, double y, double z);
    virtual TweenStep ScaleBy(double time, double scale);
    virtual TweenStep Shake(double time, double strength, int vibrate, double randomness,
                            bool fade);
    virtual TweenStep Shake(double time, Vec3 strength, int vibrate, double randomness, bool fade);
    virtual TweenStep Size(double time, double x, double y);
    virtual void SetTweenSpeed(const std::string& name, double speed);
    virtual void SetTweensSpeed(double speed);
    virtual TweenStep Value(double time, double start, double finish,
                            std::function<void(float)> setter);
    virtual TweenStep Volume(double time, double volume);
    virtual TweenStep Volume(AudioSource* source, double time, double volume);

    // Hands held-back steps to the open sequence now (the engine does it before each tween update).
    void FlushSteps();

protected:
    struct StepKey {
        uint64_t step = 0;
        const Playable* tween = nullptr;
    };
    template <class T>
    static StepKey KeyOf(const Built<T>& b) {
        if constexpr (std::is_same_v<T, TweenPtr>)
            return {b.step, b.value.get()};
        else
            return {b.step, nullptr};
    }
    static StepKey KeyOf(const TweenPtr& t) { return {0, t.get()}; }
    template <class T>
    static StepKey KeyOf(const T&) {
        return {};
    }
    virtual SequencePtr CloseSequence(const std::vector<StepKey>& order);
    virtual SequencePtr SpawnSteps(const std::vector<StepKey>& order);

    // Appends a tween made by a builder (none: nothing appended).
    TweenStep AddTween(TweenPtr t);
    uint64_t AddInterval(float seconds, std::function<void()> callback);

private:
    struct PendingStep {
        uint64_t id = 0;
        TweenPtr tween;
        float interval = 0;
        std::function<void()> callback;
    };
    void Reorder(const std::vector<StepKey>& order);
    void DropPending();
    uint64_t NextStep();
    void Hold(PendingStep step);

    std::vector<PendingStep> pending_;
    uint64_t lastStep_ = 0;
    bool queued_ = false;
    friend class HeldSteps;
};

}  // namespace hc::game
