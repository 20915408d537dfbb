// GLES 3 renderer: two tiny shader programs (each with a scissored variant), one buffer pair
// per large mesh, and streaming buffers that merge consecutive textured draws and consecutive
// small-mesh draws. Everything is premultiplied alpha end to end.
#include "engine/render/device/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace hc::render {
namespace {

// The attribute layout of PaintVertex, for the bound vertex array and buffer.
void SetPaintAttributes() {
    // These locations match the layout qualifiers in kPaintVs. The enables and pointers are
    // recorded in whichever vertex array is bound, and they point into the buffer bound at the
    // time, so the caller must bind both first.
    for (GLuint i = 0; i < 5; ++i) glEnableVertexAttribArray(i);
    const GLsizei stride = sizeof(PaintVertex);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(PaintVertex, x));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          (void*)offsetof(PaintVertex, rgba));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(PaintVertex, gx));
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(PaintVertex, fx));
    // The integer form of the call hands the two 16-bit values starting at ramp to the shader's
    // uvec2 unconverted. The shader reads the first as the atlas row and splits the second into
    // the paint kind (low byte) and the spread (high byte), which a float conversion would break.
    glVertexAttribIPointer(4, 2, GL_UNSIGNED_SHORT, stride, (void*)offsetof(PaintVertex, ramp));
}

// Serves both uploaded meshes, which send their own matrix and tint, and the colour batch, whose
// vertices are already placed and tinted and which Flush draws with an identity matrix and a white
// tint.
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
// The box is half open and tested at the pixel's centre. For columns 10 to 20, centres 10.5 to
// 19.5 pass, while 9.5 and 20.5 are discarded. The box is in the framebuffer's own pixels with
// rows counted from the bottom, as ApplyScissor fills clipRect_.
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
// Texture and vertex colour are both premultiplied, so a plain product is again a premultiplied
// colour and suits the blend function set in BeginFrame.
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
// The same half-open test at the pixel's centre as in kColorClippedFs. The box is highp because a
// 16-bit mediump float can no longer tell half pixels apart past 1024.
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

// Painted vertices: the gradient is worked out per pixel from the interpolated gradient-space
// point, its colour read from the ramp atlas (one row per gradient, linear between texels).
const char* kPaintVs = R"(#version 300 es
uniform mat3 uMatrix;
uniform vec4 uTint;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aGradient;
layout(location = 3) in vec2 aFocal;
layout(location = 4) in uvec2 aPaint;
out vec4 vColor;
out highp vec2 vGradient;
flat out highp vec2 vFocal;
flat out uvec2 vPaint;
void main() {
    vec3 p = uMatrix * vec3(aPos, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
    vColor = aColor * uTint;
    vGradient = aGradient;
    vFocal = aFocal;
    vPaint = aPaint;
}
)";
const char* kPaintFs = R"(
precision highp float;
uniform sampler2D uRamps;
uniform float uRampRows;
#ifdef CLIPPED
uniform highp vec4 uClipRect;
#endif
in vec4 vColor;
in vec2 vGradient;
flat in vec2 vFocal;
flat in uvec2 vPaint;
out vec4 oColor;
void main() {
#ifdef CLIPPED
    if (any(lessThan(gl_FragCoord.xy, uClipRect.xy)) || any(greaterThanEqual(gl_FragCoord.xy, uClipRect.zw)))
        discard;
#endif
    uint kind = vPaint.y & 255u;
    if (kind == 0u) {
        oColor = vColor;
        return;
    }
    float t = vGradient.x;
    if (kind == 2u) {
        // On the circle through this point of the family from the focal point (radius 0) to
        // the unit circle (radius 1), which grow from the focal point: the largest t of
        // c t^2 + 2 b t + a = 0 whose radius t is not negative.
        vec2 d = vGradient - vFocal;
        float a = dot(d, d), b = dot(vFocal, d), c = dot(vFocal, vFocal) - 1.0;
        if (c < 0.0) {
            float den = sqrt(max(b * b - a * c, 0.0)) - b;
            t = den > 0.0 ? a / den : 0.0;
        } else {
            // A focal point on or outside the circle: the circles make a cone, and what lies
            // outside it stays clear.
            float disc = b * b - a * c;
            if (disc < 0.0 || b >= 0.0) {
                oColor = vec4(0.0);
                return;
            }
            t = c > 1e-6 ? (sqrt(disc) - b) / c : -a / (2.0 * b);
        }
    }
    uint spread = vPaint.y >> 8;
    if (spread == 1u)
        t = 1.0 - abs(mod(t, 2.0) - 1.0);
    else if (spread == 2u)
        t = fract(t);
    t = clamp(t, 0.0, 1.0);
    vec2 uv = vec2((t * 255.0 + 0.5) / 256.0, (float(vPaint.x) + 0.5) / uRampRows);
    oColor = texture(uRamps, uv) * vColor;
}
)";
// A finished layer onto what is below it: one texel to a pixel, times the opacity and, for a
// masked layer, the mask's luminance (sRGB weights, on premultiplied values: luminance times
// alpha) or alpha.
const char* kCompositeVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
void main() {
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";
// uOrigin is the layer's lower left corner in the buffer being drawn to. A layer at x = 100 inside
// one at x = 64 gets an origin of 36, so the pixel with centre 36.5 fetches texel 0. The mask uses
// the same texel coordinates, which works because both buffers are filled from their lower left
// corner.
const char* kCompositeFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uLayer;
uniform sampler2D uMask;
uniform float uOpacity;
uniform int uMode;  // 0 no mask, 1 alpha, 2 luminance
uniform ivec2 uOrigin;
out vec4 oColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy) - uOrigin;
    vec4 c = texelFetch(uLayer, p, 0) * uOpacity;
    if (uMode != 0) {
        vec4 m = texelFetch(uMask, p, 0);
        c *= uMode == 1 ? m.a : dot(m.rgb, vec3(0.2125, 0.7154, 0.0721));
    }
    oColor = c;
}
)";

// Meshes up to this many vertices are drawn through the frame's colour batch. Past it the
// per-draw cost of the driver is small beside the vertex work, which the GPU does better.
constexpr size_t kBatchedMeshVertices = 4096;
// On a software rasteriser the colour batch is handed over in pieces of about this many
// triangles with a flush after each, so the rasteriser threads paint one piece while this thread
// sets up the next, instead of all setup first and all painting after.
constexpr size_t kPipelinedTriangles = 32768;

// Returns 0 after logging the driver's message when the source does not compile, and leaves no
// shader object behind in that case.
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

// Both stages are compiled before either result is checked, so one run logs the errors of both.
// Returns 0 on failure with everything made so far deleted.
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
    // After linking, the shaders are merely flagged for deletion; GL keeps them until the program
    // they are attached to is deleted, so no handles need to be stored.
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

// Folds the two opacities into one and multiplies the colour by it. Colour (1, 0.5, 0, 0.5) with
// alpha 0.5 gives a = 0.25 and the result (0.25, 0.125, 0, 0.25).
glm::vec4 PremultipliedTint(const Tint& t) {
    float a = t.color.a * t.alpha;
    return {t.color.r * a, t.color.g * a, t.color.b * a, a};
}

