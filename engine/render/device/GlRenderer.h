// The GLES 3 drawing code shared by the offscreen and window devices; they differ only in how
// they get a context and which framebuffer ends up holding the picture. Small meshes keep a CPU
// copy and are drawn through a per-frame batch of clip-space triangles, because on a software
// rasteriser each GL draw costs far more than transforming a few hundred vertices.
#pragma once

#include <GLES3/gl3.h>

#include <algorithm>
#include <unordered_map>

#include "engine/render/device/RenderDevice.h"

namespace hc::render {

// A frame kept from one frame to the next: drawn into multisampled, then resolved into a plain
// texture that is read back or shown. Needs a current context.
struct GlFrameBuffers {
    GLuint msFbo = 0, msColor = 0, resolveFbo = 0, resolveTex = 0;
    int width = 0, height = 0, samples = 1;
    // False (and logs, naming `owner`) when the driver cannot make them.
    bool Make(int width, int height, int samples, const char* owner);
    void Delete();
    // Resolves `area` (rows from the top; no value: everything) into the texture.
    void Resolve(std::optional<PixelRect> area) const { Blit(msFbo, resolveFbo, area); }
    // Copies `area` of the resolved picture into `framebuffer` (0: a window's back buffer).
    void CopyTo(GLuint framebuffer, std::optional<PixelRect> area) const {
        Blit(resolveFbo, framebuffer, area);
    }

private:
    void Blit(GLuint from, GLuint to, std::optional<PixelRect> area) const;
};

class GlRenderer {
public:
    // Needs a current GLES 3 context. Returns false (and logs) when the shaders do not build.
    bool Init();
    void Shutdown();  // deletes every GL object; the context must still be current

    MeshHandle CreateMesh(std::span<const ColorVertex> vertices, std::span<const uint32_t> indices);
    MeshHandle CreatePaintMesh(const PaintMeshData& mesh);
    std::optional<MeshBox> MeshBounds(MeshHandle mesh) const;
    // Multisampling of the frames drawn (offscreen layers take the same).
    void SetSamples(int samples) { samples_ = std::max(1, samples); }
    void ReleaseMesh(MeshHandle mesh);
    TextureHandle CreateTexture(int width, int height, std::span<const uint8_t> rgba,
                                bool premultiplied, TextureFilter filter);
    void ReleaseTexture(TextureHandle texture);
    // Render targets (see RenderDevice.h); drawn into with `samples` samples, between frames.
    TextureHandle CreateTarget(int width, int height);
    bool BeginTarget(TextureHandle target, int samples, const glm::vec4& clear = {});
    void EndTarget();
    void SetTargetFilter(TextureHandle target, TextureFilter filter);

    // `framebuffer` is what draws go into (0 for a window's back buffer). A frame with damage
    // clears and draws only there (the framebuffer keeps the rest).
    void BeginFrame(GLuint framebuffer, int width, int height, const FrameDesc& frame);
    void DrawMesh(MeshHandle mesh, const glm::mat3& clip, const Tint& tint);
    void DrawTextured(TextureHandle texture, std::span<const TexVertex> vertices,
                      std::span<const uint32_t> indices, const glm::mat3& clip, const Tint& tint);
    void SetScissor(std::optional<PixelRect> rect);
    void EndFrame();  // flushes pending batches

