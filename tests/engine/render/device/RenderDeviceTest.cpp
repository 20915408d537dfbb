// The drawing device, drawn for real through the headless EGL device and read back: placement
// and orientation, blending, tint, scissor, textures and batching, plus the null device's counts.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/vector/VectorArt.h"

namespace hc::render {
namespace {

constexpr int kSize = 32;
const glm::mat3 kIdentity(1.0f);

struct Rgba {
    int r, g, b, a;
};

// Two triangles covering clip-space x0..x1, y0..y1 (y up).
std::vector<ColorVertex> Quad(float x0, float y0, float x1, float y1, uint32_t rgba) {
    return {{x0, y0, rgba}, {x1, y0, rgba}, {x1, y1, rgba}, {x0, y1, rgba}};
}
const std::vector<uint32_t> kQuadIndices = {0, 1, 2, 0, 2, 3};

class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = CreateOffscreenDevice(kSize, kSize, 4);
        if (!device) GTEST_SKIP() << "no EGL/GLES 3 here";
    }
    MeshHandle QuadMesh(float x0, float y0, float x1, float y1, uint32_t rgba) {
        return device->CreateMesh(Quad(x0, y0, x1, y1, rgba), kQuadIndices);
    }
    Image Draw(const std::function<void()>& draws,
               std::optional<glm::vec4> clear = glm::vec4(0, 0, 0, 0)) {
        device->BeginFrame({kSize, kSize, clear});
        draws();
        device->EndFrame();
        return device->ReadPixels();
    }
    static void ExpectPixel(const Image& img, int x, int y, Rgba want, int slack = 2) {
        const uint8_t* p = img.Pixel(x, y);
        EXPECT_NEAR(p[0], want.r, slack) << "at " << x << "," << y;
        EXPECT_NEAR(p[1], want.g, slack) << "at " << x << "," << y;
        EXPECT_NEAR(p[2], want.b, slack) << "at " << x << "," << y;
        EXPECT_NEAR(p[3], want.a, slack) << "at " << x << "," << y;
    }
    std::unique_ptr<RenderDevice> device;
};

size_t ThreadCount() {
    return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                std::filesystem::directory_iterator()));
}

// The software rasteriser starts threads of its own (one a core); the last device ending takes
// them down, so none outlive the process's devices and race its exit.
TEST_F(OffscreenTest, TheLastDeviceEndsTheRasterisersThreads) {
    Draw([&] { device->DrawMesh(QuadMesh(-1, -1, 1, 1, 0xff0000ffu), kIdentity); });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto other = CreateOffscreenDevice(kSize, kSize, 1);
        ASSERT_TRUE(other);
        device.reset();
        // The other device still draws on the shared display.
        other->BeginFrame({kSize, kSize, glm::vec4(0, 0, 1, 1)});
        other->EndFrame();
        EXPECT_EQ(other->ReadPixels().Pixel(1, 1)[2], 255);
        const size_t drawing = ThreadCount();
        other.reset();
        EXPECT_LT(ThreadCount(), drawing) << "the rasteriser's threads outlive the last device";
        device = CreateOffscreenDevice(kSize, kSize, 4);
        ASSERT_TRUE(device) << "a display once ended starts again";
    }
}

