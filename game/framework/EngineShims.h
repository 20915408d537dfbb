// Plain data stand-ins for the few component kinds the framework can address but the engine does
// not have yet (3-D and 2-D bodies, meshes, line and trail renderers, world text, materials). They
// hold state and simulate nothing, so a node that carries one behaves as its operations say and a
// node without one is simply left alone.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/vector/VectorArt.h"

namespace hc::game {

using Texture = std::shared_ptr<const RasterPixels>;

// Texture properties by name ("_BaseMap") and the colours a lit material has.
struct Material {
    Color color{1, 1, 1, 1};
    Color emissionColor{0, 0, 0, 1};
    std::map<std::string, Texture> textures;
};
using MaterialPtr = std::shared_ptr<Material>;

struct RenderTexture {
    int width = 0, height = 0;
};
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

using MeshPtr = std::shared_ptr<const vector::Mesh>;

// What a camera draws into when it does not draw onto the screen.
class CameraTarget : public Component {
public:
    RenderTexturePtr targetTexture;
};

// The material used by a sprite renderer or image of the same object.
class RendererMaterial : public Component {
public:
    MaterialPtr material;
};

class MeshFilter : public Component {
public:
    MeshPtr mesh;
    MeshPtr sharedMesh;
};

class MeshCollider : public Component {
public:
    MeshPtr sharedMesh;
    // A collider cannot be built from a missing or empty mesh: false, and nothing changes.
    bool SetSharedMesh(const MeshPtr& mesh);
};

class MeshRenderer : public Renderer {
public:
    MaterialPtr material = std::make_shared<Material>();
    MaterialPtr sharedMaterial = material;
    bool castShadows = true;
    void Draw(DrawContext&) override {}
};

class LineRenderer : public Renderer {
public:
    std::vector<Vec3> positions;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    void Draw(DrawContext&) override {}
};

class TrailRenderer : public Renderer {
public:
    std::vector<Vec3> points;
    void Clear() { points.clear(); }
    void Draw(DrawContext&) override {}
};

// Text placed in the world rather than on a canvas.
class TextMesh : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
};

// Pitch of the object's sound; the engine's source has no pitch control, so it is only kept.
class AudioPitch : public Component {
public:
    float pitch = 1;
};

enum class ForceMode { Force, Impulse };

class Rigidbody : public Component {
public:
    Vec3 velocity{0.f};
    Vec3 angularVelocity{0.f};
    bool useGravity = true;
    bool isKinematic = false;
    // What was asked of the body since it was made (nothing integrates them).
    Vec3 accumulatedForce{0.f};
    Vec3 accumulatedTorque{0.f};
    void AddForce(const Vec3& force) { accumulatedForce += force; }
    void AddTorque(const Vec3& torque) { accumulatedTorque += torque; }
    // The push a body at this object's position gets from an explosion: full power at the centre,
    // none beyond the radius.
    void AddExplosionForce(float power, const Vec3& position, float radius);
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
public:
    Vec2 velocity{0.f};
    float angularVelocity = 0;
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float gravityScale = 1;
    bool simulated = true;
};

}  // namespace hc::game