// Multiplies a packed colour by a tint, channel by channel: byte i, counted from the lowest, goes
// with t[i], so red is the lowest byte and alpha the highest. A premultiplied colour needs a
// premultiplied tint here.
uint32_t Modulate(uint32_t rgba, const glm::vec4& t) {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        // The clamp keeps the product within 0 to 255, so a channel cannot spill into the byte
        // above it. With the rounding below, 255 times 0.5 is 127.5 and becomes 128.
        float c = float((rgba >> (8 * i)) & 0xff) * std::clamp(t[i], 0.0f, 1.0f);
        out |= uint32_t(c + 0.5f) << (8 * i);
    }
    return out;
}

}  // namespace

static_assert(sizeof(PaintVertex) == 32, "the paint vertex layout the shaders read");

// Builds the programs, then the three streaming vertex arrays. Index 0 of each program pair is the
// plain variant and index 1 the one that tests uClipRect, which is how UseColor, UsePaint and
// UseTextured pick between them. A false return leaves what was already made in the members, where
// Shutdown finds it.
bool GlRenderer::Init() {
    const char* colorFs[2] = {kColorFs, kColorClippedFs};
    const char* texFs[2] = {kTexFs, kTexClippedFs};
    const std::string paintFs[2] = {std::string("#version 300 es\n") + kPaintFs,
                                    std::string("#version 300 es\n#define CLIPPED 1\n") + kPaintFs};
    for (int i = 0; i < 2; ++i) {
        paint_[i] = {};
        paint_[i].id = Link(kPaintVs, paintFs[i].c_str());
        if (!paint_[i].id) return false;
        paint_[i].matrix = glGetUniformLocation(paint_[i].id, "uMatrix");
        paint_[i].tint = glGetUniformLocation(paint_[i].id, "uTint");
        paint_[i].clip = glGetUniformLocation(paint_[i].id, "uClipRect");
        paintRamps_[i] = glGetUniformLocation(paint_[i].id, "uRamps");
        paintRows_[i] = glGetUniformLocation(paint_[i].id, "uRampRows");
        glUseProgram(paint_[i].id);
        // Texture units are divided up once: 0 for textured draws, 1 for the ramp atlas, 2 and 3
        // for a layer and its mask. Sampler uniforms stay with their program, so they need no
        // resending.
        glUniform1i(paintRamps_[i], 1);
        // A placeholder that keeps the shader's division by the row count defined until
        // AllocateRamps creates the atlas and sends its real height.
        glUniform1f(paintRows_[i], 1.0f);
    }
    composite_ = {};
    composite_.id = Link(kCompositeVs, kCompositeFs);
    if (!composite_.id) return false;
    glUseProgram(composite_.id);
    glUniform1i(glGetUniformLocation(composite_.id, "uLayer"), 2);
    glUniform1i(glGetUniformLocation(composite_.id, "uMask"), 3);
    compositeOpacity_ = glGetUniformLocation(composite_.id, "uOpacity");
    compositeMode_ = glGetUniformLocation(composite_.id, "uMode");
    compositeOrigin_ = glGetUniformLocation(composite_.id, "uOrigin");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxRampRows_);
    // A vertex stores its atlas row in 16 bits, so rows past 65535 could not be addressed even
    // where the device allows taller textures.
    maxRampRows_ = std::clamp(maxRampRows_, 1, 65536);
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
    // The element buffer binding belongs to the vertex array, unlike the GL_ARRAY_BUFFER binding.
    // That is why Flush and EndLayer rebind the vertex buffer before uploading but reach this
    // index buffer just by binding streamVao_.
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

    glGenVertexArrays(1, &paintStreamVao_);
    glGenBuffers(1, &paintStreamVbo_);
    glGenBuffers(1, &paintStreamIbo_);
    glBindVertexArray(paintStreamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, paintStreamVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, paintStreamIbo_);
    SetPaintAttributes();
    // Unbinding keeps later element buffer binds from altering the paint stream's vertex array,
    // and boundVao_ has to be set to match because BindVao trusts it.
    glBindVertexArray(0);
    boundVao_ = 0;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, for example without a current context, and a std::string must
    // not be built from a null pointer.
    const std::string name = renderer ? renderer : "";
    // These names belong to Mesa's software rasterisers. For them AppendToBatch hands over large
    // batches early, so that painting overlaps with the setup of what follows.
    pipelined_ =
        name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
    return true;
}

// Deletes the GL objects and clears the handles and pending lists that refer to them, so a later
// Init starts from empty state. The context that owns the objects must be current.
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
    // The multisampled buffer of an open target is held in targetMs_ and not among the spares, so
    // it has to be deleted separately.
    DeleteLayer(targetMs_);
    for (OpenLayer& l : layers_) {
        DeleteLayer(l.content);
        DeleteLayer(l.mask);
    }
    layers_.clear();
    for (LayerBuffer& b : spareLayers_) DeleteLayer(b);
    spareLayers_.clear();
    inTarget_ = 0;
    if (rampTexture_) glDeleteTextures(1, &rampTexture_);
    rampTexture_ = 0;
    rampCapacity_ = 0;
    rampTexels_.clear();
    freeRampRows_.clear();
    for (GLuint* vao : {&streamVao_, &colorStreamVao_, &paintStreamVao_})
        if (*vao) glDeleteVertexArrays(1, vao);
    for (GLuint* buffer : {&streamVbo_, &streamIbo_, &colorStreamVbo_, &colorStreamIbo_,
                           &paintStreamVbo_, &paintStreamIbo_})
        if (*buffer) glDeleteBuffers(1, buffer);
    paintStreamVao_ = paintStreamVbo_ = paintStreamIbo_ = 0;
    pendingPaint_.clear();
    for (Program* p :
         {&color_[0], &color_[1], &tex_[0], &tex_[1], &paint_[0], &paint_[1], &composite_}) {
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

namespace {

// The bounding box of the vertices in the mesh's own coordinates, whether or not a triangle uses
// them. Works for both vertex types, as it needs just x and y.
template <class Vertex>
std::optional<MeshBox> BoxOf(std::span<const Vertex> vertices) {
    if (vertices.empty()) return std::nullopt;
    MeshBox b{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
    for (const Vertex& v : vertices) {
        b.minX = std::min(b.minX, v.x), b.minY = std::min(b.minY, v.y);
        b.maxX = std::max(b.maxX, v.x), b.maxY = std::max(b.maxY, v.y);
    }
    // An extent that comes out infinite or NaN is reported as no box, so callers do not calculate
    // with it.
    if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) ||
        !std::isfinite(b.maxY))
        return std::nullopt;
    return b;
}

}  // namespace

// Returns the box worked out when the mesh was created. An empty result means an unknown handle, a
// mesh without vertices or an extent that is not finite.
std::optional<MeshBox> GlRenderer::MeshBounds(MeshHandle mesh) const {
    auto it = meshes_.find(mesh.id);
    return it == meshes_.end() ? std::nullopt : it->second.box;
}

