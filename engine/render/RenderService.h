// The render service: owns the drawing device (null until asked for an offscreen or window one),
// runs the render pass in FramePhase::Render and, with a window, polls SDL's events in
// FramePhase::Platform (quit, resize, F11 full screen) and raises each raw event on onEvent.
//
// The pass, once a frame: cameras in increasing depth, each clearing as its flags say and drawing
// its renderers (see Renderer.h), then the registered overlays in sorting order in pixel space.
// The pass is recorded (FrameRecorder.h) and reaches the device only when it draws something
// other than the frame last presented: a still screen costs the pass's CPU work and no GPU time.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Signal.h"
#include "engine/render/DrawContext.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/TileCache.h"
#include "engine/render/device/RenderDevice.h"

union SDL_Event;

namespace hc {

class Camera;
struct RasterPixels;

// Screen-overlay canvases implement this and register with the render service; they are drawn
// after every camera, in increasing sorting order (ties: registration order), in surface pixels.
class OverlayDrawer {
public:
    virtual ~OverlayDrawer() = default;
    virtual int OverlaySortingOrder() const = 0;
    virtual void DrawOverlay(DrawContext& context) = 0;
};

struct RenderFrameStats {
    int64_t frames = 0;         // render passes run so far (drawn or skipped)
    int64_t framesDrawn = 0;    // passes that reached the device
    int64_t framesSkipped = 0;  // passes that drew what was already on screen
    bool lastSkipped = false;   // the last pass was skipped
    // The pixels the last drawn pass sent to the device (rows from the top); no value: all.
    std::optional<render::PixelRect> lastDamage;
    int cameras = 0;
    DrawStats draw;             // renderers drawn / culled in the last frame
    render::FrameStats device;  // device draws, batches, triangles of the last frame
    double milliseconds = 0;    // CPU time of the last render pass
};

class RenderService : public EngineService {
public:
    explicit RenderService(Engine& engine);
    ~RenderService() override;

    render::RenderDevice& device() { return *device_; }
    render::DeviceKind deviceKind() const { return device_->Kind(); }
    // Device changes drop every cached upload. Each returns false (keeping the current device)
    // when the new one cannot be made.
    void UseNull(int width = 1080, int height = 1920);
    bool UseOffscreen(int width, int height, int samples = 4);
    bool UseWindow(const std::string& title, int width, int height, int samples = 4);
    bool UseWindow(const render::WindowOptions& options);
    void UseDevice(std::unique_ptr<render::RenderDevice> device);

    int pixelWidth() const { return device_->Width(); }
    int pixelHeight() const { return device_->Height(); }

    // Off, the Render phase draws nothing (a logic run that wants no pass at all).
    bool renderingEnabled = true;
    // On, a frame that would draw exactly what is on screen is not sent to the device. Off, every
    // pass is drawn (benchmarks that time the drawing itself).
    bool redrawOnChange = true;
    // On (with redrawOnChange), a frame that differs from the one on screen in a few draws only
    // is drawn around those draws, the device keeping the rest (FrameDesc::damage).
    bool partialRedraw = true;
    // The next pass is drawn whatever it holds (the window was uncovered, a read-back is wanted).
    void RequestRedraw() { redrawRequested_ = true; }
    // A screen that covers the whole frame with opaque pixels (the home screen) says so while it
    // is up: the cameras then draw nothing under it (the frame is still cleared, the overlays
    // drawn), and keep their painting tiles for when it goes.
    void SetFrameCovered(const void* by, bool covered);
    bool frameCovered() const { return !coverers_.empty(); }
    // Passes in a row, up to the last, that sent nothing to the device.
    int64_t quietPasses() const { return quietPasses_; }
    // Sleeps up to `seconds`; a window's input (or any of its events) ends the sleep early and is
    // left queued for the next frame.
    void WaitForEvents(double seconds);
    // Once a second of real time: frames drawn and skipped and the average frame time, to the log.
    void SetStatsLogging(bool on);
    // On, renderers under a CachedLayers object are drawn through the painting cache where the
    // device and the view allow it (TileCache.h); off, everything is drawn directly.
    bool useTileCache = true;
    // The painting cache's counts, summed over cameras, for the last pass.
    const TileCacheStats& tileStats() const { return tileStats_; }
    // Draws one frame now (the Render phase calls this).
    void RenderFrame();
    // The last finished frame's pixels, and the same written as a PNG. False (logged) when the
    // file cannot be written.
    render::Image LastFrame();
    bool Screenshot(const std::string& path);
    const RenderFrameStats& stats() const { return stats_; }

    void AddOverlay(OverlayDrawer* overlay);
    void RemoveOverlay(OverlayDrawer* overlay);