    FrameStats Stats() const { return inFrame_ ? current_ : last_; }

private:
    struct Box {
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        // Batched meshes have no GL buffers; their data lives here.
        std::vector<ColorVertex> vertices;
        std::vector<uint32_t> indices;
        bool batched = false;
        // Painted meshes: their vertices (batched ones), layer steps with the box each layer's
        // content covers (indexed like the steps), and the ramp rows they hold.
        bool painted = false;
        std::vector<PaintVertex> paintVertices;
        std::vector<LayerStep> steps;
        std::vector<Box> stepBoxes;
        std::vector<uint32_t> rampRows;
        std::optional<MeshBox> box;  // the vertices' extent
    };
    // An offscreen layer: a multisampled buffer drawn into and the texture it resolves to.
    // Kept in a pool shared with the render targets' multisampled buffer.
    struct LayerBuffer {
        GLuint msFbo = 0, msColor = 0, texture = 0, textureFbo = 0;
        int width = 0, height = 0, samples = 0;
    };
    // An open layer: its area in the frame's pixels (GL's, rows from the bottom), clipped to
    // everything it lies in.
    struct OpenLayer {
        LayerBuffer content, mask;
        int x = 0, y = 0, width = 0, height = 0;
        float opacity = 1;
        bool masked = false, luminance = false;
    };
    // One shader program with its uniforms and the values last sent, so repeated draws with
    // the same state send nothing.
    struct Program {
        GLuint id = 0;
        GLint matrix = -1, tint = -1, sampler = -1, clip = -1;
        glm::mat3 sentMatrix{0.0f};
        glm::vec4 sentTint{-1.0f};
        float sentClip[4] = {0, 0, 0, 0};
        bool sentAny = false;
    };
    enum class Pending { None, Color, Textured, Paint };
    struct GpuTexture {
        GLuint id = 0;
        GLuint fbo = 0;  // targets: the framebuffer their multisampled drawing resolves into
        int width = 0, height = 0;
    };
    void Flush();
    void ApplyScissor();
    // The colour or textured program for the current scissor (the per-pixel clip test only
    // runs while a scissor is set), made current with its uniforms up to date.
    Program& UseColor(const glm::mat3& matrix, const glm::vec4& tint);
    Program& UseTextured();
    Program& UsePaint(const glm::mat3& matrix, const glm::vec4& tint);
    // Draws a painted mesh's steps, with its layers.
    void DrawSteps(const GpuMesh& m, const glm::mat3& clip, const glm::vec4& tint);
    void DrawPaintRange(const GpuMesh& m, const glm::mat3& clip, const glm::vec4& tint,
                        uint32_t first, uint32_t count);
    bool BeginLayer(const Box& box, const glm::mat3& clip, float opacity);
    void BeginMask(bool luminance);
    void EndLayer();
    void BindLayerTarget();  // the framebuffer and viewport that draws go to now
    LayerBuffer AcquireLayer(int width, int height);
    void ReleaseLayer(LayerBuffer& buffer);
    void DeleteLayer(LayerBuffer& buffer);
    // The scissor in force: the draws' own, cut to the frame's damage.
    std::optional<PixelRect> EffectiveScissor() const;
    bool Scissored() const { return (scissor_ || frameClip_) && layers_.empty(); }
    // Ramp rows: allocated and uploaded on mesh creation, freed with the mesh.
    bool AllocateRamps(std::span<const uint32_t> texels, size_t count, std::vector<uint32_t>& rows);
    void FreeRamps(const std::vector<uint32_t>& rows);
    void UseProgram(Program& p);
    void SendClip(Program& p);
    template <class Vertex>
    void AppendToBatch(std::vector<Vertex>& pending, const std::vector<Vertex>& vertices,
                       const std::vector<uint32_t>& indices, const glm::mat3& clip,
                       const glm::vec4& t);
    // Sends what changed of the matrix and tint since the program last drew, and the clip.
    void SendMatrixTintAndClip(Program& p, const glm::mat3& matrix, const glm::vec4& tint);
    void BindVao(GLuint vao);

    Program color_[2], tex_[2];  // [0] everywhere, [1] with the per-pixel scissor test
    Program paint_[2];
    Program composite_;
    GLint compositeOpacity_ = -1, compositeMode_ = -1, compositeOrigin_ = -1;
    GLint paintRamps_[2] = {-1, -1}, paintRows_[2] = {-1, -1};
    GLuint paintStreamVao_ = 0, paintStreamVbo_ = 0, paintStreamIbo_ = 0;
    std::vector<PaintVertex> pendingPaint_;
    // The gradients' colour ramps: one row of kRampWidth texels each, a CPU copy kept for growth.
    GLuint rampTexture_ = 0;
    int rampCapacity_ = 0, maxRampRows_ = 0;
    std::vector<uint32_t> rampTexels_;
    std::vector<uint32_t> freeRampRows_;
    // Offscreen layers: the open ones (innermost last) and the pool of spare buffers.
    std::vector<OpenLayer> layers_;
    std::vector<LayerBuffer> spareLayers_;
    GLuint frameFbo_ = 0;  // the framebuffer of the frame or target being drawn
    int samples_ = 1;
    GLuint currentProgram_ = 0, boundVao_ = 0;
    GLuint streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
    GLuint colorStreamVao_ = 0, colorStreamVbo_ = 0, colorStreamIbo_ = 0;
    std::unordered_map<uint32_t, GpuMesh> meshes_;
    std::unordered_map<uint32_t, GpuTexture> textures_;
    uint32_t nextId_ = 1;

    // The textured batch being gathered: vertices already in clip space with the tint applied.
    std::vector<TexVertex> pendingVertices_;
    std::vector<uint32_t> pendingIndices_;
    TextureHandle pendingTexture_;
    bool pendingReplace_ = false;  // the textured batch replaces what lies below
    // The colour batch being gathered: clip-space vertices with the tint folded in.
    std::vector<ColorVertex> pendingColor_;
    Pending pending_ = Pending::None;
    bool pipelined_ = false;  // a software rasteriser: hand the colour batch over in pieces

    int width_ = 0, height_ = 0;
    std::optional<PixelRect> scissor_;
    std::optional<PixelRect> frameClip_;  // the frame's damage: nothing is drawn outside it
    float clipRect_[4] = {-1e9f, -1e9f, 1e9f, 1e9f};  // the scissor in GL window pixels
    bool inFrame_ = false;
    FrameStats current_, last_;
    // The multisampled buffer a target is drawn into, taken from the layer pool while it is.
    LayerBuffer targetMs_;
    uint32_t inTarget_ = 0;  // the target being drawn into
};

}  // namespace hc::render
