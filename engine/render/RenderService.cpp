// The render service: device ownership, the per-frame pass, window events.
#include "engine/render/RenderService.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipRect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"

namespace hc {

namespace {

// The pass running on this thread, and the number of passes begun in the process.
thread_local uint64_t tCurrentPass = 0;
std::atomic<uint64_t> gPasses{0};

// Numbers a pass for as long as it runs.
struct PassScope {
    uint64_t outer = tCurrentPass;
    PassScope() { tCurrentPass = ++gPasses; }
    ~PassScope() { tCurrentPass = outer; }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;
};

// Asks for the cache lines of `bytes` bytes at `p` without waiting for them.
void Prefetch(const void* p, size_t bytes) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(63),
                    end = reinterpret_cast<uintptr_t>(p) + bytes;
    for (uintptr_t at = first; at < end; at += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}

uint32_t PremultipliedPacked(const Color& c) {
    const float a = std::clamp(c.a, 0.f, 1.f);
    auto ch = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return render::PackRgba(ch(c.r * a), ch(c.g * a), ch(c.b * a), ch(a));
}

}  // namespace

uint64_t RenderService::CurrentPass() {
    return tCurrentPass;
}

WorldBounds WorldBounds::Around(const DMat4& world, glm::dvec2 lo, glm::dvec2 hi) {
    WorldBounds b{glm::dvec2(INFINITY), glm::dvec2(-INFINITY)};
    for (glm::dvec2 c : {lo, glm::dvec2(hi.x, lo.y), hi, glm::dvec2(lo.x, hi.y)}) {
        const glm::dvec2 w(world * glm::dvec4(c, 0, 1));
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
    }
    return b;
}

// Depth first, with the clip in force at each object (a ClipRect intersects its box with the one
// above it and applies to the renderers of its own object too), the CachedLayers object above
// with the placement below it, and the canvas groups' fade (each renderer keeps it for this pass).
void RenderService::CollectRenderers(const SceneObject& o, int clip, const SceneObject* cacheRoot,
                                     uint64_t placement, float alpha) {
    if (!o.activeInHierarchy()) return;
    if (cacheRoot) {
        const Transform& t = o.transform();
        const Vec3 p = t.localPosition(), s = t.localScale();
        const Quat& q = t.localRotation();
        placement =
            HashMix(placement, HashValues(p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z));
    }
    const size_t first = frameRenderers_.size();
    bool grouped = false;
    const SceneObject* marked = cacheRoot;
    for (const auto& c : o.components()) {
        if (auto* r = ComponentAs<Renderer>(c.get())) {
            if (r->enabled() && !r->IsDestroyMarked()) frameRenderers_.emplace_back().renderer = r;
        } else if (auto* k = ComponentAs<const ClipRect>(c.get());
                   k && k->enabled() && !k->IsDestroyMarked()) {
            const DMat4 world = o.transform().DWorldMatrix();
            FrameClip f{WorldBounds::Around(world, k->min, k->max), world[3].z};
            if (clip >= 0) {
                f.box.min = glm::max(f.box.min, frameClips_[size_t(clip)].box.min);
                f.box.max = glm::min(f.box.max, frameClips_[size_t(clip)].box.max);
            }
            frameClips_.push_back(f);
            clip = int(frameClips_.size()) - 1;
        } else if (!grouped && ComponentAs<const ui::CanvasGroup>(c.get())) {
            // The object's group as ui::GroupAlpha takes it: its first one, if enabled.
            grouped = true;
            if (const ui::CanvasGroup* g = o.GetComponent<ui::CanvasGroup>(); g && g->enabled())
                alpha *= std::clamp(g->alpha, 0.f, 1.f);
        } else if (!cacheRoot && c->enabled() && ComponentAs<const CachedLayers>(c.get())) {
            cacheRoot = &o;
        }
    }
    // The marked object's own placement is not part of what its tiles hold.
    if (cacheRoot && !marked) placement = 0;
    // A clip, a group or a marker after the object's renderers still covers them.
    for (size_t i = first; i < frameRenderers_.size(); ++i) {
        CollectedRenderer& c = frameRenderers_[i];
        Renderer& r = *c.renderer;
        c.clip = clip;
        c.cacheRoot = cacheRoot;
        c.placement = placement;
        r.passAlpha_ = alpha;
        r.passAlphaPass_ = tCurrentPass;
        c.layer = o.layer();
        c.sortingLayer = r.sortingLayer;
        c.sortingOrder = r.sortingOrder;
        c.throughCameras = r.drawsThroughCameras();
        if (cacheRoot && collectKeys_ && c.throughCameras) c.cacheKey = r.cacheKey();
    }
    // Objects and components lie wherever they were allocated, so a wide level waits on memory
    // for each child in turn; asking ahead for the next children, their component lists and the
    // first lines of their first components hides most of that.
    const auto& children = o.children();
    const size_t n = children.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 16 < n) Prefetch(children[i + 16].get(), sizeof(SceneObject));
        if (i + 8 < n)
            if (const auto& cs = children[i + 8]->components(); !cs.empty()) Prefetch(cs.data(), 8);
        if (i + 4 < n)
            if (const auto& cs = children[i + 4]->components(); !cs.empty())
                Prefetch(cs[0].get(), 192);
        CollectRenderers(*children[i], clip, cacheRoot, placement, alpha);
    }
}

