// The painting cache. Renderers under an object marked CachedLayers hold still relative to it
// (backdrops, props, items not yet found), so a camera can keep them as tiles: textures of the
// frame's multisampling, square and aligned to the screen's pixels, each holding what those
// renderers paint over its part of the marked object's local plane at one scale. A frame then
// draws the tiles in place of those renderers, and everything else (stars, bursts, markers, the
// HUD) as usual.
//
// - Tiles are keyed by position on a grid in the marked object's local units, so moving or scaling
//   that object (panning, pinching) keeps them; panning draws only the newly exposed ones.
// - Each tile remembers a signature of what it holds: the renderers over it in draw order, their
//   cache keys and their placement below the marked object. A found item, a layer switched off,
//   a changed colour changes the signature of just the tiles it touches, and only those are drawn
//   again.
// - While the scale changes within a factor of two of the tiles' own (one detail level), the tiles
//   are drawn scaled; once the view holds still for a frame, or the zoom leaves that range, they
//   are drawn again at the scale of the screen, so a still picture is as sharp as drawing it
//   directly. At their own scale tiles go on whole pixels (sampled one texel to a pixel), so a
//   pan keeps them all, with the painting at most half a pixel from its exact place.
// - A renderer under a clip is cut to it inside each tile, on the tiles' own pixel grid: the
//   pixels whose centres lie in the clip's box, as a camera's scissor takes them on screen. The
//   cut, in whole pixels of that grid, is part of the renderer's signature, so a clip that moves
//   or changes draws the tiles it touches again, and a pan (which moves the grid with the
//   painting) keeps them. Tiles take no renderer outside its clip.
// - Renderers without a cache key (particles, canvases) split the run: what sorts between them is
//   kept as separate tile sets, so the draw order stays what the sort says.
// - Only orthographic views with the marked object unrotated are cached, and only on devices with
//   render targets; otherwise the render service draws the renderers directly.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawContext.h"

namespace hc {

class RenderService;
class Renderer;
class SceneObject;

// Marks an object whose subtree's renderers stand still relative to it: cameras draw them through
// the painting cache. Disable it to draw them directly.
class CachedLayers : public Component {};

// Mixes values into a 64-bit hash (cache keys and tile signatures).
inline uint64_t HashMix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}
template <class... T>
uint64_t HashValues(const T&... values) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto add = [&h](const auto& v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, std::min(sizeof v, sizeof bits));
        h = HashMix(h, bits);
    };
    (add(values), ...);
    return h;
}

struct TileCacheStats {
    int tilesDrawn = 0;  // tiles drawn into this frame
    int tilesShown = 0;  // tiles put on screen this frame
    int tilesKept = 0;   // tiles held, on screen or not
    int rebuilds = 0;    // times every tile was dropped for a new scale, so far
};

class TileCache {
public:
    static constexpr int kTileSize = 256;  // pixels at the tiles' own scale
    // A renderer of a run, its cache key, a hash of where it stands below the marked object
    // (every local placement from the renderer's object up to the marked one's child) and the
    // world box of the clip over it (ClipRect.h).
    struct Entry {
        Renderer* renderer;
        uint64_t key;
        uint64_t placement;
        std::optional<WorldBounds> clip;
    };

    explicit TileCache(RenderService& service) : service_(service) {}
    ~TileCache();
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    // Once a frame, before the runs: reads how `root`'s local plane lies on the screen of `screen`
    // and picks the tiles' scale and phase. False when this view cannot be cached.
    bool Prepare(const DrawContext& screen, const SceneObject& root, render::RenderDevice& device);
    // Draws run number `run` (in draw order) through its tiles into `screen`, drawing the missing
    // or outdated tiles first. False (nothing drawn) when the tiles cannot be made. With a
    // `background` (straight RGBA), the run is the first thing drawn on a frame cleared to that
    // colour: its tiles hold the colour under their picture and replace the frame's pixels
    // instead of being blended over them, which is the same picture for less work.
    bool DrawRun(DrawContext& screen, int run, std::span<const Entry> entries,
                 std::optional<glm::vec4> background = std::nullopt);
    // After the frame: drops tiles long off screen.
    void EndFrame();

    const TileCacheStats& stats() const { return stats_; }

private:
    struct Key {
        int run;
        int64_t i, j;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return size_t(HashValues(k.run, k.i, k.j)); }
    };
    struct Tile {
        render::TextureHandle texture;  // none: the tile holds nothing
        uint64_t signature = 0;
        int64_t lastUsed = 0;
        std::optional<render::TextureFilter> filter;  // as last set on the device; none: unknown
    };
    void DropAll();
    void Release(render::TextureHandle texture);
    // A clip's cut in whole pixels of the tile grid (x right, y up from the grid's corner):
    // columns [x0, x1), rows [y0, y1).
    struct GridCut {
        int64_t x0, y0, x1, y1;
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
    };
    GridCut CutOf(const WorldBounds& clip) const;
    bool Render(Tile& tile, int64_t i, int64_t j, std::span<const Entry> entries,
                const std::vector<uint32_t>& which, const glm::vec4& clear);

    RenderService& service_;
    render::RenderDevice* device_ = nullptr;
    std::unordered_map<Key, Tile, KeyHash> tiles_;
    std::vector<render::TextureHandle> spare_;
    int64_t frame_ = 0;
    TileCacheStats stats_;

    // This frame's view: the root's local plane to screen pixels is p * scale + offset.
    DMat4 rootWorld_{1.0}, rootInverse_{1.0};
    double scale_ = 0;
    glm::dvec2 offset_{0};
    int width_ = 0, height_ = 0;
    bool moving_ = true;
    // The tiles' grid: local units per tile edge kTileSize / gridScale_, corner at gridOrigin_.
    double gridScale_ = 0;
    glm::dvec2 gridOrigin_{0};
    // Where the grid's corner and one tile edge land on screen this frame, in pixels.
    glm::dvec2 gridPixel_{0};
    double tilePixels_ = kTileSize;
    bool unscaled_ = false;  // tiles at their own scale, on whole pixels this frame
    // Visible tile range this frame and its per-tile working lists, kept between frames.
    int64_t i0_ = 0, j0_ = 0, columns_ = 0, rows_ = 0;
    // Per run (in draw order): each visible tile's signature and the run's renderers over it,
    // kept with a hash of the run and the grid they were found for.
    struct RunTiles {
        bool valid = false;
        uint64_t hash = 0;
        std::vector<uint64_t> signatures;
        std::vector<std::vector<uint32_t>> members;
    };
    std::vector<RunTiles> runs_;
    std::vector<uint64_t> entrySignatures_;
    std::vector<std::optional<GridCut>> entryCuts_;
    std::vector<render::TexVertex> quad_;
};

}  // namespace hc
