// A single-instance plain component: SingletonComponent<T> is looked up lazily through
// Instance(), and made on a new object when none can be found; a duplicate removes only itself.
// Subclasses with a creation hook of their own run the base hook first.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/framework/Node.h"

namespace hc::game {

// The class's plain name, without namespaces or template arguments ("LevelCreator").
std::string PlainClassName(const std::type_info& type);

template <class T>
class SingletonComponent : public Component {
public:
    static T* Instance() {
        if (stored_) return stored_.get();
        Engine* engine = Engine::CurrentOrNull();
        if (engine) {
            if (T* found = engine->FindObjectOfType<T>()) stored_ = Ref<T>(found);
        }
        if (!stored_ && engine) {
            SceneObject* object = CreateObject(PlainClassName(typeid(T)));
            T* made = object->AddComponent<T>();
            if (!stored_) stored_ = Ref<T>(made);
        }
        if (!stored_) {
            Log::Error("Can't find singleton object: " + PlainClassName(typeid(T)));
            return nullptr;
        }
        return stored_.get();
    }

    void CheckInstance() {
        if (!stored_) {
            stored_ = Ref<T>(static_cast<T*>(this));
        } else if (Instance() != static_cast<T*>(this)) {
            Destroy(this);
        }
    }

    void KeepAcrossScenes() { sceneObject().KeepAcrossScenes(); }

protected:
    void OnCreate() override { CheckInstance(); }

private:
    static inline Ref<T> stored_;
};

}  // namespace hc::game
