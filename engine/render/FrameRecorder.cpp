// Recording, comparing and replaying a frame's device commands.
#include "engine/render/FrameRecorder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace hc::render {
namespace {

// FNV-1a over raw bytes, then mixed: enough to tell one set of triangles from another.
uint64_t HashBytes(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    // The byte goes in before the multiply, so byte order matters. Passing an earlier result as h
    // continues that hash over further data, and a size of zero returns h unchanged.
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Compares raw bytes, so floats must match bit for bit: 0.0 and -0.0 count as different. There is
// one count for both sides, so callers check first that the two commands have equal counts. A zero
// count returns before the pointers are used, since an empty vector may have none.
template <class T>
bool SameSpan(const std::vector<T>& a, uint32_t firstA, const std::vector<T>& b, uint32_t firstB,
              uint32_t count) {
    return count == 0 || std::memcmp(a.data() + firstA, b.data() + firstB, sizeof(T) * count) == 0;
}

}  // namespace

// With a content hash the handle is ignored, so the same triangles under a new handle still match;
// without one the handle decides. firstVertex and firstIndex are left out because they are only
// places in each recording's own arrays. The vertex data itself is not looked at here, so callers
// add SameSpan for textured draws.
bool FrameRecorder::Command::operator==(const Command& o) const {
    return kind == o.kind && content == o.content && (content != 0 || handle == o.handle) &&
           clip == o.clip && tint == o.tint && alpha == o.alpha && replace == o.replace &&
           vertexCount == o.vertexCount && indexCount == o.indexCount && scissor == o.scissor;
}

// Clearing keeps the vectors' capacity for the next frame. The frame and size stay stale, so they
// may be read only once valid is true again.
void FrameRecorder::Recording::Reset() {
    commands.clear();
    vertices.clear();
    indices.clear();
    valid = false;
}

void FrameRecorder::Start(const FrameDesc& frame) {
    // After frames A and B, starting C leaves B in previous_ and reuses A's buffers for C. The
    // swap has to come before the reset, or B would be lost.
    std::swap(current_, previous_);
    current_.Reset();
    current_.frame = frame;
    current_.width = target_->Width();
    current_.height = target_->Height();
    current_.valid = true;
}

void FrameRecorder::Clear() {
    current_.Reset();
    previous_.Reset();
}

void FrameRecorder::SetTarget(RenderDevice& target) {
    target_ = &target;
    // Hashes are found by handle id alone, and a new device may give out the same ids for other
    // meshes. With both recordings cleared as well, the next comparison has no valid previous
    // frame and counts as changed.
    contentOf_.clear();
    Clear();
}

bool FrameRecorder::SameAsPrevious() const {
    const Recording &a = current_, &b = previous_;
    if (!a.valid || !b.valid || a.width != b.width || a.height != b.height) return false;
    if (a.frame.width != b.frame.width || a.frame.height != b.frame.height ||
        a.frame.clear != b.frame.clear)
        return false;
    // Equal list sizes make the shared index i below valid for both command lists.
    if (a.commands.size() != b.commands.size() || a.vertices.size() != b.vertices.size() ||
        a.indices.size() != b.indices.size())
        return false;
    for (size_t i = 0; i < a.commands.size(); ++i) {
        const Command &x = a.commands[i], &y = b.commands[i];
        if (!(x == y)) return false;
        if (x.kind == Op::Textured &&
            (!SameSpan(a.vertices, x.firstVertex, b.vertices, y.firstVertex, x.vertexCount) ||
             !SameSpan(a.indices, x.firstIndex, b.indices, y.firstIndex, x.indexCount)))
            return false;
    }
    return true;
}

std::optional<glm::vec4> FrameRecorder::Extent(const Recording& r, const Command& c) const {
    // Clip space to pixels, rows from the top: x0, y0, x1, y1.
    glm::vec4 box(INFINITY, INFINITY, -INFINITY, -INFINITY);
    // For a frame of 800 by 600, clip (-1, 1) becomes pixel (0, 0) and (0, 0) becomes (400, 300).
    // The box starts inverted, so the first point sets all four edges.
    auto add = [&](float x, float y) {
        const glm::vec3 p = c.clip * glm::vec3(x, y, 1);
        const float px = (p.x + 1) * 0.5f * float(r.width), py = (1 - p.y) * 0.5f * float(r.height);
        box = {std::min(box.x, px), std::min(box.y, py), std::max(box.z, px), std::max(box.w, py)};
    };
    // A mesh's vertices are not kept here, so the corners of the device's bounds stand for them;
    // an affine clip matrix keeps the mesh inside the transformed corners.
    if (c.kind == Op::Mesh) {
        const std::optional<MeshBox> b = target_->MeshBounds(MeshHandle{c.handle});
        if (!b) return std::nullopt;
        add(b->minX, b->minY);
        add(b->maxX, b->minY);
        add(b->minX, b->maxY);
        add(b->maxX, b->maxY);
    } else {
        // Without this the box would stay infinite and be reported as unknown, costing Damage its
        // whole result.
        if (c.vertexCount == 0) return glm::vec4(0);  // draws nothing: an empty box
        for (uint32_t i = 0; i < c.vertexCount; ++i) {
            const TexVertex& v = r.vertices[c.firstVertex + i];
            add(v.x, v.y);
        }
    }
    // Damage turns these edges into int, which is undefined for infinite values.
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.z) ||
        !std::isfinite(box.w))
        return std::nullopt;
    return box;
}