TEST_F(OffscreenTest, PlacesMeshesTopDownAndClears) {
    EXPECT_GE(device->Samples(), 1);
    // Red on the left half, green on the top half: read-back rows run top-down.
    MeshHandle left = QuadMesh(-1, -1, 0, 1, PackRgba(255, 0, 0, 255));
    MeshHandle top = QuadMesh(-1, 0, 1, 1, PackRgba(0, 255, 0, 255));
    Image img = Draw(
        [&] {
            device->DrawMesh(left, kIdentity);
            device->DrawMesh(top, kIdentity);
        },
        glm::vec4(0, 0, 1, 1));
    ASSERT_EQ(img.width, kSize);
    ASSERT_EQ(img.height, kSize);
    ExpectPixel(img, 2, 2, {0, 255, 0, 255});    // top left: green over red
    ExpectPixel(img, 2, 29, {255, 0, 0, 255});   // bottom left: red
    ExpectPixel(img, 29, 29, {0, 0, 255, 255});  // bottom right: the clear colour
    ExpectPixel(img, 29, 2, {0, 255, 0, 255});

    // The matrix moves the mesh: shift the left-half quad right by one unit of clip space.
    glm::mat3 shift(1.0f);
    shift[2] = glm::vec3(1, 0, 1);
    img = Draw([&] { device->DrawMesh(left, shift); });
    ExpectPixel(img, 2, 16, {0, 0, 0, 0});
    ExpectPixel(img, 29, 16, {255, 0, 0, 255});

    // No clear keeps the last frame.
    img = Draw([] {}, std::nullopt);
    ExpectPixel(img, 29, 16, {255, 0, 0, 255});
    EXPECT_EQ(device->Stats().draws, 0);
}

TEST_F(OffscreenTest, BlendsPremultipliedAndTints) {
    MeshHandle full = QuadMesh(-1, -1, 1, 1, PackRgba(0, 0, 255, 255));
    MeshHandle halfRed = QuadMesh(-1, -1, 1, 1, PackRgba(128, 0, 0, 128));
    MeshHandle white = QuadMesh(-1, -1, 1, 1, PackRgba(255, 255, 255, 255));
    Image img = Draw([&] {
        device->DrawMesh(full, kIdentity);
        device->DrawMesh(halfRed, kIdentity);
    });
    ExpectPixel(img, 16, 16, {128, 0, 127, 255});

    img = Draw([&] { device->DrawMesh(white, kIdentity, Tint{{0, 1, 0, 1}, 0.5f}); });
    ExpectPixel(img, 16, 16, {0, 128, 0, 128});
    img = Draw([&] { device->DrawMesh(white, kIdentity, Tint{{1, 0.5f, 0, 0.5f}, 1}); });
    ExpectPixel(img, 16, 16, {128, 64, 0, 128});
}

TEST_F(OffscreenTest, ScissorLimitsDrawsInTopLeftPixels) {
    MeshHandle full = QuadMesh(-1, -1, 1, 1, PackRgba(255, 255, 255, 255));
    Image img = Draw([&] {
        device->SetScissor(PixelRect{0, 0, 8, 4});
        device->DrawMesh(full, kIdentity);
        device->SetScissor(std::nullopt);
    });
    ExpectPixel(img, 1, 1, {255, 255, 255, 255});
    ExpectPixel(img, 7, 3, {255, 255, 255, 255});
    ExpectPixel(img, 8, 1, {0, 0, 0, 0});
    ExpectPixel(img, 1, 4, {0, 0, 0, 0});
    ExpectPixel(img, 1, 30, {0, 0, 0, 0});
    // A scissor does not outlive its frame.
    img = Draw([&] { device->DrawMesh(full, kIdentity); });
    ExpectPixel(img, 30, 30, {255, 255, 255, 255});
}

