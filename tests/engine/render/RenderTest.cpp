// The render module through the headless engine: camera conversions, what the pass draws and in
// which order, culling, the mesh cache, sprites and resource paths, and real pixels from the
// offscreen device at zoom 1 and deep zoom (skipped where EGL cannot make a device).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "engine/render/Render.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/Harness.h"

namespace hc {
namespace {

using testing::HarnessTest;

// Records the order it was drawn in.
class Probe : public Renderer {
public:
    explicit Probe(std::vector<std::string>* log) : log_(log) {}
    std::optional<WorldBounds> bounds;
    std::optional<WorldBounds> worldBounds() const override { return bounds; }
    void Draw(DrawContext&) override { log_->push_back(sceneObject().name()); }

private:
    std::vector<std::string>* log_;
};

class ProbeOverlay : public OverlayDrawer {
public:
    ProbeOverlay(std::string name, int order, std::vector<std::string>* log)
        : name_(std::move(name)), order_(order), log_(log) {}
    int OverlaySortingOrder() const override { return order_; }
    void DrawOverlay(DrawContext& ctx) override {
        EXPECT_EQ(ctx.camera(), nullptr);
        log_->push_back(name_);
    }

private:
    std::string name_;
    int order_;
    std::vector<std::string>* log_;
};

Camera* MakeCamera(testing::Harness& h, glm::vec3 at, double size) {
    SceneObject* o = h.Make("Camera");
    o->transform().SetPosition(at);
    Camera* c = o->AddComponent<Camera>();
    c->orthographicSize = size;
    return c;
}

// --- cameras ---------------------------------------------------------------------------------

TEST_F(HarnessTest, CameraConvertsBetweenWorldViewportAndScreen) {
    h.engine.Service<RenderService>().UseNull(200, 100);
    Camera* ortho = MakeCamera(h, {10, 20, -10}, 5);  // 20 × 10 world units on 200 × 100 pixels
    Camera* persp = MakeCamera(h, {0, 0, -10}, 5);
    persp->orthographic = false;
    persp->fieldOfView = 90;  // at distance 10 the view is 20 units high, 40 wide

    struct Case {
        Camera* cam;
        glm::dvec3 world, viewport;
    } cases[] = {
        {ortho, {10, 20, 0}, {0.5, 0.5, 10}},    {ortho, {0, 15, 0}, {0, 0, 10}},
        {ortho, {20, 25, 5}, {1, 1, 15}},        {ortho, {15, 17.5, 0}, {0.75, 0.25, 10}},
        {persp, {0, 0, 0}, {0.5, 0.5, 10}},      {persp, {20, 10, 0}, {1, 1, 10}},
        {persp, {20, 10, 10}, {0.75, 0.75, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "world " << c.world.x << "," << c.world.y << "," << c.world.z);
        const glm::dvec3 vp = c.cam->WorldToViewportPoint(c.world);
        EXPECT_NEAR(vp.x, c.viewport.x, 1e-12);
        EXPECT_NEAR(vp.y, c.viewport.y, 1e-12);
        EXPECT_NEAR(vp.z, c.viewport.z, 1e-12);
        const glm::dvec3 sp = c.cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(sp.x, c.viewport.x * 200, 1e-9);
        EXPECT_NEAR(sp.y, c.viewport.y * 100, 1e-9);
        const glm::dvec3 back = c.cam->ScreenToWorldPoint(sp);
        EXPECT_NEAR(back.x, c.world.x, 1e-9);
        EXPECT_NEAR(back.y, c.world.y, 1e-9);
        EXPECT_NEAR(back.z, c.world.z, 1e-9);
    }
    EXPECT_DOUBLE_EQ(ortho->aspect(), 2.0);
    EXPECT_DOUBLE_EQ(ortho->PixelsPerUnitAt({0, 0, 0}), 10.0);
    EXPECT_DOUBLE_EQ(persp->PixelsPerUnitAt({0, 0, 0}), 5.0);

    // A camera rolled 90° counter-clockwise turns the world clockwise: world +y on the right.
    ortho->transform().SetEulerAngles({0, 0, 90});
    const glm::dvec3 right = ortho->WorldToViewportPoint(glm::dvec3(10, 25, 0));
    EXPECT_NEAR(right.x, 0.5 + 5.0 / 20, 1e-6);
    EXPECT_NEAR(right.y, 0.5, 1e-6);
}

TEST_F(HarnessTest, MainCameraIsTheTaggedOneElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera(h, {}, 5);
    Camera* b = MakeCamera(h, {}, 5);
    EXPECT_EQ(Camera::main(), a);
    b->tag = kMainCameraTag;
    EXPECT_EQ(Camera::main(), b);
    b->sceneObject().SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}

// --- the pass --------------------------------------------------------------------------------

TEST_F(HarnessTest, PassSortsByLayerThenOrderThenSceneOrderAndDrawsOverlaysLast) {
    std::vector<std::string> drawn;
    MakeCamera(h, {0, 0, -10}, 5);
    auto add = [&](const char* name, int layer, int order, SceneObject* parent = nullptr) {
        Probe* p = h.Make(name, parent)->AddComponent<Probe>(&drawn);
        p->sortingLayer = layer;
        p->sortingOrder = order;
        return p;
    };
    SceneObject* group = h.Make("Group");
    add("late-layer", 1, -5);
    add("b", 0, 2);
    add("a1", 0, 1, group);
    add("a2", 0, 1);
    add("first", 0, -1, group);
    add("disabled", 0, 0)->SetEnabled(false);
    add("inactive", 0, 0, h.Make("Off"))->sceneObject().parent()->SetActive(false);
    ProbeOverlay top("overlay-top", 10, &drawn), under("overlay-under", -3, &drawn);
    auto& rs = h.engine.Service<RenderService>();
    rs.AddOverlay(&top);
    rs.AddOverlay(&under);
    h.Step();
    // a1 is deeper in the hierarchy than a2 but comes first in depth-first scene order.
    EXPECT_EQ(drawn, (std::vector<std::string>{"first", "a1", "a2", "b", "late-layer",
                                               "overlay-under", "overlay-top"}));
    rs.RemoveOverlay(&top);
    rs.RemoveOverlay(&under);
}

TEST_F(HarnessTest, EachCameraDrawsOnlyTheLayersInItsMaskAndSkipsWhatIsOffScreen) {
    std::vector<std::string> drawn;
    Camera* world = MakeCamera(h, {0, 0, -10}, 5);
    world->cullingMask = 1u << 0;
    Camera* ui = MakeCamera(h, {0, 0, -10}, 5);
    ui->cullingMask = 1u << 5;
    ui->depth = 1;
    h.Make("on-layer-5")->AddComponent<Probe>(&drawn)->sceneObject().SetLayer(5);
    Probe* near = h.Make("visible")->AddComponent<Probe>(&drawn);
    near->bounds = WorldBounds{{2, 2}, {3, 3}};
    Probe* edge = h.Make("touching-edge")->AddComponent<Probe>(&drawn);
    const double halfWidth = 5 * 1080.0 / 1920.0;  // the null device is 1080 × 1920
    edge->bounds = WorldBounds{{halfWidth, 0}, {halfWidth + 1, 1}};
    Probe* far = h.Make("far-away")->AddComponent<Probe>(&drawn);
    far->bounds = WorldBounds{{halfWidth + 0.01, 0}, {100, 1}};
    h.Step();
    EXPECT_EQ(drawn, (std::vector<std::string>{"visible", "touching-edge", "on-layer-5"}));
    const auto& stats = h.engine.Service<RenderService>().stats();
    EXPECT_EQ(stats.cameras, 2);
    EXPECT_EQ(stats.draw.culled, 1);
    EXPECT_EQ(stats.draw.drawn, 3);
}

constexpr const char* kQuadrants = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <rect width="100" height="100" fill="#0000ff"/><rect width="50" height="50" fill="#ff0000"/></svg>)";

TEST_F(HarnessTest, VectorRenderersCullOffScreenAndShareOneUploadPerLevel) {
    auto art =
        std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(kQuadrants, "quadrants"));
    ASSERT_TRUE(art->Ok());
    MakeCamera(h, {0, 0, -10}, 100);
    for (int i = 0; i < 3; ++i) {
        VectorRenderer* r = h.Make("on")->AddComponent<VectorRenderer>();
        r->art = art;
        r->sceneObject().transform().SetPosition({float(i * 10), 0, 0});
    }
    VectorRenderer* off = h.Make("off")->AddComponent<VectorRenderer>();
    off->art = art;
    off->sceneObject().transform().SetPosition({1000, 0, 0});
    auto& rs = h.engine.Service<RenderService>();
    h.Step(3);
    EXPECT_EQ(rs.stats().draw.drawn, 3);
    EXPECT_EQ(rs.stats().draw.culled, 1);
    EXPECT_EQ(rs.stats().device.draws, 3);
    EXPECT_EQ(rs.meshes().uploads(), 1u);
    EXPECT_EQ(rs.meshes().size(), 1u);

