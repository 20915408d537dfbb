// Vector art import and meshing: path syntax, shapes, transforms, paint, fill rules, clips,
// strokes, levels of detail and bad input. Geometry is checked through the mesh's area and
// bounds, which any wrong point, rule or clip would change.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <thread>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/vector/VectorArt.h"
#include "tests/engine/vector/MeshArea.h"

namespace hc::vector {
namespace {

constexpr double kFine = 1e-4;

std::string Svg(const std::string& body, const std::string& viewBox = "0 0 100 100") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + viewBox + "\">" + body +
           "</svg>";
}

using testing::Area;

Mesh MeshOf(const std::string& body, double tol = kFine) {
    LogCapture quiet;
    VectorArt art = VectorArt::FromString(Svg(body));
    EXPECT_TRUE(art.Ok()) << art.Error();
    return art.BuildMesh(tol);
}

double PathArea(const std::string& d) {
    return Area(MeshOf("<path d=\"" + d + "\"/>"));
}

TEST(VectorPathData, AreasOfEveryCommandForm) {
    struct Case {
        const char* d;
        double area;
    };
    const Case cases[] = {
        {"M0 0H10V10H0Z", 100},
        {"m0 0 10 0 0 10-10 0z", 100},                    // implicit relative lines after m
        {"M0,0L10,0,10,10,0,10z", 100},                   // commas, implicit absolute lines
        {"M0 0h1e1v1E1h-10z", 100},                       // exponents
        {"M0 0h1.5.5v2H0z", 4},                           // "1.5.5" is 1.5 then .5
        {"M0 0Q5 10 10 0Z", 100.0 / 3},                   // parabolic segment: 2/3 base × height
        {"M0 5a5 5 0 1010 0a5 5 0 10-10 0z", 25 * M_PI},  // packed arc flags
        {"M0 5A5 5 0 0 1 10 5A5 5 0 0 1 0 5z", 25 * M_PI},
        {"M0 0a1 1 0 00 2 0z", M_PI / 2},               // "00" flags then the end point
        {"M0 0A1 1 0 0 0 10 0z", 25 * M_PI / 2},        // radii too small are scaled up
        {"M0 0L10 0L10 10L0 10Z M20 20h5v5h-5z", 125},  // two subpaths
        {"M0 0h10v10h-10z l5 0 0 5z", 100},  // after z, drawing restarts at the subpath start
    };
    for (const Case& c : cases) EXPECT_NEAR(PathArea(c.d), c.area, 1e-2) << c.d;
}

TEST(VectorPathData, ShorthandsReflectTheLastControlPoint) {
    const std::pair<const char*, const char*> same[] = {
        {"M0 0C0 10 10 10 10 0S20 -10 20 0z", "M0 0C0 10 10 10 10 0C10 -10 20 -10 20 0z"},
        {"M0 0c0 10 10 10 10 0s10-10 10 0z", "M0 0C0 10 10 10 10 0C10 -10 20 -10 20 0z"},
        {"M0 0Q5 10 10 0T20 0z", "M0 0Q5 10 10 0Q15 -10 20 0z"},
        {"M0 0L10 0S20 10 20 0z", "M0 0L10 0C10 0 20 10 20 0z"},  // S after a line: no reflection
    };
    for (auto [shorthand, longhand] : same) {
        Mesh a = MeshOf(std::string("<path d=\"") + shorthand + "\"/>");
        Mesh b = MeshOf(std::string("<path d=\"") + longhand + "\"/>");
        EXPECT_NEAR(Area(a), Area(b), 1e-3) << shorthand;
        EXPECT_NEAR(a.bounds.minY, b.bounds.minY, 1e-4) << shorthand;
        EXPECT_NEAR(a.bounds.maxY, b.bounds.maxY, 1e-4) << shorthand;
    }
}

TEST(VectorPathData, AnErrorKeepsWhatCameBefore) {
    LogCapture log;
    VectorArt art = VectorArt::FromString(Svg("<path d=\"M0 0h10v10h-10z M20 20 L 30 x 40\"/>"));
    ASSERT_TRUE(art.Ok());
    EXPECT_NEAR(Area(art.BuildMesh(kFine)), 100, 1e-6);
    EXPECT_TRUE(log.Contains("path data", LogLevel::Warning));
}

TEST(VectorShapes, BasicShapesHaveTheirAreas) {
    struct Case {
        const char* element;
        double area;
    };
    const Case cases[] = {
        {"<circle cx='50' cy='50' r='10'/>", 100 * M_PI},
        {"<ellipse cx='50' cy='50' rx='20' ry='10'/>", 200 * M_PI},
        {"<ellipse cx='50' cy='50' rx='10'/>", 100 * M_PI},  // ry falls back to rx
        {"<rect x='10' y='10' width='20' height='10'/>", 200},
        {"<rect width='20' height='20' rx='5'/>", 400 - 25 * (4 - M_PI)},
        {"<rect width='20' height='20' ry='50'/>", 100 * M_PI},  // radii clamp to half the size
        {"<polygon points='0,0 10,0 10,10'/>", 50},
        {"<polyline points='0 0 10 0 10 10 5'/>", 50},  // filled as if closed; odd number dropped
        {"<line x1='0' y1='0' x2='10' y2='10'/>", 0},   // lines have no fill
        {"<circle r='-1'/><rect width='0' height='5'/>", 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(Area(MeshOf(c.element)), c.area, 2e-2) << c.element;
}

TEST(VectorShapes, TransformsPlaceTheGeometry) {
    struct Case {
        const char* transform;
        Rect bounds;
    };
    // A 10 × 10 square at the origin under each transform.
    const Case cases[] = {
        {"translate(5 7)", {5, 7, 15, 17}},
        {"translate(5)", {5, 0, 15, 10}},
        {"scale(2)", {0, 0, 20, 20}},
        {"scale(2,3)", {0, 0, 20, 30}},
        {"rotate(90)", {-10, 0, 0, 10}},
        {"rotate(180 10 10)", {10, 10, 20, 20}},
        {"skewX(45)", {0, 0, 20, 10}},
        {"skewY(45)", {0, 0, 10, 20}},
        {"matrix(1 0 0 1 3 4)", {3, 4, 13, 14}},
        {"translate(10,0) scale(2)", {10, 0, 30, 20}},  // applied right to left
        {"scale(2),translate(10,0)", {20, 0, 40, 20}},
    };
    for (const Case& c : cases) {
        Mesh m =
            MeshOf(std::string("<rect width='10' height='10' transform='") + c.transform + "'/>");
        EXPECT_NEAR(m.bounds.minX, c.bounds.minX, 1e-4) << c.transform;
        EXPECT_NEAR(m.bounds.minY, c.bounds.minY, 1e-4) << c.transform;
        EXPECT_NEAR(m.bounds.maxX, c.bounds.maxX, 1e-4) << c.transform;
        EXPECT_NEAR(m.bounds.maxY, c.bounds.maxY, 1e-4) << c.transform;
    }
    // Groups compose with their children.
    Mesh nested = MeshOf(
        "<g transform='translate(10 0)'><g transform='scale(2)'><rect width='1' "
        "height='1'/></g></g>");
    EXPECT_NEAR(nested.bounds.minX, 10, 1e-6);
    EXPECT_NEAR(nested.bounds.maxX, 12, 1e-6);
}

TEST(VectorPaint, ColoursOpacityAndStyleAttributes) {
    struct Case {
        const char* attributes;
        Color color;
    };
    const Case cases[] = {
        {"", {0, 0, 0, 1}},  // black by default
        {"fill='red'", {1, 0, 0, 1}},
        {"fill='LightGoldenRodYellow'", {250 / 255.f, 250 / 255.f, 210 / 255.f, 1}},
        {"fill='#0f0'", {0, 1, 0, 1}},
        {"fill='#FFCC4D'", {1, 204 / 255.f, 77 / 255.f, 1}},
        {"fill='rgb(255, 0, 51)'", {1, 0, 0.2f, 1}},
        {"fill='rgb(100%,50%,0%)'", {1, 0.5f, 0, 1}},
        {"fill='blue' fill-opacity='0.5'", {0, 0, 1, 0.5f}},
        {"fill='blue' opacity='0.5' fill-opacity='0.5'", {0, 0, 1, 0.25f}},
        {"fill='red' style='fill: #00f; fill-opacity:.5'", {0, 0, 1, 0.5f}},  // style wins
        {"color='#0f0' fill='currentColor'", {0, 1, 0, 1}},
        {"fill='url(#nothing) yellow'", {1, 1, 0, 1}},  // paint fallback
    };
    for (const Case& c : cases) {
        LogCapture quiet;
        VectorArt art = VectorArt::FromString(
            Svg(std::string("<rect width='1' height='1' ") + c.attributes + "/>"));
        ASSERT_EQ(art.Shapes().size(), 1u) << c.attributes;
        const Color& got = art.Shapes()[0].color;
        EXPECT_NEAR(got.r, c.color.r, 1e-3) << c.attributes;
        EXPECT_NEAR(got.g, c.color.g, 1e-3) << c.attributes;
        EXPECT_NEAR(got.b, c.color.b, 1e-3) << c.attributes;
        EXPECT_NEAR(got.a, c.color.a, 1e-3) << c.attributes;
    }
    // Unpainted and invisible things make no shapes.
    for (const char* body : {"<rect width='1' height='1' fill='none'/>",
                             "<g opacity='0'><rect width='1' height='1'/></g>",
                             "<g style='display:none'><rect width='1' height='1'/></g>",
                             "<rect width='1' height='1' visibility='hidden'/>"})
        EXPECT_TRUE(VectorArt::FromString(Svg(body)).Shapes().empty()) << body;
}

TEST(VectorPaint, InheritanceAndGroupOpacity) {
    VectorArt fromRoot = VectorArt::FromString(
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 9 9' fill='none' stroke='red'><rect "
        "width='1' height='1'/></svg>");
    ASSERT_EQ(fromRoot.Shapes().size(), 1u);
    EXPECT_TRUE(fromRoot.Shapes()[0].isStroke);

    VectorArt art = VectorArt::FromString(
        Svg("<g fill='red' opacity='0.5'><g opacity='0.5'><rect width='1' height='1'/></g>"
            "<rect width='1' height='1' fill='inherit'/></g>"));
    // The inner group holds one shape, whose own alpha stands for it; the outer one holds two,
    // which are composited together as one layer.
    ASSERT_EQ(art.Shapes().size(), 2u);
    EXPECT_EQ(art.Shapes()[0].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(art.Shapes()[1].color, (Color{1, 0, 0, 1}));
    ASSERT_EQ(art.Groups().size(), 1u);
    EXPECT_EQ(art.Groups()[0].begin, 0u);
    EXPECT_EQ(art.Groups()[0].end, 2u);
    EXPECT_FALSE(art.Groups()[0].HasMask());
    EXPECT_FLOAT_EQ(art.Groups()[0].opacity, 0.5f);

    // Parts of a group that lie apart take its opacity each, with no layer; parts that overlap
    // (here an element's fill and its stroke) keep it.
    VectorArt apart = VectorArt::FromString(
        Svg("<g opacity='0.5'><rect width='10' height='10'/><g opacity='0.5'><rect x='20' "
            "width='10' height='10'/><rect x='25' width='10' height='10'/></g></g>"
            "<rect x='50' width='10' height='10' stroke='red' opacity='0.5'/>"));
    ASSERT_EQ(apart.Shapes().size(), 5u);
    EXPECT_FLOAT_EQ(apart.Shapes()[0].color.a, 0.5f);
    ASSERT_EQ(apart.Groups().size(), 2u);
    EXPECT_EQ(apart.Groups()[0].begin, 1u);  // the inner pair overlaps: a layer, at a quarter
    EXPECT_FLOAT_EQ(apart.Groups()[0].opacity, 0.25f);
    EXPECT_EQ(apart.Groups()[1].begin, 3u);  // fill and stroke of one element
    EXPECT_EQ(apart.Groups()[1].end, 5u);

    // The root's own opacity counts too.
    VectorArt faded = VectorArt::FromString(
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 9 9' opacity='0.5'><rect "
        "width='1' height='1'/></svg>");
    ASSERT_EQ(faded.Shapes().size(), 1u);
    EXPECT_FLOAT_EQ(faded.Shapes()[0].color.a, 0.5f);
}

TEST(VectorMesh, VertexColoursArePremultiplied) {
    Mesh m = MeshOf("<rect width='1' height='1' fill='#ff0000' fill-opacity='0.5'/>");
    ASSERT_FALSE(m.vertices.empty());
    EXPECT_EQ(m.vertices[0].rgba, render::PackRgba(128, 0, 0, 128));
}

TEST(VectorFill, RulesDecideHoles) {
    // Two squares wound the same way: the inner one is a hole only under even-odd.
    const std::string d = "M0 0h30v30h-30z M10 10h10v10h-10z";
    const std::string reversed = "M0 0h30v30h-30z M10 10v10h10v-10z";
    struct Case {
        std::string path;
        const char* rule;
        double area;
        bool centreHit;
    };
    const Case cases[] = {
        {d, "nonzero", 900, true},
        {d, "evenodd", 800, false},
        {reversed, "nonzero", 800, false},
        {reversed, "evenodd", 800, false},
    };
    for (const Case& c : cases) {
        VectorArt art = VectorArt::FromString(
            Svg("<path fill-rule='" + std::string(c.rule) + "' d='" + c.path + "'/>"));
        Mesh m = art.BuildMesh(kFine);
        EXPECT_NEAR(Area(m), c.area, 1e-6) << c.rule << " " << c.path;
        EXPECT_EQ(art.HitTest({15, 15}), c.centreHit) << c.rule << " " << c.path;
        EXPECT_EQ(m.Contains({15, 15}), c.centreHit) << c.rule << " " << c.path;
        EXPECT_TRUE(art.HitTest({5, 5}));
        EXPECT_FALSE(art.HitTest({35, 5}));
    }
    // Self-intersecting bow tie: GLU adds the crossing point; both lobes fill.
    EXPECT_NEAR(PathArea("M0 0L10 10L10 0L0 10z"), 50, 1e-6);
}

TEST(VectorClip, ClipPathsCutShapesAndHits) {
    const std::string defs =
        "<defs><clipPath id='c'><rect x='0' y='0' width='50' height='100'/></clipPath>"
        "<clipPath id='two'><rect width='10' height='10'/><rect x='40' width='10' "
        "height='10'/></clipPath>"
        "<clipPath id='eo'><path clip-rule='evenodd' d='M0 0h20v20h-20z M5 "
        "5h10v10h-10z'/></clipPath>"
        "<clipPath id='moved' transform='translate(50 0)'><rect width='10' "
        "height='10'/></clipPath></defs>";
    struct Case {
        std::string body;
        double area;
        Point in, out;
    };
    const Case cases[] = {
        {"<circle cx='50' cy='50' r='20' clip-path='url(#c)'/>", 200 * M_PI, {40, 50}, {60, 50}},
        {"<g clip-path='url(#c)'><rect width='100' height='100'/></g>", 5000, {10, 10}, {60, 10}},
        {"<rect width='100' height='100' clip-path='url(#two)'/>", 200, {45, 5}, {25, 5}},
        {"<rect width='100' height='100' clip-path='url(#eo)'/>", 300, {2, 2}, {10, 10}},
        {"<rect width='100' height='100' clip-path='url(#moved)'/>", 100, {55, 5}, {5, 5}},
        // Clip coordinates follow the element's own transform.
        {"<rect width='50' height='50' transform='scale(2)' clip-path='url(#two)'/>",
         800,
         {85, 15},
         {50, 15}},
        // Nested clips intersect.
        {"<g clip-path='url(#c)'><rect width='100' height='100' clip-path='url(#moved)'/></g>",
         0,
         {-1, -1},
         {55, 5}},
    };
    for (const Case& c : cases) {
        LogCapture quiet;
        VectorArt art = VectorArt::FromString(Svg(defs + c.body));
        Mesh m = art.BuildMesh(kFine);
        EXPECT_NEAR(Area(m), c.area, 0.05) << c.body;
        if (c.in.x >= 0) {
            EXPECT_TRUE(art.HitTest(c.in)) << c.body;
        }
        EXPECT_FALSE(art.HitTest(c.out)) << c.body;
    }
}

TEST(VectorStroke, WidthCapsAndJoins) {
    struct Case {
        const char* body;
        double area;
    };
    const Case cases[] = {
        {"<line x1='0' y1='0' x2='10' y2='0' stroke='red' stroke-width='2'/>", 20},
        {"<line x1='0' y1='0' x2='10' y2='0' stroke='red' stroke-width='2' "
         "stroke-linecap='square'/>",
         24},
        {"<line x1='0' y1='0' x2='10' y2='0' stroke='red' stroke-width='2' "
         "stroke-linecap='round'/>",
         20 + M_PI},
        // A closed square outline: 14² − 6².
        {"<rect x='2' y='2' width='10' height='10' fill='none' stroke='#000' stroke-width='4'/>",
         160},
        // A right angle: the miter fills the corner square, a bevel half of it, round a quarter
        // disc.
        {"<path d='M0 0H10V10' fill='none' stroke='#000' stroke-width='2'/>", 40},
        {"<path d='M0 0H10V10' fill='none' stroke='#000' stroke-width='2' "
         "stroke-linejoin='bevel'/>",
         39.5},
        {"<path d='M0 0H10V10' fill='none' stroke='#000' stroke-width='2' "
         "stroke-linejoin='round'/>",
         39 + M_PI / 4},
        {"<path d='M0 0H10V10' fill='none' stroke='#000' stroke-width='2' stroke-miterlimit='1'/>",
         39.5},
        {"<line x1='0' y1='0' x2='10' y2='0' stroke='red' stroke-width='1' transform='scale(2)'/>",
         40},
    };
    for (const Case& c : cases) EXPECT_NEAR(Area(MeshOf(c.body)), c.area, 1e-2) << c.body;
    // Fill first, then stroke, as two shapes.
    VectorArt both = VectorArt::FromString(Svg("<circle r='5' fill='red' stroke='blue'/>"));
    ASSERT_EQ(both.Shapes().size(), 2u);
    EXPECT_FALSE(both.Shapes()[0].isStroke);
    EXPECT_TRUE(both.Shapes()[1].isStroke);
    EXPECT_EQ(both.ShapeAt({5, 0}), 1);
    EXPECT_EQ(both.ShapeAt({0, 0}), 0);
}

TEST(VectorDocument, UseDefsAndFrame) {
    VectorArt art = VectorArt::FromString(
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
        "width='72' height='72' viewBox='0 0 36 36'>"
        "<defs><rect id='r' width='2' height='2' fill='red'/></defs>"
        "<use xlink:href='#r' x='10' y='10'/><use href='#r' transform='translate(20 0)' "
        "fill='blue'/></svg>");
    ASSERT_TRUE(art.Ok());
    EXPECT_EQ(art.ViewBox().Width(), 36);  // art units are viewBox units, whatever the size
    ASSERT_EQ(art.Shapes().size(), 2u);
    EXPECT_TRUE(art.HitTest({11, 11}));
    EXPECT_TRUE(art.HitTest({21, 1}));
    EXPECT_FALSE(art.HitTest({1, 1}));                      // defs do not paint where they stand
    EXPECT_EQ(art.Shapes()[1].color, (Color{1, 0, 0, 1}));  // the element's own fill wins

    VectorArt sized =
        VectorArt::FromString("<svg xmlns='http://www.w3.org/2000/svg' width='20pt' height='30'/>");
    EXPECT_NEAR(sized.ViewBox().Width(), 80.0 / 3, 1e-9);
    EXPECT_EQ(sized.ViewBox().Height(), 30);
}

TEST(VectorDocument, UnsupportedElementsAreSkippedWithOneLineEach) {
    LogCapture log;
    VectorArt art = VectorArt::FromString(Svg("<text x='1'>hi</text><text>again</text><image "
                                              "href='a.png'/><rect width='1' height='1'/>"),
                                          "skips.svg");
    ASSERT_TRUE(art.Ok());
    EXPECT_EQ(art.Shapes().size(), 1u);
    size_t textLines = 0;
    for (const LogEntry& e : log.Entries())
        textLines += e.message.find("<text>") != std::string::npos;
    EXPECT_EQ(textLines, 1u);
    EXPECT_TRUE(log.Contains("skips.svg: skipped <text> (2 times)", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("skipped <image>", LogLevel::Warning));
}

TEST(VectorDocument, SelfReferencesDoNotLoop) {
    LogCapture quiet;
    VectorArt art = VectorArt::FromString(
        Svg("<g id='a'><use href='#a'/><rect width='1' height='1'/></g>"
            "<clipPath id='c' clip-path='url(#c)'><rect width='5' height='5'/></clipPath>"
            "<rect width='10' height='10' clip-path='url(#c)'/>"));
    EXPECT_TRUE(art.Ok());
    art.BuildMesh(0.01);
}

TEST(VectorDocument, BadInputFailsWithAMessage) {
    const char* bad[] = {
        "",
        "not xml at all",
        "<svg",
        "<svg viewBox='0 0 10 10'><path d='M0 0h5'/>",  // never closed
        "<svg><g></svg>",
        "<html></html>",
        "<svg a=1></svg>",
        "<svg><!-- unterminated </svg>",
        "\xff\xfe\x00<\x00s\x00v\x00g",
    };
    for (const char* text : bad) {
        LogCapture log;
        VectorArt art = VectorArt::FromString(std::string_view(text), "bad.svg");
        EXPECT_FALSE(art.Ok()) << text;
        EXPECT_FALSE(art.Error().empty()) << text;
        EXPECT_TRUE(log.Contains("bad.svg", LogLevel::Warning)) << text;
        EXPECT_TRUE(art.MeshForLod(0)->Empty());
        EXPECT_FALSE(art.HitTest({0, 0}));
    }
    LogCapture log;
    VectorArt missing = VectorArt::FromFile("/nonexistent/art.svg");
    EXPECT_FALSE(missing.Ok());
    EXPECT_TRUE(log.Contains("/nonexistent/art.svg", LogLevel::Warning));
}

TEST(VectorDocument, TruncatedAndMutatedFilesNeverCrash) {
    const std::string good =
        Svg("<defs><clipPath id='a'><path d='M0 0h36v36H0z'/></clipPath></defs>"
            "<g clip-path='url(#a)' transform='rotate(30 18 18)'><path fill='#2b87c7' d='M36 32c0 "
            "4-4 4-4 4H4c-4 0-4-4-4-4V4c0-4 "
            "4-4 4-4h28s4 0 4 4z'/><circle cx='18' cy='18' r='5' stroke='#fff' stroke-width='1' "
            "stroke-linejoin='round'/>"
            "<path d='m5.1 13.01 1.46 1.65a.43.43 0 0 0-.08.65Zq1 2 3 4t5 5'/></g>",
            "0 0 36 36");
    LogCapture quiet;
    for (size_t n = 0; n < good.size(); ++n)
        VectorArt::FromString(good.substr(0, n)).BuildMesh(0.05);
    std::mt19937 rng(7);
    const char alphabet[] = "<>/=\"' MmLlCcAaZz0123456789.-e,#()";
    for (int round = 0; round < 400; ++round) {
        std::string s = good;
        for (int k = 0; k < 6; ++k) s[rng() % s.size()] = alphabet[rng() % (sizeof alphabet - 1)];
        VectorArt art = VectorArt::FromString(s);
        art.BuildMesh(0.05);
        art.HitTest({18, 18});
    }
}

// Edges used by one triangle only: the outline of the filled area.
std::vector<std::pair<Point, Point>> BoundaryEdges(const Mesh& m) {
    std::map<std::pair<uint32_t, uint32_t>, int> count;
    for (size_t i = 0; i < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            uint32_t a = m.indices[i + k], b = m.indices[i + (k + 1) % 3];
            ++count[{std::min(a, b), std::max(a, b)}];
        }
    std::vector<std::pair<Point, Point>> out;
    for (auto [edge, n] : count)
        if (n == 1)
            out.push_back({{m.vertices[edge.first].x, m.vertices[edge.first].y},
                           {m.vertices[edge.second].x, m.vertices[edge.second].y}});
    return out;
}

TEST(VectorLod, EachLevelStaysWithinAQuarterPixel) {
    EXPECT_EQ(LodForScale(1), 0);
    EXPECT_EQ(LodForScale(1.5), 1);
    EXPECT_EQ(LodForScale(2), 1);
    EXPECT_EQ(LodForScale(0.3), -1);
    EXPECT_EQ(LodForScale(16384), 14);
    EXPECT_EQ(LodForScale(0), kMinLod);
    EXPECT_EQ(LodForScale(1e30), kMaxLod);

    // A circle and a rotated ellipse: the outline's chords may leave the curve by at most the
    // level's tolerance, and every outline point lies on the curve.
    VectorArt art = VectorArt::FromString(Svg("<circle cx='50' cy='50' r='40'/>"));
    size_t previous = 0;
    for (int lod : {-2, 0, 3, 8}) {
        double tol = ToleranceForLod(lod);
        auto mesh = art.MeshForLod(lod);
        EXPECT_GT(mesh->TriangleCount(), previous) << lod;
        previous = mesh->TriangleCount();
        double worst = 0;
        for (auto [a, b] : BoundaryEdges(*mesh)) {
            Point mid = (a + b) / 2.0;
            worst = std::max(worst, 40 - std::hypot(mid.x - 50, mid.y - 50));
            EXPECT_NEAR(std::hypot(a.x - 50, a.y - 50), 40, 1e-4);
        }
        EXPECT_LE(worst, tol * 1.01) << lod;
        EXPECT_GT(worst, tol / 8) << "level " << lod << " is needlessly fine";
    }
    EXPECT_EQ(art.MeshForLod(3), art.MeshForLod(3));  // cached
    EXPECT_EQ(art.MeshForScale(7.9), art.MeshForLod(3));
}

TEST(VectorLod, CubicsStayWithinTolerance) {
    const double tol = 0.01;
    VectorArt art = VectorArt::FromString(Svg("<path d='M10 90C20 -40 90 50 90 90z'/>"));
    Mesh m = art.BuildMesh(tol);
    auto edges = BoundaryEdges(m);
    // Every point of the true curve is within tolerance of the outline.
    double worst = 0;
    for (int i = 0; i <= 2000; ++i) {
        double t = i / 2000.0, u = 1 - t;
        Point p = u * u * u * Point(10, 90) + 3 * u * u * t * Point(20, -40) +
                  3 * u * t * t * Point(90, 50) + t * t * t * Point(90, 90);
        double best = 1e9;
        for (auto [a, b] : edges) {
            Point ab = b - a;
            double s = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0, 1.0);
            best = std::min(best, glm::length(p - (a + s * ab)));
        }
        worst = std::max(worst, best);
    }
    EXPECT_LE(worst, tol * 1.01);
}

TEST(VectorMesh, CleanTrianglesOnly) {
    // Repeated points, a closing duplicate, a zero-area spike and a degenerate subpath.
    Mesh m = MeshOf(
        "<path d='M0 0L0 0L10 0L10 0L10 10L0 10L0 0Z M20 20L30 30L20 20Z M50 50L60 50L70 50Z'/>");
    EXPECT_NEAR(Area(m), 100, 1e-9);
    std::vector<bool> used(m.vertices.size());
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                   &c = m.vertices[m.indices[i + 2]];
        EXPECT_NE((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f);
        for (int k = 0; k < 3; ++k) used[m.indices[i + k]] = true;
    }
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
    EXPECT_EQ(m.bounds.maxX, 10);
}

TEST(VectorHit, TopmostShapeAndSilhouette) {
    VectorArt art =
        VectorArt::FromString(Svg("<rect width='20' height='20' fill='red'/><circle cx='20' "
                                  "cy='20' r='10' fill='#00f' fill-opacity='.5'/>"));
    EXPECT_EQ(art.ShapeAt({5, 5}), 0);
    EXPECT_EQ(art.ShapeAt({19, 19}), 1);
    EXPECT_EQ(art.ShapeAt({29, 20}), 1);
    EXPECT_EQ(art.ShapeAt({29, 29}), -1);  // inside the circle's box, outside the circle

    // One layer covering the union, one colour, no overlaps to show through.
    Mesh s = art.BuildSilhouette(kFine, {0, 1, 0, 1});
    EXPECT_NEAR(Area(s), 400 + 75 * M_PI, 0.01);
    for (const auto& v : s.vertices) EXPECT_EQ(v.rgba, render::PackRgba(0, 255, 0, 255));
    EXPECT_EQ(art.SilhouetteForLod(2), art.SilhouetteForLod(2));
}

TEST(VectorLod, ParallelRequestsShareOneMesh) {
    VectorArt art =
        VectorArt::FromString(Svg("<circle cx='50' cy='50' r='40'/><rect width='5' height='5'/>"));
    std::vector<std::shared_ptr<const Mesh>> got(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            got[i] = art.MeshForLod(4);
            art.HitTest({50, 50});
            art.BuildMesh(0.001 * (i + 1));  // each thread's own tessellator
        });
    for (auto& t : threads) t.join();
    for (auto& m : got) EXPECT_EQ(m, got[0]);
}

}  // namespace
}  // namespace hc::vector

// ---- gradients, group layers and masks ----------------------------------------------------

namespace hc::vector {
namespace {

TEST(VectorGradient, PlacedOnTheShapeWithHrefTransformAndUnits) {
    LogCapture quiet;
    VectorArt art = VectorArt::FromString(Svg(
        "<linearGradient id='stops'><stop offset='0' stop-color='red'/>"
        "<stop offset='0.2' stop-color='lime' stop-opacity='0.5'/>"
        "<stop offset='0.1' stop-color='blue'/></linearGradient>"
        // Box units (the default), the stops from the gradient it names.
        "<linearGradient id='box' href='#stops'/>"
        // User units and a transform, inherited along the chain; spread from the first.
        "<linearGradient id='user' href='#mid' spreadMethod='reflect'/>"
        "<linearGradient id='mid' xlink:href='#stops' gradientUnits='userSpaceOnUse' x1='0' "
        "x2='10' gradientTransform='translate(5 0)'/>"
        "<radialGradient id='focal' href='#stops' cx='0.5' cy='0.5' r='0.5' fx='0.25' fy='0.5'/>"
        "<linearGradient id='one'><stop stop-color='#00f'/></linearGradient>"
        "<linearGradient id='none'/>"
        "<rect x='10' y='0' width='20' height='10' fill='url(#box)'/>"
        "<rect width='50' height='10' fill='url(#user)' fill-opacity='0.5'/>"
        "<rect x='20' y='20' width='40' height='20' fill='url(#focal)'/>"
        "<rect width='10' height='10' fill='url(#one)'/>"
        "<rect width='10' height='10' fill='url(#none)'/>"));
    ASSERT_TRUE(art.Ok()) << art.Error();
    ASSERT_EQ(art.Shapes().size(), 4u);  // the gradient without stops paints nothing
    const Gradient* box = art.Shapes()[0].gradient.get();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->Map({10, 5}).x, 0, 1e-9);
    EXPECT_NEAR(box->Map({30, 5}).x, 1, 1e-9);
    EXPECT_NEAR(box->Map({20, 0}).x, 0.5, 1e-9);
    // Offsets never go back; stop opacity stays with its stop.
    ASSERT_EQ(box->stops.size(), 3u);
    EXPECT_DOUBLE_EQ(box->stops[2].offset, 0.2);
    EXPECT_FLOAT_EQ(box->stops[1].color.a, 0.5f);
    EXPECT_EQ(box->At(0.25), (Color{0, 0, 1, 1}));  // past the two stops at 0.2
    EXPECT_EQ(box->At(-1), (Color{1, 0, 0, 1}));

