// Sprites: named pictures for renderers and UI images. A sprite is either raster (PNG pixels,
// uploaded to the device on first draw) or vector (shared VectorArt drawn as meshes). Loading
// never throws: a missing or bad file, or a path that leaves the resource root, logs and gives
// nullptr.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/vector/VectorArt.h"

namespace hc {

// Straight-alpha RGBA8 pixels, rows top-down. Shared between sprites cut from one sheet; the
// render service keys its textures on this object, so a texture lives as long as its pixels.
struct RasterPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

class Sprite {
public:
    enum class Kind { Raster, Vector };

    // A .png or .svg file, by extension. `name` defaults to the file's stem.
    static std::shared_ptr<Sprite> FromFile(const std::filesystem::path& path,
                                            std::string name = {});
    // "<root>/<path>.png", else "<root>/<path>.svg" (root: ResourceRoot()). Absolute paths and
    // paths that climb out of the root are refused. The sprite is named after the path's stem.
    static std::shared_ptr<Sprite> FromResources(std::string_view path);
    static std::shared_ptr<Sprite> FromVector(std::shared_ptr<const vector::VectorArt> art,
                                              std::string name = {});
    static std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height,
                                              std::span<const uint8_t> rgba,
                                              float pixelsPerUnit = 100);
    // A 4 × 4 opaque white raster named "white-square" (pixels per unit 4, so 1 × 1 units).
    static std::shared_ptr<Sprite> WhiteSquare();

    // Defaults to the source tree's content/resources.
    static void SetResourceRoot(const std::filesystem::path& root);
    static std::filesystem::path ResourceRoot();

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    bool isVector() const { return kind_ == Kind::Vector; }

    // Raster only: the source pixels and the sprite's rectangle on them (pixels, origin at the
    // lower left as for every rectangle in the engine).
    const std::shared_ptr<const RasterPixels>& pixels() const { return pixels_; }
    const Rect& rect() const { return rect_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(float ppu);
    // Vector only.
    const std::shared_ptr<const vector::VectorArt>& art() const { return art_; }

    // Pivot as a fraction of the native size (0.5, 0.5 = centre); local origin sits on it.
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { pivot_ = pivot; }

    // Size in local units: rect / pixelsPerUnit for raster, the view box for vector art.
    Vec2 nativeSize() const;
    // Native size placed around the pivot, in local units (y up).
    Rect bounds() const;

private:
    Sprite() = default;
    std::string name_;
    Kind kind_ = Kind::Raster;
    std::shared_ptr<const RasterPixels> pixels_;
    Rect rect_;
    float pixelsPerUnit_ = 100;
    std::shared_ptr<const vector::VectorArt> art_;
    Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace hc