// Small meshes stay in CPU memory, to be copied into the colour batch when drawn; larger ones get
// their own static buffers. A valid handle comes back even when the indices are bad, but such a
// mesh has an index count of 0 and DrawMesh passes over it.
MeshHandle GlRenderer::CreateMesh(std::span<const ColorVertex> vertices,
                                  std::span<const uint32_t> indices) {
    GpuMesh m;
    // An index past the end would make the GPU read garbage; keep only whole, valid triangles.
    size_t valid = indices.size() / 3 * 3;
    // Looks at whole triangles, so a trailing one or two indices are ignored: of 7 indices, 6 are
    // kept. One index out of range discards the whole list, not just its triangle.
    for (size_t i = 0; i < valid; ++i)
        if (indices[i] >= vertices.size()) {
            Log::Warning("render device: mesh index out of range, mesh will not draw");
            valid = 0;
            break;
        }
    m.indexCount = GLsizei(valid);
    m.box = BoxOf(vertices);
    if (vertices.size() <= kBatchedMeshVertices) {
        m.batched = true;
        m.vertices.assign(vertices.begin(), vertices.end());
        m.indices.assign(indices.begin(), indices.begin() + valid);
    } else {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        // Must come before the index buffer is bound, because that binding is stored in the
        // current vertex array. Going through BindVao also keeps boundVao_ in step with GL.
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

// Prepares a painted mesh in this order: check the indices, place its gradients in the atlas,
// rewrite the vertices' ramp numbers to atlas rows, trim the layer steps, and measure each layer.
// The vertices are copied first because the caller's data is read-only and the rewrite changes
// them.
MeshHandle GlRenderer::CreatePaintMesh(const PaintMeshData& data) {
    GpuMesh m;
    m.painted = true;
    size_t valid = data.indices.size() / 3 * 3;
    for (size_t i = 0; i < valid; ++i)
        if (data.indices[i] >= data.vertices.size()) {
            Log::Warning("render device: mesh index out of range, mesh will not draw");
            valid = 0;
            break;
        }
    m.indexCount = GLsizei(valid);
    const size_t rampCount = data.ramps.size() / kRampWidth;
    std::vector<PaintVertex> vertices(data.vertices.begin(), data.vertices.end());
    m.box = BoxOf(std::span<const PaintVertex>(vertices));
    // Either every gradient of the mesh gets a row or none does. On failure the empty row list
    // sends each gradient vertex to the fallback branch below.
    if (!AllocateRamps(data.ramps, rampCount, m.rampRows)) {
        Log::Warning("render device: no room for a mesh's gradients, drawn in one colour each");
        m.rampRows.clear();
    }
    for (PaintVertex& v : vertices) {
        if (v.kind == PaintKind::Solid) continue;
        if (v.ramp < m.rampRows.size()) {
            // Turns the mesh's own gradient number into the atlas row it was given. With rows {7,
            // 3}, a vertex using ramp 1 now carries 3. DrawMesh can then batch meshes together,
            // since their rows refer to one shared atlas.
            v.ramp = uint16_t(m.rampRows[v.ramp]);
        } else {
            // Falls back to the ramp's middle texel as a flat colour; with 256 texels to a ramp,
            // ramp 2 reads texel 640. A ramp number past the supplied data gives 0, which is fully
            // transparent.
            const size_t at = size_t(v.ramp) * kRampWidth + kRampWidth / 2;
            const uint32_t mid = at < data.ramps.size() ? data.ramps[at] : 0;
            const float k = float(v.rgba >> 24) / 255.0f;
            // The vertex's own alpha still applies. The ramp colour is premultiplied, so alpha
            // scales the four channels alike: with alpha 128, k is about 0.502 and a channel of
            // 200 becomes 100.
            v.rgba = Modulate(mid, glm::vec4(k));
            v.kind = PaintKind::Solid;
        }
    }
    // Steps that stay inside the mesh, and the box each layer's content covers.
    for (const LayerStep& st : data.steps) {
        LayerStep s = st;
        if (s.kind == LayerStep::Kind::Draw) {
            // Rounds both ends down to whole triangles and limits them to the checked indices. A
            // step with first 4 and count 7 becomes first 3 and count 6, since 4 rounds to 3 and
            // 11 rounds to 9. The end is summed in size_t so that two large 32-bit values cannot
            // wrap.
            const size_t first = std::min<size_t>(s.first / 3 * 3, valid);
            const size_t last = std::min<size_t>((size_t(s.first) + s.count) / 3 * 3, valid);
            s.first = uint32_t(first);
            s.count = uint32_t(last - first);
            if (s.count == 0) continue;
        }
        m.steps.push_back(s);
    }
    // Runs parallel to steps, so DrawSteps can look up a Begin step's box by the step's own index.
    // Entries of other kinds keep their default value.
    m.stepBoxes.resize(m.steps.size());
    // The two stacks are pushed and popped together, one entry for each layer open at this point
    // of the walk.
    std::vector<size_t> open;  // Begin steps, innermost last, and whether each is in its mask
    std::vector<bool> inMask;
    for (size_t k = 0; k < m.steps.size(); ++k) {
        const LayerStep& s = m.steps[k];
        if (s.kind == LayerStep::Kind::Begin) {
            open.push_back(k);
            inMask.push_back(false);
        } else if (s.kind == LayerStep::Kind::BeginMask) {
            // From here to the matching End, draws shape the mask. They can hide parts of the
            // layer but not add to it, so they no longer widen its box.
            if (!inMask.empty()) inMask.back() = true;
        } else if (s.kind == LayerStep::Kind::End) {
            // An End without a Begin is ignored; back() on the empty stack would be undefined.
            if (open.empty()) continue;
            const Box b = m.stepBoxes[open.back()];
            open.pop_back();
            inMask.pop_back();
            // A layer's box counts for the layer it lies in, unless that one is making its mask.
            if (!open.empty() && !inMask.back()) {
                Box& p = m.stepBoxes[open.back()];
                p.minX = std::min(p.minX, b.minX), p.minY = std::min(p.minY, b.minY);
                p.maxX = std::max(p.maxX, b.maxX), p.maxY = std::max(p.maxY, b.maxY);
            }
        } else if (!open.empty() && !inMask.back()) {
            // Widens the innermost open layer by the vertices its triangles use. Enclosing layers
            // are not touched here; they receive the finished box when this layer ends.
            Box& b = m.stepBoxes[open.back()];
            for (size_t i = s.first; i < size_t(s.first) + s.count; ++i) {
                const PaintVertex& v = vertices[data.indices[i]];
                b.minX = std::min(b.minX, v.x), b.minY = std::min(b.minY, v.y);
                b.maxX = std::max(b.maxX, v.x), b.maxY = std::max(b.maxY, v.y);
            }
        }
    }
    // A mesh with layer steps needs buffers of its own whatever its size, because DrawSteps draws
    // index ranges from its vertex array between changes of render target.
    if (m.steps.empty() && vertices.size() <= kBatchedMeshVertices) {
        m.batched = true;
        m.paintVertices = std::move(vertices);
        m.indices.assign(data.indices.begin(), data.indices.begin() + std::ptrdiff_t(valid));
    } else {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        BindVao(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(PaintVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        // Uploads the checked indices alone, which also bounds the ranges of the trimmed steps.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(valid * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        SetPaintAttributes();
    }
    uint32_t id = nextId_++;
    meshes_[id] = std::move(m);
    return MeshHandle{id};
}

// Returns the mesh's atlas rows and deletes its buffers if it has any. An unknown or already
// released handle does nothing.
void GlRenderer::ReleaseMesh(MeshHandle mesh) {
    auto it = meshes_.find(mesh.id);
    if (it == meshes_.end()) return;
    FreeRamps(it->second.rampRows);
    if (!it->second.batched) {
        // GL drops the binding when a bound vertex array is deleted, and it may hand the same name
        // out again. Without this reset, BindVao could take such a new array for the one already
        // bound and skip the bind.
        if (boundVao_ == it->second.vao) BindVao(0);
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
    }
    meshes_.erase(it);
}

// Returns an empty handle when the size is not positive or there are too few bytes; surplus bytes
// are ignored. The pixels are copied because straight alpha is converted to premultiplied in
// place.
TextureHandle GlRenderer::CreateTexture(int width, int height, std::span<const uint8_t> rgba,
                                        bool premultiplied, TextureFilter filter) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) {
        Log::Warning("render device: texture data does not match its size " +
                     std::to_string(width) + "x" + std::to_string(height));
        return {};
    }
    std::vector<uint8_t> pixels(rgba.begin(), rgba.begin() + size_t(width) * height * 4);
    // The conversion rounds to the nearest value by adding 127 before dividing: 200 at alpha 128
    // is 25727 / 255, which gives 100. Alpha itself is left as it is.
    if (!premultiplied)
        for (size_t i = 0; i < pixels.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                pixels[i + c] = uint8_t((pixels[i + c] * pixels[i + 3] + 127) / 255);
    GpuTexture t;
    glGenTextures(1, &t.id);
    // Binds on unit 0, which the methods that switch units select again before they return. Flush
    // binds its own texture on that unit before drawing, so this does not disturb a pending batch.
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows arrive top-down and v = 0 is the top row, so no flip is needed.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    GLint f = filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    // Clamping keeps linear filtering at the border from mixing in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    uint32_t id = nextId_++;
    textures_[id] = t;
    return TextureHandle{id};
}

void GlRenderer::ReleaseTexture(TextureHandle texture) {
    auto it = textures_.find(texture.id);
    if (it == textures_.end()) return;
    // The pending batch refers to the texture by handle, so it has to be drawn while the texture
    // still exists.
    if (pending_ == Pending::Textured && pendingTexture_ == texture) Flush();
    // If this texture is the open render target, the target is ended first, while its entry and
    // framebuffer are still there to be resolved into.
    if (inTarget_ == texture.id) EndTarget();
    glDeleteTextures(1, &it->second.id);
    if (it->second.fbo) glDeleteFramebuffers(1, &it->second.fbo);
    textures_.erase(it);
}

// Makes a single-sampled texture with a framebuffer around it. Drawing does not go into it
// directly: BeginTarget draws to a multisampled buffer and EndTarget resolves that into this
// framebuffer. Its size is stored for both of them.
TextureHandle GlRenderer::CreateTarget(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    GpuTexture t;
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Immutable storage with one mip level, uninitialised until EndTarget first copies a picture
    // into it.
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

// Does nothing for unknown handles or for textures made by CreateTexture, which have no
// framebuffer. The filter belongs to the texture and stays until it is set again.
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

// Redirects drawing to a texture until EndTarget. Refuses inside a frame or another target,
// because the frame state (size, framebuffer, scissor) exists once and is taken over here. The
// clear colour has straight alpha; BeginFrame premultiplies it.
bool GlRenderer::BeginTarget(TextureHandle target, int samples, const glm::vec4& clearTo) {
    auto it = textures_.find(target.id);
    if (inFrame_ || inTarget_ || it == textures_.end() || !it->second.fbo) return false;
    const GpuTexture& t = it->second;
    samples_ = std::max(1, samples);
    // The buffer may be larger than the target, since sizes go in steps of 64: a 300 pixel wide
    // target gets one at least 320 wide. The viewport set below and the copy in EndTarget keep to
    // the target's size in the lower left corner.
    targetMs_ = AcquireLayer(t.width, t.height);
    if (!targetMs_.msFbo) return false;
    FrameDesc clear;
    clear.clear = clearTo;
    BeginFrame(targetMs_.msFbo, t.width, t.height, clear);
    // Set after BeginFrame on purpose: BeginFrame ends any open target, so setting it earlier
    // would close this one at once.
    inTarget_ = target.id;
    return true;
}

// Finishes what is pending while the multisampled buffer is still bound, resolves it into the
// target's texture and puts the buffer back among the spares. Without an open target it does
// nothing.
void GlRenderer::EndTarget() {
    if (!inTarget_) return;
    const uint32_t id = inTarget_;
    inTarget_ = 0;
    Flush();
    while (!layers_.empty()) EndLayer();
    // The frame is closed without going through EndFrame, so the counts gathered in the target do
    // not replace the last frame's statistics in last_.
    inFrame_ = false;
    // A blit obeys the scissor test, so a scissor left over from the target's drawing would cut
    // the copied picture.
    scissor_.reset();
    ApplyScissor();
    auto it = textures_.find(id);
    if (it != textures_.end()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, targetMs_.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, it->second.fbo);
        // Source and destination rectangles are equal, as GLES requires when resolving a
        // multisampled buffer. Row 0 is the bottom row in GL, so a target has its bottom at v = 0,
        // while textures from CreateTexture have their top there.
        glBlitFramebuffer(0, 0, it->second.width, it->second.height, 0, 0, it->second.width,
                          it->second.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ReleaseLayer(targetMs_);
}

// ---- offscreen layers ----

GlRenderer::LayerBuffer GlRenderer::AcquireLayer(int width, int height) {
    // The smallest spare one that fits.
    size_t best = spareLayers_.size();
    for (size_t i = 0; i < spareLayers_.size(); ++i) {
        const LayerBuffer& b = spareLayers_[i];
        // The sample count must match samples_ exactly, because it determines how edges look; the
        // size may be larger than asked for.
        if (b.samples != samples_ || b.width < width || b.height < height) continue;
        if (best == spareLayers_.size() ||
            int64_t(b.width) * b.height <
                int64_t(spareLayers_[best].width) * spareLayers_[best].height)
            best = i;
    }
    if (best < spareLayers_.size()) {
        // The buffer is taken out of the spares, so the caller now holds it and must give it back
        // through ReleaseLayer. It still contains its former picture, which is why users clear it
        // first.
        LayerBuffer b = spareLayers_[best];
        spareLayers_.erase(spareLayers_.begin() + std::ptrdiff_t(best));
        return b;
    }
    // Sizes in steps of 64 pixels, so layers of nearby sizes share buffers.
    LayerBuffer b;
    // Rounds up to a multiple of 64: 65 becomes 128, 64 stays 64, and 0 is raised to 1 and becomes
    // 64.
    b.width = (std::max(1, width) + 63) / 64 * 64;
    b.height = (std::max(1, height) + 63) / 64 * 64;
    b.samples = samples_;
    glGenRenderbuffers(1, &b.msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, b.msColor);
    // A sample count of 0 asks GL for ordinary single-sampled storage, which stands for a samples_
    // of 1 or less.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_ > 1 ? samples_ : 0, GL_RGBA8,
                                     b.width, b.height);
    glGenFramebuffers(1, &b.msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, b.msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.msColor);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The second half of the pair: a plain texture of the same size that EndLayer resolves into,
    // since a shader cannot sample the multisampled renderbuffer.
    glGenTextures(1, &b.texture);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, b.width, b.height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &b.textureFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, b.textureFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.texture, 0);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    if (!ok) {
        Log::Warning("render device: a " + std::to_string(b.width) + "x" +
                     std::to_string(b.height) + " offscreen layer is incomplete");
        // Deleting also zeroes the handles, so callers recognise failure by msFbo being 0.
        DeleteLayer(b);
    }
    return b;
}

// Takes the buffer back for reuse and empties the caller's copy, so the same buffer cannot be
// returned twice through it. An empty buffer, such as the mask of an unmasked layer, is ignored.
void GlRenderer::ReleaseLayer(LayerBuffer& b) {
    if (!b.msFbo) return;
    spareLayers_.push_back(b);
    b = {};
    // Keep a few spares; the largest go first.
    constexpr size_t kSpareLayers = 6;
    while (spareLayers_.size() > kSpareLayers) {
        auto largest =
            std::max_element(spareLayers_.begin(), spareLayers_.end(),
                             [](const LayerBuffer& x, const LayerBuffer& y) {
                                 // Areas are compared in 64 bits, as the product of two large
                                 // sizes could overflow an int.
                                 return int64_t(x.width) * x.height < int64_t(y.width) * y.height;
                             });
        DeleteLayer(*largest);
        spareLayers_.erase(largest);
    }
}

// Deletes the objects that exist and zeroes the handles, so it copes with a half-made buffer and
// with being called again.
void GlRenderer::DeleteLayer(LayerBuffer& b) {
    if (b.msFbo) glDeleteFramebuffers(1, &b.msFbo);
    if (b.msColor) glDeleteRenderbuffers(1, &b.msColor);
    if (b.textureFbo) glDeleteFramebuffers(1, &b.textureFbo);
    if (b.texture) glDeleteTextures(1, &b.texture);
    b = {};
}

// Points drawing at the innermost open layer, or at the frame when none is open. It has to run
// after each push, pop or switch to a mask, since layers_ decides the target.
void GlRenderer::BindLayerTarget() {
    if (layers_.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
        glViewport(0, 0, width_, height_);
        // Opening a layer turned the scissor test off, so the frame's own is put back here.
        ApplyScissor();
        return;
    }
    const OpenLayer& l = layers_.back();
    glBindFramebuffer(GL_FRAMEBUFFER, l.masked ? l.mask.msFbo : l.content.msFbo);
    // The frame's own viewport, moved so the layer's corner lands on the buffer's.
    glViewport(-l.x, -l.y, width_, height_);
    // The scissor is in the frame's pixels, not the layer buffer's. It is not needed here either:
    // BeginLayer has already cut the outermost layer's box to it, and inner layers lie inside that
    // box.
    glDisable(GL_SCISSOR_TEST);
}

// Opens an offscreen layer just large enough for the visible part of its content. False means that
// no layer was pushed, so the caller must not end one; DrawSteps then skips to the matching End.
bool GlRenderer::BeginLayer(const Box& box, const glm::mat3& clip, float opacity) {
    // The content's box in the frame's pixels, a pixel wider for the edges' smoothing.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const glm::vec2 c : {glm::vec2(box.minX, box.minY), glm::vec2(box.maxX, box.minY),
                              glm::vec2(box.minX, box.maxY), glm::vec2(box.maxX, box.maxY)}) {
        // The four corners are transformed because a rotation can make any of them the extreme
        // one. Clip space runs from -1 to 1, so with a width of 800 a clip x of 0.5 lands on pixel
        // 600.
        const glm::vec3 p = clip * glm::vec3(c, 1.0f);
        const float px = (p.x + 1) * 0.5f * float(width_), py = (p.y + 1) * 0.5f * float(height_);
        x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
    }
    if (!(x0 <= x1) || !(y0 <= y1)) return false;  // no content, or not finite
    int ax0 = 0, ay0 = 0, ax1 = width_, ay1 = height_;
    if (!layers_.empty()) {
        const OpenLayer& p = layers_.back();
        // An inner layer cannot show outside the one it is composited into, so it is limited to
        // that layer's area.
        ax0 = p.x, ay0 = p.y, ax1 = p.x + p.width, ay1 = p.y + p.height;
    } else if (EffectiveScissor()) {
        // clipRect_ already counts rows from the bottom, like the pixel box computed above, so no
        // flip is needed.
        ax0 = std::max(ax0, int(clipRect_[0])), ay0 = std::max(ay0, int(clipRect_[1]));
        ax1 = std::min(ax1, int(clipRect_[2])), ay1 = std::min(ay1, int(clipRect_[3]));
    }
    // The value is clamped while still a float, because converting one outside the range of int is
    // undefined.
    auto clampTo = [](float v, int lo, int hi) { return int(std::clamp(v, float(lo), float(hi))); };
    // A content span of 10.3 to 20.2 pixels becomes 9 to 22: rounded outwards to 10 and 21, then
    // widened by one on both sides.
    const int lx0 = clampTo(std::floor(x0) - 1, ax0, ax1),
              ly0 = clampTo(std::floor(y0) - 1, ay0, ay1);
    const int lx1 = clampTo(std::ceil(x1) + 1, ax0, ax1),
              ly1 = clampTo(std::ceil(y1) + 1, ay0, ay1);
    if (lx1 <= lx0 || ly1 <= ly0) return false;
    // Pending draws belong beneath the layer, so they must reach the current target before it
    // changes.
    Flush();
    OpenLayer l;
    l.x = lx0, l.y = ly0, l.width = lx1 - lx0, l.height = ly1 - ly0;
    l.opacity = opacity;
    l.content = AcquireLayer(l.width, l.height);
    if (!l.content.msFbo) return false;
    layers_.push_back(l);
    BindLayerTarget();
    glClearColor(0, 0, 0, 0);
    // Wipes what a reused buffer still holds. With the scissor test off this covers the whole
    // buffer, and transparent black is the neutral start for premultiplied blending.
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

// Switches the innermost layer from drawing its content to drawing its mask. Ignored without an
// open layer or when that layer already has a mask.
void GlRenderer::BeginMask(bool luminance) {
    if (layers_.empty() || layers_.back().masked) return;
    Flush();
    OpenLayer& l = layers_.back();
    // Asks for the layer's own size and uses the same corner, so content and mask line up texel
    // for texel in the composite shader.
    l.mask = AcquireLayer(l.width, l.height);
    if (!l.mask.msFbo) return;
    // Must be set before BindLayerTarget, which reads it to choose the mask's framebuffer.
    l.masked = true;
    l.luminance = luminance;
    BindLayerTarget();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Resolves the innermost layer and its mask to textures and paints them as one quad onto the
// target below, which may be another layer. Applying the opacity here fades the layer as a single
// picture, so overlapping shapes inside it do not show through each other.
void GlRenderer::EndLayer() {
    if (layers_.empty()) return;
    Flush();
    // Copied and popped before BindLayerTarget runs, so that the layer below becomes the target.
    OpenLayer l = layers_.back();
    layers_.pop_back();
    for (const LayerBuffer* b : {&l.content, &l.mask}) {
        if (!b->msFbo) continue;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, b->msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, b->textureFbo);
        // Copies the used corner alone. The scissor test, which would limit the blit, has been off
        // since the layer was opened.
        glBlitFramebuffer(0, 0, l.width, l.height, 0, 0, l.width, l.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    BindLayerTarget();
    UseProgram(composite_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, l.content.texture);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, l.masked ? l.mask.texture : l.content.texture);
    glActiveTexture(GL_TEXTURE0);
    glUniform1f(compositeOpacity_, l.opacity);
    glUniform1i(compositeMode_, l.masked ? (l.luminance ? 2 : 1) : 0);
    // gl_FragCoord counts from the corner of the buffer drawn to, so the layer's frame position is
    // made relative to the enclosing layer's corner, or left as it is for the frame. The quad
    // below stays in frame coordinates, since the shifted viewport accounts for that corner.
    const int ox = layers_.empty() ? 0 : layers_.back().x,
              oy = layers_.empty() ? 0 : layers_.back().y;
    glUniform2i(compositeOrigin_, l.x - ox, l.y - oy);
    // The layer's area in clip space: its pixels exactly, so each takes its own texel.
    const float cx0 = 2.0f * float(l.x) / float(width_) - 1,
                cy0 = 2.0f * float(l.y) / float(height_) - 1;
    const float cx1 = 2.0f * float(l.x + l.width) / float(width_) - 1,
                cy1 = 2.0f * float(l.y + l.height) / float(height_) - 1;
    const TexVertex quad[4] = {
        {cx0, cy0, 0, 0, 0}, {cx1, cy0, 0, 0, 0}, {cx1, cy1, 0, 0, 0}, {cx0, cy1, 0, 0, 0}};
    static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    BindVao(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    // Borrowing the textured stream's buffers is fine because the pending batch was flushed above
    // and Flush uploads its data afresh each time.
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    ++current_.batches;
    current_.triangles += 2;
    ReleaseLayer(l.content);
    ReleaseLayer(l.mask);
}

// ---- gradient ramps ----

bool GlRenderer::AllocateRamps(std::span<const uint32_t> texels, size_t count,
                               std::vector<uint32_t>& rows) {
    // Either fills rows with one atlas row for each ramp, in ramp order, or returns false with
    // rows empty and the atlas unchanged. No ramps counts as success.
    rows.clear();
    if (count == 0) return true;
    // Counts the released rows together with those the atlas could still grow by, so that passing
    // this test guarantees the growth below finds enough room.
    const size_t free = freeRampRows_.size() + size_t(maxRampRows_ - rampCapacity_);
    if (count > free || texels.size() < count * kRampWidth) return false;
    const int used = rampCapacity_ - int(freeRampRows_.size());
    if (size_t(used) + count > size_t(rampCapacity_)) {
        // Grow to hold them all, doubling, and upload the whole atlas afresh.
        int capacity = std::max(64, rampCapacity_);
        while (size_t(capacity) < size_t(used) + count) capacity *= 2;
        // The cap may cut the last doubling short: with a limit of 100 rows and 70 needed, 64
        // doubles to 128 and is cut to 100. The earlier check ensures that this is still enough.
        capacity = std::min(capacity, maxRampRows_);
        // Pushed from high to low because rows are taken from the back. A first atlas of 64 rows
        // thus hands out 0, 1, 2 and so on.
        for (int r = capacity; r-- > rampCapacity_;) freeRampRows_.push_back(uint32_t(r));
        // The CPU copy exists for this moment: glTexImage2D discards the texture's old contents,
        // so the ramps in use are uploaded again from here. Growing by whole rows leaves the
        // existing ones in place.
        rampTexels_.resize(size_t(capacity) * kRampWidth, 0);
        rampCapacity_ = capacity;
        if (!rampTexture_) glGenTextures(1, &rampTexture_);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, rampTexture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kRampWidth, capacity, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rampTexels_.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glActiveTexture(GL_TEXTURE0);
        for (Program* p : {&paint_[0], &paint_[1]}) {
            UseProgram(*p);
            // Vertices store row numbers and not texture coordinates, so existing meshes stay
            // correct when the atlas grows as long as both paint programs learn the new height.
            glUniform1f(p == &paint_[0] ? paintRows_[0] : paintRows_[1], float(capacity));
        }
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, rampTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t row = freeRampRows_.back();
        freeRampRows_.pop_back();
        rows.push_back(row);
        // Written to the CPU copy as well as to the texture, so that the next growth does not lose
        // this ramp.
        std::copy(texels.begin() + std::ptrdiff_t(i * kRampWidth),
                  texels.begin() + std::ptrdiff_t((i + 1) * kRampWidth),
                  rampTexels_.begin() + std::ptrdiff_t(size_t(row) * kRampWidth));
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLint(row), kRampWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        texels.data() + i * kRampWidth);
    }
    glActiveTexture(GL_TEXTURE0);
    return true;
}

// Just the row numbers go back to the list. AllocateRamps takes from its end, so the rows freed
// last are handed out first.
void GlRenderer::FreeRamps(const std::vector<uint32_t>& rows) {
    freeRampRows_.insert(freeRampRows_.end(), rows.begin(), rows.end());
}

// Sets up the state that the draw methods rely on: size, framebuffer, scissor, blending and fresh
// counts. A frame or target left open is ended first, so its batched draws go to their own
// framebuffer.
void GlRenderer::BeginFrame(GLuint framebuffer, int width, int height, const FrameDesc& frame) {
    if (inTarget_) EndTarget();
    if (inFrame_) EndFrame();
    inFrame_ = true;
    current_ = {};
    // Someone else may have used the context between frames; bind afresh once.
    currentProgram_ = boundVao_ = 0;
    // The size must be known before ApplyScissor runs, as that flips rows using height_.
    width_ = width;
    height_ = height;
    frameFbo_ = framebuffer;
    scissor_.reset();
    frameClip_ = frame.damage;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    ApplyScissor();  // the damage, if any, limits the clear as well
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The blend for premultiplied colour: the source is added as it is, and what lies below is
    // scaled by one minus the source's alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (frame.clear) {
        const glm::vec4& c = *frame.clear;
        // The clear colour arrives with straight alpha, so white at alpha 0.5 is stored as 0.5 in
        // all four channels.
        glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

// Adds a mesh to the pending batch, placed by `clip` and tinted by `t` on the CPU with the same
// float maths the vertex shader would do, so batched and uploaded draws agree; on a software
// rasteriser a full batch is handed over at once so that drawing overlaps what comes next.
template <class Vertex>
void GlRenderer::AppendToBatch(std::vector<Vertex>& pending, const std::vector<Vertex>& vertices,
                               const std::vector<uint32_t>& indices, const glm::mat3& clip,
                               const glm::vec4& t) {
    // The position of this mesh's first vertex in the batch. Its indices are shifted by it further
    // down: with 100 vertices pending, index 2 becomes 102.
    const uint32_t base = uint32_t(pending.size());
    pending.resize(pending.size() + vertices.size());
    Vertex* out = pending.data() + base;
    // glm stores matrices by column, so clip[2] is the translation. The bottom row is ignored,
    // which assumes an affine matrix.
    const float a = clip[0][0], b = clip[0][1], c = clip[1][0], d = clip[1][1], e = clip[2][0],
                f = clip[2][1];
    // A white, opaque tint leaves colours unchanged, so the work on each vertex's channels is
    // skipped.
    const bool plain = t == glm::vec4(1.0f);
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vertex v = vertices[i];
        const float x = v.x, y = v.y;
        v.x = a * x + c * y + e;
        v.y = b * x + d * y + f;
        if (!plain) v.rgba = Modulate(v.rgba, t);
        out[i] = v;
    }
    const size_t firstIndex = pendingIndices_.size();
    pendingIndices_.resize(firstIndex + indices.size());
    uint32_t* idx = pendingIndices_.data() + firstIndex;
    for (size_t i = 0; i < indices.size(); ++i) idx[i] = base + indices[i];
    // The threshold is 98304 indices. Flush empties the batch and resets pending_, and the next
    // DrawMesh starts a new one, so splitting here changes neither order nor result.
    if (pipelined_ && pendingIndices_.size() >= 3 * kPipelinedTriangles) {
        Flush();
        glFlush();
    }
}

// Chooses one of five ways: layered meshes go step by step, large ones (painted or plain) draw at
// once from their own buffers, and small ones join the paint or colour batch. Changing the kind of
// batch flushes the old one, which preserves the painting order.
void GlRenderer::DrawMesh(MeshHandle mesh, const glm::mat3& clip, const Tint& tint) {
    // Counts requests, including those for unknown or empty meshes; batches counts what actually
    // reaches GL.
    ++current_.draws;
    auto it = meshes_.find(mesh.id);
    if (it == meshes_.end() || it->second.indexCount == 0) return;
    const GpuMesh& m = it->second;
    const glm::vec4 t = PremultipliedTint(tint);
    if (m.painted && !m.steps.empty()) {
        DrawSteps(m, clip, t);
        return;
    }
    if (m.painted && !m.batched) {
        DrawPaintRange(m, clip, t, 0, uint32_t(m.indexCount));
        return;
    }
    if (m.painted) {
        if (pending_ != Pending::Paint) Flush();
        pending_ = Pending::Paint;
        AppendToBatch(pendingPaint_, m.paintVertices, m.indices, clip, t);
        return;
    }
    if (!m.batched) {
        // What is batched was asked for earlier and must be painted first.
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
    AppendToBatch(pendingColor_, m.vertices, m.indices, clip, t);
}

// Adds textured triangles to the pending batch, already in clip space and tinted. Nothing is sent
// to GL here unless the batch has to change.
void GlRenderer::DrawTextured(TextureHandle texture, std::span<const TexVertex> vertices,
                              std::span<const uint32_t> indices, const glm::mat3& clip,
                              const Tint& tint) {
    ++current_.draws;
    if (!textures_.count(texture.id) || indices.size() < 3) return;
    // The indices are checked before anything is appended, so a rejected draw leaves the batch as
    // it was.
    for (uint32_t i : indices)
        if (i >= vertices.size()) {
            Log::Warning("render device: textured draw index out of range, skipped");
            return;
        }
    // One batch is a single GL draw, so it can have just one texture and one blend mode. A change
    // of either sends off what is pending.
    if (pending_ != Pending::Textured || pendingTexture_ != texture ||
        pendingReplace_ != tint.replace)
        Flush();
    pending_ = Pending::Textured;
    pendingTexture_ = texture;
    pendingReplace_ = tint.replace;
    glm::vec4 t = PremultipliedTint(tint);
    uint32_t base = uint32_t(pendingVertices_.size());
    for (const TexVertex& v : vertices) {
        glm::vec3 p = clip * glm::vec3(v.x, v.y, 1.0f);
        pendingVertices_.push_back({p.x, p.y, v.u, v.v, Modulate(v.rgba, t)});
    }
    // Drops a trailing incomplete triangle, which would otherwise shift the corners of every
    // triangle batched after it.
    size_t whole = indices.size() / 3 * 3;
    for (size_t i = 0; i < whole; ++i) pendingIndices_.push_back(base + indices[i]);
}

// Draws part of an uploaded painted mesh. first and count are in indices and are expected to be
// whole triangles within the mesh, as CreatePaintMesh arranges for its steps.
void GlRenderer::DrawPaintRange(const GpuMesh& m, const glm::mat3& clip, const glm::vec4& tint,
                                uint32_t first, uint32_t count) {
    if (count == 0 || !m.vao) return;
    Flush();
    UsePaint(clip, tint);
    BindVao(m.vao);
    // GL takes the start as a byte offset into the bound index buffer: first = 6 is byte 24.
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                   (void*)(uintptr_t(first) * sizeof(uint32_t)));
    ++current_.batches;
    current_.triangles += int(count / 3);
}

void GlRenderer::DrawSteps(const GpuMesh& m, const glm::mat3& clip, const glm::vec4& tint) {
    Flush();
    // Layers already open belong to the caller. Comparing with this depth keeps unbalanced steps
    // of a mesh from masking or ending them.
    const size_t outer = layers_.size();
    int skipping = 0;  // depth inside a layer with nothing to show
    for (size_t k = 0; k < m.steps.size(); ++k) {
        const LayerStep& s = m.steps[k];
        // While skipping, nested Begin and End steps are merely counted so that the right End is
        // found. A Begin inside raises the depth to 2, its End brings it back to 1, and the
        // skipped layer's own End reaches 0.
        if (skipping > 0) {
            if (s.kind == LayerStep::Kind::Begin) ++skipping;
            if (s.kind == LayerStep::Kind::End) --skipping;
            continue;
        }
        switch (s.kind) {
            case LayerStep::Kind::Draw:
                DrawPaintRange(m, clip, tint, s.first, s.count);
                break;
            case LayerStep::Kind::Begin:
                // Layers go no deeper than the renderer can follow; past that they draw flat.
                if (layers_.size() - outer >= 16) break;
                // Nothing of the layer would be visible, or it has no buffer, so its content and
                // mask are skipped as a whole.
                if (!BeginLayer(m.stepBoxes[k], clip, s.opacity)) skipping = 1;
                break;
            case LayerStep::Kind::BeginMask:
                if (layers_.size() > outer) BeginMask(s.luminance);
                break;
            case LayerStep::Kind::End:
                if (layers_.size() > outer) EndLayer();
                break;
        }
    }
    while (layers_.size() > outer) EndLayer();
}

// Sends the pending batch to GL as one draw and empties the lists. It has to run before anything
// that would change how batched triangles come out, such as the target, the scissor or the
// texture's filter.
void GlRenderer::Flush() {
    const Pending kind = pending_;
    pending_ = Pending::None;
    if (pendingIndices_.empty() || kind == Pending::None) {
        pendingVertices_.clear();
        pendingColor_.clear();
        pendingPaint_.clear();
        pendingIndices_.clear();
        pendingTexture_ = {};
        return;
    }
    bool drawn = false;
    if (kind == Pending::Color) {
        // The batch was placed and tinted when it was appended, so the shader must leave it
        // unchanged. The paint batch below does the same.
        UseColor(glm::mat3(1.0f), glm::vec4(1.0f));
        BindVao(colorStreamVao_);
        glBindBuffer(GL_ARRAY_BUFFER, colorStreamVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pendingColor_.size() * sizeof(ColorVertex)),
                     pendingColor_.data(), GL_STREAM_DRAW);
        drawn = true;
    } else if (kind == Pending::Paint) {
        UsePaint(glm::mat3(1.0f), glm::vec4(1.0f));
        BindVao(paintStreamVao_);
        glBindBuffer(GL_ARRAY_BUFFER, paintStreamVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pendingPaint_.size() * sizeof(PaintVertex)),
                     pendingPaint_.data(), GL_STREAM_DRAW);
        drawn = true;
    } else if (auto it = textures_.find(pendingTexture_.id); it != textures_.end()) {
        UseTextured();
        // A replacing draw overwrites the pixels below instead of blending. Blending is turned on
        // again right after the draw, since everything else expects it.
        if (pendingReplace_) glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, it->second.id);
        BindVao(streamVao_);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pendingVertices_.size() * sizeof(TexVertex)),
                     pendingVertices_.data(), GL_STREAM_DRAW);
        drawn = true;
    }
    if (drawn) {
        // Goes to the index buffer of the vertex array bound in the branch above, so it cannot
        // move ahead of that BindVao.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pendingIndices_.size() * sizeof(uint32_t)),
                     pendingIndices_.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(pendingIndices_.size()), GL_UNSIGNED_INT, nullptr);
        if (kind == Pending::Textured && pendingReplace_) glEnable(GL_BLEND);
        ++current_.batches;
        current_.triangles += int(pendingIndices_.size() / 3);
    }
    // clear() keeps the vectors' memory, so the next batches grow without allocating anew.
    pendingVertices_.clear();
    pendingColor_.clear();
    pendingPaint_.clear();
    pendingIndices_.clear();
    pendingTexture_ = {};
}

