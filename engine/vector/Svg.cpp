// SVG to shapes: walks the element tree with the inherited style and the current transform,
// resolves clip paths and <use> references, and records what it had to skip so the log names
// each unsupported element once per file.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/vector/Css.h"
#include "engine/vector/Markers.h"
#include "engine/vector/SvgColors.h"
#include "engine/vector/VectorInternal.h"
#include "engine/vector/Xml.h"

namespace hc::vector {
namespace {

using budget::kMaxCoordinate;
using budget::kMaxNumber;

// Set by any Scanner on this thread that meets a number beyond kMaxNumber; the importer checks
// and clears it after each element. Importing runs on one thread per picture.
thread_local bool tNumberOutOfRange = false;

// Reading clears the flag, so one bad number is reported by one caller only.
bool TakeNumberOutOfRange() {
    bool was = tNumberOutOfRange;
    tNumberOutOfRange = false;
    return was;
}

// Number lists as SVG writes them: "1.5.5" is 1.5 and .5, "1-2" is 1 and -2, "1e-3" is one
// number. Also reads single-character flags for arcs ("a1 1 0 00.5.5").
class Scanner {
public:
    // Keeps a view, so the text must outlive the scanner.
    explicit Scanner(std::string_view s) : s_(s) {}
    bool AtEnd() {
        SkipSpace();
        return i_ >= s_.size();
    }
    // Gives '\0' at the end of the text, which lets callers test the next character without
    // checking the length first.
    char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    void Advance() { ++i_; }
    size_t Pos() const { return i_; }
    void SkipSpace() {
        while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
    }
    // Takes one comma at most. In "1,,2" the second comma stays and the next Number fails on it.
    void SkipCommaSpace() {
        SkipSpace();
        if (i_ < s_.size() && s_[i_] == ',') ++i_;
        SkipSpace();
    }
    bool AtNumber() {
        SkipSpace();
        char c = Peek();
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
    }
    // On failure the position goes back to the number's first character, so the caller can report
    // or reread it. `out` may have been written even then, so it counts only when the result is
    // true.
    bool Number(double& out) {
        SkipSpace();
        size_t start = i_;
        if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
        size_t digits = 0;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_, ++digits;
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])))
                ++i_, ++digits;
        }
        if (digits == 0) {
            i_ = start;
            return false;
        }
        // The "e" belongs to the number only when digits follow, so "2em" reads as 2 and leaves
        // the unit "em" for ParseLength.
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            size_t e = i_ + 1;
            if (e < s_.size() && (s_[e] == '+' || s_[e] == '-')) ++e;
            if (e < s_.size() && std::isdigit(static_cast<unsigned char>(s_[e]))) {
                i_ = e;
                while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            }
        }
        // from_chars does not accept a leading plus, so it is stepped over.
        size_t from = start + (s_[start] == '+' ? 1 : 0);
        auto [end, ec] = std::from_chars(s_.data() + from, s_.data() + i_, out);
        if (ec == std::errc::result_out_of_range && end == s_.data() + i_) {
            // Out of range either way: too small reads as zero, too large is over budget.
            std::string text(s_.substr(from, i_ - from));
            // from_chars leaves `out` alone when the value is out of range, so strtod decides
            // which way it went: 1e-400 becomes 0 and is accepted, 1e400 becomes infinity and sets
            // the flag.
            out = std::strtod(text.c_str(), nullptr);
            if (std::abs(out) < 1) return true;
            tNumberOutOfRange = true;
            i_ = start;
            return false;
        }
        if (ec != std::errc() || end != s_.data() + i_ || !std::isfinite(out)) {
            i_ = start;
            return false;
        }
        if (std::abs(out) > kMaxNumber) {
            tNumberOutOfRange = true;
            i_ = start;
            return false;
        }
        return true;
    }
    // Takes exactly one character, so "01" is two flags and ".5" may follow directly. Number would
    // swallow such a run whole.
    bool Flag(bool& out) {
        SkipSpace();
        char c = Peek();
        if (c != '0' && c != '1') return false;
        out = c == '1';
        ++i_;
        return true;
    }
    // Advance does not check the end, so the position is held to the length here.
    std::string_view Rest() const { return s_.substr(std::min(i_, s_.size())); }

private:
    std::string_view s_;
    size_t i_ = 0;
};

// ---- paths -------------------------------------------------------------------------------

Segment ArcSegment(Point centre, Point ax, Point ay, double start, double sweep) {
    Segment s;
    s.kind = Segment::Kind::Arc;
    s.centre = centre;
    s.axisX = ax;
    s.axisY = ay;
    s.start = start;
    s.sweep = sweep;
    // An arc is centre + axisX cos t + axisY sin t, for t from start to start + sweep. Callers
    // that know the end point exactly overwrite this one, so that rounding opens no gap to the
    // next segment.
    s.to = centre + ax * std::cos(start + sweep) + ay * std::sin(start + sweep);
    return s;
}

// Collects segments into subpaths. One subpath is open at a time; MoveTo, Close and Take finish
// it, and cur_ carries the pen position over to the next.
class PathBuilder {
public:
    void MoveTo(Point p) {
        Finish();
        current_ = SubPath{};
        current_.from = p;
        open_ = true;
        cur_ = start_ = p;
    }
    void Add(Segment s) {
        // After a Close the pen is back at the subpath's start, so a drawing command without a
        // move of its own opens a new subpath there.
        if (!open_) MoveTo(cur_);
        current_.segments.push_back(s);
        cur_ = s.to;
    }
    void LineTo(Point p) {
        Segment s;
        s.to = p;
        Add(s);
    }
    // The closing line is not stored as a segment; the `closed` flag stands for it.
    void Close() {
        if (!open_) return;
        current_.closed = true;
        Finish();
        cur_ = start_;
    }
    // Empties the builder: the path is moved out, so this is the last call made on it.
    Path Take() {
        Finish();
        return std::move(path_);
    }
    Point Current() const { return cur_; }

private:
    void Finish() {
        // A move with nothing drawn after it leaves no subpath, so the paths built here have at
        // least one segment in each.
        if (open_ && !current_.segments.empty()) path_.subpaths.push_back(std::move(current_));
        open_ = false;
    }
    Path path_;
    SubPath current_;
    bool open_ = false;
    Point cur_{0, 0}, start_{0, 0};
};

// The endpoint-to-centre conversion for elliptical arcs.
void ArcTo(PathBuilder& b, double rx, double ry, double angleDeg, bool large, bool sweep,
           Point to) {
    Point from = b.Current();
    // Equal end points leave the circle undetermined, and nothing is drawn.
    if (from == to) return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    // A radius of zero turns the arc into a straight line, and would otherwise be divided by
    // below.
    if (rx == 0 || ry == 0) {
        b.LineTo(to);
        return;
    }
    // (x1, y1) is half the chord from `to` to `from`, seen in the ellipse's own frame, that is
    // with the rotation phi undone.
    double phi = angleDeg * M_PI / 180, cs = std::cos(phi), sn = std::sin(phi);
    double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
    double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
    double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    // The radii are too small to span the chord, so both grow by the same factor until they just
    // do. Points 10 apart with radii of 2 give lambda 6.25, a factor of 2.5 and radii of 5.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After radii were scaled up num is zero but for rounding, which may take it below; the centre
    // is then the middle of the chord.
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two ellipses of this size pass through both points. The sign picks the centre that fits the
    // pair of flags.
    if (large == sweep) coef = -coef;
    double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
    Point centre{cs * cxp - sn * cyp + (from.x + to.x) / 2,
                 sn * cxp + cs * cyp + (from.y + to.y) / 2};
    // The signed angle from u to v, between -pi and pi.
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry, vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
    double t1 = angle(1, 0, ux, uy);
    double dt = angle(ux, uy, vx, vy);
    // The angle found is the short way round; a full turn is added or taken off when the sweep
    // flag asks for the other direction.
    if (!sweep && dt > 0) dt -= 2 * M_PI;
    if (sweep && dt < 0) dt += 2 * M_PI;
    // The radii and the rotation go into the two axis vectors, so later transforms need only map
    // vectors.
    Segment s = ArcSegment(centre, {rx * cs, rx * sn}, {-ry * sn, ry * cs}, t1, dt);
    s.to = to;  // exact, not recomputed through sin and cos
    b.Add(s);
}

// Reads path data; on an error keeps what came before it, as browsers do. More commands than
// the budget set `overBudget` and stop the reading.
Path ParsePathData(std::string_view d, std::string& error, bool& overBudget) {
    // The loop makes one turn for each command, and a repeated set of numbers without its letter
    // is a turn too. A command is added only once all its numbers were read, so a broken one
    // leaves nothing half drawn.
    PathBuilder b;
    Scanner sc(d);
    char cmd = 0, prev = 0;
    Point lastCtrl{0, 0};
    bool first = true;
    size_t commands = 0;
    while (!sc.AtEnd()) {
        if (++commands > budget::kMaxPathCommands) {
            overBudget = true;
            break;
        }
        char c = sc.Peek();
        // Without a letter the last command repeats with new numbers. After a close there is
        // nothing to repeat, so a bare number there is an error.
        if (std::isalpha(static_cast<unsigned char>(c))) {
            cmd = c;
            sc.Advance();
        } else if (cmd == 0 || cmd == 'z' || cmd == 'Z' || !sc.AtNumber()) {
            error = "unexpected '" + std::string(1, c) + "' in path data";
            break;
        }
        if (first && cmd != 'M' && cmd != 'm') {
            error = "path data must start with a move";
            break;
        }
        first = false;
        bool rel = std::islower(static_cast<unsigned char>(cmd));
        Point cur = b.Current();
        // Lower-case commands count from the pen. The base is taken once per command, so all the
        // points of one curve are relative to its start, not to each other.
        Point base = rel ? cur : Point(0, 0);
        double v[7];
        // Reads n numbers into v, with an optional comma between them and after the last. At most
        // 6 are asked for.
        auto args = [&](int n) {
            for (int i = 0; i < n; ++i) {
                if (i) sc.SkipCommaSpace();
                if (!sc.Number(v[i])) return false;
            }
            sc.SkipCommaSpace();
            return true;
        };
        bool ok = true;
        char upper = char(std::toupper(static_cast<unsigned char>(cmd)));
        switch (upper) {
            case 'M':
                if ((ok = args(2))) {
                    b.MoveTo(base + Point(v[0], v[1]));
                    // "M 0 0 10 0 10 10" is thus a move and two lines, which are relative if the
                    // move was.
                    cmd = rel ? 'l' : 'L';  // further pairs are lines
                }
                break;
            case 'L':
                if ((ok = args(2))) b.LineTo(base + Point(v[0], v[1]));
                break;
            case 'H':
                if ((ok = args(1))) b.LineTo({rel ? cur.x + v[0] : v[0], cur.y});
                break;
            case 'V':
                if ((ok = args(1))) b.LineTo({cur.x, rel ? cur.y + v[0] : v[0]});
                break;
            case 'C':
            case 'S': {
                Point c1, c2, to;
                if (upper == 'C') {
                    if (!(ok = args(6))) break;
                    c1 = base + Point(v[0], v[1]);
                    c2 = base + Point(v[2], v[3]);
                    to = base + Point(v[4], v[5]);
                } else {
                    if (!(ok = args(4))) break;
                    // A smooth curve mirrors the previous control point in the pen position: with
                    // the pen at (10, 0) and the last control at (8, 3) the new one is (12, -3).
                    // After any other kind of command there is nothing to mirror and the control
                    // point is the pen itself.
                    c1 = (prev == 'C' || prev == 'S') ? 2.0 * cur - lastCtrl : cur;
                    c2 = base + Point(v[0], v[1]);
                    to = base + Point(v[2], v[3]);
                }
                Segment s;
                s.kind = Segment::Kind::Cubic;
                s.c1 = c1;
                s.c2 = c2;
                s.to = to;
                b.Add(s);
                lastCtrl = c2;
                break;
            }
            case 'Q':
            case 'T': {
                Point c1, to;
                if (upper == 'Q') {
                    if (!(ok = args(4))) break;
                    c1 = base + Point(v[0], v[1]);
                    to = base + Point(v[2], v[3]);
                } else {
                    if (!(ok = args(2))) break;
                    // The same mirroring for quadratics, but only after another quadratic. In a
                    // run of T commands each mirrored point becomes the one the next is mirrored
                    // from.
                    c1 = (prev == 'Q' || prev == 'T') ? 2.0 * cur - lastCtrl : cur;
                    to = base + Point(v[0], v[1]);
                }
                Segment s;
                s.kind = Segment::Kind::Quad;
                s.c1 = c1;
                s.to = to;
                b.Add(s);
                lastCtrl = c1;
                break;
            }
            case 'A': {
                bool large = false, sweep = false;
                // Read one by one rather than through `args`, because the two flags may be written
                // without separators: "00.5.5" is flag 0, flag 0, then .5 and .5.
                ok = sc.Number(v[0]);
                if (ok) sc.SkipCommaSpace(), ok = sc.Number(v[1]);
                if (ok) sc.SkipCommaSpace(), ok = sc.Number(v[2]);
                if (ok) sc.SkipCommaSpace(), ok = sc.Flag(large);
                if (ok) sc.SkipCommaSpace(), ok = sc.Flag(sweep);
                if (ok) sc.SkipCommaSpace(), ok = sc.Number(v[3]);
                if (ok) sc.SkipCommaSpace(), ok = sc.Number(v[4]);
                if (ok) {
                    sc.SkipCommaSpace();
                    ArcTo(b, v[0], v[1], v[2], large, sweep, base + Point(v[3], v[4]));
                }
                break;
            }
            case 'Z':
                b.Close();
                sc.SkipCommaSpace();
                break;
            default:
                error = "unknown path command '" + std::string(1, cmd) + "'";
                ok = false;
        }
        if (!ok) {
            // The default case has already set its own message, which is kept.
            if (error.empty())
                error = "bad numbers after '" + std::string(1, cmd) + "' in path data";
            break;
        }
        prev = upper == 'M' ? 'M' : upper;
    }
    // Reached after errors too, with the commands that were complete.
    return b.Take();
}

