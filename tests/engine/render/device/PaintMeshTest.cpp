// Painted meshes on the headless device: gradients worked out per pixel from their ramps, layers
// composited once (in the frame, in a render target, under a scissor), masks, and batching.
#include <gtest/gtest.h>

#include "engine/render/device/RenderDevice.h"

namespace hc::render {
namespace {

constexpr int kSize = 32;
const glm::mat3 kIdentity(1.0f);

// Clip-space quad x0..x1, y0..y1 (y up) in one paint; its gradient point is its clip x mapped
// from -1..1 onto 0..1, so a linear gradient runs left to right across the frame.
void AddQuad(std::vector<PaintVertex>& v, std::vector<uint32_t>& idx, float x0, float y0, float x1,
             float y1, uint32_t rgba, PaintKind kind = PaintKind::Solid,
             Spread spread = Spread::Pad) {
    const uint32_t base = uint32_t(v.size());
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
        PaintVertex p{x, y, rgba};
        p.gx = (x + 1) / 2;
        p.kind = kind;
        p.spread = spread;
        v.push_back(p);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
}

std::vector<uint32_t> Ramp(uint32_t from, uint32_t to) {
    std::vector<uint32_t> r(kRampWidth);
    for (int i = 0; i < kRampWidth; ++i) {
        const float t = float(i) / (kRampWidth - 1);
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            const float a = float((from >> (8 * c)) & 0xff), b = float((to >> (8 * c)) & 0xff);
            out |= uint32_t(a + (b - a) * t + 0.5f) << (8 * c);
        }
        r[size_t(i)] = out;
    }
    return r;
}

LayerStep Step(LayerStep::Kind kind, float opacity = 1, bool luminance = false) {
    LayerStep s;
    s.kind = kind;
    s.opacity = opacity;
    s.luminance = luminance;
    return s;
}
LayerStep Draw(uint32_t first, uint32_t count) {
    LayerStep s;
    s.first = first;
    s.count = count;
    return s;
}

class PaintMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = CreateOffscreenDevice(kSize, kSize, 4);
        if (!device) GTEST_SKIP() << "no EGL/GLES 3 here";
    }
    Image Frame(MeshHandle mesh, std::optional<PixelRect> scissor = std::nullopt) {
        device->BeginFrame({kSize, kSize, glm::vec4(0, 0, 0, 0)});
        device->SetScissor(scissor);
        device->DrawMesh(mesh, kIdentity);
        device->EndFrame();
        return device->ReadPixels();
    }
    static void Expect(const Image& img, int x, int y, std::array<int, 4> want, int slack = 3) {
        const uint8_t* p = img.Pixel(x, y);
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[c], want[size_t(c)], slack) << x << "," << y;
    }
    std::unique_ptr<RenderDevice> device;
};

// Red over the left two thirds, blue over the right two thirds, in a layer at half opacity.
struct TwoSquares {
    std::vector<PaintVertex> v;
    std::vector<uint32_t> idx;
    std::vector<LayerStep> steps;
    TwoSquares() {
        AddQuad(v, idx, -1, -1, 1.0f / 3, 1, PackRgba(255, 0, 0, 255));
        AddQuad(v, idx, -1.0f / 3, -1, 1, 1, PackRgba(0, 0, 255, 255));
        steps = {Step(LayerStep::Kind::Begin, 0.5f), Draw(0, 12), Step(LayerStep::Kind::End)};
    }
    PaintMeshData Data() const { return {v, idx, {}, steps}; }
};

