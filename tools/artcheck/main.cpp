// artcheck DIR: imports every .svg in DIR, draws it offscreen with the game's GPU device and
// compares the pixels with librsvg's rendering of the same file. Importing and reference
// rendering run on every core; drawing stays on this thread, which owns the GL context.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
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
constexpr double kMatchThreshold = 0.02 * 255;  // mean absolute difference, per channel

struct Options {
    fs::path dir;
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
    vector::VectorArt art;
    std::shared_ptr<const vector::Mesh> mesh;
    std::vector<uint8_t> reference;  // premultiplied RGBA, top-down
    std::string referenceError;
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
            o.dir = a;
    }
    if (o.dir.empty()) o.ok = false;
    return o;
}

// librsvg draws into a cairo ARGB32 surface: premultiplied, B G R A in memory.
bool RenderReference(const fs::path& file, std::vector<uint8_t>& out, std::string& error) {
    GError* err = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &err);
    if (!handle) {
        error = err ? err->message : "librsvg cannot read it";
        if (err) g_error_free(err);
        return false;
    }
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

}  // namespace

int main(int argc, char** argv) {
    Options opt = ParseArgs(argc, argv);
    if (!opt.ok) {
        std::fprintf(stderr,
                     "usage: artcheck [--sample N] [--min-match PERCENT] [--limit DIFFERENCE] "
                     "[--save DIR [--save-all]] [--verbose] DIR\n"
                     "  compares our rendering of every .svg in DIR with librsvg's at %dx%d\n",
                     kSize, kSize);
        return 2;
    }
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(opt.dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path());
    if (ec) {
        std::fprintf(stderr, "artcheck: cannot read %s: %s\n", opt.dir.c_str(),
                     ec.message().c_str());
        return 2;
    }
    std::sort(files.begin(), files.end());
    if (opt.sample > 0 && opt.sample < files.size()) {
        // An even spread over the sorted names rather than the first few.
        std::vector<fs::path> picked;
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
    for (size_t i = 0; i < files.size(); ++i) items[i].path = files[i];
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<size_t> next{0};
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < items.size();) {
                Item& it = items[i];
                it.art = vector::VectorArt::FromFile(it.path.string());
                if (it.art.Ok() && !it.art.ViewBox().Empty()) {
                    double k = 0;
                    FitMatrix(it.art.ViewBox(), k);
                    it.mesh = it.art.MeshForScale(k);
                }
                RenderReference(it.path, it.reference, it.referenceError);
                std::lock_guard lock(mutex);
                it.done = true;
                ready.notify_all();
            }
        });

    size_t imported = 0, matching = 0;
    for (Item& it : items) {
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return it.done; });
        }
        std::string name = it.path.filename().string();
        if (!it.art.Ok()) {
            std::printf("%s: does not import: %s\n", name.c_str(), it.art.Error().c_str());
            continue;
        }
        ++imported;
        if (it.art.ViewBox().Empty()) {
            std::printf("%s: has no size to fit\n", name.c_str());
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
            continue;
        }
        double diff = MeanAbsDifference(ours.rgba, it.reference);
        bool match = diff < opt.limit;
        if (match) ++matching;
        if (!match || opt.verbose)
            std::printf(
                "%s: %s, mean absolute difference %.2f (limit %.2f), coverage %.2f, %zu "
                "triangles\n",
                name.c_str(), match ? "matches" : "differs", diff, opt.limit,
                MeanAbsDifference(ours.rgba, it.reference, 3, 4), it.mesh->TriangleCount());
        if (!opt.save.empty() && (!match || opt.saveAll)) {
            std::string stem = it.path.stem().string();
            render::WritePng(ours, (opt.save / (stem + ".ours.png")).string());
            render::Image ref{kSize, kSize, it.reference};
            render::WritePng(ref, (opt.save / (stem + ".ref.png")).string());
        }
    }
    for (std::thread& t : pool) t.join();

    size_t total = items.size();
    std::printf("imported %zu/%zu, matching %zu/%zu\n", imported, total, matching, total);
    bool good = imported == total &&
                (total == 0 || 100.0 * double(matching) / double(total) >= opt.minMatch);
    return good ? 0 : 1;
}