    // Gone with the art.
    for (auto* r : h.engine.FindObjectsOfType<VectorRenderer>())
        DestroyImmediate(&r->sceneObject());
    art.reset();
    h.Step();
    EXPECT_EQ(rs.meshes().size(), 0u);
}

// The sweep looks at a slice of the uploads a frame, yet every mesh whose art went is released
// within kSweepFrames sweeps, and the living ones keep their uploads through the reshuffle.
TEST(GpuMeshCacheTest, DeadMeshesGoWithinABoundedNumberOfSweepsAndTheLivingStay) {
    auto device = render::CreateNullDevice();
    GpuMeshCache cache(device.get());
    std::vector<std::shared_ptr<vector::Mesh>> meshes;
    for (int i = 0; i < 5000; ++i) {  // more than kSweepSlice * kSweepFrames
        auto m = std::make_shared<vector::Mesh>();
        m->vertices = {{0, 0, 0xffffffffu}, {1, 0, 0xffffffffu}, {0, float(i), 0xffffffffu}};
        m->indices = {0, 1, 2};
        cache.Get(m);
        meshes.push_back(std::move(m));
    }
    ASSERT_EQ(cache.size(), 5000u);
    for (size_t i = 0; i < meshes.size(); i += 3) meshes[i].reset();
    size_t alive = 0;
    for (const auto& m : meshes) alive += m != nullptr;
    for (size_t k = 0; k < GpuMeshCache::kSweepFrames; ++k) cache.Sweep();
    EXPECT_EQ(cache.size(), alive);
    for (const auto& m : meshes)
        if (m) cache.Get(m);
    EXPECT_EQ(cache.uploads(), 5000u);  // none of the living was dropped or uploaded again
    meshes.clear();
    for (size_t k = 0; k < GpuMeshCache::kSweepFrames; ++k) cache.Sweep();
    EXPECT_EQ(cache.size(), 0u);
}

// --- sprites ---------------------------------------------------------------------------------

class SpriteFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("hc-sprites-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Icons");
        std::ofstream(dir / "Icons" / "star.svg") << kQuadrants;
        render::Image img{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}};
        ASSERT_TRUE(render::WritePng(img, (dir / "Icons" / "dot.png").string()));
        std::ofstream(dir / "Icons" / "broken.png") << "not a png";
        std::ofstream(std::filesystem::temp_directory_path() / "hc-outside.svg") << kQuadrants;
        oldRoot = Sprite::ResourceRoot();
        Sprite::SetResourceRoot(dir);
    }
    void TearDown() override {
        Sprite::SetResourceRoot(oldRoot);
        std::filesystem::remove_all(dir);
        std::filesystem::remove(std::filesystem::temp_directory_path() / "hc-outside.svg");
    }
    std::filesystem::path dir, oldRoot;
    LogCapture log;
};

