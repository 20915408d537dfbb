// One event channel of the game's hub: handlers are (listener, member function) pairs, called in
// the order they were added. A raise works on the list as it stood when it began, because adding
// and removing replace the list as a whole. A handler whose listener object has been destroyed
// is skipped (and dropped) instead of being called on freed memory.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace hc::game {

template <class... Args>
class Channel {
public:
    template <class L>
    void Add(L* listener, void (L::*method)(Args...)) {
        auto next = std::make_shared<List>(handlers_ ? *handlers_ : List{});
        Handler h;
        h.listener = listener;
        h.type = typeid(L);
        h.method = Key(method);
        if constexpr (std::is_base_of_v<Object, L>) {
            h.alive = Ref<Object>(static_cast<Object*>(listener));
            h.tracked = true;
        }
        h.call = [listener, method](Args... args) { (listener->*method)(args...); };
        next->push_back(std::move(h));
        handlers_ = std::move(next);
    }

    // Removes the registration of this handler that was added last; nothing if there is none.
    template <class L>
    void Remove(L* listener, void (L::*method)(Args...)) {
        if (!handlers_) return;
        const auto key = Key(method);
        for (size_t i = handlers_->size(); i-- > 0;) {
            const Handler& h = (*handlers_)[i];
            if (h.listener == listener && h.type == typeid(L) && h.method == key) {
                auto next = std::make_shared<List>(*handlers_);
                next->erase(next->begin() + std::ptrdiff_t(i));
                handlers_ = std::move(next);
                return;
            }
        }
    }

    void Raise(Args... args) {
        const std::shared_ptr<const List> snapshot = handlers_;
        if (!snapshot) return;
        bool dead = false;
        for (const Handler& h : *snapshot) {
            if (h.tracked && !h.alive) {
                dead = true;
                continue;
            }
            h.call(args...);
        }
        if (dead) DropDead();
    }

    size_t Count() const { return handlers_ ? handlers_->size() : 0; }
    void Clear() { handlers_.reset(); }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Handler {
        const void* listener = nullptr;
        std::type_index type = typeid(void);
        MethodKey method{};
        Ref<Object> alive;
        bool tracked = false;
        std::function<void(Args...)> call;
    };
    using List = std::vector<Handler>;

    template <class M>
    static MethodKey Key(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey));
        MethodKey k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    void DropDead() {
        auto next = std::make_shared<List>();
        for (const Handler& h : *handlers_)
            if (!h.tracked || h.alive) next->push_back(h);
        handlers_ = std::move(next);
    }

    std::shared_ptr<const List> handlers_;
};

}  // namespace hc::game
