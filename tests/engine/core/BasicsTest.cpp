// Transforms, layout rectangles, random numbers and the calendar.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/Harness.h"

using namespace hc;
using namespace hc::testing;

namespace {

TEST(MathTest, EulerAnglesRoundTripThroughQuaternions) {
    const Vec3 cases[] = {{0, 0, 90}, {30, 45, 60}, {0, 180, 0}, {10, 350, 270}, {0, 0, 0}};
    for (const Vec3& e : cases) {
        const Quat q = QuatFromEuler(e);
        const Quat back = QuatFromEuler(EulerFromQuat(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-5) << e.x << "," << e.y << "," << e.z;
    }
    EXPECT_NEAR(EulerFromQuat(QuatFromEuler({0, 0, 90})).z, 90.f, 1e-4);
    const Vec3 rotated = glm::mat3_cast(QuatFromEuler({0, 0, 90})) * Vec3(1, 0, 0);
    EXPECT_NEAR(rotated.y, 1.f, 1e-6);
}

TEST_F(HarnessTest, WorldValuesComposeThroughTheHierarchy) {
    SceneObject* p = h.Make("p");
    p->transform().SetLocalPosition({100, 0, 0});
    p->transform().SetLocalEulerAngles({0, 0, 90});
    p->transform().SetLocalScale({2, 2, 1});
    SceneObject* c = h.Make("c", p);
    c->transform().SetLocalPosition({10, 0, 0});
    const Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 100.f, 1e-4);
    EXPECT_NEAR(w.y, 20.f, 1e-4);
    c->transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(c->transform().position().x, 0.f, 1e-4);
    EXPECT_NEAR(p->transform().InverseTransformPoint(p->transform().TransformPoint({3, 4, 0})).y,
                4.f, 1e-4);
    EXPECT_NEAR(c->transform().eulerAngles().z, 90.f, 1e-3);
}

TEST_F(HarnessTest, RectTransformPlacesItsRectangleByAnchorsPivotAndSize) {
    SceneObject* canvas = h.Make("canvas");
    auto* root = canvas->AddComponent<RectTransform>();
    root->sizeDelta = {1080, 1920};
    SceneObject* el = h.Make("el", canvas);
    auto* r = el->AddComponent<RectTransform>();
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        Rect expectRect;  // in the element's local space
        Vec3 expectLocal;
    };
    const Case cases[] = {
        {{0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {-100, -50, 200, 100},
         {0, 0, 0}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {0, 0, 200, 100}, {-530, -940, 0}},
        {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 100}, {-200, -100, 200, 100}, {540, 960, 0}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {-520, -940, 1040, 1880}, {0, 0, 0}},
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 300}, {-540, -300, 1080, 300}, {0, 950, 0}},
    };
    for (const Case& c : cases) {
        r->SetAnchors(c.anchorMin, c.anchorMax);
        r->pivot = c.pivot;
        r->SetAnchoredPosition(c.pos);
        r->sizeDelta = c.size;
        EXPECT_EQ(r->rect(), c.expectRect);
        const Vec3 lp = el->transform().localPosition();
        EXPECT_NEAR(lp.x, c.expectLocal.x, 1e-3);
        EXPECT_NEAR(lp.y, c.expectLocal.y, 1e-3);
    }
    // Offsets move edges; corners come out in world space.
    r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r->pivot = {0.5f, 0.5f};
    r->SetAnchoredPosition({0, 0});
    r->sizeDelta = {100, 100};
    r->SetOffsetMax({150, 50});
    EXPECT_EQ(r->sizeDelta, Vec2(200, 100));
    EXPECT_EQ(r->anchoredPosition(), Vec2(50, 0));
    canvas->transform().SetLocalPosition({1000, 0, 0});
    const auto corners = r->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 950.f, 1e-3);
    EXPECT_NEAR(corners[2].x, 1150.f, 1e-3);
    EXPECT_NEAR(corners[2].y, 50.f, 1e-3);
    // Writing the local position writes the anchored position.
    el->transform().SetLocalPosition({5, 6, 7});
    EXPECT_EQ(r->anchoredPosition3D, Vec3(5, 6, 7));
}

