// GLES 3 renderer: two tiny shader programs (each with a scissored variant), one buffer pair
// per large mesh, and streaming buffers that merge consecutive textured draws and consecutive
// small-mesh draws. Everything is premultiplied alpha end to end.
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
// Scissoring is also done per pixel in the clipped variants: some drivers (llvmpipe among them)
// let samples of the pixel row and column just outside a scissor box through when multisampling.
// The test costs every fragment, so it is compiled in only for draws under a scissor.
const char* kColorFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vColor;
}
)";
const char* kColorClippedFs = R"(#version 300 es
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
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = texture(uTexture, vUv) * vColor;
}
)";
const char* kTexClippedFs = R"(#version 300 es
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

// Meshes up to this many vertices are drawn through the frame's colour batch. Past it the
// per-draw cost of the driver is small beside the vertex work, which the GPU does better.
constexpr size_t kBatchedMeshVertices = 4096;
// On a software rasteriser the colour batch is handed over in pieces of about this many
// triangles with a flush after each, so the rasteriser threads paint one piece while this thread
// sets up the next, instead of all setup first and all painting after.
constexpr size_t kPipelinedTriangles = 32768;
// Multisampled buffers kept for render targets: each target a frame draws gets one of its own,
// so none waits for another to be resolved. Past this many, the buffer unused longest gives its
// target up (resolving it) and is drawn into again.
constexpr size_t kTargetBuffers = 16;
// Each buffer is this much wider and taller than its target. The software rasteriser compiles
// its resolving program anew for a source whose sides are powers of two; tiles are, the screen's
// buffer is not, so with the margin the tiles resolve through the program the screen's first
// frame already made instead of compiling their own while the first level arrives.
constexpr int kTargetBufferMargin = 1;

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
    const char* colorFs[2] = {kColorFs, kColorClippedFs};
    const char* texFs[2] = {kTexFs, kTexClippedFs};
    for (int i = 0; i < 2; ++i) {
        color_[i] = {};
        tex_[i] = {};
        color_[i].id = Link(kColorVs, colorFs[i]);
        tex_[i].id = Link(kTexVs, texFs[i]);
        if (!color_[i].id || !tex_[i].id) return false;
        color_[i].matrix = glGetUniformLocation(color_[i].id, "uMatrix");
        color_[i].tint = glGetUniformLocation(color_[i].id, "uTint");
        color_[i].clip = glGetUniformLocation(color_[i].id, "uClipRect");
        tex_[i].sampler = glGetUniformLocation(tex_[i].id, "uTexture");
        tex_[i].clip = glGetUniformLocation(tex_[i].id, "uClipRect");
        glUseProgram(tex_[i].id);
        glUniform1i(tex_[i].sampler, 0);
    }
    glUseProgram(0);
    currentProgram_ = 0;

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

    glGenVertexArrays(1, &colorStreamVao_);
    glGenBuffers(1, &colorStreamVbo_);
    glGenBuffers(1, &colorStreamIbo_);
    glBindVertexArray(colorStreamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, colorStreamVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, colorStreamIbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                          (void*)offsetof(ColorVertex, x));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ColorVertex),
                          (void*)offsetof(ColorVertex, rgba));
    glBindVertexArray(0);
    boundVao_ = 0;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    pipelined_ =
        name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
    return true;
}

void GlRenderer::Shutdown() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    for (auto& [id, t] : textures_) {
        glDeleteTextures(1, &t.id);
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    }
    textures_.clear();
    for (TargetBuffer& b : targetBuffers_) {
        if (b.fbo) glDeleteFramebuffers(1, &b.fbo);
        if (b.color) glDeleteRenderbuffers(1, &b.color);
    }
    targetBuffers_.clear();
    inTargetBuffer_ = kNoBuffer;
    inTarget_ = 0;
    for (GLuint* vao : {&streamVao_, &colorStreamVao_})
        if (*vao) glDeleteVertexArrays(1, vao);
    for (GLuint* buffer : {&streamVbo_, &streamIbo_, &colorStreamVbo_, &colorStreamIbo_})
        if (*buffer) glDeleteBuffers(1, buffer);
    for (Program* p : {&color_[0], &color_[1], &tex_[0], &tex_[1]}) {
        if (p->id) glDeleteProgram(p->id);
        *p = {};
    }
    streamVao_ = streamVbo_ = streamIbo_ = colorStreamVao_ = colorStreamVbo_ = colorStreamIbo_ = 0;
    currentProgram_ = boundVao_ = 0;
    pendingVertices_.clear();
    pendingColor_.clear();
    pendingIndices_.clear();
    pending_ = Pending::None;
}

