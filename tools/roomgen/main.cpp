// roomgen: writes the decoration rooms and the home screen's maps from the recipes below — each
// room's backdrop (flat vector shapes), its content file with the decoration items and shop
// icons, its cover picture (the finished room), the decoration table with the items' prices,
// each map's wide background, its content file and the home screen's list of maps. The output
// is committed; the game never runs this. Deterministic: numbers are drawn from our own seeded
// random source and written with fixed precision, so every run writes the same bytes.
//
//   roomgen CONTENT_DIR            write the files
//   roomgen --check CONTENT_DIR    report files that differ from a fresh run
//   roomgen --shots DIR CONTENT_DIR    also draw each room (unplaced and finished) and each map
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/BuildPaths.h"
#include "engine/core/Core.h"
#include "engine/core/Random.h"
#include "engine/render/Render.h"
#include "engine/store/SettingsStore.h"
#include "game/content/MapFormat.h"
#include "game/content/RoomFormat.h"

namespace {

namespace fs = std::filesystem;
using hc::Color;
using hc::Random;
using hc::Vec2;
using namespace hc::content;

// RoomCover multiplies this by a recipe's scale to get a picture's side in room units, so scale 11
// gives 396. Svg::Nest writes the same 36 into its viewBox as literal text, so the two have to
// change together.
constexpr double kEmojiBox = 36;  // the emoji pictures' viewBox

std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    std::string s = b;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    if (s == "-0") s = "0";
    return s;
}

// A tiny SVG writer: flat shapes only.
class Svg {
public:
    // The size only goes into the root tag that Text writes. Shapes are not clipped or checked
    // against it, and callers here draw past the right edge on purpose and leave the cutting to
    // the viewBox.
    Svg(double w, double h) : w_(w), h_(h) {}
    // Like the other shape methods, this writes an element that is still open and leaves Fill to
    // end it. Shapes are painted in the order of the calls, so a later one covers an earlier one.
    void Rect(double x, double y, double w, double h, const std::string& fill, double rx = 0,
              double opacity = 1) {
        body_ << "<rect x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(w)
              << "\" height=\"" << Num(h) << "\"";
        if (rx > 0) body_ << " rx=\"" << Num(rx) << "\"";
        Fill(fill, opacity);
    }
    void Circle(double cx, double cy, double r, const std::string& fill, double opacity = 1) {
        body_ << "<circle cx=\"" << Num(cx) << "\" cy=\"" << Num(cy) << "\" r=\"" << Num(r) << "\"";
        Fill(fill, opacity);
    }
    void Ellipse(double cx, double cy, double rx, double ry, const std::string& fill,
                 double opacity = 1) {
        body_ << "<ellipse cx=\"" << Num(cx) << "\" cy=\"" << Num(cy) << "\" rx=\"" << Num(rx)
              << "\" ry=\"" << Num(ry) << "\"";
        Fill(fill, opacity);
    }
    void Path(const std::string& d, const std::string& fill, double opacity = 1) {
        body_ << "<path d=\"" << d << "\"";
        Fill(fill, opacity);
    }
    // Another SVG document placed in the box (its root's attributes replaced by ours).
    void Nest(const std::string& svg, double x, double y, double size) {
        // The search is plain text rather than XML parsing: the first root tag, its closing
        // bracket, and the last end tag. Text that lacks one of them, such as the empty string
        // ReadText gives for a file it cannot open, adds nothing to the drawing.
        const size_t open = svg.find("<svg");
        const size_t openEnd = svg.find('>', open);
        const size_t close = svg.rfind("</svg>");
        if (open == std::string::npos || openEnd == std::string::npos ||
            close == std::string::npos || close < openEnd)
            return;
        // Only what lies between the source's root tags is copied. The new inner svg element maps
        // 36 by 36 units onto the box, so a picture drawn on a different grid would come out at
        // the wrong size.
        body_ << "<svg x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(size)
              << "\" height=\"" << Num(size) << "\" viewBox=\"0 0 36 36\">"
              << svg.substr(openEnd + 1, close - openEnd - 1) << "</svg>\n";
    }
    std::string Text() const {
        std::ostringstream s;
        // The newline straight after the root tag matters: RoomCover takes everything after the
        // first newline as the body. The buffer is left untouched, so the text can be asked for
        // more than once.
        s << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << Num(w_) << " " << Num(h_)
          << "\" width=\"" << Num(w_) << "\" height=\"" << Num(h_) << "\">\n"
          << body_.str() << "</svg>\n";
        return s.str();
    }

private:
    // Has to come last for each element, since it also writes the closing bracket. Full opacity is
    // left out because that is the SVG default.
    void Fill(const std::string& fill, double opacity) {
        body_ << " fill=\"" << fill << "\"";
        if (opacity < 1) body_ << " fill-opacity=\"" << Num(opacity) << "\"";
        body_ << "/>\n";
    }
    double w_, h_;
    std::ostringstream body_;
};

// ---- rooms ----------------------------------------------------------------------------------

constexpr double kRoomW = 1080, kRoomH = 1600;
// In room units this line lies at y = 800 - 1050 = -250, which is why the kitchen code uses
// SvgY(-250) for it. The garden does not use it; its lawn starts at 1000.
constexpr double kFloorY = 1050;  // where the wall meets the floor, in SVG units from the top

// The position is the centre of the picture, not its foot. To stand something on a surface, add
// half its height: the books have scale 3, so they are 108 high, and with y at 610 they end at
// 556, just about at the shelf top drawn at 560.
struct ItemRecipe {
    const char* name;
    const char* emoji;
    double x, y, scale;  // room units, y up; scale: room units per emoji unit
};

// The theme picks the drawing code in RoomBackdrop, where a name it does not know gets the
// kitchen's wall tiles and the bedroom's furniture. The seed feeds both the backdrop and the
// prices, so changing it alters both.
struct RoomRecipe {
    const char* name;
    const char* theme;
    uint64_t seed;
    int totalPrice;
    const char* wall;
    const char* wallPattern;
    const char* floor;
    const char* floorLine;
    const char* background;
    std::vector<ItemRecipe> furniture;
    std::vector<ItemRecipe> items;
};

