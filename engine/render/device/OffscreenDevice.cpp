// Headless GPU device: EGL's surfaceless Mesa platform (no display, no window system), drawing
// into a multisampled renderbuffer that EndFrame resolves into a texture for read-back.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/device/GlRenderer.h"

namespace hc::render {
namespace {

// Keeps every graphics driver the display has loaded loaded for the rest of the process. The
// display is terminated when the last device goes (see below), and terminating unloads the
// driver; the state the driver keeps for the process would then be unreachable, and the leak
// checker would report it as lost at exit.
void KeepDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string_view::npos ||
                name.find("libgallium") != std::string_view::npos)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

class OffscreenDevice final : public RenderDevice {
public:
    ~OffscreenDevice() override {
        if (display_ == EGL_NO_DISPLAY) return;
        if (context_ != EGL_NO_CONTEXT && MakeCurrent()) {
            renderer_.Shutdown();
            DeleteTargets();
        }
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        // The display is shared by every device in the process, so only the last one terminates
        // it. Terminating ends the software rasteriser's threads (one a core): left running, they
        // outlive main and race the process's exit, which stops LeakSanitizer's tracer.
        if (--devicesOnDisplay_ == 0) {
            eglTerminate(display_);
            eglReleaseThread();
        }
    }

    bool Create(int width, int height, int samples) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!getPlatformDisplay || !clientExt ||
            !std::strstr(clientExt, "EGL_MESA_platform_surfaceless")) {
            Log::Error(
                "offscreen device: EGL has no surfaceless platform "
                "(EGL_MESA_platform_surfaceless)");
            return false;
        }
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
            Log::Error("offscreen device: cannot initialise the surfaceless EGL display");
            display_ = EGL_NO_DISPLAY;
            return false;
        }
        ++devicesOnDisplay_;
        KeepDriversLoaded();
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            Log::Error("offscreen device: EGL cannot bind OpenGL ES");
            return false;
        }
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                        EGL_DONT_CARE, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display_, configAttribs, &config, 1, &count) || count == 0) {
            Log::Error("offscreen device: no EGL config supports OpenGL ES 3");
            return false;
        }
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                         EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttribs);
        if (context_ == EGL_NO_CONTEXT) {
            Log::Error("offscreen device: cannot create an OpenGL ES 3 context");
            return false;
        }
        if (!MakeCurrent()) {
            Log::Error("offscreen device: cannot make the context current without a surface");
            return false;
        }
        if (!renderer_.Init()) return false;
        GLint maxSamples = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        requestedSamples_ = std::max(1, std::min(samples, int(maxSamples)));
        if (!MakeTargets(std::max(1, width), std::max(1, height))) return false;
        if (samples > 1 && samples_ < samples)
            Log::Warning("offscreen device: asked for " + std::to_string(samples) +
                         " samples, got " + std::to_string(samples_));
        return true;
    }

    DeviceKind Kind() const override { return DeviceKind::Offscreen; }

    MeshHandle CreateMesh(std::span<const ColorVertex> v, std::span<const uint32_t> i) override {
        return MakeCurrent() ? renderer_.CreateMesh(v, i) : MeshHandle{};
    }
    MeshHandle CreatePaintMesh(const PaintMeshData& mesh) override {
        return MakeCurrent() ? renderer_.CreatePaintMesh(mesh) : MeshHandle{};
    }
    void ReleaseMesh(MeshHandle mesh) override {
        if (MakeCurrent()) renderer_.ReleaseMesh(mesh);
    }
    std::optional<MeshBox> MeshBounds(MeshHandle mesh) const override {
        return renderer_.MeshBounds(mesh);
    }
    TextureHandle CreateTexture(int w, int h, std::span<const uint8_t> rgba, bool premultiplied,
                                TextureFilter filter) override {
        return MakeCurrent() ? renderer_.CreateTexture(w, h, rgba, premultiplied, filter)
                             : TextureHandle{};
    }
    void ReleaseTexture(TextureHandle t) override {
        if (MakeCurrent()) renderer_.ReleaseTexture(t);
    }

    TextureHandle CreateTarget(int w, int h) override {
        return MakeCurrent() ? renderer_.CreateTarget(w, h) : TextureHandle{};
    }
    bool BeginTarget(TextureHandle t, const glm::vec4& clear) override {
        return MakeCurrent() && renderer_.BeginTarget(t, samples_, clear);
    }
    void EndTarget() override {
        if (MakeCurrent()) renderer_.EndTarget();
    }
    void SetTargetFilter(TextureHandle t, TextureFilter f) override {
        if (MakeCurrent()) renderer_.SetTargetFilter(t, f);
    }

    void BeginFrame(const FrameDesc& frame) override {
        if (!MakeCurrent()) return;
        int w = frame.width > 0 ? frame.width : width_;
        int h = frame.height > 0 ? frame.height : height_;
        FrameDesc f = frame;
        if (w != width_ || h != height_) {
            DeleteTargets();
            MakeTargets(w, h);
            f.damage.reset();  // a new framebuffer holds no earlier frame
        }
        damage_ = f.damage;
        renderer_.BeginFrame(frame_.msFbo, width_, height_, f);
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
        if (!MakeCurrent()) return;
        renderer_.EndFrame();
        frame_.Resolve(damage_);
        damage_.reset();
    }

    Image ReadPixels() override {
        Image img;
        if (!MakeCurrent()) return img;
        img.width = width_;
        img.height = height_;
        img.rgba.resize(size_t(width_) * height_ * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.resolveFbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL hands rows bottom-up. Reading into a buffer kept between frames and copying the rows
        // over is quicker than flipping in place, and allocates nothing after the first frame.
        bottomUp_.resize(img.rgba.size());
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp_.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        const size_t row = size_t(width_) * 4;
        for (int y = 0; y < height_; ++y)
            std::memcpy(&img.rgba[size_t(y) * row], &bottomUp_[size_t(height_ - 1 - y) * row], row);
        return img;
    }

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int Samples() const override { return samples_; }
    FrameStats Stats() const override { return renderer_.Stats(); }

private:
    bool MakeCurrent() {
        if (context_ == EGL_NO_CONTEXT) return false;
        if (eglGetCurrentContext() == context_) return true;
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }

    bool MakeTargets(int w, int h) {
        width_ = w;
        height_ = h;
        const bool ok = frame_.Make(w, h, requestedSamples_, "offscreen device");
        samples_ = frame_.samples;
        renderer_.SetSamples(samples_);
        return ok;
    }

    void DeleteTargets() { frame_.Delete(); }

    // Devices that initialised the shared display and have not yet been destroyed (devices are
    // made and destroyed on the main thread only).
    static inline int devicesOnDisplay_ = 0;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    GlRenderer renderer_;
    std::vector<uint8_t> bottomUp_;  // read-back rows as GL gives them
    GlFrameBuffers frame_;
    std::optional<PixelRect> damage_;  // of the frame being drawn
    int width_ = 0, height_ = 0, samples_ = 1, requestedSamples_ = 1;
};

}  // namespace

std::unique_ptr<RenderDevice> CreateOffscreenDevice(int width, int height, int samples) {
    auto device = std::make_unique<OffscreenDevice>();
    if (!device->Create(width, height, samples)) {
        Log::Error("offscreen device: not available, nothing will be drawn");
        return nullptr;
    }
    return device;
}

}  // namespace hc::render
