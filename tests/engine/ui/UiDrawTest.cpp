// What canvases put on screen, read back from the offscreen device: fills cut exactly, group
// alpha multiplies, masks clip, inactive objects are skipped, text lands where it is aligned.
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "tests/support/Harness.h"

namespace hc::ui {
namespace {

constexpr int kSize = 200;

class UiDrawTest : public hc::testing::HarnessTest {
protected:
    void SetUp() override {
        if (!h.engine.Service<RenderService>().UseOffscreen(kSize, kSize))
            GTEST_SKIP() << "no offscreen GPU device here";
        SceneObject* o = h.Make("Canvas");
        o->AddComponent<RectTransform>();
        canvas = o->AddComponent<Canvas>();  // no scaler: one unit per pixel
    }
    // A centred element of the given size under `parent` (the canvas by default).
    SceneObject* Element(Vec2 size, SceneObject* parent = nullptr, Vec2 pos = {0, 0}) {
        SceneObject* o = h.Make("Element", parent ? parent : &canvas->sceneObject());
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return o;
    }
    Image* Square(Color c, SceneObject* parent = nullptr, Vec2 size = {100, 100}) {
        auto* img = Element(size, parent)->AddComponent<Image>();
        img->color = c;
        return img;
    }
    render::Image Frame() {
        auto& rs = h.engine.Service<RenderService>();
        rs.RenderFrame();
        return rs.LastFrame();
    }
    // Pixels (screen x right, y up) whose channel passes half intensity, in a screen box.
    static int Count(const render::Image& img, int channel, int x0 = 0, int y0 = 0, int x1 = kSize,
                     int y1 = kSize) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (img.Pixel(x, kSize - 1 - y)[channel] > 127) ++n;
        return n;
    }
    static const uint8_t* At(const render::Image& img, int x, int y) {
        return img.Pixel(x, kSize - 1 - y);
    }

    Canvas* canvas = nullptr;
};

std::shared_ptr<Sprite> GreenArt() {
    auto art = std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#00ff00"/></svg>)"));
    return Sprite::FromVector(art, "green");
}

// 8 × 8 pixels: left half red, right half blue.
std::shared_ptr<Sprite> HalfAndHalf() {
    std::vector<uint8_t> px(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[size_t(y * 8 + x) * 4];
            p[0] = x < 4 ? 255 : 0;
            p[2] = x < 4 ? 0 : 255;
            p[3] = 255;
        }
    return Sprite::FromPixels("halves", 8, 8, px);
}

TEST_F(UiDrawTest, FillsCoverTheirShareOfTheImageForColourRasterAndVector) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        float amount;
        // A screen point inside the 100 × 100 image (at 50..150) that must be filled, and one
        // that must not (unused when amount is 0 or 1).
        Vec2 in, out;
    } cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, 0, {}, {}},
        {FillMethod::Horizontal, FillOrigin::Left, 0.25f, {60, 100}, {90, 100}},
        {FillMethod::Horizontal, FillOrigin::Right, 0.5f, {140, 100}, {90, 100}},
        {FillMethod::Horizontal, FillOrigin::Left, 1, {}, {}},
        {FillMethod::Vertical, FillOrigin::Bottom, 0.25f, {100, 60}, {100, 90}},
        {FillMethod::Vertical, FillOrigin::Top, 0.5f, {100, 140}, {100, 90}},
        {FillMethod::Radial360, FillOrigin::Top, 0, {}, {}},
        {FillMethod::Radial360, FillOrigin::Top, 0.25f, {125, 125}, {75, 125}},
        {FillMethod::Radial360, FillOrigin::Top, 0.5f, {125, 75}, {75, 75}},
        {FillMethod::Radial360, FillOrigin::Top, 1, {}, {}},
    };
    enum Kind { Colour, Raster, Vector };
    for (Kind kind : {Colour, Raster, Vector})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " method " << int(c.method)
                                              << " amount " << c.amount);
            Image* img = Square({1, 1, 1, 1});
            if (kind == Raster) {
                std::vector<uint8_t> white(16 * 4, 255);
                img->sprite = Sprite::FromPixels("white", 4, 4, white);
            }
            if (kind == Vector) img->sprite = GreenArt();
            img->type = ImageType::Filled;
            img->fillMethod = c.method;
            img->fillOrigin = c.origin;
            img->fillAmount = c.amount;
            const int channel = 1;  // green in every variant
            const render::Image f = Frame();
            EXPECT_NEAR(Count(f, channel), 10000 * c.amount, 10000 * 0.015 + 10);
            EXPECT_EQ(Count(f, channel, 0, 0, kSize, 49) + Count(f, channel, 0, 151, kSize, kSize),
                      0);
            if (c.amount > 0 && c.amount < 1) {
                EXPECT_GT(At(f, int(c.in.x), int(c.in.y))[channel], 200);
                EXPECT_LT(At(f, int(c.out.x), int(c.out.y))[channel], 50);
            }
            DestroyImmediate(&img->sceneObject());
        }
}