// One arc segment of a full turn, starting at the right-hand end. ArcTo cannot make this, as its
// start and end would be the same point. The end is set to the start exactly, without the rounding
// of sin and cos.
Path EllipsePath(Point c, double rx, double ry) {
    Path p;
    SubPath sp;
    sp.from = {c.x + rx, c.y};
    Segment s = ArcSegment(c, {rx, 0}, {0, ry}, 0, 2 * M_PI);
    s.to = sp.from;
    sp.segments.push_back(s);
    sp.closed = true;
    p.subpaths.push_back(std::move(sp));
    return p;
}

// Runs along the top edge first, then right, bottom and left. Callers keep rx and ry within half
// the sides, or the straight edges would run backwards.
Path RectPath(double x, double y, double w, double h, double rx, double ry) {
    PathBuilder b;
    if (rx <= 0 || ry <= 0) {
        b.MoveTo({x, y});
        b.LineTo({x + w, y});
        b.LineTo({x + w, y + h});
        b.LineTo({x, y + h});
        b.Close();
        return b.Take();
    }
    // A quarter turn about the corner's own centre. The end is passed in so the next edge joins
    // without rounding.
    auto corner = [&](Point c, double start, Point to) {
        Segment s = ArcSegment(c, {rx, 0}, {0, ry}, start, M_PI / 2);
        s.to = to;
        b.Add(s);
    };
    b.MoveTo({x + rx, y});
    b.LineTo({x + w - rx, y});
    corner({x + w - rx, y + ry}, -M_PI / 2, {x + w, y + ry});
    b.LineTo({x + w, y + h - ry});
    corner({x + w - rx, y + h - ry}, 0, {x + w - rx, y + h});
    b.LineTo({x + rx, y + h});
    corner({x + rx, y + h - ry}, M_PI / 2, {x, y + h - ry});
    b.LineTo({x, y + ry});
    corner({x + rx, y + ry}, M_PI, {x + rx, y});
    b.Close();
    return b.Take();
}

// ---- transforms, lengths ------------------------------------------------------------------

std::optional<Affine> ParseTransform(std::string_view s) {
    // The text is read as a list of calls like "translate(10) scale(2)". One unknown name or wrong
    // number of arguments rejects the whole list, and an empty text gives the identity.
    Affine m;
    Scanner sc(s);
    while (!sc.AtEnd()) {
        size_t start = sc.Pos();
        std::string name;
        while (std::isalpha(static_cast<unsigned char>(sc.Peek()))) name += sc.Peek(), sc.Advance();
        sc.SkipSpace();
        if (name.empty() || sc.Peek() != '(') return std::nullopt;
        sc.Advance();
        double v[6];
        int n = 0;
        // Stops at six, the most a transform takes. A seventh number is then found where the
        // closing bracket should be and the list is refused.
        while (n < 6) {
            sc.SkipCommaSpace();
            if (!sc.Number(v[n])) break;
            ++n;
        }
        sc.SkipSpace();
        if (sc.Peek() != ')') return std::nullopt;
        sc.Advance();
        sc.SkipCommaSpace();
        Affine t;
        if (name == "matrix" && n == 6) {
            t = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate" && (n == 1 || n == 2)) {
            t.e = v[0];
            t.f = n == 2 ? v[1] : 0;
        } else if (name == "scale" && (n == 1 || n == 2)) {
            t.a = v[0];
            // A single factor scales both axes.
            t.d = n == 2 ? v[1] : v[0];
        } else if (name == "rotate" && (n == 1 || n == 3)) {
            double r = v[0] * M_PI / 180, cs = std::cos(r), sn = std::sin(r);
            t = {cs, sn, -sn, cs, 0, 0};
            if (n == 3) {
                Affine to{1, 0, 0, 1, v[1], v[2]}, back{1, 0, 0, 1, -v[1], -v[2]};
                // Rotation about a point: move the point to the origin, turn, move back. The
                // rightmost factor acts first.
                t = to * t * back;
            }
        } else if (name == "skewX" && n == 1) {
            t.c = std::tan(v[0] * M_PI / 180);
        } else if (name == "skewY" && n == 1) {
            t.b = std::tan(v[0] * M_PI / 180);
        } else {
            return std::nullopt;
        }
        // The transform written first is the outermost: "translate(10) scale(2)" takes x = 3 to 6
        // and then to 16.
        m = m * t;
        if (sc.Pos() == start) return std::nullopt;
    }
    return m;
}

// A length in user units; `percentOf` is what 100 % means for this attribute.
std::optional<double> ParseLength(std::string_view s, double percentOf) {
    // Units go by 96 to the inch, so 72pt is 96 and 25.4mm is 96. em and ex are fixed at 16 and 8,
    // whatever the font. An unknown unit gives nullopt, and the caller keeps its default.
    s = Trim(s);
    Scanner sc(s);
    double v = 0;
    if (!sc.Number(v)) return std::nullopt;
    std::string_view unit = Trim(sc.Rest());
    if (unit.empty() || unit == "px") return v;
    if (unit == "%") return v * percentOf / 100;
    if (unit == "pt") return v * 4 / 3;
    if (unit == "pc") return v * 16;
    if (unit == "mm") return v * 96 / 25.4;
    if (unit == "cm") return v * 96 / 2.54;
    if (unit == "in") return v * 96;
    if (unit == "em") return v * 16;
    if (unit == "ex") return v * 8;
    return std::nullopt;
}

// Stops quietly at the first thing that is not a number and returns what came before, so callers
// check the count.
std::vector<double> ParseNumberList(std::string_view s) {
    std::vector<double> out;
    Scanner sc(s);
    double v;
    while (true) {
        sc.SkipCommaSpace();
        if (!sc.Number(v)) break;
        out.push_back(v);
    }
    return out;
}

// An affine map takes an ellipse to an ellipse, so an arc stays an arc: its centre moves as a
// point and its axes as vectors without the translation, while start and sweep stay as they are.
// The axes need not be at right angles afterwards.
void TransformSegment(Segment& s, const Affine& m) {
    s.to = m.Apply(s.to);
    s.c1 = m.Apply(s.c1);
    s.c2 = m.Apply(s.c2);
    if (s.kind == Segment::Kind::Arc) {
        s.centre = m.Apply(s.centre);
        s.axisX = m.ApplyVector(s.axisX);
        s.axisY = m.ApplyVector(s.axisY);
    }
}

// ---- style ---------------------------------------------------------------------------------

struct Paint {
    // Current is kept as a keyword and takes its colour when a shape is painted. For Pattern,
    // `server` points at the pattern element.
    enum class Kind { None, Color, Current, Server, Pattern } kind = Kind::None;
    Color color;
    const XmlElement* server = nullptr;  // Server: the gradient element
};

enum class PaintPart : uint8_t { Fill, Stroke, Markers };

struct Style {  // inherited properties
    Paint fill{Paint::Kind::Color, {0, 0, 0, 1}};
    double fillOpacity = 1;
    FillRule fillRule = FillRule::NonZero;
    Paint stroke;
    double strokeOpacity = 1;
    Stroke strokeStyle;
    FillRule clipRule = FillRule::NonZero;
    Color color{0, 0, 0, 1};
    bool visible = true;
    std::string markerStart, markerMid, markerEnd;  // ids of <marker> elements
    std::array<PaintPart, 3> paintOrder{PaintPart::Fill, PaintPart::Stroke, PaintPart::Markers};
};

// paint-order: the parts it names in that order, then the rest in their usual order; nullopt for
// a value that is not one (the property then keeps what it had).
std::optional<std::array<PaintPart, 3>> ParsePaintOrder(std::string_view v) {
    // `out` holds a permutation of the three parts at all times, its first n being those named so
    // far. That way the parts left out follow in their usual order without extra work.
    std::array<PaintPart, 3> out{PaintPart::Fill, PaintPart::Stroke, PaintPart::Markers};
    if (Trim(v) == "normal") return out;
    if (Trim(v).empty()) return std::nullopt;
    size_t n = 0;
    // Brings p to place n and moves the ones between back by one: "markers" alone turns fill,
    // stroke, markers into markers, fill, stroke. A part named twice keeps its first place.
    auto add = [&](PaintPart p) {
        if (std::find(out.begin(), out.begin() + std::ptrdiff_t(n), p) !=
            out.begin() + std::ptrdiff_t(n))
            return;
        auto at = std::find(out.begin() + std::ptrdiff_t(n), out.end(), p);
        std::rotate(out.begin() + std::ptrdiff_t(n), at, at + 1);
        ++n;
    };
    for (std::string_view rest = Trim(v); !rest.empty();) {
        size_t cut = rest.find_first_of(" \t\n\r");
        std::string_view word = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view{} : Trim(rest.substr(cut));
        if (word == "fill")
            add(PaintPart::Fill);
        else if (word == "stroke")
            add(PaintPart::Stroke);
        else if (word == "markers")
            add(PaintPart::Markers);
        else
            return std::nullopt;
    }
    return out;
}

struct Local {  // properties that apply to this element only
    double opacity = 1;
    std::string clipPath;
    std::string boxClipPath;  // a clip path in objectBoundingBox units, drawn once the box is known
    std::string mask;
    bool display = true;
    bool overflowVisible = false;   // markers and nested <svg> clip to their viewport
    bool nonScalingStroke = false;  // vector-effect: the pen keeps its width in art units
};