TEST_F(OffscreenTest, TexturedDrawsMergeIntoOneBatch) {
    // 2 × 2 texels: red, green / blue, half-transparent white; nearest filtering.
    const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    TextureHandle tex = device->CreateTexture(2, 2, texels, false, TextureFilter::Nearest);
    ASSERT_TRUE(tex);
    const uint32_t white = PackRgba(255, 255, 255, 255);
    // Left and right halves as separate draws of the same texture.
    std::vector<TexVertex> left = {{-1, -1, 0, 1, white},
                                   {0, -1, 0.5f, 1, white},
                                   {0, 1, 0.5f, 0, white},
                                   {-1, 1, 0, 0, white}};
    std::vector<TexVertex> right = {
        {0, -1, 0.5f, 1, white}, {1, -1, 1, 1, white}, {1, 1, 1, 0, white}, {0, 1, 0.5f, 0, white}};
    Image img = Draw([&] {
        device->DrawTextured(tex, left, kQuadIndices, kIdentity);
        device->DrawTextured(tex, right, kQuadIndices, kIdentity);
    });
    EXPECT_EQ(device->Stats().draws, 2);
    EXPECT_EQ(device->Stats().batches, 1);
    EXPECT_EQ(device->Stats().triangles, 4);
    ExpectPixel(img, 4, 4, {255, 0, 0, 255});  // v = 0 is the top row
    ExpectPixel(img, 28, 4, {0, 255, 0, 255});
    ExpectPixel(img, 4, 28, {0, 0, 255, 255});
    ExpectPixel(img, 28, 28, {128, 128, 128, 128});  // premultiplied on upload

    // A tint on a textured draw multiplies, and a mesh in between splits the batch.
    MeshHandle offscreen = QuadMesh(2, 2, 3, 3, PackRgba(255, 255, 255, 255));
    img = Draw([&] {
        device->DrawTextured(tex, left, kQuadIndices, kIdentity, Tint{{1, 1, 1, 1}, 0.5f});
        device->DrawMesh(offscreen, kIdentity);
        device->DrawTextured(tex, right, kQuadIndices, kIdentity);
    });
    ExpectPixel(img, 4, 4, {128, 0, 0, 128});
    EXPECT_EQ(device->Stats().batches, 3);
}

TEST_F(OffscreenTest, MeshDrawsMergeInPaintOrderAndLargeMeshesDrawOnTheirOwn) {
    // Small meshes are merged into one GPU draw: order, matrix and tint must survive it.
    MeshHandle red = QuadMesh(-1, -1, 0, 1, PackRgba(255, 0, 0, 255));
    MeshHandle white = QuadMesh(-1, -1, 1, 1, PackRgba(255, 255, 255, 255));
    glm::mat3 right(1.0f);
    right[2] = glm::vec3(1, 0, 1);
    Image img = Draw([&] {
        device->DrawMesh(red, kIdentity);
        device->DrawMesh(red, right);
        device->DrawMesh(white, glm::mat3(0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 1),
                         Tint{{0, 1, 0, 1}, 0.5f});
    });
    EXPECT_EQ(device->Stats().draws, 3);
    EXPECT_EQ(device->Stats().batches, 1);
    EXPECT_EQ(device->Stats().triangles, 6);
    ExpectPixel(img, 2, 16, {255, 0, 0, 255});
    ExpectPixel(img, 29, 16, {255, 0, 0, 255});
    ExpectPixel(img, 16, 16, {128, 128, 0, 255});  // half green over red

    // A mesh of many vertices keeps its own upload and splits the batch, still in order.
    std::vector<ColorVertex> strip;
    std::vector<uint32_t> indices;
    const int columns = 3000;  // 6002 vertices, far past what is merged
    for (int i = 0; i <= columns; ++i) {
        const float x = -1 + 2.0f * float(i) / columns;
        strip.push_back({x, -1, PackRgba(0, 0, 255, 255)});
        strip.push_back({x, 1, PackRgba(0, 0, 255, 255)});
        if (i > 0) {
            const uint32_t b = uint32_t(2 * i);
            indices.insert(indices.end(), {b - 2, b - 1, b, b - 1, b + 1, b});
        }
    }
    MeshHandle blue = device->CreateMesh(strip, indices);
    MeshHandle topRed = QuadMesh(-1, 0, 1, 1, PackRgba(255, 0, 0, 255));
    img = Draw([&] {
        device->DrawMesh(topRed, kIdentity);
        device->DrawMesh(blue, kIdentity);
        device->DrawMesh(topRed, glm::mat3(1, 0, 0, 0, 0.5f, 0, 0, 0.5f, 1));  // y 0.5..1
        device->SetScissor(PixelRect{0, 0, 8, 32});
        device->DrawMesh(red, kIdentity);
    });
    EXPECT_EQ(device->Stats().batches, 4);
    ExpectPixel(img, 16, 2, {255, 0, 0, 255});   // the last red on top of blue
    ExpectPixel(img, 16, 12, {0, 0, 255, 255});  // blue over the first red
    ExpectPixel(img, 20, 28, {0, 0, 255, 255});
    ExpectPixel(img, 4, 28, {255, 0, 0, 255});  // inside the scissor
    ExpectPixel(img, 9, 28, {0, 0, 255, 255});  // just outside it
    device->ReleaseMesh(blue);

    // A batch too big to hand over in one piece keeps its order across the pieces.
    MeshHandle fullBlue = QuadMesh(-1, -1, 1, 1, PackRgba(0, 0, 255, 255));
    img = Draw([&] {
        for (int i = 0; i < 20000; ++i) device->DrawMesh(i % 2 ? fullBlue : white, kIdentity);
        device->DrawMesh(red, kIdentity);
    });
    EXPECT_EQ(device->Stats().triangles, 40002);
    ExpectPixel(img, 4, 16, {255, 0, 0, 255});
    ExpectPixel(img, 28, 16, {0, 0, 255, 255});
}