TEST_F(SpriteFiles, LoadsRasterAndVectorResourcesByPath) {
    auto star = Sprite::FromResources("Icons/star");
    ASSERT_TRUE(star);
    EXPECT_TRUE(star->isVector());
    EXPECT_EQ(star->name(), "star");
    EXPECT_EQ(star->nativeSize(), Vec2(100, 100));
    EXPECT_EQ(star->bounds(), (Rect{-50, -50, 100, 100}));

    auto dot = Sprite::FromResources("Icons/dot");
    ASSERT_TRUE(dot);
    EXPECT_FALSE(dot->isVector());
    EXPECT_EQ(dot->pixels()->width, 2);
    EXPECT_FLOAT_EQ(dot->nativeSize().x, 0.02f);  // 100 pixels per unit
    EXPECT_EQ(dot->pixels()->rgba[4 + 1], 255);   // second pixel green, straight alpha

    EXPECT_EQ(Sprite::WhiteSquare()->name(), "white-square");
    EXPECT_EQ(Sprite::WhiteSquare()->nativeSize(), Vec2(1, 1));
}

TEST_F(SpriteFiles, RefusesPathsOutsideTheRootAndReportsBadFiles) {
    for (const char* bad : {"../hc-outside", "Icons/../../hc-outside", "/etc/passwd", ""}) {
        SCOPED_TRACE(bad);
        log.Clear();
        EXPECT_EQ(Sprite::FromResources(bad), nullptr);
        EXPECT_TRUE(log.Contains("refused resource path", LogLevel::Error));
    }
    EXPECT_NE(Sprite::FromResources("Icons/./star"), nullptr);  // harmless dots are fine
    EXPECT_EQ(Sprite::FromResources("Icons/missing"), nullptr);
    EXPECT_TRUE(log.Contains("no resource 'Icons/missing'", LogLevel::Error));
    EXPECT_EQ(Sprite::FromResources("Icons/broken"), nullptr);
    EXPECT_TRUE(log.Contains("cannot load image", LogLevel::Error));
    EXPECT_EQ(Sprite::FromPixels("short", 4, 4, std::vector<uint8_t>(3)), nullptr);
}

