// Signal<Args...>: the one way to hear about something in engine and game alike. Handlers are
// connected to a signal and all run, synchronously and in the order they were connected, each
// time it is raised. The rule for changes while a raise runs:
//   - a handler connected during a raise first runs on the next raise;
//   - a handler disconnected during a raise is not called again, not even later in that raise;
//   - a handler connected with an owner object is never called once that owner has been
//     destroyed (it is dropped instead);
//   - a signal that is destroyed disconnects all its handlers, even during its own raise;
//   - nothing is caught: an exception from a handler reaches the raiser, and the handlers after
//     it are not called in that raise.
// Connect returns a Connection, the subscription as an object: it disconnects its handler when it
// is destroyed or reassigned, so a component that keeps its connections as members stops hearing
// when it goes. A connection may outlive its signal; it then has nothing left to disconnect.
// A signal is raised, connected to and destroyed on the main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace hc {

namespace detail {
// The part of a signal's handler list that a Connection needs, whatever the signal's arguments.
class SignalCore {
public:
    virtual ~SignalCore() = default;
    virtual void Disconnect(uint64_t id) = 0;
    virtual bool Connected(uint64_t id) const = 0;
};
}  // namespace detail

class Connection {
public:
    Connection() = default;
    ~Connection() { Disconnect(); }
    Connection(Connection&& o) noexcept : core_(std::move(o.core_)), id_(std::exchange(o.id_, 0)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            core_ = std::move(o.core_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Disconnect() {
        if (id_ == 0) return;
        const uint64_t id = std::exchange(id_, 0);
        if (auto core = core_.lock()) core->Disconnect(id);
        core_.reset();
    }
    // False once disconnected, once the signal is gone, or once the handler's owner died.
    bool connected() const {
        if (id_ == 0) return false;
        auto core = core_.lock();
        return core && core->Connected(id_);
    }

private:
    template <class...>
    friend class Signal;
    Connection(std::weak_ptr<detail::SignalCore> core, uint64_t id)
        : core_(std::move(core)), id_(id) {}
    std::weak_ptr<detail::SignalCore> core_;
    uint64_t id_ = 0;
};

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() : state_(std::make_shared<State>()) {}
    // Disconnects every handler, also those a raise in progress has not reached yet.
    ~Signal() { DisconnectAll(); }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // The handler runs until the returned connection is destroyed or disconnected.
    [[nodiscard]] Connection Connect(Handler handler) {
        return ConnectionTo(AddHandler(nullptr, std::move(handler)));
    }
    // The same, and the handler also ends when `owner` is destroyed (null: no owner). The form for
    // a handler that reaches into an object that may go before the connection does.
    [[nodiscard]] Connection Connect(Object* owner, Handler handler) {
        return ConnectionTo(AddHandler(owner, std::move(handler)));
    }

    void Raise(Args... args) const {
        const std::shared_ptr<State> state = state_;  // a handler may destroy the signal's owner
        ++state->raising;
        struct EndRaise {
            State& s;
            ~EndRaise() {
                --s.raising;
                s.Compact();
            }
        } end{*state};
        // Slots are only erased between raises, so the first n indices stay the ones that were
        // there when the raise began; slots appended by handlers lie beyond n.
        const size_t n = state->slots.size();
        for (size_t i = 0; i < n; ++i) {
            Slot& slot = state->slots[i];
            if (!slot.live) continue;
            if (slot.owned && !slot.owner) {
                slot.live = false;
                state->dirty = true;
                continue;
            }
            const std::shared_ptr<const Handler> call = slot.call;  // slots may grow while it runs
            (*call)(args...);
        }
    }

    // Handlers that a raise now would call.
    size_t Count() const {
        return size_t(std::count_if(state_->slots.begin(), state_->slots.end(),
                                    [](const Slot& s) { return State::Callable(s); }));
    }
    void DisconnectAll() {
        for (Slot& s : state_->slots) s.live = false;
        state_->dirty = true;
        state_->Compact();
    }

protected:
    // For types built on a signal that keep their own record of what they connected.
    uint64_t AddHandler(Object* owner, Handler handler) {
        const uint64_t id = state_->nextId++;
        state_->slots.push_back(Slot{id, std::make_shared<const Handler>(std::move(handler)),
                                     Ref<Object>(owner), owner != nullptr, true});
        return id;
    }
    Connection ConnectionTo(uint64_t id) const {
        return Connection(std::weak_ptr<detail::SignalCore>(state_), id);
    }
    void DisconnectHandler(uint64_t id) { state_->Disconnect(id); }
    bool HandlerConnected(uint64_t id) const { return state_->Connected(id); }

private:
    struct Slot {
        uint64_t id;
        std::shared_ptr<const Handler> call;
        Ref<Object> owner;
        bool owned;
        bool live;
    };
    struct State final : detail::SignalCore {
        std::vector<Slot> slots;
        uint64_t nextId = 1;
        int raising = 0;
        bool dirty = false;

        static bool Callable(const Slot& s) { return s.live && (!s.owned || s.owner); }
        void Disconnect(uint64_t id) override {
            for (Slot& s : slots)
                if (s.id == id) {
                    s.live = false;
                    dirty = true;
                }
            Compact();
        }
        bool Connected(uint64_t id) const override {
            for (const Slot& s : slots)
                if (s.id == id) return Callable(s);
            return false;
        }
        void Compact() {
            if (raising || !dirty) return;
            std::erase_if(slots, [](const Slot& s) { return !Callable(s); });
            dirty = false;
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace hc