TEST_F(OffscreenTest, MultisamplingSmoothsEdgesAndFramesResize) {
    // A diagonal edge through pixel centres gives partial coverage only with samples.
    std::vector<ColorVertex> tri = {{-1, -1, PackRgba(255, 255, 255, 255)},
                                    {1, -1, PackRgba(255, 255, 255, 255)},
                                    {-1, 1, PackRgba(255, 255, 255, 255)}};
    MeshHandle mesh = device->CreateMesh(tri, std::vector<uint32_t>{0, 1, 2});
    Image img = Draw([&] { device->DrawMesh(mesh, kIdentity); });
    int partial = 0;
    for (int i = 0; i < kSize; ++i) {
        int a = img.Pixel(i, i)[3];
        partial += a > 10 && a < 245;
    }
    if (device->Samples() > 1) {
        EXPECT_GT(partial, kSize / 2);
    }

    device->BeginFrame({64, 48, glm::vec4(1, 0, 0, 1)});
    device->EndFrame();
    img = device->ReadPixels();
    EXPECT_EQ(img.width, 64);
    EXPECT_EQ(img.height, 48);
    ExpectPixel(img, 63, 47, {255, 0, 0, 255});
}

// A frame's targets are resolved late, when something needs them: each must still show its own
// last drawing, through more targets than the device keeps buffers for, targets of two sizes,
// one drawn twice, one released unused and one sampled while another is being drawn.
TEST_F(OffscreenTest, RenderTargetsShowTheirOwnLastDrawing) {
    constexpr int kTargets = 24;
    auto colour = [](int i) { return Rgba{10 * i, 250 - 10 * i, i % 2 ? 200 : 40, 255}; };
    auto pack = [](Rgba c) {
        return PackRgba(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a));
    };
    const uint32_t white = PackRgba(255, 255, 255, 255);
    // Draws `texture` over the whole of what is being drawn into, or one cell of a 4 × 4 grid.
    auto show = [&](TextureHandle texture, int cell = -1) {
        float x0 = -1, y1 = 1, side = 2;
        if (cell >= 0) {
            side = 0.5f;
            x0 = -1 + float(cell % 4) * side;
            y1 = 1 - float(cell / 4) * side;
        }
        const std::vector<TexVertex> v = {{x0, y1 - side, 0, 0, white},
                                          {x0 + side, y1 - side, 1, 0, white},
                                          {x0 + side, y1, 1, 1, white},
                                          {x0, y1, 0, 1, white}};
        device->DrawTextured(texture, v, kQuadIndices, kIdentity);
    };
    auto fill = [&](TextureHandle target, uint32_t rgba) {
        ASSERT_TRUE(device->BeginTarget(target));
        device->DrawMesh(QuadMesh(-1, -1, 1, 1, rgba), kIdentity);
        device->EndTarget();
    };

    std::vector<TextureHandle> targets;
    std::vector<Rgba> want;
    for (int i = 0; i < kTargets; ++i) {
        targets.push_back(
            device->CreateTarget(i < kTargets / 2 ? 8 : 12, i < kTargets / 2 ? 8 : 12));
        ASSERT_TRUE(targets.back());
        want.push_back(colour(i));
        fill(targets.back(), pack(want.back()));
    }
    // The last ones are still waiting to be resolved: one drawn again, one let go.
    fill(targets[kTargets - 1], PackRgba(255, 255, 0, 255));
    want[kTargets - 1] = {255, 255, 0, 255};
    device->ReleaseTexture(targets[kTargets - 2]);
    // A target drawn into another one while it waits.
    const TextureHandle copy = device->CreateTarget(8, 8);
    ASSERT_TRUE(device->BeginTarget(copy));
    show(targets[kTargets - 3]);
    device->EndTarget();

    for (int first = 0; first < kTargets; first += 16) {
        SCOPED_TRACE(first);
        Image img = Draw([&] {
            for (int i = first; i < std::min(first + 16, kTargets); ++i)
                if (i != kTargets - 2) show(targets[size_t(i)], i - first);
        });
        for (int i = first; i < std::min(first + 16, kTargets); ++i)
            if (i != kTargets - 2) {
                SCOPED_TRACE(i);
                ExpectPixel(img, (i - first) % 4 * 8 + 4, (i - first) / 4 * 8 + 4, want[size_t(i)]);
            }
    }
    Image img = Draw([&] { show(copy); });
    ExpectPixel(img, 16, 16, want[kTargets - 3]);
}