// --- pixels ----------------------------------------------------------------------------------

class PixelTest : public HarnessTest {
protected:
    static constexpr int kSize = 256;
    void SetUp() override {
        if (!h.engine.Service<RenderService>().UseOffscreen(kSize, kSize, 4))
            GTEST_SKIP() << "no offscreen device here";
    }
    RenderService& rs() { return h.engine.Service<RenderService>(); }
    render::Image Frame() {
        h.Step();
        return rs().LastFrame();
    }
    static glm::ivec4 At(const render::Image& img, int x, int y) {
        const uint8_t* p = img.Pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(PixelTest, VectorArtAtZoomOneIsUprightAndWhereTheCameraSaysAndSpritesFlip) {
    auto art =
        std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(kQuadrants, "quadrants"));
    Camera* cam = MakeCamera(h, {0, 0, -10}, 100);  // 200 units over 256 pixels
    cam->backgroundColor = Color(0, 0, 0, 1);
    VectorRenderer* v = h.Make("art")->AddComponent<VectorRenderer>();
    v->art = art;  // 100 × 100 units centred on the origin; red is the art's top-left quarter
    v->sortingOrder = 0;
    render::Image img = Frame();
    ASSERT_EQ(img.width, kSize);
    EXPECT_EQ(At(img, 10, 10), glm::ivec4(0, 0, 0, 255));                // background
    EXPECT_EQ(At(img, 128 - 20, 128 - 20), glm::ivec4(255, 0, 0, 255));  // upper left: red
    EXPECT_EQ(At(img, 128 + 20, 128 + 20), glm::ivec4(0, 0, 255, 255));  // lower right: blue
    // The world point (-25, 25) is upper-left red; the camera's conversion agrees with the pixels.
    const glm::dvec3 s = cam->WorldToScreenPoint(glm::dvec3(-25, 25, 0));
    EXPECT_EQ(At(img, int(s.x), kSize - 1 - int(s.y)), glm::ivec4(255, 0, 0, 255));

    // A 2 × 1 raster (red, green), stretched over 100 × 50 units, flipped in x, tinted half.
    auto dot =
        Sprite::FromPixels("dot", 2, 1, std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255});
    SpriteRenderer* s2 = h.Make("sprite")->AddComponent<SpriteRenderer>();
    s2->sprite = dot;
    s2->size = {100, 50};
    s2->flipX = true;
    s2->color = Color(1, 1, 1, 0.5f);
    s2->sortingOrder = 1;
    img = Frame();
    // Sampled away from the middle, where the two texels blend.
    const glm::ivec4 left = At(img, 90, 108), right = At(img, 165, 108);
    EXPECT_NEAR(left.g, 128, 3);  // green (flipped to the left) half over the red quarter
    EXPECT_NEAR(left.r, 128, 3);
    EXPECT_NEAR(right.r, 128, 3);  // red over blue
    EXPECT_NEAR(right.b, 128, 3);
}