RenderService::RenderService(Engine& engine)
    : engine_(engine), device_(render::CreateNullDevice(1080, 1920)), recorder_(*device_) {
    meshes_.SetDevice(device_.get());
}

RenderService::~RenderService() {
    DropUploads();
}

void RenderService::DropUploads() {
    tileCaches_.clear();
    targetsChecked_ = false;
    meshes_.Clear();
    for (auto& [key, slot] : textures_) device_->ReleaseTexture(slot.handle);
    textures_.clear();
    if (white_) device_->ReleaseTexture(white_);
    white_ = {};
    for (render::MeshHandle m : transient_) recorder_.ReleaseMesh(m);
    transient_.clear();
}

void RenderService::UseDevice(std::unique_ptr<render::RenderDevice> device) {
    if (!device) return;
    DropUploads();
    device_ = std::move(device);
    meshes_.SetDevice(device_.get());
    recorder_.SetTarget(*device_);
    frameDrawn_ = false;
}

void RenderService::UseNull(int width, int height) {
    UseDevice(render::CreateNullDevice(width, height));
}

bool RenderService::UseOffscreen(int width, int height, int samples) {
    auto d = render::CreateOffscreenDevice(width, height, samples);
    if (!d) return false;
    UseDevice(std::move(d));
    return true;
}

bool RenderService::UseWindow(const std::string& title, int width, int height, int samples) {
    render::WindowOptions o;
    o.title = title;
    o.width = width;
    o.height = height;
    o.samples = samples;
    return UseWindow(o);
}

bool RenderService::UseWindow(const render::WindowOptions& options) {
    auto d = render::CreateWindowDevice(options);
    if (!d) return false;
    UseDevice(std::move(d));
    return true;
}

void RenderService::AddCamera(Camera* camera) {
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end())
        cameras_.push_back(camera);
}
void RenderService::RemoveCamera(Camera* camera) {
    std::erase(cameras_, camera);
}

void RenderService::AddOverlay(OverlayDrawer* overlay) {
    if (overlay && std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
        overlays_.push_back(overlay);
}
void RenderService::RemoveOverlay(OverlayDrawer* overlay) {
    std::erase(overlays_, overlay);
}

render::TextureHandle RenderService::TextureFor(const std::shared_ptr<const RasterPixels>& pixels) {
    if (!pixels) return {};
    auto it = textures_.find(pixels.get());
    if (it != textures_.end()) {
        if (it->second.alive.lock() == pixels) return it->second.handle;
        device_->ReleaseTexture(it->second.handle);
        textures_.erase(it);
    }
    const render::TextureHandle h =
        device_->CreateTexture(pixels->width, pixels->height, pixels->rgba);
    if (!h) {
        Log::Error("RenderService: cannot upload a " + std::to_string(pixels->width) + " x " +
                   std::to_string(pixels->height) + " texture");
        return {};
    }
    textures_[pixels.get()] = {h, pixels};
    return h;
}

render::TextureHandle RenderService::WhiteTexture() {
    if (!white_) {
        const std::vector<uint8_t> white(4 * 4 * 4, 0xff);
        white_ = device_->CreateTexture(4, 4, white, true);
    }
    return white_;
}

void RenderService::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Platform && statsLog_.on)
        statsLog_.frameStart = std::chrono::steady_clock::now();
    if (phase == FramePhase::Platform && device_->Kind() == render::DeviceKind::Window)
        PollEvents();
    if (phase == FramePhase::Render) {
        if (renderingEnabled) RenderFrame();
        if (statsLog_.on) NoteFrameTime();
    }
}

