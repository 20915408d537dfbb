// artcheck PATH...: imports every .svg under the folders (and every file) given, draws it
// offscreen with the game's GPU device and compares the pixels with librsvg's rendering of the
// same file, then sums up per feature the files use (gradients, style sheets, dashes ...) so a
// regression shows where it is. Importing and reference rendering run on every core; drawing
// stays on this thread, which owns the GL context.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/vector/VectorArt.h"

namespace fs = std::filesystem;
using namespace hc;

namespace {

constexpr int kSize = 128;
// A file matches when the mean absolute difference per channel stays under this (--limit).
constexpr double kMatchThreshold = 0.02 * 255;

struct Options {
    std::vector<fs::path> paths;
    size_t sample = 0;               // 0: every file
    double minMatch = 99;            // percent of files that must match for a zero exit code
    double limit = kMatchThreshold;  // the mean absolute difference a matching file stays under
    fs::path save;                   // where to write ours/reference PNGs of files that differ
    bool saveAll = false;            // ... or of every file
    bool verbose = false;            // a line for every file, matching or not
    bool ok = true;
};

struct Item {
    fs::path path;
    std::string name;       // as printed: the path under the folder it was found in
    uint32_t features = 0;  // bits of kFeatures
    vector::VectorArt art;
    std::shared_ptr<const vector::Mesh> mesh;
    std::vector<uint8_t> reference;  // premultiplied RGBA, top-down
    std::string referenceError;
    // librsvg's drawing of the file with its filters and text taken out, which the importer
    // leaves out too; empty for files with neither.
    std::vector<uint8_t> plainReference;
    bool done = false;
};

Options ParseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                o.ok = false;
                return "";
            }
            return argv[++i];
        };
        if (a == "--sample")
            o.sample = size_t(std::max(0, std::atoi(next().c_str())));
        else if (a == "--min-match")
            o.minMatch = std::atof(next().c_str());
        else if (a == "--limit")
            o.limit = std::atof(next().c_str());
        else if (a == "--save")
            o.save = next();
        else if (a == "--save-all")
            o.saveAll = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (!a.empty() && a[0] == '-')
            o.ok = false;
        else
            o.paths.push_back(a);
    }
    if (o.paths.empty()) o.ok = false;
    return o;
}

// Features of SVG art, found in the file's text: a file counts for a feature when it uses it,
// whether or not the rest of the file asks for it to be drawn.
struct Feature {
    const char* name;
    bool (*test)(std::string_view svg);
};

bool Has(std::string_view s, std::string_view what) {
    return s.find(what) != std::string_view::npos;
}

// A property set to something other than "none", as an attribute or in a declaration.
bool HasPropertyNotNone(std::string_view s, std::string_view property) {
    for (size_t at = s.find(property); at != std::string_view::npos;
         at = s.find(property, at + 1)) {
        size_t i = at + property.size();
        while (i < s.size() &&
               (s[i] == ' ' || s[i] == ':' || s[i] == '=' || s[i] == '"' || s[i] == '\''))
            ++i;
        if (s.substr(i, 4) != "none" && s.substr(i, 7) != "inherit") return true;
    }
    return false;
}

// opacity (not fill- or stroke-opacity) below 1 on a <g>.
bool HasGroupOpacity(std::string_view s) {
    for (size_t at = s.find("<g"); at != std::string_view::npos; at = s.find("<g", at + 2)) {
        if (at + 2 >= s.size() ||
            !(s[at + 2] == ' ' || s[at + 2] == '\n' || s[at + 2] == '\t' || s[at + 2] == '\r'))
            continue;
        std::string_view tag = s.substr(at, s.find('>', at) - at);
        for (size_t o = tag.find("opacity"); o != std::string_view::npos;
             o = tag.find("opacity", o + 1)) {
            if (o > 0 && tag[o - 1] == '-') continue;
            size_t i = o + 7;
            while (i < tag.size() && (tag[i] == ' ' || tag[i] == ':' || tag[i] == '=' ||
                                      tag[i] == '"' || tag[i] == '\''))
                ++i;
            if (i < tag.size() && std::atof(std::string(tag.substr(i, 12)).c_str()) < 1)
                return true;
        }
    }
    return false;
}

