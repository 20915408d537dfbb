// Scenes: a named set of root objects. The engine has one active scene and one persistent scene
// holding what was marked to survive scene loads. SceneManager::Load switches scenes at the end
// of the frame: the active scene's objects are destroyed and the builder registered under the
// new name creates the new ones (scenes are built in code).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace hc {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);

private:
    friend class SceneObject;
    friend class SceneManager;
    friend class Engine;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    void Register(const std::string& name, Builder builder) {
        builders_[name] = std::move(builder);
    }
    bool IsRegistered(const std::string& name) const { return builders_.count(name) != 0; }
    // Asks for a switch at the end of this frame. An unknown name is logged and ignored.
    void Load(const std::string& name);
    bool LoadPending() const { return !pending_.empty(); }

    Scene& active() { return *active_; }
    Scene& persistent() { return *persistent_; }
    // Active scene first, then the persistent one: the order find operations search in.
    std::vector<Scene*> Loaded() { return {active_.get(), persistent_.get()}; }

private:
    friend class Engine;
    std::map<std::string, Builder> builders_;
    std::unique_ptr<Scene> active_ = std::make_unique<Scene>("Empty");
    std::unique_ptr<Scene> persistent_ = std::make_unique<Scene>("KeepAcrossScenes");
    std::string pending_;
};

}  // namespace hc