// Skips the GL call when the program is already current. This holds as long as program changes go
// through here; BeginFrame resets the record because other code may have used the context.
void GlRenderer::UseProgram(Program& p) {
    if (currentProgram_ != p.id) {
        glUseProgram(p.id);
        currentProgram_ = p.id;
    }
}

void GlRenderer::SendClip(Program& p) {
    // Skips programs that have no uClipRect, whose location is -1, and boxes the program already
    // holds. The comparison counts only once sentAny says that something was sent.
    if (p.clip < 0 || (p.sentAny && std::equal(clipRect_, clipRect_ + 4, p.sentClip))) return;
    glUniform4fv(p.clip, 1, clipRect_);
    std::copy(clipRect_, clipRect_ + 4, p.sentClip);
}

// Uniform values stay with their program even while another is in use, so what was last sent is
// remembered for each program and only changes are sent. The program must be current, because
// glUniform calls act on the current one.
void GlRenderer::SendMatrixTintAndClip(Program& p, const glm::mat3& matrix, const glm::vec4& tint) {
    if (!p.sentAny || p.sentMatrix != matrix) {
        glUniformMatrix3fv(p.matrix, 1, GL_FALSE, &matrix[0][0]);
        p.sentMatrix = matrix;
    }
    if (!p.sentAny || p.sentTint != tint) {
        glUniform4f(p.tint, tint.r, tint.g, tint.b, tint.a);
        p.sentTint = tint;
    }
    if (Scissored()) SendClip(p);
    p.sentAny = true;
}

