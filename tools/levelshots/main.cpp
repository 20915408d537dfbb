// levelshots [--content DIR] [--shots DIR] [--no-thumbnails]: draws each level's painting offscreen
// through the engine's cameras and vector renderers. Writes the thumbnails named by the level
// list (resources/<levelSprite>.png, 512 × 512) and, with --shots, for every level a phone-sized
// picture at the fitted scale, a close-up of its smallest item at the zoom needed to tap it, and
// contact-sheet.png with all levels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/core/BuildPaths.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/store/SettingsStore.h"
#include "game/content/LevelFormat.h"
#include "game/framework/Node.h"
#include "game/level/LevelContentBuilder.h"
#include "game/level/LevelView.h"
#include "game/level/LevelViewSpecial.h"
#include "game/level/SpecialLevelBuilder.h"

namespace fs = std::filesystem;
using namespace hc;
using namespace hc::content;

namespace {

constexpr int kThumb = 512;
constexpr int kPhoneW = 540, kPhoneH = 960;
constexpr double kTapSize = 190;  // painting units across the screen's 1024 that read as tappable

// Holds the engine by reference, so the engine must outlive it. Shots share that engine one after
// another, and each builds its scene objects and removes them before returning.
class Shooter {
public:
    Shooter(Engine& engine, ArtLocator art) : engine_(engine), art_(std::move(art)) {}

    // Draws `level` at `zoom`, the camera on painting point `focus`: the painting is the one the
    // game builds (the level content builder, its layers, culling and clipping), under a holder
    // that zooms and moves it.
    render::Image Shoot(const LevelContent& level, double zoom, Vec2 focus, int w, int h,
                        double viewHeight) {
        RenderService& rs = engine_.Service<RenderService>();
        // Set on every call, because main alternates between square thumbnails and phone-sized
        // pictures.
        rs.UseOffscreen(w, h, 4);
        SceneObject* root = CreateObject("Shot");
        root->transform().SetLocalScale({float(zoom), float(zoom), 1});
        // Scaling carries the focus point to focus * zoom, so the holder moves back by that much
        // to bring it to the origin, where the camera looks. For focus (100, -50) at zoom 2 the
        // point lands on (200, -100) and the holder goes to (-200, 100).
        root->transform().SetLocalPosition({float(-focus.x * zoom), float(-focus.y * zoom), 0});
        game::LevelView* view = game::LevelContentBuilder::Build(level, "LevelView", root, art_);
        // The holder already exists when the build fails, so it is removed here too; the caller
        // gets an empty image.
        if (!view) {
            DestroyImmediate(root);
            return {};
        }
        view->sceneObject().SetActive(true);
        SceneObject* camObject = CreateObject("Camera");
        camObject->transform().SetPosition({0, 0, -10});
        auto* cam = camObject->AddComponent<Camera>();
        // The orthographic size is half the visible height, hence the division. Zoom is applied by
        // the holder, so this stays the same for fitted and close-up shots.
        cam->orthographicSize = viewHeight / 2;
        cam->backgroundColor = level.backgroundColor;
        // This step draws the frame that LastFrame returns, so the painting and the camera must
        // both be in place before it.
        engine_.Step(1.0 / 60);
        render::Image image = rs.LastFrame();
        // The view hangs under the holder and goes with it. Both objects are removed at once, or
        // the next shot would find them still in the scene.
        DestroyImmediate(root);
        DestroyImmediate(camObject);
        return image;
    }