// Order carries meaning at both levels. A room's place in the list gives its address (Room1, Room2
// and so on), and an item's place gives its drawing order, its entry in the price table and its
// tendency to cost more.
const std::vector<RoomRecipe>& Rooms() {
    static const std::vector<RoomRecipe> rooms = {
        {"Living Room",
         "living",
         101,
         160000,
         "#F6D8B8",
         "#F1CBA5",
         "#C98B5A",
         "#B27749",
         "#F3E1CB",
         {{"Door", "1f6aa", 420, -40, 9}},
         {{"Couch and lamp", "1f6cb", -150, -330, 11},
          {"Teddy bear", "1f9f8", -40, -330, 3},
          {"Potted plant", "1fab4", -440, -470, 6},
          {"Painting", "1f5bc", 130, 330, 6},
          {"Television", "1f4fa", 120, -60, 5.5},
          {"Books", "1f4da", 70, 610, 3},
          {"Mantel clock", "1f570", 200, 610, 2.6},
          {"Candle", "1f56f", -220, 120, 2.2}}},
        {"Kitchen",
         "kitchen",
         202,
         210000,
         "#DFF1EA",
         "#CFE8DE",
         "#E9D9C2",
         "#D6C2A5",
         "#E5F4EE",
         {},
         {{"Teapot", "1fad6", -330, -30, 4},
          {"Frying pan", "1f373", -80, 260, 4.5},
          {"Bread", "1f35e", 110, -45, 3.5},
          {"Cupcake", "1f9c1", 300, -45, 3},
          {"Bowl", "1f963", -160, -55, 3},
          {"Basket", "1f9fa", 360, -560, 6},
          {"Honey pot", "1f36f", 260, 330, 3},
          {"Herbs", "1fab4", -400, 330, 3.5},
          {"Kitchen timer", "23f2", 80, 470, 3.2}}},
        {"Bedroom",
         "bedroom",
         303,
         250000,
         "#E4DDF4",
         "#D8CFEE",
         "#9CB7D6",
         "#8AA6C7",
         "#EEE9F8",
         {},
         {{"Bed", "1f6cf", -130, -390, 12},
          {"Teddy bear", "1f9f8", -300, -270, 3.4},
          {"Mirror", "1fa9e", 360, 130, 6},
          {"Flowers", "1f490", 390, -170, 3.4},
          {"Radio", "1f4fb", 230, -520, 4},
          {"Picture", "1f5bc", -130, 260, 6},
          {"Candle", "1f56f", 300, -175, 2.4},
          {"Plant", "1fab4", -440, -560, 5}}},
        {"Garden Patio",
         "garden",
         404,
         400000,
         "#BFE6F5",
         "#FFFFFF",
         "#8BCB6A",
         "#7AB95B",
         "#CDEBF6",
         {},
         {{"Fountain", "26f2", 10, -300, 9},
          {"Tree", "1f333", -360, 40, 11},
          {"Tulips", "1f337", -250, -560, 3},
          {"Sunflower", "1f33b", 430, -250, 5},
          {"Garden chair", "1fa91", 300, -520, 5},
          {"Parasol", "26f1", -160, -470, 7},
          {"Butterfly", "1f98b", 170, 300, 2.5},
          {"Bird", "1f426", -300, 250, 2.4},
          {"Nest", "1faba", -440, 170, 2.4},
          {"Lantern", "1f3ee", 420, 210, 3.4}}},
    };
    return rooms;
}

// Room units (centre origin, y up) to the backdrop's SVG units (top left origin, y down).
double SvgX(double x) {
    return x + kRoomW / 2;
}
// Flips the axis as well as moving the origin: the room's top edge y = 800 gives 0, the centre
// gives 800 and the bottom edge y = -800 gives 1600. Distances and sizes stay the same, so only
// positions need converting.
double SvgY(double y) {
    return kRoomH / 2 - y;
}

// The box given is the glass alone, in SVG units from its top left corner. The frame reaches 14
// beyond it, the curtains 40 and the rail 60 to each side, so leave that much room on the wall.
// The view is painted first, then the bars, sill, curtains and rail over it.
void Window(Svg& s, double x, double y, double w, double h, const std::string& frame,
            const std::string& curtain) {
    s.Rect(x - 14, y - 14, w + 28, h + 28, frame, 10);
    s.Rect(x, y, w, h, "#9ED8F0");
    s.Circle(x + w * 0.75, y + h * 0.3, h * 0.12, "#FFE27A");
    s.Ellipse(x + w * 0.3, y + h * 0.35, w * 0.18, h * 0.06, "#FFFFFF");
    s.Ellipse(x + w * 0.42, y + h * 0.31, w * 0.12, h * 0.06, "#FFFFFF");
    s.Path("M" + Num(x) + " " + Num(y + h * 0.8) + " Q" + Num(x + w * 0.35) + " " +
               Num(y + h * 0.62) + " " + Num(x + w * 0.6) + " " + Num(y + h * 0.76) + " T" +
               Num(x + w) + " " + Num(y + h * 0.7) + " V" + Num(y + h) + " H" + Num(x) + "Z",
           "#8FD17A");
    s.Rect(x + w / 2 - 7, y, 14, h, frame);
    s.Rect(x, y + h / 2 - 7, w, 14, frame);
    s.Rect(x - 20, y + h + 10, w + 40, 22, frame, 6);
    // Curtains gathered to each side.
    s.Path("M" + Num(x - 40) + " " + Num(y - 30) + " H" + Num(x + w * 0.22) + " Q" +
               Num(x + w * 0.05) + " " + Num(y + h * 0.5) + " " + Num(x + w * 0.12) + " " +
               Num(y + h + 20) + " H" + Num(x - 40) + "Z",
           curtain);
    s.Path("M" + Num(x + w + 40) + " " + Num(y - 30) + " H" + Num(x + w * 0.78) + " Q" +
               Num(x + w * 0.95) + " " + Num(y + h * 0.5) + " " + Num(x + w * 0.88) + " " +
               Num(y + h + 20) + " H" + Num(x + w + 40) + "Z",
           curtain);
    s.Rect(x - 60, y - 44, w + 120, 18, "#8A5A3C", 9);
}

