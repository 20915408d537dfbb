/*
 * Turns UTF-8 text into glyphs placed in pixels, with their images packed in an atlas. FontLibrary
 * opens the faces and hands out one GlyphAtlas per font file and size; LayoutText decodes the text
 * and asks that atlas for glyphs and kerning. A glyph is drawn into the atlas when first asked
 * for, so a snapshot meant for drawing a layout must be taken after the layout is made. Placed
 * glyphs point into the atlas, which has to outlive them.
 */
#include "engine/ui/Text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/Log.h"

namespace hc::ui {
namespace {

std::atomic<uint64_t> nextAtlasId{1};

std::string FaceKey(const std::string& path, int size) {
    return path + "@" + std::to_string(size);
}

// Tabs and plain spaces allow a wrap; a no-break space (U+00A0) does not, and line feeds are
// handled apart in LayoutText.
bool IsBreakable(uint32_t c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::string FontPath(FontFamily family, FontStyle style) {
    const bool bold = style == FontStyle::Bold;
    switch (family) {
        case FontFamily::Quicksand:
            return bold ? "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"
                        : "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf";
        case FontFamily::Comfortaa:
            return bold ? "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
                        : "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
        case FontFamily::DejaVuSans:
            break;
    }
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    // There are at most as many code points as bytes.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = uint8_t(s[i]);
        // The lead byte's high bits give the length; 0 marks a stray continuation byte or a value
        // that cannot start a sequence.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        uint32_t cp = len == 1 ? b : len == 2 ? b & 0x1f : len == 3 ? b & 0x0f : b & 0x07;
        bool ok = len > 0 && i + size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto c = uint8_t(s[i + size_t(k)]);
            if ((c >> 6) != 2) ok = false;
            // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29, which is U+00E9.
            cp = (cp << 6) | (c & 0x3f);
        }
        if (!ok || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
            out.push_back(0xfffd);
            // Skipping one byte, not the whole claimed length, keeps what follows: E2 41 becomes
            // U+FFFD and then "A".
            i += 1;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

GlyphAtlas::GlyphAtlas(TTF_Font* font, TTF_Font* fallback, int pixelSize)
    : font_(font), fallback_(fallback), pixelSize_(pixelSize), id_(nextAtlasId++) {
    // The line measures come from the chosen font even for lines that contain fallback glyphs, so
    // mixed text keeps an even spacing.
    TTF_Font* metrics = font_ ? font_ : fallback_;
    if (metrics) {
        lineSkip_ = TTF_FontLineSkip(metrics);
        height_ = TTF_FontHeight(metrics);
        ascent_ = TTF_FontAscent(metrics);
    }
    while (width_ < pixelSize_ * 8 && width_ < 4096) width_ *= 2;
    // The width has been doubled from 512 until it holds eight glyph sizes (1024 at 100 px) and
    // stays fixed from here on; the height starts with room for about four lines and grows in
    // Place.
    atlasHeight_ = std::max(atlasHeight_, std::min(4096, height_ * 4));
    pixels_.assign(size_t(width_) * size_t(atlasHeight_) * 4, 0);
}

// False also when neither face has the glyph; Glyph returns null for that case.
bool GlyphAtlas::UsesFallback(uint32_t c) {
    return !(font_ && TTF_GlyphIsProvided32(font_, c)) && fallback_ &&
           TTF_GlyphIsProvided32(fallback_, c);
}

int GlyphAtlas::Kerning(uint32_t a, uint32_t b) {
    // Kerning pairs exist within one face, so a pair that touches the fallback gets none.
    if (!font_ || UsesFallback(a) || UsesFallback(b)) return 0;
    return TTF_GetFontKerningSizeGlyphs32(font_, a, b);
}

// Fills a shelf from left to right and opens a new one below its tallest cell, leaving one empty
// pixel between cells. In a 512 wide atlas with the shelf at 500, a cell 20 wide goes to the next
// shelf.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w > width_) return false;
    if (shelfX_ + w > width_) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    while (shelfY_ + h > atlasHeight_) {
        if (atlasHeight_ >= 4096) return false;
        atlasHeight_ *= 2;
        // Growing adds rows at the end and leaves the width alone, so cells handed out earlier
        // keep their coordinates.
        pixels_.resize(size_t(width_) * size_t(atlasHeight_) * 4, 0);
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// Looks in the cache first, then draws the glyph with the chosen font or else the fallback.
// Failures are remembered in `missing_`, so they are not tried or logged again.
const GlyphInfo* GlyphAtlas::Glyph(uint32_t c) {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return &it->second;
    if (missing_.count(c)) return nullptr;
    TTF_Font* face = font_ && TTF_GlyphIsProvided32(font_, c) ? font_ : nullptr;
    if (!face && fallback_ && TTF_GlyphIsProvided32(fallback_, c)) face = fallback_;
    if (!face) {
        missing_[c] = true;
        return nullptr;
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(face, c, &minx, &maxx, &miny, &maxy, &advance);
    GlyphInfo info;
    info.advance = advance;
    // A glyph that reaches 2 pixels left of the pen gets -2; one that starts to the right of it
    // gets 0.
    info.offsetX = std::min(0, minx);
    // Blank glyphs take no cell: their width stays 0, and they still move the pen by their
    // advance.
    if (c != ' ' && c != '\t' && maxx > minx) {
        SDL_Surface* raw = TTF_RenderGlyph32_Blended(face, c, SDL_Color{255, 255, 255, 255});
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        if (!s) {
            missing_[c] = true;
            return nullptr;
        }
        int x = 0, y = 0;
        if (!Place(s->w, s->h, x, y)) {
            SDL_FreeSurface(s);
            Log::Warning("glyph atlas full at " + std::to_string(pixelSize_) +
                         " px; glyph dropped");
            missing_[c] = true;
            return nullptr;
        }
        SDL_LockSurface(s);
        for (int row = 0; row < s->h; ++row) {
            // Rows are stepped by `pitch`, which may be larger than four bytes per pixel times the
            // width.
            const auto* src =
                static_cast<const uint8_t*>(s->pixels) + size_t(row) * size_t(s->pitch);
            // Taken after Place, which may have moved the pixel buffer by resizing it.
            uint8_t* dst = &pixels_[(size_t(y + row) * size_t(width_) + size_t(x)) * 4];
            for (int col = 0; col < s->w; ++col) {
                const uint8_t a = src[col * 4 + 3];
                // Colour is white even where alpha is 0, so blending between pixels at the edges
                // brings in no dark fringe.
                dst[col * 4 + 0] = dst[col * 4 + 1] = dst[col * 4 + 2] = 255;
                dst[col * 4 + 3] = a;
            }
        }
        SDL_UnlockSurface(s);
        info.atlasX = x;
        info.atlasY = y;
        info.width = s->w;
        info.height = s->h;
        SDL_FreeSurface(s);
        ++version_;
    }
    // Map nodes do not move when the table grows, so pointers returned earlier stay valid.
    return &glyphs_.emplace(c, info).first->second;
}

std::shared_ptr<Sprite> GlyphAtlas::Snapshot() {
    // `version_` starts at 1 and `snapshotVersion_` at 0. Holders of an older snapshot keep it
    // alive through their shared pointer.
    if (!snapshot_ || snapshotVersion_ != version_) {
        snapshot_ = Sprite::FromPixels("glyphs@" + std::to_string(pixelSize_), width_, atlasHeight_,
                                       pixels_);
        snapshotVersion_ = version_;
    }
    return snapshot_;
}

FontLibrary& FontLibrary::Instance() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    ready_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ready_) Log::Error(std::string("text: SDL_ttf cannot start: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Faces can only be closed while SDL_ttf still runs; if someone shut it down first, their
    // memory went with it.
    if (!ready_ || TTF_WasInit() == 0) return;
    // The atlases hold raw pointers to the faces, so they go before the faces are closed.
    atlases_.clear();
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
    TTF_Quit();
}

// A failed open is stored as null, so it is not retried at that size; the log line is per path, so
// other sizes of the same file stay quiet.
TTF_Font* FontLibrary::Open(const std::string& path, int pixelSize) {
    const std::string key = FaceKey(path, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = ready_ ? TTF_OpenFont(path.c_str(), pixelSize) : nullptr;
    if (!f && !reported_[path]) {
        reported_[path] = true;
        Log::Error("text: cannot open font '" + path +
                   "': " + (ready_ ? TTF_GetError() : "no SDL_ttf"));
    }
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_[key] = f;
    return f;
}

GlyphAtlas* FontLibrary::Atlas(FontFamily family, FontStyle style, int pixelSize) {
    // The layout reports this clamped size, not the requested one, so scaling must start from the
    // layout's `pixelSize`.
    pixelSize = std::clamp(pixelSize, 1, 512);
    const std::string path = FontPath(family, style);
    const std::string key = FaceKey(path, pixelSize);
    if (auto it = atlases_.find(key); it != atlases_.end()) return it->second.get();
    TTF_Font* font = Open(path, pixelSize);
    TTF_Font* fallback = Open(FontPath(FontFamily::DejaVuSans, style), pixelSize);
    if (!font && !fallback) return nullptr;
    // When DejaVu Sans itself is asked for, both opens return the same face, and it is not listed
    // again as its own fallback.
    auto atlas =
        std::make_unique<GlyphAtlas>(font, fallback == font ? nullptr : fallback, pixelSize);
    return (atlases_[key] = std::move(atlas)).get();
}

// Works in two passes: the first splits the glyphs into lines with pen positions, the second
// measures the lines and emits the visible glyphs. `y` is the top of the line, not its baseline.
TextLayout LayoutText(GlyphAtlas& atlas, std::string_view text, float maxWidth, float lineSpacing) {
    TextLayout out;
    out.pixelSize = atlas.pixelSize();
    const std::vector<uint32_t> cps = DecodeUtf8(text);
    struct Item {
        uint32_t cp;
        const GlyphInfo* g;
        float x;  // pen position within its line
    };
    std::vector<std::vector<Item>> lines(1);
    float pen = 0;
    uint32_t prev = 0;
    size_t lastBreak = SIZE_MAX;  // index in the current line of the last space
    for (uint32_t cp : cps) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.emplace_back();
            pen = 0;
            prev = 0;
            lastBreak = SIZE_MAX;
            continue;
        }
        const GlyphInfo* g = atlas.Glyph(cp);
        if (!g) g = atlas.Glyph(0xfffd);
        if (!g) continue;
        if (prev) pen += float(atlas.Kerning(prev, cp));
        auto& line = lines.back();
        // Half a pixel of slack absorbs rounding. Spaces may hang over the edge, and a line takes
        // its first glyph however wide it is, so wrapping makes progress.
        if (maxWidth > 0 && !IsBreakable(cp) && pen + float(g->advance) > maxWidth + 0.5f &&
            !line.empty()) {
            // Wrap: move the word after the last space down; with no space, break here.
            std::vector<Item> carried;
            if (lastBreak != SIZE_MAX) {
                // With glyphs 10 wide and a limit of 40, "ab cd" overflows at "d". The "c" at 30
                // is carried down to 0, the space is dropped, and "d" lands at 10.
                carried.assign(line.begin() + std::ptrdiff_t(lastBreak) + 1, line.end());
                line.resize(lastBreak);
            } else {
                out.brokeWord = true;
            }
            while (!line.empty() && IsBreakable(line.back().cp)) line.pop_back();
            lines.emplace_back();
            auto& next = lines.back();
            const float shift = carried.empty() ? 0 : carried.front().x;
            for (Item it : carried) {
                it.x -= shift;
                next.push_back(it);
            }
            pen = next.empty() ? 0 : next.back().x + float(next.back().g->advance);
            lastBreak = SIZE_MAX;
        }
        auto& cur = lines.back();
        if (IsBreakable(cp)) {
            if (cur.empty() && lines.size() > 1 && maxWidth > 0)
                continue;  // no leading space on wrapped lines
            lastBreak = cur.size();
        }
        cur.push_back({cp, g, pen});
        pen += float(g->advance);
        prev = cp;
    }
    const float skip = float(atlas.lineSkip()) * lineSpacing;
    for (size_t li = 0; li < lines.size(); ++li) {
        // Trailing spaces do not widen a line, which matters for centred and right-aligned text;
        // inner spaces count through the position of the glyph after them.
        float w = 0;
        for (const Item& it : lines[li])
            if (!IsBreakable(it.cp)) w = std::max(w, it.x + float(it.g->advance));
        out.lineWidths.push_back(w);
        out.width = std::max(out.width, w);
        for (const Item& it : lines[li])
            if (it.g->width > 0)
                out.glyphs.push_back(
                    {it.x + float(it.g->offsetX), float(li) * skip, it.g, int(li)});
    }
    // Three lines with a skip of 30 and a height of 28 make 2 * 30 + 28 = 88. Empty text still has
    // one line and so the height of one.
    out.height = float(lines.size() - 1) * skip + float(atlas.height());
    return out;
}

}  // namespace hc::ui