MeshHandle GlRenderer::CreateMesh(std::span<const ColorVertex> vertices,
                                  std::span<const uint32_t> indices) {
    GpuMesh m;
    // An index past the end would make the GPU read garbage; keep only whole, valid triangles.
    size_t valid = indices.size() / 3 * 3;
    for (size_t i = 0; i < valid; ++i)
        if (indices[i] >= vertices.size()) {
            Log::Warning("render device: mesh index out of range, mesh will not draw");
            valid = 0;
            break;
        }
    m.indexCount = GLsizei(valid);
    if (vertices.size() <= kBatchedMeshVertices) {
        m.batched = true;
        m.vertices.assign(vertices.begin(), vertices.end());
        m.indices.assign(indices.begin(), indices.begin() + valid);
    } else {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        BindVao(m.vao);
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
    }
    uint32_t id = nextId_++;
    meshes_[id] = std::move(m);
    return MeshHandle{id};
}

void GlRenderer::ReleaseMesh(MeshHandle mesh) {
    auto it = meshes_.find(mesh.id);
    if (it == meshes_.end()) return;
    if (!it->second.batched) {
        if (boundVao_ == it->second.vao) BindVao(0);
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
    }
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
    if (pending_ == Pending::Textured && pendingTexture_ == texture) Flush();
    if (inTarget_ == texture.id) EndTarget();
    DropPending(texture.id);
    glDeleteTextures(1, &it->second.id);
    if (it->second.fbo) glDeleteFramebuffers(1, &it->second.fbo);
    textures_.erase(it);
}

TextureHandle GlRenderer::CreateTarget(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    GpuTexture t;
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Warning("render device: a " + std::to_string(width) + "x" + std::to_string(height) +
                     " render target is incomplete");
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.id);
        return {};
    }
    uint32_t id = nextId_++;
    textures_[id] = t;
    return TextureHandle{id};
}

