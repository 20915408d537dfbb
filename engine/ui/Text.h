// Text for labels: fonts through SDL_ttf, a glyph atlas per font and pixel size (glyphs are
// rasterised at the size they appear on screen, so text stays sharp at any canvas scale), and
// line layout with word wrapping and a fallback font for glyphs the chosen font lacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

typedef struct _TTF_Font TTF_Font;

namespace hc::ui {

enum class FontFamily { Quicksand, Comfortaa, DejaVuSans };
enum class FontStyle { Regular, Bold };

// Where a face's file lives (Debian's font packages). The fallback for every face is DejaVu Sans
// of the same style.
std::string FontPath(FontFamily family, FontStyle style);

struct GlyphInfo {
    int atlasX = 0, atlasY = 0, width = 0, height = 0;  // cell on the atlas, y down
    int offsetX = 0;                                    // cell's left edge from the pen
    int advance = 0;
};

// Glyph cells of one face at one pixel size, packed in shelves: white pixels whose alpha is the
// coverage. `version` changes whenever pixels change, so devices know to upload again.
class GlyphAtlas {
public:
    GlyphAtlas(TTF_Font* font, TTF_Font* fallback, int pixelSize);
    // Nullptr when neither face has the glyph (or it cannot be drawn).
    const GlyphInfo* Glyph(uint32_t codepoint);
    bool UsesFallback(uint32_t codepoint);
    int Kerning(uint32_t a, uint32_t b);

    int pixelSize() const { return pixelSize_; }
    int lineSkip() const { return lineSkip_; }
    int height() const { return height_; }  // ascent + descent
    int ascent() const { return ascent_; }
    int width() const { return width_; }
    int atlasHeight() const { return atlasHeight_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint64_t version() const { return version_; }
    // The pixels as a raster sprite for drawing: a new sprite per version (the render service
    // keys its texture on the sprite's pixels, so an outdated upload goes with its snapshot).
    std::shared_ptr<Sprite> Snapshot();
    // Unique per atlas for the process, so GPU caches never confuse two atlases.
    uint64_t id() const { return id_; }

private:
    bool Place(int w, int h, int& x, int& y);
    TTF_Font* font_;
    TTF_Font* fallback_;
    int pixelSize_, lineSkip_ = 0, height_ = 0, ascent_ = 0;
    int width_ = 512, atlasHeight_ = 256;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    std::vector<uint8_t> pixels_;
    std::unordered_map<uint32_t, GlyphInfo> glyphs_;
    std::unordered_map<uint32_t, bool> missing_;
    uint64_t version_ = 1;
    std::shared_ptr<Sprite> snapshot_;
    uint64_t snapshotVersion_ = 0;
    uint64_t id_;
};

// The process's fonts: faces opened once per pixel size, each with its atlas. Main thread only.
class FontLibrary {
public:
    static FontLibrary& Instance();
    // Nullptr (and one log line per face) when the font file cannot be opened.
    GlyphAtlas* Atlas(FontFamily family, FontStyle style, int pixelSize);

private:
    FontLibrary();
    ~FontLibrary();
    TTF_Font* Open(const std::string& path, int pixelSize);
    std::unordered_map<std::string, TTF_Font*> fonts_;
    std::unordered_map<std::string, std::unique_ptr<GlyphAtlas>> atlases_;
    std::unordered_map<std::string, bool> reported_;
    bool ready_ = false;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A glyph placed by layout, in pixels of the atlas size: x right, y down from the block's top.
struct PlacedGlyph {
    float x = 0, y = 0;
    const GlyphInfo* glyph = nullptr;
    int line = 0;
};
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;
    float width = 0, height = 0;  // of the block
    int pixelSize = 0;
    bool brokeWord = false;  // a word wider than the line was cut inside
};

// Lays out UTF-8 text. maxWidth <= 0: no wrapping (only '\n' breaks lines). lineSpacing scales
// the distance between baselines. Invalid UTF-8 bytes become U+FFFD.
TextLayout LayoutText(GlyphAtlas& atlas, std::string_view text, float maxWidth, float lineSpacing);
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace hc::ui
