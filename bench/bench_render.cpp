// Render pass speed: a painting of 600 emoji drawn at 1080 × 1920 with 4× multisampling,
// headless, at zoom 1 and zoom 20, against an empty frame of the same size and against librsvg +
// cairo rasterising the same painting as one SVG document; then the same layout made of icons full
// of gradients and group layers (where an icon theme is installed). The last line sums it up for
// scripts.
//
// What is timed. Ours and empty: one engine step (the whole render pass, resolve included) plus
// the read-back of the frame, which waits for the rasteriser to finish; so both are "pixels of a
// finished frame in memory", as cairo's are. Cairo: a simple engine with no renderer of its own
// rasterises its painting (one SVG) to a bitmap at the zoom. At zoom 20 that bitmap is 38400 px
// square, past what cairo's image surfaces and librsvg allow in one piece, so it has to be drawn
// in frame-sized tiles, each a full pass over the document (parsing not timed); that is the figure
// on the last line, at zoom 20 estimated from every 8th of its 720 tiles to keep the run short.
// The earlier "window" line gives cairo only the visible part of the painting as its view box,
// which is what an engine smart enough to cull by view would pay per frame. HC_BENCH_PNG=dir
// writes both sides' frames for a look. The "searched here" lines time steady cached frames with
// the game's trail over the painting (half of it searched) shown and hidden, in turn, and the
// render pass's CPU time for each.
//
// `bench_render --steady N [--frames F]` only times steady cached frames of an N-emoji painting
// (0: the empty frame) at zoom 1, F of them (300 unless told), and prints the median frame and
// the median render pass CPU, both in milliseconds: a quick figure to profile against.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/BuildPaths.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/store/SettingsStore.h"
#include "game/content/LevelFairness.h"
#include "game/content/LevelFormat.h"
#include "game/level/LevelContentBuilder.h"
#include "game/level/SearchedTrail.h"
#include "game/services/ComfortManager.h"

#ifdef HC_HAVE_RSVG
#include <cairo.h>
#include <librsvg/rsvg.h>
#endif

namespace {

using namespace hc;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1080, kHeight = 1920, kSamples = 4, kInstances = 600;
constexpr double kPainting = 1024;

struct Instance {
    std::string file;
    double x, y, scale, degrees;
};

// The pictures of `dir` (every .svg below it) scattered over the painting.
std::vector<Instance> MakePainting(int count = kInstances,
                                   const std::string& dir = std::string(hc::ArtDir()) +
                                                            "/@twemoji/svg") {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".svg") files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    std::vector<Instance> out;
    if (files.empty()) return out;
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> pos(0, kPainting),
        logScale(std::log(0.4), std::log(3.0)), angle(0, 360);
    std::uniform_int_distribution<size_t> pick(0, files.size() - 1);
    for (int i = 0; i < count; ++i) {
        Instance in;
        in.file = files[pick(rng)];
        in.x = pos(rng);
        in.y = pos(rng);
        in.scale = std::exp(logScale(rng));
        in.degrees = angle(rng);
        out.push_back(in);
    }
    return out;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

// An engine drawing the painting offscreen, the emoji below one "painting" object that the
// painting cache may keep as tiles; every frame is drawn, so what is timed is the drawing itself.
struct Rig {
    Engine engine{EngineOptions{std::make_shared<MemoryStore>(), nullptr, 1, 0}};
    RenderService& rs = engine.Service<RenderService>();
    SceneObject* camObject = nullptr;
    Camera* cam = nullptr;
    CachedLayers* marker = nullptr;
    bool ok = false;