TEST_F(PixelTest, ACanvasGroupAboveFadesVectorArtWithItsSubtree) {
    auto art =
        std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(kQuadrants, "quadrants"));
    MakeCamera(h, {0, 0, -10}, 100)->backgroundColor = Color(0, 0, 0, 1);
    SceneObject* layer = h.Make("layer");
    auto* group = layer->AddComponent<ui::CanvasGroup>();
    SceneObject* o = h.Make("art");
    o->SetParent(layer, false);
    o->AddComponent<VectorRenderer>()->art = art;
    EXPECT_EQ(At(Frame(), 108, 108), glm::ivec4(255, 0, 0, 255));
    group->alpha = 0.5f;
    EXPECT_NEAR(At(Frame(), 108, 108).r, 128, 3);
    group->alpha = 0;
    EXPECT_EQ(At(Frame(), 108, 108), glm::ivec4(0, 0, 0, 255));
    group->SetEnabled(false);  // a switched-off group fades nothing
    EXPECT_EQ(At(Frame(), 108, 108), glm::ivec4(255, 0, 0, 255));
}

// Under a marked painting the fade is part of what the tiles hold: changing it draws them again.
// The pass hands each renderer the fade it found on its walk; outside a pass a renderer works it
// out itself, so a change made between passes shows in its cache key at once.
TEST_F(PixelTest, ACanvasGroupFadeOverCachedTilesDrawsThemAgain) {
    auto art =
        std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(kQuadrants, "quadrants"));
    MakeCamera(h, {0, 0, -10}, 100)->backgroundColor = Color(0, 0, 0, 1);
    SceneObject* painting = h.Make("painting");
    painting->AddComponent<CachedLayers>();
    SceneObject* layer = h.Make("layer", painting);
    auto* group = layer->AddComponent<ui::CanvasGroup>();
    SceneObject* o = h.Make("art", layer);
    auto* r = o->AddComponent<VectorRenderer>();
    r->art = art;
    Frame();
    EXPECT_EQ(At(Frame(), 108, 108), glm::ivec4(255, 0, 0, 255));
    ASSERT_GT(rs().tileStats().tilesKept, 0);
    EXPECT_EQ(rs().tileStats().tilesDrawn, 0);

    const std::optional<uint64_t> opaque = r->cacheKey();
    group->alpha = 0.5f;
    EXPECT_NE(r->cacheKey(), opaque);
    EXPECT_FLOAT_EQ(r->groupAlpha(), 0.5f);
    EXPECT_NEAR(At(Frame(), 108, 108).r, 128, 3);
    EXPECT_GT(rs().tileStats().tilesDrawn, 0);
    // A group on the renderer's own object, added after it, fades it too.
    o->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
    EXPECT_NEAR(At(Frame(), 108, 108).r, 64, 3);
    EXPECT_FLOAT_EQ(r->groupAlpha(), 0.25f);
    group->SetEnabled(false);
    EXPECT_NEAR(At(Frame(), 108, 108).r, 128, 3);
    o->GetComponent<ui::CanvasGroup>()->alpha = 0;
    EXPECT_EQ(At(Frame(), 108, 108), glm::ivec4(0, 0, 0, 255));
    EXPECT_FLOAT_EQ(r->groupAlpha(), 0);
}

TEST_F(PixelTest, ParticlesDrawAsColouredQuads) {
    MakeCamera(h, {0, 0, -10}, 128)->backgroundColor = Color(0, 0, 0, 1);
    ParticleRenderer* p = h.Make("burst")->AddComponent<ParticleRenderer>();
    p->particles = {{{-64, 64, 0}, 20, 45, Color(1, 1, 0, 1)},
                    {{64, -64, 0}, 20, 0, Color(0, 1, 1, 1)}};
    render::Image img = Frame();
    EXPECT_EQ(At(img, 64, 64), glm::ivec4(255, 255, 0, 255));
    EXPECT_EQ(At(img, 192, 192), glm::ivec4(0, 255, 255, 255));
    EXPECT_EQ(At(img, 64 + 12, 64 + 12), glm::ivec4(0, 0, 0, 255));  // outside the rotated square
    ASSERT_TRUE(p->worldBounds());
    EXPECT_NEAR(p->worldBounds()->max.x, 64 + 10 * std::sqrt(2.0), 0.01);
}

