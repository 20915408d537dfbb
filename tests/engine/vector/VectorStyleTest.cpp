// Structure and style in imported art: style sheets and the cascade, dashes, markers, nested
// viewports and <switch>. The pictures of tests/data/artcheck hold the same features up against
// librsvg; these pin down the cases a rendering comparison would not single out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/vector/VectorArt.h"
#include "tests/engine/vector/MeshArea.h"

namespace hc::vector {
namespace {

std::string Svg(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">" + body + "</svg>";
}

using testing::Area;

VectorArt Art(const std::string& body) {
    LogCapture quiet;
    VectorArt art = VectorArt::FromString(Svg(body));
    EXPECT_TRUE(art.Ok()) << art.Error();
    return art;
}

// The colour of the shape with this id, or magenta when there is none.
Color ColorOf(const VectorArt& art, const std::string& id) {
    for (const Shape& s : art.Shapes())
        if (s.id == id) return s.color;
    return {1, 0, 1, 1};
}

TEST(VectorStyleSheet, SelectorsAndTheCascade) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, black{0, 0, 0, 1};
    struct Case {
        const char* sheet;
        const char* element;  // a rect with id "t" inside <g class="outer"><g id="mid">
        Color color;
    };
    const Case cases[] = {
        {"rect { fill: red }", "", red},
        {"* { fill: red }", "", red},
        {".a { fill: red }", "class='b a c'", red},
        {".a.b { fill: red }", "class='a'", black},  // needs both classes
        {".a.b { fill: red }", "class='b a'", red},
        {"#t { fill: red } .a { fill: blue }", "class='a'", red},    // id beats class
        {".a { fill: red } rect { fill: blue }", "class='a'", red},  // class beats type
        {".a { fill: red } .a { fill: blue }", "class='a'", blue},   // later wins a tie
        {".outer rect { fill: red }", "", red},                      // descendant
        {".outer > rect { fill: red }", "", black},                  // not a child of .outer
        {"#mid > rect { fill: red }", "", red},
        {"g.outer > g > rect { fill: red }", "", red},
        {"svg .none rect { fill: red }", "", black},
        {"[data-x] { fill: red }", "data-x='1'", red},
        {"[data-x='2'] { fill: red }", "data-x='1'", black},
        {".x, rect { fill: red }", "", red},          // a list: each selector on its own
        {"rect:hover, .x { fill: red }", "", black},  // a pseudo-class never matches
        {"rect + rect { fill: red }", "", black},     // siblings: not understood, dropped
        {"/* rect { fill: blue } */ rect { fill: red }", "", red},
        {"@media print { rect { fill: blue } } rect { fill: red }", "", red},
        {"@import url(x.css); rect { fill: red }", "", red},
        {"rect { fill: red !important }", "", red},
        {"rect { fill: red }", "fill='blue'", red},         // beats presentation attributes
        {"rect { fill: red }", "style='fill:#00f'", blue},  // the style attribute beats it
        {".outer { fill: #0f0 }", "", green},               // inherited from the group
        {".outer { color: blue } rect { fill: currentColor }", "", blue},
        {"rect { fill: red; display: none }", "", {1, 0, 1, 1}},
        {"rect { fill: red", "", red},  // unterminated at the end of the file
        {"} rect { fill: red }", "", black},
    };
    for (const Case& c : cases) {
        VectorArt art = Art(std::string("<style><![CDATA[") + c.sheet +
                            "]]></style><g class='outer'><g id='mid'><rect id='t' width='1' "
                            "height='1' " +
                            c.element + "/></g></g>");
        Color got = ColorOf(art, "t");
        SCOPED_TRACE(std::string(c.sheet) + " | " + c.element);
        EXPECT_EQ(got, c.color);
    }
    // Sheets of another language are not read; text outside <style> is not a sheet.
    EXPECT_EQ(ColorOf(Art("<style type='text/less'>rect{fill:red}</style><rect id='t' "
                          "width='1' height='1'/>"),
                      "t"),
              black);
    EXPECT_EQ(ColorOf(Art("<g>rect{fill:red}<rect id='t' width='1' height='1'/></g>"), "t"), black);
}

// Some drawing programs keep their styles in entities of the DOCTYPE.
TEST(VectorStyleSheet, EntitiesOfTheInternalSubsetAreExpandedOnce) {
    LogCapture quiet;
    VectorArt art = VectorArt::FromString(
        "<?xml version='1.0'?><!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.0//EN' 'x.dtd' [\n"
        "  <!ENTITY ns_svg 'http://www.w3.org/2000/svg'>\n"
        "  <!ENTITY st0 \"fill:#ff0000;stroke:none;\">\n"
        "  <!ENTITY again '&st0;'>\n"
        "  <!ENTITY % param 'ignored'>\n"
        "]><svg xmlns='&ns_svg;' viewBox='0 0 10 10'><rect id='a' style='&st0;' width='1' "
        "height='1'/><rect id='b' style='&again;' width='1' height='1'/><rect id='c' "
        "style='&unknown;' width='1' height='1'/></svg>");
    ASSERT_TRUE(art.Ok()) << art.Error();
    EXPECT_EQ(ColorOf(art, "a"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(ColorOf(art, "b"), (Color{0, 0, 0, 1}));  // "&st0;" as text: not a declaration
    EXPECT_EQ(ColorOf(art, "c"), (Color{0, 0, 0, 1}));
}

TEST(VectorStyleSheet, VisibilityInheritsAndAChildMayShowAgain) {
    VectorArt art =
        Art("<style>.hide { visibility: hidden }</style><g class='hide'><rect id='a' width='1' "
            "height='1'/><rect id='b' width='1' height='1' visibility='visible'/></g>");
    ASSERT_EQ(art.Shapes().size(), 1u);
    EXPECT_EQ(art.Shapes()[0].id, "b");
}

TEST(VectorDash, PatternsOffsetsAndCaps) {
    auto area = [](const std::string& attributes, const char* d = "M0 50h100") {
        VectorArt art = Art(std::string("<path d='") + d + "' stroke='red' stroke-width='10' " +
                            attributes + "/>");
        return Area(art.BuildMesh(1e-3));
    };
    EXPECT_NEAR(area(""), 1000, 1e-6);
    EXPECT_NEAR(area("stroke-dasharray='10 10'"), 500, 1e-6);
    EXPECT_NEAR(area("stroke-dasharray='10'"), 500, 1e-6);  // an odd list repeats
    EXPECT_NEAR(area("stroke-dasharray='10 10' stroke-dashoffset='5'"), 500, 1e-6);
    EXPECT_NEAR(area("stroke-dasharray='30,10,10'"), 500, 1e-6);  // 30 on, 10 off, 10 on, 30 off
    // Solid where the list makes no pattern.
    EXPECT_NEAR(area("stroke-dasharray='none'"), 1000, 1e-6);
    EXPECT_NEAR(area("stroke-dasharray='0 0'"), 1000, 1e-6);
    EXPECT_NEAR(area("stroke-dasharray='5 -1'"), 1000, 1e-6);
    // Square caps grow every dash by the width; zero-length dashes with round caps are dots.
    EXPECT_NEAR(area("stroke-dasharray='10 20' stroke-linecap='square'"), 4 * 200, 1e-6);
    EXPECT_NEAR(area("stroke-dasharray='0 20' stroke-linecap='round'", "M0 50h90"), 5 * M_PI * 25,
                1.0);

    // The offset moves the first dash: with 5 off to go the stroke starts at x = 5.
    VectorArt shifted =
        Art("<path d='M0 50h100' stroke='red' stroke-width='2' stroke-dasharray='10 10' "
            "stroke-dashoffset='15'/>");
    EXPECT_NEAR(shifted.BuildMesh(1e-3).bounds.minX, 5, 1e-6);
    // Dashes follow a circle: half its length, half its ring.
    VectorArt ring =
        Art("<circle cx='50' cy='50' r='40' fill='none' stroke='red' stroke-width='4' "
            "stroke-dasharray='" +
            std::to_string(M_PI * 8) + "'/>");
    EXPECT_NEAR(Area(ring.BuildMesh(0.02)), M_PI * (42 * 42 - 38 * 38) / 2, 2.0);
    // The pattern scales with the transform, as the width does.
    VectorArt scaled =
        Art("<g transform='scale(2)'><path d='M0 25h50' stroke='red' stroke-width='5' "
            "stroke-dasharray='5 5'/></g>");
    EXPECT_NEAR(Area(scaled.BuildMesh(1e-3)), 500, 1e-6);
}

TEST(VectorDash, ANonScalingStrokeKeepsItsWidthAndDashesInArtUnits) {
    VectorArt art =
        Art("<g transform='scale(3)'><path d='M0 0h10' stroke='red' stroke-width='2' "
            "stroke-dasharray='4 1' vector-effect='non-scaling-stroke'/><g "
            "vector-effect='non-scaling-stroke'><path d='M0 5h10' stroke='red' "
            "stroke-width='2' stroke-dasharray='4 1'/></g></g>");
    std::vector<const Shape*> strokes;
    for (const Shape& s : art.Shapes())
        if (s.isStroke) strokes.push_back(&s);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_DOUBLE_EQ(strokes[0]->stroke.width, 2);
    EXPECT_EQ(strokes[0]->stroke.dashes, (std::vector<double>{4, 1}));
    EXPECT_DOUBLE_EQ(strokes[1]->stroke.width, 6);  // not inherited
    EXPECT_EQ(strokes[1]->stroke.dashes, (std::vector<double>{12, 3}));
}

TEST(VectorDash, TinyDashesOnALongPathDrawAsNothingWithOneLine) {
    LogCapture log;
    VectorArt art = VectorArt::FromString(
        Svg("<path d='M0 0h1e6' stroke='red' stroke-dasharray='1e-4'/>"), "dust.svg");
    ASSERT_TRUE(art.Ok());
    EXPECT_TRUE(art.BuildMesh(0.01).Empty());
    EXPECT_TRUE(log.Contains("mesh budget", LogLevel::Warning));
}

TEST(VectorMarker, PlacedTurnedAndScaledAtEveryVertex) {
    const std::string defs =
        "<defs><marker id='m' markerWidth='4' markerHeight='2' refX='0' refY='1' "
        "orient='auto'><rect width='4' height='2' fill='red'/></marker></defs>";
    // Three vertices of a polyline: a 4 x 2 marker scaled by the stroke width (2) at each.
    VectorArt art = Art(defs +
                        "<polyline id='p' points='10,10 50,10 50,50' fill='none' stroke='blue' "
                        "stroke-width='2' marker-start='url(#m)' marker-mid='url(#m)' "
                        "marker-end='url(#m)'/>");
    ASSERT_EQ(art.Shapes().size(), 4u);
    EXPECT_TRUE(art.Shapes()[0].isStroke);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(art.Shapes()[i].id, "p");  // markers belong to their path for hit tests
        EXPECT_EQ(art.Shapes()[i].color, (Color{1, 0, 0, 1}));
    }
    // The end marker runs along the last segment, straight down from (50, 50).
    Rect end = art.Shapes()[3].path.Bounds();
    EXPECT_NEAR(end.minX, 48, 1e-9);
    EXPECT_NEAR(end.maxX, 52, 1e-9);
    EXPECT_NEAR(end.minY, 50, 1e-9);
    EXPECT_NEAR(end.maxY, 58, 1e-9);
    // The mid marker at the corner turns halfway, by 45 degrees.
    Rect mid = art.Shapes()[2].path.Bounds();
    EXPECT_NEAR(mid.Width(), mid.Height(), 1e-9);
    // A polygon has a marker where it closes as well.
    VectorArt polygon = Art(defs +
                            "<polygon points='10,10 50,10 50,50' fill='none' "
                            "style='marker:url(#m)' stroke-width='1'/>");
    EXPECT_EQ(polygon.Shapes().size(), 4u);
    // Markers inherit along the tree, and "none" turns them off below.
    VectorArt inherited = Art(defs +
                              "<g marker-end='url(#m)'><path d='M0 0h10'/><path d='M0 5h10' "
                              "marker-end='none'/></g>");
    EXPECT_EQ(inherited.Shapes().size(), 3u);
}

TEST(VectorMarker, MissingAndSelfReferringMarkersDoNotLoop) {
    LogCapture log;
    VectorArt art = VectorArt::FromString(
        Svg("<marker id='m' markerWidth='5' markerHeight='5'><path d='M0 0h5' fill='none' "
            "stroke='red' marker-end='url(#m)'/></marker><g fill='none'><path d='M0 0h10' "
            "stroke='red' marker-end='url(#m)'/><path d='M0 0h10' stroke='red' "
            "marker-end='url(#nothing)'/></g>"),
        "markers.svg");
    ASSERT_TRUE(art.Ok());
    EXPECT_EQ(art.Shapes().size(), 3u);  // the two paths and one marker
    EXPECT_TRUE(log.Contains("marker inside its own marker", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("url(#nothing) to nothing", LogLevel::Warning));
}

TEST(VectorViewport, NestedSvgFitsItsViewBoxAndClips) {
    // A 20 x 10 box in a 40 x 40 viewport: meet scales by 2 and aligns, slice by 4 and clips.
    auto area = [](const std::string& aspect) {
        VectorArt art =
            Art("<svg x='10' y='10' width='40' height='40' viewBox='0 0 20 10' "
                "preserveAspectRatio='" +
                aspect + "'><rect x='-100' y='0' width='300' height='10'/></svg>");
        Mesh m = art.BuildMesh(1e-3);
        return std::pair{Area(m), m.bounds};
    };
    auto [meet, meetBox] = area("xMidYMax meet");
    EXPECT_NEAR(meet, 40 * 20, 1e-6);
    EXPECT_NEAR(meetBox.minY, 30, 1e-6);
    auto [slice, sliceBox] = area("xMidYMid slice");
    EXPECT_NEAR(slice, 40 * 40, 1e-6);
    auto [stretched, box] = area("none");
    EXPECT_NEAR(stretched, 40 * 40, 1e-6);
    EXPECT_NEAR(Area(Art("<svg width='10' height='10' overflow='visible'><rect width='20' "
                         "height='20'/></svg>")
                         .BuildMesh(1e-3)),
                400, 1e-6);
}

TEST(VectorSwitch, DrawsTheFirstChildWhoseConditionsHold) {
    struct Case {
        const char* children;
        const char* drawn;  // id of the one shape drawn, or "" for none
    };
    const Case cases[] = {
        {"<rect id='a' width='1' height='1'/><rect id='b' width='1' height='1'/>", "a"},
        {"<desc>x</desc><rect id='a' width='1' height='1'/>", "a"},
        {"<rect id='a' requiredExtensions='http://x' width='1' height='1'/>"
         "<rect id='b' width='1' height='1'/>",
         "b"},
        {"<rect id='a' systemLanguage='fr, de' width='1' height='1'/>"
         "<rect id='b' systemLanguage='de, en-GB' width='1' height='1'/>",
         "b"},
        {"<rect id='a' requiredFeatures='http://www.w3.org/TR/SVG11/feature#Shape' width='1' "
         "height='1'/><rect id='b' width='1' height='1'/>",
         "a"},
        // display does not take part in the choice: the first child is chosen and draws nothing.
        {"<rect id='a' display='none' width='1' height='1'/><rect id='b' width='1' height='1'/>",
         ""},
    };
    for (const Case& c : cases) {
        VectorArt art = Art(std::string("<switch>") + c.children + "</switch>");
        SCOPED_TRACE(c.children);
        if (*c.drawn == 0) {
            EXPECT_TRUE(art.Shapes().empty());
        } else {
            ASSERT_EQ(art.Shapes().size(), 1u);
            EXPECT_EQ(art.Shapes()[0].id, c.drawn);
        }
    }
}

// paint-order names the parts to draw first; the rest follow in their usual order. A value that
// is not one is dropped, so the element keeps what it inherits.
TEST(VectorStyleSheet, PaintOrderPutsTheNamedPartsFirstAndIgnoresBadValues) {
    struct Case {
        const char* value;  // on a rect inside <g paint-order="stroke">; null: none
        bool strokeFirst;
    };
    const Case cases[] = {
        {nullptr, true},    {"normal", false},     {"bogus", true},     {"fill bogus", true},
        {"markers", false}, {"stroke fill", true}, {"  fill  ", false}, {"", true},
    };
    for (const Case& c : cases) {
        std::string attr = c.value ? std::string(" paint-order='") + c.value + "'" : "";
        VectorArt art =
            Art("<g paint-order='stroke'><rect width='10' height='10' fill='red' "
                "stroke='blue'" +
                attr + "/></g>");
        ASSERT_EQ(art.Shapes().size(), 2u) << (c.value ? c.value : "(none)");
        EXPECT_EQ(art.Shapes()[0].isStroke, c.strokeFirst) << (c.value ? c.value : "(none)");
    }
}

}  // namespace
}  // namespace hc::vector