// Selects the paint program for the present scissor state and binds the ramp atlas on unit 1. Unit
// 0 is selected again afterwards because texture creation and filter changes bind on the active
// unit.
GlRenderer::Program& GlRenderer::UsePaint(const glm::mat3& matrix, const glm::vec4& tint) {
    Program& p = paint_[Scissored() ? 1 : 0];
    UseProgram(p);
    SendMatrixTintAndClip(p, matrix, tint);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, rampTexture_);
    glActiveTexture(GL_TEXTURE0);
    return p;
}

GlRenderer::Program& GlRenderer::UseColor(const glm::mat3& matrix, const glm::vec4& tint) {
    Program& p = color_[Scissored() ? 1 : 0];
    UseProgram(p);
    SendMatrixTintAndClip(p, matrix, tint);
    return p;
}

// There is no matrix or tint to send, as textured vertices have both worked in by DrawTextured.
GlRenderer::Program& GlRenderer::UseTextured() {
    Program& p = tex_[Scissored() ? 1 : 0];
    UseProgram(p);
    if (Scissored()) SendClip(p);
    p.sentAny = true;
    return p;
}

void GlRenderer::BindVao(GLuint vao) {
    if (boundVao_ == vao) return;
    glBindVertexArray(vao);
    boundVao_ = vao;
}

