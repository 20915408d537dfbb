// The device for logic tests: hands out handles and counts draws, touches no GPU.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/device/RenderDevice.h"

namespace hc::render {
namespace {

// Keeps bookkeeping in place of a GPU: a triangle count per mesh id and a set of live texture ids.
// Draw calls look ids up there and add to the current frame's counters, which EndFrame hands to
// last_ so that Stats can still report them between frames. lastTexture_ carries the open textured
// batch from one draw to the next; a new frame, a mesh draw or a changed scissor ends that batch.
class NullDevice final : public RenderDevice {
public:
    NullDevice(int w, int h) : width_(w), height_(h) {}
    DeviceKind Kind() const override { return DeviceKind::Null; }

    MeshHandle CreateMesh(std::span<const ColorVertex>,
                          std::span<const uint32_t> indices) override {
        uint32_t id = nextId_++;
        // Only whole triangles count: 7 indices give 2. An empty mesh stores 0, so its handle is
        // valid but draws no batch.
        meshes_[id] = int(indices.size() / 3);
        return MeshHandle{id};
    }
    void ReleaseMesh(MeshHandle mesh) override { meshes_.erase(mesh.id); }
    TextureHandle CreateTexture(int w, int h, std::span<const uint8_t> rgba, bool,
                                TextureFilter) override {
        // The sign tests must come first, as a negative size cast to size_t turns huge. A 2 x 2
        // texture needs 16 bytes.
        if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * h * 4) return {};
        uint32_t id = nextId_++;
        textures_.insert(id);
        return TextureHandle{id};
    }
    void ReleaseTexture(TextureHandle t) override { textures_.erase(t.id); }

    void BeginFrame(const FrameDesc& frame) override {
        // Closes a frame left open, so its counts reach last_ before current_ is cleared.
        if (inFrame_) EndFrame();
        if (frame.width > 0 && frame.height > 0) {
            width_ = frame.width;
            height_ = frame.height;
        }
        inFrame_ = true;
        current_ = {};
        lastTexture_ = {};
    }
    void DrawMesh(MeshHandle mesh, const glm::mat3&, const Tint&) override {
        ++current_.draws;
        lastTexture_ = {};
        auto it = meshes_.find(mesh.id);
        if (it == meshes_.end() || it->second == 0) return;
        ++current_.batches;
        current_.triangles += it->second;
    }
    // Counts batches the way the GPU devices merge them, so logic tests can assert on batching.
    void DrawTextured(TextureHandle t, std::span<const TexVertex> vertices,
                      std::span<const uint32_t> indices, const glm::mat3&, const Tint&) override {
        ++current_.draws;
        if (!textures_.count(t.id) || indices.size() < 3) return;
        // One index out of range drops the whole draw: it counts as a draw but leaves the open
        // batch as it was.
        for (uint32_t i : indices)
            if (i >= vertices.size()) return;
        // Textures A, A, B, A in a row make three batches.
        if (lastTexture_ != t) ++current_.batches;
        lastTexture_ = t;
        current_.triangles += int(indices.size() / 3);
    }
    void SetScissor(std::optional<PixelRect> rect) override {
        // Compared before the assignment, so setting the same rectangle again does not split a
        // batch.
        if (rect != scissor_) lastTexture_ = {};
        scissor_ = rect;
    }
    void EndFrame() override {
        if (inFrame_) last_ = current_;
        inFrame_ = false;
        scissor_.reset();
    }
    Image ReadPixels() override {
        Image img;
        img.width = width_;
        img.height = height_;
        img.rgba.assign(size_t(width_) * height_ * 4, 0);
        return img;
    }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int Samples() const override { return 1; }
    FrameStats Stats() const override { return inFrame_ ? current_ : last_; }

private:
    int width_, height_;
    uint32_t nextId_ = 1;
    std::unordered_map<uint32_t, int> meshes_;  // id -> triangles
    std::unordered_set<uint32_t> textures_;
    bool inFrame_ = false;
    FrameStats current_, last_;
    TextureHandle lastTexture_;
    std::optional<PixelRect> scissor_;
};

}  // namespace

std::unique_ptr<RenderDevice> CreateNullDevice(int width, int height) {
    return std::make_unique<NullDevice>(std::max(1, width), std::max(1, height));
}

}  // namespace hc::render