void RenderService::SetStatsLogging(bool on) {
    statsLog_ = {};
    statsLog_.on = on;
    statsLog_.frameStart = statsLog_.windowStart = std::chrono::steady_clock::now();
}

void RenderService::NoteFrameTime() {
    using clock = std::chrono::steady_clock;
    StatsLog& s = statsLog_;
    const auto now = clock::now();
    s.workMs += std::chrono::duration<double, std::milli>(now - s.frameStart).count();
    if (renderingEnabled) {
        (stats_.lastSkipped ? s.skipped : s.drawn) += 1;
        if (!stats_.lastSkipped) {
            s.drawMs += stats_.milliseconds;
            s.triangles += stats_.device.triangles;
            s.tilesShown += tileStats_.tilesShown;
            if (const std::optional<render::PixelRect>& d = stats_.lastDamage) {
                ++s.partial;
                const double all = double(device_->Width()) * double(device_->Height());
                s.partialShare += all > 0 ? double(d->width) * double(d->height) / all : 0.0;
            }
        }
        s.tilesDrawn += tileStats_.tilesDrawn;
    }
    if (now - s.windowStart < std::chrono::seconds(1)) return;
    const int64_t frames = s.drawn + s.skipped;
    const double perDrawn = s.drawn ? 1.0 / double(s.drawn) : 0.0;
    char line[400];
    std::snprintf(
        line, sizeof line,
        "render stats: %lld frames drawn, %lld skipped; average frame time %.2f ms "
        "(render pass of a drawn frame %.2f ms, %.0f triangles; painting tiles drawn %lld, "
        "%.1f shown a drawn frame; %lld drawn in part, over %.1f%% of the frame on average)",
        static_cast<long long>(s.drawn), static_cast<long long>(s.skipped),
        frames ? s.workMs / double(frames) : 0.0, s.drawMs * perDrawn,
        double(s.triangles) * perDrawn, static_cast<long long>(s.tilesDrawn),
        double(s.tilesShown) * perDrawn, static_cast<long long>(s.partial),
        s.partial ? 100.0 * s.partialShare / double(s.partial) : 0.0);
    Log::Info(line);
    const bool on = s.on;
    s = {};
    s.on = on;
    s.frameStart = now;
    s.windowStart = now;
}

void RenderService::OnShutdown() {
    if (statsLog_.on)
        Log::Info("render stats: " + std::to_string(stats_.framesDrawn) + " frames drawn, " +
                  std::to_string(stats_.framesSkipped) + " skipped in all");
    DropUploads();
}

void RenderService::Dispatch(const SDL_Event& event) {
    onEvent.Raise(event);

    switch (event.type) {
        case SDL_QUIT:
            engine_.RequestQuit();
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) ToggleFullscreen();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    engine_.NotifyFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    engine_.NotifyFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    engine_.NotifyPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    engine_.NotifyPause(false);
                    RequestRedraw();
                    break;
                // The window system may have dropped what the window showed; a resize is also
                // seen by the pass itself, which takes the drawable size every frame.
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    RequestRedraw();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void RenderService::SetFrameCovered(const void* by, bool covered) {
    std::erase(coverers_, by);
    if (covered && by) coverers_.push_back(by);
}

void RenderService::WaitForEvents(double seconds) {
    if (!(seconds > 0)) return;
    if (device_->Kind() == render::DeviceKind::Window) {
        SDL_WaitEventTimeout(nullptr, std::max(1, int(std::lround(seconds * 1000))));
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void RenderService::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Dispatch(e);
}

bool RenderService::ToggleFullscreen() {
    if (device_->Kind() != render::DeviceKind::Window) return false;
    SDL_Window* w = static_cast<render::WindowDevice&>(*device_).Window();
    if (!w) return false;
    const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("RenderService: cannot switch full screen: ") + SDL_GetError());
        return false;
    }
    return true;
}