    Rig(const std::vector<Instance>& painting, bool withArt, double zoom) {
        if (!rs.UseOffscreen(kWidth, kHeight, kSamples)) return;
        rs.redrawOnChange = false;
        rs.useTileCache = false;
        camObject = CreateObject("Camera");
        camObject->transform().SetPosition({float(kPainting / 2), float(kPainting / 2), -10});
        cam = camObject->AddComponent<Camera>();
        cam->orthographicSize = kPainting / 2 / zoom;
        cam->backgroundColor = Color::FromHex(0xf3ead8);
        SceneObject* root = CreateObject("painting");
        marker = root->AddComponent<CachedLayers>();
        if (withArt) {
            std::map<std::string, std::shared_ptr<vector::VectorArt>> arts;
            int order = 0;
            for (const Instance& in : painting) {
                auto& art = arts[in.file];
                if (!art)
                    art = std::make_shared<vector::VectorArt>(vector::VectorArt::FromFile(in.file));
                SceneObject* o = CreateObject("emoji", root);
                o->transform().SetPosition({float(in.x), float(in.y), 0});
                o->transform().SetLocalEulerAngles({0, 0, float(in.degrees)});
                o->transform().SetLocalScale({float(in.scale), float(in.scale), 1});
                VectorRenderer* r = o->AddComponent<VectorRenderer>();
                r->art = art;
                r->sortingOrder = order++;
            }
        }
        ok = true;
    }
    // One engine step plus the read-back, which waits for the rasteriser: milliseconds.
    double Frame() {
        const auto t0 = Clock::now();
        engine.Step(1.0 / 60);
        const render::Image img = rs.LastFrame();
        const auto t1 = Clock::now();
        if (img.rgba.empty()) ok = false;
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
    std::vector<double> Frames(int n, const std::function<void()>& before = {}) {
        std::vector<double> ms;
        for (int f = 0; f < n && ok; ++f) {
            if (before) before();
            ms.push_back(Frame());
        }
        if (!ok) ms.clear();
        return ms;
    }
    void Warm() { Frames(3); }  // the first frames tessellate and upload
};

// The direct path: every emoji drawn every frame.
std::vector<double> TimeEngine(const std::vector<Instance>& painting, bool withArt, double zoom,
                               int frames, int* drawnOut = nullptr) {
    Rig rig(painting, withArt, zoom);
    if (!rig.ok) return {};
    rig.Warm();
    const std::vector<double> ms = rig.Frames(frames);
    if (const char* dir = std::getenv("HC_BENCH_PNG"); dir && withArt)
        rig.rs.Screenshot(std::string(dir) + "/ours-zoom" + std::to_string(int(zoom)) + "-" +
                          std::to_string(painting.size()) + ".png");
    if (drawnOut) {
        const RenderService& rs = rig.rs;
        *drawnOut = rs.stats().draw.drawn;
        std::printf("  device: %d draws, %d batches, %d triangles; render pass CPU %.2f ms\n",
                    rs.stats().device.draws, rs.stats().device.batches, rs.stats().device.triangles,
                    rs.stats().milliseconds);
    }
    return ms;
}

// The cached path, milliseconds: the first frame through the cache (every visible tile drawn),
// a steady frame (nothing moves), a panning frame (the camera moves 7.3 pixels a frame, so
// a new column of tiles comes in every 35 frames) and a zooming frame (2 % a frame in, the
// tiles redrawn when the zoom leaves their detail level). Pan and zoom: the mean, so the frames
// that draw new tiles count.
struct Cached {
    double first = 0, steady = 0, pan = 0, panWorst = 0, zoom = 0, zoomWorst = 0;
    double steadyPass = 0;  // CPU time of a steady frame's render pass
    int tilesShown = 0;
    bool ok = false;
};

Cached TimeCached(const std::vector<Instance>& painting, double zoom, int frames) {
    Cached c;
    Rig rig(painting, true, zoom);
    if (!rig.ok) return c;
    rig.Warm();  // tessellation and uploads are not the cache's cost
    rig.rs.useTileCache = true;
    c.first = rig.Frame();
    c.tilesShown = rig.rs.tileStats().tilesShown;
    if (c.tilesShown == 0) {
        std::fprintf(stderr, "bench_render: the painting cache draws no tiles here\n");
        return c;
    }
    c.steady = Median(rig.Frames(frames));
    c.steadyPass = rig.rs.stats().milliseconds;
    if (const char* dir = std::getenv("HC_BENCH_PNG"))
        rig.rs.Screenshot(std::string(dir) + "/cached-zoom" + std::to_string(int(zoom)) + "-" +
                          std::to_string(painting.size()) + ".png");
    Transform& t = rig.camObject->transform();
    const double perPixel = 2 * rig.cam->orthographicSize / kHeight;
    const std::vector<double> pan = rig.Frames(frames, [&] {
        const Vec3 p = t.position();
        t.SetPosition({float(p.x + 7.3 * perPixel), p.y, p.z});
    });
    c.pan = Mean(pan);
    c.panWorst = pan.empty() ? 0 : *std::max_element(pan.begin(), pan.end());
    const std::vector<double> zooming =
        rig.Frames(frames, [&] { rig.cam->orthographicSize /= 1.02; });
    c.zoom = Mean(zooming);
    c.zoomWorst = zooming.empty() ? 0 : *std::max_element(zooming.begin(), zooming.end());
    c.ok = rig.ok;
    return c;
}

// The game's "searched here" trail over the cached painting, its left half searched and the
// view's cells tracked as in play: steady frames with the switch on and off taken in turn on one
// rig, so the machine's load drifts alike for both. Medians, milliseconds.
struct Trail {
    double on = 0, off = 0, passOn = 0, passOff = 0;
    bool ok = false;
};

// `cpuOnly`: on the null device, so only the CPU's share is timed (the tracking, the lines'
// vertices and the recording of the draw), with no rasteriser behind it.
Trail TimeTrail(const std::vector<Instance>& painting, double zoom, int frames,
                bool cpuOnly = false) {
    Trail r;
    Rig rig(painting, !cpuOnly, zoom);
    if (!rig.ok) return r;
    if (cpuOnly) rig.rs.UseNull(kWidth, kHeight);
    auto* comfort = CreateObject("ComfortManager")->AddComponent<game::ComfortManager>();
    SceneObject* o = CreateObject("searchedHere", &rig.marker->sceneObject());
    o->transform().SetLocalPosition({float(kPainting / 2), float(kPainting / 2), 0});
    auto* t = o->AddComponent<game::SearchedTrail>();
    t->size = float(kPainting);
    t->sortingOrder = game::SearchedTrail::kSortingOrder;
    t->zoom = [zoom] { return float(zoom); };
    const float h = float(kPainting / 2);
    t->Look({-h, -h}, {0, h}, game::SearchedTrail::kMinZoom, 2);
    rig.Warm();
    rig.rs.useTileCache = true;
    comfort->SetSearchedHere(true);
    rig.Frames(3);  // the tiles and the trail's texture
    std::vector<double> on, off, passOn, passOff;
    for (int f = 0; f < 2 * frames && rig.ok; ++f) {
        const bool shown = f % 2 == 0;
        comfort->SetSearchedHere(shown);
        const auto t0 = Clock::now();
        const double ms =
            cpuOnly ? (rig.engine.Step(1.0 / 60),
                       std::chrono::duration<double, std::milli>(Clock::now() - t0).count())
                    : rig.Frame();
        (shown ? on : off).push_back(ms);
        (shown ? passOn : passOff).push_back(rig.rs.stats().milliseconds);
    }
    if (const char* dir = std::getenv("HC_BENCH_PNG")) {
        comfort->SetSearchedHere(true);
        rig.Frame();
        rig.rs.Screenshot(std::string(dir) + "/searched-zoom" + std::to_string(int(zoom)) + ".png");
    }
    r.on = Median(on);
    r.off = Median(off);
    r.passOn = Median(passOn);
    r.passOff = Median(passOff);
    r.ok = rig.ok;
    return r;
}

// The shipped level with the most placed pictures, as the game's level builder makes it, and
// its file name; empty when there are no shipped levels.
std::optional<content::LevelContent> DensestLevel(std::string& file, int& objects) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(hc::SourceDir()) / "content";
    std::optional<content::LevelContent> best;
    objects = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root / "levels", ec)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".json" || name == "LevelSpecial.json") continue;
        std::string error;
        auto json = content::ReadJsonFile(e.path(), name, error);
        if (!json) continue;
        auto level = content::ParseLevelContent(*json, name, error);
        if (level && content::CountObjects(*level) > objects) {
            objects = content::CountObjects(*level);
            file = name;
            best = std::move(level);
        }
    }
    return best;
}

