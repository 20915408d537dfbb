// The autoplayer's routine. It never touches the level's state: every action is a simulated
// finger, so a run exercises the same paths as a player's hand.
#include "game/app/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/level/CollectableItem.h"
#include "game/level/GameCamera.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelView.h"
#include "game/framework/Button.h"
#include "game/screens/UiManager.h"

namespace hc::game {

namespace {

int exitCode = 1;
bool finished = false;

// Fingers the autoplayer uses, far from the ones a person at the window would have.
constexpr int kFingerA = 40, kFingerB = 41;
// An item is tapped once it measures this many pixels across on screen.
constexpr float kComfortablePixels = 60;
// Keep clear of the screen's edges and of the HUD strip at the bottom.
constexpr float kMarginFraction = 0.15f;
constexpr float kBottomFraction = 0.22f;

class Autoplayer : public Component {
public:
    AutoplayOptions options;

protected:
    void OnStart() override { StartRoutine(Run()); }

private:
    input::InputService& In() { return Engine::Current().Service<input::InputService>(); }
    Camera* Cam() {
        LevelCreator* d = LevelCreator::instance.get();
        return d && d->gameCamera ? d->gameCamera->GetCamera() : nullptr;
    }

    // A world point inside the item's exact hit area (its centre when that is inside).
    Vec3 TapPoint(CollectableItem& item) {
        auto* sel = item.selectable();
        Transform& t = item.transform();
        if (!sel || sel->hitArea.Contains(Vec2(0.f))) return t.position();
        const Rect b = sel->hitArea.LocalBounds();
        for (int ring = 1; ring <= 6; ++ring)
            for (int i = 0; i <= 2 * ring; ++i)
                for (int j = 0; j <= 2 * ring; ++j) {
                    const Vec2 p{b.x + b.width * (0.5f + float(i - ring) / float(2 * ring + 2)),
                                 b.y + b.height * (0.5f + float(j - ring) / float(2 * ring + 2))};
                    if (sel->hitArea.Contains(p)) return t.TransformPoint(Vec3(p, 0));
                }
        return t.position();
    }

    float OnScreenPixels(CollectableItem& item, Camera& cam) {
        auto* sel = item.selectable();
        Rect b = sel ? sel->hitArea.LocalBounds() : Rect{-10, -10, 20, 20};
        if (b.width <= 0) b = Rect{-10, -10, 20, 20};
        Transform& t = item.transform();
        const Vec3 a = cam.WorldToScreenPoint(t.TransformPoint(Vec3(b.min(), 0)));
        const Vec3 c = cam.WorldToScreenPoint(t.TransformPoint(Vec3(b.max(), 0)));
        return std::min(std::fabs(c.x - a.x), std::fabs(c.y - a.y));
    }

    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) co_await NextFrame();
    }

    Routine Run() {
        int completed = 0;
        double started = Engine::Current().time().time;
        auto timedOut = [&] {
            return Engine::Current().time().time - started > options.timeoutSeconds;
        };
        while (completed < options.levels && !timedOut()) {
            LevelCreator* d = LevelCreator::instance.get();
            LevelView* view = d ? d->levelView.get() : nullptr;
            Camera* cam = Cam();
            if (!d || !view || d->isLoading || !cam) {
                co_await Wait(0.2f);
                continue;
            }
            if (SceneObject* card = BlockingCard()) {
                // A card over the painting (the one-time guide): press its button.
                co_await Wait(0.5f);
                if (Button* b = card->GetComponentInChildren<Button>()) co_await TapControl(*b);
                continue;
            }
            if (view->startUI && view->startUI->activeSelf()) {
                // The player presses the start screen's play button.
                co_await Wait(0.5f);
                d->CompleteStartLevel();
                continue;
            }
            if (view->IsComplete) {
                ++completed;
                co_await Wait(LevelView::kWinEventDelay + 0.5f);
                if (completed < options.levels) d->LoadLevel(d->levelData);
                continue;
            }
            CollectableItem* next = nullptr;
            for (auto& item : view->GetCollectableItems())
                if (item && !item->IsFound() && item->sceneObject().activeInHierarchy() &&
                    item->selectable() && item->selectable()->enabled()) {
                    next = item.get();
                    break;
                }
            if (!next) {
                co_await Wait(0.2f);
                continue;
            }
            const Vec2 screen = In().screenSize();
            const Vec2 centre{screen.x * 0.5f, screen.y * (0.5f + kBottomFraction * 0.5f)};
            const Vec3 point = TapPoint(*next);
            const Vec2 at = Vec2(cam->WorldToScreenPoint(point));
            const bool inside =
                at.x > screen.x * kMarginFraction && at.x < screen.x * (1 - kMarginFraction) &&
                at.y > screen.y * kBottomFraction && at.y < screen.y * (1 - kMarginFraction);
            if (!inside) {
                co_await Drag(at, centre, screen);
                continue;
            }
            if (OnScreenPixels(*next, *cam) < kComfortablePixels &&
                view->transform().localScale().x < view->scaleLimit * 0.99f) {
                co_await Pinch(at, screen);
                continue;
            }
            if (!d->canTap) {
                co_await Wait(0.3f);
                continue;
            }
            In().PressFinger(kFingerA, at);
            co_await NextFrame();
            In().ReleaseFinger(kFingerA);
            // Past the multi-tap interval, so the next tap is a tap of its own.
            co_await Wait(0.45f);
        }
        finished = true;
        exitCode = completed >= options.levels ? 0 : 1;
        if (exitCode != 0) Log::Error("Autoplay gave up before completing its levels");
        if (options.quitWhenDone) Engine::Current().RequestQuit();
    }

