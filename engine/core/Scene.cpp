/*
 * Creates objects under a parent or at a scene's root, and records the scene to switch to, without
 * switching here.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace hc {

Scene::~Scene() = default;

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name), this);
    SceneObject* raw = obj.get();
    if (parent) {
        raw->scene_ = parent->scene_;
        raw->parent_ = parent;
        // Copied directly, because a new object has no components whose hooks would have to run.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    return raw;
}

void SceneManager::Load(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' is not registered; staying in '" + active_->name() + "'");
        return;
    }
    // A later Load replaces a name still pending.
    pending_ = name;
}

}  // namespace hc
