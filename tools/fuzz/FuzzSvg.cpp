// Fuzz target: any bytes as an SVG picture, imported, meshed at two levels of detail and hit
// tested. Nothing may crash, hang or take unbounded memory: the importer's budgets refuse what
// is too big, and a picture that fails simply has no shapes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/vector/VectorArt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hc::LogCapture quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hc::vector::VectorArt art = hc::vector::VectorArt::FromString(text, "fuzz.svg");
    if (!art.Ok()) return 0;
    const hc::vector::Rect frame = art.ViewBox();
    const double extent = std::max(frame.Width(), frame.Height());
    const double unit = extent > 0 && extent < 1e7 ? extent / 36 : 1;
    for (int lod : {0, 4}) (void)art.BuildMesh(hc::vector::ToleranceForLod(lod) * unit);
    (void)art.BuildSilhouette(hc::vector::ToleranceForLod(0) * unit);
    (void)art.HitTest({frame.minX + frame.Width() / 2, frame.minY + frame.Height() / 2});
    return 0;
}