TEST_F(UiDrawTest, RasterFillCutsThePictureInsteadOfSqueezingIt) {
    Image* img = Square({1, 1, 1, 1});
    img->sprite = HalfAndHalf();
    img->type = ImageType::Filled;
    img->fillAmount = 0.5f;
    const render::Image f = Frame();
    // The visible left half is the picture's red half, right up to the cut.
    EXPECT_GT(At(f, 60, 100)[0], 200);
    EXPECT_GT(At(f, 92, 100)[0], 200);
    EXPECT_LT(At(f, 92, 100)[2], 60);
    EXPECT_EQ(Count(f, 2), 0);  // no blue anywhere
    // Unfilled, both halves show.
    img->type = ImageType::Simple;
    const render::Image full = Frame();
    EXPECT_GT(At(full, 140, 100)[2], 200);
}

TEST_F(UiDrawTest, GroupAlphaMultipliesDownTheTree) {
    SceneObject* outer = Element({200, 200});
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    SceneObject* inner = Element({200, 200}, outer);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Square({1, 1, 1, 1}, inner);
    Square({1, 1, 1, 1}, outer, {20, 20})
        ->sceneObject()
        .GetComponent<RectTransform>()
        ->SetAnchoredPosition({-80, -80});
    const render::Image f = Frame();
    EXPECT_NEAR(At(f, 100, 100)[0], 64, 3);  // 0.25 over black
    EXPECT_NEAR(At(f, 20, 20)[0], 128, 3);   // only the outer group
    // A disabled group does not count.
    inner->GetComponent<CanvasGroup>()->SetEnabled(false);
    EXPECT_NEAR(At(Frame(), 100, 100)[0], 128, 3);
}

TEST_F(UiDrawTest, MasksClipChildrenAndNestedMasksIntersect) {
    SceneObject* viewport = Element({100, 100});  // 50..150
    viewport->AddComponent<RectMask>();
    SceneObject* inner = Element({100, 100}, viewport, {30, 30});  // 80..180: clipped to 80..150
    Square({1, 1, 1, 1}, inner, {300, 300});
    const render::Image f = Frame();
    EXPECT_EQ(Count(f, 0), 100 * 100);  // only the viewport clips
    inner->AddComponent<RectMask>();
    EXPECT_EQ(Count(Frame(), 0), 70 * 70);  // 80..150 both ways
    viewport->GetComponent<RectMask>()->SetEnabled(false);
    EXPECT_EQ(Count(Frame(), 0), 100 * 100);  // 80..180
    // And after the masked subtree, drawing is unclipped again.
    Square({1, 1, 1, 1}, nullptr, {200, 200});
    EXPECT_EQ(Count(Frame(), 0), kSize * kSize);
}

TEST_F(UiDrawTest, InactiveObjectsAndDisabledGraphicsAreSkippedInHierarchyOrder) {
    Image* red = Square({1, 0, 0, 1});
    Image* green = Square({0, 1, 0, 1});  // later sibling: drawn on top
    render::Image f = Frame();
    EXPECT_GT(At(f, 100, 100)[1], 200);
    EXPECT_LT(At(f, 100, 100)[0], 50);
    green->sceneObject().SetActive(false);
    f = Frame();
    EXPECT_GT(At(f, 100, 100)[0], 200);
    red->SetEnabled(false);
    EXPECT_EQ(Count(Frame(), 0), 0);
    red->SetEnabled(true);
    red->sceneObject().SetAsLastSibling();
    green->sceneObject().SetActive(true);
    EXPECT_GT(At(Frame(), 100, 100)[0], 200);  // red moved last, so it is on top
}

