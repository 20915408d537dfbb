// CSS colour syntax for SVG paint: names, #rgb, #rgba, #rrggbb, #rrggbbaa, rgb(), rgba(), hsl()
// and hsla().
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/vector/SvgColors.h"
#include "engine/vector/VectorInternal.h"

namespace hc::vector {
namespace {

// Turns the text of a paint value into a Color of floats from 0 to 1. ParseColor trims its input
// and tries the forms in turn: hex digits, then function notation, then the word transparent, then
// a binary search of the name table. HexDigit and Component each decode one small piece and report
// failure, which ParseColor passes on as nullopt, so a half-read colour is never returned. Nothing
// is kept between calls, and the only shared data is the constant table.
struct NamedColor {
    // Must be lower case, because the search key is lowercased before the lookup.
    const char* name;
    // Packed as 0xRRGGBB with no alpha; table colours come out opaque.
    uint32_t rgb;
};

// Sorted by name for binary search.
constexpr NamedColor kNamed[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};

// Gives 0 to 15 for a digit of either case, or -1, which the caller must test before using the
// value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One rgb() component: a number 0..255 or a percentage; alpha is 0..1 or a percentage.
bool Component(std::string_view part, bool alpha, float& out) {
    part = Trim(part);
    bool percent = !part.empty() && part.back() == '%';
    if (percent) part.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus, so a leading plus is dropped first.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // The number must fill the whole part, so "12px" fails because parsing stops at the p.
    if (ec != std::errc() || end != part.data() + part.size() || part.empty()) return false;
    // A percent sign wins over the alpha flag: "50%" gives 0.5 either way, while a plain "128"
    // gives 128/255, about 0.502, as a colour and 128 as alpha, before the clamp.
    double scaled = percent ? v / 100 : alpha ? v : v / 255;
    // Out-of-range numbers are pulled in rather than refused: "300" scales to about 1.18 and
    // becomes 1, and "-5" becomes 0.
    out = float(std::clamp(scaled, 0.0, 1.0));
    return true;
}

}  // namespace

std::optional<Color> ParseColor(std::string_view text) {
    std::string_view s = Trim(text);
    if (s.empty()) return std::nullopt;
    if (s[0] == '#') {
        s.remove_prefix(1);
        int d[8];
        // This check must come before the loop below, since d has room for just eight digits.
        if (s.size() != 3 && s.size() != 4 && s.size() != 6 && s.size() != 8) return std::nullopt;
        for (size_t i = 0; i < s.size(); ++i)
            if ((d[i] = HexDigit(s[i])) < 0) return std::nullopt;
        Color c;
        if (s.size() <= 4) {
            // Multiplying by 17 is the same as writing the digit twice: a is 10, and 10 * 17 = 170
            // = 0xaa.
            c = {d[0] * 17 / 255.f, d[1] * 17 / 255.f, d[2] * 17 / 255.f, 1};
            if (s.size() == 4) c.a = d[3] * 17 / 255.f;
        } else {
            // Each pair is high digit first: "80" gives 8 * 16 + 0 = 128, or about 0.502.
            c = {(d[0] * 16 + d[1]) / 255.f, (d[2] * 16 + d[3]) / 255.f, (d[4] * 16 + d[5]) / 255.f,
                 1};
            if (s.size() == 8) c.a = (d[6] * 16 + d[7]) / 255.f;
        }
        return c;
    }
    // Names and function keywords match in any case because everything from here on reads this
    // lowered copy. It must outlive args, which is a view into it.
    std::string lower(s);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
    const bool hsl = lower.starts_with("hsl(") || lower.starts_with("hsla(");
    if (hsl || lower.starts_with("rgb(") || lower.starts_with("rgba(")) {
        size_t open = lower.find('('), close = lower.rfind(')');
        if (close == std::string::npos || close < open) return std::nullopt;
        std::string_view args = std::string_view(lower).substr(open + 1, close - open - 1);
        // Commas, or the newer form: spaces, and a slash before alpha.
        std::string norm(args);
        // Only text without a comma is rewritten. In the comma form a slash or inner space stays
        // within its part, and the number parsing then rejects it.
        if (norm.find(',') == std::string::npos)
            for (char& ch : norm)
                if (ch == '/' || std::isspace(static_cast<unsigned char>(ch))) ch = ',';
        std::vector<std::string_view> parts;
        // The parts are views into norm, so norm must not change once splitting starts.
        std::string_view rest = norm;
        while (true) {
            size_t comma = rest.find(',');
            std::string_view part = Trim(rest.substr(0, comma));
            if (!part.empty() || comma != std::string_view::npos) parts.push_back(part);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        // Runs of separators leave empty parts: "1 2 3 / 0.5" becomes "1,2,3,,,0.5", and dropping
        // the empties leaves four values.
        std::erase_if(parts, [](std::string_view p) { return p.empty(); });
        if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
        Color c;
        // Alpha is read here once for both rgb and hsl. With three parts it is not touched and
        // stays as a default Color has it.
        if (parts.size() == 4 && !Component(parts[3], true, c.a)) return std::nullopt;
        if (!hsl) {
            // Each component looks for its own percent sign, so numbers and percentages may be
            // mixed.
            if (!Component(parts[0], false, c.r) || !Component(parts[1], false, c.g) ||
                !Component(parts[2], false, c.b))
                return std::nullopt;
            return c;
        }
        // Hue in degrees (a bare number or "deg"), saturation and lightness as percentages.
        std::string_view hue = parts[0];
        if (hue.ends_with("deg")) hue.remove_suffix(3);
        double h = 0;
        auto [end, ec] = std::from_chars(hue.data(), hue.data() + hue.size(), h);
        float sat = 0, light = 0;
        // std::from_chars also accepts "inf" and "nan", which would make the sector index below
        // meaningless, hence the finite check. Saturation and lightness must carry a percent sign,
        // so the alpha flag passed to Component has no effect on their scaling.
        if (ec != std::errc() || end != hue.data() + hue.size() || !std::isfinite(h) ||
            !parts[1].ends_with('%') || !parts[2].ends_with('%') ||
            !Component(parts[1], true, sat) || !Component(parts[2], true, light))
            return std::nullopt;
        // Wraps any angle into one turn, then counts in sixths. The inner fmod brings large
        // negatives within reach of the + 360: -750 becomes -30, then 330, then 5.5.
        h = std::fmod(std::fmod(h, 360) + 360, 360) / 60;
        // The spread between the strongest and weakest channel: widest at half lightness, zero at
        // black and white.
        const double chroma = (1 - std::abs(2 * light - 1)) * sat;
        // x is the middle channel, rising and falling as the hue crosses each pair of sectors; m
        // is the amount added to all three to reach the wanted lightness.
        const double x = chroma * (1 - std::abs(std::fmod(h, 2) - 1)), m = light - chroma / 2;
        double rgb[3] = {0, 0, 0};
        // The cap keeps the index inside the six-entry tables.
        const int sector = std::min(5, int(h));
        // Channel indices per sector for the strongest and middle values; the third stays 0 until
        // m is added. For hsl(90, 100%, 50%), h is 1.5, chroma 1, x 0.5 and m 0, so sector 1 sets
        // green to 1 and red to 0.5.
        const int big[6] = {0, 1, 1, 2, 2, 0}, small[6] = {1, 0, 2, 1, 0, 2};
        rgb[big[sector]] = chroma;
        rgb[small[sector]] = x;
        c.r = float(rgb[0] + m), c.g = float(rgb[1] + m), c.b = float(rgb[2] + m);
        return c;
    }
    // Handled apart from the table, whose entries cannot hold an alpha of 0.
    if (lower == "transparent") return Color{0, 0, 0, 0};
    auto it = std::lower_bound(std::begin(kNamed), std::end(kNamed), lower,
                               [](const NamedColor& n, const std::string& key) {
                                   // Byte order by strcmp has to agree with the order of the
                                   // table, or the search can miss names that are present.
                                   return std::strcmp(n.name, key.c_str()) < 0;
                               });
    // lower_bound yields the first entry not less than the key, not necessarily a match: "blu"
    // lands on "blue" and is refused here. The end test comes first so that it is not dereferenced
    // past the table.
    if (it == std::end(kNamed) || lower != it->name) return std::nullopt;
    // For 0xff8c00 the shifts give 255, 140 and 0, so about 1, 0.549 and 0.
    return Color{((it->rgb >> 16) & 0xff) / 255.f, ((it->rgb >> 8) & 0xff) / 255.f,
                 (it->rgb & 0xff) / 255.f, 1};
}

}  // namespace hc::vector