    // The special level through its own perspective camera at the rig's start: the scene the
    // game builds (the special level builder), without its on-screen pinch guide.
    render::Image ShootSpecial(const SpecialLevelContent& level, int w, int h) {
        RenderService& rs = engine_.Service<RenderService>();
        rs.UseOffscreen(w, h, 4);
        game::LevelViewSpecial* view =
            game::SpecialLevelBuilder::Build(level, "LevelSpecial", nullptr, art_);
        if (!view) return {};
        // Hidden before the step, since the frame is drawn there. A level may have no guide.
        if (view->pinch) view->pinch->sceneObject().SetActive(false);
        engine_.Step(1.0 / 60);
        render::Image image = rs.LastFrame();
        // There is no holder here: the view was built without a parent, so its own object is the
        // one to destroy.
        DestroyImmediate(&view->sceneObject());
        return image;
    }

private:
    Engine& engine_;
    ArtLocator art_;
};

// The smallest hidden item, in painting units: where it is and how wide.
struct Smallest {
    Vec2 at{0, 0};
    double size = 0;
};
// With no items the result keeps size 1e30 at the origin, which main's zoom formula turns into
// zoom 1. Among items of equal size the first one wins.
Smallest FindSmallest(const LevelContent& level) {
    Smallest s{{0, 0}, 1e30};
    for (const HiddenItem& it : level.items) {
        const auto pl = level.LayerPlacement(it.layer);
        // Item and layer scales multiply: an item at scale 2 on a layer at scale 0.5 measures 2 *
        // 36 * 0.5 = 36 units.
        const double size = it.placed.scale * 36 * pl.scale;
        // The item's position is local to its layer, so it gets the layer's scale and then its
        // offset: 30 on a layer with scale 2 and offset 10 becomes 70. Shoot expects its focus in
        // these painting units.
        if (size < s.size)
            s = {Vec2(float(pl.offset.x + pl.scale * it.placed.position.x),
                      float(pl.offset.y + pl.scale * it.placed.position.y)),
                 size};
    }
    return s;
}

// Premultiplied pixels over an opaque cream sheet, scaled down by box filtering.
void Paste(render::Image& sheet, const render::Image& tile, int x0, int y0, int size) {
    // A whole-number factor taken from the width alone: a 512 pixel thumbnail in a 256 pixel cell
    // averages blocks of 2 × 2. The lower bound of 1 keeps the division by n valid for tiles
    // smaller than the cell.
    const int f = std::max(1, tile.width / size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int acc[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < f; ++dy)
                for (int dx = 0; dx < f; ++dx) {
                    // Clamping repeats the last column or row when a tile is smaller than the
                    // cell, instead of reading past its pixels.
                    const int sx = std::min(tile.width - 1, x * f + dx),
                              sy = std::min(tile.height - 1, y * f + dy);
                    const uint8_t* p = tile.Pixel(sx, sy);
                    for (int c = 0; c < 4; ++c) acc[c] += p[c];
                }
            uint8_t* d = &sheet.rgba[(size_t(y0 + y) * sheet.width + size_t(x0 + x)) * 4];
            const int n = f * f;
            const int a = acc[3] / n;
            // The tile's colour is already multiplied by its alpha, so it is added as it is and
            // only the sheet is weighted by what the alpha leaves. Colour 60 with alpha 128 over
            // 255 gives 60 + 255 * 127 / 255 = 187.
            for (int c = 0; c < 3; ++c) d[c] = uint8_t(acc[c] / n + d[c] * (255 - a) / 255);
            d[3] = 255;
        }
}

}  // namespace

