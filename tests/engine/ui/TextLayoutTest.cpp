// Text layout without a device: wrapping at spaces, breaking long words, fallback glyphs, UTF-8.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"

namespace hc::ui {
namespace {

GlyphAtlas* Atlas(int px = 32) {
    GlyphAtlas* a = FontLibrary::Instance().Atlas(FontFamily::Quicksand, FontStyle::Regular, px);
    return a;
}

std::vector<int> GlyphsPerLine(const TextLayout& l) {
    std::vector<int> n(l.lineWidths.size(), 0);
    for (const PlacedGlyph& g : l.glyphs) ++n[size_t(g.line)];
    return n;
}

TEST(TextLayoutTest, WrapsAtSpacesAndKeepsEveryLineInsideTheWidth) {
    GlyphAtlas* a = Atlas();
    if (!a) GTEST_SKIP() << "no fonts installed";
    const float word = LayoutText(*a, "under", 0, 1).width;
    const float maxWidth = word * 2.6f;
    // "under under under under": two words a line.
    const TextLayout l = LayoutText(*a, "under under under under", maxWidth, 1);
    ASSERT_EQ(l.lineWidths.size(), 2u);
    EXPECT_EQ(GlyphsPerLine(l), (std::vector<int>{10, 10}));
    for (const PlacedGlyph& g : l.glyphs) EXPECT_LE(g.x + float(g.glyph->width), maxWidth + 2);
    EXPECT_NEAR(l.lineWidths[0], l.lineWidths[1], 1);
    EXPECT_FALSE(l.brokeWord);
    // A word wider than the line breaks inside it, says so, and nothing is lost.
    const TextLayout tight = LayoutText(*a, "under", word * 0.6f, 1);
    EXPECT_GE(tight.lineWidths.size(), 2u);
    EXPECT_EQ(tight.glyphs.size(), 5u);
    EXPECT_TRUE(tight.brokeWord);
    // Explicit line breaks and line spacing.
    const TextLayout two = LayoutText(*a, "a\nb", 0, 1);
    const TextLayout spaced = LayoutText(*a, "a\nb", 0, 1.5f);
    EXPECT_EQ(two.lineWidths.size(), 2u);
    EXPECT_NEAR(spaced.height - two.height, 0.5f * float(a->lineSkip()), 1);
}

TEST(TextLayoutTest, MissingGlyphsComeFromTheFallbackAndBadBytesDoNotStopLayout) {
    GlyphAtlas* a = Atlas();
    if (!a) GTEST_SKIP() << "no fonts installed";
    // U+2605 BLACK STAR is not in Quicksand but is in DejaVu Sans.
    EXPECT_TRUE(a->UsesFallback(0x2605));
    EXPECT_NE(a->Glyph(0x2605), nullptr);
    EXPECT_EQ(DecodeUtf8("a\xff"
                         "b"),
              (std::vector<uint32_t>{'a', 0xfffd, 'b'}));
    EXPECT_EQ(DecodeUtf8("\xc3\xa9"), (std::vector<uint32_t>{0xe9}));
    const TextLayout l = LayoutText(*a, "ok \xe2\x98\x85 \xf0", 0, 1);
    EXPECT_GE(l.glyphs.size(), 3u);
    // A bigger pixel size is its own sharper atlas.
    EXPECT_NE(Atlas(64), a);
    EXPECT_GT(LayoutText(*Atlas(64), "ok", 0, 1).width, 1.8f * LayoutText(*a, "ok", 0, 1).width);
}

}  // namespace
}  // namespace hc::ui