const Feature kFeatures[] = {
    {"gradients", [](std::string_view s) { return Has(s, "Gradient"); }},
    {"masks", [](std::string_view s) { return Has(s, "<mask"); }},
    {"group opacity", HasGroupOpacity},
    {"clip paths", [](std::string_view s) { return Has(s, "<clipPath"); }},
    {"style sheets", [](std::string_view s) { return Has(s, "<style"); }},
    {"currentColor", [](std::string_view s) { return Has(s, "currentColor"); }},
    {"dashes", [](std::string_view s) { return HasPropertyNotNone(s, "stroke-dasharray"); }},
    {"markers",
     [](std::string_view s) {
         return Has(s, "<marker") &&
                (HasPropertyNotNone(s, "marker-start") || HasPropertyNotNone(s, "marker-mid") ||
                 HasPropertyNotNone(s, "marker-end") || HasPropertyNotNone(s, "marker:"));
     }},
    {"nested svg",
     [](std::string_view s) {
         size_t first = s.find("<svg");
         return first != std::string_view::npos &&
                s.find("<svg", first + 4) != std::string_view::npos;
     }},
    {"use", [](std::string_view s) { return Has(s, "<use"); }},
    {"switch", [](std::string_view s) { return Has(s, "<switch"); }},
    {"patterns", [](std::string_view s) { return Has(s, "<pattern"); }},
    {"filters", [](std::string_view s) { return Has(s, "<filter"); }},
    {"text", [](std::string_view s) { return Has(s, "<text") || Has(s, "<flowRoot"); }},
    {"images", [](std::string_view s) { return Has(s, "<image"); }},
};
constexpr size_t kFeatureCount = sizeof kFeatures / sizeof kFeatures[0];

uint32_t FeatureBit(std::string_view name) {
    for (size_t f = 0; f < kFeatureCount; ++f)
        if (kFeatures[f].name == name) return 1u << f;
    return 0;
}
// What the importer leaves out on purpose (said once per file in the log).
const uint32_t kFiltersOrText = FeatureBit("filters") | FeatureBit("text");

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

uint32_t FeaturesOf(const std::string& s) {
    uint32_t bits = 0;
    for (size_t f = 0; f < kFeatureCount; ++f)
        if (kFeatures[f].test(s)) bits |= 1u << f;
    return bits;
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}

// The file's text with every <text> and <flowRoot> element taken out and every filter property
// (attribute, style="" or style sheet) set to none: what the importer draws of it. Plain text
// scanning, good enough for drawings programs save; a file it misreads only compares worse.
std::string WithoutFiltersAndText(std::string s) {
    for (std::string_view tag : {"text", "flowRoot"}) {
        const std::string open = "<" + std::string(tag), close = "</" + std::string(tag) + ">";
        for (size_t at = s.find(open); at != std::string::npos; at = s.find(open, at)) {
            const size_t after = at + open.size();
            if (after < s.size() && IsNameChar(s[after])) {  // <textPath>, <text-foo>
                at = after;
                continue;
            }
            const size_t gt = s.find('>', after);
            if (gt == std::string::npos) break;
            size_t end = gt + 1;
            if (s[gt - 1] != '/') {
                const size_t c = s.find(close, gt);
                if (c == std::string::npos) break;
                end = c + close.size();
            }
            s.erase(at, end - at);
        }
    }
    for (size_t at = s.find("filter"); at != std::string::npos; at = s.find("filter", at + 1)) {
        if (at == 0 || IsNameChar(s[at - 1]) || s[at - 1] == '<' || s[at - 1] == '/' ||
            s[at - 1] == '#')
            continue;
        size_t i = at + 6;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i >= s.size() || (s[i] != '=' && s[i] != ':')) continue;
        const bool attribute = s[i] == '=';
        ++i;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        size_t from = i, to = i;
        if (attribute) {
            if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) continue;
            from = i + 1;
            to = s.find(s[i], from);
        } else {
            to = s.find_first_of(";\"'}<", from);
        }
        if (to == std::string::npos) continue;
        s.replace(from, to - from, "none");
    }
    return s;
}

// librsvg draws into a cairo ARGB32 surface: premultiplied, B G R A in memory. With `text`, it
// reads that instead of the file.
bool RenderReference(const fs::path& file, std::vector<uint8_t>& out, std::string& error,
                     const std::string* text = nullptr) {
    GError* err = nullptr;
    RsvgHandle* handle =
        text ? rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text->data()),
                                         gsize(text->size()), &err)
             : rsvg_handle_new_from_file(file.c_str(), &err);
    if (!handle) {
        error = err ? err->message : "librsvg cannot read it";
        if (err) g_error_free(err);
        return false;
    }
    // CSS's 96 pixels to the inch, as the importer reads mm, pt, in ... (librsvg's own default is
    // 90, which would make art sized in real units differ by its size alone).
    rsvg_handle_set_dpi(handle, 96);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(kSize), double(kSize)};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    if (!ok) {
        error = err ? err->message : "librsvg cannot render it";
        if (err) g_error_free(err);
    }
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    out.resize(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint8_t* p = data + y * stride + x * 4;
            uint8_t* q = &out[(size_t(y) * kSize + x) * 4];
            q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return ok;
}

