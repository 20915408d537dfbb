// Uploads of vector meshes, keyed by the mesh object the art's own cache hands out.
#include "engine/render/GpuMeshCache.h"

#include <vector>

namespace hc {

const GpuMeshCache::Entry& GpuMeshCache::Get(const vector::VectorArt& art, int lod,
                                             bool silhouette) {
    return Get(silhouette ? art.SilhouetteForLod(lod) : art.MeshForLod(lod), &art);
}

const GpuMeshCache::Entry& GpuMeshCache::Get(const std::shared_ptr<const vector::Mesh>& mesh,
                                             const vector::VectorArt* owner) {
    static const Entry kNone;
    if (!mesh || !device_) return kNone;
    auto it = entries_.find(mesh.get());
    if (it != entries_.end()) {
        // Same address but a different (new) mesh: the old one went and its memory was reused.
        if (it->second.alive.lock() == mesh) return it->second.entry;
        device_->ReleaseMesh(it->second.entry.handle);
        entries_.erase(it);
    }
    Slot slot;
    slot.alive = mesh;
    slot.art = owner;
    if (!mesh->bounds.Empty())
        slot.entry.origin = {(mesh->bounds.minX + mesh->bounds.maxX) / 2,
                             (mesh->bounds.minY + mesh->bounds.maxY) / 2};
    if (mesh->Painted()) {
        std::vector<render::PaintVertex> local(mesh->paint);
        for (render::PaintVertex& v : local) {
            v.x = float(double(v.x) - slot.entry.origin.x);
            v.y = float(double(v.y) - slot.entry.origin.y);
        }
        render::PaintMeshData data = mesh->PaintData();
        data.vertices = local;
        slot.entry.handle = device_->CreatePaintMesh(data);
    } else {
        std::vector<render::ColorVertex> local(mesh->vertices.size());
        for (size_t i = 0; i < local.size(); ++i) {
            const render::ColorVertex& v = mesh->vertices[i];
            local[i] = {float(double(v.x) - slot.entry.origin.x),
                        float(double(v.y) - slot.entry.origin.y), v.rgba};
        }
        slot.entry.handle = device_->CreateMesh(local, mesh->indices);
    }
    ++uploads_;
    return entries_.emplace(mesh.get(), std::move(slot)).first->second.entry;
}

void GpuMeshCache::Evict(const vector::VectorArt& art) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.art == &art) {
            if (device_) device_->ReleaseMesh(it->second.entry.handle);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuMeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.alive.expired()) {
            if (device_) device_->ReleaseMesh(it->second.entry.handle);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuMeshCache::Clear() {
    if (device_)
        for (auto& [key, slot] : entries_) device_->ReleaseMesh(slot.entry.handle);
    entries_.clear();
}

void GpuMeshCache::SetDevice(render::RenderDevice* device) {
    Clear();
    device_ = device;
}

}  // namespace hc
