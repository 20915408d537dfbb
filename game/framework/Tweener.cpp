/*
 * Turns builder calls on one object into animations. A builder makes a tween, an interval or a
 * callback, gives it a step id and holds it in `pending_`, opening a sequence first if none is
 * under construction. Held steps reach that sequence either when it is closed, after being sorted
 * into argument order, or from the HeldSteps service at the next frame phase. Opened sequences are
 * also listed in `sequences`, which is what the stop, pause, speed and lookup calls work on.
 * Builders that find nothing to animate hand AddTween a null tween or return early, so no step is
 * added.
 */
#include "game/framework/Tweener.h"

#include <algorithm>
#include <cmath>

#include "game/framework/NumberHelper.h"

namespace hc::game {

// Before every frame phase, hands the held-back steps of open sequences to their sequences, so
// they are in place before the tween update that first plays them.
class HeldSteps final : public EngineService {
public:
    explicit HeldSteps(Engine&) {}
    // Runs on whichever phase comes, so held steps wait no longer than the next one.
    void OnPhase(FramePhase) override {
        if (waiting.empty()) return;
        std::vector<Ref<Tweener>> batch;
        // The list is emptied before the loop because appending steps may lead to new Hold calls,
        // which push into `waiting` and would otherwise disturb the iteration.
        batch.swap(waiting);
        for (auto& ref : batch)
            if (Tweener* t = ref.get()) {
                // Cleared before the flush, so that a step held from here on registers the object
                // again for the next phase.
                t->queued_ = false;
                t->FlushSteps();
            }
    }
    // Holds an object at most once per hand-over, since Hold adds it only while `queued_` is
    // false.
    std::vector<Ref<Tweener>> waiting;
};

Tweener::Tweener() {
    // Made before the first tween where possible, so the hand-over also runs ahead of the tween
    // update within the Tweens phase.
    if (Engine* e = Engine::CurrentOrNull()) e->Service<HeldSteps>();
}

Tweener::~Tweener() {
    // Held tweens belong to no sequence yet, so nothing else here would end them.
    DropPending();
}

// --- held-back steps ---------------------------------------------------------------------------

uint64_t Tweener::NextStep() {
    // Ids start at 1, which leaves 0 free to mean "no step" in a StepKey.
    return ++lastStep_;
}

void Tweener::Hold(PendingStep step) {
    pending_.push_back(std::move(step));
    // The flag is set only once the service has been reached. Without a current engine it stays
    // false, the step still waits in `pending_`, and the next Hold tries again.
    if (!queued_) {
        if (Engine* e = Engine::CurrentOrNull()) {
            queued_ = true;
            e->Service<HeldSteps>().waiting.emplace_back(this);
        }
    }
}

void Tweener::FlushSteps() {
    if (pending_.empty()) return;
    std::vector<PendingStep> steps;
    // Taken out first, so a step held while these are being appended lands in a fresh list and not
    // in the one being walked.
    steps.swap(pending_);
    // With no open sequence there is nowhere to put the steps: tweens are killed, intervals and
    // callbacks are simply discarded.
    if (!sequence) {
        for (auto& s : steps)
            if (s.tween) s.tween->Kill(false);
        return;
    }
    for (auto& s : steps) {
        if (s.tween) {
            sequence->Append(s.tween);
        } else {
            // The wait goes in before the callback, so Delay(0.5, f) calls f after the half
            // second. Finish passes an interval of 0 and therefore adds only its callback.
            if (s.interval > 0) sequence->AppendInterval(s.interval);
            if (s.callback) sequence->AppendCallback(std::move(s.callback));
        }
    }
}

// Leaves `queued_` alone: if the service still has this object listed, its FlushSteps call finds
// an empty list and returns.
void Tweener::DropPending() {
    for (auto& s : pending_)
        if (s.tween) s.tween->Kill(false);
    pending_.clear();
}

// The steps named by the arguments take the places those steps occupy, in argument order; every
// other held step stays where it is.
void Tweener::Reorder(const std::vector<StepKey>& order) {
    // Indexes into `pending_`, in argument order. For Sequence(A, B, C) evaluated right to left
    // after an earlier step X, the held list is X, C, B, A. `picked` becomes 3, 2, 1 and `slots`
    // becomes 1, 2, 3, so the result is X, A, B, C.
    std::vector<size_t> picked;
    for (const StepKey& key : order) {
        // Loops, Name, Complete and Kill return an empty key because they set up the sequence
        // itself and take no place among the steps.
        if (!key.step && !key.tween) continue;
        for (size_t i = 0; i < pending_.size(); ++i) {
            // The step id decides when there is one; a plain TweenPtr argument carries no id and
            // is matched by its pointer.
            const bool same =
                key.step ? pending_[i].id == key.step : pending_[i].tween.get() == key.tween;
            if (same) {
                // A step passed twice counts once. A repeated index would also repeat in `slots`,
                // and one held step would overwrite another.
                if (std::find(picked.begin(), picked.end(), i) == picked.end()) picked.push_back(i);
                break;
            }
        }
    }
    // A single step already sits in its only slot.
    if (picked.size() < 2) return;
    std::vector<size_t> slots = picked;
    std::sort(slots.begin(), slots.end());
    // Written into a copy because source and destination positions overlap; swapping in place
    // would read entries that had already been replaced.
    std::vector<PendingStep> reordered = pending_;
    for (size_t k = 0; k < picked.size(); ++k) reordered[slots[k]] = pending_[picked[k]];
    pending_ = std::move(reordered);
}

TweenStep Tweener::AddTween(TweenPtr t) {
    // Checked before GetSequence, so a builder with nothing to animate does not open an empty
    // sequence.
    if (!t) return {};
    // The sequence has to exist before the step is held, because FlushSteps throws steps away when
    // none is open.
    GetSequence();
    SetTween(t);
    const uint64_t id = NextStep();
    Hold({id, t, 0, nullptr});
    return {t, id};
}

uint64_t Tweener::AddInterval(float seconds, std::function<void()> callback) {
    GetSequence();
    const uint64_t id = NextStep();
    Hold({id, nullptr, seconds, std::move(callback)});
    return id;
}

// --- the sequence under construction -----------------------------------------------------------

void Tweener::SetTween(TweenPtr t) {
    tween = std::move(t);
}
TweenPtr Tweener::GetTween() {
    return tween;
}

SequencePtr Tweener::CreateSequence() {
    // Steps held so far were meant for the sequence being replaced. Without this flush they would
    // end up in the new one. The replaced sequence stays listed in `sequences`.
    if (sequence) FlushSteps();
    sequence = hc::Sequence::Make()->SetOwner(this);
    sequences.push_back(sequence);
    return sequence;
}

SequencePtr Tweener::GetSequence() {
    if (!sequence) CreateSequence();
    return sequence;
}

SequencePtr Tweener::CloseSequence(const std::vector<StepKey>& order) {
    // The order matters: sort, then append, then let go of the sequence. Once `sequence` is null,
    // FlushSteps would kill the held tweens instead of appending them. The closed sequence remains
    // in `sequences`, so it can still be stopped or found by name.
    Reorder(order);
    FlushSteps();
    SequencePtr s = std::move(sequence);
    sequence = nullptr;
    return s;
}

SequencePtr Tweener::SpawnSteps(const std::vector<StepKey>& order) {
    // Only sorts the named steps among themselves. They stay held and the sequence stays open, so
    // a later Sequence call or the next phase hands them over.
    Reorder(order);
    return nullptr;
}

void Tweener::DestroySequence(SequencePtr s, bool complete) {
    if (!s) return;
    if (s == sequence) {
        // When completing, held steps are appended first so that they are part of what gets
        // completed. Otherwise they are dropped, since they would have no sequence left to join.
        if (complete)
            FlushSteps();
        else
            DropPending();
        sequence = nullptr;
    }
    // The entry is removed before Kill, so code that runs during the kill no longer finds this
    // sequence in the list. `s` is passed by value and keeps the pointer valid after the erase. A
    // sequence that is not listed is still killed.
    auto it = std::find(sequences.begin(), sequences.end(), s);
    if (it != sequences.end()) sequences.erase(it);
    s->Kill(complete);
}

void Tweener::PauseSequence(SequencePtr s) {
    if (s) s->Pause();
}

void Tweener::ResumeSequence(SequencePtr s) {
    if (s) s->Play();
}

void Tweener::StopTweens(bool reset, bool complete) {
    // A copy, because DestroySequence erases from `sequences` during the loop. Three entries are
    // visited as 2, 1, 0, and an empty list skips the loop.
    const std::vector<SequencePtr> listed = sequences;
    for (size_t i = listed.size(); i-- > 0;) {
        const SequencePtr& s = listed[i];
        if (!reset && s->id() == kButtonAnimation) continue;
        DestroySequence(s, complete);
    }
    // Also takes the spared button animations off the list, so later pause, speed and by-name
    // calls no longer reach them.
    sequences.clear();
}

void Tweener::PauseTweens() {
    for (size_t i = sequences.size(); i-- > 0;) PauseSequence(sequences[i]);
}

void Tweener::ResumeTweens() {
    for (size_t i = sequences.size(); i-- > 0;) ResumeSequence(sequences[i]);
}

void Tweener::StopTween(const std::string& name, bool complete) {
    // Copied for the same reason as in StopTweens. Several sequences may share a name, and each
    // match is stopped.
    const std::vector<SequencePtr> listed = sequences;
    for (size_t i = listed.size(); i-- > 0;)
        if (listed[i]->id() == name) DestroySequence(listed[i], complete);
}

std::vector<SequencePtr>& Tweener::GetTweens() {
    return sequences;
}

SequencePtr Tweener::GetTween(const std::string& name) {
    // Searched from the end, so the most recently listed match wins. A paused one with the same
    // name is passed over.
    for (size_t i = sequences.size(); i-- > 0;)
        if (sequences[i]->id() == name && sequences[i]->IsPlaying()) return sequences[i];
    return nullptr;
}

void Tweener::SetTweenSpeed(const std::string& name, double speed) {
    // Goes through GetTween, so at most one sequence changes speed, and nothing happens when none
    // of that name is playing.
    if (SequencePtr s = GetTween(name)) s->SetTimeScale(float(speed));
}

void Tweener::SetTweensSpeed(double speed) {
    for (auto& s : sequences) s->SetTimeScale(float(speed));
}

// --- step builders -----------------------------------------------------------------------------

SequenceStep Tweener::Delay(double time) {
    // Has to run before the return reads `sequence`, because AddInterval may be what opens it.
    const uint64_t id = AddInterval(float(time), nullptr);
    return {sequence, id};
}

SequenceStep Tweener::Delay(double time, std::function<void()> callback) {
    const uint64_t id = AddInterval(float(time), std::move(callback));
    return {sequence, id};
}

SequenceStep Tweener::Delay(double min, double max) {
    // The random length is drawn once, when the step is built, so a looping sequence repeats the
    // same wait.
    return Delay(double(Math::Random(float(min), float(max))));
}

NoStep Tweener::Finish(std::function<void()> callback) {
    // Has no value to return but does carry the step id, so Sequence can put the callback in its
    // place among the other arguments.
    return {nullptr, AddInterval(0, std::move(callback))};
}

NoStep Tweener::Complete(std::function<void()> callback) {
    // Attached to the sequence as a whole, so its position among the arguments makes no
    // difference. Like the other settings below, it opens a sequence if there is none.
    GetSequence()->OnComplete(std::move(callback));
    return {};
}

NoStep Tweener::Kill(std::function<void()> callback) {
    GetSequence()->OnKill(std::move(callback));
    return {};
}

NoStep Tweener::Loops() {
    return Loops(-1, LoopType::Restart);
}

NoStep Tweener::Loops(int count, LoopType type) {
    GetSequence()->SetLoops(count, type);
    return {};
}

NoStep Tweener::Loops(LoopType type) {
    return Loops(-1, type);
}

NoStep Tweener::Name(const std::string& name) {
    // This id is what StopTween, GetTween and SetTweenSpeed compare with, and what marks a button
    // animation for StopTweens.
    GetSequence()->SetId(name);
    return {};
}

// --- tween builders ----------------------------------------------------------------------------

namespace {

template <class T>
TweenPtr To(Object* target, std::function<T()> get, std::function<void(const T&)> set, const T& end,
            double time) {
    return Tween::To<T>(std::move(get), std::move(set), end, float(time))->SetTarget(target);
}

template <class T>
TweenPtr By(Object* target, std::function<T()> get, std::function<void(const T&)> set,
            const T& delta, double time) {
    return Tween::By<T>(std::move(get), std::move(set), delta, float(time))->SetTarget(target);
}

TweenPtr AlphaTo(const ColorSlot& slot, double fade, double time) {
    // The null result travels on to AddTween, which then adds no step.
    if (!slot) return nullptr;
    // Copied out because the tween's functions outlive `slot`, which is often a temporary in the
    // caller.
    auto get = slot.get;
    auto set = slot.set;
    // The setter reads the current colour again at each update and replaces only its alpha, so
    // changes made to red, green and blue in the meantime survive.
    return To<float>(
        slot.owner, [get] { return get().a; },
        [get, set](const float& a) { set(get().WithAlpha(a)); }, float(fade), time);
}

TweenPtr ColorTo(const ColorSlot& slot, const Color& color, double time) {
    if (!slot) return nullptr;
    return To<Color>(slot.owner, slot.get, slot.set, color, time);
}

// A float from 0 to 1 that drives `apply` (for animations whose start is read when they begin).
TweenPtr Drive(Object* target, double time, std::function<void(float)> apply) {
    return Tween::FromTo<float>([apply = std::move(apply)](const float& t) { apply(t); }, 0.f, 1.f,
                                float(time))
        ->SetTarget(target);
}

Vec3 Snapped(Vec3 v, bool snapping) {
    // std::round takes halves away from zero: 2.4 becomes 2, 2.5 becomes 3 and -2.5 becomes -3.
    return snapping ? Vec3(std::round(v.x), std::round(v.y), std::round(v.z)) : v;
}

}  // namespace

TweenStep Tweener::Field(double time, double value) {
    Camera* cam = Find<Camera>();
    if (!cam) return {};
    return AddTween(To<float>(
        cam, [cam] { return cam->fieldOfView; }, [cam](const float& v) { cam->fieldOfView = v; },
        float(value), time));
}

TweenStep Tweener::Fade(double time, double fade) {
    return AddTween(AlphaTo(FadeBearer(), fade, time));
}

TweenStep Tweener::Fade(double time, double start, double finish) {
    return Fade(Find<LineRenderer>(), time, start, finish);
}

TweenStep Tweener::Fade(SpriteRenderer* renderer, double time, double fade) {
    return AddTween(AlphaTo(SlotOf(renderer), fade, time));
}

TweenStep Tweener::Fade(ui::Image* image, double time, double fade) {
    return AddTween(AlphaTo(SlotOf(static_cast<ui::Graphic*>(image)), fade, time));
}

TweenStep Tweener::Fade(ui::Label* text, double time, double fade) {
    return AddTween(AlphaTo(SlotOf(static_cast<ui::Graphic*>(text)), fade, time));
}

TweenStep Tweener::Fade(ui::CanvasGroup* group, double time, double fade) {
    return AddTween(AlphaTo(SlotOf(group), fade, time));
}

TweenStep Tweener::Fade(LineRenderer* line, double time, double start, double finish) {
    if (!line) return {};
    struct From {
        bool set = false;
        float start = 0, end = 0;
    };
    // Shared, because a std::function may be copied and each copy has to see the same starting
    // values.
    auto from = std::make_shared<From>();
    return AddTween(Drive(line, time, [line, from, start, finish](float t) {
        // Read at the first update and not when the step is built, so earlier steps of the
        // sequence have already had their effect. Later updates, including those of further loops,
        // keep these first values.
        if (!from->set) *from = {true, line->startColor.a, line->endColor.a};
        // Each end of the line runs from its own alpha. From 0.8 to 0.2, halfway gives 0.8 + (0.2
        // - 0.8) * 0.5 = 0.5.
        line->startColor.a = from->start + (float(start) - from->start) * t;
        line->endColor.a = from->end + (float(finish) - from->end) * t;
    }));
}

TweenStep Tweener::Fade(Renderer* renderer, double time, double fade) {
    ColorSlot slot;
    if (auto* c = dynamic_cast<SpriteRenderer*>(renderer))
        slot = SlotOf(c);
    else if (auto* c = dynamic_cast<VectorRenderer*>(renderer))
        slot = SlotOf(c);
    else if (auto* c = dynamic_cast<MeshRenderer*>(renderer))
        slot = SlotOf(c);
    else if (auto* c = dynamic_cast<LineRenderer*>(renderer))
        slot = SlotOf(c);
    return AddTween(AlphaTo(slot, fade, time));
}

TweenStep Tweener::Color(double time, double r, double g, double b, double a) {
    // Needs the `hc::` prefix, since inside this class the plain name `Color` means the builder
    // methods.
    return Color(time, hc::Color(float(r), float(g), float(b), float(a)));
}

TweenStep Tweener::Color(double time, hc::Color color) {
    return AddTween(ColorTo(ColorBearer(), color, time));
}

TweenStep Tweener::Color(Camera* camera, double time, hc::Color color) {
    return AddTween(ColorTo(SlotOf(camera), color, time));
}

TweenStep Tweener::Color(SpriteRenderer* renderer, double time, hc::Color color) {
    return AddTween(ColorTo(SlotOf(renderer), color, time));
}

TweenStep Tweener::Color(MaterialPtr material, double time, hc::Color color) {
    if (!material) return {};
    // The tween's target is this object, while the two functions hold the MaterialPtr itself.
    return AddTween(To<hc::Color>(
        this, [material] { return material->color; },
        [material](const hc::Color& c) { material->color = c; }, color, time));
}

TweenStep Tweener::Color(ui::Image* image, double time, hc::Color color) {
    return AddTween(ColorTo(SlotOf(static_cast<ui::Graphic*>(image)), color, time));
}

TweenStep Tweener::Color(ui::Label* text, double time, hc::Color color) {
    return AddTween(ColorTo(SlotOf(static_cast<ui::Graphic*>(text)), color, time));
}

TweenStep Tweener::Color(MeshRenderer* renderer, double time, hc::Color color) {
    return AddTween(ColorTo(SlotOf(renderer), color, time));
}

TweenStep Tweener::Color(LineRenderer* line, double time, hc::Color color) {
    return AddTween(ColorTo(SlotOf(line), color, time));
}

TweenStep Tweener::SharedColor(double time, hc::Color color) {
    return AddTween(ColorTo(SlotOf(Find<MeshRenderer>(), true), color, time));
}

TweenStep Tweener::Move(double time, Vec3 to) {
    // With a RectTransform, `to` is an anchored position; without one it is a position local to
    // the parent.
    if (auto* rect = Find<RectTransform>())
        return AddTween(To<Vec3>(
            rect, [rect] { return rect->anchoredPosition3D; },
            [rect](const Vec3& v) { rect->anchoredPosition3D = v; }, to, time));
    return AddTween(Tween::LocalMove(sceneObject(), to, float(time)));
}

TweenStep Tweener::Move(double time, double x, double y, double z) {
    return Move(time, Vec3(float(x), float(y), float(z)));
}

TweenStep Tweener::MoveBy(double time, double x, double y, double z, bool local) {
    const Vec3 delta{float(x), float(y), float(z)};
    SceneObject* object = &sceneObject();
    // Only the local variant looks for a RectTransform. The world variant moves the transform's
    // world position even on a layout object.
    if (local) {
        if (auto* rect = Find<RectTransform>())
            return AddTween(By<Vec3>(
                rect, [rect] { return rect->anchoredPosition3D; },
                [rect](const Vec3& v) { rect->anchoredPosition3D = v; }, delta, time));
        return AddTween(By<Vec3>(
            object, [object] { return object->transform().localPosition(); },
            [object](const Vec3& v) { object->transform().SetLocalPosition(v); }, delta, time));
    }
    return AddTween(By<Vec3>(
        object, [object] { return object->transform().position(); },
        [object](const Vec3& v) { object->transform().SetPosition(v); }, delta, time));
}

TweenStep Tweener::MoveBy(double time, double x, double y, bool local) {
    return MoveBy(time, x, y, 0.0, local);
}

namespace {
// One edge offset of a layout rectangle: max or min corner, x or y.
TweenPtr OffsetTo(RectTransform* rect, bool max, int axis, double value, double time) {
    if (!rect) return nullptr;
    return To<float>(
        rect, [rect, max, axis] { return (max ? rect->offsetMax() : rect->offsetMin())[axis]; },
        [rect, max, axis](const float& v) {
            // Both axes are read afresh and written back with one changed, so an X and a Y tween
            // on the same corner can run side by side.
            Vec2 o = max ? rect->offsetMax() : rect->offsetMin();
            o[axis] = v;
            max ? rect->SetOffsetMax(o) : rect->SetOffsetMin(o);
        },
        float(value), time);
}
}  // namespace

TweenStep Tweener::OffsetMaxX(double time, double x) {
    return AddTween(OffsetTo(Find<RectTransform>(), true, 0, x, time));
}
TweenStep Tweener::OffsetMaxY(double time, double y) {
    return AddTween(OffsetTo(Find<RectTransform>(), true, 1, y, time));
}
TweenStep Tweener::OffsetMinX(double time, double x) {
    return AddTween(OffsetTo(Find<RectTransform>(), false, 0, x, time));
}
TweenStep Tweener::OffsetMinY(double time, double y) {
    return AddTween(OffsetTo(Find<RectTransform>(), false, 1, y, time));
}

TweenStep Tweener::Pitch(double time, double pitch) {
    return Pitch(Find<AudioSource>(), time, pitch);
}

TweenStep Tweener::Pitch(AudioSource* source, double time, double pitch) {
    if (!source) return {};
    SceneObject& object = source->sceneObject();
    AudioPitch* p = object.GetComponent<AudioPitch>();
    // Added while the step is being built, before the tween plays. The tween then animates this
    // component's `pitch` and does not touch the source directly.
    if (!p) p = object.AddComponent<AudioPitch>();
    return AddTween(To<float>(
        p, [p] { return p->pitch; }, [p](const float& v) { p->pitch = v; }, float(pitch), time));
}

TweenStep Tweener::Progress(double time, double value) {
    float* fill = FillAmount();
    if (!fill) return {};
    // FillAmount gives only a pointer to the number, so the component used as the tween's target
    // is looked up separately, an Image before a RoundedRect.
    Object* owner = Find<ui::Image>() ? static_cast<Object*>(Find<ui::Image>())
                                      : static_cast<Object*>(Find<ui::RoundedRect>());
    return AddTween(To<float>(
        owner, [fill] { return *fill; }, [fill](const float& v) { *fill = v; }, float(value),
        time));
}

namespace {
Component* BodyOf(const SceneObject& object) {
    // A 3D body is preferred when the object has both kinds.
    if (auto* b = object.GetComponent<Rigidbody>()) return b;
    return object.GetComponent<Rigidbody2D>();
}
}  // namespace

TweenStep Tweener::RBMove(Vec3 to, double duration, bool snapping) {
    // The body is required and serves as the tween's target, but the movement itself is written to
    // the transform's world position.
    Component* body = BodyOf(sceneObject());
    if (!body) return {};
    SceneObject* object = &sceneObject();
    return AddTween(To<Vec3>(
        body, [object] { return object->transform().position(); },
        [object, snapping](const Vec3& v) {
            object->transform().SetPosition(Snapped(v, snapping));
        },
        to, duration));
}

namespace {
TweenPtr MoveAxis(Component* body, SceneObject* object, int axis, double to, double duration,
                  bool snapping) {
    if (!body) return nullptr;
    return To<float>(
        body, [object, axis] { return object->transform().position()[axis]; },
        [object, axis, snapping](const float& v) {
            // The position is read at each update and only one axis replaced, so RBMoveX, RBMoveY
            // and RBMoveZ can overlap without undoing each other.
            Vec3 p = object->transform().position();
            p[axis] = snapping ? std::round(v) : v;
            object->transform().SetPosition(p);
        },
        float(to), duration);
}
}  // namespace

TweenStep Tweener::RBMoveX(double to, double duration, bool snapping) {
    return AddTween(MoveAxis(BodyOf(sceneObject()), &sceneObject(), 0, to, duration, snapping));
}
TweenStep Tweener::RBMoveY(double to, double duration, bool snapping) {
    return AddTween(MoveAxis(BodyOf(sceneObject()), &sceneObject(), 1, to, duration, snapping));
}
TweenStep Tweener::RBMoveZ(double to, double duration, bool snapping) {
    return AddTween(MoveAxis(BodyOf(sceneObject()), &sceneObject(), 2, to, duration, snapping));
}

namespace {
// Euler angles from where they are when the tween begins to `to`, world or local; the fast mode
// takes the shortest way round.
TweenPtr RotateTo(Object* target, SceneObject* object, Vec3 to, double time, bool world,
                  bool fast) {
    struct From {
        bool set = false;
        Quat q{1, 0, 0, 0};
        Vec3 euler{0.f};
    };
    auto from = std::make_shared<From>();
    return Drive(target, time, [object, from, to, world, fast](float t) {
        Transform& tr = object->transform();
        // The start is captured at the first update, in both forms, and in the same space (world
        // or local) that is written below.
        if (!from->set) {
            from->set = true;
            from->q = world ? tr.rotation() : tr.localRotation();
            from->euler = world ? tr.eulerAngles() : tr.localEulerAngles();
        }
        // Quaternions cannot tell 720 degrees from 0, so the fast mode would not turn at all
        // there. Interpolating the angles as numbers keeps whole turns: from 0 to 720 about z,
        // halfway is 360, giving two full turns.
        if (fast) {
            const Quat q = glm::slerp(from->q, QuatFromEuler(to), t);
            world ? tr.SetRotation(q) : tr.SetLocalRotation(q);
        } else {
            const Vec3 e = from->euler + (to - from->euler) * t;
            world ? tr.SetEulerAngles(e) : tr.SetLocalEulerAngles(e);
        }
    });
}
}  // namespace

TweenStep Tweener::RBRotate(Vec3 to, double duration, RotateMode mode) {
    Component* body = BodyOf(sceneObject());
    if (!body) return {};
    return AddTween(RotateTo(body, &sceneObject(), to, duration, true, mode == RotateMode::Fast));
}

TweenStep Tweener::Rotate(double time, double x, double y, double z, bool localRotate) {
    return Rotate(time, Vec3(float(x), float(y), float(z)), localRotate);
}

TweenStep Tweener::Rotate(double time, Vec3 angles, bool localRotate) {
    // Passes false for the fast mode, so angles beyond 360 give full turns here.
    return AddTween(RotateTo(&sceneObject(), &sceneObject(), angles, time, !localRotate, false));
}

TweenStep Tweener::Rotate(double time, Quat rotation) {
    SceneObject* object = &sceneObject();
    // Empty until the first update, which fills it with the rotation the object has at that
    // moment.
    auto from = std::make_shared<std::optional<Quat>>();
    return AddTween(Drive(object, time, [object, from, rotation](float t) {
        Transform& tr = object->transform();
        if (!*from) *from = tr.localRotation();
        tr.SetLocalRotation(glm::slerp(**from, rotation, t));
    }));
}

TweenStep Tweener::Rotate(double time, double rotation) {
    SceneObject* object = &sceneObject();
    return AddTween(To<float>(
        object, [object] { return object->transform().localEulerAngles().z; },
        [object](const float& z) {
            // x and y are read back at each update, so only the z angle is driven.
            Vec3 e = object->transform().localEulerAngles();
            e.z = z;
            object->transform().SetLocalEulerAngles(e);
        },
        float(rotation), time));
}

TweenStep Tweener::RotateBy(double time, double x, double y, double z) {
    SceneObject* object = &sceneObject();
    // The progress already applied, from 0 to 1.
    auto last = std::make_shared<float>(0.f);
    const Vec3 delta{float(x), float(y), float(z)};
    // Applied as increments, so other rotations running at the same time add up.
    return AddTween(Drive(object, time, [object, last, delta](float t) {
        Transform& tr = object->transform();
        // Only the progress since the last update is turned, about the object's own axes. For 90
        // degrees with updates at 0.25, 0.75 and 1, the parts are 22.5, 45 and 22.5. If `t` falls
        // back, the difference is negative and the turn is taken back.
        tr.SetLocalRotation(tr.localRotation() * QuatFromEuler(delta * (t - *last)));
        *last = t;
    }));
}

TweenStep Tweener::RotateBy(double time, double rotation) {
    return RotateBy(time, 0.0, 0.0, rotation);
}

TweenStep Tweener::Scale(double time, double x, double y, double z) {
    return AddTween(Tween::Scale(sceneObject(), Vec3(float(x), float(y), float(z)), float(time)));
}

TweenStep Tweener::Scale(double time, double scale) {
    return Scale(time, scale, scale, scale);
}

TweenStep Tweener::ScaleBy(double time, double x, double y, double z) {
    SceneObject* object = &sceneObject();
    // Holds the scale already added, unlike RotateBy, which remembers progress.
    auto last = std::make_shared<Vec3>(0.f);
    const Vec3 delta{float(x), float(y), float(z)};
    return AddTween(Drive(object, time, [object, last, delta](float t) {
        Transform& tr = object->transform();
        // Adds the new share and takes off the old one, so other scale changes are kept. From 1
        // with a delta of 0.5, t = 0.5 gives 1.25 and t = 1 gives 1.25 + 0.5 - 0.25 = 1.5.
        tr.SetLocalScale(tr.localScale() + delta * t - *last);
        *last = delta * t;
    }));
}

TweenStep Tweener::ScaleBy(double time, double scale) {
    return ScaleBy(time, scale, scale, scale);
}

TweenStep Tweener::Shake(double time, double strength, int vibrate, double randomness, bool fade) {
    const float s = float(strength);
    // Zero strength in z keeps the shake in the x-y plane.
    return Shake(time, Vec3(s, s, 0), vibrate, randomness, fade);
}

TweenStep Tweener::Shake(double time, Vec3 strength, int vibrate, double randomness, bool fade) {
    struct State {
        bool set = false;
        Vec3 origin{0.f};
        int segment = -1;
        float angle = 0;
        Vec3 offset{0.f};
    };
    auto state = std::make_shared<State>();
    const float length = float(time);
    // `vibrate` counts shakes per second, rounded up over the whole length: 0.25 seconds at 10
    // gives 3. Both limits of 1 keep the count above zero, which the division further down relies
    // on.
    const int shakes = std::max(1, int(std::ceil(length * float(std::max(vibrate, 1)))));
    const float spread = float(randomness);
    return AddTween(Drive(this, time, [this, state, strength, shakes, spread, fade](float t) {
        // The resting place and a random first direction are taken at the first update, after
        // earlier steps have moved the object.
        if (!state->set) {
            state->set = true;
            state->origin = GetPosition();
            state->origin.z = GetPositionZ();
            state->angle = Math::Random(0.f, 360.f);
        }
        // The last update puts the object back exactly where it started, without any leftover
        // offset.
        if (t >= 1) {
            SetPosition(state->origin);
            return;
        }
        // With 5 shakes, t = 0.5 falls in segment 2. The upper limit guards against rounding up to
        // a sixth segment just before the end.
        const int segment = std::min(shakes - 1, int(t * float(shakes)));
        if (segment != state->segment) {
            // Each shake turns round, off by up to `randomness` degrees.
            state->segment = segment;
            state->angle += 180 + Math::Random(-spread, spread);
            const float a = glm::radians(state->angle);
            // With fading, 5 shakes have strengths of 1, 0.8, 0.6, 0.4 and 0.2. The offset stays
            // constant within a segment, so the object jumps from one to the next.
            const float amount = fade ? 1 - float(segment) / float(shakes) : 1;
            state->offset = Vec3(std::cos(a), std::sin(a), std::cos(a) * 0.5f) * strength * amount;
        }
        SetPosition(state->origin + state->offset);
    }));
}

TweenStep Tweener::Size(double time, double x, double y) {
    auto* rect = Find<RectTransform>();
    if (!rect) return {};
    return AddTween(To<Vec2>(
        rect, [rect] { return rect->sizeDelta; }, [rect](const Vec2& v) { rect->sizeDelta = v; },
        Vec2(float(x), float(y)), time));
}

TweenStep Tweener::Value(double time, double start, double finish,
                         std::function<void(float)> setter) {
    // An empty setter is allowed and ignored; calling an empty std::function would throw.
    auto set = [setter = std::move(setter)](const float& v) {
        if (setter) setter(v);
    };
    return AddTween(
        Tween::FromTo<float>(set, float(start), float(finish), float(time))->SetTarget(this));
}

TweenStep Tweener::Volume(double time, double volume) {
    return Volume(Find<AudioSource>(), time, volume);
}

TweenStep Tweener::Volume(AudioSource* source, double time, double volume) {
    // Checked here because both functions below dereference the pointer they capture.
    if (!source) return {};
    return AddTween(To<float>(
        source, [source] { return source->volume(); },
        [source](const float& v) { source->SetVolume(v); }, float(volume), time));
}

}  // namespace hc::game
