// The shipped play scene on the headless engine with small levels made in code: a 540 × 960
// screen, the scene "Game" as the game builds it, levels loaded through the content loader by
// address (a loader kind that hands out the code-made levels), the silent audio output that
// records what is played, publisher services that record what they are sent, and fingers that
// tap and drag as a player's would.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/ContentLoader.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "game/content/LevelFormat.h"
#include "game/framework/Events.h"
#include "game/level/Boundary.h"
#include "game/level/CollectableItem.h"
#include "game/level/GameCamera.h"
#include "game/level/LevelContentBuilder.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelView.h"
#include "game/level/PinchZoom.h"
#include "game/scenes/GameScene.h"
#include "game/services/GameServices.h"
#include "tests/support/Harness.h"

namespace hc::testing {

// Remembers every call; no video is ever ready.
class RecordingServices : public PublisherServices {
public:
    struct Sent {
        std::string kind, name;
        int64_t mission = -1;
        EventParams params;
    };
    std::vector<Sent> sent;
    void StartServices(std::function<void()> onReady) override {
        if (onReady) onReady();
    }
    bool IsRewardedVideoReady() override { return false; }
    void ShowRewardedVideo(std::string_view, std::function<void(bool)> r) override { r(false); }
    void LogAttributionEvent(std::string_view name, const EventParams& p) override {
        sent.push_back({"attribution", std::string(name), -1, p});
    }
    void ReportMissionStarted(int64_t n, const EventParams& p) override {
        sent.push_back({"started", "", n, p});
    }
    void ReportMissionComplete(const EventParams& p) override {
        sent.push_back({"complete", "", -1, p});
    }
    void ReportMissionAbandoned(const EventParams& p) override {
        sent.push_back({"abandoned", "", -1, p});
    }
    ConsentState GetConsentState() override { return ConsentState::Unknown; }
    void OpenPrivacySettings() override {}
    std::vector<Sent> Of(const std::string& kind) const {
        std::vector<Sent> out;
        for (auto& s : sent)
            if (s.kind == kind) out.push_back(s);
        return out;
    }
};

inline content::PlacedArt Art(const char* art, Vec2 at, float scale, int order = 1) {
    content::PlacedArt p;
    p.art = art;
    p.position = at;
    p.scale = scale;
    p.sortingOrder = order;
    return p;
}

// Items of kinds "1" (an apple), "2" (a key, twice), on a plain background.
inline content::LevelContent SmallLevel() {
    content::LevelContent l;
    l.backgroundColor = Color(0.2f, 0.3f, 0.4f, 1);
    l.scaleLimit = 20;
    content::Layer bg;
    bg.name = "sky";
    content::Backdrop b;
    b.art = "emoji/2b1c.svg";
    b.size = {1024, 1024};
    bg.backdrop = b;
    l.layers.push_back(bg);
    l.itemSprites = {"emoji/1f34e.svg", "emoji/1f511.svg"};
    l.shadowSprites = {{"emoji/1f34e.svg", true}, {"emoji/1f511.svg", true}};
    l.items.push_back({"1", "", Art("emoji/1f34e.svg", {-150, 200}, 2)});
    l.items.push_back({"2", "", Art("emoji/1f511.svg", {120, -100}, 2)});
    l.items.push_back({"2", "", Art("emoji/1f511.svg", {200, 250}, 1.5f)});
    return l;
}

class LevelTest : public HarnessTest {
public:
    static constexpr const char* kCodeKind = "code-level";
    RecordingServices services;
    input::InputService& input = h.engine.Service<input::InputService>();
    ContentLoader& loader = h.engine.Service<ContentLoader>();
    std::filesystem::path root;
    std::map<std::string, content::LevelContent> levels;  // by address, read by the worker
    std::mutex levelsMutex;
    std::shared_ptr<game::LevelCollectionData> list = std::make_shared<game::LevelCollectionData>();
    // The level objects of the built scene.
    struct PlayScene {
        game::LevelCreator* driver = nullptr;
        game::GameCamera* camera = nullptr;
        game::Boundary* boundary = nullptr;
    } scene;
    SilentAudioBackend* audio = nullptr;

