// The render service: owns the drawing device (null until asked for an offscreen or window one),
// runs the render pass in FramePhase::Render and, with a window, polls SDL's events in
// FramePhase::Platform (quit, resize, F11 full screen) and raises each raw event on onEvent.
//
// The pass, once a frame: cameras in increasing depth, each clearing as its flags say and drawing
// its renderers (see Renderer.h), then the registered overlays in sorting order in pixel space.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Signal.h"
#include "engine/render/DrawContext.h"
#include "engine/render/GpuMeshCache.h"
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
    int64_t frames = 0;  // frames rendered so far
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
    struct CollectedRenderer {
        Renderer* renderer;
        int clip;
    };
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

    Engine& engine_;
    std::unique_ptr<render::RenderDevice> device_;
    GpuMeshCache meshes_;
    std::unordered_map<const RasterPixels*, TextureSlot> textures_;
    render::TextureHandle white_;
    std::vector<render::MeshHandle> transient_;
    std::vector<Camera*> cameras_;
    std::vector<OverlayDrawer*> overlays_;
    RenderFrameStats stats_;
    bool frameDrawn_ = false;
    // The pass's working lists, kept between frames so a frame allocates nothing for them.
    std::vector<Camera*> frameCameras_;
    struct SortedRenderer {
        int layer, order;
        uint32_t index;
        int clip;
        Renderer* renderer;
    };
    std::vector<CollectedRenderer> frameRenderers_;
    std::vector<FrameClip> frameClips_;
    std::vector<SortedRenderer> cameraRenderers_;
    std::vector<OverlayDrawer*> frameOverlays_;
};

}  // namespace hc
