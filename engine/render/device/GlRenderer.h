// The GLES 3 drawing code shared by the offscreen and window devices; they differ only in how
// they get a context and which framebuffer ends up holding the picture.
#pragma once

#include <GLES3/gl3.h>

#include <unordered_map>

#include "engine/render/device/RenderDevice.h"

namespace hc::render {

class GlRenderer {
public:
    // Needs a current GLES 3 context. Returns false (and logs) when the shaders do not build.
    bool Init();
    void Shutdown();  // deletes every GL object; the context must still be current

    MeshHandle CreateMesh(std::span<const ColorVertex> vertices, std::span<const uint32_t> indices);
    void ReleaseMesh(MeshHandle mesh);
    TextureHandle CreateTexture(int width, int height, std::span<const uint8_t> rgba,
                                bool premultiplied, TextureFilter filter);
    void ReleaseTexture(TextureHandle texture);

    // `framebuffer` is what draws go into (0 for a window's back buffer).
    void BeginFrame(GLuint framebuffer, int width, int height, const FrameDesc& frame);
    void DrawMesh(MeshHandle mesh, const glm::mat3& clip, const Tint& tint);
    void DrawTextured(TextureHandle texture, std::span<const TexVertex> vertices,
                      std::span<const uint32_t> indices, const glm::mat3& clip, const Tint& tint);
    void SetScissor(std::optional<PixelRect> rect);
    void EndFrame();  // flushes pending batches

    FrameStats Stats() const { return inFrame_ ? current_ : last_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct GpuTexture {
        GLuint id = 0;
    };
    void Flush();
    void ApplyScissor();

    GLuint colorProgram_ = 0, texProgram_ = 0;
    GLint colorMatrix_ = -1, colorTint_ = -1, texSampler_ = -1, colorClip_ = -1, texClip_ = -1;
    GLuint streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
    std::unordered_map<uint32_t, GpuMesh> meshes_;
    std::unordered_map<uint32_t, GpuTexture> textures_;
    uint32_t nextId_ = 1;

    // The textured batch being gathered: vertices already in clip space with the tint applied.
    std::vector<TexVertex> pendingVertices_;
    std::vector<uint32_t> pendingIndices_;
    TextureHandle pendingTexture_;

    int width_ = 0, height_ = 0;
    std::optional<PixelRect> scissor_;
    float clipRect_[4] = {-1e9f, -1e9f, 1e9f, 1e9f};  // the scissor in GL window pixels
    bool inFrame_ = false;
    FrameStats current_, last_;
};

}  // namespace hc::render