// The cached path on that level at zoom 1 (the painting's width across the frame): the first
// frame (meshes, uploads, tiles), then the median steady frame, milliseconds; the empty frame is
// timed alongside.
struct LevelFrames {
    double first = 0, steady = 0, empty = 0;
    int tiles = 0;
    bool ok = false;
};
LevelFrames TimeShippedLevel(const content::LevelContent& level, const std::string& name,
                             int frames) {
    LevelFrames out;
    auto time = [&](bool withLevel, double& first, double& steady) {
        Engine engine{EngineOptions{std::make_shared<MemoryStore>(), nullptr, 1, 0}};
        RenderService& rs = engine.Service<RenderService>();
        if (!rs.UseOffscreen(kWidth, kHeight, kSamples)) return false;
        rs.redrawOnChange = false;
        rs.useTileCache = true;
        SceneObject* camObject = CreateObject("Camera");
        camObject->transform().SetPosition({0, 0, -10});
        Camera* cam = camObject->AddComponent<Camera>();
        cam->orthographicSize = kPainting / 2 * kHeight / kWidth;
        cam->backgroundColor = Color::FromHex(0xf3ead8);
        if (withLevel && !game::LevelContentBuilder::Build(
                             level, name, CreateObject("level"),
                             content::ArtLocator::ForContent(
                                 std::filesystem::path(hc::SourceDir()) / "content")))
            return false;
        auto frame = [&] {
            const auto t0 = Clock::now();
            engine.Step(1.0 / 60);
            const render::Image img = rs.LastFrame();
            return img.rgba.empty()
                       ? -1.0
                       : std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        };
        first = frame();                      // tessellation, uploads and the first tiles
        for (int i = 0; i < 3; ++i) frame();  // the tiles drawn sharp once the view holds still
        if (withLevel) out.tiles = rs.tileStats().tilesShown;
        std::vector<double> ms;
        for (int i = 0; i < frames; ++i) ms.push_back(frame());
        if (std::getenv("HC_BENCH_PNG") && withLevel)
            rs.Screenshot(std::string(std::getenv("HC_BENCH_PNG")) + "/shipped-" + name + ".png");
        steady = Median(ms);
        return first >= 0 && steady >= 0;
    };
    double emptyFirst = 0;
    out.ok = time(true, out.first, out.steady) && time(false, emptyFirst, out.empty);
    return out;
}