    void SetUp() override {
        game::Events::ClearAll();
        game::GameServices::Install(&services);
        audio = &h.engine.Service<AudioService>().UseSilentBackend();
        h.store->SetInt("IsShowTutorial", 1);  // the one-time overlay would cover the painting
        // A player who has seen the first-time tips: they would dim the HUD from the third level.
        for (const char* tip : {"IsTipHintShown", "IsTipQuestShown", "IsTipCompassShown"})
            h.store->SetInt(tip, 1);
        h.engine.Service<RenderService>().UseNull(540, 960);
        input.SetScreenSize({540, 960});
        root = std::filesystem::temp_directory_path() /
               ("hc-level-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root);
        std::ofstream(root / "code.json") << "{}";
        loader.SetContentRoot(root);
        loader.RegisterBuilder(
            kCodeKind, game::LevelContentBuilder::MakeBuilder(
                           loader,
                           [this](PrepareContext& ctx,
                                  std::string& error) -> std::optional<content::LevelContent> {
                               std::lock_guard lock(levelsMutex);
                               auto it = levels.find(ctx.address());
                               if (it == levels.end()) {
                                   error = ctx.address() + ": no such level";
                                   return std::nullopt;
                               }
                               return it->second;
                           }));
        game::LevelManager::SetLevelCollectionData(list);
    }
    void TearDown() override {
        h.engine.Shutdown();
        game::GameServices::Install(nullptr);
        game::LevelManager::SetLevelCollectionData(nullptr);
        game::Events::ClearAll();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    game::LevelDataPtr AddLevel(const std::string& name, content::LevelContent content,
                                game::LevelType type = game::LevelType::Normal) {
        {
            std::lock_guard lock(levelsMutex);
            levels["Level" + name] = std::move(content);
        }
        loader.catalogue().Add("Level" + name, kCodeKind, "code.json");
        auto d = std::make_shared<game::LevelData>();
        d->name = name;
        d->type = type;
        d->paintingID = name;
        list->levelDatas.push_back(d);
        return d;
    }
    // Builds the shipped play scene and waits for the current level's view.
    void StartPlay() {
        BuildScene();
        ASSERT_NE(scene.driver, nullptr);
        const bool loaded = WaitForLoad();
        std::string log;
        if (!loaded)
            for (auto& e : h.log.Entries()) log += e.message + "\n";
        ASSERT_TRUE(loaded) << "no level view:\n" << log;
        h.Step(2);
    }
    // Builds the shipped play scene; its driver starts the current level on its first frame.
    virtual void BuildScene() {
        game::BuildGameScene(h.engine.scenes().active());
        scene.driver = game::LevelCreator::instance.get();
        if (!scene.driver) return;
        scene.camera = scene.driver->gameCamera.get();
        scene.boundary = scene.driver->boundary.get();
    }
    // Steps frames until the driver's load has finished; the loader's worker runs in real time,
    // so each frame also gives it a moment.
    bool WaitForLoad(bool wantView = true) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            h.Step();
            if (Driver() && !Driver()->isLoading && (!wantView || View())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    game::LevelCreator* Driver() { return scene.driver; }
    game::LevelView* View() { return scene.driver ? scene.driver->levelView.get() : nullptr; }
    Camera& Cam() { return *scene.camera->GetCamera(); }
    std::vector<game::CollectableItem*> Items() {
        std::vector<game::CollectableItem*> out;
        game::LevelView* view = View();
        EXPECT_TRUE(view) << "no level view";
        if (view)
            for (auto& i : view->GetCollectableItems()) out.push_back(i.get());
        return out;
    }
    Vec2 ScreenOf(Vec3 world) { return Vec2(Cam().WorldToScreenPoint(world)); }

    void Press(int f, Vec2 p) {
        input.PressFinger(f, p);
        h.Step();
    }
    void Release(int f) {
        input.ReleaseFinger(f);
        h.Step();
    }
    void Tap(Vec2 p) {
        Press(0, p);
        Release(0);
    }
    // A tap and then enough time that the next tap is not part of a double tap.
    void TapAlone(Vec2 p) {
        Tap(p);
        h.StepSeconds(0.4);
    }
    // Pans until the item is near the screen's centre, then taps it.
    void FindItem(game::CollectableItem& item) {
        FindItemWith(item, [this](Vec2 at) { TapAlone(at); });
    }
    // Pans the item near the screen's centre, then touches it with `touch`.
    template <class Touch>
    void FindItemWith(game::CollectableItem& item, Touch touch) {
        for (int i = 0; i < 10; ++i) {
            const Vec2 at = ScreenOf(item.transform().position());
            if (at.x > 80 && at.x < 460 && at.y > 250 && at.y < 880) break;
            Drag(at, {270, 560});
        }
        touch(ScreenOf(item.transform().position()));
    }
    void Drag(Vec2 from, Vec2 to, int steps = 10) {
        from = glm::clamp(from, Vec2(5.f), Vec2(535, 955));
        const Vec2 d = glm::clamp(to - from, Vec2(-250, -450), Vec2(250, 450));
        Press(0, from);
        for (int i = 1; i <= steps; ++i) {
            input.MoveFinger(0, from + d * (float(i) / float(steps)));
            h.Step();
        }
        h.Step(5);
        Release(0);
        h.Step(3);
    }
    // Two fingers about `at`, from `spread` apart to `factor` times that in `frames` frames.
    void Pinch(Vec2 at, float factor, int frames, float spread = 100) {
        input.PressFinger(0, at - Vec2(spread / 2, 0));
        input.PressFinger(1, at + Vec2(spread / 2, 0));
        h.Step();
        for (int i = 1; i <= frames; ++i) {
            const float s = spread * (1 + (factor - 1) * float(i) / float(frames)) / 2;
            input.MoveFinger(0, at - Vec2(s, 0));
            input.MoveFinger(1, at + Vec2(s, 0));
            h.Step();
        }
        input.ReleaseFinger(0);
        input.ReleaseFinger(1);
        h.Step(2);
    }
};

}  // namespace hc::testing
