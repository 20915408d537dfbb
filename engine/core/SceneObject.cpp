/*
 * Keeps the object tree: who owns whom, which scene a subtree belongs to, and which objects are
 * active. An object is owned by its parent's child list or, without a parent, by its scene's root
 * list, and moves between them by Detach and a push. Attach and PropagateActive run the component
 * hooks: OnCreate once, when the object is first active, then OnEnable and OnDisable in
 * alternation. Hooks may change the tree, so state is checked again after them. Destruction is
 * handed to the engine.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/routine/RoutineScheduler.h"

namespace hc {

SceneObject::SceneObject(std::string name, Scene* scene)
    : Object(std::move(name)), transform_(*this), scene_(scene) {}

SceneObject::~SceneObject() {
    // Children first, then components; by now the engine has run every hook.
    children_.clear();
    components_.clear();
}

SceneObject* SceneObject::GetChild(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<std::unique_ptr<SceneObject>>& SceneObject::Siblings() {
    return parent_ ? parent_->children_ : scene_->roots_;
}

int SceneObject::SiblingIndex() const {
    auto& list = const_cast<SceneObject*>(this)->Siblings();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = Siblings();
    const int from = SiblingIndex();
    if (from < 0) return;
    // The index is the position after removal: moving A to 2 in A, B, C gives B, C, A.
    const int to = std::clamp(index, 0, int(list.size()) - 1);
    auto self = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(self));
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

// Walks a path such as "a/b" one name at a time. Siblings may share a name, so when the rest of
// the path isn't found under one match, the search goes on to the next.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& c : children_) {
        if (c->name() != head) continue;
        if (slash == std::string_view::npos) return c.get();
        if (SceneObject* found = c->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// Hands ownership to the caller, who must store it in another list or the object is destroyed.
// parent_ and scene_ keep their old values; null means the object wasn't in its list.
std::unique_ptr<SceneObject> SceneObject::Detach() {
    auto& list = Siblings();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            auto self = std::move(*it);
            list.erase(it);
            return self;
        }
    }
    return nullptr;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent_ && (newParent || scene_)) return;
    // A cycle would cut the subtree off from its scene and make the walks up the parents endless.
    if (newParent == this || (newParent && newParent->IsChildOf(this))) {
        Log::Error("Cannot parent '" + name() + "' under itself or its own descendant");
        return;
    }
    // World values depend on the old parent, so they are read before the move.
    const Vec3 worldPos = transform_.position();
    const Quat worldRot = transform_.rotation();
    const Vec3 worldScale = transform_.lossyScale();

    auto self = Detach();
    if (!self) return;
    // Changed after Detach, which uses parent_ to find the list that holds this object.
    parent_ = newParent;
    Scene* target = newParent ? newParent->scene_ : scene_;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        target->roots_.push_back(std::move(self));
    }
    SetSceneRecursive(target);

    if (keepWorld) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        const Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3(1.f);
        Vec3 s = worldScale;
        // A world scale of 2 under a parent scale of 4 becomes 0.5 locally. A zero parent scale
        // can't be divided out, so that axis becomes 0.
        for (int i = 0; i < 3; ++i) s[i] = parentScale[i] != 0 ? worldScale[i] / parentScale[i] : 0;
        transform_.SetLocalScale(s);
    }

    // Done last, so hooks see the new parent, scene and transform.
    const bool nowActive = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (nowActive != activeInHierarchy_) PropagateActive(nowActive);
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent only the object's own flag changes; the hooks wait until the parent
    // becomes active.
    const bool nowActive = active && (!parent_ || parent_->activeInHierarchy_);
    if (nowActive != activeInHierarchy_) PropagateActive(nowActive);
}

void SceneObject::PropagateActive(bool active) {
    activeInHierarchy_ = active;
    Ref<SceneObject> self(this);
    // Components first (parents before children), holding references in case a hook adds or
    // destroys some.
    std::vector<Ref<Component>> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.emplace_back(c.get());
    Engine& engine = Engine::Current();
    for (auto& ref : comps) {
        Component* c = ref.get();
        // If a hook flipped the active state again, the nested call has already dealt with the
        // components, so the rest of this pass is skipped.
        if (!c || c->destroyed_ || !self || activeInHierarchy_ != active) continue;
        if (active) {
            if (!c->created_) {
                c->created_ = true;
                engine.Register(c);
                c->OnCreate();
            }
            if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_ && activeInHierarchy_) {
                // Set before the hook runs, so a nested pass doesn't call OnEnable twice. The flag
                // also ensures that OnDisable follows only an earlier OnEnable.
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        } else {
            // Routines stop even for a component that is disabled itself, and before its OnDisable
            // runs.
            engine.routines().StopAllOf(*c);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
    }
    if (!self || activeInHierarchy_ != active) return;
    std::vector<Ref<SceneObject>> kids;
    kids.reserve(children_.size());
    for (auto& ch : children_) kids.emplace_back(ch.get());
    for (auto& ref : kids) {
        SceneObject* ch = ref.get();
        // An earlier child's hooks may have destroyed this child or moved it to another parent.
        if (!ch || ch->parent_ != this || !self) continue;
        // A child switched off by its own flag stays inactive when the parent is activated, and
        // its subtree is left alone.
        const bool childActive = active && ch->activeSelf_;
        if (ch->activeInHierarchy_ != childActive) ch->PropagateActive(childActive);
    }
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (auto* rect = dynamic_cast<RectTransform*>(raw)) rect->Bind(transform_);
    // On an inactive object, creation is put off until PropagateActive first activates it.
    if (!activeInHierarchy_) return;
    Engine& engine = Engine::Current();
    Ref<Component> ref(raw);
    raw->created_ = true;
    engine.Register(raw);
    raw->OnCreate();
    // OnCreate may have destroyed the component, so ref is tested before raw is read.
    if (ref && raw->enabled_ && !raw->enabledCalled_ && !raw->destroyed_ && activeInHierarchy_) {
        raw->enabledCalled_ = true;
        raw->OnEnable();
    }
}

// Moves the whole tree from its root, so a call on a child keeps its parents and siblings too.
void SceneObject::KeepAcrossScenes() {
    Engine& engine = Engine::Current();
    SceneObject& root = Root();
    Scene& keep = engine.scenes().persistent();
    if (root.scene_ == &keep) return;
    auto owned = root.Detach();
    if (!owned) return;
    keep.roots_.push_back(std::move(owned));
    // scene_ changes after Detach, which needs the old value to find the root list.
    root.SetSceneRecursive(&keep);
}

SceneObject* CreateObject(std::string name, SceneObject* parent) {
    // A new child joins its parent's scene, which may be the persistent one; without a parent it
    // goes to the active scene.
    Scene& scene = parent ? *parent->scene() : Engine::Current().scenes().active();
    return scene.CreateObject(std::move(name), parent);
}

void Destroy(SceneObject* object) {
    if (object) Engine::Current().QueueDestroy(object);
}
void Destroy(Component* component) {
    if (component) Engine::Current().QueueDestroy(component);
}
void DestroyImmediate(SceneObject* object) {
    if (object) Engine::Current().DestroyObjectNow(object);
}
void DestroyImmediate(Component* component) {
    if (component) Engine::Current().DestroyComponentNow(component);
}

}  // namespace hc