#ifdef HC_HAVE_RSVG
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The emoji as a nested <svg> of its own view box's size, whose centre `translate(-halfW -halfH)`
// puts on the origin. Without the explicit size a nested <svg> fills its parent's whole viewport,
// which would draw every emoji many times too large.
std::string Inner(const std::string& svg, double& halfW, double& halfH) {
    halfW = halfH = 18;  // twemoji's 36 × 36 view box
    const size_t open = svg.find("<svg");
    if (open == std::string::npos) return {};
    return "<svg width=\"36\" height=\"36\"" + svg.substr(open + 4);
}

// Frame pixels per painting unit at `zoom`.
double PixelsPerUnit(double zoom) {
    return kHeight / kPainting * zoom;
}

// Every emoji of the painting as SVG groups, in paint order.
std::string PaintingBody(const std::vector<Instance>& painting) {
    std::ostringstream doc;
    doc.precision(10);
    std::map<std::string, std::string> cache;
    for (const Instance& in : painting) {
        auto& body = cache[in.file];
        if (body.empty()) body = ReadFile(in.file);
        double hw, hh;
        const std::string inner = Inner(body, hw, hh);
        // Our world is y up with the painting's origin at the bottom; SVG is y down.
        doc << "<g transform=\"translate(" << in.x << " " << kPainting - in.y << ") rotate("
            << -in.degrees << ") scale(" << in.scale << ") translate(" << -hw << " " << -hh
            << ")\">" << inner << "</g>\n";
    }
    return doc.str();
}

// One frame-sized document showing the painting units from (x, y) (SVG's y down) at `zoom`.
std::string FrameSvg(const std::string& body, double zoom, double x, double y) {
    const double ppu = PixelsPerUnit(zoom);
    std::ostringstream doc;
    doc.precision(10);
    doc << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << x << " " << y << " "
        << kWidth / ppu << " " << kHeight / ppu << "\" width=\"" << kWidth << "\" height=\""
        << kHeight << "\">\n"
        << body << "</svg>\n";
    return doc.str();
}