// A painting with a tiny disc far from its origin, seen 32768 times closer than at zoom 1.
constexpr const char* kFarDisc = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1024 1024">
  <rect width="1024" height="1024" fill="#0000ff"/><circle cx="768.25" cy="383.5" r="0.01" fill="#ff0000"/></svg>)";

struct Disc {
    double x = 0, y = 0, area = 0;  // centroid in screen pixels (lower-left origin), red coverage
};
Disc FindDisc(const render::Image& img) {
    Disc d;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const double w = img.Pixel(x, y)[0] / 255.0;
            d.area += w;
            d.x += w * (x + 0.5);
            d.y += w * (img.height - y - 0.5);
        }
    if (d.area > 0) d.x /= d.area, d.y /= d.area;
    return d;
}

TEST_F(PixelTest, DeepZoomFarFromTheOriginIsCrispAndMovesExactlyWithTheCamera) {
    auto art =
        std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(kFarDisc, "far disc"));
    ASSERT_TRUE(art->Ok());
    VectorRenderer* v = h.Make("painting")->AddComponent<VectorRenderer>();
    v->art = art;
    v->pivot = {0, 0};                          // art (768.25, 383.5) is world (768.25, 640.5)
    const double pixel = std::ldexp(1.0, -13);  // world units per pixel: 8192 pixels per unit
    Camera* cam = MakeCamera(h, {768.25f, 640.5f, -10}, kSize / 2 * pixel);
    const double radius = 0.01 / pixel;  // 81.92 pixels

    const render::Image centred = Frame();
    EXPECT_GT(rs().stats().draw.precise, 0);
    const Disc d0 = FindDisc(centred);
    EXPECT_NEAR(d0.x, 128, 0.1);
    EXPECT_NEAR(d0.y, 128, 0.1);
    EXPECT_NEAR(d0.area, M_PI * radius * radius, M_PI * radius * radius * 0.01);
    // Every pixel is painting: blue, red or their anti-aliased mix, never a gap.
    int edge = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const glm::ivec4 p = At(centred, x, y);
            ASSERT_NEAR(p.r + p.b, 255, 3) << x << "," << y;
            if (p.r > 8 && p.r < 247) ++edge;
        }
    // Crisp: the blend ring is about one pixel wide around the circumference.
    EXPECT_LT(edge, 2 * M_PI * radius * 2);

    // Three whole pixels right: the same picture, three pixels further left.
    cam->transform().SetPosition({768.25f + float(3 * pixel), 640.5f, -10});
    const render::Image moved = Frame();
    int differing = 0, worst = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x + 3 < kSize; ++x) {
            const int diff = std::abs(At(moved, x, y).r - At(centred, x + 3, y).r);
            worst = std::max(worst, diff);
            differing += diff > 2;
        }
    EXPECT_LE(worst, 40);
    EXPECT_LT(differing, 20);

    // Half a pixel (the finest step the camera's float position allows here) moves it half a pixel.
    cam->transform().SetPosition({768.25f, 640.5f + float(pixel / 2), -10});
    const Disc d1 = FindDisc(Frame());
    EXPECT_NEAR(d1.x, 128, 0.1);
    EXPECT_NEAR(d1.y, 127.5, 0.1);
}

// Top half: a half-transparent group of a red and a blue rectangle overlapping in the middle.
// Bottom half: a gradient from black on the left to white on the right.
constexpr const char* kPainted =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <defs><linearGradient id="g"><stop offset="0" stop-color="#000"/>
  <stop offset="1" stop-color="#fff"/></linearGradient></defs>
  <g opacity="0.5"><rect width="60" height="50" fill="#f00"/><rect x="40" width="60" height="50"
  fill="#00f"/></g><rect y="50" width="100" height="50" fill="url(#g)"/></svg>)svg";