    // The screen's overlay card that takes the player's taps, when one is up.
    static SceneObject* BlockingCard() {
        UiManager* ui = UiManager::instance.get();
        SceneObject* card = ui ? ui->tutorial.get() : nullptr;
        return card && card->activeInHierarchy() ? card : nullptr;
    }

    // A tap in the middle of an on-screen control (overlay canvases are laid out in pixels).
    Routine TapControl(Component& control) {
        auto* rect = control.sceneObject().GetComponent<RectTransform>();
        if (!rect) co_return;
        const auto corners = rect->GetWorldCorners();
        const Vec2 at = (Vec2(corners[0]) + Vec2(corners[2])) * 0.5f;
        In().PressFinger(kFingerA, at);
        co_await NextFrame();
        In().ReleaseFinger(kFingerA);
        co_await Frames(3);
    }

    // One finger moving the painting by `to - from`, pressed and lifted around the middle of the
    // free part of the screen (never on the HUD), held still before it lifts so no glide follows.
    Routine Drag(Vec2 from, Vec2 to, Vec2 screen) {
        const Vec2 middle{screen.x * 0.5f, screen.y * (0.5f + kBottomFraction * 0.5f)};
        const Vec2 delta = glm::clamp(to - from, -screen * 0.35f, screen * 0.35f);
        const Vec2 start = middle - delta * 0.5f;
        In().PressFinger(kFingerA, start);
        co_await NextFrame();
        constexpr int kSteps = 12;
        for (int i = 1; i <= kSteps; ++i) {
            In().MoveFinger(kFingerA, start + delta * (float(i) / kSteps));
            co_await NextFrame();
        }
        co_await Frames(6);
        In().ReleaseFinger(kFingerA);
        co_await Frames(4);
    }

    // Two fingers about `at`, spreading to twice their distance.
    Routine Pinch(Vec2 at, Vec2 screen) {
        const float spread = std::min(screen.x, screen.y) * 0.1f;
        In().PressFinger(kFingerA, at - Vec2(spread, 0));
        In().PressFinger(kFingerB, at + Vec2(spread, 0));
        co_await NextFrame();
        constexpr int kSteps = 15;
        for (int i = 1; i <= kSteps; ++i) {
            const float s = spread * (1 + float(i) / kSteps);
            In().MoveFinger(kFingerA, at - Vec2(s, 0));
            In().MoveFinger(kFingerB, at + Vec2(s, 0));
            co_await NextFrame();
        }
        In().ReleaseFinger(kFingerA);
        In().ReleaseFinger(kFingerB);
        co_await Frames(4);
    }
};

}  // namespace

void StartAutoplay(Engine& engine, AutoplayOptions options) {
    exitCode = 1;
    finished = false;
    SceneObject* o = engine.scenes().persistent().CreateObject("Autoplay");
    o->AddComponent<Autoplayer>()->options = options;
}

int AutoplayExitCode() {
    return exitCode;
}
bool AutoplayFinished() {
    return finished;
}

}  // namespace hc::game