// Parses `svg` (not timed: a simple engine parses once) and times rasterising it onto a frame
// cleared to the background. Negative when librsvg fails.
double TimeFrame(const std::string& svg, cairo_surface_t* surface) {
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        std::fprintf(stderr, "bench_render: librsvg cannot read the painting: %s\n",
                     error ? error->message : "?");
        if (error) g_error_free(error);
        return -1;
    }
    const RsvgRectangle viewport{0, 0, double(kWidth), double(kHeight)};
    const auto t0 = Clock::now();
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0xf3 / 255.0, 0xea / 255.0, 0xd8 / 255.0);
    cairo_paint(cr);
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!ok) {
        std::fprintf(stderr, "bench_render: librsvg failed: %s\n", error ? error->message : "?");
        if (error) g_clear_error(&error);
    }
    g_object_unref(handle);
    return ok ? ms : -1;
}

// The visible window only, as one frame: `passes` timed after one untimed.
std::vector<double> TimeCairoWindow(const std::string& body, double zoom, int passes) {
    const double ppu = PixelsPerUnit(zoom);
    const std::string svg =
        FrameSvg(body, zoom, kPainting / 2 - kWidth / ppu / 2, kPainting / 2 - kHeight / ppu / 2);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    std::vector<double> ms;
    for (int f = -1; f < passes; ++f) {
        const double t = TimeFrame(svg, surface);
        if (t < 0) {
            ms.clear();
            break;
        }
        if (f >= 0) ms.push_back(t);
    }
    // HC_BENCH_PNG=dir writes both sides' frames, to see that they draw the same painting.
    if (const char* dir = std::getenv("HC_BENCH_PNG"))
        cairo_surface_write_to_png(
            surface,
            (std::string(dir) + "/cairo-zoom" + std::to_string(int(zoom)) + ".png").c_str());
    cairo_surface_destroy(surface);
    return ms;
}

// The whole painting at the zoom, as the frame-sized tiles that cover it, each its own document
// with the tile as view box (librsvg refuses one document scaled to the whole 38400 px). With
// `stride` > 1 every stride-th tile is drawn and the sum scaled to all tiles: an estimate, so
// the bench stays short.
double TimeCairoPainting(const std::string& body, double zoom, int stride, int& tilesOut) {
    const double ppu = PixelsPerUnit(zoom), tileW = kWidth / ppu, tileH = kHeight / ppu;
    const int columns = int(std::ceil(kPainting / tileW - 1e-9)),
              rows = int(std::ceil(kPainting / tileH - 1e-9));
    tilesOut = columns * rows;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    double sum = 0;
    int drawn = 0;
    for (int t = 0; t < tilesOut; t += stride) {
        const double ms =
            TimeFrame(FrameSvg(body, zoom, (t % columns) * tileW, (t / columns) * tileH), surface);
        if (ms < 0) {
            drawn = 0;
            break;
        }
        sum += ms;
        ++drawn;
    }
    cairo_surface_destroy(surface);
    return drawn ? sum * tilesOut / drawn : 0;
}
#endif

