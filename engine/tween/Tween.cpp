// Single tweens: start capture, eased interpolation, and the transform fast path.
#include "engine/tween/Tween.h"
#include "engine/core/SceneObject.h"

namespace hc {

namespace tween_detail {
// Writes straight into a transform, so the common move and scale tweens skip std::function.
class TransformTween final : public Tween {
public:
    enum class Property { Position, LocalPosition, LocalScale };
    TransformTween(Key k, float duration, SceneObject& object, Property property)
        : Tween(k, duration), object_(&object), property_(property) {}

    static TweenPtr Make(SceneObject& object, const Vec3& end, float duration, Property property) {
        auto t = std::make_shared<TransformTween>(Key{}, duration, object, property);
        t->end_ = Vec4(end, 0);
        // Ties the raw object_ pointer to a checked Ref: ApplyLocal tests the target before it
        // calls Read or Write, which dereference object_.
        t->SetTarget(&object);
        t->Register();
        return t;
    }

protected:
    // Only reached while the target (the object) is alive: Tween checks it first.
    Vec4 Read() override {
        Transform& t = object_->transform();
        switch (property_) {
            case Property::Position:
                return Vec4(t.position(), 0);
            case Property::LocalPosition:
                return Vec4(t.localPosition(), 0);
            case Property::LocalScale:
                return Vec4(t.localScale(), 0);
        }
        return Vec4(0);
    }
    void Write(const Vec4& v) override {
        Transform& t = object_->transform();
        switch (property_) {
            case Property::Position:
                t.SetPosition(Vec3(v));
                break;
            case Property::LocalPosition:
                t.SetLocalPosition(Vec3(v));
                break;
            case Property::LocalScale:
                t.SetLocalScale(Vec3(v));
                break;
        }
    }

private:
    SceneObject* object_;
    Property property_;
};
}  // namespace tween_detail

TweenPtr Tween::Move(SceneObject& object, const Vec3& worldEnd, float duration) {
    using P = tween_detail::TransformTween::Property;
    return tween_detail::TransformTween::Make(object, worldEnd, duration, P::Position);
}

TweenPtr Tween::LocalMove(SceneObject& object, const Vec3& localEnd, float duration) {
    using P = tween_detail::TransformTween::Property;
    return tween_detail::TransformTween::Make(object, localEnd, duration, P::LocalPosition);
}

TweenPtr Tween::Scale(SceneObject& object, const Vec3& localEnd, float duration) {
    using P = tween_detail::TransformTween::Property;
    return tween_detail::TransformTween::Make(object, localEnd, duration, P::LocalScale);
}

TweenPtr Tween::Scale(SceneObject& object, float uniformEnd, float duration) {
    return Scale(object, Vec3(uniformEnd), duration);
}

bool Tween::ApplyLocal(double local) {
    if (TargetGone()) return false;
    // The start is read on first use, not at creation, so a tween appended after another on the
    // same value begins where that one left it. It happens once: loops reuse the same start, and a
    // relative tween with start 3 and delta 2 keeps the end 5 instead of growing each pass.
    if (!captured_) {
        captured_ = true;
        if (!explicitStart_) start_ = Read();
        if (relative_) end_ = start_ + end_;
    }
    // With a zero duration the division is skipped and t is 1, so the end value is written at
    // once.
    const double t = duration_ > 0 ? local / double(duration_) : 1.0;
    if (t >= 1.0) {
        // Writes end_ itself, since the interpolation can round away from it: in float, 1e8 + (1 -
        // 1e8) gives 0, not 1.
        Write(end_);
    } else if (t <= 0.0) {
        Write(start_);
    } else {
        // From 10 to 20 over 2 s with OutQuad, local 0.5 gives t = 0.25, eased 0.4375, and writes
        // 14.375. Back and elastic curves can carry the value outside the two ends.
        Write(start_ + (end_ - start_) * Evaluate(ease_, float(t)));
    }
    return true;
}

void Tween::PrefetchSelf() const {
    const char* self = reinterpret_cast<const char*>(this);
    // sizeof(Tween) covers the base part; members added by a derived class lie beyond it.
    for (size_t at = 0; at < sizeof(Tween); at += 64) __builtin_prefetch(self + at);
}

void Tween::PrefetchFirst() const {
    if (const Object* t = target_.get()) {
        const char* p = reinterpret_cast<const char*>(t);
        // Touches the first 192 bytes in three strides. It is only a hint, so the object's real
        // size doesn't affect correctness.
        for (size_t at = 0; at < 192; at += 64) __builtin_prefetch(p + at);
    }
}

// Direction can be ignored because callers already pass a mirrored position on backward passes:
// Advance gives length - pos_.
bool Tween::Goto(double pos, bool /*backward*/) {
    return ApplyLocal(pos);
}

}  // namespace hc