TEST_F(PaintMeshTest, AGroupLayerIsCompositedOnceSoItsChildrenDoNotShowThrough) {
    TwoSquares squares;
    const MeshHandle mesh = device->CreatePaintMesh(squares.Data());
    const Image img = Frame(mesh);
    Expect(img, 2, 16, {128, 0, 0, 128});
    Expect(img, 16, 16, {0, 0, 128, 128});  // blue alone where they overlap, not blue over red
    Expect(img, 29, 16, {0, 0, 128, 128});

    // The same inside a render target, where the frame's own buffer is a pooled one.
    const TextureHandle target = device->CreateTarget(kSize, kSize);
    ASSERT_TRUE(target);
    ASSERT_TRUE(device->BeginTarget(target));
    device->DrawMesh(mesh, kIdentity);
    device->EndTarget();
    const std::vector<TexVertex> quad = {{-1, -1, 0, 0, 0xffffffffu},
                                         {1, -1, 1, 0, 0xffffffffu},
                                         {1, 1, 1, 1, 0xffffffffu},
                                         {-1, 1, 0, 1, 0xffffffffu}};
    device->BeginFrame({kSize, kSize, glm::vec4(0, 0, 0, 0)});
    device->DrawTextured(target, quad, std::vector<uint32_t>{0, 1, 2, 0, 2, 3}, kIdentity);
    device->EndFrame();
    const Image viaTarget = device->ReadPixels();
    Expect(viaTarget, 16, 16, {0, 0, 128, 128});
    Expect(viaTarget, 2, 16, {128, 0, 0, 128});

    // Under a scissor the layer shows only inside it.
    const Image cut = Frame(mesh, PixelRect{8, 0, 8, kSize});
    Expect(cut, 4, 16, {0, 0, 0, 0});
    Expect(cut, 9, 16, {128, 0, 0, 128});
    Expect(cut, 14, 16, {0, 0, 128, 128});
    Expect(cut, 20, 16, {0, 0, 0, 0});
    device->ReleaseTexture(target);
    device->ReleaseMesh(mesh);
}

TEST_F(PaintMeshTest, NestedLayersAndMasks) {
    // Green everywhere, masked by a quad that is white on the left half and black on the right:
    // luminance keeps the left; alpha (both halves opaque) keeps it all.
    for (bool luminance : {true, false}) {
        std::vector<PaintVertex> v;
        std::vector<uint32_t> idx;
        AddQuad(v, idx, -1, -1, 1, 1, PackRgba(0, 255, 0, 255));
        AddQuad(v, idx, -1, -1, 0, 1, PackRgba(255, 255, 255, 255));
        AddQuad(v, idx, 0, -1, 1, 1, PackRgba(0, 0, 0, 255));
        // A masked layer inside a half-transparent one.
        const std::vector<LayerStep> steps = {Step(LayerStep::Kind::Begin, 0.5f),
                                              Step(LayerStep::Kind::Begin),
                                              Draw(0, 6),
                                              Step(LayerStep::Kind::BeginMask, 1, luminance),
                                              Draw(6, 12),
                                              Step(LayerStep::Kind::End),
                                              Step(LayerStep::Kind::End)};
        const MeshHandle mesh = device->CreatePaintMesh({v, idx, {}, steps});
        const Image img = Frame(mesh);
        Expect(img, 8, 16, {0, 128, 0, 128});
        Expect(img, 24, 16, luminance ? std::array{0, 0, 0, 0} : std::array{0, 128, 0, 128});
        device->ReleaseMesh(mesh);
    }
}