TEST_F(PixelTest, GroupLayersAndGradientsDrawTheSameDirectlyThroughTilesAndDeepInAZoom) {
    auto art =
        std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(kPainted, "painted"));
    ASSERT_TRUE(art->Ok());
    Camera* cam = MakeCamera(h, {0, 0, -10}, 100);  // the art covers pixels 64 to 192
    cam->backgroundColor = Color(0, 0, 0, 1);
    SceneObject* painting = h.Make("painting");
    h.Make("art", painting)->AddComponent<VectorRenderer>()->art = art;
    auto expectPicture = [&](const render::Image& img) {
        EXPECT_NEAR(At(img, 90, 96).r, 128, 3);  // red alone
        // Where they overlap, blue alone: the red does not show through the group.
        EXPECT_NEAR(At(img, 128, 96).r, 0, 3);
        EXPECT_NEAR(At(img, 128, 96).b, 128, 3);
        // The gradient per pixel: a quarter and three quarters of the way across.
        EXPECT_NEAR(At(img, 96, 160).g, 64, 4);
        EXPECT_NEAR(At(img, 160, 160).g, 191, 4);
        EXPECT_NEAR(At(img, 128, 160).g, 128, 4);
    };
    const render::Image direct = Frame();
    expectPicture(direct);

    painting->AddComponent<CachedLayers>();
    Frame();
    const render::Image tiled = Frame();
    EXPECT_GT(rs().tileStats().tilesKept, 0);
    expectPicture(tiled);
    int worst = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(direct.Pixel(x, y)[c] - tiled.Pixel(x, y)[c]));
    EXPECT_LE(worst, 8);

    // Deep in a zoom the precise path clips the triangles and keeps layers and gradients.
    painting->GetComponent<CachedLayers>()->SetEnabled(false);
    cam->orthographicSize = 0.01;
    for (auto [x, y, want] : {std::tuple{0.0f, 25.0f, glm::ivec4(0, 0, 128, 255)},
                              std::tuple{-20.0f, 25.0f, glm::ivec4(128, 0, 0, 255)},
                              std::tuple{-25.0f, -25.0f, glm::ivec4(64, 64, 64, 255)}}) {
        cam->transform().SetPosition({x, y, -10});
        const render::Image deep = Frame();
        EXPECT_GT(rs().stats().draw.precise, 0);
        const glm::ivec4 p = At(deep, 128, 128);
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[c], want[c], 4) << x << "," << y;
    }
}

// A plain red square, 100 × 100 art units.
constexpr const char* kRed = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <rect width="100" height="100" fill="#ff0000"/></svg>)";

// Columns of row `y` that are red.
std::vector<int> RedColumns(const render::Image& img, int y) {
    std::vector<int> xs;
    for (int x = 0; x < img.width; ++x)
        if (img.Pixel(x, y)[0] > 128) xs.push_back(x);
    return xs;
}

