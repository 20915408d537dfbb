// The render shims' plain data: a material (colours and textures by name), a render texture's
// size, and the shared handles to them and to meshes.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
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

}  // namespace hc::game