// The y given is the top surface of the board, where things stand. The faint shadow is painted
// first so that the board and its two brackets cover most of it.
void Shelf(Svg& s, double x, double y, double w, const std::string& wood) {
    s.Rect(x, y + 18, w, 10, "#000000", 4, 0.12);
    s.Rect(x, y, w, 20, wood, 5);
    s.Rect(x + 20, y + 20, 14, 30, wood);
    s.Rect(x + w - 34, y + 20, 14, 30, wood);
}

std::string RoomBackdrop(const RoomRecipe& r) {
    Svg s(kRoomW, kRoomH);
    // All the scatter comes from this one sequence, so the order and number of draws are part of
    // the result. An added or removed draw shifts the later ones in the same room, while other
    // rooms keep their pictures because each has its own seed.
    Random rng(r.seed);
    const bool garden = std::string(r.theme) == "garden";
    if (garden) {
        s.Rect(0, 0, kRoomW, kRoomH, r.wall);
        for (int i = 0; i < 4; ++i) {
            // Two declarators in one statement are evaluated left to right, so x is drawn before y
            // on every compiler. Putting both draws among the arguments of one call would leave
            // their order open, and the output could differ between builds.
            const double cx = rng.Range(80.f, 1000.f), cy = rng.Range(80.f, 380.f);
            s.Ellipse(cx, cy, 90, 32, "#FFFFFF");
            s.Ellipse(cx + 50, cy - 20, 60, 30, "#FFFFFF");
        }
        s.Circle(900, 140, 70, "#FFE27A");
        // A hedge, then a picket fence, then the lawn.
        s.Path("M0 760 Q120 640 260 720 T540 700 T820 710 T1080 690 V1000 H0Z", "#5FA85A");
        // Each picket is 50 wide and the step is 70, which leaves gaps of 20 where the hedge
        // shows. The two rails follow after the loop so that they run across the pickets.
        for (double x = 10; x < kRoomW; x += 70) {
            s.Path("M" + Num(x) + " 1000 V850 L" + Num(x + 25) + " 820 L" + Num(x + 50) +
                       " 850 V1000Z",
                   "#FFFDF6");
        }
        s.Rect(0, 880, kRoomW, 22, "#F1E9DA");
        s.Rect(0, 960, kRoomW, 22, "#F1E9DA");
        // Painted after the hedge and the fence, whose lower edges both end at 1000, so the lawn
        // starts exactly where they stop.
        s.Rect(0, 1000, kRoomW, kRoomH - 1000, r.floor);
        for (int i = 0; i < 40; ++i) {
            const double x = rng.Range(0.f, 1080.f), y = rng.Range(1020.f, 1580.f);
            s.Path("M" + Num(x) + " " + Num(y) + " l6 -18 l6 18Z", r.floorLine);
        }
        // Stepping stones to the fountain.
        for (int i = 0; i < 5; ++i)
            s.Ellipse(540 + (i % 2 ? 40 : -40), 1560 - i * 90, 70 - i * 6, 24 - i * 2, "#D9D2C5");
        // A shadow for the fountain item, which is not part of the backdrop. The recipe puts the
        // fountain at (10, -300) with scale 9, so its picture ends 162 below its centre and this
        // ellipse sits 150 below. Moving the item means moving this too.
        s.Ellipse(SvgX(10), SvgY(-300) + 150, 240, 50, "#000000", 0.1);
        // The lantern's post.
        s.Rect(SvgX(420) - 8, SvgY(210) + 40, 16, 700, "#5C4A3A");
        return s.Text();
    }
    s.Rect(0, 0, kRoomW, kFloorY, r.wall);
    // Wallpaper: stripes in the living room, dots in the bedroom, tiles in the kitchen.
    const std::string theme = r.theme;
    if (theme == "living") {
        for (double x = 30; x < kRoomW; x += 120) s.Rect(x, 0, 44, kFloorY, r.wallPattern);
    } else if (theme == "bedroom") {
        // Odd rows start half a step further along: y = 40 gives row 0 and x = 45, y = 130 gives
        // row 1 and x = 90. The dots therefore sit in a brick pattern instead of straight columns.
        for (double y = 40; y < kFloorY; y += 90)
            for (double x = (int(y / 90) % 2) ? 90 : 45; x < kRoomW; x += 90)
                s.Circle(x, y, 9, r.wallPattern);
    } else {
        // Five rows from 560 to 860, in cells of 60 with tiles of 56, so 4 units of wall colour
        // remain between neighbours as the joint.
        for (double y = 560; y < 860; y += 60)
            for (double x = 0; x < kRoomW; x += 60) s.Rect(x + 2, y + 2, 56, 56, "#FFFFFF", 6);
    }
    s.Rect(0, 0, kRoomW, 36, "#FFFFFF", 0, 0.6);
    // The floor: planks with staggered seams, and the skirting board.
    s.Rect(0, kFloorY, kRoomW, kRoomH - kFloorY, r.floor);
    // A row is 64 high: a line of 5 and seams of 59 above it. The seams at y = 1174 run from 1115,
    // just under the previous line at 1110 to 1115, so they meet it without crossing.
    for (double y = kFloorY + 60; y < kRoomH; y += 64) {
        s.Rect(0, y, kRoomW, 5, r.floorLine);
        // One draw per row, made before the seams, moves that row's joints so they do not line up
        // with the row above.
        const double offset = rng.Range(0.f, 240.f);
        for (double x = offset; x < kRoomW; x += 260) s.Rect(x, y - 59, 5, 59, r.floorLine);
    }
    // Runs from 1026 to 1056, across the joint between wall and floor, and so has to be painted
    // after both. The furniture below comes later still and may cover it.
    s.Rect(0, kFloorY - 24, kRoomW, 30, "#FFFFFF");
    s.Rect(0, kFloorY + 6, kRoomW, 6, "#000000", 0, 0.08);
    if (theme == "living") {
        Window(s, 80, 150, 300, 360, "#FFFFFF", "#E86F5C");
        s.Ellipse(SvgX(-130), SvgY(-520), 400, 90, "#4E8FB0");
        s.Ellipse(SvgX(-130), SvgY(-520), 330, 66, "#6FB1CC");
        // The TV stand and the high shelf.
        s.Rect(SvgX(-60), SvgY(-150), 360, 150, "#9A6A45", 12);
        s.Rect(SvgX(-40), SvgY(-175), 150, 110, "#B7835B", 8);
        s.Rect(SvgX(130), SvgY(-175), 150, 110, "#B7835B", 8);
        Shelf(s, SvgX(0), SvgY(560), 280, "#9A6A45");
        s.Rect(SvgX(-230) - 5, SvgY(70), 10, 40, "#8A5A3C");
        Shelf(s, SvgX(-300), SvgY(70), 150, "#9A6A45");
    } else if (theme == "kitchen") {
        Window(s, 120, 130, 260, 300, "#FFFFFF", "#F2B84B");
        // Upper cabinets, the counter and the cupboards below.
        s.Rect(560, 40, 460, 210, "#7FB7A4", 14);
        s.Rect(580, 60, 200, 170, "#93C8B6", 10);
        s.Rect(800, 60, 200, 170, "#93C8B6", 10);
        Shelf(s, SvgX(160), SvgY(280), 240, "#C38E5F");
        // The counter top lies at room y = -100, and the kitchen items are placed to match: the
        // teapot at y = -30 with scale 4 is 144 high and ends at -102.
        s.Rect(40, SvgY(-100), 1000, 40, "#F4EEE3", 8);
        // The height is worked out from room units: SvgY(-250) - SvgY(-140) is 110 down to the
        // wall's foot, plus 40 so the base stands out onto the floor.
        s.Rect(60, SvgY(-140), 960, SvgY(-250) - SvgY(-140) + 40, "#6FA893", 10);
        for (double x = 80; x < 1000; x += 240) {
            s.Rect(x, SvgY(-150), 220, 170, "#85BCA8", 10);
            s.Rect(x + 90, SvgY(-150) + 20, 40, 10, "#F4EEE3", 5);
        }
        s.Ellipse(540, 1450, 420, 70, "#E86F5C", 0.85);
    } else {
        Window(s, 660, 170, 260, 300, "#FFFFFF", "#8F7BC8");
        s.Ellipse(SvgX(-130), SvgY(-600), 380, 80, "#F6C1CF");
        // Nightstand under the flowers.
        s.Rect(SvgX(230), SvgY(-210), 250, 200, "#B98A63", 12);
        s.Rect(SvgX(250), SvgY(-230), 210, 70, "#CFA27A", 8);
        s.Rect(SvgX(340), SvgY(-230) + 30, 30, 10, "#F4EEE3", 5);
        // A quadratic curve gets only halfway to its control point. From ends at y = -140 and a
        // control at y = 120 the arch peaks at y = -10, centred on the bed's x of -130.
        s.Path("M" + Num(SvgX(-130) - 260) + " " + Num(SvgY(-140)) + " Q" + Num(SvgX(-130)) + " " +
                   Num(SvgY(120)) + " " + Num(SvgX(-130) + 260) + " " + Num(SvgY(-140)) + "Z",
               "#B3A4DD");
    }
    return s.Text();
}

