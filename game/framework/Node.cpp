/*
 * Gives a node short operations on its own scene object and the components beside it. An operation
 * looks up the component it concerns when called; where that is missing, setters leave the object
 * alone and getters return a default. Single-axis setters go through the full vector: read it,
 * change one number, write it back. Pausing is a flag on each node that Pause and Resume carry
 * down the tree together with the tweens, and that enabling clears.
 */
#include "game/framework/Node.h"

namespace hc::game {

void Node::OnEnable() {
    // A node disabled while paused comes back unpaused. With the flag left set, the next Pause
    // would return at once and do nothing.
    isPaused = false;
}

void Node::OnDisable() {
    StopTweens(true, false);
}

void Node::Activate() {
    sceneObject().SetActive(true);
}
void Node::Deactivate() {
    sceneObject().SetActive(false);
}

void Node::SetField(double value) {
    if (auto* cam = Find<Camera>()) cam->fieldOfView = float(value);
}

float Node::GetField() {
    auto* cam = Find<Camera>();
    return cam ? cam->fieldOfView : 0.f;
}

void Node::SetRenderTexture(RenderTexturePtr texture) {
    // Without a camera the texture is dropped and no component is added. With one, the target
    // component is created on first use and reused afterwards.
    if (!Find<Camera>()) return;
    auto* target = Find<CameraTarget>();
    if (!target) target = sceneObject().AddComponent<CameraTarget>();
    target->targetTexture = std::move(texture);
}

void Node::ShowInHierarchy() {
    hiddenInHierarchy_ = false;
}
void Node::HideInHierarchy() {
    hiddenInHierarchy_ = true;
}

void Node::SetMaterial(MaterialPtr material) {
    // The material slot is only added beside a sprite renderer or an image; a MeshRenderer keeps
    // its own material and is not touched here.
    if (!Find<SpriteRenderer>() && !Find<ui::Image>()) return;
    auto* slot = Find<RendererMaterial>();
    if (!slot) slot = sceneObject().AddComponent<RendererMaterial>();
    slot->material = std::move(material);
}

void Node::SetMesh(MeshPtr mesh) {
    auto* filter = Find<MeshFilter>();
    if (filter) filter->sharedMesh = mesh;
    auto* collider = Find<MeshCollider>();
    if (!collider) return;
    // The collider refuses a null mesh or one without indices and keeps its old shape, which is
    // why it has to be disabled. A later accepted mesh does not enable it again here.
    if (!collider->SetSharedMesh(mesh)) {
        // The picture still changes; the object just stops taking hits through its old shape.
        if (filter) filter->mesh = mesh;
        collider->SetEnabled(false);
    }
}

Node* Node::GetParent() {
    SceneObject* parent = sceneObject().parent();
    // Only the direct parent is asked, so null means either no parent or a parent that carries no
    // Node.
    return parent ? parent->GetComponent<Node>() : nullptr;
}

void Node::SetParent(Node* parent, bool position) {
    sceneObject().SetParent(parent ? &parent->sceneObject() : nullptr, position);
}

void Node::SetLayer(int layer) {
    sceneObject().SetLayer(layer);
}

void Node::SetSprite(std::shared_ptr<Sprite> sprite) {
    // A null sprite or the one named "white-square" leaves the current picture in place.
    if (!sprite || sprite->name() == "white-square") return;
    if (auto* r = Find<SpriteRenderer>()) r->sprite = sprite;
    if (auto* image = Find<ui::Image>()) {
        image->overrideSprite = sprite;
        // Other image types keep their present size when the picture changes.
        if (image->type == ui::ImageType::Simple) image->SetNativeSize();
    }
}

void Node::SetSprite(const std::string& path) {
    // Goes through the virtual overload, so a path given to a Button also becomes its stored
    // normal sprite.
    SetSprite(Sprite::FromResources(path));
}

void Node::SetTexture(Texture texture) {
    MaterialPtr material;
    if (auto* r = Find<MeshRenderer>())
        material = r->material;
    else if (auto* m = Find<RendererMaterial>())
        material = m->material;
    // Materials are shared handles, so the new texture shows up for every holder of this one. A
    // mesh renderer's material is preferred to the slot's.
    if (material) material->textures["_BaseMap"] = std::move(texture);
}

void Node::SetTexture(const std::string& path) {
    auto sprite = Sprite::FromResources(path);
    if (!sprite || !sprite->pixels()) {
        Log::Error("SetTexture: no picture at '" + path + "'");
        return;
    }
    SetTexture(sprite->pixels());
}

std::string Node::GetName() {
    return sceneObject().name();
}
void Node::SetName(const std::string& name) {
    sceneObject().SetName(name);
}

// --- pause -------------------------------------------------------------------------------------

void Node::Pause() {
    if (isPaused) return;
    // Set before the walk: a grandchild is reached both from here and from its own parent's walk,
    // and the flag makes the second call return at once.
    isPaused = true;
    PauseTweens();
    // The nodes are gathered first and held by references that can go empty, so one destroyed
    // while others are being paused is skipped.
    std::vector<Ref<Node>> nodes;
    for (Node* n : sceneObject().GetComponentsInChildren<Node>(false)) nodes.emplace_back(n);
    for (auto& n : nodes)
        if (n) n->Pause();
}

void Node::Resume() {
    // There is a flag and no count: one Resume undoes any number of Pause calls, and it also wakes
    // children that had been paused on their own earlier. A node that is not paused ends the
    // descent from it.
    if (!isPaused) return;
    isPaused = false;
    ResumeTweens();
    std::vector<Ref<Node>> nodes;
    for (Node* n : sceneObject().GetComponentsInChildren<Node>(false)) nodes.emplace_back(n);
    for (auto& n : nodes)
        if (n) n->Resume();
}

// --- bodies ------------------------------------------------------------------------------------

Vec3 Node::GetVelocity() {
    // With both kinds of body present the 3-D one is read, while SetVelocity writes to both. A 2-D
    // body has no depth, so z reads 0.
    if (auto* b = Find<Rigidbody>()) return b->velocity;
    if (auto* b = Find<Rigidbody2D>()) return Vec3(b->velocity, 0.f);
    return Vec3(0.f);
}
float Node::GetVelocityX() {
    return GetVelocity().x;
}
float Node::GetVelocityY() {
    return GetVelocity().y;
}
float Node::GetVelocityZ() {
    return GetVelocity().z;
}

void Node::SetVelocity(Vec3 velocity) {
    if (auto* b = Find<Rigidbody>()) b->velocity = velocity;
    if (auto* b = Find<Rigidbody2D>()) b->velocity = Vec2(velocity);
}
void Node::SetVelocity(double x, double y, double z) {
    SetVelocity(Vec3(float(x), float(y), float(z)));
}
void Node::SetVelocity(double x, double y) {
    SetVelocity(x, y, 0.0);
}
void Node::SetVelocityX(double x) {
    // The other axes are written back as read: (3, 4, 0) with x = 7 becomes (7, 4, 0).
    Vec3 v = GetVelocity();
    v.x = float(x);
    SetVelocity(v);
}
void Node::SetVelocityY(double y) {
    Vec3 v = GetVelocity();
    v.y = float(y);
    SetVelocity(v);
}
// Has no effect on a 2-D body's motion, since SetVelocity drops z for it.
void Node::SetVelocityZ(double z) {
    Vec3 v = GetVelocity();
    v.z = float(z);
    SetVelocity(v);
}

Vec3 Node::GetAngularVelocity() {
    if (auto* b = Find<Rigidbody>()) return b->angularVelocity;
    // A 2-D body has a single spin value, which fills all three axes: 90 reads as (90, 90, 90).
    if (auto* b = Find<Rigidbody2D>()) return Vec3(b->angularVelocity);
    return Vec3(0.f);
}
float Node::GetAngularVelocityX() {
    return GetAngularVelocity().x;
}
float Node::GetAngularVelocityY() {
    return GetAngularVelocity().y;
}
float Node::GetAngularVelocityZ() {
    return GetAngularVelocity().z;
}

// Reaches the 3-D body only, as do the axis setters built on it; a 2-D body's spin is set through
// the float overload.
void Node::SetAngularVelocity(Vec3 velocity) {
    if (auto* b = Find<Rigidbody>()) b->angularVelocity = velocity;
}
void Node::SetAngularVelocity(float velocity) {
    if (auto* b = Find<Rigidbody2D>()) b->angularVelocity = velocity;
}
void Node::SetAngularVelocity(double x, double y, double z) {
    SetAngularVelocity(Vec3(float(x), float(y), float(z)));
}
void Node::SetAngularVelocity(double x, double y) {
    SetAngularVelocity(x, y, 0.0);
}
void Node::SetAngularVelocityX(double x) {
    Vec3 v = GetAngularVelocity();
    v.x = float(x);
    SetAngularVelocity(v);
}
void Node::SetAngularVelocityY(double y) {
    Vec3 v = GetAngularVelocity();
    v.y = float(y);
    SetAngularVelocity(v);
}
void Node::SetAngularVelocityZ(double z) {
    Vec3 v = GetAngularVelocity();
    v.z = float(z);
    SetAngularVelocity(v);
}

void Node::SetForce(double x, double y, double z) {
    if (auto* b = Find<Rigidbody>()) b->AddForce(Vec3(float(x), float(y), float(z)));
}
void Node::SetExplosionForce(Vec3 position, double radius, double power) {
    // The body takes the power first and the radius last, unlike this method's own order.
    if (auto* b = Find<Rigidbody>()) b->AddExplosionForce(float(power), position, float(radius));
}
void Node::SetTorque(double x, double y, double z) {
    if (auto* b = Find<Rigidbody>()) b->AddTorque(Vec3(float(x), float(y), float(z)));
}

RigidbodyType2D Node::GetBodyType() {
    auto* b = Find<Rigidbody2D>();
    // Dynamic is also the answer without a 2-D body, so it does not prove that one exists.
    return b ? b->bodyType : RigidbodyType2D::Dynamic;
}
void Node::SetBodyType(RigidbodyType2D type) {
    if (auto* b = Find<Rigidbody2D>()) b->bodyType = type;
}
bool Node::GetGravity() {
    auto* b = Find<Rigidbody>();
    return b && b->useGravity;
}
void Node::SetGravity(bool gravity) {
    if (auto* b = Find<Rigidbody>()) b->useGravity = gravity;
}
float Node::GetGravityScale() {
    auto* b = Find<Rigidbody2D>();
    return b ? b->gravityScale : 0.f;
}
void Node::SetGravityScale(double scale) {
    if (auto* b = Find<Rigidbody2D>()) b->gravityScale = float(scale);
}
bool Node::GetKinematic() {
    auto* b = Find<Rigidbody>();
    return b && b->isKinematic;
}
void Node::SetKinematic(bool kinematic) {
    if (auto* b = Find<Rigidbody>()) b->isKinematic = kinematic;
}
bool Node::GetSimulate() {
    // For a 3-D body, simulated is kept as the opposite of kinematic, so SetSimulate and
    // SetKinematic change the same flag.
    if (auto* b = Find<Rigidbody>()) return !b->isKinematic;
    if (auto* b = Find<Rigidbody2D>()) return b->simulated;
    return false;
}
void Node::SetSimulate(bool simulate) {
    if (auto* b = Find<Rigidbody>()) b->isKinematic = !simulate;
    if (auto* b = Find<Rigidbody2D>()) b->simulated = simulate;
}
void Node::DisableSimulations() {
    SetSimulate(false);
}
void Node::EnableSimulations() {
    SetSimulate(true);
}
void Node::ResetVelocity() {
    SetVelocity(0.0, 0.0, 0.0);
    SetAngularVelocity(0.0, 0.0, 0.0);
}
void Node::EnableShadow() {
    if (auto* r = Find<MeshRenderer>()) r->castShadows = true;
}
void Node::DisableShadow() {
    if (auto* r = Find<MeshRenderer>()) r->castShadows = false;
}

// --- sizes -------------------------------------------------------------------------------------

Component* Node::MainRenderer() const {
    // A renderer is preferred to a UI graphic, so on an object with both, SetVisible switches only
    // the renderer.
    if (auto* r = Find<Renderer>()) return r;
    return Find<ui::Graphic>();
}

Vec3 Node::GetSize() {
    // Measured from world bounds and only for renderers: an object with just a UI graphic reads as
    // zero, as does one without bounds. Depth is always 0.
    auto* r = Find<Renderer>();
    if (!r) return Vec3(0.f);
    const auto bounds = r->worldBounds();
    if (!bounds) return Vec3(0.f);
    return Vec3(float(bounds->max.x - bounds->min.x), float(bounds->max.y - bounds->min.y), 0.f);
}

float Node::GetWidth() {
    // The first kind found decides, so a sprite renderer without a sprite gives 0 and the rect is
    // not consulted. This is the sprite's own width; a size given through SetWidth does not alter
    // it.
    if (auto* r = Find<SpriteRenderer>()) return r->sprite ? r->sprite->bounds().width : 0.f;
    if (auto* r = Find<VectorRenderer>()) return r->art ? r->art->ViewBox().Width() : 0.f;
    if (auto* rect = Find<RectTransform>()) return rect->rect().width;
    return 0.f;
}

float Node::GetHeight() {
    if (auto* r = Find<SpriteRenderer>()) return r->sprite ? r->sprite->bounds().height : 0.f;
    if (auto* r = Find<VectorRenderer>()) return r->art ? r->art->ViewBox().Height() : 0.f;
    if (auto* rect = Find<RectTransform>()) return rect->rect().height;
    return 0.f;
}

float Node::GetWidthScaled() {
    // A width of 100 at scale 0.5 gives 50.
    return GetWidth() * GetScale();
}
float Node::GetHeightScaled() {
    return GetHeight() * GetScale();
}

void Node::SetSize(double width, double height) {
    SetWidth(width);
    SetHeight(height);
}

void Node::SetWidth(double width) {
    // The size holds both axes, so the height is filled in from what is drawn now: a sprite drawn
    // 100 by 50 and given width 200 becomes 200 by 50.
    if (auto* r = Find<SpriteRenderer>()) r->size = Vec2(float(width), r->drawnSize().y);
    if (auto* rect = Find<RectTransform>()) rect->sizeDelta = Vec2(float(width), rect->sizeDelta.y);
}

void Node::SetHeight(double height) {
    if (auto* r = Find<SpriteRenderer>()) r->size = Vec2(r->drawnSize().x, float(height));
    if (auto* rect = Find<RectTransform>())
        rect->sizeDelta = Vec2(rect->sizeDelta.x, float(height));
}

void Node::EnableTrail(bool clear) {
    auto* trail = Find<TrailRenderer>();
    if (!trail) return;
    trail->SetEnabled(true);
    if (clear) trail->Clear();
}

void Node::DisableTrail() {
    if (auto* trail = Find<TrailRenderer>()) trail->SetEnabled(false);
}

void Node::ClearTrail() {
    if (auto* trail = Find<TrailRenderer>()) trail->Clear();
}

void Node::SetVisible(bool visible) {
    // Switches the component and not the object, so the object stays active and its children keep
    // their own visibility.
    if (Component* r = MainRenderer()) r->SetEnabled(visible);
}

}  // namespace hc::game
