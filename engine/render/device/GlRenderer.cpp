// GLES 3 renderer: two tiny shader programs, one buffer pair per mesh, and a streaming buffer
// that merges consecutive textured draws. Everything is premultiplied alpha end to end.
#include "engine/render/device/GlRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace hc::render {
namespace {

const char* kColorVs = R"(#version 300 es
uniform mat3 uMatrix;
uniform vec4 uTint;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
out vec4 vColor;
void main() {
    vec3 p = uMatrix * vec3(aPos, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
    vColor = aColor * uTint;
}
)";
// Scissoring is also done per pixel here: some drivers (llvmpipe among them) let samples of the
// pixel row and column just outside a scissor box through when multisampling.
const char* kColorFs = R"(#version 300 es
precision mediump float;
uniform highp vec4 uClipRect;
in vec4 vColor;
out vec4 oColor;
void main() {
    if (any(lessThan(gl_FragCoord.xy, uClipRect.xy)) || any(greaterThanEqual(gl_FragCoord.xy, uClipRect.zw)))
        discard;
    oColor = vColor;
}
)";
// Textured vertices arrive already in clip space with their tint folded in.
const char* kTexVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";
const char* kTexFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform highp vec4 uClipRect;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    if (any(lessThan(gl_FragCoord.xy, uClipRect.xy)) || any(greaterThanEqual(gl_FragCoord.xy, uClipRect.zw)))
        discard;
    oColor = texture(uTexture, vUv) * vColor;
}
)";

GLuint Compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        Log::Error(std::string("render device: shader does not compile: ") + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        Log::Error(std::string("render device: shader program does not link: ") + info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

glm::vec4 PremultipliedTint(const Tint& t) {
    float a = t.color.a * t.alpha;
    return {t.color.r * a, t.color.g * a, t.color.b * a, a};
}

uint32_t Modulate(uint32_t rgba, const glm::vec4& t) {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        float c = float((rgba >> (8 * i)) & 0xff) * std::clamp(t[i], 0.0f, 1.0f);
        out |= uint32_t(c + 0.5f) << (8 * i);
    }
    return out;
}

}  // namespace

bool GlRenderer::Init() {
    colorProgram_ = Link(kColorVs, kColorFs);
    texProgram_ = Link(kTexVs, kTexFs);
    if (!colorProgram_ || !texProgram_) return false;
    colorMatrix_ = glGetUniformLocation(colorProgram_, "uMatrix");
    colorTint_ = glGetUniformLocation(colorProgram_, "uTint");
    texSampler_ = glGetUniformLocation(texProgram_, "uTexture");
    colorClip_ = glGetUniformLocation(colorProgram_, "uClipRect");
    texClip_ = glGetUniformLocation(texProgram_, "uClipRect");

    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(TexVertex),
                          (void*)offsetof(TexVertex, x));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TexVertex),
                          (void*)offsetof(TexVertex, u));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TexVertex),
                          (void*)offsetof(TexVertex, rgba));
    glBindVertexArray(0);
    return true;
}

void GlRenderer::Shutdown() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    textures_.clear();
    if (streamVao_) glDeleteVertexArrays(1, &streamVao_);
    if (streamVbo_) glDeleteBuffers(1, &streamVbo_);
    if (streamIbo_) glDeleteBuffers(1, &streamIbo_);
    if (colorProgram_) glDeleteProgram(colorProgram_);
    if (texProgram_) glDeleteProgram(texProgram_);
    streamVao_ = streamVbo_ = streamIbo_ = colorProgram_ = texProgram_ = 0;
}

MeshHandle GlRenderer::CreateMesh(std::span<const ColorVertex> vertices,
                                  std::span<const uint32_t> indices) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size_bytes()), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size_bytes()), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                          (void*)offsetof(ColorVertex, x));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ColorVertex),
                          (void*)offsetof(ColorVertex, rgba));
    glBindVertexArray(0);
    // An index past the end would make the GPU read garbage; keep only whole, valid triangles.
    size_t valid = indices.size() / 3 * 3;
    for (size_t i = 0; i < valid; ++i)
        if (indices[i] >= vertices.size()) {
            Log::Warning("render device: mesh index out of range, mesh will not draw");
            valid = 0;
            break;
        }
    m.indexCount = GLsizei(valid);
    uint32_t id = nextId_++;
    meshes_[id] = m;
    return MeshHandle{id};
}

