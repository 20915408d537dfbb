// Sequences: building the timeline and playing it forwards or backwards, step by step.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

namespace hc {

SequencePtr Sequence::Make() {
    auto s = std::make_shared<Sequence>(Key{});
    s->Register();
    return s;
}

// The step list is fixed once playback starts: cursor_ and current_ are indices into it, and
// targets are copied into the steps only on the first pass.
bool Sequence::CanAdd(const char* what) const {
    if (started_ || !alive_) {
        Log::Error("Sequence '" + id() + "': can't add " + what +
                   (alive_ ? " once it is playing" : " after it finished"));
        return false;
    }
    return true;
}

bool Sequence::Accept(const TweenPtr& tween) {
    if (!tween) {
        Log::Error("Sequence '" + id() + "': can't add an empty tween");
        return false;
    }
    if (tween->nested_) {
        Log::Error("Sequence '" + id() + "': that tween is already in a sequence");
        return false;
    }
    if (tween->started_ || !tween->alive_) {
        Log::Error("Sequence '" + id() + "': can't add a tween that already played or was killed");
        return false;
    }
    // Set only after every check has passed, because nothing resets it. From here on the tween's
    // own Update and Kill return early and the sequence drives it.
    tween->nested_ = true;  // the runner lets go of it on its next pass
    return true;
}

// upper_bound inserts after equal starts, so ties keep the order they were added in: placing 1
// into starts 0, 1, 1, 2 puts it at index 3. The step's raw pointer stays valid because tweens_
// holds the shared_ptr.
void Sequence::PlaceTween(float start, const TweenPtr& tween) {
    Step step;
    step.start = start;
    step.length = tween->duration();
    step.tween = tween.get();
    tweens_.push_back(tween);
    auto at = std::upper_bound(steps_.begin(), steps_.end(), start,
                               [](float v, const Step& s) { return v < s.start; });
    steps_.insert(at, step);
}

void Sequence::PlaceCallback(float start, std::function<void()> callback) {
    Step step;
    step.start = start;
    // The index is taken before the push, so it names the new slot. The step's length stays 0.
    step.callback = int32_t(callbacks_.size());
    callbacks_.push_back(std::move(callback));
    auto at = std::upper_bound(steps_.begin(), steps_.end(), start,
                               [](float v, const Step& s) { return v < s.start; });
    steps_.insert(at, step);
}

void Sequence::PrefetchFirst() const {
    const char* p = reinterpret_cast<const char*>(steps_.data());
    const size_t bytes = steps_.size() * sizeof(Step);
    for (size_t at = 0; at < bytes && at < 256; at += 64) __builtin_prefetch(p + at);
}

void Sequence::PrefetchSecond() const {
    // current_ equals the step count once a forward pass has finished every step.
    if (current_ >= steps_.size()) return;
    const Step& s = steps_[current_];
    if (!s.tween) return;
    s.tween->PrefetchSelf();
    s.tween->PrefetchFirst();
}

SequencePtr Sequence::Append(const TweenPtr& tween) {
    // CanAdd comes first, so a sequence that refuses the tween doesn't mark it as nested.
    if (!CanAdd("a tween") || !Accept(tween)) return Self();
    // The old end becomes the start a following Join uses. Append 1 s, then 2 s: lastStart_ is 1
    // and duration_ is 3. Joining 4 s starts at 1 and stretches duration_ to 5.
    lastStart_ = duration_;
    PlaceTween(duration_, tween);
    duration_ += tween->duration();
    return Self();
}

// Adds no step, only time. A Join right after it starts together with the interval, not after it.
SequencePtr Sequence::AppendInterval(float seconds) {
    if (!CanAdd("an interval")) return Self();
    lastStart_ = duration_;
    duration_ += std::max(seconds, 0.f);
    return Self();
}

SequencePtr Sequence::AppendCallback(std::function<void()> callback) {
    if (!CanAdd("a callback")) return Self();
    lastStart_ = duration_;
    PlaceCallback(duration_, std::move(callback));
    return Self();
}

SequencePtr Sequence::Join(const TweenPtr& tween) {
    if (!CanAdd("a tween") || !Accept(tween)) return Self();
    PlaceTween(lastStart_, tween);
    duration_ = std::max(duration_, lastStart_ + tween->duration());
    return Self();
}

SequencePtr Sequence::Insert(float atSeconds, const TweenPtr& tween) {
    if (!CanAdd("a tween") || !Accept(tween)) return Self();
    lastStart_ = std::max(atSeconds, 0.f);
    PlaceTween(lastStart_, tween);
    duration_ = std::max(duration_, lastStart_ + tween->duration());
    return Self();
}

SequencePtr Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (!CanAdd("a callback")) return Self();
    lastStart_ = std::max(atSeconds, 0.f);
    PlaceCallback(lastStart_, std::move(callback));
    // Playback doesn't go beyond duration_, so a callback placed later than that would not be
    // reached.
    duration_ = std::max(duration_, lastStart_);
    return Self();
}