// An odd list repeats to make it even; "none", a negative length or an all-zero list is solid.
std::vector<double> ParseDashArray(std::string_view v) {
    // An empty result means a solid line. Items may be parted by commas, white space or both, so
    // empty ones between separators are passed over.
    std::vector<double> out;
    if (Trim(v) == "none") return out;
    double sum = 0;
    for (std::string_view rest = v; !Trim(rest).empty();) {
        size_t cut = rest.find_first_of(", \t\n\r");
        std::string_view item = Trim(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        if (item.empty()) continue;
        auto d = ParseLength(item, 100);
        // One bad or negative item discards the whole list, not just itself.
        if (!d || *d < 0) return {};
        out.push_back(*d);
        sum += *d;
    }
    // A pattern with no length would have no period to repeat.
    if (!(sum > 0)) return {};
    if (out.size() % 2) out.insert(out.end(), out.begin(), out.end());
    return out;
}

// Takes 0.5 or 50% and clamps to 0..1, so "3" is 1. Text without a number gives the fallback,
// which is the inherited value for fill-opacity and stroke-opacity and 1 for opacity.
double ParseOpacity(std::string_view v, double fallback) {
    v = Trim(v);
    bool percent = !v.empty() && v.back() == '%';
    if (percent) v.remove_suffix(1);
    Scanner sc(v);
    double x;
    if (!sc.Number(x)) return fallback;
    if (percent) x /= 100;
    return std::clamp(x, 0.0, 1.0);
}

// Takes the id out of url(#id), with or without quotes. The result is empty when the text is not a
// closed url(...), and an empty id means no reference to the callers.
std::string UrlId(std::string_view v) {
    v = Trim(v);
    if (!v.starts_with("url(")) return {};
    size_t close = v.find(')');
    if (close == std::string_view::npos) return {};
    std::string_view inner = Trim(v.substr(4, close - 4));
    if (inner.size() >= 2 && (inner.front() == '\'' || inner.front() == '"'))
        inner = inner.substr(1, inner.size() - 2);
    if (inner.starts_with("#")) inner.remove_prefix(1);
    return std::string(inner);
}

// Walks the tree once and fills the document's shapes, clips and groups. They refer to each other
// by index and by range, so shapes are appended in painting order and the records of an element
// lie together. The element pointers kept here stay good only while the parsed tree lives unmoved.
class Importer {
public:
    Importer(VectorArt::Document& doc) : doc_(doc) {}

    bool Run(const XmlElement& root) {
        if (root.name != "svg") {
            doc_.error = "the root element is <" + root.name + ">, not <svg>";
            return false;
        }
        // Drops a flag left over from an earlier import on this thread, which would otherwise be
        // blamed on this picture.
        TakeNumberOutOfRange();
        // The order matters: ids and parents first, as messages and references use them, then the
        // style sheets, then the frame, since percentages are taken of it. Only then are elements
        // walked.
        Index(root, 0);
        ReadStyleSheets(root);
        double w = -1, h = -1;
        // A percentage has nothing to be taken of here: it becomes 0, which fails the w > 0 test
        // below, so the picture counts as having no width of its own.
        if (auto* a = root.Attribute("width")) w = ParseLength(*a, 0).value_or(-1);
        if (auto* a = root.Attribute("height")) h = ParseLength(*a, 0).value_or(-1);
        if (auto* vb = root.Attribute("viewBox")) {
            auto n = ParseNumberList(*vb);
            if (n.size() == 4 && n[2] > 0 && n[3] > 0) {
                doc_.viewBox = {n[0], n[1], n[0] + n[2], n[1] + n[3]};
            } else {
                Log::Warning("vector art: " + doc_.name + ": bad viewBox \"" + *vb +
                             "\", using width and height");
            }
        }
        // A usable viewBox wins; width and height serve only when there is none.
        if (doc_.viewBox.Empty() && w > 0 && h > 0) doc_.viewBox = {0, 0, w, h};
        CheckNumbers(root);
        const Rect& vb = doc_.viewBox;
        if (!vb.Empty() &&
            !(Within(vb.minX) && Within(vb.minY) && Within(vb.maxX) && Within(vb.maxY)))
            Fail(root, "its frame reaches beyond " + Budget(kMaxCoordinate) +
                           " art units (coordinate budget)");
        // The root's own presentation attributes (fill="none" from some editors) reach everything.
        Context ctx;
        Local local;
        // The root goes through the same steps as a group: its style reaches the children, and its
        // opacity, mask and clip path cover the whole picture. rootStyle_ is kept as the starting
        // style for the content of markers, patterns and masks.
        if (failure_.empty() && Resolve(root, Context{}, ctx, local)) {
            rootStyle_ = ctx.style;
            const LayerMark mark = BeginLayer(local, ctx);
            WalkChildren(root, ctx, 0);
            EndLayer(mark, local, ctx, 0);
        }
        // A broken budget gives no picture at all rather than part of one, so what was gathered is
        // thrown away.
        if (!failure_.empty()) {
            doc_.error = failure_;
            doc_.shapes.clear();
            doc_.clips.clear();
            doc_.groups.clear();
            return false;
        }
        if (doc_.viewBox.Empty()) {
            // Without any frame the painted area is the best guess.
            for (const Shape& s : doc_.shapes) doc_.viewBox.Add(s.path.Bounds());
        }
        for (const auto& [what, count] : skipped_)
            Log::Warning("vector art: " + doc_.name + ": skipped " + what +
                         (count > 1 ? " (" + std::to_string(count) + " times)" : ""));
        return true;
    }

private:
    // What an element hands down to its children. Resolve copies it and changes the copy, so
    // siblings do not affect each other. `clips` are indices into the document's clips and a shape
    // is cut by all of them; `id` is that of the nearest element that has one.
    struct Context {
        Affine ctm;
        Style style;
        std::vector<int> clips;
        std::string id;
        bool mask = false;              // inside a mask's content
        bool nonScalingStroke = false;  // this element's own, not inherited
    };

    // Counted by text, so that Run can log each kind once with its number.
    void Skip(const std::string& what) { ++skipped_[what]; }

    // ---- budgets ----

    static bool Within(double v) { return std::isfinite(v) && std::abs(v) <= kMaxCoordinate; }
    // The coordinate limit in art units, meant for numbers after their transforms. NaN and
    // infinity fail it as well.
    static bool Within(Point p) { return Within(p.x) && Within(p.y); }
    static std::string Budget(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }

    // The first budget broken wins: it names the element as "<path id="leaf">" or, without an
    // id, by its place in the file ("<path> (element 12)").
    void Fail(const XmlElement& e, const std::string& what) {
        // Later failures are often results of the first, so only that one is kept. Once it is set,
        // Enter refuses further elements and the walk runs out.
        if (!failure_.empty()) return;
        std::string where = "<" + e.name;
        if (auto* id = e.Attribute("id"); id && id->size() <= 40)
            where += " id=\"" + *id + "\">";
        else if (auto it = ordinal_.find(&e); it != ordinal_.end())
            where += "> (element " + std::to_string(it->second) + ")";
        else
            where += ">";
        failure_ = where + ": " + what;
    }
    bool Failed() const { return !failure_.empty(); }

    // Blames `e` for any oversized number met since the last check, so it has to be called
    // straight after the attributes of `e` were read and before another element's are.
    void CheckNumbers(const XmlElement& e) {
        if (TakeNumberOutOfRange())
            Fail(e, "a number beyond " + Budget(kMaxNumber) + " (number budget)");
    }

    // Geometry after its transform: finite, drawable, and within the picture's segment budget.
    bool CheckPath(const XmlElement& e, const Path& path) {
        // Run on each path as it is drawn, clip regions included, so an element drawn by ten <use>
        // elements counts ten times towards the segment budget.
        for (const SubPath& sp : path.subpaths) {
            bool ok = Within(sp.from);
            for (const Segment& g : sp.segments) {
                ok = ok && Within(g.to);
                // Only the fields of the segment's kind are set.
                if (g.kind == Segment::Kind::Quad || g.kind == Segment::Kind::Cubic)
                    ok = ok && Within(g.c1);
                if (g.kind == Segment::Kind::Cubic) ok = ok && Within(g.c2);
                if (g.kind == Segment::Kind::Arc)
                    ok = ok && Within(g.centre) && Within(g.axisX) && Within(g.axisY) &&
                         std::isfinite(g.start) && std::isfinite(g.sweep);
            }
            if (!ok) {
                Fail(e, "a coordinate beyond " + Budget(kMaxCoordinate) +
                            " art units after its transforms (coordinate budget)");
                return false;
            }
            // One more than the segments, for the subpath's start.
            segments_ += sp.segments.size() + 1;
        }
        if (segments_ > budget::kMaxSegments) {
            Fail(e, "more than " + std::to_string(budget::kMaxSegments) +
                        " path segments in the picture (segment budget)");
            return false;
        }
        return true;
    }

    // Every element visit counts, so a <use> of a group of a hundred costs a hundred.
    bool Enter(const XmlElement& e, int depth) {
        // The gate for each element walked. Stopping here on failure saves the loops above it from
        // checking after each child, and the depth test bounds the recursion.
        if (Failed()) return false;
        if (++expanded_ > budget::kMaxExpandedElements) {
            Fail(e, "more than " + std::to_string(budget::kMaxExpandedElements) +
                        " elements once every <use> is expanded (expansion budget)");
            return false;
        }
        if (depth > budget::kMaxDepth) {
            Fail(e, "nested more than " + std::to_string(budget::kMaxDepth) +
                        " deep, references included (depth budget)");
            return false;
        }
        return true;
    }

    // Numbers the elements in document order, the root being 1, and records parents and ids.
    // emplace does not overwrite, so of elements with the same id the first one is found.
    void Index(const XmlElement& e, int depth, const XmlElement* parent = nullptr) {
        if (depth > budget::kMaxDepth * 4) return;  // the XML reader stops well before this
        ordinal_.emplace(&e, ordinal_.size() + 1);
        if (parent) parents_.emplace(&e, parent);
        if (auto* id = e.Attribute("id")) ids_.emplace(*id, &e);
        for (const XmlElement& c : e.children) Index(c, depth + 1, &e);
    }

    // A property as the element's own cascade sets it (attribute, then style sheet rules, then
    // style="", then the sheets' !important rules); nullopt when none does.
    std::optional<std::string> OwnProperty(const XmlElement& e, std::string_view key) const {
        // Later writes replace earlier ones, which gives the cascade its order. Resolve applies
        // the same order to all the properties at once; the two have to stay in step.
        std::optional<std::string> out;
        if (const std::string* a = e.Attribute(std::string(key))) out = *a;
        if (auto it = sheetStyle_.find(&e); it != sheetStyle_.end())
            for (const CssDeclaration* d : it->second)
                if (d->property == key) out = d->value;
        if (const std::string* st = e.Attribute("style"))
            ForEachDeclaration(*st, [&](const std::string& k, const std::string& v) {
                if (k == key) out = v;
            });
        if (auto it = sheetStyle_.find(&e); it != sheetStyle_.end())
            for (const CssDeclaration* d : it->second)
                if (d->important && d->property == key) out = d->value;
        return out;
    }

    // The color property where the element stands in the document tree, for currentColor on
    // elements drawn away from there (gradient stops): its own or its nearest ancestor's.
    Color TreeColor(const XmlElement& e) const {
        // Climbs the document tree, not the path by which the element was reached. A value that is
        // not a colour, such as inherit, is passed over and the search goes on to the parent.
        const XmlElement* at = &e;
        for (int steps = 0; at && steps <= budget::kMaxDepth * 4; ++steps) {
            if (auto v = OwnProperty(*at, "color"))
                if (auto c = ParseColor(Trim(*v))) return *c;
            auto up = parents_.find(at);
            at = up == parents_.end() ? nullptr : up->second;
        }
        return {0, 0, 0, 1};
    }

    // Every <style> element's rules apply to the whole document, wherever the element stands.
    void ReadStyleSheets(const XmlElement& root) {
        // A stack instead of recursion. Children are pushed last first, so that they come off in
        // document order.
        std::vector<const XmlElement*> stack{&root};
        while (!stack.empty()) {
            const XmlElement* e = stack.back();
            stack.pop_back();
            if (e->name == "style") {
                const std::string* type = e->Attribute("type");
                if (!type || Trim(*type).empty() || Trim(*type) == "text/css")
                    sheet_.Parse(e->text);
                continue;
            }
            for (auto c = e->children.rbegin(); c != e->children.rend(); ++c)
                stack.push_back(&*c);  // in document order: later sheets win ties
        }
        // Without rules there is nothing to match, and the elements need no walk.
        if (sheet_.Empty()) return;
        std::vector<const XmlElement*> ancestors;
        // One allowance for the whole document, counted down across all elements. It bounds the
        // work of many rules against many elements.
        size_t steps = budget::kMaxStyleMatchSteps;
        if (!MatchStyles(root, ancestors, steps))
            Fail(root, "more than " + std::to_string(budget::kMaxStyleMatchSteps) +
                           " selector tests for its style sheets (style budget)");
    }

    // Goes down the tree with the path of ancestors, which the descendant and child combinators
    // need. Each element is pushed for its children and popped after them. False means that the
    // steps ran out.
    bool MatchStyles(const XmlElement& e, std::vector<const XmlElement*>& ancestors,
                     size_t& steps) {
        if (int(ancestors.size()) > budget::kMaxDepth * 4) return true;  // as Index
        std::vector<const CssDeclaration*> decls;
        if (!sheet_.Match(e, ancestors, decls, steps)) return false;
        // The pointers lead into the rules of sheet_, so no sheet may be added once matching has
        // begun.
        if (!decls.empty()) sheetStyle_.emplace(&e, std::move(decls));
        ancestors.push_back(&e);
        for (const XmlElement& c : e.children)
            if (!MatchStyles(c, ancestors, steps)) return false;
        ancestors.pop_back();
        return true;
    }

    const XmlElement* Lookup(const std::string& id) const {
        auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : it->second;
    }

    // `first` and the elements it inherits from through href (or xlink:href) references, nearest
    // first, as long as each is of a kind `takes` accepts; a loop or a chain past 16 ends it.
    template <class Takes>
    std::vector<const XmlElement*> HrefChain(const XmlElement& first, Takes takes) const {
        std::vector<const XmlElement*> chain{&first};
        while (chain.size() < 16) {
            const std::string* href = chain.back()->Attribute("href");
            if (!href) href = chain.back()->Attribute("xlink:href");
            const XmlElement* next =
                href && href->starts_with("#") ? Lookup(href->substr(1)) : nullptr;
            // The search through the chain so far catches a loop of any length, such as two
            // gradients that name each other.
            if (!next || !takes(*next) ||
                std::find(chain.begin(), chain.end(), next) != chain.end())
                break;
            chain.push_back(next);
        }
        return chain;
    }
    // The nearest value of `key` along such a chain.
    static const std::string* ChainAttribute(const std::vector<const XmlElement*>& chain,
                                             const char* key) {
        for (const XmlElement* e : chain)
            if (const std::string* a = e->Attribute(key)) return a;
        return nullptr;
    }

    // A null result means text that is not a paint, and the caller then keeps the value it had. A
    // reference that finds nothing falls back to the paint written after it, and without one
    // paints nothing.
    std::optional<Paint> ParsePaint(std::string_view v, const Style& s) {
        v = Trim(v);
        if (v == "none") return Paint{};
        // The keyword is what children inherit, so a child with another color paints with its own.
        // SetPaint looks the colour up when the shape is drawn, which also makes the order of fill
        // and color on one element irrelevant.
        if (v == "currentColor") return Paint{Paint::Kind::Current, s.color};
        if (v.starts_with("url(")) {
            std::string id = UrlId(v);
            // Whatever follows the closing bracket is the fallback; an unclosed url( has none.
            const size_t close = v.find(')');
            std::string_view fallback =
                close == std::string_view::npos ? std::string_view{} : Trim(v.substr(close + 1));
            if (const XmlElement* g = Lookup(id);
                g && (g->name == "linearGradient" || g->name == "radialGradient"))
                return Paint{Paint::Kind::Server, {}, g};
            if (const XmlElement* g = Lookup(id); g && g->name == "pattern")
                return Paint{Paint::Kind::Pattern, {}, g};
            if (!fallback.empty()) return ParsePaint(fallback, s);
            Skip("paint server url(#" + id + ")");
            return Paint{};
        }
        if (auto c = ParseColor(v)) return Paint{Paint::Kind::Color, *c};
        return std::nullopt;
    }

    // A gradient element with what it takes from the gradients its href chain names: each
    // attribute from the first element that has it, the stops from the first that has any.
    const GradientSource& ReadGradient(const XmlElement& g) {
        // Read once per element, however many shapes use it. Where it lands on each shape is
        // worked out by PlaceGradient.
        auto cached = gradients_.find(&g);
        if (cached != gradients_.end()) return cached->second;
        // References into an unordered_map stay valid as it grows, so the returned one can be held
        // while further gradients are read.
        GradientSource& src = gradients_[&g];
        const std::vector<const XmlElement*> chain = HrefChain(g, [](const XmlElement& e) {
            return e.name == "linearGradient" || e.name == "radialGradient";
        });
        auto attr = [&](const char* key) { return ChainAttribute(chain, key); };
        src.kind = g.name == "radialGradient" ? Gradient::Kind::Radial : Gradient::Kind::Linear;
        // The units come before the coordinates, because they decide what a percentage means in
        // `length` below.
        if (const std::string* u = attr("gradientUnits"))
            src.userSpace = Trim(*u) == "userSpaceOnUse";
        if (const std::string* sm = attr("spreadMethod")) {
            std::string_view v = Trim(*sm);
            src.spread = v == "reflect"  ? Gradient::Spread::Reflect
                         : v == "repeat" ? Gradient::Spread::Repeat
                                         : Gradient::Spread::Pad;
        }
        if (const std::string* t = attr("gradientTransform")) {
            if (auto m = ParseTransform(*t))
                src.transform = *m;
            else
                Skip("bad gradientTransform \"" + *t + "\"");
        }
        // Box units are fractions (50 % is 0.5); user units take percentages of the frame.
        const double vw = doc_.viewBox.Empty() ? 100 : doc_.viewBox.Width();
        const double vh = doc_.viewBox.Empty() ? 100 : doc_.viewBox.Height();
        const double vd = std::sqrt((vw * vw + vh * vh) / 2);
        auto length = [&](const char* key, double& out, double percentOf) {
            if (const std::string* a = attr(key))
                if (auto v = ParseLength(*a, src.userSpace ? percentOf : 1)) out = *v;
        };
        if (src.kind == Gradient::Kind::Linear) {
            // In user space the default end of 100 % is the frame's width, not 1. For the radial
            // case below all three defaults are likewise 50 % of the frame.
            if (src.userSpace) src.x2 = vw;
            length("x1", src.x1, vw);
            length("y1", src.y1, vh);
            length("x2", src.x2, vw);
            length("y2", src.y2, vh);
        } else {
            if (src.userSpace) src.cx = vw / 2, src.cy = vh / 2, src.r = vd / 2;
            length("cx", src.cx, vw);
            length("cy", src.cy, vh);
            length("r", src.r, vd);
            // The focal point defaults to the centre, so it is set only after cx and cy have been
            // read.
            src.fx = src.cx;
            src.fy = src.cy;
            length("fx", src.fx, vw);
            length("fy", src.fy, vh);
        }
        // Stops are not merged: the nearest gradient in the chain that has any supplies all of
        // them.
        for (const XmlElement* e : chain) {
            for (const XmlElement& stop : e->children) {
                if (stop.name != "stop") continue;
                if (src.stops.size() >= budget::kMaxGradientStops) {
                    Skip("gradient stops past " + std::to_string(budget::kMaxGradientStops));
                    break;
                }
                src.stops.push_back(ReadStop(stop));
            }
            if (!src.stops.empty()) break;
        }
        // Offsets never go back: each is at least the one before it.
        double last = 0;
        // Offsets 0.5, 0.2, 1.4 become 0.5, 0.5, 1. Gradient::At walks the stops in order and
        // relies on this; two equal offsets make a hard edge.
        for (GradientStop& st : src.stops) last = st.offset = std::clamp(st.offset, last, 1.0);
        return src;
    }

    // The three values go through the element's own cascade, so a style sheet can set them. A stop
    // without an offset keeps the default, and one without a colour is black.
    GradientStop ReadStop(const XmlElement& stop) {
        std::map<std::string, std::string> props;
        for (const char* key : {"offset", "stop-color", "stop-opacity"})
            if (auto v = OwnProperty(stop, key)) props[key] = *v;
        GradientStop out;
        out.color = {0, 0, 0, 1};
        if (auto it = props.find("offset"); it != props.end()) {
            std::string_view v = Trim(it->second);
            const bool percent = v.ends_with("%");
            if (percent) v.remove_suffix(1);
            Scanner sc(v);
            double x = 0;
            if (sc.Number(x)) out.offset = percent ? x / 100 : x;
        }
        if (auto it = props.find("stop-color"); it != props.end()) {
            // Looked up in the document tree, since a stop is not reached by the walk and has no
            // context with a current colour.
            if (Trim(it->second) == "currentColor")
                out.color = TreeColor(stop);
            else if (auto pc = ParseColor(it->second))
                out.color = *pc;
        }
        if (auto it = props.find("stop-opacity"); it != props.end())
            out.color.a *= float(ParseOpacity(it->second, 1));
        return out;
    }

    template <typename F>
    static void ForEachDeclaration(std::string_view text, F&& f) {
        // Calls f(name, value) for each declaration in order, trimmed and without !important. A
        // piece without a colon is dropped. Comments are taken out first, only when there are any,
        // as that needs a copy of the text.
        std::string uncommented;
        if (text.find("/*") != std::string_view::npos) uncommented = StripComments(text);
        std::string_view style = uncommented.empty() ? text : uncommented;
        while (!style.empty()) {
            size_t semi = style.find(';');
            std::string_view decl = style.substr(0, semi);
            size_t colon = decl.find(':');
            if (colon != std::string_view::npos) {
                std::string_view key = Trim(decl.substr(0, colon)),
                                 value = Trim(decl.substr(colon + 1));
                // The suffix is 10 characters long; what stood before it is trimmed again.
                if (value.ends_with("!important")) value = Trim(value.substr(0, value.size() - 10));
                f(std::string(key), std::string(value));
            }
            if (semi == std::string_view::npos) break;
            style.remove_prefix(semi + 1);
        }
    }

    // Sets one property from any of its sources. Inherited properties go into the style, those of
    // the element alone into `l`. A name that matches no branch is ignored, which is why Resolve
    // can pass in plain attributes such as x or id. An unreadable colour, length or paint leaves
    // the old value.
    void ApplyProperty(const std::string& key, const std::string& raw, Style& s, Local& l) {
        std::string_view v = Trim(raw);
        if (v == "inherit") return;
        if (key == "fill") {
            if (auto p = ParsePaint(v, s)) s.fill = *p;
        } else if (key == "stroke") {
            if (auto p = ParsePaint(v, s)) s.stroke = *p;
        } else if (key == "color") {
            if (auto c = ParseColor(v)) s.color = *c;
        } else if (key == "fill-opacity") {
            s.fillOpacity = ParseOpacity(v, s.fillOpacity);
        } else if (key == "stroke-opacity") {
            s.strokeOpacity = ParseOpacity(v, s.strokeOpacity);
        } else if (key == "opacity") {
            // Not multiplied into the paints: the element is composited as a whole, which
            // BeginLayer and EndLayer take care of.
            l.opacity = ParseOpacity(v, 1);
        } else if (key == "fill-rule" || key == "clip-rule") {
            FillRule r = v == "evenodd" ? FillRule::EvenOdd : FillRule::NonZero;
            (key == "fill-rule" ? s.fillRule : s.clipRule) = r;
        } else if (key == "stroke-width") {
            if (auto w = ParseLength(v, 100)) s.strokeStyle.width = std::max(0.0, *w);
        } else if (key == "stroke-linejoin") {
            s.strokeStyle.join = v == "round"   ? LineJoin::Round
                                 : v == "bevel" ? LineJoin::Bevel
                                                : LineJoin::Miter;
        } else if (key == "stroke-linecap") {
            s.strokeStyle.cap = v == "round"    ? LineCap::Round
                                : v == "square" ? LineCap::Square
                                                : LineCap::Butt;
        } else if (key == "stroke-miterlimit") {
            Scanner sc(v);
            double m;
            if (sc.Number(m) && m >= 1) s.strokeStyle.miterLimit = m;
        } else if (key == "clip-path") {
            l.clipPath = v == "none" ? "" : UrlId(v);
        } else if (key == "marker-start" || key == "marker-mid" || key == "marker-end" ||
                   key == "marker") {
            std::string id = v == "none" ? "" : UrlId(v);
            // The three tests are worded by exclusion so that the shorthand "marker" passes each
            // of them and sets all three ids.
            if (key != "marker-mid" && key != "marker-end") s.markerStart = id;
            if (key != "marker-start" && key != "marker-end") s.markerMid = id;
            if (key != "marker-start" && key != "marker-mid") s.markerEnd = id;
        } else if (key == "paint-order") {
            if (auto order = ParsePaintOrder(v)) s.paintOrder = *order;
        } else if (key == "vector-effect") {
            l.nonScalingStroke = v == "non-scaling-stroke";
        } else if (key == "overflow") {
            l.overflowVisible = v == "visible" || v == "auto";
        } else if (key == "display") {
            // Kept apart from visibility: display none drops the element with all its children,
            // while a hidden element can still have visible children.
            l.display = v != "none";
        } else if (key == "visibility") {
            s.visible = v == "visible";
        } else if (key == "stroke-dasharray") {
            s.strokeStyle.dashes = ParseDashArray(v);
        } else if (key == "stroke-dashoffset") {
            if (auto o = ParseLength(v, 100)) s.strokeStyle.dashOffset = *o;
        } else if (key == "mask") {
            l.mask = v == "none" ? "" : UrlId(v);
        } else if (key == "filter") {
            if (v != "none") Skip(key + " attribute");
        }
    }

    // The element's own style on top of its parent's; attributes first, then style="".
    bool Resolve(const XmlElement& e, const Context& parent, Context& ctx, Local& local) {
        // Starts from a copy of the parent's context and works through the cascade, each later
        // source overwriting the earlier. Returns false when the element is not to be drawn or a
        // budget is broken; callers then leave it with its children.
        ctx = parent;
        for (const auto& [k, v] : e.attributes) {
            if (k == "style" || k == "transform") continue;
            ApplyProperty(k, v, ctx.style, local);
        }
        if (auto it = sheetStyle_.find(&e); it != sheetStyle_.end())
            for (const CssDeclaration* d : it->second)
                ApplyProperty(d->property, d->value, ctx.style, local);
        if (auto* st = e.Attribute("style"))
            ForEachDeclaration(*st, [&](const std::string& k, const std::string& v) {
                ApplyProperty(k, v, ctx.style, local);
            });
        // A style sheet's !important declarations win over style="" too.
        if (auto it = sheetStyle_.find(&e); it != sheetStyle_.end())
            for (const CssDeclaration* d : it->second)
                if (d->important) ApplyProperty(d->property, d->value, ctx.style, local);
        if (!local.display) {
            // The attributes were read even though nothing is drawn, so the check is made here too
            // and the flag does not carry over to the next element.
            CheckNumbers(e);
            return false;
        }
        if (auto* t = e.Attribute("transform")) {
            if (auto m = ParseTransform(*t))
                ctx.ctm = parent.ctm * *m;
            else
                Skip("bad transform \"" + *t + "\"");
        }
        // Overwrites the parent's value copied above, as the property is not inherited.
        ctx.nonScalingStroke = local.nonScalingStroke;
        if (auto* id = e.Attribute("id")) ctx.id = *id;
        CheckNumbers(e);
        // Done after the transform, since the clip path lies in the element's own user space. One
        // in box units has to wait for the shapes and is left to BeginLayer and EndLayer.
        if (!local.clipPath.empty() && !Failed()) {
            if (IsBoxClip(local.clipPath)) {
                local.boxClipPath = local.clipPath;
            } else {
                int clip = ResolveClip(local.clipPath, ctx.ctm, 0);
                // A negative index means that the reference led nowhere, and the element is drawn
                // unclipped.
                if (clip >= 0) ctx.clips.push_back(clip);
            }
        }
        return !Failed();
    }

    // Only an existing clipPath counts; a bad reference goes the normal way, where ResolveClip
    // reports it.
    bool IsBoxClip(const std::string& id) const {
        const XmlElement* cp = Lookup(id);
        if (!cp || cp->name != "clipPath") return false;
        const std::string* units = cp->Attribute("clipPathUnits");
        return units && Trim(*units) == "objectBoundingBox";
    }

    // Returns the index of the clip in the document, or -1. The items are stored in art units, so
    // one clipPath gives a separate clip for each transform it is used under.
    int ResolveClip(const std::string& id, const Affine& ctm, int depth) {
        // Keyed by the id and the transform's exact bits: a picture may resolve thousands.
        std::string key = id;
        // Marks the end of the id, so that its characters cannot run into the bytes of the
        // numbers.
        key.push_back('\0');
        for (double v : {ctm.a, ctm.b, ctm.c, ctm.d, ctm.e, ctm.f})
            key.append(reinterpret_cast<const char*>(&v), sizeof v);
        if (auto cached = clipCache_.find(key); cached != clipCache_.end()) return cached->second;
        const XmlElement* cp = Lookup(id);
        if (!cp || cp->name != "clipPath") {
            Skip("clip-path reference url(#" + id + ") to nothing");
            return -1;
        }
        // The set holds the clip paths now being resolved. Meeting one again means that it leads
        // back to itself.
        if (depth > 8 || activeClips_.count(cp)) {
            Skip("clip path that clips itself");
            return -1;
        }
        activeClips_.insert(cp);
        Context base;
        base.ctm = ctm;
        Local local;
        Context cpCtx;
        if (!Resolve(*cp, base, cpCtx, local)) {
            // A clipPath with display none still clips, as if it had no style of its own.
            cpCtx = base;
        }
        Clip clip;
        // A clip path's own clip-path was resolved above into cpCtx.clips.
        clip.clips = cpCtx.clips;
        for (const XmlElement& child : cp->children) AddClipItems(child, cpCtx, clip, depth);
        activeClips_.erase(cp);
        // Taken only now, because children with clip paths of their own append to the same list
        // while they are resolved.
        int index = int(doc_.clips.size());
        doc_.clips.push_back(std::move(clip));
        clipCache_.emplace(std::move(key), index);
        return index;
    }

    // Adds the outlines of one child to the clip, in art units. Groups and <use> are followed, and
    // only geometry and clip-rule count; fills and strokes play no part.
    void AddClipItems(const XmlElement& e, const Context& parent, Clip& clip, int depth) {
        if (!Enter(e, depth)) return;
        Context ctx;
        Local local;
        if (!Resolve(e, parent, ctx, local)) return;
        if (e.name == "use") {
            const XmlElement* target = UseTarget(e);
            if (!target) return;
            ctx.ctm = ctx.ctm * UseOffset(e);
            CheckNumbers(e);
            // The growing depth also ends a loop of references here: Enter then fails the picture.
            AddClipItems(*target, ctx, clip, depth + 1);
            return;
        }
        if (e.name == "g") {  // not allowed in clip paths, but harmless to accept
            for (const XmlElement& c : e.children) AddClipItems(c, ctx, clip, depth + 1);
            return;
        }
        std::optional<Path> path = ShapePath(e);
        CheckNumbers(e);
        if (!path) {
            if (e.name != "title" && e.name != "desc") Skip("<" + e.name + "> inside <clipPath>");
            return;
        }
        // A hidden child takes nothing away and adds nothing to the clip.
        if (Failed() || !ctx.style.visible) return;
        // Clips that came down from the clipPath itself are expected and already recorded; only
        // one set on the way to this child is reported.
        if (!ctx.clips.empty() && ctx.clips != parent.clips)
            Skip("clip-path on a clip path's child");
        TransformPath(*path, ctx.ctm);
        if (!CheckPath(e, *path)) return;
        clip.items.push_back({std::move(*path), ctx.style.clipRule});
    }

    // Finds the element that href, or else xlink:href, names. Only references within the file are
    // followed.
    const XmlElement* UseTarget(const XmlElement& use) {
        const std::string* href = use.Attribute("href");
        if (!href) href = use.Attribute("xlink:href");
        if (!href || !href->starts_with("#")) {
            Skip("<use> without a local reference");
            return nullptr;
        }
        const XmlElement* t = Lookup(href->substr(1));
        if (!t) Skip("<use> of a missing element");
        return t;
    }

    // The x and y of a <use> act as a translation inside its own transform.
    Affine UseOffset(const XmlElement& use) {
        Affine t;
        if (auto* x = use.Attribute("x")) t.e = ParseLength(*x, doc_.viewBox.Width()).value_or(0);
        if (auto* y = use.Attribute("y")) t.f = ParseLength(*y, doc_.viewBox.Height()).value_or(0);
        return t;
    }

    // A missing attribute and an unreadable one both give the fallback.
    double Len(const XmlElement& e, const char* key, double percentOf, double fallback = 0) {
        const std::string* a = e.Attribute(key);
        return a ? ParseLength(*a, percentOf).value_or(fallback) : fallback;
    }

    // Geometry of a basic shape or path in its own coordinates; nullopt for other elements.
    std::optional<Path> ShapePath(const XmlElement& e) {
        // Percentages are taken of the frame's width for horizontal lengths, its height for
        // vertical ones and sqrt((w² + h²) / 2) for a radius: 300 by 400 gives about 354. Without
        // a frame, 100 stands in for both sides.
        double vw = doc_.viewBox.Empty() ? 100 : doc_.viewBox.Width();
        double vh = doc_.viewBox.Empty() ? 100 : doc_.viewBox.Height();
        double vd = std::sqrt((vw * vw + vh * vh) / 2);
        const std::string& n = e.name;
        if (n == "path") {
            const std::string* d = e.Attribute("d");
            // An empty path means a known element that draws nothing. That differs from nullopt,
            // which makes the callers log the element as skipped.
            if (!d) return Path{};
            std::string error;
            bool overBudget = false;
            Path p = ParsePathData(*d, error, overBudget);
            if (overBudget)
                Fail(e, "more than " + std::to_string(budget::kMaxPathCommands) +
                            " commands in its path data (path budget)");
            else if (!error.empty())
                Skip("path data after an error (" + error + ")");
            return p;
        }
        if (n == "circle") {
            double r = Len(e, "r", vd);
            if (!(r > 0)) return Path{};
            return EllipsePath({Len(e, "cx", vw), Len(e, "cy", vh)}, r, r);
        }
        if (n == "ellipse") {
            const std::string* rxa = e.Attribute("rx");
            const std::string* rya = e.Attribute("ry");
            // A radius that is missing, unreadable or negative takes the value of the other; when
            // both are, nothing is drawn.
            double rx = rxa ? ParseLength(*rxa, vw).value_or(-1) : -1;
            double ry = rya ? ParseLength(*rya, vh).value_or(-1) : -1;
            if (rx < 0) rx = ry;  // "auto"
            if (ry < 0) ry = rx;
            if (!(rx > 0 && ry > 0)) return Path{};
            return EllipsePath({Len(e, "cx", vw), Len(e, "cy", vh)}, rx, ry);
        }
        if (n == "rect") {
            double w = Len(e, "width", vw), h = Len(e, "height", vh);
            if (!(w > 0 && h > 0)) return Path{};
            // With only rx="5" both radii become 5. With neither, both stay -1 and the clamp makes
            // them 0, which gives square corners. Radii past half a side are cut to half.
            double rx = Len(e, "rx", vw, -1), ry = Len(e, "ry", vh, -1);
            if (rx < 0) rx = ry;
            if (ry < 0) ry = rx;
            rx = std::clamp(rx, 0.0, w / 2);
            ry = std::clamp(ry, 0.0, h / 2);
            return RectPath(Len(e, "x", vw), Len(e, "y", vh), w, h, rx, ry);
        }
        if (n == "line") {
            PathBuilder b;
            b.MoveTo({Len(e, "x1", vw), Len(e, "y1", vh)});
            b.LineTo({Len(e, "x2", vw), Len(e, "y2", vh)});
            return b.Take();
        }
        if (n == "polygon" || n == "polyline") {
            const std::string* pts = e.Attribute("points");
            std::vector<double> v = pts ? ParseNumberList(*pts) : std::vector<double>{};
            PathBuilder b;
            // Numbers are taken in pairs, and an odd one at the end is left out.
            for (size_t i = 0; i + 1 < v.size(); i += 2) {
                if (i == 0)
                    b.MoveTo({v[0], v[1]});
                else
                    b.LineTo({v[i], v[i + 1]});
            }
            // With no points there is no open subpath and this does nothing.
            if (n == "polygon") b.Close();
            return b.Take();
        }
        return std::nullopt;
    }

    // The paint's colour or gradient on the shape; false when it paints nothing. `box` is the
    // element's bounding box in its own units, found on first need.
    bool SetPaint(const Paint& p, const Context& ctx, const Path& userPath,
                  std::optional<Rect>& box, Shape& sh) {
        // Current uses the colour of the element being painted, not the one that was in force
        // where the paint was written.
        if (p.kind == Paint::Kind::Current) {
            sh.color = ctx.style.color;
        } else if (p.kind == Paint::Kind::Color) {
            sh.color = p.color;
        } else if (p.kind == Paint::Kind::Server && p.server) {
            // The box is shared between fill and stroke through the caller, so measuring happens
            // at most once per element, and not at all for plain colours.
            if (!box) box = TightBounds(userPath);
            PlacedPaint placed = PlaceGradient(ReadGradient(*p.server), ctx.ctm, *box);
            if (placed.gradient) {
                sh.gradient = std::move(placed.gradient);
                // White with full alpha, so that the opacity the caller multiplies into color.a is
                // the only thing it adds to the gradient.
                sh.color = {1, 1, 1, 1};
            } else if (placed.color) {
                sh.color = *placed.color;
            } else {
                return false;
            }
        } else {
            return false;
        }
        return true;
    }

    // The element's fill, stroke and markers (when `marked`), in its paint-order.
    void Emit(const XmlElement& e, const Context& ctx, Path path, int depth, bool marked) {
        if (!ctx.style.visible || path.subpaths.empty()) return;
        // Kept before the transform: gradient and pattern boxes and marker positions are measured
        // in the element's own units.
        const Path userPath = path;
        std::optional<Rect> box;
        TransformPath(path, ctx.ctm);
        if (!CheckPath(e, path)) return;
        for (const PaintPart part : ctx.style.paintOrder) {
            // A line has no inside, so its fill part is left out.
            if (part == PaintPart::Fill && e.name != "line" &&
                ctx.style.fill.kind == Paint::Kind::Pattern)
                EmitPatternFill(ctx, path, userPath, box, depth);
            else if (part == PaintPart::Fill && e.name != "line")
                EmitFill(ctx, path, userPath, box);
            else if (part == PaintPart::Stroke)
                EmitStroke(e, ctx, path, userPath, box);
            else if (part == PaintPart::Markers && marked)
                DrawMarkers(ctx, userPath, depth);
            // Markers and patterns walk further elements and may break a budget on the way.
            if (Failed()) return;
        }
    }

    // Adds one shape with the fill's paint. The clips, id and mask flag travel with each shape,
    // since the document keeps no tree.
    void EmitFill(const Context& ctx, const Path& path, const Path& userPath,
                  std::optional<Rect>& box) {
        const Style& s = ctx.style;
        if (s.fill.kind == Paint::Kind::None) return;
        Shape sh;
        sh.path = path;
        const bool paints = SetPaint(s.fill, ctx, userPath, box, sh);
        sh.color.a *= float(s.fillOpacity);
        sh.rule = s.fillRule;
        sh.clips = ctx.clips;
        sh.id = ctx.id;
        sh.mask = ctx.mask;
        // A fully transparent fill leaves no shape, so it neither counts in boxes nor is drawn.
        if (paints && sh.color.a > 0) doc_.shapes.push_back(std::move(sh));
    }

    // A pattern fill: the pattern's content drawn once for every tile that meets the shape,
    // each clipped to its tile (unless overflow is visible) and all to the shape, composited
    // together with the fill's opacity.
    void EmitPatternFill(const Context& ctx, const Path& path, const Path& userPath,
                         std::optional<Rect>& box, int depth) {
        const XmlElement* pattern = ctx.style.fill.server;
        // The set holds the patterns being drawn around this one; it stops loops, and its size
        // bounds how deep patterns nest in patterns.
        if (!pattern || activePatterns_.count(pattern) ||
            int(activePatterns_.size()) >= kMaxPatternDepth) {
            Skip("pattern inside its own pattern");
            return;
        }
        // Each attribute from the first of the href chain that has it, the content from the
        // first that has children.
        const std::vector<const XmlElement*> chain =
            HrefChain(*pattern, [](const XmlElement& e) { return e.name == "pattern"; });
        auto attr = [&](const char* key) { return ChainAttribute(chain, key); };
        // If no element in the chain has children this stays the pattern itself, and the empty
        // test below ends the work.
        const XmlElement* content = pattern;
        for (const XmlElement* e : chain)
            if (!e->children.empty()) {
                content = e;
                break;
            }
        // Nothing to draw; and every tile below walks at least one element, so the expansion
        // budget bounds the tiles of all patterns together.
        if (content->children.empty()) return;
        auto is = [&](const char* key, const char* value) {
            const std::string* a = attr(key);
            return a && Trim(*a) == value;
        };
        const bool userUnits = is("patternUnits", "userSpaceOnUse");
        const bool boxContent = is("patternContentUnits", "objectBoundingBox");
        if (!box) box = TightBounds(userPath);
        const double vw = doc_.viewBox.Empty() ? 100 : doc_.viewBox.Width();
        const double vh = doc_.viewBox.Empty() ? 100 : doc_.viewBox.Height();
        // In box units a percentage is a fraction, so 25% is 0.25. A missing width or height gives
        // 0, and the pattern is then not drawn.
        auto length = [&](const char* key, double percentOf) {
            const std::string* a = attr(key);
            return a ? ParseLength(*a, userUnits ? percentOf : 1).value_or(0) : 0.0;
        };
        double x = length("x", vw), y = length("y", vh), w = length("width", vw),
               h = length("height", vh);
        if (!userUnits) {
            if (box->Empty() || !(box->Width() > 0) || !(box->Height() > 0)) return;
            // Turns fractions of the box into the shape's user units.
            x = box->minX + x * box->Width();
            y = box->minY + y * box->Height();
            w *= box->Width();
            h *= box->Height();
        }
        if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h)) return;
        Affine place;  // pattern space to user space
        if (const std::string* t = attr("patternTransform")) {
            if (auto m = ParseTransform(*t))
                place = *m;
            else
                Skip("bad patternTransform \"" + *t + "\"");
        }
        Affine inner;  // the content's units to the tile's
        if (const std::string* vb = attr("viewBox")) {
            auto n = ParseNumberList(*vb);
            // A viewBox without area turns the pattern off, rather than drawing it unscaled.
            if (n.size() != 4 || !(n[2] > 0) || !(n[3] > 0)) return;
            const std::string* ar = attr("preserveAspectRatio");
            inner = ViewBoxTransform(n[0], n[1], n[2], n[3], w, h, ParseAspectRatio(ar ? *ar : ""));
        } else if (boxContent) {
            inner = Affine{box->Width(), 0, 0, box->Height(), 0, 0};
        }
        // The tiles that meet the shape's box, found in pattern space.
        const std::optional<Affine> back = AffineInverse(place);
        // A pattern squashed flat by its transform cannot be tiled.
        if (!back || box->Empty()) return;
        Rect reach;
        for (Point c : {Point(box->minX, box->minY), Point(box->maxX, box->minY),
                        Point(box->minX, box->maxY), Point(box->maxX, box->maxY)})
            reach.Add(back->Apply(c));
        // With x = 0, w = 10 and a reach from 12 to 25, i0 is 1 and i1 is 3, so tiles 1 and 2 are
        // drawn: the upper bound is not included.
        const double i0 = std::floor((reach.minX - x) / w), i1 = std::ceil((reach.maxX - x) / w);
        const double j0 = std::floor((reach.minY - y) / h), j1 = std::ceil((reach.maxY - y) / h);
        // Compared as doubles, before any conversion, and worded so that a NaN count is refused
        // too.
        if (!((i1 - i0) * (j1 - j0) <= double(budget::kMaxPatternTiles))) {
            Skip("pattern of more than " + std::to_string(budget::kMaxPatternTiles) +
                 " tiles on one shape (tile budget: not drawn)");
            return;
        }
        // The shape's own outline becomes a clip under its fill rule; the tiles are painted
        // through it.
        Clip shape;
        shape.items.push_back({path, ctx.style.fillRule});
        const int shapeClip = int(doc_.clips.size());
        doc_.clips.push_back(std::move(shape));
        Local layer;
        layer.opacity = ctx.style.fillOpacity;
        // A copy with the shape's clip added, from which each tile starts.
        Context tiles = ctx;
        tiles.clips.push_back(shapeClip);
        const LayerMark mark = BeginLayer(layer, tiles);
        bool overflowVisible = false;
        if (const std::string* o = attr("overflow"))
            overflowVisible = Trim(*o) == "visible" || Trim(*o) == "auto";
        activePatterns_.insert(pattern);
        // Doubles are used as counters, since tile numbers can lie far from zero when the shape
        // does.
        for (double j = j0; j < j1 && !Failed(); ++j)
            for (double i = i0; i < i1 && !Failed(); ++i) {
                // From right to left: the tile's corner in pattern space, then patternTransform,
                // then the element's own transform.
                const Affine tile = ctx.ctm * place * Affine{1, 0, 0, 1, x + i * w, y + j * h};
                Context t;
                // The content takes its style from the document's root, not from the shape it
                // fills.
                t.style = rootStyle_;
                t.ctm = tile * inner;
                t.clips = tiles.clips;
                // Clipped in the tile's own coordinates, before the viewBox map `inner` is
                // applied.
                if (!overflowVisible) t.clips.push_back(ViewportClip(tile, 0, 0, w, h));
                t.id = ctx.id;
                t.mask = ctx.mask;
                WalkChildren(*content, t, depth + 1);
            }
        activePatterns_.erase(pattern);
        EndLayer(mark, layer, ctx, depth);
    }

    // Adds the stroke as a shape of the centre line in art units, with the width and dashes
    // alongside. They have to be brought to the same units, by a plain factor or by a pen.
    void EmitStroke(const XmlElement& e, const Context& ctx, const Path& path, const Path& userPath,
                    std::optional<Rect>& box) {
        const Style& s = ctx.style;
        if (s.stroke.kind == Paint::Kind::None || !(s.strokeStyle.width > 0)) return;
        if (s.stroke.kind == Paint::Kind::Pattern) {
            Skip("pattern on a stroke (not drawn)");
            return;
        }
        Shape sh;
        sh.path = path;
        const bool paints = SetPaint(s.stroke, ctx, userPath, box, sh);
        sh.color.a *= float(s.strokeOpacity);
        sh.isStroke = true;
        sh.stroke = s.strokeStyle;
        const Affine& m = ctx.ctm;
        // The square root of the change in area, which for an even scale is the scale itself:
        // factors 3 and 3 give a determinant of 9 and a width times 3.
        double scale = ctx.nonScalingStroke ? 1 : std::sqrt(std::abs(m.Det()));
        // A scale that differs by direction, or a skew, makes the pen an ellipse; one that
        // differs by less than a millionth is taken as round.
        double lx = m.a * m.a + m.b * m.b, ly = m.c * m.c + m.d * m.d;
        // lx and ly are the squared lengths of the mapped unit axes and the second test is their
        // dot product. Equal lengths at right angles mean that a circle stays a circle.
        bool round = std::abs(lx - ly) <= 1e-6 * (lx + ly) &&
                     std::abs(m.a * m.c + m.b * m.d) <= 1e-6 * (lx + ly);
        if (!ctx.nonScalingStroke && !round && scale > 0) {
            // Width and dashes keep their user units here, and the pen matrix carries the stretch.
            sh.stroke.pen = {m.a, m.b, m.c, m.d};
        } else {
            sh.stroke.width *= scale;
            for (double& d : sh.stroke.dashes) d *= scale;
            sh.stroke.dashOffset *= scale;
        }
        // MaxStretch brings in the pen, so both ways of storing the width are measured in art
        // units.
        if (!Within(sh.stroke.width * sh.stroke.MaxStretch())) {
            Fail(e, "a stroke wider than " + Budget(kMaxCoordinate) +
                        " art units after its transforms (coordinate budget)");
            return;
        }
        sh.clips = ctx.clips;
        sh.id = ctx.id;
        sh.mask = ctx.mask;
        if (paints && sh.color.a > 0) doc_.shapes.push_back(std::move(sh));
    }

    // ---- layers: group opacity and masks ----

    // Where an element's shapes and groups begin, and whether it needs a layer of its own.
    struct LayerMark {
        // These are the sizes of the lists before the element's content was added; what lies
        // beyond them at the end belongs to it. Nothing else may be removed or inserted below
        // these marks in between.
        size_t shapes = 0, groups = 0;
        bool open = false;
        int boxClip = -1;  // the clip's place, filled in at the end, when the box is known
        Affine boxCtm;
    };
    // Also makes room for a clip path in objectBoundingBox units: the element's shapes carry
    // its index, and EndLayer draws it once they are all there.
    LayerMark BeginLayer(const Local& local, Context& ctx) {
        // Has to be paired with EndLayer, with the element's content drawn in between.
        LayerMark mark;
        mark.shapes = doc_.shapes.size();
        mark.groups = doc_.groups.size();
        // An element that is fully opaque and has no mask needs no group, and EndLayer then only
        // fills in a box clip.
        mark.open = local.opacity < 1 || !local.mask.empty();
        if (!local.boxClipPath.empty() && !Failed()) {
            mark.boxClip = int(doc_.clips.size());
            mark.boxCtm = ctx.ctm;
            // An empty clip holds the index, which the children copy into their shapes before the
            // real outline can be known.
            doc_.clips.emplace_back();
            ctx.clips.push_back(mark.boxClip);
        }
        return mark;
    }

    // Calls f on each shape of [begin, end) that is seen: not in the mask of a group that lies
    // in the range (all of it may be inside a mask's content, and then it is seen there).
    template <typename F>
    void ForEachDrawn(size_t begin, size_t end, F&& f) const {
        // Mask shapes lie in the same list right after their group, so they have to be stepped
        // over when measuring what shows. The search by `begin` relies on the groups being in that
        // order.
        std::vector<std::pair<size_t, size_t>> hidden;  // the masks' ranges, by where they start
        auto g = std::lower_bound(doc_.groups.begin(), doc_.groups.end(), begin,
                                  [](const Group& x, size_t at) { return x.begin < at; });
        for (; g != doc_.groups.end() && g->begin < end; ++g)
            if (g->HasMask()) hidden.push_back({g->end, g->maskEnd});
        std::sort(hidden.begin(), hidden.end());
        size_t i = begin;
        for (const auto& [from, to] : hidden) {
            for (; i < std::min(from, end); ++i) f(doc_.shapes[i]);
            // Ranges may overlap when masks are nested, so the position only moves forward.
            i = std::max(i, to);
        }
        for (; i < end; ++i) f(doc_.shapes[i]);
    }

    // The outer box, in the user space `ctm` maps to art units, of shapes [begin, end).
    Rect UserBox(size_t begin, size_t end, const Affine& ctm) const {
        // Measured in art units and then taken back by its four corners, so under a rotation the
        // box can come out larger than the element.
        Rect art;
        ForEachDrawn(begin, end, [&](const Shape& sh) { art.Add(TightBounds(sh.path)); });
        Rect box;
        if (auto inverse = AffineInverse(ctm); inverse && !art.Empty())
            for (Point c : {Point(art.minX, art.minY), Point(art.maxX, art.minY),
                            Point(art.minX, art.maxY), Point(art.maxX, art.maxY)})
                box.Add(inverse->Apply(c));
        return box;
    }

    // Draws the element's objectBoundingBox clip path into the place BeginLayer kept: its units
    // are the box of the element's shapes. An element with an empty box draws nothing.
    void FinishBoxClip(const LayerMark& mark, const Local& local) {
        // Runs once the element's shapes are all in the list, as the box is made from them.
        if (mark.boxClip < 0 || Failed()) return;
        const Rect box = UserBox(mark.shapes, doc_.shapes.size(), mark.boxCtm);
        if (box.Empty() || !(box.Width() > 0) || !(box.Height() > 0)) return;  // stays empty
        const Affine unit{box.Width(), 0, 0, box.Height(), box.minX, box.minY};
        // The unit square of the clip path is mapped onto the box, and that onto the art. A box at
        // (10, 20) of 30 by 40 takes (0.5, 0.5) to (25, 40).
        const int clip = ResolveClip(local.boxClipPath, mark.boxCtm * unit, 0);
        if (clip >= 0) {
            // Copied into the kept place, because the shapes already carry that index; the
            // original stays for the cache.
            Clip copy = doc_.clips[size_t(clip)];
            doc_.clips[size_t(mark.boxClip)] = std::move(copy);
            return;
        }
        // The place kept would stay an empty clip and hide the shapes, so its index is taken off
        // them again.
        for (size_t i = mark.shapes; i < doc_.shapes.size(); ++i)  // no clip after all
            std::erase(doc_.shapes[i].clips, mark.boxClip);
    }

    // Turns the shapes the element added into one group: composited with its opacity and mask.
    // A single shape with no mask needs no layer, its own alpha does the same.
    void EndLayer(const LayerMark& mark, const Local& local, const Context& ctx, int depth) {
        // Comes before the test for an open layer, since an element can have a box clip without
        // opacity or mask.
        FinishBoxClip(mark, local);
        if (!mark.open || Failed()) return;
        const size_t begin = mark.shapes, end = doc_.shapes.size();
        if (begin == end) return;
        // Nothing of it would be seen, so its shapes and the groups among them are dropped, along
        // with the work of drawing a mask.
        if (local.opacity <= 0) {
            doc_.shapes.resize(begin);
            doc_.groups.resize(mark.groups);
            return;
        }
        if (doc_.groups.size() >= budget::kMaxLayers) {
            Skip("group opacity and masks past " + std::to_string(budget::kMaxLayers) +
                 " layers (layer budget: multiplied into the shapes, masks left out)");
            // Only an approximation: where shapes overlap, each shows through the other, which a
            // layer would prevent.
            for (size_t i = begin; i < end; ++i) doc_.shapes[i].color.a *= float(local.opacity);
            return;
        }
        Group g;
        // The group's shapes are [begin, end) and those of its mask follow in [end, maskEnd). With
        // no mask the second range is empty.
        g.begin = begin;
        g.end = g.maskEnd = end;
        g.opacity = float(local.opacity);
        const MaskResult mask =
            local.mask.empty() ? MaskResult::None : AddMask(local.mask, ctx, g, depth);
        // A budget can break while the mask's content is drawn, and the result is then of no use.
        if (Failed()) return;
        if (mask == MaskResult::Hides) {
            // Takes the mask's shapes off as well as the group's, since they come after it in the
            // list.
            doc_.shapes.resize(begin);
            doc_.groups.resize(mark.groups);
            return;
        }
        if (!g.HasMask() && FoldOpacity(begin, end, mark.groups, g.opacity)) return;
        if (!g.HasMask() && g.opacity >= 1) return;
        // Inserted before the groups that its content and mask added, so an outer group precedes
        // its inner ones and the list stays ordered by `begin`. ForEachDrawn and FoldOpacity both
        // depend on that.
        doc_.groups.insert(doc_.groups.begin() + std::ptrdiff_t(mark.groups), g);
    }

    // A group whose parts (its shapes and inner groups) lie apart from each other looks the
    // same with its opacity on each part, and needs no layer: true when it was so folded. Parts
    // are told apart by their outer boxes, strokes' reach included.
    bool FoldOpacity(size_t begin, size_t end, size_t firstGroup, float opacity) {
        struct Part {
            Rect box;
            size_t group = SIZE_MAX;  // an inner group, else shape `shape`
            size_t shape = 0;
        };
        // Each part is compared with each other one, so the number is kept small. A group with
        // more parts gets a layer.
        constexpr size_t kMaxParts = 16;
        std::vector<Part> parts;
        for (size_t i = begin, gi = firstGroup; i < end;) {
            if (parts.size() >= kMaxParts) return false;
            Part part;
            size_t next = i + 1;
            // Of several groups that begin at this shape the outermost comes first, and it makes
            // one part together with all that is nested in it.
            if (gi < doc_.groups.size() && doc_.groups[gi].begin == i) {
                part.group = gi;
                next = doc_.groups[gi].maskEnd;
                // Past the inner group and every group nested in it.
                while (gi < doc_.groups.size() && doc_.groups[gi].begin < next) ++gi;
            } else {
                part.shape = i;
            }
            ForEachDrawn(i, std::min(next, end), [&](const Shape& sh) {
                Rect b = sh.path.Bounds();
                if (sh.isStroke) {
                    // How far the stroke can reach past its centre line. 1.5 half widths cover the
                    // corner of a square cap, at about 1.414; a miter can reach its limit: width 2
                    // at limit 4 pads by 4. A wide guess only costs a layer.
                    const double pad =
                        sh.stroke.width / 2 * sh.stroke.MaxStretch() *
                        std::max(1.5,
                                 sh.stroke.join == LineJoin::Miter ? sh.stroke.miterLimit : 1.5);
                    b = {b.minX - pad, b.minY - pad, b.maxX + pad, b.maxY + pad};
                }
                part.box.Add(b);
            });
            parts.push_back(part);
            i = next;
        }
        for (size_t a = 0; a < parts.size(); ++a)
            for (size_t b = a + 1; b < parts.size(); ++b) {
                const Rect &p = parts[a].box, &q = parts[b].box;
                // Touching boxes count as overlapping. Parts with an empty box cannot hide or show
                // through anything.
                if (!p.Empty() && !q.Empty() && p.minX <= q.maxX && q.minX <= p.maxX &&
                    p.minY <= q.maxY && q.minY <= p.maxY)
                    return false;
            }
        // Nothing may be changed before this point, as a false result leaves the caller to make
        // the layer with the full opacity.
        for (const Part& part : parts) {
            if (part.group != SIZE_MAX)
                doc_.groups[part.group].opacity *= opacity;
            else
                doc_.shapes[part.shape].color.a *= opacity;
        }
        return true;
    }

    // A clip to the rectangle (x, y, w, h) of the user space `m` maps to art units.
    int ViewportClip(const Affine& m, double x, double y, double w, double h) {
        // The rectangle is stored as a path in art units, so it stays right when `m` turns or
        // skews it. A new clip is added on each call.
        Path rect = RectPath(x, y, w, h, 0, 0);
        TransformPath(rect, m);
        Clip clip;
        clip.items.push_back({std::move(rect), FillRule::NonZero});
        doc_.clips.push_back(std::move(clip));
        return int(doc_.clips.size()) - 1;
    }

    // The viewport of a nested <svg> or of a symbol drawn by <use>: (x, y, width, height) in the
    // current user space, the viewBox fitted into it. A nested <svg> clips to it unless overflow
    // is visible; a symbol does not clip, as librsvg draws it. The <use> has placed its symbol
    // at its x and y already.
    void EnterViewport(const XmlElement& e, const XmlElement& sizes, Context& ctx,
                       const Local& local) {
        // `e` supplies the viewBox and `sizes` the placement. They are the same element for a
        // nested <svg>, while for a symbol the sizes come from the <use>.
        double vw = doc_.viewBox.Empty() ? 100 : doc_.viewBox.Width();
        double vh = doc_.viewBox.Empty() ? 100 : doc_.viewBox.Height();
        bool placed = sizes.name == "use";
        double x = placed ? 0 : Len(sizes, "x", vw), y = placed ? 0 : Len(sizes, "y", vh);
        // Missing sizes mean 100 %, here of the document's frame.
        double w = Len(sizes, "width", vw, vw), h = Len(sizes, "height", vh, vh);
        Affine place{1, 0, 0, 1, x, y};
        if (!placed && !local.overflowVisible && w > 0 && h > 0)
            ctx.clips.push_back(ViewportClip(ctx.ctm, x, y, w, h));
        if (auto* vb = e.Attribute("viewBox")) {
            auto v = ParseNumberList(*vb);
            const std::string* ar = e.Attribute("preserveAspectRatio");
            // A viewBox that cannot be used leaves the content at its natural scale, moved to x
            // and y only.
            if (v.size() == 4 && v[2] > 0 && v[3] > 0 && w > 0 && h > 0)
                place = place * ViewBoxTransform(v[0], v[1], v[2], v[3], w, h,
                                                 ParseAspectRatio(ar ? *ar : ""));
        }
        ctx.ctm = ctx.ctm * place;
    }

    // Markers at the vertices of `path` (in the element's own units), each drawn like a small
    // picture placed, turned and scaled there; their content takes its style from the
    // document, not from the path.
    void DrawMarkers(const Context& ctx, const Path& path, int depth) {
        // Start, middle and end markers can each be set or missing, so the vertices are found only
        // when at least one is named.
        const Style& s = ctx.style;
        if (s.markerStart.empty() && s.markerMid.empty() && s.markerEnd.empty()) return;
        for (const MarkerVertex& v : MarkerVertices(path)) {
            const std::string& id = v.kind == MarkerVertex::Kind::Start ? s.markerStart
                                    : v.kind == MarkerVertex::Kind::Mid ? s.markerMid
                                                                        : s.markerEnd;
            if (!id.empty()) DrawMarker(id, v, ctx, depth);
            if (Failed()) return;
        }
    }

    void DrawMarker(const std::string& id, const MarkerVertex& v, const Context& ctx, int depth) {
        // The element's geometry comes from its own attributes, while its size follows the stroke
        // of the path and its place comes from the vertex.
        const XmlElement* m = Lookup(id);
        if (!m || m->name != "marker") {
            Skip("marker reference url(#" + id + ") to nothing");
            return;
        }
        // A path inside a marker may inherit or name that same marker, which would otherwise go on
        // without end.
        if (activeMarkers_.count(m)) {
            Skip("marker inside its own marker");
            return;
        }
        double mw = Len(*m, "markerWidth", 100, 3), mh = Len(*m, "markerHeight", 100, 3);
        if (!(mw > 0 && mh > 0)) return;
        // The usual unit is the path's stroke width, so a marker of 3 on a line of width 2 is 6
        // units wide; userSpaceOnUse keeps it at 3.
        double units = 1;
        if (auto* u = m->Attribute("markerUnits"); !u || Trim(*u) != "userSpaceOnUse")
            units = ctx.style.strokeStyle.width;
        double angle = 0;
        if (auto* o = m->Attribute("orient")) {
            std::string_view ov = Trim(*o);
            if (ov == "auto" || ov == "auto-start-reverse") {
                angle = v.angle;
                if (ov == "auto-start-reverse" && v.kind == MarkerVertex::Kind::Start)
                    angle += M_PI;
            } else {
                // A fixed angle ignores the path's direction. Without a unit, or with one not
                // listed here, it counts as degrees.
                Scanner sc(ov);
                double deg = 0;
                if (sc.Number(deg)) {
                    std::string_view unit = Trim(sc.Rest());
                    angle = unit == "rad"    ? deg
                            : unit == "grad" ? deg * M_PI / 200
                            : unit == "turn" ? deg * 2 * M_PI
                                             : deg * M_PI / 180;
                }
            }
        }
        Affine box;
        if (auto* vb = m->Attribute("viewBox")) {
            auto n = ParseNumberList(*vb);
            const std::string* ar = m->Attribute("preserveAspectRatio");
            if (n.size() == 4 && n[2] > 0 && n[3] > 0)
                box = ViewBoxTransform(n[0], n[1], n[2], n[3], mw, mh,
                                       ParseAspectRatio(ar ? *ar : ""));
            else
                return;  // a bad viewBox turns the marker off
        }
        // The reference point is given in the content's units and is taken through the viewBox
        // map, as the placement below works in the marker's own box.
        Point ref = box.Apply({Len(*m, "refX", 100), Len(*m, "refY", 100)});
        double cs = std::cos(angle), sn = std::sin(angle);
        // From right to left: bring the reference point to the origin, scale to the marker's
        // units, turn, move to the vertex, then apply the path's transform. The reference point
        // thus lands exactly on the vertex.
        Affine place = ctx.ctm * Affine{1, 0, 0, 1, v.at.x, v.at.y} *
                       Affine{cs, sn, -sn, cs, 0, 0} * Affine{units, 0, 0, units, 0, 0} *
                       Affine{1, 0, 0, 1, -ref.x, -ref.y};
        Context base;
        base.style = rootStyle_;
        base.ctm = place;
        base.clips = ctx.clips;
        base.mask = ctx.mask;
        Context inner;
        Local local;
        if (!Resolve(*m, base, inner, local)) return;
        inner.ctm = place * box;  // a marker's own transform attribute does not count
        inner.id = ctx.id;
        // Kept without the viewport clip for EndLayer, which hands it on to a mask.
        const Context own = inner;
        if (!local.overflowVisible) inner.clips.push_back(ViewportClip(place, 0, 0, mw, mh));
        activeMarkers_.insert(m);
        const LayerMark mark = BeginLayer(local, inner);
        WalkChildren(*m, inner, depth + 1);
        EndLayer(mark, local, own, depth + 1);
        activeMarkers_.erase(m);
    }

    // SVG's conditional processing, simply: no extensions are supported, every feature string
    // passes, and a language list passes when it names English.
    static bool ConditionsPass(const XmlElement& e) {
        if (auto* ext = e.Attribute("requiredExtensions"); ext && !Trim(*ext).empty()) return false;
        if (auto* langs = e.Attribute("systemLanguage")) {
            for (std::string_view rest = *langs; !rest.empty();) {
                size_t comma = rest.find(',');
                std::string_view lang = Trim(rest.substr(0, comma));
                // "en" and regional forms such as "en-GB" pass, but not another code that merely
                // begins with the same letters.
                if (lang == "en" || lang.starts_with("en-")) return true;
                if (comma == std::string_view::npos) break;
                rest.remove_prefix(comma + 1);
            }
            return false;
        }
        return true;
    }

    // None leaves the group as it is, Masks means that content was added, and Hides makes EndLayer
    // drop the group.
    enum class MaskResult { None, Masks, Hides };
    // Adds the mask's content after the group's shapes. A mask that paints nothing hides the
    // group; a missing one is left out.
    MaskResult AddMask(const std::string& id, const Context& ctx, Group& g, int depth) {
        const XmlElement* m = Lookup(id);
        if (!m || m->name != "mask") {
            Skip("mask reference url(#" + id + ") to nothing");
            return MaskResult::None;
        }
        // Stops a mask whose content uses it again, and also chains of masks on masks beyond 8
        // deep.
        if (activeMasks_.count(m) || int(activeMasks_.size()) >= 8) {
            Skip("mask that masks itself");
            return MaskResult::None;
        }
        // The group's bounding box in its own units, from its shapes in art units.
        const Rect box = UserBox(g.begin, g.end, ctx.ctm);
        auto is = [&](const char* key, const char* value) {
            const std::string* a = m->Attribute(key);
            return a && Trim(*a) == value;
        };
        const bool userUnits = is("maskUnits", "userSpaceOnUse");
        const bool boxContent = is("maskContentUnits", "objectBoundingBox");
        bool alpha = is("mask-type", "alpha");
        if (auto* st = m->Attribute("style"))
            ForEachDeclaration(*st, [&](const std::string& k, const std::string& v) {
                if (k == "mask-type") alpha = v == "alpha";
            });
        // The mask's region: by default the box grown by a tenth on every side.
        const double vw = doc_.viewBox.Empty() ? 100 : doc_.viewBox.Width();
        const double vh = doc_.viewBox.Empty() ? 100 : doc_.viewBox.Height();
        // In box units this is the region from -10 % to 110 % of the box. An attribute replaces
        // its number only when it can be read.
        double x = -0.1, y = -0.1, w = 1.2, h = 1.2;
        auto length = [&](const char* key, double& out, double percentOf) {
            if (const std::string* a = m->Attribute(key))
                if (auto v = ParseLength(*a, userUnits ? percentOf : 1)) out = *v;
        };
        length("x", x, vw);
        length("y", y, vh);
        length("width", w, vw);
        length("height", h, vh);
        // Nothing to measure the mask against: nothing shows.
        if ((!userUnits || boxContent) &&
            (box.Empty() || !(box.Width() > 0) || !(box.Height() > 0)))
            return MaskResult::Hides;
        if (!userUnits) {
            x = box.minX + x * box.Width();
            y = box.minY + y * box.Height();
            w *= box.Width();
            h *= box.Height();
        }
        if (!(w > 0 && h > 0)) return MaskResult::Hides;
        Path region = RectPath(x, y, w, h, 0, 0);
        TransformPath(region, ctx.ctm);
        // The failure has been recorded by now; EndLayer tests for it before it looks at the
        // result.
        if (!CheckPath(*m, region)) return MaskResult::None;
        Clip clip;
        clip.items.push_back({std::move(region), FillRule::NonZero});
        // The region is itself cut by the element's clips, so the content below needs to carry
        // just this one index.
        clip.clips = ctx.clips;
        const int clipIndex = int(doc_.clips.size());
        doc_.clips.push_back(std::move(clip));

        Context base;
        base.style = rootStyle_;
        base.ctm = ctx.ctm;
        if (boxContent)
            base.ctm = base.ctm * Affine{box.Width(), 0, 0, box.Height(), box.minX, box.minY};
        base.clips = {clipIndex};
        // Comes down to each shape of the content as its `mask` flag.
        base.mask = true;
        Context mctx;
        Local mlocal;
        activeMasks_.insert(m);
        if (Resolve(*m, base, mctx, mlocal)) {
            mctx.ctm = base.ctm;  // a mask has no transform of its own
            WalkChildren(*m, mctx, depth);
        }
        activeMasks_.erase(m);
        // Whatever was added since `end` is the mask. If that is nothing, HasMask is false and the
        // group is hidden.
        g.maskEnd = doc_.shapes.size();
        g.luminance = !alpha;
        return g.HasMask() ? MaskResult::Masks : MaskResult::Hides;
    }

    // Refuses a map that flattens the plane, or nearly so, and one that is not finite. Callers
    // take an empty result as having no area to work with.
    static std::optional<Affine> AffineInverse(const Affine& m) {
        const double det = m.Det();
        if (!(std::abs(det) > 1e-18) || !std::isfinite(det)) return std::nullopt;
        Affine r{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
        r.e = -(r.a * m.e + r.c * m.f);
        r.f = -(r.b * m.e + r.d * m.f);
        return r;
    }

    // What a <switch> may choose. Some of these, such as text and image, are only logged by Walk;
    // a <switch> that picks one does not go on to the next child.
    static bool Renderable(const XmlElement& e) {
        static const std::set<std::string, std::less<>> kinds{
            "a",       "circle",   "ellipse", "foreignObject", "g",      "image", "line", "path",
            "polygon", "polyline", "rect",    "svg",           "switch", "text",  "use"};
        return kinds.count(e.name) > 0;
    }

    // The depth grows by one for each level, references included, as Enter expects.
    void WalkChildren(const XmlElement& e, const Context& ctx, int depth) {
        for (const XmlElement& c : e.children) Walk(c, ctx, depth + 1);
    }

    void Walk(const XmlElement& e, const Context& parent, int depth) {
        // Called before the kind of element is looked at, so definitions and skipped elements
        // count towards the expansion budget as well.
        if (!Enter(e, depth)) return;
        const std::string& n = e.name;
        // Elements that never paint where they stand.
        if (n == "defs" || n == "clipPath" || n == "symbol" || n == "title" || n == "desc" ||
            n == "metadata" || n == "linearGradient" || n == "radialGradient" || n == "stop" ||
            n == "mask" || n == "style" || n == "marker" || n == "pattern")
            return;
        Context ctx;
        Local local;
        if (n == "g" || n == "a") {
            if (Resolve(e, parent, ctx, local)) {
                // The same pattern comes back for each container below: resolve, begin the layer,
                // draw the content, end the layer. Nothing may return between the last three
                // steps, or the layer would stay unfinished.
                const LayerMark mark = BeginLayer(local, ctx);
                WalkChildren(e, ctx, depth);
                EndLayer(mark, local, ctx, depth);
            }
            return;
        }
        if (n == "switch") {  // the first child that can draw and whose conditions hold
            if (!Resolve(e, parent, ctx, local)) return;
            const LayerMark mark = BeginLayer(local, ctx);
            for (const XmlElement& c : e.children)
                if (Renderable(c) && ConditionsPass(c)) {
                    Walk(c, ctx, depth + 1);
                    break;
                }
            EndLayer(mark, local, ctx, depth);
            return;
        }
        if (n == "svg") {  // a nested picture in its own viewport
            if (!Resolve(e, parent, ctx, local)) return;
            // A copy from before the viewport is entered: a mask on the <svg> is measured in the
            // space around it, not in that of its content.
            const Context own = ctx;
            EnterViewport(e, e, ctx, local);
            CheckNumbers(e);
            const LayerMark mark = BeginLayer(local, ctx);
            WalkChildren(e, ctx, depth);
            EndLayer(mark, local, own, depth);
            return;
        }
        if (n == "use") {
            if (!Resolve(e, parent, ctx, local)) return;
            const XmlElement* target = UseTarget(e);
            if (!target) return;
            // Holds the targets being drawn around this element, not all those drawn so far, so
            // the same target can be used many times side by side.
            if (activeUses_.count(target)) {
                Skip("<use> that refers to itself");
                return;
            }
            if (int(activeUses_.size()) >= budget::kMaxUseDepth) {
                Fail(e, "<use> inside more than " + std::to_string(budget::kMaxUseDepth) +
                            " other <use> (reference depth budget)");
                return;
            }
            // Kept without the offset, which applies to the content; the mask of the <use> goes by
            // its own user space.
            const Context own = ctx;
            ctx.ctm = ctx.ctm * UseOffset(e);
            CheckNumbers(e);
            const LayerMark mark = BeginLayer(local, ctx);
            activeUses_.insert(target);
            // Walk passes over a symbol where it stands, so it is drawn from here, with its own
            // style and layer and a viewport of the size the <use> gives.
            if (target->name == "symbol") {
                Context inner;
                Local innerLocal;
                if (Resolve(*target, ctx, inner, innerLocal)) {
                    const Context symbol = inner;
                    EnterViewport(*target, e, inner, innerLocal);
                    const LayerMark inside = BeginLayer(innerLocal, inner);
                    WalkChildren(*target, inner, depth + 1);
                    EndLayer(inside, innerLocal, symbol, depth + 1);
                }
            } else {
                // The target takes its inherited style from the <use>, not from its place in the
                // document.
                Walk(*target, ctx, depth + 1);
            }
            activeUses_.erase(target);
            EndLayer(mark, local, own, depth);
            return;
        }
        // The geometry is read before the style, as it tells whether the element is a shape at
        // all. Its coordinates are still in the element's own units; Emit transforms them.
        std::optional<Path> path = ShapePath(e);
        CheckNumbers(e);
        if (!path) {
            Skip("<" + n + ">");
            return;
        }
        if (Failed() || !Resolve(e, parent, ctx, local)) return;
        const LayerMark mark = BeginLayer(local, ctx);
        const Style& st = ctx.style;
        // Markers go on these four only, not on rectangles, circles or ellipses.
        bool marked = (n == "path" || n == "line" || n == "polyline" || n == "polygon") &&
                      st.visible &&
                      !(st.markerStart.empty() && st.markerMid.empty() && st.markerEnd.empty());
        Emit(e, ctx, std::move(*path), depth, marked);
        EndLayer(mark, local, ctx, depth);
    }

    VectorArt::Document& doc_;
    StyleSheet sheet_;
    // The declarations that match each element, in the order they apply; elements without any have
    // no entry.
    std::unordered_map<const XmlElement*, std::vector<const CssDeclaration*>> sheetStyle_;
    std::unordered_map<std::string, const XmlElement*> ids_;
    std::map<std::string, int> skipped_;
    // Index into the document's clips by id and transform; see ResolveClip.
    std::unordered_map<std::string, int> clipCache_;
    static constexpr int kMaxPatternDepth = 4;  // a pattern whose content uses patterns
    // What is being drawn at this moment, from the outside in. Each entry is removed when its
    // drawing ends, so finding one again means a loop and not just a second use.
    std::set<const XmlElement*> activeUses_, activeClips_, activeMasks_, activeMarkers_,
        activePatterns_;
    std::unordered_map<const XmlElement*, GradientSource> gradients_;
    Style rootStyle_;
    std::unordered_map<const XmlElement*, size_t> ordinal_;
    std::unordered_map<const XmlElement*, const XmlElement*> parents_;
    std::string failure_;
    // This count and the next cover the whole picture and only grow; a budget is tested against
    // each.
    size_t expanded_ = 0;
    size_t segments_ = 0;
};

}  // namespace

// Maps the path in place. The identity is common and returns early, which also leaves the numbers
// untouched.
void TransformPath(Path& path, const Affine& m) {
    if (m == Affine{}) return;
    for (SubPath& sp : path.subpaths) {
        sp.from = m.Apply(sp.from);
        for (Segment& s : sp.segments) TransformSegment(s, m);
    }
}

bool ParseSvg(std::string_view text, VectorArt::Document& doc) {
    // Has to outlive the importer, which keeps pointers to its elements. Being declared first, it
    // is destroyed last.
    XmlElement root;
    std::string error;
    if (!ParseXml(text, root, error)) {
        doc.error = "not well-formed XML: " + error;
        return false;
    }
    Importer importer(doc);
    if (!importer.Run(root)) return false;
    // Set only when all went well. On failure `error` tells why, whether it came from the XML, the
    // root element or a budget.
    doc.ok = true;
    return true;
}

}  // namespace hc::vector
