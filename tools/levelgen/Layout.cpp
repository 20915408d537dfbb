// Layout: props into their regions, hidden items onto, behind and among the props, quest spots,
// nested scenes for deep zoom, and the level's content file.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "tools/levelgen/Gen.h"

namespace levelgen {
namespace {

constexpr double kHalf = 512;
constexpr int kLayerStride = 40000;  // sorting orders: layer base + 10 per prop, items in between
constexpr double kTapSize = 190;     // painting units an item should span on screen to be tapped
constexpr double kEdgeBand = 72;     // painting units along the edges where no item lies
constexpr const char* kDeepNode = "deep";  // the deep-zoom rescale's layer

double Rnd(hc::Random& r, double a, double b) {
    return a + (b - a) * double(r.Value());
}

struct Prop {
    std::string layer, code;
    double x, y, size, rotation;
    double base;  // the line it stands on (sorting)
    int order = 0;
    bool host = true;
};

struct Placed {
    std::string layer, code;
    double x, y, size, rotation;
    int order;
};

Json Num2(double x, double y) {
    return Json::array({Round(x, 2), Round(y, 2)});
}

Json PlacedJson(const std::string& art, double x, double y, double size, double rotation, int order,
                double artSize = 36) {
    Json j;
    j["art"] = art;
    j["position"] = Num2(x, y);
    j["scale"] = Round(size / artSize, 4);
    if (rotation != 0) j["rotation"] = Round(rotation, 1);
    j["sortingOrder"] = order;
    return j;
}

std::string Emoji(const std::string& code) {
    return "emoji/" + code + ".svg";
}

bool Excluded(const std::set<std::string>& exclude, const std::string& code) {
    return exclude.count(code) > 0;
}

// Props of a scene into its regions, sorted back to front within each layer. Codes in `exclude`
// (the level's item kinds) never appear as props: every copy of an item's picture is an item.
std::vector<Prop> PlaceProps(const Scene& scene, const std::vector<std::string>& layerOrder,
                             int layerBase, hc::Random& r,
                             const std::set<std::string>& exclude = {}) {
    std::vector<Prop> props;
    std::vector<std::string> allowed;
    auto pick = [&](std::string& code) {
        if (allowed.empty()) return false;
        code = allowed[size_t(r.Range(0, int(allowed.size())))];
        return true;
    };
    for (const Region& g : scene.regions) {
        allowed.clear();
        for (const std::string& c : g.pool)
            if (!Excluded(exclude, c)) allowed.push_back(c);
        if (allowed.empty()) continue;
        for (int i = 0; i < g.count; ++i) {
            Prop p;
            p.layer = g.layer;
            const std::vector<std::string>* story = nullptr;
            if (g.perCluster > 0 && !g.stories.empty()) {
                story = &g.stories[size_t(r.Range(0, int(g.stories.size())))];
                p.code = story->front();
                if (Excluded(exclude, p.code) && !pick(p.code)) continue;
            } else if (!pick(p.code)) {
                continue;
            }
            p.size = Rnd(r, g.minSize, g.maxSize);
            p.x = Rnd(r, g.x0, g.x1);
            const double y = Rnd(r, g.y0, g.y1);
            const double depth =
                g.perspective && g.y1 > g.y0 ? 1 - 0.45 * (y - g.y0) / (g.y1 - g.y0) : 1;
            p.size *= depth;
            p.base = y;
            p.y = g.standing ? y + p.size * 0.45 : y;
            p.rotation = g.standing ? Round(Rnd(r, -6, 6), 0) : Round(Rnd(r, -18, 18), 0);
            p.host = g.host;
            props.push_back(p);
            if (!story) continue;
            // The little scene: its things crowd round the anchor's foot, a few sit on it.
            const Prop anchor = p;
            for (int k = 0; k < g.perCluster; ++k) {
                Prop q;
                q.layer = g.layer;
                q.code = (*story)[1 + size_t(r.Range(0, int(story->size() - 1)))];
                if (Excluded(exclude, q.code)) continue;
                q.size = std::max(8.0, anchor.size * Rnd(r, 0.14, 0.42));
                const bool on = k % 4 == 3;
                double qy;
                if (on) {
                    q.x = anchor.x + Rnd(r, -0.3, 0.3) * anchor.size;
                    qy = anchor.base + Rnd(r, 0.15, 0.55) * anchor.size;
                    q.base = anchor.base - 0.5;  // in front of the anchor it sits on
                } else {
                    q.x = anchor.x + Rnd(r, -0.85, 0.85) * anchor.size;
                    qy = anchor.base + Rnd(r, -0.22, 0.06) * anchor.size;
                    q.base = qy;
                }
                q.y = qy + q.size * 0.45;
                q.rotation = Round(Rnd(r, -12, 12), 0);
                q.host = g.host;
                props.push_back(q);
            }
        }
    }
    for (size_t li = 0; li < layerOrder.size(); ++li) {
        std::vector<Prop*> inLayer;
        for (Prop& p : props)
            if (p.layer == layerOrder[li]) inLayer.push_back(&p);
        std::stable_sort(inLayer.begin(), inLayer.end(),
                         [](const Prop* a, const Prop* b) { return a->base > b->base; });
        for (size_t k = 0; k < inLayer.size(); ++k)
            inLayer[k]->order = layerBase + int(li) * kLayerStride + 100 + 10 * int(k);
    }
    return props;
}

double Dist(double ax, double ay, double bx, double by) {
    const double dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

// What an item is laid out against: the props of its layer's scene, and where it lands in the
// painting (its layer's placement) for spreading copies of a kind.
struct Ground {
    const std::vector<Prop>& props;
    double offsetX = 0, offsetY = 0, scale = 1;  // layer units to painting units
    double band = 1;  // share of the outer band kept clear (nested scenes sit mid-painting)
};

// The share of an item's disc that the props drawn over it leave visible, with a margin over
// the checker's minimum so rounding never tips it under.
constexpr double kShareMargin = 0.06;

double ShareAt(const std::vector<Prop>& props, double x, double y, double size, int order) {
    std::vector<hc::content::Disc> over;
    const double reach = size * 0.5;
    for (const Prop& p : props) {
        if (p.order <= order) continue;
        if (std::abs(p.x - x) > reach + p.size * 0.5 || std::abs(p.y - y) > reach + p.size * 0.5)
            continue;
        over.push_back({p.x, p.y, hc::content::kDiscRadius * p.size});
    }
    return hc::content::VisibleShare({x, y, hc::content::kDiscRadius * size}, over);
}

// Hides one item of `size` among the props: on or inside a larger prop, peeking from behind one,
// or tucked between props; never on bare ground, never over another item, always with at least
// the minimum share visible, and never in a tenth of the painting that already holds a copy of
// its kind (`cells`).
bool PlaceAmong(const Ground& ground, const std::vector<Placed>& taken, double size,
                const std::set<int>& cells, hc::Random& r, Placed& out,
                const hc::content::Box* within = nullptr,
                double minShare = hc::content::kMinVisibleShare + kShareMargin) {
    const std::vector<Prop>& props = ground.props;
    std::vector<size_t> hosts;
    for (size_t i = 0; i < props.size(); ++i)
        if (props[i].host && props[i].size >= size * 1.1) hosts.push_back(i);
    if (hosts.empty()) return false;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        const Prop& h = props[hosts[size_t(r.Range(0, int(hosts.size())))]];
        const int mode = r.Range(0, 10);  // 0..4 on/inside, 5..8 behind, 9 among
        double dx = Rnd(r, -1, 1), dy = Rnd(r, -1, 1);
        const double len = std::sqrt(dx * dx + dy * dy);
        if (len < 0.05 || len > 1) continue;
        double x, y;
        int order;
        if (mode <= 4) {
            if (h.size < size * 1.6) continue;
            const double reach = std::max(0.0, 0.38 * h.size - 0.5 * size);
            x = h.x + dx * reach;
            y = h.y + dy * reach;
            order = h.order + 5;
        } else if (mode <= 8) {
            if (h.size > size * 4.5) continue;
            const double d = 0.42 * h.size + 0.12 * size;
            x = h.x + dx / len * d;
            y = h.y + dy / len * d;
            order = h.order - 5;
        } else {
            const double d = 0.5 * h.size + 0.3 * size;
            x = h.x + dx / len * d;
            y = h.y + dy / len * d;
            order = h.order + 5;
        }
        // Clear of the painting's outer band, where the view cannot bring an item to the middle.
        const double margin = std::max(size * 0.6 + 6, size * 0.5 + kEdgeBand * ground.band);
        if (std::abs(x) > kHalf - margin || std::abs(y) > kHalf - margin) continue;
        if (within && (x < within->x0 || x > within->x1 || y < within->y0 || y > within->y1))
            continue;
        if (cells.count(hc::content::SpreadCell(ground.offsetX + ground.scale * x,
                                                ground.offsetY + ground.scale * y)))
            continue;
        bool ok = true;
        for (const Placed& t : taken)
            if (Dist(x, y, t.x, t.y) < (size + t.size) * 0.6 + 6) ok = false;
        if (!ok) continue;
        // "Among" still needs a neighbour close by: no item on empty ground.
        if (mode == 9) {
            int near = 0;
            for (const Prop& p : props)
                if (Dist(x, y, p.x, p.y) < 0.55 * p.size + size) ++near;
            if (near < 2) continue;
        }
        const double share = ShareAt(props, x, y, size, order);
        if (share < minShare) continue;
        // Behind means behind: something of the host overlaps it.
        if (mode >= 5 && mode <= 8 && share > 0.95) continue;
        out = {h.layer, "", x, y, size, Round(Rnd(r, -25, 25), 0), order};
        return true;
    }
    return false;
}

// Sets one or two look-alikes beside a placed item: props of about its size whose colour is
// nearest its own among the scene's props (never an item's picture), drawn under it so they
// never cover it, and off every other item.
void AddLookAlikes(const Placed& item, const std::vector<Prop>& props,
                   const std::vector<Placed>& taken, const std::set<std::string>& itemCodes,
                   const std::string& emojiDir, hc::Random& r, std::vector<Prop>& out) {
    std::set<std::string> codes;  // read before `out` (which may be `props`) grows
    for (const Prop& p : props)
        if (p.layer == item.layer && !itemCodes.count(p.code)) codes.insert(p.code);
    if (codes.empty()) return;
    const ArtLook me = LookOf(emojiDir, item.code);
    std::vector<std::pair<double, std::string>> byColour;
    for (const std::string& c : codes) {
        const ArtLook l = LookOf(emojiDir, c);
        const double d = (l.r - me.r) * (l.r - me.r) + (l.g - me.g) * (l.g - me.g) +
                         (l.b - me.b) * (l.b - me.b) +
                         0.25 * (l.fill - me.fill) * (l.fill - me.fill);
        byColour.push_back({d, c});
    }
    std::sort(byColour.begin(), byColour.end());
    const int count = 1 + r.Range(0, 2);
    for (int k = 0; k < count; ++k) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            const double a = Rnd(r, 0, 6.2831853);
            const double d = item.size * Rnd(r, 0.75, 1.15);
            Prop q;
            q.layer = item.layer;
            q.code = byColour[size_t(r.Range(0, int(std::min<size_t>(3, byColour.size()))))].second;
            q.size = item.size * Rnd(r, 0.85, 1.15);
            q.x = item.x + std::cos(a) * d;
            q.y = item.y + std::sin(a) * d;
            q.base = q.y;
            q.rotation = Round(Rnd(r, -25, 25), 0);
            q.order = item.order - 1 - k;
            q.host = false;
            const double margin = q.size * 0.5 + 4;
            if (std::abs(q.x) > kHalf - margin || std::abs(q.y) > kHalf - margin) continue;
            bool clear = true;
            for (const Placed& t : taken)
                if (&t != &taken.back() && Dist(q.x, q.y, t.x, t.y) < (q.size + t.size) * 0.5 + 4)
                    clear = false;
            for (const Prop& o : out)
                if (Dist(q.x, q.y, o.x, o.y) < (q.size + o.size) * 0.3) clear = false;
            if (!clear) continue;
            out.push_back(q);
            break;
        }
    }
}