    // Raw SDL events, raised in FramePhase::Platform (window only) before the service's own
    // handling of quit, full-screen and focus.
    Signal<const SDL_Event&> onEvent;
    // Feeds one event as if it had come from SDL (tests, scripted input).
    void Dispatch(const SDL_Event& event);
    bool ToggleFullscreen();

    GpuMeshCache& meshes() { return meshes_; }
    render::TextureHandle TextureFor(const std::shared_ptr<const RasterPixels>& pixels);
    render::TextureHandle WhiteTexture();
    // Meshes made for one frame only (the precise path); released after the frame ends.
    void ReleaseAfterFrame(render::MeshHandle mesh) { transient_.push_back(mesh); }

    // Cameras register themselves when enabled.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    const std::vector<Camera*>& cameras() const { return cameras_; }

    void OnPhase(FramePhase phase) override;
    void OnShutdown() override;

    // The pass's record of a renderer and the clip in force over it (an index into the frame's
    // clips, -1: none), and of a clip's world box (see ClipRect.h).
    // `cacheRoot`: the CachedLayers object above it, if any (see TileCache.h); `placement`: a
    // hash of the local placements from below that object down to the renderer's own. The rest
    // is read from the renderer as the walk passes it, for every camera: its object's layer, its
    // sorting, whether it draws through cameras, and its cache key when the painting cache may
    // want it.
    struct CollectedRenderer {
        Renderer* renderer;
        int clip;
        const SceneObject* cacheRoot = nullptr;
        uint64_t placement = 0;
        int layer = 0, sortingLayer = 0, sortingOrder = 0;
        bool throughCameras = true;
        std::optional<uint64_t> cacheKey;
    };
    // The pass running on this thread (a number no other pass had), 0 outside one.
    static uint64_t CurrentPass();
    struct FrameClip {
        WorldBounds box;
        double z;
    };

private:
    struct TextureSlot {
        render::TextureHandle handle;
        std::weak_ptr<const RasterPixels> alive;
    };
    void DropUploads();
    void PollEvents();
    void DrawCamera(Camera& camera, DrawContext& context);
    void CollectRenderers(const SceneObject& o, int clip, const SceneObject* cacheRoot,
                          uint64_t placement, float alpha);
    bool collectKeys_ = false;  // this pass's walk asks cached renderers for their keys
    bool TargetsWork();
    void NoteFrameTime();

    Engine& engine_;
    std::unique_ptr<render::RenderDevice> device_;
    GpuMeshCache meshes_;
    std::unordered_map<const RasterPixels*, TextureSlot> textures_;
    render::TextureHandle white_;
    std::vector<render::MeshHandle> transient_;
    std::vector<Camera*> cameras_;
    std::vector<OverlayDrawer*> overlays_;
    render::FrameRecorder recorder_;
    RenderFrameStats stats_;
    bool frameDrawn_ = false;
    bool redrawRequested_ = false;
    // --stats: frame work measured from the Platform phase to the end of the Render phase.
    int64_t quietPasses_ = 0;
    std::vector<const void*> coverers_;
    struct StatsLog {
        bool on = false;
        std::chrono::steady_clock::time_point frameStart, windowStart;
        int64_t drawn = 0, skipped = 0, triangles = 0, tilesDrawn = 0, tilesShown = 0;
        int64_t partial = 0;  // drawn frames redrawn in part
        double workMs = 0, drawMs = 0, partialShare = 0;
    } statsLog_;
    // The pass's working lists, kept between frames so a frame allocates nothing for them.
    std::vector<Camera*> frameCameras_;
    struct SortedRenderer {
        int layer, order;
        uint32_t index;
        int clip;
        Renderer* renderer;
        const SceneObject* cacheRoot;
        uint64_t placement;
        std::optional<uint64_t> cacheKey;
    };
    // `clearedTo`: the colour the frame was cleared to, when nothing has been drawn on it yet.
    void DrawSorted(Camera& camera, DrawContext& context, std::vector<SortedRenderer>& list,
                    std::optional<glm::vec4> clearedTo);
    std::vector<CollectedRenderer> frameRenderers_;
    std::vector<FrameClip> frameClips_;
    std::vector<SortedRenderer> cameraRenderers_;
    std::vector<TileCache::Entry> runEntries_;
    // Painting caches by camera and marked object; those a pass does not use are dropped.
    struct CacheSlot {
        std::unique_ptr<TileCache> cache;
        int64_t usedInFrame = -1;
        bool usable = false;
    };
    std::map<std::pair<const Camera*, const SceneObject*>, CacheSlot> tileCaches_;
    TileCacheStats tileStats_;
    bool targetsChecked_ = false, targetsWork_ = false;
    int tilesDrawnThisFrame_ = 0;
    std::vector<OverlayDrawer*> frameOverlays_;
};

}  // namespace hc