void GlRenderer::ReleaseMesh(MeshHandle mesh) {
    auto it = meshes_.find(mesh.id);
    if (it == meshes_.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
}

TextureHandle GlRenderer::CreateTexture(int width, int height, std::span<const uint8_t> rgba,
                                        bool premultiplied, TextureFilter filter) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) {
        Log::Warning("render device: texture data does not match its size " +
                     std::to_string(width) + "x" + std::to_string(height));
        return {};
    }
    std::vector<uint8_t> pixels(rgba.begin(), rgba.begin() + size_t(width) * height * 4);
    if (!premultiplied)
        for (size_t i = 0; i < pixels.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                pixels[i + c] = uint8_t((pixels[i + c] * pixels[i + 3] + 127) / 255);
    GpuTexture t;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows arrive top-down and v = 0 is the top row, so no flip is needed.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    GLint f = filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    uint32_t id = nextId_++;
    textures_[id] = t;
    return TextureHandle{id};
}

void GlRenderer::ReleaseTexture(TextureHandle texture) {
    auto it = textures_.find(texture.id);
    if (it == textures_.end()) return;
    if (pendingTexture_ == texture) Flush();
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
}

void GlRenderer::BeginFrame(GLuint framebuffer, int width, int height, const FrameDesc& frame) {
    if (inFrame_) EndFrame();
    inFrame_ = true;
    current_ = {};
    width_ = width;
    height_ = height;
    scissor_.reset();
    ApplyScissor();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (frame.clear) {
        const glm::vec4& c = *frame.clear;
        glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void GlRenderer::DrawMesh(MeshHandle mesh, const glm::mat3& clip, const Tint& tint) {
    ++current_.draws;
    auto it = meshes_.find(mesh.id);
    if (it == meshes_.end() || it->second.indexCount == 0) return;
    Flush();
    glUseProgram(colorProgram_);
    glUniformMatrix3fv(colorMatrix_, 1, GL_FALSE, &clip[0][0]);
    glm::vec4 t = PremultipliedTint(tint);
    glUniform4f(colorTint_, t.r, t.g, t.b, t.a);
    glUniform4fv(colorClip_, 1, clipRect_);
    glBindVertexArray(it->second.vao);
    glDrawElements(GL_TRIANGLES, it->second.indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++current_.batches;
    current_.triangles += it->second.indexCount / 3;
}

void GlRenderer::DrawTextured(TextureHandle texture, std::span<const TexVertex> vertices,
                              std::span<const uint32_t> indices, const glm::mat3& clip,
                              const Tint& tint) {
    ++current_.draws;
    if (!textures_.count(texture.id) || indices.size() < 3) return;
    for (uint32_t i : indices)
        if (i >= vertices.size()) {
            Log::Warning("render device: textured draw index out of range, skipped");
            return;
        }
    if (pendingTexture_ != texture) Flush();
    pendingTexture_ = texture;
    glm::vec4 t = PremultipliedTint(tint);
    uint32_t base = uint32_t(pendingVertices_.size());
    for (const TexVertex& v : vertices) {
        glm::vec3 p = clip * glm::vec3(v.x, v.y, 1.0f);
        pendingVertices_.push_back({p.x, p.y, v.u, v.v, Modulate(v.rgba, t)});
    }
    size_t whole = indices.size() / 3 * 3;
    for (size_t i = 0; i < whole; ++i) pendingIndices_.push_back(base + indices[i]);
}

void GlRenderer::Flush() {
    if (pendingIndices_.empty()) return;
    auto it = textures_.find(pendingTexture_.id);
    if (it != textures_.end()) {
        glUseProgram(texProgram_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, it->second.id);
        glUniform1i(texSampler_, 0);
        glUniform4fv(texClip_, 1, clipRect_);
        glBindVertexArray(streamVao_);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pendingVertices_.size() * sizeof(TexVertex)),
                     pendingVertices_.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pendingIndices_.size() * sizeof(uint32_t)),
                     pendingIndices_.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(pendingIndices_.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        ++current_.batches;
        current_.triangles += int(pendingIndices_.size() / 3);
    }
    pendingVertices_.clear();
    pendingIndices_.clear();
    pendingTexture_ = {};
}

void GlRenderer::SetScissor(std::optional<PixelRect> rect) {
    if (rect == scissor_) return;
    Flush();
    scissor_ = rect;
    ApplyScissor();
}

void GlRenderer::ApplyScissor() {
    if (!scissor_) {
        glDisable(GL_SCISSOR_TEST);
        clipRect_[0] = clipRect_[1] = -1e9f;
        clipRect_[2] = clipRect_[3] = 1e9f;
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    const PixelRect& r = *scissor_;
    // GL counts rows from the bottom.
    int w = std::max(0, r.width), h = std::max(0, r.height), y = height_ - r.y - h;
    glScissor(r.x, y, w, h);
    clipRect_[0] = float(r.x);
    clipRect_[1] = float(y);
    clipRect_[2] = float(r.x + w);
    clipRect_[3] = float(y + h);
}

void GlRenderer::EndFrame() {
    Flush();
    if (inFrame_) last_ = current_;
    inFrame_ = false;
    scissor_.reset();
    ApplyScissor();
}

}  // namespace hc::render
