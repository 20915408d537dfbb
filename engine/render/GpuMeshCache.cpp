// Uploads of vector meshes, keyed by the mesh object the art's own cache hands out.
#include "engine/render/GpuMeshCache.h"

#include <algorithm>
#include <iterator>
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
        Erase(it);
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
    slot.order = order_.size();
    auto& placed = *entries_.emplace(mesh.get(), std::move(slot)).first;
    order_.push_back(&placed);
    return placed.second.entry;
}

void GpuMeshCache::Erase(Map::iterator it) {
    // The last key takes the erased one's place in the sweep's round.
    const size_t at = it->second.order;
    if (at < order_.size()) {
        order_[at] = order_.back();
        order_[at]->second.order = at;
        order_.pop_back();
    }
    if (device_) device_->ReleaseMesh(it->second.entry.handle);
    entries_.erase(it);
}

void GpuMeshCache::Evict(const vector::VectorArt& art) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const auto next = std::next(it);
        if (it->second.art == &art) Erase(it);
        it = next;
    }
}

void GpuMeshCache::Sweep() {
    // Steps past living entries are counted; an erased entry's place goes to the last one, which
    // is looked at next, so a round of the whole list takes kSweepFrames calls at most.
    const size_t slice = std::max(kSweepSlice, (order_.size() + kSweepFrames - 1) / kSweepFrames);
    for (size_t passed = 0; passed < std::min(slice, order_.size());) {
        if (cursor_ >= order_.size()) cursor_ = 0;
        Map::value_type* p = order_[cursor_];
        if (p->second.alive.expired()) {
            Erase(entries_.find(p->first));
        } else {
            ++cursor_;
            ++passed;
        }
    }
}

void GpuMeshCache::Clear() {
    if (device_)
        for (auto& [key, slot] : entries_) device_->ReleaseMesh(slot.entry.handle);
    entries_.clear();
    order_.clear();
    cursor_ = 0;
}

void GpuMeshCache::SetDevice(render::RenderDevice* device) {
    Clear();
    device_ = device;
}

}  // namespace hc
