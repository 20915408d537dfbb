// Signal: an ordered list of listeners for one kind of gesture or pointer event. Listeners run
// in the order they were connected. A Connection is a subscription with a lifetime: it
// disconnects itself when destroyed. Listeners connected while the signal is being emitted first
// run on the next emit; listeners disconnected during an emit are not called again, even later
// in that same emit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace hc::input {

namespace detail {
struct SignalSlots {
    struct Slot {
        uint64_t id;
        std::function<void(const void*)> call;  // bound to the typed listener
        bool live;
    };
    std::vector<Slot> slots;
    uint64_t nextId = 1;
    int emitting = 0;
    bool dirty = false;

    void Disconnect(uint64_t id) {
        for (auto& s : slots)
            if (s.id == id) s.live = false;
        dirty = true;
        Compact();
    }
    void Compact() {
        if (emitting || !dirty) return;
        std::erase_if(slots, [](const Slot& s) { return !s.live; });
        dirty = false;
    }
};
}  // namespace detail

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SignalSlots> slots, uint64_t id)
        : slots_(std::move(slots)), id_(id) {}
    ~Connection() { Disconnect(); }
    Connection(Connection&& o) noexcept
        : slots_(std::move(o.slots_)), id_(std::exchange(o.id_, 0)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            slots_ = std::move(o.slots_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Disconnect() {
        if (id_ == 0) return;
        if (auto s = slots_.lock()) s->Disconnect(id_);
        id_ = 0;
    }
    bool connected() const { return id_ != 0 && !slots_.expired(); }

private:
    std::weak_ptr<detail::SignalSlots> slots_;
    uint64_t id_ = 0;
};

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Signal() : slots_(std::make_shared<detail::SignalSlots>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // The listener runs until the returned connection is destroyed or disconnected.
    [[nodiscard]] Connection Connect(Listener f) { return Connection(slots_, Add(std::move(f))); }

    // The listener runs while `owner` is alive, for the signal's whole life otherwise; it is the
    // form for a component that subscribes to something that may outlive it.
    void Listen(Object* owner, Listener f) {
        Ref<Object> guard(owner);
        auto shared = slots_;
        auto id = std::make_shared<uint64_t>(0);
        std::weak_ptr<detail::SignalSlots> weak = shared;
        *id = Add([guard, f = std::move(f), weak, id](Args... args) {
            if (!guard) {
                if (auto s = weak.lock()) s->Disconnect(*id);
                return;
            }
            f(args...);
        });
    }

    void Emit(Args... args) const {
        auto keep = slots_;  // a listener may destroy the signal's owner
        ++keep->emitting;
        const size_t n = keep->slots.size();
        std::tuple<Args...> packed(args...);
        for (size_t i = 0; i < n && i < keep->slots.size(); ++i) {
            if (!keep->slots[i].live) continue;
            auto call = keep->slots[i].call;  // the slot list may grow while it runs
            call(&packed);
        }
        --keep->emitting;
        keep->Compact();
    }

    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& s : slots_->slots) n += s.live ? 1 : 0;
        return n;
    }
    void DisconnectAll() {
        for (auto& s : slots_->slots) s.live = false;
        slots_->dirty = true;
        slots_->Compact();
    }

private:
    uint64_t Add(Listener f) {
        const uint64_t id = slots_->nextId++;
        slots_->slots.push_back({id,
                                 [f = std::move(f)](const void* p) {
                                     std::apply(f, *static_cast<const std::tuple<Args...>*>(p));
                                 },
                                 true});
        return id;
    }
    std::shared_ptr<detail::SignalSlots> slots_;
};

}  // namespace hc::input