// Binary mode keeps line endings as they are, which the byte comparison of --check needs. A file
// that cannot be opened gives an empty string instead of an error, so --check reports a missing
// file as differing.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string EmojiRef(const char* code) {
    return std::string("emoji/") + code + ".svg";
}

// The finished room as one picture: the backdrop with every item placed.
std::string RoomCover(const RoomRecipe& r, const std::string& backdrop, const fs::path& emojiDir) {
    // The picture files are read here, so the cover is the one output that depends on more than
    // the recipes and the code: a changed emoji file changes the cover's bytes.
    std::string out = backdrop;
    Svg items(kRoomW, kRoomH);
    auto place = [&](const ItemRecipe& it) {
        // The recipe gives the centre while Nest wants the top left corner. The teddy bear at
        // (-40, -330) with scale 3 is 108 wide, so its box starts at (500 - 54, 1130 - 54) = (446,
        // 1076).
        const double size = kEmojiBox * it.scale;
        items.Nest(ReadText(emojiDir / (std::string(it.emoji) + ".svg")), SvgX(it.x) - size / 2,
                   SvgY(it.y) - size / 2, size);
    };
    // Furniture goes before the items because SVG paints in document order. This matches the
    // sorting orders Generate hands out, so the cover layers things as the room file does.
    for (const ItemRecipe& f : r.furniture) place(f);
    for (const ItemRecipe& it : r.items) place(it);
    const std::string nested = items.Text();
    // Takes the shapes out of the temporary document: past the first newline, which ends the root
    // tag, and up to the last end tag. Searching from the back is needed because each nested
    // picture has an end tag of its own.
    const size_t bodyStart = nested.find('\n') + 1;
    const size_t bodyEnd = nested.rfind("</svg>");
    out.insert(out.rfind("</svg>"), nested.substr(bodyStart, bodyEnd - bodyStart));
    return out;
}

// Shares the room's total out by weight and returns one price per item, in the recipe's order. The
// multiplied seed starts a sequence separate from the backdrop's, so changes to the drawing do not
// move the prices.
std::vector<int> Prices(const RoomRecipe& r) {
    Random rng(r.seed * 7919);
    std::vector<double> weights;
    double sum = 0;
    for (size_t i = 0; i < r.items.size(); ++i) {
        // Later items cost a little more, so a room starts cheap and ends dear.
        weights.push_back((0.7 + 0.6 * double(i) / double(r.items.size())) *
                          rng.Range(0.85f, 1.15f));
        sum += weights.back();
    }
    std::vector<int> prices;
    for (double w : weights)
        prices.push_back(int(std::lround(r.totalPrice * w / sum / 1000)) * 1000);
    return prices;
}

