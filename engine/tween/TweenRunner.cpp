// The runner: one pass over the live animations per frame, dropping the dead ones as it goes
// (order-keeping compaction, so creation order holds and nothing is allocated per frame).
#include "engine/tween/Tween.h"

namespace hc {

void TweenRunner::Add(std::shared_ptr<Playable> p) {
    items_.push_back(std::move(p));
}

void TweenRunner::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    const Time& time = engine_.time();
    const int64_t frame = time.frameCount;
    const float dt = time.deltaTime, udt = time.unscaledDeltaTime;
    // Animations made by callbacks during this pass land past `n` and start next frame.
    const size_t n = items_.size();
    size_t w = 0;
    // The items and what they write are scattered on the heap: ask for them well ahead, each
    // stage reading only what an earlier stage fetched.
    constexpr size_t kItem = 15, kFirst = 9, kSecond = 4;
    for (size_t i = 0; i < n; ++i) {
        if (i + kItem < n) {
            const char* item = reinterpret_cast<const char*>(items_[i + kItem].get());
            __builtin_prefetch(item);
            __builtin_prefetch(item + 64);
        }
        if (i + kFirst < n) items_[i + kFirst]->PrefetchFirst();
        if (i + kSecond < n) items_[i + kSecond]->PrefetchSecond();
        Playable* p = items_[i].get();
        if (p->alive_ && !p->nested_ && p->createdFrame_ < frame) p->Update(dt, udt);
        if (!p->alive_ || p->nested_) {
            if (!p->nested_) p->Release();
            items_[i].reset();
            continue;
        }
        if (w != i) items_[w] = std::move(items_[i]);
        ++w;
    }
    for (size_t i = n; i < items_.size(); ++i) items_[w++] = std::move(items_[i]);
    items_.resize(w);
}

void TweenRunner::OnShutdown() {
    for (auto& p : items_) {
        if (!p || !p->alive_ || p->nested_) continue;
        p->alive_ = false;
        p->OnDied();
        p->Release();
    }
    items_.clear();
}

int TweenRunner::KillAll(bool complete) {
    int killed = 0;
    const size_t n = items_.size();
    for (size_t i = 0; i < n && i < items_.size(); ++i) {
        std::shared_ptr<Playable> p = items_[i];  // a callback may drop the runner's reference
        if (!p || !p->alive_ || p->nested_) continue;
        p->Kill(complete);
        ++killed;
    }
    return killed;
}

int TweenRunner::KillAll(std::string_view id, bool complete) {
    int killed = 0;
    const size_t n = items_.size();
    for (size_t i = 0; i < n && i < items_.size(); ++i) {
        std::shared_ptr<Playable> p = items_[i];
        if (!p || !p->alive_ || p->nested_ || p->id() != id) continue;
        p->Kill(complete);
        ++killed;
    }
    return killed;
}

void TweenRunner::PauseAll() {
    for (auto& p : items_)
        if (p) p->Pause();
}

void TweenRunner::PlayAll() {
    for (auto& p : items_)
        if (p) p->Play();
}

size_t TweenRunner::ActiveCount() const {
    size_t count = 0;
    for (auto& p : items_)
        if (p && p->alive_ && !p->nested_) ++count;
    return count;
}

size_t TweenRunner::PlayingCount() const {
    size_t count = 0;
    for (auto& p : items_)
        if (p && p->IsPlaying()) ++count;
    return count;
}

}  // namespace hc