// Batched draws belong to the old scissor, so they are flushed before it changes. Setting the same
// rectangle again is free and does not break a batch.
void GlRenderer::SetScissor(std::optional<PixelRect> rect) {
    if (rect == scissor_) return;
    Flush();
    scissor_ = rect;
    ApplyScissor();
}

// Combines the caller's scissor with the frame's damage area. Rectangles (0, 0, 100, 100) and (80,
// 50, 100, 100) overlap in (80, 50, 20, 50). Disjoint ones give a rectangle of size zero, which
// draws nothing, and not an empty optional, which would mean no limit.
std::optional<PixelRect> GlRenderer::EffectiveScissor() const {
    if (!frameClip_) return scissor_;
    if (!scissor_) return frameClip_;
    const PixelRect &a = *scissor_, &b = *frameClip_;
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width),
              y1 = std::min(a.y + a.height, b.y + b.height);
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Brings GL's scissor test and clipRect_, the copy the clipped shaders use, into line with the
// effective rectangle.
void GlRenderer::ApplyScissor() {
    const std::optional<PixelRect> effective = EffectiveScissor();
    if (!effective) {
        glDisable(GL_SCISSOR_TEST);
        // Bounds far beyond any framebuffer, so that the box limits nothing when there is no
        // scissor.
        clipRect_[0] = clipRect_[1] = -1e9f;
        clipRect_[2] = clipRect_[3] = 1e9f;
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    const PixelRect& r = *effective;
    // GL counts rows from the bottom.
    int w = std::max(0, r.width), h = std::max(0, r.height), y = height_ - r.y - h;
    // With a height of 600, a rectangle at y = 50 that is 100 high starts at GL row 450 and ends
    // below row 550.
    glScissor(r.x, y, w, h);
    clipRect_[0] = float(r.x);
    clipRect_[1] = float(y);
    clipRect_[2] = float(r.x + w);
    clipRect_[3] = float(y + h);
}

// Draws what is pending, ends layers left open and lifts the scissor and damage limits, so code
// using the context afterwards is not cut. The counts become the last frame's only if a frame was
// open.
void GlRenderer::EndFrame() {
    Flush();
    while (!layers_.empty()) EndLayer();
    if (inFrame_) last_ = current_;
    inFrame_ = false;
    scissor_.reset();
    frameClip_.reset();
    ApplyScissor();
}

// Makes a multisampled framebuffer to draw in and a texture-backed one to resolve to, replacing
// any earlier pair. On failure it logs, returns false and keeps the handles, which Delete or the
// next Make removes.
bool GlFrameBuffers::Make(int w, int h, int wantedSamples, const char* owner) {
    Delete();
    width = w;
    height = h;
    glGenRenderbuffers(1, &msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, wantedSamples > 1 ? wantedSamples : 0,
                                     GL_RGBA8, w, h);
    GLint granted = 0;
    // The driver may grant more samples than were asked for, so the actual number is read back. It
    // reports 0 for single-sampled storage, which is recorded as 1.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &granted);
    samples = std::max(1, int(granted));
    glGenFramebuffers(1, &msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glGenTextures(1, &resolveTex);
    glBindTexture(GL_TEXTURE_2D, resolveTex);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex, 0);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok)
        Log::Error(std::string(owner) + ": framebuffer " + std::to_string(w) + "x" +
                   std::to_string(h) + " is incomplete");
    return ok;
}

