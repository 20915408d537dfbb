// SceneObject: a named node of the scene tree. It owns its children and its components; it has
// an active flag of its own (activeSelf) and is active in the hierarchy when it and all its
// ancestors are. Objects are made with CreateObject() and removed with Destroy() (end of frame)
// or DestroyImmediate().
//
// Structural changes during hooks: a hierarchy walk holds references to the children it is about
// to visit and re-checks each one (still alive, still a child, state still to change), so hooks
// may activate, re-parent or destroy objects while a walk runs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace hc {

class Scene;

class SceneObject final : public Object {
public:
    SceneObject(std::string name, Scene* scene);
    ~SceneObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* GetChild(size_t index) const;
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Re-parents; a null parent moves the object to its scene's root. With keepWorld the world
    // position, rotation and scale stay as they were; otherwise the local values do.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    bool IsChildOf(const SceneObject* ancestor) const;
    SceneObject& Root();
    // Descendant by name path ("Panel/Button"); nullptr when absent. Inactive ones included.
    SceneObject* FindChild(std::string_view path) const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first. Inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Survive scene loads: moves this object's root to the engine's persistent scene.
    void KeepAcrossScenes();

private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    void PropagateActive(bool active);
    std::unique_ptr<SceneObject> Detach();
    void SetSceneRecursive(Scene* scene);
    std::vector<std::unique_ptr<SceneObject>>& Siblings();

    Transform transform_;
    Scene* scene_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    int layer_ = 0;
};

// Makes an object under `parent`, or at the root of the active scene when parent is null.
SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
// Destruction at the end of the current frame (the object keeps working until then).
void Destroy(SceneObject* object);
void Destroy(Component* component);
// Destruction now. For tests and tools; not from inside hooks of the object being destroyed.
void DestroyImmediate(SceneObject* object);
void DestroyImmediate(Component* component);

}  // namespace hc
