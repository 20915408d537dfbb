// Themes: each scene's palette, its flat backdrop shapes and where its props stand.
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

#include "tools/levelgen/Gen.h"

namespace levelgen {
namespace {

// Splits on whitespace, and a run of spaces counts as one separator, so lists may be broken over
// several string literals. Codes joined by hyphens stay whole, and a blank string gives an empty
// vector.
std::vector<std::string> Split(const char* s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Takes exactly one draw from r and maps it linearly, so a Value of 0.25 over -1 to 1 gives -0.5.
// Since scenes share one generator, adding or removing a call shifts the random numbers that later
// code receives.
double Rnd(hc::Random& r, double a, double b) {
    return a + (b - a) * double(r.Value());
}

// ---- colours ----------------------------------------------------------------------------------

struct Rgb {
    int r, g, b;
};
// Expects "#RRGGBB" and reads two hex digits at offsets 1, 3 and 5. An empty string throws from
// substr, so optional colours must be checked before they reach Mix.
Rgb Parse(const std::string& hex) {
    auto h = [&](int i) { return std::stoi(hex.substr(size_t(i), 2), nullptr, 16); };
    return {h(1), h(3), h(5)};
}
std::string Hex(Rgb c) {
    // Eight bytes hold '#', six digits and the terminator. Channels must stay within 0 to 255,
    // because a third hex digit would push the last digits out of the buffer.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}
// Blends each channel separately and rounds to the nearest integer: t = 0 gives a, t = 1 gives b.
// Mixing a channel of 220 with 255 at 0.15 gives 225.25, stored as 225. Keep t within 0 to 1 so
// that Hex gets valid channels.
std::string Mix(const std::string& a, const std::string& b, double t) {
    Rgb x = Parse(a), y = Parse(b);
    auto m = [&](int p, int q) { return int(std::lround(p + (q - p) * t)); };
    return Hex({m(x.r, y.r), m(x.g, y.g), m(x.b, y.b)});
}

// ---- SVG pieces (1024 × 1024 frame, y down, integer coordinates) -----------------------------

std::string Rect(double x, double y, double w, double h, const std::string& fill,
                 double opacity = 1, double rx = 0) {
    std::string s = "<rect x=\"" + Int(x) + "\" y=\"" + Int(y) + "\" width=\"" + Int(w) +
                    "\" height=\"" + Int(h) + "\"";
    // SVG uses rx for both corner radii when ry is absent, so one number rounds the corner evenly.
    if (rx > 0) s += " rx=\"" + Int(rx) + "\"";
    s += " fill=\"" + fill + "\"";
    if (opacity < 1) s += " fill-opacity=\"" + std::to_string(int(opacity * 100)) + "%\"";
    return s + "/>";
}
std::string Circle(double cx, double cy, double r, const std::string& fill, double opacity = 1) {
    std::string s = "<circle cx=\"" + Int(cx) + "\" cy=\"" + Int(cy) + "\" r=\"" + Int(r) +
                    "\" fill=\"" + fill + "\"";
    // Opacity is cut to two decimals and written digit by digit, so that a small value keeps its
    // leading zero: 0.05 becomes 5, then the digits 0 and 5, giving "0.05". Full opacity is left
    // out because it is the SVG default.
    if (opacity < 1)
        s += " fill-opacity=\"0." + std::to_string(int(opacity * 100) / 10) +
             std::to_string(int(opacity * 100) % 10) + "\"";
    return s + "/>";
}
std::string Ellipse(double cx, double cy, double rx, double ry, const std::string& fill,
                    double opacity = 1) {
    std::string s = "<ellipse cx=\"" + Int(cx) + "\" cy=\"" + Int(cy) + "\" rx=\"" + Int(rx) +
                    "\" ry=\"" + Int(ry) + "\" fill=\"" + fill + "\"";
    if (opacity < 1)
        s += " fill-opacity=\"0." + std::to_string(int(opacity * 100) / 10) +
             std::to_string(int(opacity * 100) % 10) + "\"";
    return s + "/>";
}
// Joins the points in the order given and closes the path with Z, so callers don't repeat the
// first point. The order must follow the outline, or the edges cross.
std::string Polygon(const std::vector<std::pair<double, double>>& pts, const std::string& fill,
                    double opacity = 1) {
    std::string d;
    for (size_t i = 0; i < pts.size(); ++i)
        d += (i ? " L" : "M") + Int(pts[i].first) + " " + Int(pts[i].second);
    std::string s = "<path d=\"" + d + " Z\" fill=\"" + fill + "\"";
    if (opacity < 1)
        s += " fill-opacity=\"0." + std::to_string(int(opacity * 100) / 10) +
             std::to_string(int(opacity * 100) % 10) + "\"";
    return s + "/>";
}

// A band whose top edge rolls smoothly around `top` and whose bottom is `bottom`.
std::string Wave(hc::Random& r, double top, double amplitude, double step, double bottom,
                 const std::string& fill) {
    // One draw is taken per sample, so step decides both the spacing of the rolls and how many
    // random numbers are used: a step of 140 takes nine. It must be above zero for the loop to
    // end.
    std::vector<std::pair<double, double>> p;
    for (double x = -64; x <= 1024 + 64; x += step)
        p.push_back({x, top + Rnd(r, -1, 1) * amplitude});
    std::string d = "M-64 " + Int(bottom) + " L" + Int(p[0].first) + " " + Int(p[0].second);
    // Each sample is a control point and each curve ends halfway to the next sample. Neighbouring
    // curves therefore share a tangent where they meet, which keeps the edge free of corners. The
    // first curve has its start as control point, so it is a straight line.
    for (size_t i = 1; i < p.size(); ++i) {
        const double mx = (p[i - 1].first + p[i].first) / 2,
                     my = (p[i - 1].second + p[i].second) / 2;
        d +=
            " Q" + Int(p[i - 1].first) + " " + Int(p[i - 1].second) + " " + Int(mx) + " " + Int(my);
    }
    // The loop stops at the midpoint before the last sample, so a straight line finishes the top
    // edge before the outline drops to the bottom and closes.
    d += " L" + Int(p.back().first) + " " + Int(p.back().second) + " L1088 " + Int(bottom) + " Z";
    return "<path d=\"" + d + "\" fill=\"" + fill + "\"/>";
}

// A vertical blend of flat bands, from `top` at y0 to `bottom` at y1.
std::string Bands(double y0, double y1, const std::string& top, const std::string& bottom,
                  int bands = 8) {
    std::string s;
    // Bands(0, 470, ..., 10) gives bands 47 high, each drawn 49 high. The 2 extra units run under
    // the next band and hide seams left by rounding to whole coordinates.
    const double h = (y1 - y0) / bands;
    // Dividing by bands - 1 makes the first band exactly `top` and the last exactly `bottom`, so
    // at least two bands are needed. The x range of -8 to 1032 overshoots the frame on both sides.
    for (int i = 0; i < bands; ++i)
        s += Rect(-8, y0 + i * h, 1040, h + 2, Mix(top, bottom, double(i) / (bands - 1)));
    return s;
}

// ---- looks ------------------------------------------------------------------------------------

struct Look {
    // sky2 also becomes the scene's background colour in Outdoor.
    std::string sky1, sky2;        // top and bottom of the sky
    std::string hill1, hill2;      // far and near hills
    std::string ground1, ground2;  // ground and its texture
    std::string path;              // a winding path, or empty
    std::string water;             // a sea or lake band between hills and ground, or empty
    std::string sun = "#FFE066";
    // sun_ decides whether the sun is drawn, while sun is its colour. The flags can be combined,
    // but plaza takes the place of the winding path and uses the path colour for its paving, so it
    // needs a non-empty path.
    bool sun_ = true, stars = false, mountains = false, dunes = false, fields = false,
         plaza = false, pier = false;
    double horizon = 430;  // SVG y of the ground's top edge
};

// Colours in order: sky1, sky2, hill1, hill2, ground1, ground2, then optionally path and water.
Look MakeLook(const std::vector<std::string>& c) {
    Look k;
    // The order of these pointers is the contract for the colour lists in Themes(): swapping two
    // of them recolours the outdoor scenes without any error.
    std::string* fields[] = {&k.sky1,    &k.sky2,    &k.hill1, &k.hill2,
                             &k.ground1, &k.ground2, &k.path,  &k.water};
    // Entries past the eighth are ignored, and a shorter list leaves the remaining fields empty.
    // The first six should be given, since Outdoor uses them without checking. To set water but no
    // path, pass an empty string in the seventh place.
    for (size_t i = 0; i < c.size() && i < 8; ++i) *fields[i] = c[i];
    return k;
}

// Painting coordinates have their origin in the middle of the frame and y pointing up: SVG 0
// becomes 512, 430 becomes 82 and 1024 becomes -512. Drawing code uses SVG y and regions use
// painting y, so values crossing over go through here.
double P(double svgY) {
    return 512 - svgY;
}  // SVG y to painting y

// Each list holds emoji codes for one kind of place in a scene, and the scene builders decide
// which region draws from which list. Repeated codes are kept, not merged.
struct Pools {
    std::vector<std::string> sky, far, big, mid, small, front;
    std::vector<std::vector<std::string>> stories;  // the theme's own little scenes, if any
};

// The theme's little scenes: its own, then a few more made from its pools, each an anchor of
// the big pool with three things of the middle and small pools that belong together.
std::vector<std::vector<std::string>> StoriesOf(hc::Random& r, const Pools& pools) {
    std::vector<std::vector<std::string>> out = pools.stories;
    // The two pools are joined without removing duplicates, so a code found in both has two
    // chances of being picked below.
    std::vector<std::string> things = pools.mid;
    things.insert(things.end(), pools.small.begin(), pools.small.end());
    // Without this return, an empty big pool would mean a remainder by zero below, and an empty
    // list of things would leave nothing to index. The theme's own stories are still returned, and
    // no random numbers are used.
    if (pools.big.empty() || things.empty()) return out;
    // Anchors are taken in turn rather than at random: with three big entries the four stories use
    // 0, 1, 2 and 0 again.
    for (size_t i = 0; i < 4; ++i) {
        std::vector<std::string> s{pools.big[i % pools.big.size()]};
        // The result is used directly as an index, so this relies on Range leaving out its upper
        // end. The three picks are independent, and a story may hold the same thing twice.
        for (int k = 0; k < 3; ++k) s.push_back(things[size_t(r.Range(0, int(things.size())))]);
        out.push_back(s);
    }
    return out;
}

// Draws the backdrops first, from sky to ground, then lists the regions where props go. Both
// halves work from k.horizon and groundTop, so the props follow when the land moves. Optional
// features take random numbers too: switching on stars or mountains changes the layout of what
// comes after them, not just adds to it.
Scene Outdoor(hc::Random& r, const Look& k, const Pools& pools, double density) {
    Scene s;
    s.backgroundColor = k.sky2;
    // The sky continues 40 below the horizon because the ground's edge rolls by up to 36 around
    // it, and a dip would otherwise show the bare background.
    std::string sky = Bands(0, k.horizon + 40, k.sky1, k.sky2, 10);
    if (k.stars)
        for (int i = 0; i < 90; ++i) {
            // Separate initialisers fix the order of the draws. Written as arguments of one call,
            // their order would be up to the compiler and the same seed could give different
            // pictures.
            const double x = Rnd(r, 0, 1024), y = Rnd(r, 0, k.horizon - 40), rad = Rnd(r, 1, 3.4),
                         a = Rnd(r, 0.4, 0.95);
            sky += Circle(x, y, rad, "#FFFFFF", a);
        }
    if (k.sun_) {
        // Three circles share one centre, the largest and faintest first, so they build a glow
        // around the solid disc. The ranges keep the sun in the upper right of the frame.
        const double sx = Rnd(r, 620, 900), sy = Rnd(r, 90, 170);
        sky += Circle(sx, sy, 92, k.sun, 0.25) + Circle(sx, sy, 66, k.sun, 0.5) +
               Circle(sx, sy, 46, k.sun);
    }
    for (int i = 0; i < 4; ++i) {  // soft cloud banks
        // The lower limit stays 120 above the horizon, so a look needs a horizon greater than 180
        // for this range to keep its order.
        const double cx = Rnd(r, 40, 980), cy = Rnd(r, 60, k.horizon - 120);
        // Four puffs sit 34 apart, from -50 to 52 around the centre. They overlap, and two layers
        // at 0.35 cover 1 - 0.65 * 0.65, about 58%, so a bank looks denser in its middle.
        for (int j = 0; j < 4; ++j) {
            const double dy = Rnd(r, -10, 10), rx = Rnd(r, 40, 70), ry = Rnd(r, 18, 30);
            sky += Ellipse(cx + j * 34 - 50, cy + dy, rx, ry, "#FFFFFF", 0.35);
        }
    }
    // Backdrops are added from the farthest to the nearest, and regions refer to them by these
    // names, so a renamed backdrop needs the same change in the regions below.
    s.backdrops.push_back({"sky", sky});

    std::string far;
    if (k.mountains) {
        for (int i = 0; i < 5; ++i) {
            const double cx = Rnd(r, -50, 1074), w = Rnd(r, 200, 340), h = Rnd(r, 180, 300);
            // The feet lie 20 below the horizon, where the hill waves drawn afterwards cover them.
            const double base = k.horizon + 20;
            far += Polygon({{cx - w, base}, {cx, base - h}, {cx + w, base}},
                           Mix(k.hill1, "#FFFFFF", 0.15));
            // The cap's outer corners lie on the mountain's own slopes: at 0.72 of the height the
            // half width left is 1 - 0.72 = 0.28. With w = 300 and h = 200 that is 84 to each
            // side, 144 up. Change the two factors together. The last two points only make the
            // lower snow line jagged.
            far += Polygon({{cx - w * 0.28, base - h * 0.72},
                            {cx, base - h},
                            {cx + w * 0.28, base - h * 0.72},
                            {cx + w * 0.1, base - h * 0.64},
                            {cx - w * 0.1, base - h * 0.7}},
                           "#FFFFFF");
        }
    }
    // The far hills come first so that the near ones, with a lower and gentler edge, are painted
    // over them. Both reach 60 below the horizon, where the ground layer takes over.
    far += Wave(r, k.horizon - 70, 40, 170, k.horizon + 60, k.hill1);
    far += Wave(r, k.horizon - 25, 22, 120, k.horizon + 60, k.hill2);
    s.backdrops.push_back({"far", far});

    std::string ground;
    // From here on, ground, path, texture and ground props measure from groundTop and not from the
    // horizon, since water pushes the land down by 160.
    double groundTop = k.horizon;
    if (!k.water.empty()) {
        // The water spans from 10 above the horizon to 170 below it, so it runs about 10 under the
        // land's mean edge at 160.
        ground += Rect(-8, k.horizon - 10, 1040, 180, k.water);
        for (int i = 0; i < 26; ++i) {
            const double y = Rnd(r, k.horizon, k.horizon + 160), x = Rnd(r, 0, 1000);
            ground += Rect(x, y, Rnd(r, 30, 90), 4, "#FFFFFF", 0.5, 2);
        }
        groundTop = k.horizon + 160;
    }
    // Dunes get higher and longer rolls than plain ground. The bottom of 1040 lies past the
    // frame's 1024, so no edge shows there.
    ground += Wave(r, groundTop, k.dunes ? 36 : 14, k.dunes ? 220 : 140, 1040, k.ground1);
    // A second ridge 170 further down in a halfway colour gives the sand depth. It takes its own
    // draws from r.
    if (k.dunes) ground += Wave(r, groundTop + 170, 50, 260, 1040, Mix(k.ground1, k.ground2, 0.5));
    // Five furrows, 18 high and 46 apart, leave stripes of 28 of the ground colour between them.
    if (k.fields)
        for (int i = 0; i < 5; ++i)
            ground += Rect(-8, groundTop + 40 + i * 46, 1040, 18, k.ground2, 0.55);
    if (k.plaza) {
        // The paving is 424 wide at the far end and 1056 at the frame's bottom, which suggests
        // perspective without any projection.
        ground += Polygon({{300, groundTop + 20}, {724, groundTop + 20}, {1040, 1024}, {-16, 1024}},
                          k.path);
        // Odd rows are shifted by 36, half the 72 spacing, as in brickwork: row 0 starts at x = 4
        // and row 1 at x = 40. The tiles are 60 by 40, so gaps of 12 and 20 remain.
        for (int row = 0; row < 9; ++row)
            for (int c = 0; c < 14; ++c)
                ground += Rect(40 + c * 72 + (row % 2) * 36 - 36, groundTop + 50 + row * 60, 60, 40,
                               Mix(k.path, "#FFFFFF", 0.12), 0.6, 8);
    } else if (!k.path.empty()) {
        // The two edges are collected separately from top to bottom, because the outline needs one
        // of them reversed.
        std::vector<std::pair<double, double>> left, right;
        double x = Rnd(r, 420, 600);
        for (int i = 0; i <= 8; ++i) {
            const double y = groundTop + (1040 - groundTop) * i / 8.0;
            // The half width grows from 14 at the far end to 144 at the bottom, so the path seems
            // to come closer. The centre wanders by up to 60 a step from where it last was, which
            // makes it wind instead of jitter around one line.
            const double w = 14 + 130 * i / 8.0;
            x += Rnd(r, -60, 60);
            left.push_back({x - w, y});
            right.push_back({x + w, y});
        }
        // Going down the left edge and back up the right one gives a single closed outline. Adding
        // the right edge unreversed would make the shape cross itself.
        std::vector<std::pair<double, double>> poly = left;
        for (auto it = right.rbegin(); it != right.rend(); ++it) poly.push_back(*it);
        ground += Polygon(poly, k.path);
    }
    for (int i = 0; i < 70; ++i) {  // texture: tufts, pebbles, snow drifts
        const double x = Rnd(r, 0, 1024), y = Rnd(r, groundTop + 20, 1020), rx = Rnd(r, 8, 26),
                     ry = Rnd(r, 3, 8);
        ground += Ellipse(x, y, rx, ry, k.ground2, 0.7);
    }
    if (k.pier) {
        // The pier comes after water and ground so that it lies on top of both. Its deck ends at
        // horizon + 160, exactly where the posts begin.
        ground += Rect(-8, k.horizon + 120, 560, 40, "#8D5A34");
        for (int i = 0; i < 8; ++i) ground += Rect(20 + i * 68, k.horizon + 160, 16, 70, "#6B4226");
    }
    s.backdrops.push_back({"ground", ground});

    // The default horizon of 430 gives hz = 82. In painting coordinates y grows upwards, so hz +
    // 120 is in the sky and hz - 10 is below the horizon.
    const double hz = P(k.horizon);
    // Scales a count by density and rounds it, but keeps at least one: at density 0.5 a count of
    // 10 becomes 5, and at 0.01 it becomes 1 instead of 0.
    auto n = [&](int c) { return std::max(1, int(std::lround(c * density))); };
    // The sky is filled in three passes, from few large things to many small ones. The smaller the
    // pass, the closer to the horizon it may come: 120, 90, then 60 above it.
    s.regions.push_back(
        {"sky", -470, 470, hz + 120, 470, 44, 110, n(10), pools.sky, false, false, false});
    s.regions.push_back(
        {"sky", -490, 490, hz + 90, 490, 26, 60, n(16), pools.sky, false, false, false});
    s.regions.push_back(
        {"sky", -490, 490, hz + 60, 490, 12, 26, n(30), pools.sky, false, false, false});
    // The far band: a crowd of little trees and houses, smaller towards the horizon.
    s.regions.push_back(
        {"far", -500, 500, hz + 5, hz + 40, 40, 80, n(14), pools.far, true, true, true});
    s.regions.push_back(
        {"far", -510, 510, hz - 4, hz + 34, 14, 36, n(70), pools.far, true, true, false});
    // The water regions stay between 10 and 150 below the horizon, inside the band drawn above,
    // which ends at 170.
    if (!k.water.empty()) {
        s.regions.push_back(
            {"far", -480, 480, hz - 150, hz - 10, 40, 90, n(8),
             pools.sky.size() > 2 ? std::vector<std::string>{pools.far.back()} : pools.far, false,
             false, true});
        s.regions.push_back(
            {"far", -500, 500, hz - 150, hz - 10, 14, 30, n(24), pools.small, false, false, false});
    }
    // The 12 keeps props a little below the land's mean edge, which rolls up and down. A horizon
    // of 430 without water gives 70.
    const double gTop = P(groundTop) - 12;
    s.regions.push_back(
        {"ground", -500, 500, -470, gTop, 80, 190, n(34), pools.big, true, true, true});
    // Story clusters get a region of their own with slightly tighter limits than the plain big
    // props, which leaves room for the companions around each anchor.
    Region stories{"ground", -470,  470,       -440, gTop - 20, 110,
                   200,      n(22), pools.big, true, true,      true};
    stories.perCluster = 14;
    // This draws from r after the backdrops are finished, so changes to the pools' sizes leave the
    // painted landscape as it was.
    stories.stories = StoriesOf(r, pools);
    s.regions.push_back(stories);
    s.regions.push_back(
        {"ground", -500, 500, -480, gTop, 42, 90, n(190), pools.mid, true, true, true});
    s.regions.push_back(
        {"ground", -500, 500, -490, gTop - 10, 22, 46, n(380), pools.small, true, true, true});
    // Specks that only show when zoomed in: ants, pebbles, petals.
    s.regions.push_back(
        {"ground", -505, 505, -500, gTop - 6, 7, 16, n(420), pools.small, true, true, false});
    // The front band reaches below the frame's bottom at -512 and past its sides at 512. These
    // large props can be cut by the edge, like things close to the viewer. No backdrop carries the
    // name "front".
    s.regions.push_back(
        {"front", -540, 540, -540, -470, 150, 240, n(10), pools.front, true, false, true});
    return s;
}

// Members are filled by position from the brace lists in Themes(). A list of five colours keeps
// the default window colour, and a sixth replaces it. Wood and stripe also go through Mix, so they
// must be full "#RRGGBB" values.
struct Room {
    std::string wall, stripe, floor1, floor2, wood, window = "#9AD8F5";
};

// Works like Outdoor, but with a fixed layout: only the floorboard joints and the made-up stories
// take random numbers here. The heights of shelves, counter and floor appear both in the drawing
// and in the regions, so moving furniture means changing both.
Scene Indoor(hc::Random& r, const Room& k, const Pools& pools, double density) {
    Scene s;
    s.backgroundColor = k.wall;
    std::string wall = Rect(-8, -8, 1040, 1040, k.wall);
    // The stripes end at 692, behind the skirting board that covers 680 to 710.
    for (int i = 0; i < 16; ++i) wall += Rect(i * 68, -8, 28, 700, k.stripe, 0.6);
    for (int w = 0; w < 2; ++w) {  // windows with a sky and a hill
        const double x = w ? 700 : 90, y = 40, ww = 230, hh = 170;
        wall +=
            Rect(x - 14, y - 14, ww + 28, hh + 28, k.wood, 1, 10) + Rect(x, y, ww, hh, k.window);
        wall += Circle(x + ww * 0.75, y + 40, 22, "#FFE066");
        wall += Ellipse(x + ww * 0.4, y + hh, ww * 0.55, 60, "#7BC86C");
        // The glazing bars come last so that they cross the sun and the hill, which makes both
        // look as if they were outside.
        wall += Rect(x + ww / 2 - 5, y, 10, hh, k.wood) + Rect(x, y + hh / 2 - 5, ww, 10, k.wood);
    }
    wall += Rect(-8, 680, 1040, 30, k.wood);  // skirting board
    s.backdrops.push_back({"wall", wall});

    std::string floor = Rect(-8, 700, 1040, 330, k.floor1);
    for (int i = 0; i < 6; ++i) floor += Rect(-8, 706 + i * 56, 1040, 6, k.floor2);
    // The joints fit exactly between the floor lines: the first line covers 706 to 712, a joint in
    // row 0 covers 712 to 762, and the next line starts at 762. Change 56, 50 and 6 together.
    for (int i = 0; i < 26; ++i) {
        const double x = Rnd(r, 0, 1000);
        const int row = r.Range(0, 6);
        floor += Rect(x, 712 + row * 56, 6, 50, k.floor2);
    }
    // The smaller ellipse on top leaves a border of the first one showing, 60 wide at the sides
    // and 20 at the top and bottom.
    floor += Ellipse(512, 900, 360, 80, Mix(k.stripe, "#FFFFFF", 0.3), 0.8);  // rug
    floor += Ellipse(512, 900, 300, 60, Mix(k.stripe, k.wood, 0.4), 0.6);
    s.backdrops.push_back({"floor", floor});

    std::string furniture;
    // These are the SVG heights of the shelves' upper edges. They are used again below, so the
    // props move along with the boards.
    const double shelves[] = {300, 430};
    for (double y : shelves) {
        furniture += Rect(60, y, 380, 18, k.wood, 1, 4) + Rect(584, y, 380, 18, k.wood, 1, 4);
        // The brackets start at y + 18 because the boards are 18 thick.
        furniture += Rect(80, y + 18, 14, 26, k.wood) + Rect(404, y + 18, 14, 26, k.wood);
        furniture += Rect(604, y + 18, 14, 26, k.wood) + Rect(928, y + 18, 14, 26, k.wood);
    }
    // The counter's top covers 600 to 634 and its front 634 to 700, where the floor begins.
    furniture += Rect(-8, 600, 1040, 34, Mix(k.wood, "#FFFFFF", 0.2), 1, 6);  // counter top
    furniture += Rect(-8, 634, 1040, 66, k.wood);
    for (int i = 0; i < 7; ++i)
        furniture += Rect(20 + i * 150, 644, 120, 46, Mix(k.wood, "#000000", 0.15), 1, 6);
    s.backdrops.push_back({"furniture", furniture});

    // Rooms hold as much as a scene outdoors in less floor: every count a fifth up.
    auto n = [&](int c) { return std::max(1, int(std::lround(c * density * 1.2))); };
    s.regions.push_back({"wall", -480, 480, 330, 470, 50, 80, n(6), pools.sky, false, false, true});
    s.regions.push_back(
        {"wall", -490, 490, 250, 490, 20, 44, n(14), pools.sky, false, false, false});
    for (double y : shelves) {
        // The same value for the lower and the upper y turns the region into a line, so things
        // stand exactly on the board: shelf 300 gives 212 and shelf 430 gives 82.
        const double py = P(y);
        // The boards run from -452 to -72 and from 72 to 452 in painting x. The larger props
        // therefore get one region for each side, with limits a little inside the ends.
        s.regions.push_back(
            {"furniture", -440, -90, py, py, 42, 84, n(16), pools.mid, true, false, true});
        s.regions.push_back(
            {"furniture", 90, 440, py, py, 42, 84, n(16), pools.mid, true, false, true});
        s.regions.push_back(
            {"furniture", -440, 440, py, py, 24, 40, n(50), pools.small, true, false, true});
        s.regions.push_back(
            {"furniture", -440, 440, py, py + 4, 8, 16, n(40), pools.small, true, false, false});
    }
    // P(606) is -94, just below the counter top's upper edge at -88, so the things rest on its
    // surface and not on its rim. The smaller ones below may stand a few units further back.
    s.regions.push_back(
        {"furniture", -500, 500, P(606), P(606), 60, 120, n(24), pools.big, true, false, true});
    s.regions.push_back({"furniture", -500, 500, P(606), P(606) + 6, 26, 48, n(80), pools.small,
                         true, false, true});
    s.regions.push_back({"furniture", -500, 500, P(606), P(606) + 8, 8, 16, n(60), pools.small,
                         true, false, false});
    // Indoors the far pool supplies large pieces for the floor. P(720) is -208, 20 below the line
    // where the floor meets the counter.
    s.regions.push_back(
        {"floor", -500, 500, -470, P(720), 90, 190, n(12), pools.far, true, true, true});
    Region stories{"floor", -460, 460, -430, P(740), 100, 170, n(12), pools.big, true, true, true};
    stories.perCluster = 14;
    stories.stories = StoriesOf(r, pools);
    s.regions.push_back(stories);
    s.regions.push_back(
        {"floor", -500, 500, -490, P(720), 30, 60, n(130), pools.mid, true, true, true});
    s.regions.push_back(
        {"floor", -500, 500, -490, P(720), 20, 40, n(150), pools.small, true, true, true});
    s.regions.push_back(
        {"floor", -505, 505, -500, P(716), 7, 16, n(300), pools.small, true, true, false});
    s.regions.push_back(
        {"front", -540, 540, -540, -480, 140, 220, n(6), pools.front, true, false, true});
    return s;
}

// A scene with fixed colours, so it takes no Look. The planets have fixed places, while haze,
// stars, craters and the ground's edge depend on r. Floating props end at painting y -80, well
// above the ground's mean edge at -248.
Scene Space(hc::Random& r, const Pools& pools, double density) {
    Scene s;
    s.backgroundColor = "#0B1026";
    std::string sky = Bands(0, 1024, "#0B1026", "#2B2F77", 10);
    for (int i = 0; i < 5; ++i) {
        const double x = Rnd(r, 0, 1024), y = Rnd(r, 0, 700), rx = Rnd(r, 120, 260),
                     ry = Rnd(r, 50, 110);
        sky += Ellipse(x, y, rx, ry, i % 2 ? "#8E44AD" : "#1F7A8C", 0.25);
    }
    for (int i = 0; i < 160; ++i) {
        const double x = Rnd(r, 0, 1024), y = Rnd(r, 0, 900), rad = Rnd(r, 1, 3.6),
                     a = Rnd(r, 0.4, 0.95);
        sky += Circle(x, y, rad, "#FFFFFF", a);
    }
    s.backdrops.push_back({"sky", sky});
    // A flat, wide ellipse across the first circle serves as its ring. The smaller, darker circles
    // are shading and must follow the discs they lie on.
    std::string far = Circle(820, 210, 120, "#FF8A5B") +
                      Ellipse(820, 210, 190, 30, "#FFC94A", 0.7) +
                      Circle(780, 180, 30, "#E56B45", 0.6) + Circle(170, 330, 60, "#6BCB77") +
                      Circle(150, 315, 16, "#4CAF50", 0.7) + Circle(480, 120, 34, "#B8BCC6");
    s.backdrops.push_back({"far", far});
    std::string ground = Wave(r, 760, 30, 160, 1040, "#8E8CA3");
    for (int i = 0; i < 30; ++i) {
        const double x = Rnd(r, 0, 1024), y = Rnd(r, 790, 1010), w = Rnd(r, 14, 50);
        // Each crater is two ellipses: a darker, smaller one is moved up by 0.08 of the width, so
        // more of the outer one shows below it. For w = 50 that is 50 by 17.5 outside and 40 by 11
        // inside, moved up by 4.
        ground += Ellipse(x, y, w, w * 0.35, "#6E6C85") +
                  Ellipse(x, y - w * 0.08, w * 0.8, w * 0.22, "#5B5970");
    }
    s.backdrops.push_back({"ground", ground});
    auto n = [&](int c) { return std::max(1, int(std::lround(c * density))); };
    s.regions.push_back(
        {"sky", -480, 480, -60, 480, 50, 140, n(34), pools.sky, false, false, true});
    s.regions.push_back(
        {"sky", -480, 480, -60, 480, 24, 46, n(160), pools.small, false, false, true});
    s.regions.push_back(
        {"sky", -500, 500, -80, 500, 7, 16, n(320), pools.small, false, false, false});
    s.regions.push_back(
        {"ground", -500, 500, -470, P(780), 70, 170, n(26), pools.big, true, true, true});
    Region stories{"ground", -460, 460, -440, P(800), 100, 170, n(14), pools.big, true, true, true};
    stories.perCluster = 14;
    stories.stories = StoriesOf(r, pools);
    s.regions.push_back(stories);
    s.regions.push_back(
        {"ground", -500, 500, -490, P(780), 30, 70, n(200), pools.mid, true, true, true});
    s.regions.push_back(
        {"ground", -505, 505, -500, P(784), 8, 18, n(320), pools.small, true, true, false});
    s.regions.push_back(
        {"front", -540, 540, -540, -480, 140, 220, n(6), pools.front, true, false, true});
    return s;
}

// Follows the order of the other scenes, with "sky" standing for the open water. The swimmers'
// regions end at -180, which is SVG 692, so they stay above the sand that begins around 800.
Scene Underwater(hc::Random& r, const Pools& pools, double density) {
    Scene s;
    s.backgroundColor = "#0E4D7A";
    std::string sky = Bands(0, 1024, "#5FD3F3", "#0E4D7A", 10);
    for (int i = 0; i < 6; ++i) {
        const double x = Rnd(r, 0, 1024);
        // Each shaft of light widens from 70 at the top to 160 at the bottom and leans to the
        // right. One draw moves the whole shape, so its form stays the same.
        sky += Polygon({{x - 30, -8}, {x + 40, -8}, {x + 220, 800}, {x + 60, 800}}, "#FFFFFF", 0.1);
    }
    for (int i = 0; i < 50; ++i) {
        const double x = Rnd(r, 0, 1024), y = Rnd(r, 0, 800), rad = Rnd(r, 3, 9);
        sky += Circle(x, y, rad, "#FFFFFF", 0.3);
    }
    s.backdrops.push_back({"sky", sky});
    std::string far =
        Wave(r, 690, 60, 150, 1040, "#1B6A8F") + Wave(r, 740, 40, 110, 1040, "#24809E");
    s.backdrops.push_back({"far", far});
    std::string ground = Wave(r, 800, 20, 130, 1040, "#F2D49B");
    for (int i = 0; i < 50; ++i) {
        const double x = Rnd(r, 0, 1024), y = Rnd(r, 820, 1020), rx = Rnd(r, 6, 20),
                     ry = Rnd(r, 3, 7);
        ground += Ellipse(x, y, rx, ry, "#D9B77A");
    }
    s.backdrops.push_back({"ground", ground});
    auto n = [&](int c) { return std::max(1, int(std::lround(c * density))); };
    s.regions.push_back(
        {"sky", -480, 480, -150, 470, 40, 130, n(40), pools.sky, false, false, true});
    s.regions.push_back(
        {"sky", -490, 490, -170, 490, 14, 34, n(200), pools.small, false, false, true});
    s.regions.push_back(
        {"sky", -500, 500, -180, 500, 6, 14, n(260), pools.small, false, false, false});
    // P turns the axis round, so the larger SVG value comes first to give the lower limit: P(760)
    // is -248 and P(700) is -188. Swapping them would reverse the range.
    s.regions.push_back(
        {"far", -500, 500, P(760), P(700), 60, 140, n(20), pools.far, true, true, true});
    s.regions.push_back(
        {"ground", -500, 500, -470, P(810), 60, 150, n(26), pools.big, true, true, true});
    Region stories{"ground", -460, 460, -440, P(830), 100, 160, n(14), pools.big, true, true, true};
    stories.perCluster = 14;
    stories.stories = StoriesOf(r, pools);
    s.regions.push_back(stories);
    s.regions.push_back(
        {"ground", -500, 500, -490, P(810), 26, 60, n(220), pools.mid, true, true, true});
    s.regions.push_back(
        {"ground", -505, 505, -500, P(814), 7, 16, n(300), pools.small, true, true, false});
    s.regions.push_back(
        {"front", -540, 540, -540, -480, 140, 220, n(8), pools.front, true, false, true});
    return s;
}

// The street is built from fixed strips, and only the skyline and the made-up stories are random.
// The strips are pavement from 550 to 670, road from 670 to 870 and pavement again from 870. The
// regions below use the same limits.
Scene City(hc::Random& r, const Pools& pools, double density) {
    Scene s;
    s.backgroundColor = "#BDE6F7";
    std::string sky = Bands(0, 560, "#7CC6EE", "#DDF3FB", 10) + Circle(830, 120, 48, "#FFE066");
    s.backdrops.push_back({"sky", sky});
    std::string far;
    const char* colours[] = {"#7E8FB5", "#9AA6C9", "#6F7DA3", "#A9B2D1", "#8797BF"};
    // Each turn moves x on by at least 84, so the loop ends. The number of houses and windows
    // varies with the widths drawn, and with it the amount of random numbers used before the
    // regions are set up.
    for (double x = -20; x < 1040;) {
        const double w = Rnd(r, 80, 150), h = Rnd(r, 140, 330);
        const std::string c = colours[r.Range(0, 5)];
        // The extra 10 of height puts the house's foot at 570, behind the pavement that starts at
        // 550.
        far += Rect(x, 560 - h, w, h + 10, c);
        for (double wy = 560 - h + 16; wy < 540; wy += 34)
            for (double wx = x + 12; wx < x + w - 20; wx += 28)
                far += Rect(wx, wy, 14, 18, r.Range(0, 3) ? "#FFF6E5" : "#FFC94A", 0.8);
        x += w + Rnd(r, 4, 18);
    }
    s.backdrops.push_back({"far", far});
    std::string ground = Rect(-8, 550, 1040, 120, "#D8D2C4") + Rect(-8, 670, 1040, 200, "#55596A");
    // The lane dashes lie at 762 to 774, close to the road's middle at 770.
    for (int i = 0; i < 9; ++i) ground += Rect(i * 124 + 10, 762, 70, 12, "#FFF6E5");
    ground += Rect(-8, 870, 1040, 160, "#D8D2C4");
    for (int i = 0; i < 14; ++i)
        ground += Rect(i * 76, 550, 4, 120, "#BDB6A6") + Rect(i * 76, 870, 4, 160, "#BDB6A6");
    s.backdrops.push_back({"ground", ground});
    auto n = [&](int c) { return std::max(1, int(std::lround(c * density))); };
    s.regions.push_back(
        {"sky", -470, 470, 130, 470, 44, 100, n(10), pools.sky, false, false, false});
    s.regions.push_back(
        {"sky", -490, 490, 110, 490, 14, 30, n(24), pools.sky, false, false, false});
    // These things stand on the far pavement, between SVG 560 and 640, clear of the road's edge at
    // 670.
    s.regions.push_back(
        {"ground", -500, 500, P(640), P(560), 70, 150, n(22), pools.big, true, true, true});
    s.regions.push_back(
        {"ground", -500, 500, P(640), P(570), 28, 60, n(120), pools.small, true, true, true});
    s.regions.push_back(
        {"ground", -505, 505, P(650), P(565), 7, 16, n(150), pools.small, true, true, false});
    // The mid pool goes on the road here, between SVG 700 and 840, so a theme built with City
    // should put its vehicles there.
    s.regions.push_back(
        {"ground", -500, 500, P(840), P(700), 80, 150, n(24), pools.mid, true, true, true});
    s.regions.push_back(
        {"ground", -500, 500, P(860), P(690), 26, 50, n(80), pools.small, true, true, true});
    Region stories{"ground", -460, 460, -440, P(900), 90, 150, n(14), pools.big, true, true, true};
    stories.perCluster = 14;
    stories.stories = StoriesOf(r, pools);
    s.regions.push_back(stories);
    s.regions.push_back(
        {"ground", -500, 500, -480, P(890), 60, 150, n(20), pools.far, true, true, true});
    s.regions.push_back(
        {"ground", -500, 500, -490, P(890), 26, 56, n(200), pools.small, true, true, true});
    s.regions.push_back(
        {"ground", -505, 505, -500, P(886), 7, 16, n(300), pools.small, true, true, false});
    s.regions.push_back(
        {"front", -540, 540, -540, -480, 140, 220, n(6), pools.front, true, false, true});
    return s;
}

// Hides which scene builder a theme uses, and with what look, behind one call that takes only the
// generator and the density.
struct ThemeDef {
    std::function<Scene(hc::Random&, double)> build;
};

// Pools as lists of codes; `stories` is little scenes split by '|', each its anchor first.
Pools MakePools(const char* sky, const char* far, const char* big, const char* mid,
                const char* small, const char* front, const char* stories = "") {
    // The lists are filled by position, so their order must match the members of Pools. The
    // stories start empty and are added below.
    Pools p{Split(sky), Split(far), Split(big), Split(mid), Split(small), Split(front), {}};
    std::string rest = stories;
    while (!rest.empty()) {
        const size_t bar = rest.find('|');
        // When no bar is left, find returns npos and substr takes the whole rest, so the last
        // story needs no bar after it.
        std::vector<std::string> story = Split(rest.substr(0, bar).c_str());
        // A story needs its anchor and at least one companion. From "a b|c" only {a, b} is kept.
        if (story.size() >= 2) p.stories.push_back(story);
        rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
    }
    return p;
}

// The table is built once, on the first call, and then lives until the program ends, so the
// returned reference stays valid. The keys are the theme names that KnownTheme and BuildScene look
// up. Defining a key twice would let the later entry replace the earlier one.
const std::map<std::string, ThemeDef>& Themes() {
    static const std::map<std::string, ThemeDef> themes = [] {
        std::map<std::string, ThemeDef> t;
        auto outdoor = [&](const std::string& name, Look look, Pools pools) {
            // The inner lambda copies look and pools because it runs long after the builder's
            // local variables are gone. Only the outer one may refer to t, as it is used just
            // while the table is filled.
            t[name] = {
                [look, pools](hc::Random& r, double d) { return Outdoor(r, look, pools, d); }};
        };
        auto indoor = [&](const std::string& name, Room room, Pools pools) {
            t[name] = {
                [room, pools](hc::Random& r, double d) { return Indoor(r, room, pools, d); }};
        };
        // Seven colours set everything up to the path and leave the water empty, so this look gets
        // a winding path and no lake.
        Look garden =
            MakeLook({"#6EC6F0", "#D4F1FB", "#8BCF6A", "#6DBA55", "#7DC45E", "#5FA845", "#E8D3A2"});
        outdoor("garden", garden,
                MakePools("2601 1f426 1f98b 2601 26c5", "1f333 1f332 1f3e1 1f333",
                          "1f333 1f3e1 26f2 1f332 1fab4 1f33b 1f490 1f3e0",
                          "1f337 1f33b 1f339 1f33a 1f33c 1f338 1f344 1fab4 1f407 1f994 1f43f 1f9fa",
                          "1f41d 1f41e 1f40c 1f331 1f33f 1f41b 1f338 1f344 1f997",
                          "1f33f 1f337 1f33b 1f490 1fab4",
                          "1f3e1 1f337 1f33b 1f339 1f407|26f2 1f426 1f41d 1f338|1f333 1f43f 1f330 "
                          "1f344|1fab4 1f9fa 1f337 1f33c"));
        Look beach = MakeLook(
            {"#3FB8F0", "#CFF3FF", "#5BA86A", "#3E9A5B", "#F6DFA4", "#E8C77E", "", "#2FA4D9"});
        // A higher horizon makes room for the water: it spans SVG 350 to 530, and the land starts
        // around 520.
        beach.horizon = 360;
        outdoor("beach", beach,
                MakePools("2601 1f426 1fa81 26c5 1f54a", "1f334 26f5",
                          "1f334 26f1 1f9a9 1f6df 26f5 1f334",
                          "1f41a 1f980 1f422 1f3d0 1f9f4 1f379 1f965 1f366 1fa74 1f99e",
                          "1f41a 1f980 1f990 1f41f 1f420 1f576 1f368 1f965", "1f334 1f41a 26f1",
                          "26f1 1f379 1f965 1f576 1f366|1f6df 1f41a 1f980 1f990|1f3d0 1f9f4 1fa74 "
                          "1f368|26f5 1f41f 1f420 1f41a"));
        Look market =
            MakeLook({"#7AC8F2", "#FFF1D6", "#9CC987", "#86B96F", "#E3C9A0", "#CDAF83", "#C8B79B"});
        // The seventh colour now paints the paving instead of a winding path.
        market.plaza = true;
        outdoor("market", market,
                MakePools("2601 1f426 1f388 26c5", "1f3ea 1f3ec 1f3e0 1f333",
                          "1f3ea 26fa 1f6d2 1f9fa 1f333 1f3ec 1f6cd",
                          "1f34e 1f34a 1f34b 1f34c 1f349 1f347 1f353 1f351 1f96d 1f34d 1f345 1f346 "
                          "1f951 1f966 1f96c 1f33d 1f955 1f9c0 1f35e 1f9fa",
                          "1f352 1f95d 1f336 1f9c5 1f9c4 1f954 1f95a 1fa99 1f3f7 1f9fe 1f95c",
                          "1f9fa 1f6d2 1f349 26fa",
                          "1f3ea 1f34e 1f34a 1f34b 1f353|26fa 1f9c0 1f35e 1f95a 1f9fa|1f6d2 1f349 "
                          "1f347 1f351|1f3ec 1f955 1f33d 1f966 1f346"));
        Look forest =
            MakeLook({"#5FB4D9", "#D6F0E0", "#3F8F4E", "#2F7A3E", "#5E9E48", "#4C8A3A", "#B99B6B"});
        outdoor("forest", forest,
                MakePools("2601 1f985 1f426 26c5", "1f332 1f333 1f332 1f332",
                          "1f332 1f333 1f332 26fa 1fab5 1f344 1f98c 1f43b",
                          "1f344 1f98a 1f98c 1f43f 1f994 1f989 1f99d 1f9a1 1fab5 1f438 1f33f 1f342",
                          "1f344 1f41b 1f577 1f342 1f341 1f343 1fab6 1f330 1f40c 1fab1 1f41e",
                          "1f332 1f33f 1f344 1fab5",
                          "1f332 1f98a 1f344 1f342|26fa 1fab5 1f330 1f342|1fab5 1f438 1f40c "
                          "1f41e|1f98c 1f343 1f341 1f33f"));
        Look winter =
            MakeLook({"#9FC9EC", "#EEF6FD", "#DCE9F5", "#C9DCEE", "#F7FBFF", "#DDE8F3", "#D2DEEA"});
        winter.mountains = true;
        winter.sun = "#FFF3C4";
        outdoor("winter", winter,
                MakePools("2744 1f426 2601 2744", "1f332 1f3e0 26ea 1f3d8 1f332",
                          "1f384 1f332 1f3e0 26c4 2603 26ea 1f3e1 1f6f7 1f332",
                          "26c4 1f6f7 1f98c 1f427 1f381 1f9e3 1f43b-200d-2744-fe0f 1f332 26f8",
                          "2744 1f9e4 1f36a 1f514 1f56f 1f381 2615 1f9e3", "1f332 1f384 26c4 1f332",
                          "26c4 1f9e3 1f9e4 2744|1f3e0 1f381 1f56f 1f514|1f6f7 1f427 1f36a "
                          "2615|1f384 1f381 1f514 2744"));
        Look harbour = MakeLook(
            {"#67BDEB", "#E0F5FC", "#7BA98A", "#5F9774", "#C9B28A", "#B39A72", "", "#2C8FC4"});
        // With this horizon the water covers 320 to 500 and the pier's deck 450 to 490, so the
        // deck lies over the water and its posts reach down to 560, into the land.
        harbour.horizon = 330;
        harbour.pier = true;
        outdoor(
            "harbour", harbour,
            MakePools("2601 1f54a 1f426 26c5", "1f6a2 26f5 1f3ed 1f6e5",
                      "1f6a2 26f5 1f6e5 1f3d7 2693 1f4e6 1f6e2 1f3e0",
                      "2693 1f4e6 1f3a3 1f6df 1f9f0 1f41f 1f421 1f6f6 1f99c 26d3",
                      "1f41f 1f9ed 1fa9d 1faa2 1f6e0 1f5fa 1f980 1f41a", "2693 1f4e6 1f6df 1f6e2",
                      "1f3d7 1f4e6 2693 1f9f0|1f6e5 1f41f 1f3a3 1f980|1f6e2 26d3 1f6e0 1fa9d|1f6a2 "
                      "1f99c 1f5fa 1f9ed"));
        Look farm =
            MakeLook({"#72C3EE", "#E6F7FF", "#A6D07A", "#8DC161", "#9BCB5E", "#7DB24A", "#D9B77A"});
        farm.fields = true;
        outdoor(
            "farm", farm,
            MakePools("2601 1f426 26c5 2601", "1f3e0 1f333 1f3e1 1f69c",
                      "1f3e1 1f333 1f69c 1f404 1f40e 1f33e 1f3e0",
                      "1f416 1f411 1f410 1f413 1f414 1f986 1f407 1f33e 1f33d 1f9fa 1f955",
                      "1f423 1f424 1f95a 1f955 1f33d 1f345 1f41d 1f40c", "1f33e 1f333 1f33d 1f33b",
                      "1f69c 1f33e 1f955 1f33d|1f404 1f413 1f95a 1f423|1f3e1 1f416 1f411 "
                      "1f424|1f40e 1f33e 1f345 1f9fa"));
        // The variable's name is not the key: this theme is found as "funfair", and the next but
        // one as "autumn-night".
        Look fair =
            MakeLook({"#FF9A8B", "#FFE3B3", "#C4819A", "#A96A86", "#8FC77A", "#77B062", "#E8D3A2"});
        fair.sun = "#FFF3C4";
        outdoor("funfair", fair,
                MakePools("1f388 1f388 2601", "1f3a1 1f3aa 1f3a2 1f3a0",
                          "1f3a1 1f3aa 1f3a0 1f3a2 1f388 1f333 26fa",
                          "1f37f 1f36d 1f36c 1f3ab 1f388 1f3b7 1f3bb 1f3a4 1f9f8 1f3af",
                          "1f36c 1f36d 1f3ab 1f388 1f9f8 1f3b2 1f381", "1f388 1f3aa 1f3a0",
                          "26fa 1f37f 1f36d 1f36c 1f3ab|1f3a0 1f388 1f9f8 1f3b2|1f3aa 1f3b7 1f3bb "
                          "1f3a4|1f3a1 1f3af 1f381 1f388"));
        Look jungle =
            MakeLook({"#58B9D9", "#D8F3E5", "#2E8B57", "#247A4A", "#3E9A4E", "#2E7E3C", "#9C7B4E"});
        outdoor("jungle", jungle,
                MakePools("1f99c 2601 1f426 1f98b", "1f334 1f333 1f334 1f332",
                          "1f334 1f333 1f418 1f992 1f98d 1f405 1f334 1f98f",
                          "1f412 1f99c 1f40a 1f40d 1f438 1f993 1f33a 1f34c 1f34d 1f965 1f33f",
                          "1f98b 1f41b 1f438 1f33a 1f34c 1f965 1f40c 1f41e", "1f334 1f33f 1f33a",
                          "1f418 1f34c 1f965 1f33a|1f98d 1f412 1f34c 1f41b|1f992 1f99c 1f33a "
                          "1f98b|1f40a 1f438 1f40d 1f33f"));
        Look night =
            MakeLook({"#1B2148", "#5A4A8A", "#2E3566", "#252B55", "#4B3B62", "#3A2E50", "#7A6A8A"});
        night.sun = "#FFF3C4";
        night.stars = true;
        outdoor("autumn-night", night,
                MakePools("1f987 1f319 1f987 2601", "1f3da 1f333 1f342 1f3e0",
                          "1f333 1f383 1f3da 1f56f 1f9f9 1f47b 1f3e0",
                          "1f383 1f47b 1f56f 1f344 1f989 1f987 1f52e 1f36c 1f578 1f341",
                          "1f577 1f36c 1f36d 1f342 1f341 1f344 1f330 1f56f", "1f383 1f342 1f333",
                          "1f3da 1f383 1f56f 1f47b|1f9f9 1f36c 1f36d 1f578|1f383 1f342 1f341 "
                          "1f330|1f333 1f989 1f987 1f344"));
        Look desert =
            MakeLook({"#F6B26B", "#FFE9C4", "#E0A266", "#D39055", "#F1C27D", "#DDA862", "", ""});
        desert.dunes = true;
        outdoor(
            "desert", desert,
            MakePools("2600 1f985 2601", "1f42b 1f334 26fa 1f335",
                      "1f335 1f42b 1f42a 1f334 26fa 1f3fa",
                      "1f335 1f98e 1f982 1f40d 1f3fa 1f965 1f42a 1faa8",
                      "1f98e 1f982 1f41a 1fab6 1f965 1f3fa 1faa8", "1f335 1f334 1f3fa",
                      "26fa 1f3fa 1f965 1faa8|1f42a 1f335 1f98e 1f982|1f335 1f40d 1fab6 1f41a"));
        Look camping = MakeLook(
            {"#6EC6F0", "#E4F6FF", "#5F9E7A", "#4F8C69", "#7DB862", "#649F4B", "", "#3EA7DA"});
        // Mountains and water work together here: the peaks stand behind the hills, and the lake
        // starts in front of them.
        camping.mountains = true;
        camping.horizon = 380;
        outdoor("camping", camping,
                MakePools("2601 1f985 1f426 26c5", "1f332 26fa 1f6f6 1f332",
                          "26fa 1f332 1f333 1f6f6 1fab5 1f98c",
                          "1f3a3 1f6f6 1f392 1fab5 1f344 1f98a 1f43b 1f43f 1f9ed 1f526",
                          "1f344 1f41f 1f330 1f9ed 1f5fa 1f36b 1fad6 1f41b", "1f332 26fa 1fab5",
                          "26fa 1f392 1f526 1f9ed 1f36b|1f6f6 1f3a3 1f41f 1f5fa|1fab5 1fad6 1f344 "
                          "1f330|1f98c 1f43f 1f330 1f41b"));
        Look picnic =
            MakeLook({"#79CBF3", "#E8F8FF", "#9BD27C", "#86C468", "#8ECF6A", "#73B955", "#E6D3A5"});
        outdoor("picnic", picnic,
                MakePools("2601 1fa81 1f426 1f98b", "1f333 1f3e1 1f333",
                          "1f333 1f9fa 26f2 1f3e1 1fab4 1f33b",
                          "1f9fa 1f96a 1f349 1f353 1f9c3 1f36a 1f9c1 1f95e 1f34e 1fad6 1f415 1f3be",
                          "1f41d 1f41e 1f353 1f352 1f36c 1f95a 1f33c 1f41c", "1f333 1f33c 1f9fa",
                          "1f9fa 1f96a 1f353 1f9c3 1f36a|26f2 1f41d 1f33c 1f41e|1f333 1f415 1f3be "
                          "1f95e|1fab4 1f349 1f352 1f41c"));
        Look ski = MakeLook({"#5AB0EC", "#E9F5FF", "#E4EEF8", "#CFE0F0", "#FBFDFF", "#E1EAF4", ""});
        ski.mountains = true;
        ski.sun = "#FFF3C4";
        outdoor("ski", ski,
                MakePools("2744 1f426 2601", "1f332 1f3e0 1f6a0 1f332",
                          "1f332 1f3bf 1f6f7 26c4 1f3e0 1f6a0 2603",
                          "1f3bf 26f7 1f6f7 26c4 1f9e3 1f9e4 1f427 26f8 2615 1f3c2 1f98c 1f381 "
                          "1f43b-200d-2744-fe0f 1f3d4",
                          "2744 1f9e4 1f9e3 2615 1f36b 1f56f 26f8 1f36a 1f381 1f9e6 1f9c7 1f95b "
                          "1f9ca 1f370 1f36c",
                          "1f332 26c4 1f332",
                          "1f6a0 26f7 1f3c2 1f9e6|1f3e0 1f36a 1f9c7 1f95b|26c4 1f9ca 1f381 1f36c|"
                          "1f6f7 1f98c 1f381 1f9e6"));
        // Five colours are given, so the window keeps Room's default.
        indoor("kitchen", {"#FCE8C8", "#F7D7A8", "#C98B5A", "#A8703F", "#9C6B3F"},
               MakePools(
                   "1f570 1f5bc 23f0", "1fa91 1fab4 1f9f9 1faa3 1f9ef",
                   "1f373 1f372 1fad6 1f958 1fad5 1f382 1f967 1f35e 1f9fa 1f349",
                   "2615 1f375 1f95b 1f9c3 1f36f 1f9c8 1f9c2 1fad9 1f96b 1f37e 1f377 1f963 1f370 "
                   "1f9c1",
                   "1f944 1f374 1f52a 1f36a 1f369 1f950 1f95a 1f9c0 1f34b 1f352 1f9fd 1f9fc 1f968",
                   "1fab4 1fa91 1f9fa",
                   "1f373 1f95a 1f9c8 1f9c2|1f382 1f36a 1f369 1f9c1|1f35e 1f9c0 1f52a 1f950|1f9fa "
                   "1f34b 1f352 1f968"));
        // The sixth colour replaces the default window.
        indoor("library", {"#E9DCC6", "#DCC9AA", "#8B5E3C", "#6E4A2F", "#6B4226", "#A8D8F0"},
               MakePools("1f570 1f5bc 23f0 1f5bc", "1fa91 1f6cb 1fab4 1f5c4 1f30d",
                         "1f4da 1f30d 1f52d 1f56f 1f4da 1f5c4 1f4da 1f9ee",
                         "1f4d5 1f4d7 1f4d8 1f4d9 1f4d4 1f4d2 1f4d3 1f4dc 23f3 231b 1f52c 1f9ea "
                         "1f989 1f408 1f4da",
                         "1f58b 1f58a 270f 1f4dd 1f50e 1f4ce 1f4cc 1f4cf 1f4d0 1f4dc 1f56f",
                         "1fab4 1fa91 1f4da",
                         "1f4da 1f4d5 1f4d7 1f4d8 1f58b|1f30d 1f52c 1f9ea 1f4cf|1f52d 1f4dc 231b "
                         "1f4d0|1f56f 270f 1f4dd 1f4ce"));
        indoor("toyroom", {"#E6F0FF", "#CFE0FA", "#F2C5A0", "#E0AE86", "#E0914F", "#A8E0F8"},
               MakePools("1f570 1f5bc 1fa81", "1f6cf 1f6cb 1f6b2 1f6f4 1fab4 1fa91",
                         "1f9f8 1f916 1f3ae 1fa86 1f3c6 1f6f4 1f3b3 1f3b1 1f4da",
                         "1fa80 1f3b2 1f9e9 1f579 1f3af 1f3c5 1f47e 1f388 1f9f8 1f3a8 1fa81",
                         "1f3b2 1f9e9 1f36d 1f58d 270f 1f4ce 1f3b1 1fa80", "1f9f8 1f6b2 1fab4",
                         "1f916 1f3b2 1f9e9 1f579|1f3ae 1f47e 1f3af 1f3c5|1f9f8 1f388 1fa80 "
                         "1f58d|1f4da 1f3a8 270f 1f4ce"));
        // The scenes without a Look or Room make their pools on each build instead of storing
        // them. The result is the same, since the strings are fixed.
        t["space"] = {[](hc::Random& r, double d) {
            return Space(
                r,
                MakePools("1f680 1f6f8 1f6f0 1fa90 1f30d 1f311 1f315 2604 1f320 1f30f", "",
                          "1f916 1f47d 1f4e1 1f52d 1f680 1f6f8",
                          "1f47d 1f47e 1f916 1f9ed 1f4e1 1f311",
                          "2b50 1f31f 1f320 2604 1f47e 1f311 1f318", "1f4e1 1f680 1f916",
                          "1f680 2b50 1f31f 1f311|1f47d 1f47e 1f4e1 2604|1f916 1f9ed 1f320 1f318"),
                d);
        }};
        t["reef"] = {[](hc::Random& r, double d) {
            return Underwater(
                r,
                MakePools(
                    "1f420 1f41f 1f421 1f988 1f42c 1f419 1f991 1f40b 1f422 1f420",
                    "1faa8 1fab8 1f9aa 1faa8", "1fab8 1f419 1f980 1f99e 1faa8 1f9aa",
                    "1f41a 1f980 1f990 1f99e 1f421 1f9aa 1fab8 1f41f", "1f41a 1f990 1f41f 1f420",
                    "1fab8 1faa8 1f419",
                    "1fab8 1f41a 1f990 1f41f|1f419 1f420 1f41a 1f990|1faa8 1f980 1f99e 1f421"),
                d);
        }};
        t["city"] = {[](hc::Random& r, double d) {
            return City(
                r,
                MakePools(
                    "2601 1f426 1f54a 26c5", "",
                    "1f3e2 1f3e6 1f3ea 1f3e8 1f3eb 1f3e5 1f333 1f6a6 1f3ec",
                    "1f695 1f68c 1f697 1f699 1f6b2 1f6f5 1f691",
                    "1f4ee 1f6b8 1f415 1f408 1f4f0 1f9f3 1f45c 1f302 1f6b2", "1f333 1f6a6 1f4ee",
                    "1f3ea 1f45c 1f302 1f9f3|1f3e6 1f4f0 1f6b8 1f4ee|1f333 1f415 1f408 1f6b2"),
                d);
        }};
        return t;
    }();
    return themes;
}

}  // namespace

// nearbyint follows the current rounding mode, by default ties to even, so Round(0.125, 2) gives
// 0.12. Zero or negative decimals leave f at 1 and round to a whole number.
double Round(double v, int decimals) {
    double f = 1;
    for (int i = 0; i < decimals; ++i) f *= 10;
    return std::nearbyint(v * f) / f;
}

// llround sends halves away from zero: 2.5 gives "3" and -2.5 gives "-3". Going through an integer
// also means that -0.4 prints as "0" and not "-0".
std::string Int(double v) {
    return std::to_string(static_cast<long long>(std::llround(v)));
}

// The first call builds the whole table, but no scene is made here.
bool KnownTheme(const std::string& theme) {
    return Themes().count(theme) > 0;
}

// at() throws std::out_of_range for an unknown name, so check with KnownTheme first. The call
// moves rng on by an amount that depends on the theme, so the next scene made with the same
// generator depends on this one.
Scene BuildScene(const std::string& theme, hc::Random& rng, double density) {
    return Themes().at(theme).build(rng, density);
}

}  // namespace levelgen
