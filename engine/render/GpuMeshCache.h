// GPU copies of vector art meshes: each level of detail of a picture is uploaded once and reused
// by every draw. An entry goes when its mesh does (the art was destroyed), or on Evict.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/device/RenderDevice.h"
#include "engine/vector/VectorArt.h"

namespace hc {

class GpuMeshCache {
public:
    // A mesh on the GPU. Vertices are stored relative to `origin` (the mesh's centre), so the
    // float maths on the GPU stays small even for art far from its own origin.
    struct Entry {
        render::MeshHandle handle;
        glm::dvec2 origin{0};
    };

    explicit GpuMeshCache(render::RenderDevice* device = nullptr) : device_(device) {}
    ~GpuMeshCache() { Clear(); }
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    // The upload of `art`'s mesh at `lod` (silhouette: the one-colour layer). Uploads on first use.
    const Entry& Get(const vector::VectorArt& art, int lod, bool silhouette = false);
    // The upload of one mesh that `owner` handed out (for Evict).
    const Entry& Get(const std::shared_ptr<const vector::Mesh>& mesh,
                     const vector::VectorArt* owner = nullptr);
    // Drops every uploaded level of `art`.
    void Evict(const vector::VectorArt& art);
    // Releases entries whose art has gone; the render service calls it once a frame.
    void Sweep();
    // Releases everything (the device is about to change).
    void Clear();
    void SetDevice(render::RenderDevice* device);

    size_t size() const { return entries_.size(); }
    size_t uploads() const { return uploads_; }

private:
    struct Slot {
        Entry entry;
        std::weak_ptr<const vector::Mesh> alive;
        const vector::VectorArt* art = nullptr;
    };
    render::RenderDevice* device_;
    std::unordered_map<const vector::Mesh*, Slot> entries_;
    size_t uploads_ = 0;
};

}  // namespace hc
