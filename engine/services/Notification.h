// A notification that listeners subscribe to. A subscription is an object: it ends when it is
// destroyed or reset, and may outlive the notification safely. Listeners added while one is
// being raised hear the next raise; listeners removed while it runs are not called.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hc {

template <class... Args>
class Notification {
    struct Listener {
        uint64_t id;
        std::shared_ptr<std::function<void(Args...)>> call;
    };
    struct State {
        std::vector<Listener> listeners;
        uint64_t next = 1;
    };

public:
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& o) noexcept
            : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
        Subscription& operator=(Subscription&& o) noexcept {
            if (this != &o) {
                Reset();
                state_ = std::move(o.state_);
                id_ = std::exchange(o.id_, 0);
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { Reset(); }

        void Reset() {
            if (auto s = state_.lock())
                std::erase_if(s->listeners, [&](const Listener& l) { return l.id == id_; });
            state_.reset();
            id_ = 0;
        }
        bool active() const { return id_ != 0 && !state_.expired(); }

    private:
        friend class Notification;
        Subscription(std::weak_ptr<State> state, uint64_t id) : state_(std::move(state)), id_(id) {}
        std::weak_ptr<State> state_;
        uint64_t id_ = 0;
    };

    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> listener) {
        const uint64_t id = state_->next++;
        state_->listeners.push_back(
            Listener{id, std::make_shared<std::function<void(Args...)>>(std::move(listener))});
        return Subscription(state_, id);
    }

    // Calls the listeners in the order they subscribed.
    void Raise(Args... args) {
        const auto state = state_;  // a listener may destroy the owner of this notification
        const std::vector<Listener> snapshot = state->listeners;
        for (const Listener& l : snapshot) {
            const bool still = std::any_of(state->listeners.begin(), state->listeners.end(),
                                           [&](const Listener& x) { return x.id == l.id; });
            if (still && *l.call) (*l.call)(args...);
        }
    }

    size_t SubscriberCount() const { return state_->listeners.size(); }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace hc