TEST_F(PaintMeshTest, GradientsArePaintedPerPixelWithTheirSpread) {
    const uint32_t red = PackRgba(255, 0, 0, 255), blue = PackRgba(0, 0, 255, 255);
    for (Spread spread : {Spread::Pad, Spread::Reflect, Spread::Repeat}) {
        std::vector<PaintVertex> v;
        std::vector<uint32_t> idx;
        AddQuad(v, idx, -1, -1, 1, 1, 0xffffffffu, PaintKind::Linear, spread);
        // t runs 0..2 across the frame.
        for (PaintVertex& p : v) p.gx *= 2;
        const std::vector<uint32_t> ramp = Ramp(red, blue);
        const MeshHandle mesh = device->CreatePaintMesh({v, idx, ramp, {}});
        const Image img = Frame(mesh);
        // A quarter of the way, t = 0.5: half way between the two, whatever the spread.
        Expect(img, 7, 16, {128, 0, 128, 255}, 12);
        Expect(img, 0, 16, {255, 0, 0, 255}, 12);
        // Three quarters of the way, t = 1.5.
        const std::array<int, 4> far =
            spread == Spread::Pad ? std::array{0, 0, 255, 255} : std::array{128, 0, 128, 255};
        Expect(img, 23, 16, far, 12);
        // Near the right edge, t close to 2: blue padded, red reflected, blue repeated.
        const std::array<int, 4> edge =
            spread == Spread::Reflect ? std::array{255, 0, 0, 255} : std::array{0, 0, 255, 255};
        Expect(img, 31, 16, edge, 24);
        device->ReleaseMesh(mesh);
    }

    // A radial gradient from the centre (t = 0) to the unit circle: red in the middle, blue
    // at the corners (padded).
    std::vector<PaintVertex> v;
    std::vector<uint32_t> idx;
    AddQuad(v, idx, -1, -1, 1, 1, 0xffffffffu, PaintKind::Radial);
    for (PaintVertex& p : v) p.gx = p.x, p.gy = p.y;
    const MeshHandle radial = device->CreatePaintMesh({v, idx, Ramp(red, blue), {}});
    const Image img = Frame(radial);
    Expect(img, 16, 16, {255, 0, 0, 255}, 16);
    Expect(img, 0, 0, {0, 0, 255, 255}, 4);
    device->ReleaseMesh(radial);
}

TEST_F(PaintMeshTest, SmallGradientMeshesShareOneDrawAndTheirRampsAreFreed) {
    std::vector<MeshHandle> meshes;
    for (int i = 0; i < 8; ++i) {
        std::vector<PaintVertex> v;
        std::vector<uint32_t> idx;
        const float x0 = -1 + i * 0.25f;
        AddQuad(v, idx, x0, -1, x0 + 0.25f, 1, 0xffffffffu, PaintKind::Linear);
        meshes.push_back(device->CreatePaintMesh(
            {v, idx, Ramp(PackRgba(uint8_t(i * 30), 0, 0, 255), PackRgba(0, 255, 0, 255)), {}}));
    }
    device->BeginFrame({kSize, kSize, glm::vec4(0, 0, 0, 0)});
    for (MeshHandle m : meshes) device->DrawMesh(m, kIdentity);
    device->EndFrame();
    EXPECT_EQ(device->Stats().draws, 8);
    EXPECT_EQ(device->Stats().batches, 1);
    // Released and made again many times over, the ramps' rows are reused.
    for (int round = 0; round < 200; ++round) {
        for (MeshHandle& m : meshes) {
            device->ReleaseMesh(m);
            std::vector<PaintVertex> v;
            std::vector<uint32_t> idx;
            AddQuad(v, idx, -1, -1, 1, 1, 0xffffffffu, PaintKind::Linear);
            m = device->CreatePaintMesh({v, idx, Ramp(0xff0000ffu, 0xff00ff00u), {}});
        }
    }
    const Image img = Frame(meshes.back());
    Expect(img, 0, 16, {255, 0, 0, 255}, 16);
    for (MeshHandle m : meshes) device->ReleaseMesh(m);
}

TEST(PaintMeshFallback, DevicesWithoutPaintDrawLayersFlatAndLeaveMasksOut) {
    auto device = CreateNullDevice(8, 8);
    TwoSquares squares;
    // A mask over the second square: its own draws are left out.
    squares.steps = {Step(LayerStep::Kind::Begin, 0.5f), Draw(0, 6),
                     Step(LayerStep::Kind::BeginMask), Draw(6, 6), Step(LayerStep::Kind::End)};
    const MeshHandle mesh = device->CreatePaintMesh(squares.Data());
    EXPECT_TRUE(mesh);
    device->BeginFrame({8, 8});
    device->DrawMesh(mesh, kIdentity);
    device->EndFrame();
    EXPECT_EQ(device->Stats().draws, 1);
    EXPECT_EQ(device->Stats().triangles, 2);
}

}  // namespace
}  // namespace hc::render
