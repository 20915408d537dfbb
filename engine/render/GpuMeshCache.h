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
    // Releases entries whose art has gone; the render service calls it once a frame. Each call
    // looks at a slice of the entries in turn (at least kSweepSlice, and a kSweepFrames-th of
    // them), so a steady frame does not visit every upload; a dead mesh goes within
    // kSweepFrames calls.
    void Sweep();
    static constexpr size_t kSweepSlice = 256, kSweepFrames = 16;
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
        size_t order = 0;  // place in order_
    };
    using Map = std::unordered_map<const vector::Mesh*, Slot>;
    void Erase(Map::iterator it);
    render::RenderDevice* device_;
    Map entries_;
    // Every entry's key, in the order Sweep walks them round, and where the next sweep starts.
    std::vector<Map::value_type*> order_;
    size_t cursor_ = 0;
    size_t uploads_ = 0;
};

}  // namespace hc
