// The GPU drawing device: the one renderer the engine draws through, written once against
// OpenGL ES 3.0 and run in an SDL window, offscreen (EGL, no display) or as a null recorder.
// Cameras and canvases sit on top of it: they work out where things go in double precision and
// hand the device the final clip-space matrix, so the device itself never needs to know about
// worlds, cameras or zoom.
//
// Threading: a device and everything it hands out belong to the thread that created it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec4.hpp>

struct SDL_Window;  // SDL's window, for the window device

namespace hc::render {

// One vertex of a coloured mesh. `rgba` is a premultiplied colour packed so that its bytes in
// memory read R, G, B, A (R in the low byte on the little-endian machines we ship on); use
// PackRgba. Vector art meshes use exactly this layout, so a whole picture is one upload.
struct ColorVertex {
    float x, y;
    uint32_t rgba;
};

// One vertex of a textured draw (glyphs, raster sprites). `rgba` is a premultiplied per-vertex
// colour multiplied with the texel; white (0xffffffff) shows the texture as it is.
struct TexVertex {
    float x, y;
    float u, v;
    uint32_t rgba;
};

// One vertex of a painted mesh (vector art with gradients or group layers): a coloured vertex
// that also knows where it lies in its gradient's space. The gradient is worked out per pixel
// from the interpolated (gx, gy), which is exact because that space is an affine image of the
// art's. Solid vertices draw `rgba`; gradient vertices draw the ramp's colour times `rgba`.
enum class PaintKind : uint8_t { Solid, Linear, Radial };
enum class Spread : uint8_t { Pad, Reflect, Repeat };
struct PaintVertex {
    float x, y;
    uint32_t rgba;
    float gx = 0, gy = 0;  // linear: t = gx; radial: the end circle is the unit circle
    float fx = 0, fy = 0;  // radial: the focal point in the same space
    uint16_t ramp = 0;     // index into the mesh's colour ramps
    PaintKind kind = PaintKind::Solid;
    Spread spread = Spread::Pad;
};
// A gradient's colours as kRampWidth premultiplied texels (PackRgba) from t = 0 to t = 1.
constexpr int kRampWidth = 256;

// A painted mesh is drawn as a list of steps. Begin sends the draws after it to a new transparent
// offscreen layer, which End composites once, times the Begin's `opacity`, onto what is below.
// BeginMask, inside a layer, starts its mask: the draws up to the layer's End make the mask, and
// the layer is composited times the mask's luminance (or alpha) as well.
struct LayerStep {
    enum class Kind : uint8_t { Draw, Begin, BeginMask, End } kind = Kind::Draw;
    bool luminance = false;         // BeginMask
    float opacity = 1;              // Begin
    uint32_t first = 0, count = 0;  // Draw: the range of indices
};
struct PaintMeshData {
    std::span<const PaintVertex> vertices;
    std::span<const uint32_t> indices;
    std::span<const uint32_t> ramps;   // kRampWidth texels per ramp
    std::span<const LayerStep> steps;  // empty: draw every index
};

constexpr uint32_t PackRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}

// Handles are plain ids; 0 is "none". Releasing twice or releasing a stale handle is harmless.
struct MeshHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(MeshHandle, MeshHandle) = default;
};
struct TextureHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TextureHandle, TextureHandle) = default;
};

// A pixel rectangle, origin at the top-left of the framebuffer, y down.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct FrameDesc {
    // Framebuffer size in pixels. 0 × 0 means "whatever the target is" (the window's drawable
    // size); the offscreen device resizes its framebuffer to match a new size.
    int width = 0, height = 0;
    // Straight (not premultiplied) RGBA, 0..1. No value: keep what is there.
    std::optional<glm::vec4> clear = glm::vec4(0, 0, 0, 0);
    // Only these pixels change: the device may keep the rest of the frame it finished last and
    // clear and draw inside this rectangle alone (rows from the top). Devices that cannot keep a
    // frame draw everything. No value: the whole frame.
    std::optional<PixelRect> damage = std::nullopt;
};

// A mesh's extent in its own coordinates (the x, y of its vertices).
struct MeshBox {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Colour applied to a whole draw: straight RGBA multiplied into every vertex colour (and texel),
// then `alpha` on top. The device premultiplies it.
struct Tint {
    glm::vec4 color{1, 1, 1, 1};
    float alpha = 1;
    // Textured draws only: the texels replace what lies below instead of being blended over it,
    // for a draw that already holds the final colour of every pixel it covers (cheaper on a
    // software rasteriser, which then need not read the frame).
    bool replace = false;
};

enum class TextureFilter { Linear, Nearest };

// Read-back pixels: RGBA8, premultiplied as blended, rows top-down.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* Pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Counts for the last finished frame (and the frame in progress until EndFrame).
struct FrameStats {
    int draws = 0;    // DrawMesh + DrawTextured calls
    int batches = 0;  // GPU draw calls they became after batching
    int triangles = 0;
};

enum class DeviceKind { Null, Offscreen, Window };

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual DeviceKind Kind() const = 0;

