// A stand-in the engine does not have: a lit-mesh renderer that holds its materials and draws
// nothing.
#pragma once

#include <memory>

#include "engine/render/Renderer.h"
#include "game/framework/Material.h"

namespace hc::game {

class MeshRenderer : public Renderer {
public:
    MaterialPtr material = std::make_shared<Material>();
    MaterialPtr sharedMaterial = material;
    bool castShadows = true;
    void Draw(DrawContext&) override {}
};

}  // namespace hc::game