TEST_F(OffscreenTest, BadInputIsRefusedNotDrawn) {
    LogCapture log;
    std::vector<ColorVertex> v = Quad(-1, -1, 1, 1, PackRgba(255, 255, 255, 255));
    MeshHandle broken = device->CreateMesh(v, std::vector<uint32_t>{0, 1, 7});
    EXPECT_TRUE(log.Contains("out of range", LogLevel::Warning));
    EXPECT_FALSE(
        device->CreateTexture(4, 4, std::vector<uint8_t>(10), false, TextureFilter::Linear));
    EXPECT_FALSE(device->CreateTexture(0, 4, {}, false, TextureFilter::Linear));
    MeshHandle released = QuadMesh(-1, -1, 1, 1, PackRgba(255, 255, 255, 255));
    device->ReleaseMesh(released);
    device->ReleaseMesh(released);
    Image img = Draw([&] {
        device->DrawMesh(broken, kIdentity);
        device->DrawMesh(released, kIdentity);
        device->DrawTextured(TextureHandle{999}, {}, {}, kIdentity);
    });
    ExpectPixel(img, 16, 16, {0, 0, 0, 0});
    EXPECT_EQ(device->Stats().draws, 3);
    EXPECT_EQ(device->Stats().batches, 0);
}

TEST_F(OffscreenTest, DrawsVectorArtAndWritesPng) {
    // A yellow face with a dark eye, fitted to the framebuffer.
    vector::VectorArt art = vector::VectorArt::FromString(
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 36 36'><circle cx='18' cy='18' "
        "r='18' fill='#FFCC4D'/>"
        "<ellipse cx='12' cy='13.5' fill='#664500' rx='2.5' ry='3.5'/></svg>");
    auto mesh = art.MeshForScale(kSize / 36.0);
    MeshHandle h = device->CreateMesh(mesh->vertices, mesh->indices);
    // art (0..36, y down) -> clip (-1..1, y up), worked out in double and narrowed.
    glm::dmat3 fit(2 / 36.0, 0, 0, 0, -2 / 36.0, 0, -1, 1, 1);
    Image img = Draw([&] { device->DrawMesh(h, glm::mat3(fit)); });
    ExpectPixel(img, 20, 20, {0xff, 0xcc, 0x4d, 255});
    ExpectPixel(img, 10, 12, {0x66, 0x45, 0x00, 255});
    ExpectPixel(img, 0, 0, {0, 0, 0, 0});

    std::string path = (std::filesystem::temp_directory_path() / "hc_device_test.png").string();
    ASSERT_TRUE(WritePng(img, path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, kSize);
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + 20 * rgba->pitch + 20 * 4;
    EXPECT_EQ(p[0], 0xff);
    EXPECT_EQ(p[1], 0xcc);
    EXPECT_EQ(p[2], 0x4d);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::remove(path.c_str());
}

TEST(OffscreenDevices, SeveralLiveSideBySide) {
    auto a = CreateOffscreenDevice(4, 4);
    auto b = CreateOffscreenDevice(8, 8);
    if (!a || !b) GTEST_SKIP() << "no EGL/GLES 3 here";
    MeshHandle ma = a->CreateMesh(Quad(-1, -1, 1, 1, PackRgba(255, 0, 0, 255)), kQuadIndices);
    MeshHandle mb = b->CreateMesh(Quad(-1, -1, 1, 1, PackRgba(0, 255, 0, 255)), kQuadIndices);
    for (auto* d : {a.get(), b.get()}) {
        d->BeginFrame({});
        d->DrawMesh(d == a.get() ? ma : mb, kIdentity);
        d->EndFrame();
    }
    EXPECT_EQ(a->ReadPixels().Pixel(1, 1)[0], 255);
    EXPECT_EQ(b->ReadPixels().Pixel(1, 1)[1], 255);
    b.reset();
    a->BeginFrame({});
    a->DrawMesh(ma, kIdentity);
    a->EndFrame();
    EXPECT_EQ(a->ReadPixels().Pixel(1, 1)[0], 255);
}

TEST(WindowDevice, NoGlWindowGivesNullAndSaysWhy) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "SDL video is already running";
    // SDL's dummy video driver has no OpenGL, like a desktop without a usable GPU.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    LogCapture log;
    auto device = CreateWindowDevice({});
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    EXPECT_EQ(device, nullptr);
    EXPECT_TRUE(log.Contains("window device", LogLevel::Error));
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
}

