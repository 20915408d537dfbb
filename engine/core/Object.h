// Object identity and liveness. Every scene object and component is an Object; everything that
// does not own one refers to it through Ref<T>, a weak reference that reads as empty once the
// object is gone. Liveness lives in a slot table with generations, so a stale Ref never reaches
// freed memory. Objects are made and destroyed on the main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace hc {

class Object {
public:
    explicit Object(std::string name = {});
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Unique for the lifetime of the process; never reused.
    uint64_t InstanceId() const { return id_; }

    // True from the moment Destroy() is asked for until the object is freed at the end of the
    // frame.
    bool IsDestroyMarked() const { return destroyMarked_; }

    // Liveness of a (slot, generation) pair handed out by this table.
    static bool IsAlive(uint32_t slot, uint32_t generation);
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }
    // Number of objects alive right now (for leak checks in tests).
    static size_t LiveCount();

protected:
    void MarkDestroyed() { destroyMarked_ = true; }

private:
    friend class Engine;
    friend class SceneObject;
    friend class Component;
    std::string name_;
    uint64_t id_;
    uint32_t slot_;
    uint32_t generation_;
    bool destroyMarked_ = false;
};

// Weak reference to an Object (or a subclass). `if (ref)` is the liveness test.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(static_cast<T*>(other.get()));
    }

    T* get() const { return ptr_ && Object::IsAlive(slot_, generation_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void Reset(T* object = nullptr) {
        ptr_ = object;
        if (object) {
            const Object* o = object;
            slot_ = o->slot();
            generation_ = o->generation();
        } else {
            slot_ = 0;
            generation_ = 0;
        }
    }

    // Same object, whether or not it is still alive.
    bool SameAs(const Ref& other) const {
        return ptr_ == other.ptr_ && generation_ == other.generation_ && slot_ == other.slot_;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace hc
