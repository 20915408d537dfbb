// Label: text in the element's rectangle, drawn from a glyph atlas rasterised at the size the
// text has on screen (so it is sharp at any canvas scale or zoom). Lays out again only when the
// text, the font, the size, the rectangle or the on-screen pixel size change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace hc::ui {

// A factor on every label's size for the whole process (larger text for reading comfort; 1 by
// default). Labels lay out again at once. A label whose enlarged text does not fit its rectangle
// shrinks towards its own size (or its minFontSize when it fits by best fit anyway), so a
// layout keeps its shape.
void SetTextScale(float scale);
float TextScale();

class Label : public Graphic {
public:
    Label() {
        color = Color::FromHex(0x2B2D42);
        raycastTarget = false;  // text rarely takes taps; buttons take them
    }

    std::string text;
    FontFamily font = FontFamily::Quicksand;
    FontStyle style = FontStyle::Regular;
    float fontSize = 48;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;
    float lineSpacing = 1;  // multiple of the font's line height
    // Shrink (down to minFontSize) until the text fits the rectangle.
    bool bestFit = false;
    float minFontSize = 12;

    // Size the text wants in canvas units: the widest line without wrapping, and the height
    // when wrapped to the current rectangle's width.
    float PreferredWidth();
    float PreferredHeight();
    // The font size used last (after best fit), in canvas units.
    float appliedFontSize() const { return appliedSize_; }
    // Bounds of the drawn glyphs in local space after the last layout (empty before).
    Rect TextBounds() const { return bounds_; }
    // The last layout's block was wider or taller than the rectangle, or the wrap had to cut a
    // word in two (false before any layout).
    bool overflowed() const { return overflowed_; }

    void DrawGraphic(UiPainter& painter) override;

private:
    struct Laid {
        TextLayout layout;
        GlyphAtlas* atlas = nullptr;
        float pixelsPerUnit = 1;
    };
    // Lays out for `pixelsPerUnit` on-screen pixels per canvas unit; false when no font opened.
    bool Layout(float pixelsPerUnit);
    GlyphAtlas* AtlasFor(float size, float pixelsPerUnit) const;

    // What the last layout was made from; a label lays out again when any of it changes.
    struct LayoutKey {
        std::string text;
        FontFamily font = FontFamily::Quicksand;
        FontStyle style = FontStyle::Regular;
        float fontSize = 0, lineSpacing = 0, minFontSize = 0, width = 0, height = 0, ppu = 0,
              textScale = 0;
        bool wordWrap = false, bestFit = false;
        bool operator==(const LayoutKey&) const = default;
    };
    // What the kept glyph quads were placed for (the layout by its count).
    struct GlyphsKey {
        uint64_t layout = 0;
        Rect rect;
        Color color;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float atlasWidth = 0, atlasHeight = 0;
        bool operator==(const GlyphsKey&) const = default;
    };

    Laid laid_;
    LayoutKey key_;
    uint64_t layouts_ = 0;  // layouts made so far
    std::optional<GlyphsKey> glyphsKey_;
    UiMesh glyphs_;
    float appliedSize_ = 0;
    float lastPpu_ = 0;
    bool overflowed_ = false;
    Rect bounds_;
};

}  // namespace hc::ui