TEST(NullDevice, CountsWhatWouldBeDrawn) {
    auto device = CreateNullDevice(100, 50);
    ASSERT_EQ(device->Kind(), DeviceKind::Null);
    MeshHandle mesh = device->CreateMesh(Quad(0, 0, 1, 1, 0), kQuadIndices);
    const uint8_t texel[] = {255, 255, 255, 255};
    TextureHandle tex = device->CreateTexture(1, 1, texel, false, TextureFilter::Linear);
    std::vector<TexVertex> quad(4);
    device->BeginFrame({});
    device->DrawMesh(mesh, kIdentity);
    device->DrawMesh(mesh, kIdentity);
    device->DrawTextured(tex, quad, kQuadIndices, kIdentity);
    device->DrawTextured(tex, quad, kQuadIndices, kIdentity);  // merges
    device->SetScissor(PixelRect{0, 0, 10, 10});
    device->DrawTextured(tex, quad, kQuadIndices, kIdentity);  // a new scissor splits
    device->DrawMesh(MeshHandle{12345}, kIdentity);
    device->EndFrame();
    FrameStats s = device->Stats();
    EXPECT_EQ(s.draws, 6);
    EXPECT_EQ(s.batches, 4);
    EXPECT_EQ(s.triangles, 10);
    device->ReleaseMesh(mesh);
    device->BeginFrame({});
    device->DrawMesh(mesh, kIdentity);
    device->EndFrame();
    EXPECT_EQ(device->Stats().batches, 0);
    Image img = device->ReadPixels();
    EXPECT_EQ(img.width, 100);
    EXPECT_EQ(img.height, 50);
    EXPECT_EQ(img.rgba.size(), 100u * 50 * 4);
}

}  // namespace
}  // namespace hc::render