// Zeroing the handles makes a second call harmless, and lets Make call this on buffers that were
// not made yet.
void GlFrameBuffers::Delete() {
    if (msFbo) glDeleteFramebuffers(1, &msFbo);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    if (msColor) glDeleteRenderbuffers(1, &msColor);
    if (resolveTex) glDeleteTextures(1, &resolveTex);
    msFbo = resolveFbo = msColor = resolveTex = 0;
}

// Copies the whole picture, or just the given area counted from the top left, to the same place in
// the other framebuffer. Keeping the place equal is what allows a multisampled source.
void GlFrameBuffers::Blit(GLuint from, GLuint to, std::optional<PixelRect> area) const {
    int x0 = 0, y0 = 0, x1 = width, y1 = height;
    if (area) {
        // GL counts rows from the bottom.
        x0 = std::clamp(area->x, 0, width);
        // Using x0 as the lower limit keeps the span from turning inside out. An area wholly
        // outside gives an empty span, and nothing is copied.
        x1 = std::clamp(area->x + area->width, x0, width);
        // The area's top edge becomes the upper GL row: with a height of 600, y = 50 and 100 rows
        // give y1 = 550 and y0 = 450.
        y1 = std::clamp(height - area->y, 0, height);
        y0 = std::clamp(height - area->y - area->height, 0, y1);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // The scissor test would cut the copy. It is left off, and ApplyScissor enables it again when
    // a scissor is next applied.
    glDisable(GL_SCISSOR_TEST);
    if (x1 > x0 && y1 > y0)
        glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace hc::render
