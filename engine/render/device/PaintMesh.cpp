// The fallback for devices that draw painted meshes plainly: each gradient in one colour, each
// layer straight onto the frame with its opacity folded into its colours, masks left out.
#include <vector>

#include "engine/render/device/RenderDevice.h"

namespace hc::render {
namespace {

// Flattens a painted mesh into plain coloured triangles for CreateMesh. Each vertex first gets one
// colour; without steps the original indices are then used as they are, otherwise the steps are
// walked in order while a stack restores opacity and mask state at each End. Scaling all four
// bytes alike keeps a colour premultiplied, and k must stay within 0 to 1, or a byte could spill
// into the next channel.
uint32_t Scale(uint32_t rgba, float k) {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        const float c = float((rgba >> (8 * i)) & 0xff) * k;
        out |= uint32_t(c + 0.5f) << (8 * i);
    }
    return out;
}

}  // namespace

MeshHandle RenderDevice::CreatePaintMesh(const PaintMeshData& mesh) {
    std::vector<ColorVertex> base(mesh.vertices.size());
    for (size_t i = 0; i < base.size(); ++i) {
        const PaintVertex& v = mesh.vertices[i];
        uint32_t rgba = v.rgba;
        if (v.kind != PaintKind::Solid) {
            // The ramp's middle texel stands for the gradient.
            const size_t at = size_t(v.ramp) * kRampWidth + kRampWidth / 2;
            // Ramp 2 reads texel 2 * 256 + 128 = 640; a ramp past the end gives transparent.
            const uint32_t mid = at < mesh.ramps.size() ? mesh.ramps[at] : 0;
            rgba = Scale(mid, float(v.rgba >> 24) / 255.0f);
        }
        base[i] = {v.x, v.y, rgba};
    }
    if (mesh.steps.empty()) return CreateMesh(base, mesh.indices);
    std::vector<ColorVertex> vertices;
    std::vector<uint32_t> indices;
    struct Open {
        float opacity;
        bool mask;
    };
    std::vector<Open> open;
    float opacity = 1;
    bool inMask = false;
    for (const LayerStep& s : mesh.steps) {
        switch (s.kind) {
            case LayerStep::Kind::Begin:
                open.push_back({opacity, inMask});
                // Opacities multiply through nested layers: 0.5 inside 0.5 draws at 0.25.
                opacity *= s.opacity;
                break;
            case LayerStep::Kind::BeginMask:
                inMask = true;
                break;
            case LayerStep::Kind::End:
                // An End without a Begin is ignored.
                if (!open.empty()) {
                    opacity = open.back().opacity;
                    inMask = open.back().mask;
                    open.pop_back();
                }
                break;
            case LayerStep::Kind::Draw:
                // A layer begun inside a mask inherits the flag, so its draws are left out too.
                if (inMask) break;
                for (size_t k = s.first; k < size_t(s.first) + s.count && k < mesh.indices.size();
                     ++k) {
                    const uint32_t i = mesh.indices[k];
                    if (i >= base.size()) continue;
                    // Each index gets its own vertex copy, because one source vertex may be drawn
                    // under several opacities.
                    indices.push_back(uint32_t(vertices.size()));
                    vertices.push_back({base[i].x, base[i].y, Scale(base[i].rgba, opacity)});
                }
                break;
        }
    }
    return CreateMesh(vertices, indices);
}

}  // namespace hc::render