void GlRenderer::SetTargetFilter(TextureHandle target, TextureFilter filter) {
    auto it = textures_.find(target.id);
    if (it == textures_.end() || !it->second.fbo) return;
    // Draws already batched with it keep the filter they were made with.
    if (pending_ == Pending::Textured && pendingTexture_ == target) Flush();
    const GLint f = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    glBindTexture(GL_TEXTURE_2D, it->second.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

size_t GlRenderer::BufferFor(const GpuTexture& t, uint32_t id, int samples) {
    const int w = t.width + kTargetBufferMargin, h = t.height + kTargetBufferMargin;
    auto fits = [&](const TargetBuffer& b) {
        return b.width == w && b.height == h && b.samples == samples;
    };
    // The target's own buffer when its last drawing still waits there (that drawing is being
    // replaced), else a free one of its size, a new one, a free one, the one unused longest.
    size_t pick = kNoBuffer;
    for (size_t i = 0; i < targetBuffers_.size() && pick == kNoBuffer; ++i)
        if (targetBuffers_[i].pending == id) {
            targetBuffers_[i].pending = 0;
            pick = i;
        }
    for (size_t i = 0; i < targetBuffers_.size() && pick == kNoBuffer; ++i)
        if (!targetBuffers_[i].pending && fits(targetBuffers_[i])) pick = i;
    if (pick == kNoBuffer && targetBuffers_.size() < kTargetBuffers) {
        targetBuffers_.emplace_back();
        pick = targetBuffers_.size() - 1;
    }
    for (size_t i = 0; i < targetBuffers_.size() && pick == kNoBuffer; ++i)
        if (!targetBuffers_[i].pending) pick = i;
    if (pick == kNoBuffer)
        pick = size_t(std::min_element(targetBuffers_.begin(), targetBuffers_.end(),
                                       [](const TargetBuffer& a, const TargetBuffer& b) {
                                           return a.used < b.used;
                                       }) -
                      targetBuffers_.begin());
    TargetBuffer& b = targetBuffers_[pick];
    Resolve(b);
    if (!fits(b)) {
        if (b.fbo) glDeleteFramebuffers(1, &b.fbo);
        if (b.color) glDeleteRenderbuffers(1, &b.color);
        b = {};
        glGenRenderbuffers(1, &b.color);
        glBindRenderbuffer(GL_RENDERBUFFER, b.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, w,
                                         h);
        glGenFramebuffers(1, &b.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.color);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Log::Warning("render device: the multisampled buffer for render targets is incomplete");
            glDeleteFramebuffers(1, &b.fbo);
            glDeleteRenderbuffers(1, &b.color);
            b = {};
            return kNoBuffer;
        }
        b.width = w;
        b.height = h;
        b.samples = samples;
    }
    b.used = ++targetDraws_;
    return pick;
}

void GlRenderer::Resolve(TargetBuffer& b) {
    const uint32_t id = b.pending;
    b.pending = 0;
    auto it = textures_.find(id);
    if (!id || it == textures_.end()) return;
    // Blits are scissored too.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, b.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, it->second.fbo);
    glBlitFramebuffer(0, 0, it->second.width, it->second.height, 0, 0, it->second.width,
                      it->second.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlRenderer::ResolvePending() {
    // Oldest first, the order the driver paints them in (there are a handful at most).
    bool any = false;
    for (;;) {
        TargetBuffer* oldest = nullptr;
        for (TargetBuffer& b : targetBuffers_)
            if (b.pending && (!oldest || b.used < oldest->used)) oldest = &b;
        if (!oldest) break;
        Resolve(*oldest);
        any = true;
    }
    if (!any) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    ApplyScissor();
}

void GlRenderer::ResolvePending(uint32_t target) {
    for (TargetBuffer& b : targetBuffers_)
        if (b.pending == target) {
            Resolve(b);
            // Back to what was being drawn into.
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
            ApplyScissor();
        }
}

void GlRenderer::DropPending(uint32_t target) {
    for (TargetBuffer& b : targetBuffers_)
        if (b.pending == target) b.pending = 0;
}

bool GlRenderer::BeginTarget(TextureHandle target, int samples) {
    auto it = textures_.find(target.id);
    if (inFrame_ || inTarget_ || it == textures_.end() || !it->second.fbo) return false;
    const GpuTexture& t = it->second;
    const size_t buffer = BufferFor(t, target.id, std::max(1, samples));
    if (buffer == kNoBuffer) return false;
    FrameDesc clear;
    clear.clear = glm::vec4(0, 0, 0, 0);
    StartDrawing(targetBuffers_[buffer].fbo, t.width, t.height, clear);
    inTarget_ = target.id;
    inTargetBuffer_ = buffer;
    return true;
}

void GlRenderer::EndTarget() {
    if (!inTarget_) return;
    const uint32_t id = inTarget_;
    inTarget_ = 0;
    Flush();
    inFrame_ = false;
    scissor_.reset();
    ApplyScissor();
    // Resolved when first needed (see TargetBuffer).
    if (inTargetBuffer_ < targetBuffers_.size()) targetBuffers_[inTargetBuffer_].pending = id;
    inTargetBuffer_ = kNoBuffer;
    framebuffer_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::BeginFrame(GLuint framebuffer, int width, int height, const FrameDesc& frame) {
    if (inTarget_) EndTarget();
    if (inFrame_) EndFrame();
    // The frame may draw any target.
    ResolvePending();
    StartDrawing(framebuffer, width, height, frame);
}

void GlRenderer::StartDrawing(GLuint framebuffer, int width, int height, const FrameDesc& frame) {
    inFrame_ = true;
    current_ = {};
    // Someone else may have used the context between frames; bind afresh once.
    currentProgram_ = boundVao_ = 0;
    width_ = width;
    height_ = height;
    scissor_.reset();
    ApplyScissor();
    framebuffer_ = framebuffer;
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
    const GpuMesh& m = it->second;
    const glm::vec4 t = PremultipliedTint(tint);
    if (!m.batched) {
        Flush();
        UseColor(clip, t);
        BindVao(m.vao);
        glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
        ++current_.batches;
        current_.triangles += m.indexCount / 3;
        return;
    }
    if (pending_ != Pending::Color) Flush();
    pending_ = Pending::Color;
    const uint32_t base = uint32_t(pendingColor_.size());
    const size_t first = pendingColor_.size();
    pendingColor_.resize(first + m.vertices.size());
    ColorVertex* out = pendingColor_.data() + first;
    // The same float maths the vertex shader would do, so batched and uploaded draws agree.
    const float a = clip[0][0], b = clip[0][1], c = clip[1][0], d = clip[1][1], e = clip[2][0],
                f = clip[2][1];
    const bool plain = t == glm::vec4(1.0f);
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const ColorVertex& v = m.vertices[i];
        out[i] = {a * v.x + c * v.y + e, b * v.x + d * v.y + f,
                  plain ? v.rgba : Modulate(v.rgba, t)};
    }
    const size_t firstIndex = pendingIndices_.size();
    pendingIndices_.resize(firstIndex + m.indices.size());
    uint32_t* idx = pendingIndices_.data() + firstIndex;
    for (size_t i = 0; i < m.indices.size(); ++i) idx[i] = base + m.indices[i];
    if (pipelined_ && pendingIndices_.size() >= 3 * kPipelinedTriangles) {
        Flush();
        glFlush();
    }
}

void GlRenderer::DrawTextured(TextureHandle texture, std::span<const TexVertex> vertices,
                              std::span<const uint32_t> indices, const glm::mat3& clip,
                              const Tint& tint) {
    ++current_.draws;
    if (!textures_.count(texture.id) || indices.size() < 3) return;
    ResolvePending(texture.id);
    for (uint32_t i : indices)
        if (i >= vertices.size()) {
            Log::Warning("render device: textured draw index out of range, skipped");
            return;
        }
    if (pending_ != Pending::Textured || pendingTexture_ != texture) Flush();
    pending_ = Pending::Textured;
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
    const Pending kind = pending_;
    pending_ = Pending::None;
    if (pendingIndices_.empty() || kind == Pending::None) {
        pendingVertices_.clear();
        pendingColor_.clear();
        pendingIndices_.clear();
        pendingTexture_ = {};
        return;
    }
    bool drawn = false;
    if (kind == Pending::Color) {
        UseColor(glm::mat3(1.0f), glm::vec4(1.0f));
        BindVao(colorStreamVao_);
        glBindBuffer(GL_ARRAY_BUFFER, colorStreamVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pendingColor_.size() * sizeof(ColorVertex)),
                     pendingColor_.data(), GL_STREAM_DRAW);
        drawn = true;
    } else if (auto it = textures_.find(pendingTexture_.id); it != textures_.end()) {
        UseTextured();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, it->second.id);
        BindVao(streamVao_);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pendingVertices_.size() * sizeof(TexVertex)),
                     pendingVertices_.data(), GL_STREAM_DRAW);
        drawn = true;
    }
    if (drawn) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pendingIndices_.size() * sizeof(uint32_t)),
                     pendingIndices_.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(pendingIndices_.size()), GL_UNSIGNED_INT, nullptr);
        ++current_.batches;
        current_.triangles += int(pendingIndices_.size() / 3);
    }
    pendingVertices_.clear();
    pendingColor_.clear();
    pendingIndices_.clear();
    pendingTexture_ = {};
}

