/*
 * Lays out text in screen pixels and draws it as textured quads in canvas units. DrawGraphic
 * measures the pixels per unit, has Layout choose an atlas and place the glyphs, then rebuilds the
 * quads if their key changed and hands the mesh to the painter. Two caches are chained: a new
 * layout raises layouts_, which is part of the quads' key, so the quads follow it. The preferred
 * sizes are measured afresh and leave both caches alone.
 */
#include "engine/ui/Label.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace hc::ui {

namespace {
float textScale = 1;
}

void SetTextScale(float scale) {
    // A zero, negative or non-finite factor falls back to 1.
    textScale = std::isfinite(scale) && scale > 0 ? scale : 1.f;
}

float TextScale() {
    return textScale;
}

GlyphAtlas* Label::AtlasFor(float size, float ppu) const {
    // Atlases are asked for in whole pixel sizes, at least 1: 48 units at 0.5 pixels per unit
    // gives 24.
    const int px = std::max(1, int(std::lround(size * ppu)));
    return FontLibrary::Instance().Atlas(font, style, px);
}

bool Label::Layout(float ppu) {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    LayoutKey key{text,    font,     style, fontSize,  lineSpacing, minFontSize,
                  r.width, r.height, ppu,   textScale, wordWrap,    bestFit};
    // A failed layout leaves the atlas null, so the same key tries the font again instead of
    // reporting success.
    if (key == key_ && laid_.atlas) return true;
    key_ = std::move(key);
    ++layouts_;
    laid_ = {};
    const float wrapPx = wordWrap ? r.width * ppu : 0;
    GlyphAtlas* atlas = AtlasFor(fontSize * textScale, ppu);
    if (!atlas) return false;
    TextLayout layout = LayoutText(*atlas, text, wrapPx, lineSpacing);
    // Fitting: inside the rectangle, and no word cut in two by the wrap.
    auto fits = [&](const TextLayout& l) {
        // Half a pixel of slack absorbs rounding in the measured sizes.
        return l.height <= r.height * ppu + 0.5f && l.width <= r.width * ppu + 0.5f && !l.brokeWord;
    };
    // Enlarged text gives way down to the label's own size; best fit goes further.
    const bool enlarged = textScale > 1;
    if ((bestFit || enlarged) && !fits(layout)) {
        const float floor = bestFit ? std::min(minFontSize, fontSize) : fontSize;
        // Binary search over pixel sizes; the top is one below the size that just failed. With
        // fontSize 48, minFontSize 12, best fit and one pixel per unit it covers 12 to 47: 29 is
        // tried first, and if it fits, 38 is next. The lowest size is the fallback even when it
        // does not fit either.
        int lo = std::max(1, int(std::lround(floor * ppu)));
        int hi = atlas->pixelSize() - 1;
        GlyphAtlas* best = FontLibrary::Instance().Atlas(font, style, lo);
        while (lo <= hi && best) {
            const int mid = (lo + hi) / 2;
            GlyphAtlas* a = FontLibrary::Instance().Atlas(font, style, mid);
            if (!a) break;
            TextLayout l = LayoutText(*a, text, wrapPx, lineSpacing);
            if (fits(l)) {
                best = a;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        if (best) {
            // Atlas and layout change together, because DrawGraphic divides the glyphs' atlas
            // positions by this atlas's size.
            atlas = best;
            layout = LayoutText(*atlas, text, wrapPx, lineSpacing);
        }
    }
    overflowed_ = !fits(layout);
    laid_.atlas = atlas;
    laid_.layout = std::move(layout);
    laid_.pixelsPerUnit = ppu;
    appliedSize_ = float(atlas->pixelSize()) / ppu;
    return true;
}

float Label::PreferredWidth() {
    // Before the first draw the screen scale is unknown, so one pixel per unit is assumed. Best
    // fit plays no part here, but the text scale does.
    const float ppu = lastPpu_ > 0 ? lastPpu_ : 1.f;
    GlyphAtlas* atlas = AtlasFor(fontSize * textScale, ppu);
    return atlas ? LayoutText(*atlas, text, 0, lineSpacing).width / ppu : 0;
}

float Label::PreferredHeight() {
    const float ppu = lastPpu_ > 0 ? lastPpu_ : 1.f;
    GlyphAtlas* atlas = AtlasFor(fontSize * textScale, ppu);
    const RectTransform* rt = rectTransform();
    const float wrap = wordWrap && rt ? rt->rect().width * ppu : 0;
    return atlas ? LayoutText(*atlas, text, wrap, lineSpacing).height / ppu : 0;
}

void Label::DrawGraphic(UiPainter& painter) {
    const RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    const DMat4 world = transform().DWorldMatrix();
    const float ppu = float(painter.context().PixelsPerUnit(world));
    if (!(ppu > 0) || !std::isfinite(ppu)) return;
    lastPpu_ = ppu;
    if (!Layout(ppu)) return;
    GlyphAtlas& atlas = *laid_.atlas;
    const TextLayout& l = laid_.layout;
    const Rect r = rt->rect();
    const int a = int(alignment);
    // Relies on TextAnchor listing upper, middle and lower rows, each left to right: value 5 is
    // row 1, column 2, the middle right.
    const int row = a / 3, col = a % 3;  // row 0 upper; col 0 left
    const float h = l.height / ppu;
    // For a rectangle from y = 0 to 100 and a block 40 high, the top lies at 100, 70 or 40.
    const float top = row == 0 ? r.y + r.height : row == 1 ? r.y + r.height / 2 + h / 2 : r.y + h;
    std::shared_ptr<Sprite> sheet = atlas.Snapshot();
    const render::TextureHandle texture = painter.context().TextureFor(*sheet);
    if (!texture) return;
    const float aw = float(atlas.width()), ah = float(atlas.atlasHeight());
    // Texture coordinates are fractions of the atlas, so a change in its size must rebuild the
    // quads even when the layout stands. Group alpha is not needed here, as UiMesh tracks it.
    const GlyphsKey now{layouts_, r, color, alignment, aw, ah};
    if (glyphsKey_ != now) {
        glyphsKey_ = now;
        std::vector<UiVertex>& tris = glyphs_.Edit();
        tris.clear();
        tris.reserve(l.glyphs.size() * 6);
        Vec2 lo(1e30f), hi(-1e30f);
        for (const PlacedGlyph& g : l.glyphs) {
            const float lw =
                size_t(g.line) < l.lineWidths.size() ? l.lineWidths[size_t(g.line)] / ppu : 0;
            // Each line is aligned by its own width, not by the block's.
            const float left = col == 0   ? r.x
                               : col == 1 ? r.x + (r.width - lw) / 2
                                          : r.x + r.width - lw;
            const GlyphInfo& gi = *g.glyph;
            const float x0 = left + g.x / ppu, x1 = x0 + float(gi.width) / ppu;
            // g.y counts pixels down from the block's top while local y runs up, so it is
            // subtracted.
            const float y1 = top - g.y / ppu, y0 = y1 - float(gi.height) / ppu;
            const float u0 = float(gi.atlasX) / aw, u1 = float(gi.atlasX + gi.width) / aw;
            const float v0 = float(gi.atlasY) / ah, v1 = float(gi.atlasY + gi.height) / ah;
            const UiVertex q[4] = {{{x0, y0}, {u0, v1}, color},
                                   {{x1, y0}, {u1, v1}, color},
                                   {{x1, y1}, {u1, v0}, color},
                                   {{x0, y1}, {u0, v0}, color}};
            for (int k : {0, 1, 2, 0, 2, 3}) tris.push_back(q[k]);
            lo = glm::min(lo, Vec2(x0, y0));
            hi = glm::max(hi, Vec2(x1, y1));
        }
        // Without glyphs, lo and hi still hold their inverted start values, so the bounds are set
        // to an empty rectangle.
        bounds_ = l.glyphs.empty() ? Rect{} : Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    painter.Triangles(world, glyphs_, texture);
}

}  // namespace hc::ui