// ---- maps -----------------------------------------------------------------------------------

constexpr double kMapW = 3240, kMapH = 1920;

// The reveals need at least five entries, because Generate indexes them by tile without a check.
// For the coast the ground colour paints the water; for the other themes it paints the nearest
// band of hills.
struct MapRecipe {
    const char* name;
    const char* theme;
    uint64_t seed;
    const char* sky;
    const char* far;
    const char* near;
    const char* ground;
    std::vector<const char*> reveals;  // one emoji per level
};

const std::vector<MapRecipe>& Maps() {
    static const std::vector<MapRecipe> maps = {
        {"Flower Meadow",
         "meadow",
         11,
         "#BFE8F7",
         "#9ED27E",
         "#7CC46A",
         "#6AB35B",
         {"1f3e1", "1f333", "26f2", "1f3a0", "1f33b"}},
        {"Sunny Coast",
         "coast",
         22,
         "#9FDCF5",
         "#F7DFA6",
         "#F2CF86",
         "#3FA7D6",
         {"26f5", "1f3d6", "1f41a", "1f980", "1f3dd"}},
        {"Autumn Woods",
         "woods",
         33,
         "#FCE3C0",
         "#E9A25B",
         "#D9823F",
         "#B9683A",
         {"1f344", "1f98a", "1f43f", "1f3d5", "1f341"}},
        {"Snowy Peaks",
         "snow",
         44,
         "#CFE6F7",
         "#EAF3FA",
         "#DCEAF5",
         "#FFFFFF",
         {"26c4", "1f384", "1f3d4", "1f6f7", "1f3f0"}},
    };
    return maps;
}

// Where the five tiles sit on the screen, along a winding path from bottom to top.
const Vec2 kTileSpots[5] = {{-250, -520}, {240, -280}, {-220, -20}, {250, 240}, {-120, 500}};

// Builds a closed outline of rolling hills, filled down to the bottom of the map, so bands have to
// be painted from back to front. The last hill usually runs past w and is cut off by the viewBox.
std::string Hills(Random& rng, double baseY, double amplitude, double w) {
    std::string d = "M0 " + Num(baseY);
    double x = 0;
    while (x < w) {
        // Width and height are drawn in statements of their own, and the long expression below
        // holds just one more draw, so the order of the random numbers is fixed.
        const double step = rng.Range(260.f, 420.f);
        // This is the control point, so the curve itself rises only about half as far. For a base
        // of 980 and an amplitude of 260 it lies between 902 and 720, while the points where hills
        // join stay between 980 and 928.
        const double peak = baseY - rng.Range(0.3f, 1.0f) * amplitude;
        d += " Q" + Num(x + step / 2) + " " + Num(peak) + " " + Num(x + step) + " " +
             Num(baseY - rng.Range(0.f, 0.2f) * amplitude);
        x += step;
    }
    return d + " V" + Num(kMapH) + " H0Z";
}