void RenderService::RenderFrame() {
    const auto started = std::chrono::steady_clock::now();
    const PassScope pass;
    meshes_.Sweep();
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.alive.expired()) {
            device_->ReleaseTexture(it->second.handle);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }

    std::vector<Camera*>& cams = frameCameras_;
    cams.clear();
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });

    render::FrameDesc frame;
    frame.clear = glm::vec4(0, 0, 0, 1);
    if (!cams.empty() && cams.front()->clearFlags == CameraClearFlags::SolidColor) {
        const Color& bg = cams.front()->backgroundColor;
        frame.clear = glm::vec4(bg.r, bg.g, bg.b, bg.a);
    }
    recorder_.Start(frame);

    frameRenderers_.clear();
    frameClips_.clear();
    collectKeys_ = useTileCache && TargetsWork();
    // Under a screen that covers the frame no camera draws, so nothing needs collecting.
    const bool covered = !coverers_.empty();
    if (!covered)
        for (Scene* s : engine_.scenes().Loaded())
            for (const auto& root : s->roots()) CollectRenderers(*root, -1, nullptr, 0, 1);
    tileStats_ = {};
    tilesDrawnThisFrame_ = 0;

    DrawStats total;
    std::vector<SortedRenderer>& list = cameraRenderers_;
    for (size_t ci = 0; ci < (covered ? 0 : cams.size()); ++ci) {
        Camera& cam = *cams[ci];
        DrawContext ctx(*this, recorder_, &cam);
        if (ci > 0 && cam.clearFlags == CameraClearFlags::SolidColor) {
            const uint32_t c = PremultipliedPacked(cam.backgroundColor);
            const render::TexVertex v[4] = {
                {-1, -1, 0, 0, c}, {1, -1, 1, 0, c}, {1, 1, 1, 1, c}, {-1, 1, 0, 1, c}};
            const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
            // A later camera's solid background covers what the cameras before it drew.
            ctx.DrawTexturedClip(WhiteTexture(), v, idx);
        }
        list.clear();
        for (const CollectedRenderer& c : frameRenderers_) {
            Renderer* r = c.renderer;
            if (!c.throughCameras) continue;
            const int layer = c.layer;
            if (layer < 0 || layer > 31 || !(cam.cullingMask & (1u << layer))) continue;
            const WorldBounds* clip = c.clip >= 0 ? &frameClips_[size_t(c.clip)].box : nullptr;
            // An empty clip hides everything under it.
            if (clip && clip->Empty()) {
                ++ctx.stats().culled;
                continue;
            }
            const std::optional<uint64_t>& key = c.cacheKey;
            // Off screen, or outside the clip over it. The cache places its renderers on tiles
            // itself, some of them just off screen, and leaves out what lies outside its clip.
            if (!key)
                if (auto b = r->worldBounds();
                    b && (!ctx.IsVisible(*b) || (clip && !clip->Intersects(*b)))) {
                    ++ctx.stats().culled;
                    continue;
                }
            list.push_back({c.sortingLayer, c.sortingOrder, uint32_t(list.size()), c.clip, r,
                            key ? c.cacheRoot : nullptr, c.placement, key});
        }
        // Ties keep scene order through the index; a plain sort needs no scratch buffer. A list
        // in order already (scene order matching the sorting, as a painting's layers often do)
        // is only checked.
        auto before = [](const SortedRenderer& a, const SortedRenderer& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            return a.index < b.index;
        };
        if (!std::is_sorted(list.begin(), list.end(), before))
            std::sort(list.begin(), list.end(), before);
        std::optional<glm::vec4> clearedTo;
        if (ci == 0 && cam.clearFlags == CameraClearFlags::SolidColor)
            clearedTo = glm::vec4(cam.backgroundColor.r, cam.backgroundColor.g,
                                  cam.backgroundColor.b, cam.backgroundColor.a);
        DrawSorted(cam, ctx, list, clearedTo);
        ctx.PopScissor();  // a renderer that forgot to pop must not clip the next camera
        total.drawn += ctx.stats().drawn;
        total.culled += ctx.stats().culled;
        total.precise += ctx.stats().precise;
    }

    if (!overlays_.empty()) {
        std::vector<OverlayDrawer*>& ordered = frameOverlays_;
        ordered = overlays_;
        std::stable_sort(ordered.begin(), ordered.end(), [](OverlayDrawer* a, OverlayDrawer* b) {
            return a->OverlaySortingOrder() < b->OverlaySortingOrder();
        });
        DrawContext ctx(*this, recorder_, nullptr);
        for (OverlayDrawer* o : ordered) {
            // An overlay may remove another while drawing.
            if (std::find(overlays_.begin(), overlays_.end(), o) == overlays_.end()) continue;
            o->DrawOverlay(ctx);
            ++ctx.stats().drawn;
        }
        recorder_.SetScissor(std::nullopt);
        total.drawn += ctx.stats().drawn;
        total.precise += ctx.stats().precise;
    }

    // The device only hears of frames that differ from what it shows (tiles drawn again may have
    // changed under the same textures).
    const bool whole =
        !redrawOnChange || redrawRequested_ || !frameDrawn_ || tilesDrawnThisFrame_ > 0;
    const bool draw = whole || !recorder_.SameAsPrevious();
    if (draw) {
        // Where only a few draws changed, the device may redraw just around them.
        std::optional<render::PixelRect> damage;
        if (!whole && partialRedraw) damage = recorder_.Damage();
        stats_.lastDamage = damage;
        recorder_.Replay(damage);
        frameDrawn_ = true;
        redrawRequested_ = false;
        ++stats_.framesDrawn;
    } else {
        ++stats_.framesSkipped;
    }
    stats_.lastSkipped = !draw;
    quietPasses_ = draw ? 0 : quietPasses_ + 1;
    for (auto it = tileCaches_.begin(); it != tileCaches_.end();) {
        if (it->second.usedInFrame != stats_.frames) {
            if (covered) {
                ++it;  // under a covering screen: kept for when it goes
                continue;
            }
            it = tileCaches_.erase(it);
            continue;
        }
        if (it->second.usable) it->second.cache->EndFrame();
        tileStats_.tilesKept += it->second.cache->stats().tilesKept;
        tileStats_.rebuilds += it->second.cache->stats().rebuilds;
        ++it;
    }
    for (render::MeshHandle m : transient_) recorder_.ReleaseMesh(m);
    transient_.clear();

    ++stats_.frames;
    stats_.cameras = int(cams.size());
    stats_.draw = total;
    if (draw) stats_.device = device_->Stats();
    stats_.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
}