TEST_F(UiDrawTest, TextInksInsideItsRectangleWhereAligned) {
    SceneObject* box = Element({180, 120});  // 10..190 × 40..160
    auto* label = box->AddComponent<Label>();
    label->text = "Hi";
    label->fontSize = 30;
    label->color = {1, 1, 1, 1};
    struct Case {
        TextAnchor anchor;
        bool left, top;  // expected side of the ink's centre
    } cases[] = {{TextAnchor::UpperLeft, true, true},
                 {TextAnchor::LowerRight, false, false},
                 {TextAnchor::UpperRight, false, true}};
    for (const Case& c : cases) {
        label->alignment = c.anchor;
        const render::Image f = Frame();
        int n = 0, outside = 0;
        double sx = 0, sy = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (At(f, x, y)[0] > 100) {
                    ++n;
                    sx += x, sy += y;
                    if (x < 10 || x >= 190 || y < 40 || y >= 160) ++outside;
                }
        ASSERT_GT(n, 40) << "the label drew nothing";
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(sx / n < 100, c.left);
        EXPECT_EQ(sy / n > 100, c.top);
    }
    // Wrapping makes it taller; measuring agrees with the layout.
    label->text = "many words that will not fit on one line";
    const float oneLine = label->PreferredWidth();
    EXPECT_GT(oneLine, 180);
    EXPECT_GT(label->PreferredHeight(), 2.5f * 30);
    label->bestFit = true;
    label->minFontSize = 4;
    label->wordWrap = false;
    Frame();
    EXPECT_LT(label->appliedFontSize(), 30 * 180 / oneLine + 1);
}

// The process-wide text scale: a label grows by it where its rectangle has room, gives way down
// to its own size where it has not (or further, to its minimum, with best fit), and says when even
// that overflows.
TEST_F(UiDrawTest, TheTextScaleGrowsLabelsOnlyAsFarAsTheirRectanglesAllow) {
    struct Case {
        const char* text;
        Vec2 box;
        bool bestFit;
        float lo, hi;  // the applied size, in units
        bool overflows;
    } cases[] = {
        {"Hi", {180, 120}, false, 38.5f, 39.5f, false},            // room for all of 1.3 × 30
        {"Hello", {180, 45}, false, 30.5f, 38.5f, false},          // the height stops it on the way
        {"A long caption", {120, 30}, false, 29.5f, 30.5f, true},  // own size, still too big
        {"A long caption", {120, 30}, true, 4.f, 29.f, false},     // best fit goes below it
        // A word wider than the box would fit only cut in two: that is no fit either.
        {"Wonderful", {100, 120}, false, 29.5f, 30.5f, true},
        {"Wonderful", {100, 120}, true, 4.f, 29.f, false},
    };
    SetTextScale(1.3f);
    for (const Case& c : cases) {
        SceneObject* box = Element(c.box);
        auto* label = box->AddComponent<Label>();
        label->text = c.text;
        label->fontSize = 30;
        label->bestFit = c.bestFit;
        label->minFontSize = 4;
        Frame();
        EXPECT_GE(label->appliedFontSize(), c.lo) << c.text;
        EXPECT_LE(label->appliedFontSize(), c.hi) << c.text;
        EXPECT_EQ(label->overflowed(), c.overflows) << c.text;
        DestroyImmediate(box);
    }
    SetTextScale(1);
    SceneObject* box = Element({180, 120});
    auto* label = box->AddComponent<Label>();
    label->text = "Hi";
    label->fontSize = 30;
    Frame();
    EXPECT_NEAR(label->appliedFontSize(), 30, 0.5f) << "back to its own size";
}

}  // namespace
}  // namespace hc::ui