std::string MapBackground(const MapRecipe& m) {
    Svg s(kMapW, kMapH);
    // The themes draw different amounts from this sequence, for instance for mountains or waves. A
    // new draw in a theme's branch moves what that theme scatters afterwards and leaves the other
    // maps alone.
    Random rng(m.seed);
    const std::string theme = m.theme;
    s.Rect(0, 0, kMapW, kMapH, m.sky);
    s.Circle(2400, 230, 110, theme == "woods" ? "#FFB65C" : "#FFE27A");
    for (int i = 0; i < 9; ++i) {
        const double cx = rng.Range(60.f, 3180.f), cy = rng.Range(80.f, 420.f);
        s.Ellipse(cx, cy, 120, 40, "#FFFFFF", 0.9);
        s.Ellipse(cx + 60, cy - 26, 80, 40, "#FFFFFF", 0.9);
    }
    if (theme == "snow") {
        // Mountains with snow caps.
        double x = -200;
        while (x < kMapW) {
            const double w = rng.Range(500.f, 800.f), h = rng.Range(380.f, 620.f);
            const double top = 900 - h;
            s.Path("M" + Num(x) + " 900 L" + Num(x + w / 2) + " " + Num(top) + " L" + Num(x + w) +
                       " 900Z",
                   "#9FB8D0");
            // The cap's lower corners lie exactly on the slopes: a side falls h over w / 2, so
            // 0.24 h down it is 0.12 w from the centre. The two inner points at 0.2 and 0.27 make
            // the ragged lower edge.
            s.Path("M" + Num(x + w / 2 - w * 0.12) + " " + Num(top + h * 0.24) + " L" +
                       Num(x + w / 2) + " " + Num(top) + " L" + Num(x + w / 2 + w * 0.12) + " " +
                       Num(top + h * 0.24) + " L" + Num(x + w / 2 + w * 0.04) + " " +
                       Num(top + h * 0.2) + " L" + Num(x + w / 2 - w * 0.03) + " " +
                       Num(top + h * 0.27) + "Z",
                   "#FFFFFF");
            // Moves on by less than the mountain's width, so neighbours overlap by 30 percent and
            // form a chain.
            x += w * 0.7;
        }
    }
    s.Path(Hills(rng, 980, 260, kMapW), m.far);
    if (theme == "coast") {
        s.Rect(0, 1150, kMapW, kMapH - 1150, m.ground);
        // Each row gets a new random start. The path is a crest of 60 units followed by its mirror
        // image, so one wave is 120 wide in every 260.
        for (double y = 1200; y < kMapH; y += 110)
            for (double x = rng.Range(0.f, 200.f); x < kMapW; x += 260)
                s.Path("M" + Num(x) + " " + Num(y) + " q30 -24 60 0 t60 0", "#FFFFFF", 0.6);
        s.Path(Hills(rng, 1250, 160, kMapW), m.near);
    } else {
        // The two bands have lower base lines than the far one, 1200 and 1450 against 980, and are
        // painted after it, so each covers the foot of the one behind.
        s.Path(Hills(rng, 1200, 220, kMapW), m.near);
        s.Path(Hills(rng, 1450, 160, kMapW), m.ground);
    }
    // Trees or pines or palms along the hills.
    for (int i = 0; i < 26; ++i) {
        const double x = rng.Range(40.f, 3200.f), y = rng.Range(1050.f, 1800.f);
        // Size grows down the picture for depth: 0.6 at y = 1050 and 1.6 at y = 1800. The point
        // (x, y) is near the foot of the plant and the shapes are built upward from it.
        const double k = 0.6 + (y - 1050) / 750.0;
        if (theme == "snow" || theme == "woods") {
            const std::string leaf = theme == "snow" ? "#4F8F7A" : (i % 2 ? "#C0582F" : "#E0A23B");
            s.Rect(x - 8 * k, y - 20 * k, 16 * k, 40 * k, "#7A5236");
            s.Path("M" + Num(x - 60 * k) + " " + Num(y - 20 * k) + " L" + Num(x) + " " +
                       Num(y - 190 * k) + " L" + Num(x + 60 * k) + " " + Num(y - 20 * k) + "Z",
                   leaf);
            if (theme == "snow")
                s.Path("M" + Num(x - 22 * k) + " " + Num(y - 130 * k) + " L" + Num(x) + " " +
                           Num(y - 190 * k) + " L" + Num(x + 22 * k) + " " + Num(y - 130 * k) + "Z",
                       "#FFFFFF");
        } else if (theme == "meadow") {
            s.Rect(x - 9 * k, y - 40 * k, 18 * k, 60 * k, "#8A5A3C");
            s.Circle(x, y - 90 * k, 62 * k, i % 3 ? "#4FA35A" : "#5DB866");
        } else if (y < 1160) {
            s.Path("M" + Num(x) + " " + Num(y) + " q14 -80 -6 -150 l10 0 q22 70 10 150z",
                   "#9A6A45");
            s.Ellipse(x - 30 * k, y - 150 * k, 50 * k, 14 * k, "#3F9B5A");
            s.Ellipse(x + 30 * k, y - 150 * k, 50 * k, 14 * k, "#3F9B5A");
        }
    }
    // Flowers or pebbles or snow dots scattered on the ground.
    for (int i = 0; i < 60; ++i) {
        const double x = rng.Range(0.f, 3240.f), y = rng.Range(1300.f, 1900.f);
        const char* colour = theme == "meadow"  ? (i % 2 ? "#FF8FA3" : "#FFE27A")
                             : theme == "coast" ? "#FFFFFF"
                             : theme == "woods" ? "#F2C14E"
                                                : "#E5EEF6";
        s.Circle(x, y, theme == "coast" ? 5 : 9, colour, theme == "coast" ? 0.5 : 1);
    }
    // The winding path the tiles follow, across the middle screen's width.
    std::string path =
        "M1560 1920 C1300 1720 2000 1620 1860 1390 S1320 1180 1480 960 S1960 720 "
        "1760 500 L1660 520 C1860 720 1380 950 1380 980 S1760 1400 1720 1400 S1150 "
        "1720 1380 1920Z";
    // Painted last so that no tree or flower covers the way. Its coordinates are absolute SVG
    // units that stay within the middle 1080 of the map's 3240, so changing the map's size or the
    // tile spots means redrawing it by hand.
    s.Path(path, theme == "snow" ? "#DCE7F0" : (theme == "coast" ? "#F7E2B0" : "#EAD3A8"), 0.9);
    return s.Text();
}

// ---- writing --------------------------------------------------------------------------------

struct Output {
    // A sorted map, so files are written and reported in the same order on each run.
    std::map<std::string, std::string> files;  // path under the content root -> bytes
};

// The library's default object type keeps its keys sorted, so the text does not depend on the
// order in which fields were set. This matters for the byte comparison.
std::string JsonText(const nlohmann::json& j) {
    return j.dump(2) + "\n";
}

// Builds all the output in memory and writes nothing, so main can either compare it or save it.
// The emoji directory is needed only for the covers; the content files refer to the pictures by
// path.
Output Generate(const fs::path& emojiDir) {
    Output out;
    nlohmann::json table = {{"listRoom", nlohmann::json::array()}};
    for (size_t i = 0; i < Rooms().size(); ++i) {
        const RoomRecipe& r = Rooms()[i];
        const std::string address = "Room" + std::to_string(i + 1);
        const std::string dir = "art/rooms/" + address + "/";
        const std::string backdrop = RoomBackdrop(r);
        out.files[dir + "backdrop.svg"] = backdrop;
        out.files[dir + "cover.svg"] = RoomCover(r, backdrop, emojiDir);
        RoomContent room;
        room.theme = r.theme;
        room.size = {float(kRoomW), float(kRoomH)};
        // The result is used without a test, so the recipe has to hold a colour the parser
        // accepts.
        room.backgroundColor = *ParseHexColor(r.background);
        room.backdrop = dir + "backdrop.svg";
        room.bounds = {-120, 120, -240, 240};
        // Furniture counts from 1 and the items restart at 10, so up to nine pieces of furniture
        // stay behind every item. Layer 0 is left for the backdrop, as Shots draws it.
        int order = 1;
        for (const ItemRecipe& f : r.furniture) {
            hc::content::PlacedArt p;
            p.art = EmojiRef(f.emoji);
            p.position = {float(f.x), float(f.y)};
            p.scale = float(f.scale);
            p.sortingOrder = order++;
            room.furniture.push_back(p);
        }
        order = 10;
        for (const ItemRecipe& it : r.items) {
            RoomItem item;
            item.name = it.name;
            item.placed.art = EmojiRef(it.emoji);
            item.placed.position = {float(it.x), float(it.y)};
            item.placed.scale = float(it.scale);
            item.placed.sortingOrder = order++;
            item.unplaced.tint = Color(0.169f, 0.176f, 0.259f, 0.25f);  // ink, faint
            item.unplaced.silhouette = true;
            room.items.push_back(item);
            // Added in step with the items, so the same index means the same item in both lists.
            // The price table below follows this order too.
            room.itemCovers.push_back(EmojiRef(it.emoji));
        }
        out.files["rooms/" + address + ".json"] = JsonText(RoomContentToJson(room));
        nlohmann::json items = nlohmann::json::array();
        for (int p : Prices(r)) items.push_back({{"price", p}});
        table["listRoom"].push_back(
            {{"name", r.name}, {"cover", dir + "cover.svg"}, {"items", items}});
    }
    out.files["resources/Configs/HomeDecorTable.json"] = JsonText(table);

    nlohmann::json home = {{"maps", nlohmann::json::array()}};
    int level = 1;
    for (size_t i = 0; i < Maps().size(); ++i) {
        const MapRecipe& m = Maps()[i];
        const std::string address = "Map" + std::to_string(i + 1);
        const std::string art = "art/maps/" + address + "/background.svg";
        out.files[art] = MapBackground(m);
        MapContent map;
        map.name = m.name;
        map.background = art;
        map.backgroundSize = {float(kMapW), float(kMapH)};
        // The level number keeps counting across maps while k restarts, so map index i and tile k
        // give level 5 * i + k + 1: the third tile of Map2 is level 8.
        for (int k = 0; k < 5; ++k, ++level) {
            MapTile t;
            t.level = std::to_string(level);
            t.position = kTileSpots[k];
            t.size = {240, 240};
            t.cover = "emoji/1f512.svg";
            t.lockedColor = *ParseHexColor("#B8BCC6");
            t.unlockedColor = *ParseHexColor("#FFF6E5");
            t.reveal.art = EmojiRef(m.reveals[size_t(k)]);
            t.reveal.position = kTileSpots[k];
            // Makes the picture 36 * 6 = 216 units wide, a little less than the 240 of the tile
            // that covers it.
            t.reveal.scale = 6;
            map.levels.push_back(t.level);
            map.tiles.push_back(t);
        }
        out.files["maps/" + address + ".json"] = JsonText(MapContentToJson(map));
        home["maps"].push_back(address);
    }
    out.files["maps/Home.json"] = JsonText(home);
    return out;
}