void Shuffle(std::vector<size_t>& v, hc::Random& r) {
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[size_t(r.Range(0, int(i)))]);
}

std::string QuestArt(const std::string& type) {
    if (type == "FindStar") return "2b50";
    if (type == "FindBalloon") return "1f388";
    if (type == "FindCoin") return "1fa99";
    if (type == "FindGrass") return "1f33f";
    if (type == "FindFlag") return "1f6a9";
    return "";
}

std::string Svg(const std::string& elements) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1024 1024\">" + elements +
           "</svg>\n";
}

// A whole scene flattened into one picture inside a frame: the deep-zoom levels' inner worlds.
std::string FramedScene(const Scene& s) {
    std::string e = "<rect x=\"-8\" y=\"-8\" width=\"1040\" height=\"1040\" fill=\"" +
                    s.backgroundColor + "\"/>";
    for (const BackdropPart& b : s.backdrops) e += b.elements;
    e += "<path d=\"M-40 -40 H1064 V1064 H-40 Z M0 0 V1024 H1024 V0 Z\" fill=\"#8B5E3C\" "
         "fill-rule=\"evenodd\"/>";
    e += "<path d=\"M-40 -40 H1064 V1064 H-40 Z M-16 -16 V1040 H1040 V-16 Z\" fill=\"#C9A227\" "
         "fill-rule=\"evenodd\"/>";
    return Svg(e);
}