int main(int argc, char** argv) {
    fs::path content = fs::path(hc::SourceDir()) / "content";
    fs::path shots;
    bool thumbnails = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but stands last fails its test and falls through to the
        // usage message.
        if (a == "--content" && i + 1 < argc)
            content = argv[++i];
        else if (a == "--shots" && i + 1 < argc)
            shots = argv[++i];
        else if (a == "--no-thumbnails")
            thumbnails = false;
        else {
            std::fprintf(stderr,
                         "usage: levelshots [--content DIR] [--shots DIR] [--no-thumbnails]\n");
            return 2;
        }
    }
    std::string error;
    const std::string listFile = "resources/Data/LevelCollectionData.json";
    auto json = ReadJsonFile(content / listFile, listFile, error);
    std::optional<LevelCollection> list;
    // Parsing is tried only after a successful read, so an empty list covers both failures and one
    // message serves for them.
    if (json) list = ParseLevelCollection(*json, listFile, error);
    if (!list) {
        std::fprintf(stderr, "levelshots: %s\n", error.c_str());
        return 1;
    }
    Engine engine(EngineOptions{std::make_shared<MemoryStore>(), nullptr, 1, 60});
    // Tried once before any work, so a machine without an offscreen renderer stops here with no
    // file written.
    if (!engine.Service<RenderService>().UseOffscreen(kThumb, kThumb, 4)) {
        std::fprintf(stderr, "levelshots: no offscreen renderer here\n");
        return 1;
    }
    engine.scenes().Register("Shots", [](Scene&) {});
    engine.scenes().Load("Shots");
    engine.Step(1.0 / 60);
    Shooter shooter(engine, ArtLocator::ForContent(content));
    if (!shots.empty()) fs::create_directories(shots);

    const int cols = 5, tile = 256, gap = 12;
    const int count = int(list->levelDatas.size());
    // Rounds up so that a partly filled last row gets its space: 12 levels need (12 + 4) / 5 = 3
    // rows.
    const int rows = (count + cols - 1) / cols;
    render::Image sheet;
    // One gap more than there are columns leaves a margin on both outer edges: 5 * 256 + 6 * 12 =
    // 1352 pixels.
    sheet.width = cols * tile + (cols + 1) * gap;
    sheet.height = rows * tile + (rows + 1) * gap;
    sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 0);
    // Paste blends onto this colour and relies on the sheet being opaque. The cell of a level that
    // fails to load stays plain.
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i] = 0xFF, sheet.rgba[i + 1] = 0xF6, sheet.rgba[i + 2] = 0xE5,
        sheet.rgba[i + 3] = 0xFF;
    }
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const LevelRecord& rec = list->levelDatas[size_t(i)];
        const std::string file = "levels/" + rec.Address() + ".json";
        auto j = ReadJsonFile(content / file, file, error);
        std::optional<LevelContent> level;
        if (j) level = ParseLevelContent(*j, file, error);
        if (!level) {
            std::fprintf(stderr, "levelshots: %s\n", error.c_str());
            // A broken level doesn't end the run; it is counted for the exit code, and later
            // levels keep their cells because the position follows i.
            ++failures;
            continue;
        }
        // Drawn even with --no-thumbnails, because the contact sheet is made from the same image.
        render::Image thumb = shooter.Shoot(*level, 1, {0, 0}, kThumb, kThumb, kPaintingSize);
        if (thumbnails) {
            const fs::path out = content / "resources" / (rec.levelSprite + ".png");
            fs::create_directories(out.parent_path());
            if (!render::WritePng(thumb, out.string())) ++failures;
        }
        // Cells repeat every 256 + 12 = 268 pixels after the first gap: level index 7 is column 2,
        // row 1, at (548, 280).
        Paste(sheet, thumb, gap + (i % cols) * (tile + gap), gap + (i / cols) * (tile + gap), tile);
        if (shots.empty()) continue;
        render::Image fitted = shooter.Shoot(*level, 1, {0, 0}, kPhoneW, kPhoneH, kPaintingSize);
        render::WritePng(fitted, (shots / (rec.Address() + ".png")).string());
        const Smallest s = FindSmallest(*level);
        // Enlarges the item to kTapSize but never shrinks the painting: 40 units give zoom 4.75,
        // while 190 or more stay at 1.
        const double zoom = std::max(1.0, kTapSize / s.size);
        render::Image close = shooter.Shoot(*level, zoom, s.at, kPhoneW, kPhoneH, kPaintingSize);
        render::WritePng(close, (shots / (rec.Address() + "-smallest.png")).string());
        // The zoom isn't held to the level's scaleLimit; both are printed so that they can be
        // compared.
        std::printf(
            "%s: smallest item %.6g units at (%.2f, %.2f), shown at zoom %.6g (scaleLimit %g)\n",
            rec.Address().c_str(), s.size, s.at.x, s.at.y, zoom, level->scaleLimit);
    }
    if (list->specialData) {
        const std::string file = "levels/LevelSpecial.json";
        auto j = ReadJsonFile(content / file, file, error);
        std::optional<SpecialLevelContent> special;
        if (j) special = ParseSpecialLevelContent(*j, file, error);
        if (!special) {
            std::fprintf(stderr, "levelshots: %s\n", error.c_str());
            ++failures;
        } else {
            render::Image thumb = shooter.ShootSpecial(*special, kThumb, kThumb);
            if (thumbnails &&
                !render::WritePng(
                    thumb,
                    (content / "resources" / (list->specialData->levelSprite + ".png")).string()))
                ++failures;
            // Rendered again rather than scaled from the thumbnail, since the phone picture has
            // another shape.
            if (!shots.empty())
                render::WritePng(shooter.ShootSpecial(*special, kPhoneW, kPhoneH),
                                 (shots / "LevelSpecial.png").string());
        }
    }
    // Written after the loop, once every level that loaded has been pasted.
    if (!shots.empty() && !render::WritePng(sheet, (shots / "contact-sheet.png").string()))
        ++failures;
    return failures ? 1 : 0;
}
