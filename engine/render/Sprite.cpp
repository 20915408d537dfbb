// Sprite loading: PNG through SDL_image, SVG through the vector importer, resource paths
// checked so that content cannot name files outside the resource folder.
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <system_error>

#include "engine/core/BuildPaths.h"
#include "engine/core/Log.h"

namespace hc {
namespace {

// Builds sprites from image files, resource names, vector art or raw pixels. Resource names are
// checked, resolved against the shared root and passed to the file loader, which hands SVGs to the
// vector factory and decodes PNGs itself. Failures are logged and give a null pointer. The
// resource root is the shared mutable state here, and this mutex guards it.
std::mutex gRootMutex;
// Returns a reference to the one stored path, so callers hold gRootMutex for as long as they use
// it.
std::filesystem::path& Root() {
    static std::filesystem::path root =
        std::filesystem::path(hc::SourceDir()) / "content" / "resources";
    return root;
}

std::shared_ptr<RasterPixels> LoadPng(const std::filesystem::path& path) {
    static std::once_flag init;
    std::call_once(init, [] { IMG_Init(IMG_INIT_PNG); });
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) {
        Log::Error("Sprite: cannot load image " + path.string() + ": " + IMG_GetError());
        return nullptr;
    }
    // SDL_PIXELFORMAT_RGBA32 names a byte order, so memory holds R, G, B, A on either endianness,
    // whatever format the file decoded to.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Error("Sprite: cannot convert image " + path.string() + ": " + SDL_GetError());
        return nullptr;
    }
    auto px = std::make_shared<RasterPixels>();
    px->width = rgba->w;
    px->height = rgba->h;
    px->rgba.resize(size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // SDL may pad surface rows, so pitch can exceed width * 4. Copying row by row drops the
    // padding and leaves the pixels tightly packed.
    const size_t row = size_t(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&px->rgba[y * row],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return px;
}

// Only the file's extension is lowered, so ext must be given in lower case with its dot: "A.PNG"
// matches ".png".
bool HasExtension(const std::filesystem::path& p, const char* ext) {
    std::string e = p.extension().string();
    std::transform(e.begin(), e.end(), e.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return e == ext;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::FromFile(const std::filesystem::path& path, std::string name) {
    if (name.empty()) name = path.stem().string();
    if (HasExtension(path, ".svg")) {
        auto art = std::make_shared<vector::VectorArt>(vector::VectorArt::FromFile(path.string()));
        if (!art->Ok()) {
            Log::Error("Sprite: cannot load vector art " + path.string() + ": " + art->Error());
            return nullptr;
        }
        return FromVector(std::move(art), std::move(name));
    }
    if (!HasExtension(path, ".png")) {
        Log::Error("Sprite: " + path.string() + " is neither a .png nor an .svg file");
        return nullptr;
    }
    std::shared_ptr<RasterPixels> px = LoadPng(path);
    if (!px) return nullptr;
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<Sprite> s(new Sprite());
    s->name_ = std::move(name);
    s->kind_ = Kind::Raster;
    s->rect_ = {0, 0, float(px->width), float(px->height)};
    s->pixels_ = std::move(px);
    return s;
}

std::shared_ptr<Sprite> Sprite::FromResources(std::string_view path) {
    // Normalising first folds inner steps, so "ui/../icon" becomes "icon" and passes, while
    // "../icon" keeps its ".." and is refused below.
    const std::filesystem::path rel = std::filesystem::path(std::string(path)).lexically_normal();
    const bool escapes =
        path.empty() || path.find('\0') != std::string_view::npos || rel.is_absolute() ||
        rel.has_root_name() || rel.has_root_directory() ||
        std::any_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; });
    if (escapes) {
        Log::Error("Sprite: refused resource path '" + std::string(path) +
                   "': it must be relative and stay inside the resource folder");
        return nullptr;
    }
    // One copy serves both lookups, so a concurrent SetResourceRoot cannot split them between two
    // folders.
    const std::filesystem::path root = ResourceRoot();
    std::error_code ec;
    for (const char* ext : {".png", ".svg"}) {
        std::filesystem::path file = root / rel;
        // The extension is appended, not substituted: "icon.v2" looks for "icon.v2.png", and
        // "icon.png" is tried as it stands. The first file found decides the result, so a PNG that
        // fails to load does not fall back to the SVG.
        if (!HasExtension(rel, ext)) file += ext;
        if (std::filesystem::is_regular_file(file, ec)) return FromFile(file, rel.stem().string());
    }
    Log::Error("Sprite: no resource '" + std::string(path) + "' (.png or .svg) in " +
               root.string());
    return nullptr;
}

std::shared_ptr<Sprite> Sprite::FromVector(std::shared_ptr<const vector::VectorArt> art,
                                           std::string name) {
    if (!art) {
        Log::Error("Sprite: no vector art given for '" + name + "'");
        return nullptr;
    }
    std::shared_ptr<Sprite> s(new Sprite());
    // Reads the art's own name before art is moved from below.
    s->name_ = name.empty() ? art->Name() : std::move(name);
    s->kind_ = Kind::Vector;
    s->art_ = std::move(art);
    return s;
}

std::shared_ptr<Sprite> Sprite::FromPixels(std::string name, int width, int height,
                                           std::span<const uint8_t> rgba, float pixelsPerUnit) {
    // The size_t cast comes first so that the product is not computed in int. Surplus bytes are
    // accepted and ignored by the copy below.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) {
        Log::Error("Sprite: bad pixels for '" + name + "' (" + std::to_string(width) + " x " +
                   std::to_string(height) + ", " + std::to_string(rgba.size()) + " bytes)");
        return nullptr;
    }
    auto px = std::make_shared<RasterPixels>();
    px->width = width;
    px->height = height;
    px->rgba.assign(rgba.begin(), rgba.begin() + size_t(width) * height * 4);
    std::shared_ptr<Sprite> s(new Sprite());
    s->name_ = std::move(name);
    s->rect_ = {0, 0, float(width), float(height)};
    s->pixels_ = std::move(px);
    // A value the setter rejects leaves the default of 100 in place; the sprite is still returned.
    s->SetPixelsPerUnit(pixelsPerUnit);
    return s;
}

// Only the source bytes are static; each call makes a new sprite with its own pixel object.
std::shared_ptr<Sprite> Sprite::WhiteSquare() {
    static const std::vector<uint8_t> white(4 * 4 * 4, 0xff);
    return FromPixels("white-square", 4, 4, white, 4);
}

void Sprite::SetResourceRoot(const std::filesystem::path& root) {
    std::lock_guard lock(gRootMutex);
    Root() = root;
}
// Returns a copy, which stays valid after the lock is released.
std::filesystem::path Sprite::ResourceRoot() {
    std::lock_guard lock(gRootMutex);
    return Root();
}

void Sprite::SetPixelsPerUnit(float ppu) {
    // Written as a negation so that NaN is rejected too. Keeping the value positive protects the
    // division in nativeSize.
    if (!(ppu > 0)) {
        Log::Warning("Sprite '" + name_ + "': pixels per unit must be positive; keeping " +
                     std::to_string(pixelsPerUnit_));
        return;
    }
    pixelsPerUnit_ = ppu;
}

// For example, a raster 200 pixels wide at 100 pixels per unit is 2 units wide.
Vec2 Sprite::nativeSize() const {
    if (kind_ == Kind::Vector) {
        const vector::Rect& vb = art_->ViewBox();
        return {float(vb.Width()), float(vb.Height())};
    }
    return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_};
}

// A 2 x 1 sprite with its pivot at the centre gives x -1, y -0.5, width 2, height 1.
Rect Sprite::bounds() const {
    const Vec2 size = nativeSize();
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

}  // namespace hc
