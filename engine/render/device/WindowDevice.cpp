// The desktop window: SDL2 with a GLES 3 context. Frames are drawn at the drawable (high-DPI
// pixel) size into a multisampled framebuffer of our own that is kept between frames, resolved
// and copied to the back buffer for each present; so a frame that changes in one place only
// draws and resolves there. Where the driver cannot make that framebuffer, frames go straight
// into the back buffer, whole.
#include <EGL/egl.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/device/GlRenderer.h"

namespace hc::render {
namespace {

class SdlWindowDevice final : public WindowDevice {
public:
    ~SdlWindowDevice() override {
        if (context_) {
            SDL_GL_MakeCurrent(window_, context_);
            frame_.Delete();
            renderer_.Shutdown();
            SDL_GL_DeleteContext(context_);
        }
        if (window_) SDL_DestroyWindow(window_);
        if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Create(const WindowOptions& o) {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                Log::Error(std::string("window device: SDL video does not start: ") +
                           SDL_GetError());
                return false;
            }
            ownsVideo_ = true;
        }
        // Our GL calls are linked against libGLESv2, so the context has to come from EGL.
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // The window's own buffers need no multisampling: the frame is drawn into ours. Only
        // where ours cannot be made is the window asked again, with samples of its own.
        for (int samples : {0, o.samples}) {
            SetAttributes(samples);
            window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
            if (window_) {
                context_ = SDL_GL_CreateContext(window_);
                if (context_) break;
                SDL_DestroyWindow(window_);
                window_ = nullptr;
            }
            if (samples == 0) break;
        }
        if (!window_ || !context_) {
            Log::Error(std::string("window device: no GLES 3 window: ") + SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        if (!o.vsync) SDL_GL_SetSwapInterval(0);
        if (!renderer_.Init()) return false;
        // Where the window's back buffer keeps its pixels over a swap, a frame drawn in part
        // only has to be copied over in part.
        if (EGLDisplay d = eglGetCurrentDisplay(); d != EGL_NO_DISPLAY) {
            EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
            EGLint behaviour = 0;
            if (surface != EGL_NO_SURFACE &&
                eglSurfaceAttrib(d, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
                eglQuerySurface(d, surface, EGL_SWAP_BEHAVIOR, &behaviour))
                backBufferKept_ = behaviour == EGL_BUFFER_PRESERVED;
            Log::Info(std::string("window device: back buffer ") +
                      (backBufferKept_ ? "kept" : "not kept") + " over a swap");
        }
        GLint maxSamples = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        wantedSamples_ = std::max(1, std::min(o.samples, int(maxSamples)));
        if (!MakeFrame(Width(), Height())) {
            Log::Warning("window device: drawing straight into the window, without keeping frames");
            int buffers = 0, samples = 0;
            SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
            SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
            samples_ = buffers > 0 ? std::max(1, samples) : 1;
        }
        if (o.samples > 1 && samples_ < o.samples)
            Log::Info("window device: asked for " + std::to_string(o.samples) + " samples, got " +
                      std::to_string(samples_));
        renderer_.SetSamples(samples_);
        return true;
    }

    DeviceKind Kind() const override { return DeviceKind::Window; }
    SDL_Window* Window() const override { return window_; }

    MeshHandle CreateMesh(std::span<const ColorVertex> v, std::span<const uint32_t> i) override {
        return renderer_.CreateMesh(v, i);
    }
    MeshHandle CreatePaintMesh(const PaintMeshData& mesh) override {
        return renderer_.CreatePaintMesh(mesh);
    }
    void ReleaseMesh(MeshHandle mesh) override { renderer_.ReleaseMesh(mesh); }
    std::optional<MeshBox> MeshBounds(MeshHandle mesh) const override {
        return renderer_.MeshBounds(mesh);
    }
    TextureHandle CreateTexture(int w, int h, std::span<const uint8_t> rgba, bool premultiplied,
                                TextureFilter filter) override {
        return renderer_.CreateTexture(w, h, rgba, premultiplied, filter);
    }
    void ReleaseTexture(TextureHandle t) override { renderer_.ReleaseTexture(t); }

    TextureHandle CreateTarget(int w, int h) override { return renderer_.CreateTarget(w, h); }
    bool BeginTarget(TextureHandle t, const glm::vec4& clear) override {
        SDL_GL_MakeCurrent(window_, context_);
        return renderer_.BeginTarget(t, samples_, clear);
    }
    void EndTarget() override { renderer_.EndTarget(); }
    void SetTargetFilter(TextureHandle t, TextureFilter f) override {
        renderer_.SetTargetFilter(t, f);
    }

    void BeginFrame(const FrameDesc& frame) override {
        SDL_GL_MakeCurrent(window_, context_);
        // A window's size is the window's business; the frame only follows it.
        const int w = Width(), h = Height();
        FrameDesc f = frame;
        if (keepsFrames_ && (w != frame_.width || h != frame_.height)) {
            f.damage.reset();  // a new framebuffer holds no earlier frame
            if (!MakeFrame(w, h))
                Log::Warning("window device: drawing straight into the window from now on");
        }
        if (!keepsFrames_) f.damage.reset();
        damage_ = f.damage;
        renderer_.BeginFrame(keepsFrames_ ? frame_.msFbo : 0, w, h, f);
    }
    void DrawMesh(MeshHandle mesh, const glm::mat3& clip, const Tint& tint) override {
        renderer_.DrawMesh(mesh, clip, tint);
    }
    void DrawTextured(TextureHandle t, std::span<const TexVertex> v, std::span<const uint32_t> i,
                      const glm::mat3& clip, const Tint& tint) override {
        renderer_.DrawTextured(t, v, i, clip, tint);
    }
    void SetScissor(std::optional<PixelRect> rect) override { renderer_.SetScissor(rect); }

    void EndFrame() override {
        renderer_.EndFrame();
        if (keepsFrames_) {
            frame_.Resolve(damage_);
            // A back buffer that holds nothing after a swap gets all of the frame.
            const bool inPart = backBufferKept_ && backBufferCurrent_;
            frame_.CopyTo(0, inPart ? damage_ : std::nullopt);
            backBufferCurrent_ = true;
        }
        damage_.reset();
        // Read back before the swap; after it the back buffer's contents are undefined.
        if (wantReadBack_) lastFrame_ = ReadBackBuffer();
        SDL_GL_SwapWindow(window_);
    }

    // Reading a window is for screenshots: the first call arms it, later frames are captured.
    Image ReadPixels() override {
        wantReadBack_ = true;
        return lastFrame_;
    }

    int Width() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return w;
    }
    int Height() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return h;
    }
    int Samples() const override { return samples_; }
    FrameStats Stats() const override { return renderer_.Stats(); }

private:
    static void SetAttributes(int samples) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
    }