TEST(RandomTest, RangesStayInBoundsAndTheSameSeedRepeats) {
    Random a(42), b(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.Range(3, 7);
        EXPECT_EQ(x, b.Range(3, 7));
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 7);
        seen.insert(x);
        const int y = a.RangeInclusive(-2, 2);
        b.RangeInclusive(-2, 2);
        EXPECT_GE(y, -2);
        EXPECT_LE(y, 2);
        const float f = a.Range(1.5f, 2.5f);
        b.Range(1.5f, 2.5f);
        EXPECT_GE(f, 1.5f);
        EXPECT_LE(f, 2.5f);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(a.Range(5, 5), 5);  // an empty range gives its lower end
    EXPECT_EQ(a.RangeInclusive(9, 9), 9);
    Random c(43);
    EXPECT_NE(Random(42).NextU32(), c.NextU32());
}

TEST(ClockTest, LocalMidnightFollowsTheTimeZone) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    struct Case {
        const char* tz;
        int64_t now;
        int64_t midnight;
        LocalDate date;
    };
    // 2026-03-14 12:00 UTC; in Tokyo it is 21:00 the same day, in Honolulu 02:00 the same day;
    // 2026-03-14 23:30 UTC is already the 15th in Tokyo.
    const Case cases[] = {
        {"UTC", 1773489600, 1773446400, {2026, 3, 14}},
        {"Asia/Tokyo", 1773489600, 1773446400 - 9 * 3600, {2026, 3, 14}},
        {"Pacific/Honolulu", 1773489600, 1773446400 + 10 * 3600, {2026, 3, 14}},
        {"Asia/Tokyo", 1773531000, 1773532800 - 9 * 3600, {2026, 3, 15}},
    };
    for (const Case& c : cases) {
        setenv("TZ", c.tz, 1);
        tzset();
        FixedClock clock(c.now);
        EXPECT_EQ(clock.LocalMidnightUnix(), c.midnight) << c.tz;
        EXPECT_EQ(clock.Today(), c.date) << c.tz;
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(HarnessTest, TimeAdvancesScaledAndUnscaledAndCountsFrames) {
    h.engine.time().timeScale = 2;
    h.Step(30);
    EXPECT_EQ(h.engine.time().frameCount, 30);
    EXPECT_NEAR(h.engine.time().unscaledTime, 0.5, 1e-6);
    EXPECT_NEAR(h.engine.time().time, 1.0, 1e-6);
    h.engine.Step(5.0);  // a long stall is clipped
    EXPECT_NEAR(h.engine.time().unscaledDeltaTime, h.engine.time().maximumDeltaTime, 1e-6);
}

}  // namespace

namespace {

// While the screen rests, the real-time driver sleeps through the waiter (which input may cut
// short) at the resting rate; while it moves, it sleeps to the full frame rate on its own.
TEST(RealTimeDriverTest, ARestingScreenTicksAtTheRestingRateThroughTheWaiter) {
    Engine engine{EngineOptions{std::make_shared<MemoryStore>(), nullptr, 1, 60}};
    RealTimeDriver driver(engine);
    std::vector<double> waits;
    bool rest = false;
    driver.resting = [&] { return rest; };
    driver.wait = [&](double seconds) {
        waits.push_back(seconds);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    };
    driver.Run(3);
    EXPECT_TRUE(waits.empty());
    rest = true;
    driver.Run(3);
    ASSERT_EQ(waits.size(), 3u);
    for (double w : waits) EXPECT_LE(w, 1.0 / driver.restingFrameRate + 1e-6);
    // A frame's own work takes far less than the gap between a sixtieth and a twentieth.
    EXPECT_GT(*std::max_element(waits.begin(), waits.end()), 1.0 / 60);
    EXPECT_EQ(engine.time().frameCount, 6);
    // The game clock kept up with the waits: two twentieths of a second in the resting steps after
    // the first.
    EXPECT_GT(engine.time().unscaledTime, 0.13);
}

}  // namespace