void GlRenderer::UseProgram(Program& p) {
    if (currentProgram_ != p.id) {
        glUseProgram(p.id);
        currentProgram_ = p.id;
    }
}

void GlRenderer::SendClip(Program& p) {
    if (p.clip < 0 || (p.sentAny && std::equal(clipRect_, clipRect_ + 4, p.sentClip))) return;
    glUniform4fv(p.clip, 1, clipRect_);
    std::copy(clipRect_, clipRect_ + 4, p.sentClip);
}

GlRenderer::Program& GlRenderer::UseColor(const glm::mat3& matrix, const glm::vec4& tint) {
    Program& p = color_[scissor_ ? 1 : 0];
    UseProgram(p);
    if (!p.sentAny || p.sentMatrix != matrix) {
        glUniformMatrix3fv(p.matrix, 1, GL_FALSE, &matrix[0][0]);
        p.sentMatrix = matrix;
    }
    if (!p.sentAny || p.sentTint != tint) {
        glUniform4f(p.tint, tint.r, tint.g, tint.b, tint.a);
        p.sentTint = tint;
    }
    if (scissor_) SendClip(p);
    p.sentAny = true;
    return p;
}

GlRenderer::Program& GlRenderer::UseTextured() {
    Program& p = tex_[scissor_ ? 1 : 0];
    UseProgram(p);
    if (scissor_) SendClip(p);
    p.sentAny = true;
    return p;
}

void GlRenderer::BindVao(GLuint vao) {
    if (boundVao_ == vao) return;
    glBindVertexArray(vao);
    boundVao_ = vao;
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