    Image ReadBackBuffer() {
        Image img;
        img.width = Width();
        img.height = Height();
        img.rgba.resize(size_t(img.width) * img.height * 4);
        std::vector<uint8_t> bottomUp(img.rgba.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        size_t row = size_t(img.width) * 4;
        for (int y = 0; y < img.height; ++y)
            std::copy_n(&bottomUp[size_t(img.height - 1 - y) * row], row,
                        &img.rgba[size_t(y) * row]);
        return img;
    }

    // The frame kept between presents; false once it cannot be made (frames then go straight to
    // the back buffer).
    bool MakeFrame(int w, int h) {
        backBufferCurrent_ = false;
        keepsFrames_ = frame_.Make(std::max(1, w), std::max(1, h), wantedSamples_, "window device");
        if (!keepsFrames_) {
            frame_.Delete();
            return false;
        }
        samples_ = frame_.samples;
        renderer_.SetSamples(samples_);
        return true;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GlRenderer renderer_;
    GlFrameBuffers frame_;
    bool keepsFrames_ = false;
    // The back buffer keeps its pixels over a swap, and holds the last frame copied over.
    bool backBufferKept_ = false, backBufferCurrent_ = false;
    std::optional<PixelRect> damage_;  // of the frame being drawn
    int wantedSamples_ = 1;
    int samples_ = 1;
    bool ownsVideo_ = false;
    bool wantReadBack_ = false;
    Image lastFrame_;
};

}  // namespace

std::unique_ptr<WindowDevice> CreateWindowDevice(const WindowOptions& options) {
    auto device = std::make_unique<SdlWindowDevice>();
    if (!device->Create(options)) return nullptr;
    return device;
}

}  // namespace hc::render