void Sequence::BeginPass(bool backward, bool first) {
    for (Step& s : steps_) s.done = false;
    cursor_ = 0;
    current_ = 0;
    if (first) {
        for (Step& s : steps_) {
            if (!s.tween) continue;
            s.target = s.tween->hasTarget_ ? s.tween->target_ : Ref<Object>();
            s.tweenOwned = s.tween->hasOwner_;
        }
    }
    if (first || backward || loopType_ != LoopType::Restart) return;
    // Each restart looks like the first pass: later tweens' starts give way to earlier ones'.
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        // A tween not yet captured has no start value to restore, and applying it here would read
        // one too early.
        if (it->tween && it->tween->captured_ && !it->tween->ApplyLocal(0)) {
            Die(false);
            return;
        }
    }
}

// Forward passes walk from cursor_ and backward passes from the last step down, so where tweens
// overlap on one value the write order mirrors the direction.
bool Sequence::Goto(double pos, bool backward) {
    const size_t n = steps_.size();
    if (!backward) {
        for (size_t i = cursor_; i < n; ++i) {
            Step& s = steps_[i];
            // Steps are sorted by start, so none after this one can be due.
            if (double(s.start) > pos) break;
            if (s.done) continue;
            if (s.tween) {
                const double local = pos - double(s.start);
                if (!s.tween->ApplyLocal(local)) return false;
                // A step passed in one jump still lands on its end: start 1, length 0.5 and pos
                // 1.6 give local 0.6, and ApplyLocal writes the end value.
                if (local >= double(s.length)) s.done = true;
            } else {
                s.done = true;  // before the call: the callback may kill or complete us
                if (const auto& f = callbacks_[size_t(s.callback)]) f();
                // Returns true because no target was lost; the callers check alive_ themselves,
                // and false would mean a dead target.
                if (!alive_) return true;
            }
        }
        while (cursor_ < n && steps_[cursor_].done) ++cursor_;
        // The cursor stops at the first unfinished step. A long tween can hold it back while later
        // steps finish, which is why the loop also tests done.
        current_ = cursor_;
        return true;
    }
    for (size_t i = n; i-- > 0;) {
        Step& s = steps_[i];
        if (s.done || pos > double(s.start) + double(s.length)) continue;
        if (!s.tween) {
            s.done = true;  // callbacks run on forward passes only
            continue;
        }
        // For start 1 and length 2, pos 2.5 gives local 1.5. If the next pos is 0.5, local is
        // -0.5, which is clamped to 0 so the start value is written before the step is marked
        // done.
        const double local = pos - double(s.start);
        if (!s.tween->ApplyLocal(local > 0 ? local : 0)) return false;
        if (local <= 0)
            s.done = true;
        else
            current_ = uint32_t(i);
    }
    return true;
}

bool Sequence::TargetsGone() const {
    if (OwnerGone()) return true;
    // The target copies in the steps are filled by the first BeginPass, so until then the tweens
    // themselves are asked.
    if (!started_) {
        for (const Step& s : steps_)
            if (s.tween && s.tween->TargetsGone()) return true;
        return false;
    }
    const Ref<Object>* checked = nullptr;  // steps in a row usually share their target
    for (const Step& s : steps_) {
        if (!s.tween) continue;
        if (s.tweenOwned && s.tween->OwnerGone()) return true;
        // An empty Ref here means the tween was given no target, which must not count as a lost
        // one.
        if (s.target.SameAs(Ref<Object>()) || (checked && s.target.SameAs(*checked))) continue;
        if (!s.target || s.target->IsDestroyMarked()) return true;
        checked = &s.target;
    }
    return false;
}

// Order matters when tweens share a value: going to the start, the earliest tween writes last and
// wins; going to the end, the latest does.
bool Sequence::Snap(bool toStart) {
    if (toStart) {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
            if (it->tween && !it->tween->ApplyLocal(0)) return false;
    } else {
        for (Step& s : steps_)
            if (s.tween && !s.tween->ApplyLocal(s.length)) return false;
    }
    return true;
}

void Sequence::OnDied() {
    for (auto& t : tweens_) {
        // Set directly because Kill ignores nested tweens; their own callbacks are not run.
        t->alive_ = false;
        t->completed_ = completed_;
    }
}

void Sequence::Release() {
    Playable::Release();
    // Slots are emptied rather than removed, so the indices held by steps stay in range.
    for (auto& f : callbacks_) f = nullptr;
    for (auto& t : tweens_) t->Release();
}

}  // namespace hc