// Walks both lists in step and joins the boxes of the draws that differ. No value means the change
// cannot be located, while an empty rectangle means no visible pixel changed; callers must keep
// the two apart.
std::optional<PixelRect> FrameRecorder::Damage() const {
    const Recording &a = current_, &b = previous_;
    if (!a.valid || !b.valid || a.width != b.width || a.height != b.height ||
        a.frame.width != b.frame.width || a.frame.height != b.frame.height ||
        a.frame.clear != b.frame.clear || a.commands.size() != b.commands.size())
        return std::nullopt;
    glm::vec4 damage(INFINITY, INFINITY, -INFINITY, -INFINITY);
    std::optional<PixelRect> scissor;
    for (size_t i = 0; i < a.commands.size(); ++i) {
        const Command &x = a.commands[i], &y = b.commands[i];
        if (x.kind != y.kind) return std::nullopt;
        if (x.kind == Op::Scissor) {
            if (x.scissor != y.scissor) return std::nullopt;
            // Stays in force for the draws that follow, until the next scissor command. One
            // variable serves both recordings because a differing scissor has already returned.
            scissor = x.scissor;
            continue;
        }
        if (x == y &&
            (x.kind != Op::Textured ||
             (SameSpan(a.vertices, x.firstVertex, b.vertices, y.firstVertex, x.vertexCount) &&
              SameSpan(a.indices, x.firstIndex, b.indices, y.firstIndex, x.indexCount))))
            continue;
        // Both places need redrawing: a quad that moved from x 100..120 to 110..130 damages
        // 100..130. Each command is paired with its own recording, since its offsets only fit that
        // one's vertices.
        for (const auto& [rec, cmd] : {std::pair{&a, &x}, std::pair{&b, &y}}) {
            std::optional<glm::vec4> e = Extent(*rec, *cmd);
            if (!e) return std::nullopt;
            if (scissor) {
                e->x = std::max(e->x, float(scissor->x));
                e->y = std::max(e->y, float(scissor->y));
                e->z = std::min(e->z, float(scissor->x + scissor->width));
                e->w = std::min(e->w, float(scissor->y + scissor->height));
            }
            // An empty box must not join the union: the zero box of a draw without vertices would
            // stretch the damage to the top left corner.
            if (!(e->x < e->z && e->y < e->w)) continue;
            damage = {std::min(damage.x, e->x), std::min(damage.y, e->y), std::max(damage.z, e->z),
                      std::max(damage.w, e->w)};
        }
    }
    // If no box was added, the infinite start values are still inverted and fail this test.
    if (!(damage.x < damage.z && damage.y < damage.w)) return PixelRect{};
    // Whole pixels, widened by two for the edges' smoothing, inside the frame.
    const int x0 = std::max(0, int(std::floor(damage.x)) - 2),
              y0 = std::max(0, int(std::floor(damage.y)) - 2);
    // Edges 10.3 and 20.2 become 8 and 23, a width of 15.
    const int x1 = std::min(a.width, int(std::ceil(damage.z)) + 2),
              y1 = std::min(a.height, int(std::ceil(damage.w)) + 2);
    // Damage wholly outside the frame ends here: x 900..950 in a width of 800 gives x0 = 898 and
    // x1 = 800.
    if (x1 <= x0 || y1 <= y0) return PixelRect{};
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

// Sends the commands in recorded order, so each scissor applies to the same draws as before.
// Releases are passed on at once but draws wait until here, so meshes and textures used in the
// recording must live until the replay. The damage goes into a copy of the frame and does not
// affect later comparisons.
void FrameRecorder::Replay(std::optional<PixelRect> damage) {
    RenderDevice& d = *target_;
    FrameDesc frame = current_.frame;
    frame.damage = damage;
    d.BeginFrame(frame);
    for (const Command& c : current_.commands) {
        switch (c.kind) {
            case Op::Mesh:
                d.DrawMesh(MeshHandle{c.handle}, c.clip, Tint{c.tint, c.alpha});
                break;
            case Op::Textured:
                d.DrawTextured(
                    TextureHandle{c.handle},
                    std::span<const TexVertex>(current_.vertices.data() + c.firstVertex,
                                               c.vertexCount),
                    std::span<const uint32_t>(current_.indices.data() + c.firstIndex, c.indexCount),
                    c.clip, Tint{c.tint, c.alpha, c.replace});
                break;
            case Op::Scissor:
                d.SetScissor(c.scissor);
                break;
        }
    }
    d.EndFrame();
}

MeshHandle FrameRecorder::CreateMesh(std::span<const ColorVertex> vertices,
                                     std::span<const uint32_t> indices) {
    const MeshHandle h = target_->CreateMesh(vertices, indices);
    // A failed upload gets no entry. The vertex hash seeds the index hash, so the result depends
    // on both.
    if (h)
        contentOf_[h.id] = HashBytes(indices.data(), indices.size_bytes(),
                                     HashBytes(vertices.data(), vertices.size_bytes())) |
                           1;  // never 0, which means "known by its handle"
    return h;
}

MeshHandle FrameRecorder::CreatePaintMesh(const PaintMeshData& mesh) {
    const MeshHandle h = target_->CreatePaintMesh(mesh);
    if (h) {
        uint64_t hash = HashBytes(mesh.vertices.data(), mesh.vertices.size_bytes());
        hash = HashBytes(mesh.indices.data(), mesh.indices.size_bytes(), hash);
        hash = HashBytes(mesh.ramps.data(), mesh.ramps.size_bytes(), hash);
        for (const LayerStep& st : mesh.steps) {  // field by field: the struct has padding
            // Kind 2 with luminance 1 packs to 2 + 256 = 258. The opacity goes in by its bits, so
            // even the smallest change alters the input.
            const uint32_t words[4] = {uint32_t(st.kind) | (uint32_t(st.luminance) << 8),
                                       std::bit_cast<uint32_t>(st.opacity), st.first, st.count};
            hash = HashBytes(words, sizeof words, hash);
        }
        contentOf_[h.id] = hash | 1;
    }
    return h;
}

void FrameRecorder::ReleaseMesh(MeshHandle mesh) {
    // Recorded commands carry their own copy of the hash, so last frame's draws can still be
    // compared after the release.
    contentOf_.erase(mesh.id);
    target_->ReleaseMesh(mesh);
}

void FrameRecorder::DrawMesh(MeshHandle mesh, const glm::mat3& clip, const Tint& tint) {
    Command c;
    c.kind = Op::Mesh;
    // A mesh that was not created through this recorder has no entry and keeps content 0, so its
    // handle identifies it.
    if (auto it = contentOf_.find(mesh.id); it != contentOf_.end()) c.content = it->second;
    c.handle = mesh.id;
    c.clip = clip;
    c.tint = tint.color;
    c.alpha = tint.alpha;
    current_.commands.push_back(c);
}

void FrameRecorder::DrawTextured(TextureHandle texture, std::span<const TexVertex> vertices,
                                 std::span<const uint32_t> indices, const glm::mat3& clip,
                                 const Tint& tint) {
    Command c;
    c.kind = Op::Textured;
    c.handle = texture.id;
    c.clip = clip;
    c.tint = tint.color;
    c.alpha = tint.alpha;
    c.replace = tint.replace;
    // Offsets are taken before the data is appended. They are stored instead of pointers because
    // later draws may reallocate the vectors. Indices stay relative to their own draw: one
    // starting at vertex 4 still uses 0, 1, 2.
    c.firstVertex = uint32_t(current_.vertices.size());
    c.vertexCount = uint32_t(vertices.size());
    c.firstIndex = uint32_t(current_.indices.size());
    c.indexCount = uint32_t(indices.size());
    current_.vertices.insert(current_.vertices.end(), vertices.begin(), vertices.end());
    current_.indices.insert(current_.indices.end(), indices.begin(), indices.end());
    current_.commands.push_back(c);
}

void FrameRecorder::SetScissor(std::optional<PixelRect> rect) {
    Command c;
    c.kind = Op::Scissor;
    // An empty rect is recorded too, so that the replay passes it on at the same point in the
    // list.
    c.scissor = rect;
    current_.commands.push_back(c);
}

}  // namespace hc::render