// ---- pictures for review ----------------------------------------------------------------------

class Shooter {
public:
    Shooter(hc::Engine& engine, ArtLocator art) : engine_(engine), art_(std::move(art)) {}

    // Loads a picture once and shares it among the objects that use it. A reference that cannot be
    // resolved leaves an empty slot, so the caller gets null and the next call tries again.
    std::shared_ptr<const hc::vector::VectorArt> Art(const std::string& ref) {
        auto& slot = cache_[ref];
        if (!slot)
            if (auto path = art_.Resolve(ref))
                slot = std::make_shared<hc::vector::VectorArt>(
                    hc::vector::VectorArt::FromFile(path->string()));
        return slot;
    }
    void Place(hc::SceneObject* root, const std::string& ref, Vec2 at, float scale, int order,
               Color tint = {1, 1, 1, 1}, bool silhouette = false) {
        auto art = Art(ref);
        // A picture that is absent or unreadable is left out without a message, and does not count
        // as a failure in Shots.
        if (!art || !art->Ok()) return;
        hc::SceneObject* o = hc::CreateObject(ref, root);
        o->transform().SetLocalPosition({at.x, at.y, 0});
        o->transform().SetLocalScale({scale, scale, 1});
        auto* r = o->AddComponent<hc::VectorRenderer>();
        r->art = art;
        r->color = tint;
        r->silhouette = silhouette;
        r->sortingOrder = order;
    }
    // Takes over the root: it is destroyed here whether or not the screenshot worked, so callers
    // must not use it afterwards. Clearing it and the camera keeps one picture's objects out of
    // the next.
    bool Shoot(hc::SceneObject* root, Color background, float viewHeight, int w, int h,
               const fs::path& file) {
        auto& rs = engine_.Service<hc::RenderService>();
        rs.UseOffscreen(w, h, 4);
        hc::SceneObject* camObject = hc::CreateObject("Camera");
        camObject->transform().SetPosition({0, 0, -10});
        auto* cam = camObject->AddComponent<hc::Camera>();
        // The field is half the visible height, so a room of 1600 gives 800. The width follows
        // from the image's proportions: 540 by 800 shows 1080 units across.
        cam->orthographicSize = viewHeight / 2;
        cam->backgroundColor = background;
        // One step has to run between setting up the camera and taking the screenshot, since that
        // is what draws the frame.
        engine_.Step(1.0 / 60);
        const bool ok = rs.Screenshot(file.string());
        hc::DestroyImmediate(root);
        hc::DestroyImmediate(camObject);
        return ok;
    }

private:
    hc::Engine& engine_;
    ArtLocator art_;
    std::map<std::string, std::shared_ptr<const hc::vector::VectorArt>> cache_;
};

