// The painting cache: the tile grid, signatures, drawing tiles and putting them on screen.
#include "engine/render/TileCache.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace hc {
namespace {

// Tiles held at most, on screen or not, and spare textures kept for new tiles.
constexpr size_t kMaxTiles = 384;
constexpr size_t kMaxSpare = 64;
// Tiles off screen this many frames are dropped.
constexpr int64_t kKeepFrames = 120;
// More visible tiles than this (a zoom far out of the tiles' scale) is drawn directly.
constexpr int64_t kMaxVisibleTiles = 1024;

}  // namespace

TileCache::~TileCache() {
    if (!device_) return;
    for (auto& [key, tile] : tiles_)
        if (tile.texture) device_->ReleaseTexture(tile.texture);
    for (render::TextureHandle t : spare_) device_->ReleaseTexture(t);
}

void TileCache::Release(render::TextureHandle texture) {
    if (!texture) return;
    if (spare_.size() < kMaxSpare)
        spare_.push_back(texture);
    else
        device_->ReleaseTexture(texture);
}

void TileCache::DropAll() {
    for (auto& [key, tile] : tiles_) Release(tile.texture);
    tiles_.clear();
}

bool TileCache::Prepare(const DrawContext& screen, const SceneObject& root,
                        render::RenderDevice& device) {
    device_ = &device;
    ++frame_;
    stats_.tilesDrawn = stats_.tilesShown = 0;
    if (screen.camera() && !screen.camera()->orthographic) return false;
    const DMat4 rootWorld = root.transform().DWorldMatrix();
    const glm::dmat3 m = screen.DClipMatrix(rootWorld);
    const int w = screen.width(), h = screen.height();
    const double sx = m[0].x * w / 2, sy = m[1].y * h / 2;
    // Square pixels, the root unrotated and facing the camera: tiles map to screen pixels exactly.
    if (!(sx > 0) || !std::isfinite(sx) || std::abs(sx - sy) > 1e-6 * sx ||
        std::abs(m[0].y * h / 2) > 1e-9 * sx || std::abs(m[1].x * w / 2) > 1e-9 * sx)
        return false;
    const glm::dvec2 offset((m[2].x + 1) * w / 2, (m[2].y + 1) * h / 2);
    moving_ = !(scale_ > 0 && std::abs(sx - scale_) <= 1e-9 * sx &&
                std::abs(offset.x - offset_.x) <= 1e-4 && std::abs(offset.y - offset_.y) <= 1e-4 &&
                w == width_ && h == height_);
    scale_ = sx;
    offset_ = offset;
    width_ = w;
    height_ = h;
    rootWorld_ = rootWorld;
    rootInverse_ = glm::inverse(rootWorld);

    // Holding still, the tiles must be at the screen's own scale. A pan only moves them: at their
    // own scale they go on whole pixels, at most half a pixel from where the painting is, which
    // keeps every tile through a pan instead of drawing them all again where it stops.
    const bool rebuild = !(gridScale_ > 0) || std::abs(std::log2(scale_ / gridScale_)) >= 1 ||
                         (!moving_ && std::abs(scale_ / gridScale_ - 1) > 1e-7);
    if (rebuild) {
        DropAll();
        gridScale_ = scale_;
        gridOrigin_ = (glm::floor(offset_) - offset_) / scale_;
        ++stats_.rebuilds;
    }
    const double ratio = scale_ / gridScale_;
    tilePixels_ = kTileSize * ratio;
    gridPixel_ = gridOrigin_ * scale_ + offset_;
    // At the tiles' own scale each texel lands on one pixel: whole-pixel steps, no resampling.
    unscaled_ = std::abs(ratio - 1) <= 1e-7;
    if (unscaled_) gridPixel_ = glm::round(gridPixel_);
    i0_ = int64_t(std::floor(-gridPixel_.x / tilePixels_));
    j0_ = int64_t(std::floor(-gridPixel_.y / tilePixels_));
    columns_ = int64_t(std::ceil((w - gridPixel_.x) / tilePixels_)) - i0_;
    rows_ = int64_t(std::ceil((h - gridPixel_.y) / tilePixels_)) - j0_;
    return columns_ > 0 && rows_ > 0 && columns_ * rows_ <= kMaxVisibleTiles;
}