// --steady: medians of `frames` steady cached frames of a `count`-emoji painting at zoom 1.
int TimeSteady(int count, int frames) {
    const std::vector<Instance> painting = MakePainting(count);
    Rig rig(painting, count > 0, 1);
    if (!rig.ok) {
        std::fprintf(stderr, "bench_render: no offscreen device here\n");
        return 1;
    }
    rig.Warm();
    rig.rs.useTileCache = true;
    rig.Frame();  // draws the tiles
    std::vector<double> frame, pass;
    for (int f = 0; f < frames && rig.ok; ++f) {
        frame.push_back(rig.Frame());
        pass.push_back(rig.rs.stats().milliseconds);
    }
    if (!rig.ok) return 1;
    std::printf("%d emoji, %d steady cached frames: frame %.2f ms, render pass CPU %.2f ms\n",
                count, frames, Median(frame), Median(pass));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetMinimumLevel(LogLevel::Warning);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--steady" && i + 1 < argc) {
            int frames = 300;
            for (int k = 1; k + 1 < argc; ++k)
                if (std::string(argv[k]) == "--frames")
                    frames = std::max(1, std::atoi(argv[k + 1]));
            return TimeSteady(std::max(0, std::atoi(argv[i + 1])), frames);
        }
    const std::vector<Instance> painting = MakePainting();
    if (painting.empty()) {
        std::fprintf(stderr, "bench_render: no emoji under %s/@twemoji/svg\n", hc::ArtDir());
        return 1;
    }
    double result[2][3] = {}, window[2] = {};
    Cached cached[2];
    const double zooms[2] = {1, 20};
    for (int z = 0; z < 2; ++z) {
        int drawn = 0, tiles = 0;
        const std::vector<double> ours = TimeEngine(painting, true, zooms[z], 30, &drawn);
        const std::vector<double> empty = TimeEngine(painting, false, zooms[z], 30);
        if (ours.empty() || empty.empty()) {
            std::fprintf(stderr, "bench_render: no offscreen device here\n");
            return 1;
        }
        result[z][0] = Median(ours);
        result[z][1] = Median(empty);
        cached[z] = TimeCached(painting, zooms[z], 40);
        if (!cached[z].ok) return 1;
#ifdef HC_HAVE_RSVG
        const std::string body = PaintingBody(painting);
        window[z] = Median(TimeCairoWindow(body, zooms[z], 5));
        // Zoom 20 is 720 tiles: every 8th is drawn. Zoom 1's two tiles: both, best of three.
        std::vector<double> whole;
        for (int pass = 0; pass < (zooms[z] > 1 ? 1 : 3); ++pass)
            whole.push_back(TimeCairoPainting(body, zooms[z], zooms[z] > 1 ? 8 : 1, tiles));
        result[z][2] = Median(whole);
#endif
        const double pixels = kPainting * PixelsPerUnit(zooms[z]);
        const double e = result[z][1];
        const Cached& c = cached[z];
        std::printf("zoom %g: %d of %d emoji drawn; ours %.2f ms (%.2f x empty), empty %.2f ms\n",
                    zooms[z], drawn, kInstances, result[z][0], result[z][0] / e, e);
        std::printf(
            "  cached (%d tiles on screen): first %.2f ms (%.2f x empty), steady %.2f "
            "(%.2f x, render pass CPU %.2f), pan %.2f (%.2f x, worst %.2f), zoom %.2f (%.2f x, "
            "worst %.2f)\n",
            c.tilesShown, c.first, c.first / e, c.steady, c.steady / e, c.steadyPass, c.pan,
            c.pan / e, c.panWorst, c.zoom, c.zoom / e, c.zoomWorst);
        std::printf("  cairo, visible window only: %.2f ms (%.1f x ours)\n", window[z],
                    window[z] / result[z][0]);
        std::printf(
            "  cairo, whole painting at this zoom (%.0f px square, %d frame tiles%s): "
            "%.2f ms (%.1f x ours)\n",
            pixels, tiles, zooms[z] > 1 ? ", every 8th timed" : "", result[z][2],
            result[z][2] / result[z][0]);
    }

    // The "searched here" trail on the cached frames.
    Trail trail[2];
    for (int z = 0; z < 2; ++z) {
        trail[z] = TimeTrail(painting, zooms[z], 30);
        if (!trail[z].ok) return 1;
        const Trail& t = trail[z];
        std::printf(
            "zoom %g, searched here (half the painting searched): frame %.2f ms on, %.2f off "
            "(%+.2f); render pass CPU %.3f on, %.3f off (%+.3f)\n",
            zooms[z], t.on, t.off, t.on - t.off, t.passOn, t.passOff, t.passOn - t.passOff);
        const Trail cpu = TimeTrail(painting, zooms[z], 200, true);
        std::printf(
            "  CPU only (null device, step and render pass): %.3f ms on, %.3f off (%+.3f)\n",
            cpu.on, cpu.off, cpu.on - cpu.off);
    }

    // Sixteen times the emoji on the same painting, at zoom 1.
    const std::vector<Instance> big = MakePainting(16 * kInstances);
    int bigDrawn = 0;
    const double bigDirect = Median(TimeEngine(big, true, 1, 8, &bigDrawn));
    const Cached bigCached = TimeCached(big, 1, 20);
    if (!bigCached.ok || !(bigDirect > 0)) return 1;
    const double e = result[0][1];
    std::printf("zoom 1, %d emoji: %d drawn; ours %.2f ms (%.2f x empty)\n", int(big.size()),
                bigDrawn, bigDirect, bigDirect / e);
    std::printf(
        "  cached: first %.2f ms (%.2f x empty), steady %.2f (%.2f x, render pass CPU %.2f), "
        "pan %.2f (%.2f x, worst %.2f), zoom %.2f (%.2f x, worst %.2f)\n",
        bigCached.first, bigCached.first / e, bigCached.steady, bigCached.steady / e,
        bigCached.steadyPass, bigCached.pan, bigCached.pan / e, bigCached.panWorst, bigCached.zoom,
        bigCached.zoom / e, bigCached.zoomWorst);

    // The densest shipped level through the game's own level builder, cached, at zoom 1.
    std::string levelFile;
    int levelObjects = 0;
    LevelFrames shipped;
    if (auto level = DensestLevel(levelFile, levelObjects)) {
        shipped = TimeShippedLevel(*level, levelFile, 40);
        if (!shipped.ok) return 1;
        std::printf(
            "densest shipped level %s (%d pictures), cached at zoom 1 (%d tiles): first %.2f ms, "
            "steady %.2f ms (%.2f x its empty frame of %.2f ms)\n",
            levelFile.c_str(), levelObjects, shipped.tiles, shipped.first, shipped.steady,
            shipped.steady / shipped.empty, shipped.empty);
    }

    // The same painting from the icons of a drawing program's theme (the test set-up installs
    // it): gradients on most shapes, half-transparent groups and masks, drawn per pixel.
    Log::SetMinimumLevel(LogLevel::Error);  // the theme's editor leftovers, skipped, say so
    const std::vector<Instance> icons = MakePainting(kInstances, "/usr/share/icons/Tango/scalable");
    if (!icons.empty()) {
        int iconsDrawn = 0;
        const double iconsDirect = Median(TimeEngine(icons, true, 1, 20, &iconsDrawn));
        const Cached iconsCached = TimeCached(icons, 1, 30);
        if (!iconsCached.ok || !(iconsDirect > 0)) return 1;
        std::printf(
            "zoom 1, %d gradient icons: %d drawn; ours %.2f ms (%.2f x empty); cached steady "
            "%.2f (%.2f x), pan %.2f (%.2f x, worst %.2f)\n",
            int(icons.size()), iconsDrawn, iconsDirect, iconsDirect / e, iconsCached.steady,
            iconsCached.steady / e, iconsCached.pan, iconsCached.pan / e, iconsCached.panWorst);
    }

    std::printf("window zoom1 cairo=%.2f zoom20 cairo=%.2f\n", window[0], window[1]);
    std::printf("searched here zoom1 on=%.2f off=%.2f zoom20 on=%.2f off=%.2f\n", trail[0].on,
                trail[0].off, trail[1].on, trail[1].off);
    std::printf("shipped steady=%.2f empty=%.2f ratio=%.2f\n", shipped.steady, shipped.empty,
                shipped.empty > 0 ? shipped.steady / shipped.empty : 0.0);
    // The last two lines keep their form: other checks read them.
    std::printf(
        "cached zoom1 steady=%.2f pan=%.2f zoom20 steady=%.2f pan=%.2f big steady=%.2f "
        "empty=%.2f\n",
        cached[0].steady, cached[0].pan, cached[1].steady, cached[1].pan, bigCached.steady,
        result[0][1]);
    std::printf("zoom1 ours=%.2f empty=%.2f cairo=%.2f zoom20 ours=%.2f empty=%.2f cairo=%.2f\n",
                result[0][0], result[0][1], result[0][2], result[1][0], result[1][1], result[1][2]);
    return 0;
}