// The viewBox fitted into the square, centred, aspect kept.
glm::mat3 FitMatrix(const vector::Rect& box, double& pixelsPerUnit) {
    double k = std::min(kSize / box.Width(), kSize / box.Height());
    double ox = (kSize - box.Width() * k) / 2 - box.minX * k;
    double oy = (kSize - box.Height() * k) / 2 - box.minY * k;
    pixelsPerUnit = k;
    // pixels -> clip: x / (size / 2) - 1, 1 - y / (size / 2)
    double h = kSize / 2.0;
    glm::dmat3 m(k / h, 0, 0, 0, -k / h, 0, ox / h - 1, 1 - oy / h, 1);
    return glm::mat3(m);
}

// Over all four channels (`stride` 1), or over alpha alone (first 3, stride 4): coverage.
double MeanAbsDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                         size_t first = 0, size_t stride = 1) {
    if (a.size() != b.size() || a.empty()) return 255;
    uint64_t sum = 0, n = 0;
    for (size_t i = first; i < a.size(); i += stride, ++n)
        sum += uint64_t(std::abs(int(a[i]) - int(b[i])));
    return double(sum) / double(n);
}

// Ours, librsvg's and their difference side by side on white, to look at in one go; the
// difference is scaled up four times so that faint drift shows.
render::Image SideBySide(const render::Image& ours, const render::Image& ref) {
    render::Image out{3 * kSize, kSize, std::vector<uint8_t>(size_t(3) * kSize * kSize * 4, 255)};
    auto onWhite = [](const uint8_t* p, int c) { return 255 - p[3] + p[c]; };  // premultiplied
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint8_t *a = ours.Pixel(x, y), *b = ref.Pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                const int wa = onWhite(a, c), wb = onWhite(b, c);
                out.rgba[(size_t(y) * 3 * kSize + x) * 4 + c] = uint8_t(wa);
                out.rgba[(size_t(y) * 3 * kSize + kSize + x) * 4 + c] = uint8_t(wb);
                out.rgba[(size_t(y) * 3 * kSize + 2 * kSize + x) * 4 + c] =
                    uint8_t(255 - std::min(255, 4 * std::abs(wa - wb)));
            }
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt = ParseArgs(argc, argv);
    if (!opt.ok) {
        std::fprintf(stderr,
                     "usage: artcheck [--sample N] [--min-match PERCENT] [--limit DIFFERENCE]\n"
                     "                [--save DIR [--save-all]] [--verbose] PATH...\n"
                     "  compares our rendering of every .svg under the folders (and of the files)\n"
                     "  given with librsvg's at %dx%d\n",
                     kSize, kSize);
        return 2;
    }
    // Folders are searched all the way down; a link to a file counts as a file, as find does.
    std::vector<std::pair<std::string, fs::path>> files;  // printed name, path
    std::error_code ec;
    for (const fs::path& root : opt.paths) {
        if (fs::is_regular_file(root, ec)) {
            files.push_back({root.filename().string(), root});
            continue;
        }
        // With several folders a name starts with its folder's, so two themes' files of the same
        // name stay apart (breeze and breeze-dark).
        const fs::path prefix = opt.paths.size() > 1 ? root.filename() : fs::path();
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".svg")
                files.push_back(
                    {(prefix / it->path().lexically_relative(root)).string(), it->path()});
        if (ec) {
            std::fprintf(stderr, "artcheck: cannot read %s: %s\n", root.c_str(),
                         ec.message().c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    if (opt.sample > 0 && opt.sample < files.size()) {
        // An even spread over the sorted names rather than the first few.
        std::vector<std::pair<std::string, fs::path>> picked;
        for (size_t i = 0; i < opt.sample; ++i)
            picked.push_back(files[i * files.size() / opt.sample]);
        files = std::move(picked);
    }
    if (!opt.save.empty()) fs::create_directories(opt.save, ec);

    // The importer's warnings go to the per-file lines below, not to stderr.
    Log::SetMinimumLevel(LogLevel::Error);
    auto device = render::CreateOffscreenDevice(kSize, kSize, 4);
    if (!device) {
        std::fprintf(stderr, "artcheck: no offscreen GPU device\n");
        return 2;
    }

    std::vector<Item> items(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        items[i].name = files[i].first;
        items[i].path = files[i].second;
    }
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<size_t> next{0};
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < items.size();) {
                Item& it = items[i];
                const std::string text = ReadText(it.path);
                it.features = FeaturesOf(text);
                it.art = vector::VectorArt::FromFile(it.path.string());
                if (it.art.Ok() && !it.art.ViewBox().Empty()) {
                    double k = 0;
                    FitMatrix(it.art.ViewBox(), k);
                    it.mesh = it.art.MeshForScale(k);
                }
                RenderReference(it.path, it.reference, it.referenceError);
                if (it.features & kFiltersOrText) {
                    const std::string plain = WithoutFiltersAndText(text);
                    std::string error;
                    if (!RenderReference(it.path, it.plainReference, error, &plain))
                        it.plainReference.clear();
                }
                std::lock_guard lock(mutex);
                it.done = true;
                ready.notify_all();
            }
        });

    // A file matches when our drawing is within the limit of librsvg's, or of librsvg's drawing
    // of the file without its filters and text (`apart`): those differ only in what the
    // importer leaves out on purpose, and are counted and printed apart as well.
    size_t imported = 0, matching = 0, apart = 0;
    size_t using_[kFeatureCount] = {}, matchingUsing[kFeatureCount] = {};
    size_t plain = 0, plainMatching = 0;  // files with none of the features
    auto count = [&](const Item& it, bool match) {
        for (size_t f = 0; f < kFeatureCount; ++f)
            if (it.features & (1u << f)) {
                ++using_[f];
                if (match) ++matchingUsing[f];
            }
        if (it.features == 0) {
            ++plain;
            if (match) ++plainMatching;
        }
    };
    for (Item& it : items) {
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return it.done; });
        }
        const std::string& name = it.name;
        if (!it.art.Ok()) {
            std::printf("%s: does not import: %s\n", name.c_str(), it.art.Error().c_str());
            count(it, false);
            continue;
        }
        ++imported;
        if (it.art.ViewBox().Empty()) {
            std::printf("%s: has no size to fit\n", name.c_str());
            count(it, false);
            continue;
        }
        double k = 0;
        glm::mat3 clip = FitMatrix(it.art.ViewBox(), k);
        render::MeshHandle mesh = it.mesh->Painted()
                                      ? device->CreatePaintMesh(it.mesh->PaintData())
                                      : device->CreateMesh(it.mesh->vertices, it.mesh->indices);
        device->BeginFrame({kSize, kSize, glm::vec4(0, 0, 0, 0)});
        device->DrawMesh(mesh, clip);
        device->EndFrame();
        render::Image ours = device->ReadPixels();
        device->ReleaseMesh(mesh);
        if (!it.referenceError.empty()) {
            std::printf("%s: librsvg cannot render it: %s\n", name.c_str(),
                        it.referenceError.c_str());
            count(it, false);
            continue;
        }
        double diff = MeanAbsDifference(ours.rgba, it.reference);
        bool match = diff < opt.limit, matchApart = false;
        if (!match || opt.verbose)
            std::printf(
                "%s: %s, mean absolute difference %.2f (limit %.2f), coverage %.2f, %zu "
                "triangles\n",
                name.c_str(), match ? "matches" : "differs", diff, opt.limit,
                MeanAbsDifference(ours.rgba, it.reference, 3, 4), it.mesh->TriangleCount());
        if (!match && !it.plainReference.empty()) {
            const double plainDiff = MeanAbsDifference(ours.rgba, it.plainReference);
            matchApart = plainDiff < opt.limit;
            std::printf(
                "%s: %s once filters and text are left out, mean absolute difference "
                "%.2f\n",
                name.c_str(), matchApart ? "matches" : "differs", plainDiff);
        }
        if (match || matchApart) ++matching;
        if (matchApart) ++apart;
        count(it, match || matchApart);
        if (!opt.save.empty() && (!match || opt.saveAll)) {
            std::string stem = fs::path(name).replace_extension().string();
            std::replace(stem.begin(), stem.end(), '/', '_');
            render::WritePng(ours, (opt.save / (stem + ".ours.png")).string());
            render::Image ref{kSize, kSize, it.reference};
            render::WritePng(ref, (opt.save / (stem + ".ref.png")).string());
            render::WritePng(SideBySide(ours, ref), (opt.save / (stem + ".both.png")).string());
        }
    }
    for (std::thread& t : pool) t.join();

    size_t total = items.size();
    auto percent = [](size_t part, size_t whole) {
        return whole ? 100.0 * double(part) / double(whole) : 100.0;
    };
    std::printf("by feature (files using it: matching, filters and text apart):\n");
    for (size_t f = 0; f < kFeatureCount; ++f)
        if (using_[f])
            std::printf("  %-14s %6zu: %6zu (%.1f %%)\n", kFeatures[f].name, using_[f],
                        matchingUsing[f], percent(matchingUsing[f], using_[f]));
    if (plain)
        std::printf("  %-14s %6zu: %6zu (%.1f %%)\n", "none of these", plain, plainMatching,
                    percent(plainMatching, plain));
    std::printf(
        "imported %zu/%zu, matching %zu/%zu (%.2f %%): %zu as librsvg draws them, %zu "
        "once filters and text are left out of librsvg's drawing too\n",
        imported, total, matching, total, percent(matching, total), matching - apart, apart);
    bool good = imported == total &&
                (total == 0 || 100.0 * double(matching) / double(total) >= opt.minMatch);
    return good ? 0 : 1;
}