TileCache::GridCut TileCache::CutOf(const WorldBounds& clip) const {
    if (clip.Empty()) return {0, 0, 0, 0};
    // The box in the root's plane (the root is unrotated, so corners suffice), then in grid
    // pixels; a pixel is in when its centre is. Clamped first: a box zoomed far past the grid
    // would overflow.
    glm::dvec2 lo(INFINITY), hi(-INFINITY);
    for (glm::dvec2 c : {clip.min, glm::dvec2(clip.max.x, clip.min.y), clip.max,
                         glm::dvec2(clip.min.x, clip.max.y)}) {
        const glm::dvec2 l(rootInverse_ * glm::dvec4(c, 0, 1));
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
    static constexpr double kFar = 1e15;
    auto edge = [this](double local, double origin) {
        return int64_t(std::llround(std::clamp((local - origin) * gridScale_, -kFar, kFar)));
    };
    return {edge(lo.x, gridOrigin_.x), edge(lo.y, gridOrigin_.y), edge(hi.x, gridOrigin_.x),
            edge(hi.y, gridOrigin_.y)};
}

bool TileCache::DrawRun(DrawContext& screen, int run, std::span<const Entry> entries,
                        std::optional<glm::vec4> background) {
    const size_t n = size_t(columns_ * rows_);
    const double tileLocal = kTileSize / gridScale_, margin = 1 / gridScale_;
    const int64_t i1 = i0_ + columns_ - 1, j1 = j0_ + rows_ - 1;
    // What each renderer stands for, and the whole run with the visible grid: when that is what
    // the last frame had, so are the tiles' lists, and finding each renderer's tiles is skipped.
    entrySignatures_.resize(entries.size());
    entryCuts_.resize(entries.size());
    uint64_t runHash =
        HashValues(gridScale_, gridOrigin_.x, gridOrigin_.y, i0_, j0_, columns_, rows_);
    for (size_t k = 0; k < entries.size(); ++k) {
        const Entry& e = entries[k];
        uint64_t h = HashValues(e.renderer, e.key, e.placement);
        entryCuts_[k].reset();
        if (e.clip) {
            const GridCut cut = CutOf(*e.clip);
            entryCuts_[k] = cut;
            h = HashMix(h, HashValues(cut.x0, cut.y0, cut.x1, cut.y1));
        }
        entrySignatures_[k] = h;
        runHash = HashMix(runHash, entrySignatures_[k]);
    }
    if (size_t(run) >= runs_.size()) runs_.resize(size_t(run) + 1);
    RunTiles& lists = runs_[size_t(run)];
    if (!lists.valid || lists.hash != runHash) {
        lists.valid = true;
        lists.hash = runHash;
        lists.signatures.assign(n, 0x84222325cbf29ce4ull);
        if (lists.members.size() < n) lists.members.resize(n);
        for (size_t t = 0; t < lists.members.size(); ++t) lists.members[t].clear();
        for (uint32_t k = 0; k < entries.size(); ++k) {
            const Entry& e = entries[k];
            int64_t ia = i0_, ib = i1, ja = j0_, jb = j1;
            // Only the tiles its clip's cut reaches (none for an empty one).
            if (const std::optional<GridCut>& cut = entryCuts_[k]) {
                if (cut->Empty()) continue;
                const int64_t ca = cut->x0 / kTileSize - (cut->x0 % kTileSize < 0),
                              cb = (cut->x1 - 1) / kTileSize - ((cut->x1 - 1) % kTileSize < 0),
                              da = cut->y0 / kTileSize - (cut->y0 % kTileSize < 0),
                              db = (cut->y1 - 1) / kTileSize - ((cut->y1 - 1) % kTileSize < 0);
                ia = std::max(ia, ca);
                ib = std::min(ib, cb);
                ja = std::max(ja, da);
                jb = std::min(jb, db);
                if (ia > ib || ja > jb) continue;
            }
            if (const std::optional<WorldBounds> b = e.renderer->worldBounds()) {
                // The box in the root's plane (the root is unrotated, so corners suffice).
                glm::dvec2 lo(INFINITY), hi(-INFINITY);
                for (glm::dvec2 c : {b->min, glm::dvec2(b->max.x, b->min.y), b->max,
                                     glm::dvec2(b->min.x, b->max.y)}) {
                    const glm::dvec2 l(rootInverse_ * glm::dvec4(c, 0, 1));
                    lo = glm::min(lo, l);
                    hi = glm::max(hi, l);
                }
                const double fa = std::floor((lo.x - margin - gridOrigin_.x) / tileLocal),
                             fb = std::floor((hi.x + margin - gridOrigin_.x) / tileLocal),
                             ga = std::floor((lo.y - margin - gridOrigin_.y) / tileLocal),
                             gb = std::floor((hi.y + margin - gridOrigin_.y) / tileLocal);
                if (!(fb >= double(i0_) && fa <= double(i1) && gb >= double(j0_) &&
                      ga <= double(j1)))
                    continue;
                ia = std::max(ia, int64_t(fa));
                ib = std::min(ib, int64_t(fb));
                ja = std::max(ja, int64_t(ga));
                jb = std::min(jb, int64_t(gb));
                if (ia > ib || ja > jb) continue;
            }
            for (int64_t j = ja; j <= jb; ++j)
                for (int64_t i = ia; i <= ib; ++i) {
                    const size_t t = size_t((j - j0_) * columns_ + (i - i0_));
                    lists.signatures[t] = HashMix(lists.signatures[t], entrySignatures_[k]);
                    lists.members[t].push_back(k);
                }
        }
    }
    const std::vector<uint64_t>& signatures = lists.signatures;
    const std::vector<std::vector<uint32_t>>& members = lists.members;

    // Draw what is missing or outdated, then put the tiles on screen; on a failure nothing has
    // been put there and the caller draws the run directly. Tiles over a background hold it, so
    // it is part of what they stand for.
    const glm::vec4 clear = background.value_or(glm::vec4(0));
    const uint64_t under =
        background ? HashValues(clear.r, clear.g, clear.b, clear.a) : uint64_t(0);
    for (int64_t j = j0_; j <= j1; ++j)
        for (int64_t i = i0_; i <= i1; ++i) {
            const size_t t = size_t((j - j0_) * columns_ + (i - i0_));
            auto [it, fresh] = tiles_.try_emplace(Key{run, i, j});
            Tile& tile = it->second;
            tile.lastUsed = frame_;
            const uint64_t signature = background ? HashMix(signatures[t], under) : signatures[t];
            if (fresh || tile.signature != signature) {
                if (!Render(tile, i, j, entries, members[t], clear)) {
                    Release(tile.texture);
                    tiles_.erase(it);
                    return false;
                }
                tile.signature = signature;
            }
        }
    // An empty tile over a background shows the frame's own clear colour, the same thing.
    const render::Tint over{glm::vec4(1), 1, background.has_value()};
    const double w = width_, h = height_;
    // One texel to a pixel, sampling the nearest texel draws the same picture as filtering,
    // at a fraction of the cost on a software rasteriser.
    const render::TextureFilter filter =
        unscaled_ ? render::TextureFilter::Nearest : render::TextureFilter::Linear;
    for (int64_t j = j0_; j <= j1; ++j)
        for (int64_t i = i0_; i <= i1; ++i) {
            Tile& tile = tiles_[Key{run, i, j}];
            if (!tile.texture) continue;
            if (tile.filter != filter) {
                device_->SetTargetFilter(tile.texture, filter);
                tile.filter = filter;
            }
            const double x0 = gridPixel_.x + double(i) * tilePixels_,
                         y0 = gridPixel_.y + double(j) * tilePixels_;
            const float l = float(x0 / w * 2 - 1), r = float((x0 + tilePixels_) / w * 2 - 1);
            const float b = float(y0 / h * 2 - 1), top = float((y0 + tilePixels_) / h * 2 - 1);
            // A target's first row is its bottom edge, so v runs up here.
            const render::TexVertex v[4] = {{l, b, 0, 0, 0xffffffffu},
                                            {r, b, 1, 0, 0xffffffffu},
                                            {r, top, 1, 1, 0xffffffffu},
                                            {l, top, 0, 1, 0xffffffffu}};
            static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
            screen.DrawTexturedClip(tile.texture, v, kQuad, over);
            ++stats_.tilesShown;
        }
    return true;
}

bool TileCache::Render(Tile& tile, int64_t i, int64_t j, std::span<const Entry> entries,
                       const std::vector<uint32_t>& which, const glm::vec4& clear) {
    if (which.empty()) {
        Release(tile.texture);
        tile.texture = {};
        return true;
    }
    if (!tile.texture) {
        if (!spare_.empty()) {
            tile.texture = spare_.back();
            spare_.pop_back();
        } else {
            tile.texture = device_->CreateTarget(kTileSize, kTileSize);
        }
        if (!tile.texture) return false;
        tile.filter.reset();
    }
    if (!device_->BeginTarget(tile.texture, clear)) return false;
    const double tileLocal = kTileSize / gridScale_;
    const glm::dvec2 lo = gridOrigin_ + glm::dvec2(double(i), double(j)) * tileLocal;
    const glm::dvec2 centre = lo + tileLocal / 2;
    DrawView view;
    view.origin = glm::dvec3(rootWorld_ * glm::dvec4(centre, 0, 1));
    DMat4 linear = rootInverse_;
    linear[3] = glm::dvec4(0, 0, 0, 1);
    DMat4 toClip(1.0);
    toClip[0][0] = toClip[1][1] = 2 / tileLocal;
    view.viewProjection = toClip * linear;
    view.width = view.height = kTileSize;
    view.visible = WorldBounds::Around(rootWorld_, lo, lo + tileLocal);
    DrawContext ctx(service_, *device_, view);
    // Each clip's cut, moved onto this tile: device pixels count rows down from the tile's top.
    const int64_t left = i * kTileSize, top = (j + 1) * kTileSize;
    std::optional<GridCut> applied;
    for (uint32_t k : which) {
        const std::optional<GridCut>& cut = entryCuts_[k];
        const bool same = cut.has_value() == applied.has_value() &&
                          (!cut || (cut->x0 == applied->x0 && cut->y0 == applied->y0 &&
                                    cut->x1 == applied->x1 && cut->y1 == applied->y1));
        if (!same) {
            if (applied) ctx.PopScissor();
            applied = cut;
            if (cut) {
                auto local = [](int64_t v) {
                    return int(std::clamp<int64_t>(v, -1, kTileSize + 1));
                };
                const int x0 = local(cut->x0 - left), x1 = local(cut->x1 - left);
                const int y0 = local(top - cut->y1), y1 = local(top - cut->y0);
                ctx.PushScissor(
                    render::PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
            }
        }
        entries[k].renderer->Draw(ctx);
    }
    if (applied) ctx.PopScissor();
    ctx.PopScissor();
    device_->EndTarget();
    ++stats_.tilesDrawn;
    return true;
}

void TileCache::EndFrame() {
    std::vector<std::pair<int64_t, Key>> idle;
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (it->second.lastUsed < frame_ - kKeepFrames) {
            Release(it->second.texture);
            it = tiles_.erase(it);
            continue;
        }
        if (it->second.lastUsed < frame_) idle.push_back({it->second.lastUsed, it->first});
        ++it;
    }
    if (tiles_.size() > kMaxTiles) {
        std::sort(idle.begin(), idle.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t k = 0; k < idle.size() && tiles_.size() > kMaxTiles; ++k) {
            auto it = tiles_.find(idle[k].second);
            Release(it->second.texture);
            tiles_.erase(it);
        }
    }
    stats_.tilesKept = int(tiles_.size());
}

}  // namespace hc