TEST_F(PixelTest, ClipRectsCutTheirSubtreeInWorldSpaceAndNestedClipsIntersect) {
    auto art = std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(kRed, "red"));
    MakeCamera(h, {0, 0, -10}, kSize / 2)->backgroundColor = Color(0, 0, 0, 1);  // a unit a pixel
    // The clip's object is scaled and moved, so its local rectangle is composed with both.
    SceneObject* frame = h.Make("frame");
    frame->transform().SetLocalPosition({10, 0, 0});
    frame->transform().SetLocalScale({2, 2, 1});
    auto* clip = frame->AddComponent<ClipRect>();
    clip->Set({-10, -10}, {10, 10});  // world x -10 … 30, y -20 … 20
    SceneObject* picture = h.Make("picture", frame);
    picture->transform().SetLocalPosition({-5, 0, 0});
    picture->AddComponent<VectorRenderer>()->art = art;  // 200 × 200 world units: past every edge
    render::Image img = Frame();
    std::vector<int> red = RedColumns(img, 128);
    ASSERT_FALSE(red.empty());
    EXPECT_EQ(red.front(), 128 - 10);
    EXPECT_EQ(red.back(), 128 + 30 - 1);
    EXPECT_EQ(At(img, 128, 128 - 21), glm::ivec4(0, 0, 0, 255));  // above the clip
    EXPECT_EQ(At(img, 128, 128 - 19), glm::ivec4(255, 0, 0, 255));

    // A clip inside the first keeps only what both allow.
    picture->AddComponent<ClipRect>()->Set({-20, -20}, {-10, 20});  // world x -40 … -20
    img = Frame();
    EXPECT_TRUE(RedColumns(img, 128).empty());
    picture->GetComponent<ClipRect>()->Set({0, -20}, {20, 20});  // world x -10 … 30: x 0 … 30 left
    img = Frame();
    red = RedColumns(img, 128);
    ASSERT_FALSE(red.empty());
    EXPECT_EQ(red.front(), 128 + 0);
    EXPECT_EQ(red.back(), 128 + 30 - 1);

    // Switched off, the clips cut nothing: the whole 200 units of the art are there.
    clip->SetEnabled(false);
    picture->GetComponent<ClipRect>()->SetEnabled(false);
    img = Frame();
    red = RedColumns(img, 128);
    ASSERT_FALSE(red.empty());
    EXPECT_EQ(red.front(), 128 - 100);
    EXPECT_EQ(red.back(), 128 + 100 - 1);
}

TEST_F(PixelTest, ClipRectsStayExactDeepInAZoomFarFromTheOrigin) {
    auto art = std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(kRed, "red"));
    // A painting zoomed 32768 times with its clip far from the origin, as a nested picture is.
    SceneObject* view = h.Make("view");
    view->transform().SetLocalScale({32768, 32768, 1});
    SceneObject* frame = h.Make("frame", view);
    frame->transform().SetLocalPosition({300.25f, -120.5f, 0});
    frame->transform().SetLocalScale({0.0001f, 0.0001f, 1});
    frame->AddComponent<ClipRect>()->Set({-10, -10}, {10, 10});
    frame->AddComponent<VectorRenderer>()->art = art;
    frame->GetComponent<VectorRenderer>()->pivot = {0.25f,
                                                    0.5f};  // the art reaches 25 left, 75 right
    const DMat4 world = frame->transform().DWorldMatrix();
    const glm::dvec3 centre(world * glm::dvec4(0, 0, 0, 1));
    const double unit = world[0][0];  // world units per local unit, about 3.28
    Camera* cam = MakeCamera(h, {float(centre.x), float(centre.y), -10}, kSize / 2 * unit / 4);
    const double camX = cam->transform().position().x;  // the float the camera really sits at
    render::Image img = Frame();
    std::vector<int> red = RedColumns(img, 128);
    ASSERT_FALSE(red.empty());
    // 4 pixels a local unit: the clip spans local x -10 … 10, i.e. 80 pixels about the centre.
    const double offset = (centre.x - camX) / unit * 4;
    EXPECT_NEAR(red.front(), 128 - 40 + offset, 1.0);
    EXPECT_NEAR(red.back() + 1, 128 + 40 + offset, 1.0);
    EXPECT_LT(At(img, 128, 128 - 42).r, 128);  // rows: the clip's top edge, 40 pixels up
    EXPECT_EQ(At(img, 128, 128 - 38), glm::ivec4(255, 0, 0, 255));
}

TEST_F(PixelTest, ScreenshotWritesAReadablePng) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("hc-shot-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    EXPECT_FALSE(rs().Screenshot(path));  // nothing drawn yet
    EXPECT_TRUE(h.log.Contains("no frame has been drawn", LogLevel::Error));
    MakeCamera(h, {0, 0, -10}, 5)->backgroundColor = Color(0, 1, 0, 1);
    h.Step();
    ASSERT_TRUE(rs().Screenshot(path));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, kSize);
    EXPECT_EQ(rgba->h, kSize);
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels);
    EXPECT_EQ(glm::ivec4(p[0], p[1], p[2], p[3]), glm::ivec4(0, 255, 0, 255));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    std::filesystem::remove(path);
    EXPECT_FALSE(rs().Screenshot("/nonexistent-dir/shot.png"));
}

}  // namespace
}  // namespace hc