Json ButtonJson(const std::string& art, const std::string& label, double x, double y) {
    Json b;
    b["art"] = art;
    b["position"] = Num2(x, y);
    b["size"] = 420;
    b["label"] = label;
    return b;
}
Json PictureJson(const std::string& art, double x, double y, double size) {
    Json p;
    p["art"] = art;
    p["position"] = Num2(x, y);
    p["size"] = size;
    return p;
}

}  // namespace

void GenerateLevel(const Json& recipe, const std::string& emojiDir, Output& out) {
    const int level = recipe.value("level", 0);
    const std::string name = "Level" + std::to_string(level);
    const std::string theme = recipe.value("theme", "");
    auto fail = [&](const std::string& what) {
        out.errors.push_back("recipes/" + name + ".json: " + what);
    };
    if (level <= 0) return fail("level: should be a positive number");
    if (!KnownTheme(theme)) return fail("theme: \"" + theme + "\" is not a theme");
    const Json& itemsIn = recipe.value("items", Json::array());
    if (!itemsIn.is_array() || itemsIn.empty()) return fail("items: should list the item kinds");
    for (const Json& k : itemsIn)
        if (!std::filesystem::exists(emojiDir + "/" + k.value("art", "") + ".svg"))
            return fail("items: no emoji \"" + k.value("art", "") + "\"");

    hc::Random rng(uint64_t(recipe.value("seed", 1)));
    const double difficulty = std::clamp(recipe.value("difficulty", 0.5), 0.0, 1.0);
    const double zoomDepth = std::max(1.5, recipe.value("zoomDepth", 6.0));
    const double density = recipe.value("density", 1.0);
    const Json deep = recipe.value("deep", Json());
    const std::string dir = "art/levels/" + name + "/";

    Scene scene = BuildScene(theme, rng, density);
    std::set<std::string> itemCodes;
    for (const Json& k : itemsIn) itemCodes.insert(k.value("art", ""));
    std::vector<std::string> layerOrder;
    for (const BackdropPart& b : scene.backdrops) layerOrder.push_back(b.layer);
    for (const Region& g : scene.regions)
        if (std::find(layerOrder.begin(), layerOrder.end(), g.layer) == layerOrder.end())
            layerOrder.push_back(g.layer);
    std::vector<Prop> props = PlaceProps(scene, layerOrder, 0, rng, itemCodes);

    // Deep zoom: a framed picture on the painting holds a whole scene, which holds another.
    struct Nested {
        std::string layer, parent;
        double x, y, scale;
        Scene scene;
        std::vector<Prop> props;
    };
    std::vector<Nested> nested;
    if (deep.is_object()) {
        const double fx = deep.value("x", 0.0), fy = deep.value("y", 400.0);
        const double s1 = deep.value("scale", 0.02), s2 = deep.value("innerScale", 0.015);
        const double frame = kHalf * 2 * s1;
        props.erase(std::remove_if(props.begin(), props.end(),
                                   [&](const Prop& p) {
                                       return Dist(p.x, p.y, fx, fy) < frame + p.size * 0.6;
                                   }),
                    props.end());
        // The worlds inside are seen only deep in the zoom: a lighter crowd keeps loading quick.
        const double inside = deep.value("innerDensity", 0.35);
        Nested a{"inner", "", fx,
                 fy,      s1, BuildScene(deep.value("innerTheme", "space"), rng, inside),
                 {}};
        a.props = PlaceProps(a.scene, {"sky", "far", "ground", "front"}, 5 * kLayerStride, rng,
                             itemCodes);
        for (Prop& p : a.props) p.layer = "inner";
        // The innermost frame hangs in the inner scene's sky; clear the props around it.
        const double gx = deep.value("innerX", 150.0), gy = deep.value("innerY", 250.0);
        a.props.erase(std::remove_if(a.props.begin(), a.props.end(),
                                     [&](const Prop& p) {
                                         return Dist(p.x, p.y, gx, gy) <
                                                kHalf * 2 * s2 + p.size * 0.6;
                                     }),
                      a.props.end());
        Nested b{"innermost", "inner",
                 gx,          gy,
                 s2,          BuildScene(deep.value("innermostTheme", "garden"), rng, inside),
                 {}};
        b.props = PlaceProps(b.scene, {"sky", "far", "ground", "front"}, 9 * kLayerStride, rng,
                             itemCodes);
        for (Prop& p : b.props) p.layer = "innermost";
        nested.push_back(std::move(a));
        nested.push_back(std::move(b));
    }

    // The items: copies in a shuffled scene order, sizes from easy to deep.
    struct Copy {
        size_t kind;
        std::string code;
    };
    std::vector<Copy> copies;
    for (size_t k = 0; k < itemsIn.size(); ++k)
        for (int c = 0; c < std::max(1, itemsIn[k].value("count", 1)); ++c)
            copies.push_back({k, itemsIn[k].value("art", "")});
    std::vector<size_t> order(copies.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    Shuffle(order, rng);
    const bool tutorial = recipe.value("tutorial", false);
    const size_t n = copies.size();
    const double sMax = 115 - 55 * difficulty;
    const double sMin = kTapSize / zoomDepth * 0.8;
    std::vector<double> sizes(n);
    // 1/size rises evenly from the easiest to the deepest item: many medium ones, a tail of tiny.
    for (size_t j = 0; j < n; ++j) {
        const double t = n > 1 ? double(j) / double(n - 1) : 0.0;
        sizes[j] = 1 / (1 / sMax + t * (1 / sMin - 1 / sMax));
    }
    // Scene position -> size rank. The guide's first item is the largest, its second the smallest.
    std::vector<size_t> rank(n);
    for (size_t i = 0; i < n; ++i) rank[i] = i;
    Shuffle(rank, rng);
    if (tutorial && n >= 2) {
        const size_t big = size_t(std::find(rank.begin(), rank.end(), size_t(0)) - rank.begin());
        std::swap(rank[0], rank[big]);
        const size_t small = size_t(std::find(rank.begin(), rank.end(), n - 1) - rank.begin());
        std::swap(rank[1], rank[small]);
    }
    std::vector<Placed> placed(n);
    std::vector<Placed> taken;
    // Place the deep ones first (their frame's tenth of the painting is then known to their
    // kind), then big ones before small: they need the roomiest hosts.
    std::vector<size_t> byRank(n);
    for (size_t i = 0; i < n; ++i) byRank[rank[i]] = i;
    std::vector<size_t> todo;
    if (!nested.empty())
        for (size_t i = n >= 2 ? n - 2 : 0; i < n; ++i) todo.push_back(i);
    for (size_t rk = 0; rk < n; ++rk)
        if (std::find(todo.begin(), todo.end(), byRank[rk]) == todo.end())
            todo.push_back(byRank[rk]);
    std::map<size_t, std::set<int>> cellsOfKind;
    double smallestWorld = 1e9;
    for (const size_t i : todo) {
        const Copy& c = copies[order[i]];
        const bool last = i + 1 == n;
        Placed p{};
        bool ok;
        double world;
        std::set<int>& cells = cellsOfKind[c.kind];
        if (!nested.empty() && last) {
            // A speck: the last item needs a zoom far past ten thousand.
            const Nested& in = nested[1];
            const double sc = nested[0].scale * in.scale;
            const Ground g{in.props, nested[0].x + nested[0].scale * in.x,
                           nested[0].y + nested[0].scale * in.y, sc, 0};
            ok = PlaceAmong(g, {}, deep.value("lastItemSize", 1.0), {}, rng, p);
            p.layer = "innermost";
            world = p.size * sc;
            if (ok)
                cells.insert(hc::content::SpreadCell(g.offsetX + sc * p.x, g.offsetY + sc * p.y));
        } else if (!nested.empty() && i + 2 == n) {
            const Ground g{nested[0].props, nested[0].x, nested[0].y, nested[0].scale, 0};
            ok = PlaceAmong(g, {}, deep.value("innerItemSize", 26.0), cells, rng, p);
            p.layer = "inner";
            world = p.size * nested[0].scale;
            if (ok)
                cells.insert(
                    hc::content::SpreadCell(g.offsetX + g.scale * p.x, g.offsetY + g.scale * p.y));
        } else {
            // The guide points at its first item before the player may zoom or pan far: it lies
            // in the part of the painting the fitted view shows clear of the HUD.
            const hc::content::Box guideBand{-300, -260, 300, 360};
            ok = PlaceAmong(Ground{props}, taken, sizes[rank[i]], cells, rng, p,
                            tutorial && i == 0 ? &guideBand : nullptr);
            world = p.size;
            if (ok) {
                p.code = c.code;
                taken.push_back(p);
                cells.insert(hc::content::SpreadCell(p.x, p.y));
                // Into the props at once, so later items are laid out against them too.
                AddLookAlikes(p, props, taken, itemCodes, emojiDir, rng, props);
            }
        }
        if (!ok)
            return fail("items: no room to hide item " + std::to_string(i) + " (" + c.code + ")");
        p.code = c.code;
        placed[i] = p;
        smallestWorld = std::min(smallestWorld, world);
    }
    // The first levels' rules name the painting's second item in scene order (depth first
    // through the layers): when another item would come before the guide's, both guide items
    // move to the first layer. Top-level layers share the painting's placement and draw order
    // is global, so nothing moves on screen.
    if (tutorial && n >= 2 && !layerOrder.empty()) {
        auto rankOf = [&](const std::string& layer) {
            const auto it = std::find(layerOrder.begin(), layerOrder.end(), layer);
            return it == layerOrder.end() ? -1 : int(it - layerOrder.begin());
        };
        const int a = rankOf(placed[0].layer), b = rankOf(placed[1].layer);
        bool ahead = a > b;
        for (size_t i = 2; i < n; ++i) {
            const int k = rankOf(placed[i].layer);
            if (k >= 0 && (k < a || k < b)) ahead = true;
        }
        if (ahead && a >= 0 && b >= 0) placed[0].layer = placed[1].layer = layerOrder[0];
    }

    // Quest spots: a couple of each type, tucked among the props like items.
    std::vector<Json> spots;
    for (const Json& t : recipe.value("quest", Json::array())) {
        const std::string type = t.get<std::string>();
        if (QuestArt(type).empty()) return fail("quest: \"" + type + "\" is not a collecting type");
        for (int c = 0; c < 2; ++c) {
            Placed p{};
            // A quest item is a prize to spot once it shows: nearly all of it in sight.
            if (!PlaceAmong(Ground{props}, taken, Rnd(rng, 40, 56), {}, rng, p, nullptr, 0.92))
                return fail("quest: no room for a " + type + " spot");
            taken.push_back(p);
            Json s;
            s["type"] = type;
            s["layer"] = p.layer;
            Json pj = PlacedJson(Emoji(QuestArt(type)), p.x, p.y, p.size, 0, p.order);
            for (auto& [k, v] : pj.items()) s[k] = v;
            spots.push_back(s);
        }
    }

    // The file.
    Json j;
    j["format"] = 1;
    j["theme"] = theme;
    j["backgroundColor"] = scene.backgroundColor;
    double limit = kTapSize / smallestWorld * 1.1;
    {  // three significant figures, rounded up
        double unit = 1;
        while (limit / unit >= 1000) unit *= 10;
        while (limit / unit < 100) unit /= 10;
        limit = std::ceil(limit / unit) * unit;
    }
    j["scaleLimit"] = Round(std::max(limit, 2.0), 2);
    j["isFixScale"] = !nested.empty();
    // The rescale swaps its factor on a node at scale 1 whose origin is the innermost picture's
    // centre, where the deep zoom heads: the camera moves out by the factor about that point,
    // so the nearer it looks, the less the rescale moves anything.
    j["fixScaleNode"] = nested.empty() ? "" : kDeepNode;
    j["flag"] = Num2(0, -150);
    Json layers = Json::array();
    for (size_t li = 0; li < layerOrder.size(); ++li) {
        Json l;
        l["name"] = layerOrder[li];
        for (const BackdropPart& b : scene.backdrops)
            if (b.layer == layerOrder[li]) {
                const std::string file = dir + b.layer + ".svg";
                out.files[file] = Svg(b.elements);
                l["backdrop"] = {{"art", file},
                                 {"size", Num2(1024, 1024)},
                                 {"sortingOrder", int(li) * kLayerStride},
                                 {"background", true}};
            }
        Json ps = Json::array();
        for (const Prop& p : props)
            if (p.layer == layerOrder[li])
                ps.push_back(PlacedJson(Emoji(p.code), p.x, p.y, p.size, p.rotation, p.order));
        l["props"] = ps;
        layers.push_back(l);
    }
    // The rescale's node: a layer at scale 1 over the innermost picture's centre, holding the
    // nested pictures (their placement in the painting is unchanged).
    double deepX = 0, deepY = 0;
    if (nested.size() >= 2) {
        deepX = Round(nested[0].x + nested[0].scale * nested[1].x, 2);
        deepY = Round(nested[0].y + nested[0].scale * nested[1].y, 2);
        Json l;
        l["name"] = kDeepNode;
        l["position"] = Num2(deepX, deepY);
        l["props"] = Json::array();
        layers.push_back(l);
    }
    for (size_t k = 0; k < nested.size(); ++k) {
        const Nested& s = nested[k];
        const bool top = s.parent.empty() && nested.size() >= 2;
        Json l;
        l["name"] = s.layer;
        l["parent"] = top ? kDeepNode : s.parent;
        l["position"] = top ? Num2(s.x - deepX, s.y - deepY) : Num2(s.x, s.y);
        l["scale"] = Round(s.scale / (1024.0 / 1024.0), 6);
        const std::string file = dir + s.layer + ".svg";
        out.files[file] = FramedScene(s.scene);
        l["backdrop"] = {{"art", file},
                         {"size", Num2(1024, 1024)},
                         {"sortingOrder", (5 + 4 * int(k)) * kLayerStride},
                         {"background", k + 1 < nested.size()}};
        Json ps = Json::array();
        for (const Prop& p : s.props)
            ps.push_back(PlacedJson(Emoji(p.code), p.x, p.y, p.size, p.rotation, p.order));
        l["props"] = ps;
        layers.push_back(l);
    }
    j["layers"] = layers;
    Json items = Json::array();
    for (size_t i = 0; i < n; ++i) {
        const Placed& p = placed[i];
        Json it;
        it["name"] = std::to_string(copies[order[i]].kind + 1);
        it["layer"] = p.layer;
        Json pj = PlacedJson(Emoji(p.code), p.x, p.y, p.size, p.rotation, p.order);
        if (p.layer == "innermost") pj["scale"] = Round(p.size / 36, 6);
        for (auto& [k, v] : pj.items()) it[k] = v;
        items.push_back(it);
    }
    j["items"] = items;
    Json pics = Json::array(), shadows = Json::array();
    for (const Json& k : itemsIn) {
        pics.push_back(Emoji(k.value("art", "")));
        shadows.push_back({{"art", Emoji(k.value("art", ""))}, {"silhouette", true}});
    }
    j["itemSprites"] = pics;
    j["shadowSprites"] = shadows;
    j["dailyQuestItemList"] = spots;
    if (tutorial) {
        Json t;
        t["firstItem"] = 0;
        t["secondItem"] = 1;
        t["handClick"] = Emoji("1f446");
        t["handZoom"] = Emoji("1f90f");
        t["zoomText"] = "Pinch to zoom in!";
        t["step2Text"] = "Some things are tiny. Zoom in to find them!";
        t["secondItemZoom"] = Round(std::ceil(kTapSize / placed[1].size * 2) / 2, 1);
        j["tutorial"] = t;
    }
    if (recipe.contains("story")) {
        const Json& s = recipe["story"];
        Json st;
        st["picture"] = PictureJson(Emoji(s.value("startPicture", "1f4d6")), 0, 200, 640);
        st["title"] = s.value("title", "");
        st["text"] = s.value("startText", "");
        st["btnPlay"] = ButtonJson("art/ui/button_coral.svg", "Play", 0, -600);
        j["startUI"] = st;
        Json e;
        e["picture1"] = PictureJson(Emoji(s.value("endPicture1", "1f381")), 0, 250, 640);
        e["picture2"] = PictureJson(Emoji(s.value("endPicture2", "1f389")), 0, 250, 640);
        e["smoke"] = PictureJson(Emoji("1f4a8"), 0, 250, 720);
        e["text"] = s.value("endText", "");
        e["textFull"] = s.value("endTextFull", "");
        e["btnSkip"] = ButtonJson("art/ui/button_teal.svg", "Skip", 0, -450);
        e["btnActive"] = ButtonJson("art/ui/button_teal.svg", "Read more", 0, -450);
        e["btnNext"] = ButtonJson("art/ui/button_coral.svg", "Next", 0, -650);
        e["timePlayText"] = 3;
        j["endUI"] = e;
    }
    if (recipe.contains("anim")) {
        const Json& a = recipe["anim"];
        Json an;
        an["motion"] = a.value("motion", "bounce");
        Json ps = Json::array();
        int k = 0;
        for (const Json& code : a.value("art", Json::array())) {
            const double x = Rnd(rng, -380, 380), y = Rnd(rng, 150, 420);
            ps.push_back(PlacedJson(Emoji(code.get<std::string>()), x, y, 90, 0, 800000 + k++));
        }
        an["props"] = ps;
        j["anim"] = an;
    }
    // The checker's own fairness rules, on the file as written.
    const std::string file = "levels/" + name + ".json";
    const std::string bytes = WriteJson(j);
    std::string error;
    const auto parsed =
        hc::content::ParseLevelContent(nlohmann::json::parse(bytes, nullptr, false), file, error);
    if (!parsed) return fail("the written level does not read back: " + error);
    for (const std::string& problem : hc::content::CheckFairness(*parsed, file)) fail(problem);
    out.files[file] = bytes;
}

void GenerateSpecial(const Json& recipe, const std::string& emojiDir, Output& out) {
    (void)emojiDir;
    hc::Random rng(uint64_t(recipe.value("seed", 1)));
    const std::string dir = "art/levels/LevelSpecial/";
    Json j;
    j["format"] = 1;
    j["theme"] = recipe.value("theme", "reef");
    j["backgroundColor"] = "#0E4D7A";
    j["camera"] = {{"position", Json::array({0, 0, -10})},
                   {"fieldOfView", 60},
                   {"nearClipPlane", 0.3},
                   {"farClipPlane", 4000},
                   {"backgroundColor", "#0E4D7A"}};
    // Depth layers near to far, each a scene band sized to fill the view at its depth.
    const std::vector<std::string> themes = recipe.value("layers", std::vector<std::string>{});
    Json layers = Json::array();
    std::vector<std::vector<Prop>> layerProps;
    std::vector<double> scales;
    for (size_t i = 0; i < themes.size(); ++i) {
        const double depth = 600 + 500 * double(i);
        const double fill =
            (depth + 10) * 1.155 * 1.3;  // view height at that depth, with room to pan
        const bool farthest = i + 1 == themes.size();
        Scene s = BuildScene(themes[i], rng, farthest ? 0.8 : 0.3);
        // Nearer layers are open water: only what floats, so the view reaches the far ones.
        if (!farthest)
            s.regions.erase(std::remove_if(s.regions.begin(), s.regions.end(),
                                           [](const Region& g) { return g.standing; }),
                            s.regions.end());
        Json l;
        l["name"] = "depth" + std::to_string(i + 1);
        l["depth"] = depth;
        l["position"] = Num2(0, 0);
        l["size"] = Num2(Round(fill, 0), Round(fill, 0));
        if (farthest) {
            const std::string file = dir + "far.svg";
            std::string e = "<rect x=\"-8\" y=\"-8\" width=\"1040\" height=\"1040\" fill=\"" +
                            s.backgroundColor + "\"/>";
            for (const BackdropPart& b : s.backdrops) e += b.elements;
            out.files[file] = Svg(e);
            l["backdrop"] = {{"art", file},
                             {"size", Num2(Round(fill, 0), Round(fill, 0))},
                             {"sortingOrder", 0},
                             {"background", false}};
        }
        // Props in the layer's rectangle units: the scene's 1024 frame scaled to the rectangle.
        std::vector<Prop> ps =
            PlaceProps(s, {"sky", "far", "ground", "front", "wall", "floor", "furniture"},
                       int(themes.size() - i) * kLayerStride, rng);
        const double k = fill / 1024;
        for (Prop& p : ps) {
            p.x *= k;
            p.y *= k;
            p.size *= k;
        }
        Json pj = Json::array();
        for (const Prop& p : ps)
            pj.push_back(PlacedJson(Emoji(p.code), p.x, p.y, p.size, p.rotation, p.order));
        l["props"] = pj;
        layers.push_back(l);
        layerProps.push_back(std::move(ps));
        scales.push_back(k);
    }
    j["rig"] = {{"minX", -300}, {"maxX", 300},      {"minY", -300},
                {"maxY", 300},  {"aspect", 0.5625}, {"layers", layers}};
    const Json& itemsIn = recipe.value("items", Json::array());
    Json items = Json::array(), pics = Json::array(), shadows = Json::array();
    std::vector<std::vector<Placed>> taken(themes.size());
    int kind = 0;
    for (const Json& k : itemsIn) {
        ++kind;
        const std::string code = k.value("art", "");
        pics.push_back(Emoji(code));
        shadows.push_back({{"art", Emoji(code)}, {"silhouette", true}});
        for (int c = 0; c < k.value("count", 1); ++c) {
            size_t li = size_t(rng.Range(0, int(themes.size())));
            Placed p{};
            bool placedOk = false;
            for (size_t tries = 0; tries < themes.size() && !placedOk;
                 ++tries, li = (li + 1) % themes.size())
                placedOk = PlaceAmong(Ground{layerProps[li], 0, 0, 1, 0}, taken[li],
                                      45 * scales[li], {}, rng, p);
            if (placedOk) li = (li + themes.size() - 1) % themes.size();
            if (!placedOk) {
                out.errors.push_back("recipes/LevelSpecial.json: items: no room for " + code);
                return;
            }
            taken[li].push_back(p);
            Json it;
            it["name"] = std::to_string(kind);
            it["layer"] = "depth" + std::to_string(li + 1);
            Json pj = PlacedJson(Emoji(code), p.x, p.y, p.size, p.rotation, p.order);
            for (auto& [key, v] : pj.items()) it[key] = v;
            items.push_back(it);
        }
    }
    j["items"] = items;
    j["itemSprites"] = pics;
    j["shadowSprites"] = shadows;
    j["pinch"] = {
        {"art", Emoji("1f90f")}, {"text", "Pinch to dive deeper!"}, {"position", Num2(0, -520)}};
    out.files["levels/LevelSpecial.json"] = WriteJson(j);
}

void GenerateLevelList(const std::vector<Json>& recipes, const Json* special, Output& out) {
    Json list;
    Json levels = Json::array();
    for (const Json& r : recipes) {
        const std::string n = std::to_string(r.value("level", 0));
        levels.push_back({{"name", n},
                          {"levelSprite", "Thumbnails/Level" + n},
                          {"type", r.value("type", "Normal")},
                          {"paintingID", r.value("paintingID", n)}});
    }
    list["levelDatas"] = levels;
    if (special)
        list["specialData"] = {{"name", "Special"},
                               {"levelSprite", "Thumbnails/LevelSpecial"},
                               {"type", "Normal"},
                               {"paintingID", special->value("paintingID", "100")}};
    out.files["resources/Data/LevelCollectionData.json"] = WriteJson(list);
    // The story screens' buttons: flat rounded bars in the palette, with a soft shadow.
    auto button = [](const std::string& fill) {
        return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 420 140\">") +
               "<rect x=\"0\" y=\"12\" width=\"420\" height=\"128\" rx=\"28\" fill=\"#000000\" "
               "fill-opacity=\"0.2\"/>" +
               "<rect x=\"0\" y=\"0\" width=\"420\" height=\"128\" rx=\"28\" fill=\"" + fill +
               "\"/></svg>\n";
    };
    out.files["art/ui/button_coral.svg"] = button("#FF6B5B");
    out.files["art/ui/button_teal.svg"] = button("#1F7A8C");
}

namespace {
bool Plain(const Json& j) {
    if (j.is_object()) {
        for (auto& [k, v] : j.items())
            if (!(v.is_primitive() ||
                  (v.is_array() && v.size() <= 3 &&
                   std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); }))))
                return false;
        return true;
    }
    return false;
}
void Write(const Json& j, std::string& out, int indent) {
    const std::string pad(size_t(indent) * 2, ' ');
    if (j.is_object() && !Plain(j)) {
        out += "{\n";
        size_t i = 0;
        for (auto& [k, v] : j.items()) {
            out += pad + "  " + Json(k).dump() + ": ";
            Write(v, out, indent + 1);
            out += ++i < j.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    } else if (j.is_array() && !j.empty() &&
               !std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); })) {
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out += pad + "  ";
            Write(j[i], out, indent + 1);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "]";
    } else {
        out += j.dump(-1, ' ', false);
    }
}
}  // namespace

std::string WriteJson(const Json& j) {
    std::string out;
    Write(j, out, 0);
    return out + "\n";
}

}  // namespace levelgen