    // Mesh data goes to the GPU once; draw it as often as needed, then release it. Triangles
    // are drawn in index order with premultiplied "over" blending, so a picture's shapes can
    // live in one mesh and still paint in document order. An empty mesh gives a valid handle
    // that draws nothing.
    virtual MeshHandle CreateMesh(std::span<const ColorVertex> vertices,
                                  std::span<const uint32_t> indices) = 0;
    virtual void ReleaseMesh(MeshHandle mesh) = 0;
    // A painted mesh, released with ReleaseMesh. Devices without per-pixel paint or layers draw
    // each gradient in its first vertex colour and every layer straight onto the frame.
    virtual MeshHandle CreatePaintMesh(const PaintMeshData& mesh);
    // Where a mesh's vertices lie, for telling which pixels a draw of it covers. No value when
    // the device does not know (or the mesh is empty).
    virtual std::optional<MeshBox> MeshBounds(MeshHandle /*mesh*/) const { return std::nullopt; }

    // `rgba` is width × height × 4 bytes, rows top-down, straight alpha unless `premultiplied`.
    // Returns a null handle (and logs) for a bad size or a short buffer.
    virtual TextureHandle CreateTexture(int width, int height, std::span<const uint8_t> rgba,
                                        bool premultiplied = false,
                                        TextureFilter filter = TextureFilter::Linear) = 0;
    virtual void ReleaseTexture(TextureHandle texture) = 0;

    // Render targets: a premultiplied texture, with the frame's multisampling while drawn into,
    // that draws can be sent to between frames and that is then drawn like any other texture
    // (release it with ReleaseTexture). BeginTarget clears it (to transparent unless told) and
    // sends the draws after it there until EndTarget, which resolves it. Devices that draw nothing
    // have no targets: CreateTarget gives a null handle and BeginTarget false.
    virtual TextureHandle CreateTarget(int /*width*/, int /*height*/) { return {}; }
    virtual bool BeginTarget(TextureHandle /*target*/, const glm::vec4& /*clear*/ = {}) {
        return false;
    }
    virtual void EndTarget() {}
    // How a target is sampled from the next draw on: Nearest where its texels land one to a
    // pixel (cheaper, and the same picture), Linear where it is drawn scaled.
    virtual void SetTargetFilter(TextureHandle /*target*/, TextureFilter /*filter*/) {}

    virtual void BeginFrame(const FrameDesc& frame) = 0;

    // `clip` maps the mesh's coordinates to clip space (x, y in -1..1, y up, column vectors:
    // clip = clip * (x, y, 1)). Compute it in double precision relative to the camera and
    // narrow to float last; the device does no further transformation.
    virtual void DrawMesh(MeshHandle mesh, const glm::mat3& clip, const Tint& tint = {}) = 0;

    // Immediate textured triangles (indices into `vertices`); consecutive calls with the same
    // texture, tint and scissor are merged into one GPU draw.
    virtual void DrawTextured(TextureHandle texture, std::span<const TexVertex> vertices,
                              std::span<const uint32_t> indices, const glm::mat3& clip,
                              const Tint& tint = {}) = 0;

    // Limits later draws to a pixel rectangle (scroll viewports); nullopt draws everywhere.
    virtual void SetScissor(std::optional<PixelRect> rect) = 0;

    // Finishes the frame: resolves the multisampled image (offscreen) or presents (window).
    virtual void EndFrame() = 0;

    // The finished frame's pixels. Empty image when there is nothing to read.
    virtual Image ReadPixels() = 0;

    // Current framebuffer size in pixels (a window's drawable size, not its point size).
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Multisample count actually granted (1 = none).
    virtual int Samples() const = 0;

    virtual FrameStats Stats() const = 0;
};

// Records and counts, draws nothing; ReadPixels gives a transparent image of the frame size.
std::unique_ptr<RenderDevice> CreateNullDevice(int width = 1, int height = 1);

// Headless GPU rendering through EGL's surfaceless platform into a multisampled framebuffer.
// nullptr (with a log line) when EGL or GLES 3 is not available.
std::unique_ptr<RenderDevice> CreateOffscreenDevice(int width, int height, int samples = 4);

struct WindowOptions {
    std::string title = "Hidden Canvas";
    int width = 540, height = 960;  // in screen points; high-DPI screens get more pixels
    int samples = 4;
    bool vsync = true;
    bool resizable = true;
    bool fullscreen = false;
};

// A window device also owns its SDL window (events stay with the caller's SDL loop).
class WindowDevice : public RenderDevice {
public:
    virtual ::SDL_Window* Window() const = 0;
};

// An SDL2 window with a GLES 3 context. nullptr (with a log line) when no window can be made.
std::unique_ptr<WindowDevice> CreateWindowDevice(const WindowOptions& options = {});

// Writes read-back pixels as a PNG (the premultiplied pixels are un-premultiplied first).
bool WritePng(const Image& image, const std::string& path);

}  // namespace hc::render