bool RenderService::TargetsWork() {
    if (!targetsChecked_) {
        targetsChecked_ = true;
        const render::TextureHandle t =
            device_->CreateTarget(TileCache::kTileSize, TileCache::kTileSize);
        targetsWork_ = bool(t);
        if (t) device_->ReleaseTexture(t);
    }
    return targetsWork_;
}

void RenderService::DrawSorted(Camera& cam, DrawContext& ctx, std::vector<SortedRenderer>& list,
                               std::optional<glm::vec4> clearedTo) {
    // A clip's scissor stays set across neighbours under the same clip, so their draws batch.
    int applied = -1;
    auto useClip = [&](int clip) {
        if (clip == applied) return;
        if (applied >= 0) ctx.PopScissor();
        applied = -1;
        if (clip < 0) return;
        const FrameClip& f = frameClips_[size_t(clip)];
        if (auto rect = ctx.ScreenRectOf(f.box, f.z)) {
            ctx.PushScissor(*rect);
            applied = clip;
        }
    };
    auto drawDirect = [&](const SortedRenderer& sorted) {
        useClip(sorted.clip);
        sorted.renderer->Draw(ctx);
        ++ctx.stats().drawn;
    };
    int run = 0;
    for (size_t i = 0; i < list.size();) {
        const SortedRenderer& first = list[i];
        if (first.cacheRoot) {
            // The longest stretch in draw order of cacheable renderers under the same marker.
            size_t end = i + 1;
            while (end < list.size() && list[end].cacheRoot == first.cacheRoot) ++end;
            CacheSlot& slot = tileCaches_[{&cam, first.cacheRoot}];
            if (!slot.cache) slot.cache = std::make_unique<TileCache>(*this);
            if (slot.usedInFrame != stats_.frames) {
                slot.usedInFrame = stats_.frames;
                slot.usable = slot.cache->Prepare(ctx, *first.cacheRoot, *device_);
            }
            runEntries_.clear();
            for (size_t k = i; k < end; ++k) {
                TileCache::Entry e{list[k].renderer, *list[k].cacheKey, list[k].placement,
                                   std::nullopt};
                if (list[k].clip >= 0) e.clip = frameClips_[size_t(list[k].clip)].box;
                runEntries_.push_back(e);
            }
            // The tiles hold each renderer cut to its clip already; they go on screen unclipped.
            useClip(-1);
            const int drawnBefore = slot.cache->stats().tilesDrawn,
                      shownBefore = slot.cache->stats().tilesShown;
            // The first thing on a freshly cleared frame: its tiles may hold the clear colour and
            // replace the frame's pixels rather than blend over them.
            const std::optional<glm::vec4> background =
                i == 0 ? clearedTo : std::optional<glm::vec4>();
            if (slot.usable && slot.cache->DrawRun(ctx, run++, runEntries_, background)) {
                tilesDrawnThisFrame_ += slot.cache->stats().tilesDrawn - drawnBefore;
                tileStats_.tilesDrawn += slot.cache->stats().tilesDrawn - drawnBefore;
                tileStats_.tilesShown += slot.cache->stats().tilesShown - shownBefore;
                ctx.stats().drawn += int(end - i);
                i = end;
                continue;
            }
            tilesDrawnThisFrame_ += slot.cache->stats().tilesDrawn - drawnBefore;
            // Not cacheable this frame: drawn directly, culled as usual.
            for (size_t k = i; k < end; ++k) {
                const WorldBounds* clip =
                    list[k].clip >= 0 ? &frameClips_[size_t(list[k].clip)].box : nullptr;
                if (auto b = list[k].renderer->worldBounds();
                    b && (!ctx.IsVisible(*b) || (clip && !clip->Intersects(*b)))) {
                    ++ctx.stats().culled;
                    continue;
                }
                drawDirect(list[k]);
            }
            i = end;
            continue;
        }
        drawDirect(first);
        ++i;
    }
    if (applied >= 0) ctx.PopScissor();
}

render::Image RenderService::LastFrame() {
    // A window is read at the end of a drawn frame; make sure the next one is. Other devices
    // keep the last drawn frame, which is what a skipped frame would have drawn.
    if (device_->Kind() == render::DeviceKind::Window) RequestRedraw();
    if (!frameDrawn_) return {};
    return device_->ReadPixels();
}

bool RenderService::Screenshot(const std::string& path) {
    if (device_->Kind() == render::DeviceKind::Window) RequestRedraw();
    if (!frameDrawn_) {
        Log::Error("RenderService: no frame has been drawn yet, so there is nothing to write to " +
                   path);
        return false;
    }
    const render::Image img = device_->ReadPixels();
    if (img.width <= 0 || img.height <= 0) {
        Log::Error("RenderService: the last frame could not be read back for " + path);
        return false;
    }
    if (!render::WritePng(img, path)) {
        Log::Error("RenderService: cannot write the screenshot " + path);
        return false;
    }
    return true;
}

}  // namespace hc