// Reads the content files back from disk through the game's own parsers instead of using the
// recipes, so it also shows that the written files can be loaded. A file that fails is reported
// and counted, and the rest are still drawn.
int Shots(const fs::path& content, const fs::path& out) {
    hc::Engine engine(hc::EngineOptions{std::make_shared<hc::MemoryStore>(), nullptr, 1, 60});
    if (!engine.Service<hc::RenderService>().UseOffscreen(540, 800, 4)) {
        std::fprintf(stderr, "roomgen: no offscreen renderer here\n");
        return 1;
    }
    engine.scenes().Register("Shots", [](hc::Scene&) {});
    engine.scenes().Load("Shots");
    engine.Step(1.0 / 60);
    Shooter shooter(engine, ArtLocator::ForContent(content));
    std::error_code ec;
    fs::create_directories(out, ec);
    int bad = 0;
    for (size_t i = 0; i < Rooms().size(); ++i) {
        const std::string address = "Room" + std::to_string(i + 1);
        std::string error;
        auto json = ReadJsonFile(content / "rooms" / (address + ".json"), address, error);
        auto room = json ? ParseRoomContent(*json, address, error) : std::nullopt;
        if (!room) {
            std::fprintf(stderr, "roomgen: %s\n", error.c_str());
            ++bad;
            continue;
        }
        for (int finished = 0; finished < 2; ++finished) {
            hc::SceneObject* root = hc::CreateObject(address);
            auto art = shooter.Art(room->backdrop);
            if (art && art->Ok())
                shooter.Place(root, room->backdrop, {0, 0},
                              room->size.x / float(art->ViewBox().Width()), 0);
            for (const auto& f : room->furniture)
                shooter.Place(root, f.art, f.position, f.scale, f.sortingOrder);
            // Unplaced: every other item still a ghost, so both looks show in one picture.
            for (size_t k = 0; k < room->items.size(); ++k) {
                const RoomItem& it = room->items[k];
                // In the finished pass everything counts as placed; in the other, items 0, 2, 4
                // and so on do, and the rest get the ghost's tint and silhouette.
                const bool placed = finished || k % 2 == 0;
                shooter.Place(root, it.placed.art, it.placed.position, it.placed.scale,
                              it.placed.sortingOrder, placed ? Color{1, 1, 1, 1} : it.unplaced.tint,
                              !placed && it.unplaced.silhouette);
            }
            const auto file = out / (address + (finished ? "-finished.png" : "-half.png"));
            if (!shooter.Shoot(root, room->backgroundColor, room->size.y, 540, 800, file)) ++bad;
        }
    }
    for (size_t i = 0; i < Maps().size(); ++i) {
        const std::string address = "Map" + std::to_string(i + 1);
        std::string error;
        auto json = ReadJsonFile(content / "maps" / (address + ".json"), address, error);
        auto map = json ? ParseMapContent(*json, address, error) : std::nullopt;
        if (!map) {
            std::fprintf(stderr, "roomgen: %s\n", error.c_str());
            ++bad;
            continue;
        }
        hc::SceneObject* root = hc::CreateObject(address);
        auto art = shooter.Art(map->background);
        if (art && art->Ok())
            shooter.Place(root, map->background, {0, 0},
                          map->backgroundSize.y / float(art->ViewBox().Height()), 0);
        // The first two levels done (their reveal pieces shown), the rest still under tiles.
        for (size_t k = 0; k < map->tiles.size(); ++k) {
            const MapTile& t = map->tiles[k];
            if (k < 2) {
                shooter.Place(root, t.reveal.art, t.reveal.position, t.reveal.scale, 5);
                continue;
            }
            // A stand-alone tile of 240 by 240, drawn one to one with the size in the map file.
            // Colours are cut to their first 7 characters, the hash and six digits. The third tile
            // shows the open look, its 12 wide outline inset by 6 so that it ends exactly at the
            // edge.
            const std::string tile =
                "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 240 240\"><rect x=\"0\" "
                "y=\"0\" width=\"240\" height=\"240\" rx=\"28\" fill=\"" +
                FormatHexColor(k == 2 ? t.unlockedColor : t.lockedColor).substr(0, 7) + "\"/>" +
                (k == 2 ? "<rect x=\"6\" y=\"6\" width=\"228\" height=\"228\" rx=\"24\" "
                          "fill=\"none\" stroke=\"#7CFC00\" stroke-width=\"12\"/>"
                        : "") +
                "</svg>";
            const std::string ref = "tile" + std::to_string(k);
            fs::path tmp = out / (ref + ".svg");
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before FromFile reads it. It is removed again once loaded and leaves
            // nothing among the pictures.
            std::ofstream(tmp) << tile;
            auto tileArt = std::make_shared<hc::vector::VectorArt>(
                hc::vector::VectorArt::FromFile(tmp.string()));
            fs::remove(tmp, ec);
            hc::SceneObject* o = hc::CreateObject(ref, root);
            o->transform().SetLocalPosition({t.position.x, t.position.y, 0});
            auto* r = o->AddComponent<hc::VectorRenderer>();
            r->art = tileArt;
            // Puts the tile between the reveal pieces at 5 and its cover picture at 7.
            r->sortingOrder = 6;
            shooter.Place(root, t.cover, t.position, 4, 7);
        }
        const auto file = out / (address + ".png");
        // A view 1920 high at 540 by 960 is 1080 units wide, so the picture shows the middle third
        // of the background, where the tiles are.
        if (!shooter.Shoot(root, {1, 1, 1, 1}, 1920, 540, 960, file)) ++bad;
    }
    return bad == 0 ? 0 : 1;
}

}  // namespace

// Returns 0 on success, 1 when a file differs or something could not be written or drawn, and 2
// for wrong arguments.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool check = false;
    std::string shots;
    if (!args.empty() && args[0] == "--check") {
        check = true;
        args.erase(args.begin());
    } else if (args.size() == 3 && args[0] == "--shots") {
        shots = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    // The options were removed above, so exactly the content directory has to be left. A lone
    // --check leaves nothing and ends here as well.
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: roomgen [--check | --shots DIR] CONTENT_DIR\n");
        return 2;
    }
    const fs::path root = args[0];
    const fs::path emojiDir = fs::path(hc::ArtDir()) / "@twemoji" / "svg";
    const Output out = Generate(emojiDir);
    int bad = 0;
    for (const auto& [file, bytes] : out.files) {
        const fs::path path = root / file;
        // Check mode only reads. It goes through the files Generate lists, so other files in the
        // content directory are not looked at.
        if (check) {
            if (ReadText(path) != bytes) {
                std::printf("roomgen: %s differs from a fresh run\n", file.c_str());
                ++bad;
            }
            continue;
        }
        std::error_code ec;
        // The error code is not looked at here: if the directory could not be made, opening the
        // file fails and the test below reports it.
        fs::create_directories(path.parent_path(), ec);
        std::ofstream f(path, std::ios::binary);
        f.write(bytes.data(), std::streamsize(bytes.size()));
        if (!f) {
            std::fprintf(stderr, "roomgen: cannot write %s\n", path.string().c_str());
            ++bad;
        }
    }
    if (!check) std::printf("roomgen: wrote %zu files\n", out.files.size());
    // Runs only when no write failed, because Shots loads the files that were just written.
    if (!shots.empty() && bad == 0) return Shots(root, shots);
    return bad == 0 ? 0 : 1;
}
