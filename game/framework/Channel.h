// One event channel of the game's hub: a signal whose handlers are (listener, member function)
// pairs. Handlers run in the order they were added and follow the signal's rule for changes
// during a raise (engine/core/Signal.h). Add returns the connection; a listener keeps it as a
// member, so its handler ends when the listener goes. A listener that is a scene Object is also
// never called once destroyed, wherever its connection is kept. Remove takes out the
// registration of a (listener, member function) pair that was added last, for code that names the
// handler instead of holding its connection.
#pragma once

#include <array>
#include <cstring>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Signal.h"

namespace hc::game {

template <class... Args>
class Channel : private Signal<Args...> {
    using Base = Signal<Args...>;

public:
    template <class L>
    [[nodiscard]] Connection Add(L* listener, void (L::*method)(Args...)) {
        Object* owner = nullptr;
        if constexpr (std::is_base_of_v<Object, L>) owner = listener;
        const uint64_t id = Base::AddHandler(
            owner, [listener, method](Args... args) { (listener->*method)(args...); });
        DropEnded();
        registrations_.push_back({listener, typeid(L), Key(method), id});
        return Base::ConnectionTo(id);
    }

    // Nothing when the pair has no registration left.
    template <class L>
    void Remove(L* listener, void (L::*method)(Args...)) {
        DropEnded();
        const auto key = Key(method);
        for (size_t i = registrations_.size(); i-- > 0;) {
            const Registration& r = registrations_[i];
            if (r.listener == listener && r.type == typeid(L) && r.method == key) {
                const uint64_t id = r.id;
                registrations_.erase(registrations_.begin() + std::ptrdiff_t(i));
                Base::DisconnectHandler(id);
                return;
            }
        }
    }

    using Base::Raise;
    size_t Count() const { return Base::Count(); }
    void Clear() {
        Base::DisconnectAll();
        registrations_.clear();
    }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Registration {
        const void* listener;
        std::type_index type;
        MethodKey method;
        uint64_t id;
    };

    template <class M>
    static MethodKey Key(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey));
        MethodKey k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    // Forgets registrations whose connection has ended, so a reused address cannot match one.
    void DropEnded() {
        std::erase_if(registrations_,
                      [this](const Registration& r) { return !Base::HandlerConnected(r.id); });
    }

    std::vector<Registration> registrations_;
};

}  // namespace hc::game
