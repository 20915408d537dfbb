// The importer's budgets: small hostile pictures (built here, never stored large) fail to load
// with one line naming the file, the element and the budget, and never crash. Without the
// budgets these take minutes or gigabytes; with them the whole file runs in a fraction of a
// second (the speed itself is for benchmarks, not asserted here).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/vector/VectorArt.h"

namespace hc::vector {
namespace {

std::string Svg(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">" + body + "</svg>";
}

// Ten <use> of the level below, nine levels deep: 10^9 squares once expanded.
std::string UseBomb() {
    std::string defs = "<defs><rect id='l0' width='1' height='1'/>";
    for (int level = 1; level <= 9; ++level) {
        defs += "<g id='l" + std::to_string(level) + "'>";
        for (int k = 0; k < 10; ++k) defs += "<use href='#l" + std::to_string(level - 1) + "'/>";
        defs += "</g>";
    }
    return Svg(defs + "</defs><use href='#l9'/>");
}

std::string LongPath(size_t commands) {
    std::string d = "M0 0";
    d.reserve(commands * 6);
    for (size_t i = 0; i < commands; ++i) d += i % 2 ? "L1 2" : "L2 1";
    return Svg("<path id='long' d='" + d + "'/>");
}

std::string UseChain(int links) {
    std::string defs = "<defs><rect id='u0' width='1' height='1'/>";
    for (int i = 1; i <= links; ++i)
        defs +=
            "<g id='u" + std::to_string(i) + "'><use href='#u" + std::to_string(i - 1) + "'/></g>";
    return Svg(defs + "</defs><use href='#u" + std::to_string(links) + "'/>");
}

std::string NestedGroups(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) open += "<g>", close += "</g>";
    return open + "<rect width='1' height='1'/>" + close;
}

std::string DeepGroups(int depth) {
    return Svg(NestedGroups(depth));
}

// A 64 kB entity used in a hundred attributes: 6.4 MB of text from a 70 kB file.
std::string EntityFlood() {
    std::string doc = "<!DOCTYPE svg [<!ENTITY big \"" + std::string(64 << 10, 'x') + "\">]>";
    doc += "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>";
    for (int i = 0; i < 100; ++i) doc += "<g class='&big;'/>";
    return doc + "</svg>";
}

TEST(VectorBudget, EachHostilePictureFailsFastWithOneLineNamingFileElementAndBudget) {
    struct Case {
        const char* what;
        std::string svg;
        std::string element, budget;
    };
    const Case cases[] = {
        {"overflowing transforms",
         Svg("<g transform='scale(1e200)'><g transform='scale(1e200)'><g "
             "transform='scale(1e200)'><rect id='sq' width='10' height='10'/></g></g></g>"),
         "<g>", "number budget"},
        {"transforms that multiply past the coordinate bound",
         Svg("<g transform='scale(1e5)'><g transform='scale(1e5)'><g transform='scale(1e5)'>"
             "<rect id='sq' width='10' height='10'/></g></g></g>"),
         "<rect id=\"sq\">", "coordinate budget"},
        {"a number past double", Svg("<path id='big' d='M0 0L9.971e308 10L0 10z'/>"),
         "<path id=\"big\">", "number budget"},
        {"a long path", LongPath(1'000'000), "<path id=\"long\">", "path budget"},
        {"a <use> bomb", UseBomb(), "<use>", "expansion budget"},
        {"a chain of references", UseChain(40), "<use>", "reference depth budget"},
        {"groups nested deeply", DeepGroups(200), "", "nested too deeply"},
        {"a frame past the bound",
         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1e8 1e8'/>", "<svg>",
         "coordinate budget"},
        {"a selector that backtracks through deep groups",
         Svg("<style>x * * * * * * * * * * * * rect { fill: red }</style>" + NestedGroups(60)),
         "<svg>", "style budget"},
        {"an entity used over and over", EntityFlood(), "", "entity budget"},
        {"a stroke too wide",
         Svg("<g transform='scale(1e4)'><path id='w' d='M0 0h1' stroke='red' "
             "stroke-width='1e5'/></g>"),
         "<path id=\"w\">", "coordinate budget"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        VectorArt art = VectorArt::FromString(c.svg, "hostile.svg");
        const Mesh mesh = art.BuildMesh(0.01);
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(art.Ok());
        EXPECT_NE(art.Error().find(c.budget), std::string::npos) << art.Error();
        EXPECT_NE(art.Error().find(c.element), std::string::npos) << art.Error();
        EXPECT_TRUE(mesh.Empty());
        EXPECT_FALSE(art.HitTest({5, 5}));
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_TRUE(log.Contains("hostile.svg", LogLevel::Warning));
    }
}

TEST(VectorBudget, PicturesWithinTheBudgetsStillLoad) {
    LogCapture log;
    for (const std::string& svg :
         {LongPath(20'000), UseChain(10), DeepGroups(40),
          Svg("<g transform='scale(1e3)'><rect width='1e3' height='1e3'/></g>"),
          Svg("<path d='M0 0L1e-320 10L10 0z'/>")}) {
        VectorArt art = VectorArt::FromString(svg, "fine.svg");
        EXPECT_TRUE(art.Ok()) << art.Error();
    }
}

// A star whose long edges all cross each other: few points, quadratically many crossings.
// The tessellator refuses it on its crossing budget instead of running for minutes.
TEST(VectorBudget, ASelfCrossingStarDrawsAsNothingWithOneLine) {
    constexpr int kPoints = 2001, kStep = 1000;
    std::string d;
    for (int i = 0; i < kPoints; ++i) {
        const double a = 2 * M_PI * double(i * kStep % kPoints) / kPoints;
        d += (i ? " L" : "M") + std::to_string(50 + 45 * std::cos(a)) + " " +
             std::to_string(50 + 45 * std::sin(a));
    }
    LogCapture log;
    VectorArt art = VectorArt::FromString(Svg("<path d='" + d + "z'/>"), "star.svg");
    ASSERT_TRUE(art.Ok()) << art.Error();
    EXPECT_TRUE(art.BuildMesh(0.01).Empty());
    EXPECT_TRUE(art.BuildMesh(0.02).Empty());
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.Contains("crossing budget", LogLevel::Warning));
}

// Layers and gradient stops cost the renderer per frame: past their budgets a picture still
// draws, its further groups' opacity multiplied into their shapes, its further stops dropped.
TEST(VectorBudget, LayersAndGradientStopsPastTheirBudgetsDegradeWithOneLine) {
    std::string body = "<linearGradient id='g'>";
    for (int i = 0; i < 1000; ++i)
        body += "<stop offset='" + std::to_string(i / 1000.0) + "' stop-color='red'/>";
    body += "</linearGradient>";
    for (int i = 0; i < 1500; ++i)
        body +=
            "<g opacity='0.5'><rect width='1' height='1' fill='url(#g)'/><rect width='1' "
            "height='1'/></g>";
    LogCapture log;
    VectorArt art = VectorArt::FromString(Svg(body), "busy.svg");
    ASSERT_TRUE(art.Ok()) << art.Error();
    EXPECT_EQ(art.Groups().size(), budget::kMaxLayers);
    ASSERT_EQ(art.Shapes().size(), 3000u);
    EXPECT_FLOAT_EQ(art.Shapes().back().color.a, 0.5f);
    ASSERT_NE(art.Shapes().front().gradient, nullptr);
    EXPECT_EQ(art.Shapes().front().gradient->stops.size(), budget::kMaxGradientStops);
    EXPECT_TRUE(log.Contains("layer budget", LogLevel::Warning));
    EXPECT_EQ(log.Entries().size(), 2u);  // one line for the layers, one for the stops
}

// Thin strokes round tight bends, as drawing programs save them, bundle many overlapping pieces
// in one small place; the crossing pre-check tests such a bundle once instead of again in every
// quarter it reaches, and the picture draws (icon themes are installed by the test set-up).
TEST(VectorBudget, AThemeIconsThinStrokesStayWithinTheCrossingBudget) {
    const std::string file = "/usr/share/icons/Tango/scalable/actions/edit-delete.svg";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no icon theme here";
    LogCapture log;
    VectorArt art = VectorArt::FromFile(file);
    ASSERT_TRUE(art.Ok()) << art.Error();
    for (double tolerance : {0.125, 0.0625, 0.03125})
        EXPECT_FALSE(art.BuildMesh(tolerance).Empty());
    EXPECT_FALSE(log.Contains("crossing budget", LogLevel::Warning));
}

// A stroke that runs back and forth over itself lays its outline's edges on top of each other;
// they cross nothing, and the picture draws (the crossing test must not split the boxes along
// them without end).
TEST(VectorBudget, AStrokeOverItselfIsNotRefused) {
    std::string d = "M10 50";
    for (int i = 0; i < 30; ++i) d += i % 2 ? " L10 50" : " L90 50.001";
    LogCapture log;
    VectorArt art = VectorArt::FromString(
        Svg("<path d='" + d + "' fill='none' stroke='red' stroke-width='4'/>"), "back.svg");
    ASSERT_TRUE(art.Ok()) << art.Error();
    for (double tolerance : {0.25, 0.01}) {
        Mesh mesh = art.BuildMesh(tolerance);
        EXPECT_FALSE(mesh.Empty()) << tolerance;
        EXPECT_NEAR(mesh.bounds.Width(), 80, 0.1);  // butt caps, bevelled turns
    }
    EXPECT_TRUE(log.Entries().empty());
}

// Each tile of a pattern draws its content again: a pattern far finer than its shape is not
// drawn, said once, while the rest of the picture is.
TEST(VectorBudget, APatternOfTooManyTilesIsLeftOutWithOneLine) {
    LogCapture log;
    VectorArt art = VectorArt::FromString(
        Svg("<pattern id='p' width='0.001' height='0.001' patternUnits='userSpaceOnUse'>"
            "<rect width='0.0005' height='0.0005'/></pattern>"
            "<rect width='100' height='100' fill='url(#p)'/><rect width='10' height='10'/>"),
        "fine.svg");
    ASSERT_TRUE(art.Ok()) << art.Error();
    ASSERT_EQ(art.Shapes().size(), 1u);
    EXPECT_EQ(art.Shapes()[0].path.Bounds().maxX, 10);
    EXPECT_TRUE(log.Contains("tile budget", LogLevel::Warning));
    EXPECT_EQ(log.Entries().size(), 1u);
}

}  // namespace
}  // namespace hc::vector
