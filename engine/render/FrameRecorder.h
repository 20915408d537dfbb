// The frame as a list of device commands. The render pass draws into a recorder that stands in
// for the device: uploads and releases go straight through, frame commands are kept. Comparing
// the list with the one last presented tells whether anything visible changed; only then is it
// replayed on the device. Nothing about the scene has to report its own changes, so whatever a
// renderer or an overlay draws differently (a moved object, a colour, a text, a camera, a new
// window size) shows up as a different list.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/device/RenderDevice.h"

namespace hc::render {

class FrameRecorder final : public RenderDevice {
public:
    explicit FrameRecorder(RenderDevice& target) : target_(&target) {}
    // A new device: handles of the old one mean nothing any more.
    void SetTarget(RenderDevice& target);

    // Starts a new recording; the previous one is kept for SameAsPrevious().
    void Start(const FrameDesc& frame);
    // True when the recording just made draws exactly what the previous one drew.
    bool SameAsPrevious() const;
    // Where the recording just made draws differently from the previous one, in pixels (rows from
    // the top): around each draw that moved or changed, where it was and where it is, within the
    // scissor over it. No value when that cannot be told: a different frame size or clear, a
    // different list of commands (one more or less, another kind, another scissor), or a draw
    // of a mesh whose extent the device does not know. Empty when nothing changed.
    std::optional<PixelRect> Damage() const;
    // Plays the recording on the target device, BeginFrame to EndFrame; with `damage`, the
    // device needs to draw only there (FrameDesc::damage).
    void Replay(std::optional<PixelRect> damage = std::nullopt);
    // Forgets both recordings, so the next frame counts as changed.
    void Clear();
    size_t commandCount() const { return current_.commands.size(); }

    DeviceKind Kind() const override { return target_->Kind(); }
    MeshHandle CreateMesh(std::span<const ColorVertex> vertices,
                          std::span<const uint32_t> indices) override;
    MeshHandle CreatePaintMesh(const PaintMeshData& mesh) override;
    void ReleaseMesh(MeshHandle mesh) override;
    std::optional<MeshBox> MeshBounds(MeshHandle mesh) const override {
        return target_->MeshBounds(mesh);
    }
    TextureHandle CreateTexture(int width, int height, std::span<const uint8_t> rgba,
                                bool premultiplied, TextureFilter filter) override {
        return target_->CreateTexture(width, height, rgba, premultiplied, filter);
    }
    void ReleaseTexture(TextureHandle texture) override { target_->ReleaseTexture(texture); }
    TextureHandle CreateTarget(int width, int height) override {
        return target_->CreateTarget(width, height);
    }
    bool BeginTarget(TextureHandle target, const glm::vec4& clear = {}) override {
        return target_->BeginTarget(target, clear);
    }
    void EndTarget() override { target_->EndTarget(); }
    void SetTargetFilter(TextureHandle target, TextureFilter filter) override {
        target_->SetTargetFilter(target, filter);
    }
    // Frames are begun with Start; these are recorded, not passed on.
    void BeginFrame(const FrameDesc& frame) override { Start(frame); }
    void DrawMesh(MeshHandle mesh, const glm::mat3& clip, const Tint& tint) override;
    void DrawTextured(TextureHandle texture, std::span<const TexVertex> vertices,
                      std::span<const uint32_t> indices, const glm::mat3& clip,
                      const Tint& tint) override;
    void SetScissor(std::optional<PixelRect> rect) override;
    void EndFrame() override {}
    Image ReadPixels() override { return target_->ReadPixels(); }
    int Width() const override { return target_->Width(); }
    int Height() const override { return target_->Height(); }
    int Samples() const override { return target_->Samples(); }
    FrameStats Stats() const override { return target_->Stats(); }

private:
    enum class Op : uint8_t { Mesh, Textured, Scissor };
    struct Command {
        Op kind = Op::Mesh;
        uint32_t handle = 0;   // mesh or texture id
        uint64_t content = 0;  // meshes made through the recorder: a hash of their data, else 0
        glm::mat3 clip{1.0f};
        glm::vec4 tint{1.0f};
        float alpha = 1;
        bool replace = false;
        uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        std::optional<PixelRect> scissor;
        bool operator==(const Command& o) const;
    };
    struct Recording {
        FrameDesc frame;
        int width = 0, height = 0;
        std::vector<Command> commands;
        std::vector<TexVertex> vertices;
        std::vector<uint32_t> indices;
        bool valid = false;
        void Reset();
    };
    RenderDevice* target_;
    Recording current_, previous_;
    // Meshes made through the recorder (the one-frame meshes of the precise path): their content
    // stands for them, since each frame gets a fresh handle for the same triangles.
    std::unordered_map<uint32_t, uint64_t> contentOf_;

    // The pixels a command of `r` covers, not cut to its scissor; no value when unknown.
    std::optional<glm::vec4> Extent(const Recording& r, const Command& c) const;
};

}  // namespace hc::render
