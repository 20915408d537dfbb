// Single-instance managers. Singleton<T> is a Node that registers its first instance in the
// class-level `instance` when it is created; a later copy (say, one that came with a newly loaded
// scene) destroys its whole object. Subclasses with a creation hook of their own run the base hook
// first. (The lazily found plain component is SingletonComponent<T>, beside it.)
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

template <class T>
class Singleton : public Node {
public:
    // Empty until the first instance is created; a destroyed instance reads as empty.
    static inline Ref<T> instance;

    void KeepAcrossScenes() { sceneObject().KeepAcrossScenes(); }

protected:
    void OnCreate() override {
        if (!instance) {
            instance = Ref<T>(static_cast<T*>(this));
        } else if (instance.get() != static_cast<T*>(this)) {
            Destroy(&sceneObject());
        }
    }
};

}  // namespace hc::game
