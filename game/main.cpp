// hidden-canvas: the desktop build's entry point.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/FrameDriver.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/services/Services.h"
#include "engine/store/SettingsStore.h"
#include "game/app/CommandLine.h"
#include "game/app/GameInfo.h"

namespace {

// Stands in for the game's scenes until they exist: a background and a few emoji of very
// different sizes on a 1024 × 1024 painting, so the window and screenshots show the renderer.
void BuildShowcase(hc::Scene& scene) {
    using namespace hc;
    SceneObject* camObject = scene.CreateObject("Main Camera");
    camObject->transform().SetPosition({512, 512, -10});
    Camera* cam = camObject->AddComponent<Camera>();
    cam->tag = kMainCameraTag;
    cam->orthographicSize = 512;
    cam->backgroundColor = Color::FromHex(0xf3ead8);

    struct Placed {
        const char* code;
        float x, y, scale, degrees;
    };
    const Placed items[] = {
        {"1f333", 300, 640, 9, 0},   {"1f3e0", 690, 560, 7, 0},    {"1f308", 420, 840, 9, 0},
        {"1f98b", 730, 800, 2, -20}, {"1f344", 380, 380, 1.5f, 10}, {"1f34e", 640, 330, 1, 0},
        {"1f41d", 560, 700, 0.4f, 30}, {"1f31f", 320, 200, 3, 15},  {"1f50d", 700, 170, 4, -30},
        {"1f3a8", 512, 120, 0.15f, 0},
    };
    int order = 0;
    for (const Placed& p : items) {
        const std::string file = std::string(HC_ART_DIR) + "/@twemoji/svg/" + p.code + ".svg";
        auto art = std::make_shared<vector::VectorArt>(vector::VectorArt::FromFile(file));
        if (!art->Ok()) continue;  // the importer has said why
        SceneObject* o = scene.CreateObject(p.code);
        o->transform().SetPosition({p.x, p.y, 0});
        o->transform().SetLocalEulerAngles({0, 0, p.degrees});
        o->transform().SetLocalScale({p.scale, p.scale, 1});
        VectorRenderer* r = o->AddComponent<VectorRenderer>();
        r->art = std::move(art);
        r->sortingOrder = order++;
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace hc;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const game::CommandLine cl = game::CommandLine::Parse(args, error);
    if (!error.empty()) {
        std::fprintf(stderr, "hidden-canvas: %s\n\n%s", error.c_str(), game::CommandLine::Usage().c_str());
        return 2;
    }
    if (cl.help) {
        std::printf("%s %s\n\n%s", game::kGameTitle, game::GameVersion(), game::CommandLine::Usage().c_str());
        return 0;
    }

    const std::filesystem::path dataDir =
        cl.dataDir.empty() ? DefaultDataDirectory() : std::filesystem::path(cl.dataDir);
    std::shared_ptr<SettingsStore> store = SqliteStore::Open(dataDir);
    if (!store) {
        Log::Error("Progress cannot be saved this run: the settings store in " + dataDir.string() +
                   " could not be opened");
        store = std::make_shared<MemoryStore>();
    }

    Engine engine(EngineOptions{store, nullptr, cl.seed, 60});
    // Outside services: events go to events.jsonl beside the settings; the launch intent's
    // extras come from the command line.
    auto& publisher = engine.Service<LocalPublisherServices>();
    publisher.SetDataDirectory(dataDir);
    publisher.SetAdsMode(ParseAdsMode(cl.ads).value_or(AdsMode::Simulate));
    engine.Service<PlatformBridge>().intent().SetExtras(cl.intent);

    RenderService& render = engine.Service<RenderService>();
    const bool windowed = !cl.headless && cl.screenshot.empty();
    if (!cl.screenshot.empty()) {
        if (!render.UseOffscreen(cl.windowWidth, cl.windowHeight, 4)) {
            std::fprintf(stderr, "hidden-canvas: no offscreen renderer here, so no screenshot\n");
            return 1;
        }
    } else if (windowed) {
        render::WindowOptions window;
        window.title = game::kGameTitle;
        window.width = cl.windowWidth;
        window.height = cl.windowHeight;
        if (!render.UseWindow(window)) {
            std::fprintf(stderr, "hidden-canvas: cannot open a window (try --headless)\n");
            return 1;
        }
    }

    // The game's scenes register themselves here once they exist; until then, the showcase.
    if (!engine.scenes().IsRegistered("Loading")) engine.scenes().Register("Showcase", BuildShowcase);
    engine.scenes().Load(engine.scenes().IsRegistered("Loading") ? "Loading" : "Showcase");

    if (!cl.script.empty()) {
        std::string scriptError;
        // Headless, the run ends with the script; in a window the player closes it.
        if (!input::RunScriptFile(engine, cl.script, scriptError, !windowed)) {
            std::fprintf(stderr, "hidden-canvas: %s\n", scriptError.c_str());
            return 2;
        }
    }

    if (!windowed) {
        // Without --frames a headless run is one frame, or as long as its script lasts (at most
        // an hour of game time).
        constexpr int64_t kLongestScriptFrames = 60 * 60 * 60;
        FixedStepDriver driver(engine);
        driver.Run(cl.frames >= 0 ? cl.frames : (cl.script.empty() ? 1 : kLongestScriptFrames));
        if (!cl.screenshot.empty() && !render.Screenshot(cl.screenshot)) return 1;
        return 0;
    }
    RealTimeDriver driver(engine);
    driver.Run(cl.frames < 0 ? 0 : cl.frames);
    return 0;
}
