// Looks: an emoji's mean colour and fill, sampled from its own shapes on a fixed grid.
#include <map>

#include "engine/vector/VectorArt.h"
#include "tools/levelgen/Gen.h"

namespace levelgen {

// Results are kept per path until the program ends, failures included: a file that can't be read
// caches a default ArtLook and is not tried again.
ArtLook LookOf(const std::string& emojiDir, const std::string& code) {
    static std::map<std::string, ArtLook> cache;
    const std::string path = emojiDir + "/" + code + ".svg";
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    ArtLook look;
    const hc::vector::VectorArt art = hc::vector::VectorArt::FromFile(path);
    const hc::vector::Rect box = art.ViewBox();
    if (art.Ok() && !box.Empty()) {
        constexpr int kGrid = 24;
        double r = 0, g = 0, b = 0;
        int hits = 0;
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                // The + 0.5 samples cell centres, so i = 0 lands 1/48 of the width in, not on the
                // box edge.
                const hc::vector::Point p{box.minX + (i + 0.5) / kGrid * box.Width(),
                                          box.minY + (j + 0.5) / kGrid * box.Height()};
                const int s = art.ShapeAt(p);
                if (s < 0 || size_t(s) >= art.Shapes().size()) continue;
                const hc::vector::Color& c = art.Shapes()[size_t(s)].color;
                r += c.r, g += c.g, b += c.b;
                ++hits;
            }
        // Empty cells lower the fill but not the mean colour: 288 hits out of 576 give a fill of
        // 0.5. No hits keep the default look and avoid a division by zero.
        if (hits > 0) look = {r / hits, g / hits, b / hits, double(hits) / (kGrid * kGrid)};
    }
    cache[path] = look;
    return look;
}

}  // namespace levelgen