    const Shape& user = art.Shapes()[1];
    ASSERT_NE(user.gradient, nullptr);
    EXPECT_EQ(user.gradient->spread, Gradient::Spread::Reflect);
    EXPECT_NEAR(user.gradient->Map({5, 3}).x, 0, 1e-9);
    EXPECT_NEAR(user.gradient->Map({15, 3}).x, 1, 1e-9);
    EXPECT_FLOAT_EQ(user.color.a, 0.5f);  // fill-opacity multiplies the gradient

    const Gradient* focal = art.Shapes()[2].gradient.get();
    ASSERT_NE(focal, nullptr);
    EXPECT_EQ(focal->kind, Gradient::Kind::Radial);
    // The box's centre is the circle's, its right edge on the circle; the focal point halfway
    // to the left edge.
    EXPECT_NEAR(glm::length(focal->Map({40, 30})), 0, 1e-9);
    EXPECT_NEAR(glm::length(focal->Map({60, 30})), 1, 1e-9);
    EXPECT_NEAR(focal->focal.x, -0.5, 1e-9);

    // A single stop is a plain colour.
    EXPECT_EQ(art.Shapes()[3].gradient, nullptr);
    EXPECT_EQ(art.Shapes()[3].color, (Color{0, 0, 1, 1}));
}

TEST(VectorGroups, MasksAreLayersWhoseContentIsNeitherSeenNorHit) {
    LogCapture quiet;
    VectorArt art = VectorArt::FromString(
        Svg("<mask id='m' style='mask-type:alpha'><rect width='50' height='100' fill='#fff'/>"
            "</mask>"
            "<g mask='url(#m)' opacity='0.5'><rect width='100' height='100' fill='red'/></g>"
            "<rect width='10' height='10' fill='blue' mask='url(#missing)'/>"
            "<rect width='10' height='10' fill='blue' opacity='0'/>"));
    ASSERT_TRUE(art.Ok()) << art.Error();
    ASSERT_EQ(art.Shapes().size(), 3u);
    ASSERT_EQ(art.Groups().size(), 1u);
    const Group& g = art.Groups()[0];
    EXPECT_EQ(g.begin, 0u);
    EXPECT_EQ(g.end, 1u);
    EXPECT_EQ(g.maskEnd, 2u);
    EXPECT_FALSE(g.luminance);
    EXPECT_FLOAT_EQ(g.opacity, 0.5f);
    EXPECT_TRUE(art.Shapes()[1].mask);
    // The mask's rectangle is not part of the picture: hits fall through to the content.
    EXPECT_EQ(art.ShapeAt({25, 50}), 0);
    // A mask that is not there is left out; a fully transparent element is not drawn at all.
    EXPECT_FALSE(art.Shapes()[2].mask);
    EXPECT_EQ(art.Shapes()[2].color, (Color{0, 0, 1, 1}));
    EXPECT_TRUE(quiet.Contains("mask reference url(#missing) to nothing"));

    const Mesh mesh = art.BuildMesh(0.1);
    ASSERT_TRUE(mesh.Painted());
    // The mesh carries the layer as steps: begin, content, mask, end; then the last rectangle.
    using Kind = render::LayerStep::Kind;
    ASSERT_EQ(mesh.steps.size(), 6u);
    const Kind kinds[6] = {Kind::Begin, Kind::Draw, Kind::BeginMask,
                           Kind::Draw,  Kind::End,  Kind::Draw};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(mesh.steps[i].kind, kinds[i]) << i;
    EXPECT_EQ(mesh.steps[5].first + mesh.steps[5].count, mesh.indices.size());
    EXPECT_EQ(mesh.steps[5].count, 6u);

    // Plain art stays a plain mesh.
    EXPECT_FALSE(MeshOf("<rect width='1' height='1' opacity='0.5'/>").Painted());
}

}  // namespace
}  // namespace hc::vector
