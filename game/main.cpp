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
#include "game/Autoplay.h"
#include "game/app/CommandLine.h"
#include "game/app/GameInfo.h"
#include "game/content/ContentPaths.h"
#include "game/framework/ProgressTransfer.h"
#include "game/scenes/Scenes.h"

int main(int argc, char** argv) {
    using namespace hc;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const game::CommandLine cl = game::CommandLine::Parse(args, error);
    if (!error.empty()) {
        std::fprintf(stderr, "hidden-canvas: %s\n\n%s", error.c_str(),
                     game::CommandLine::Usage().c_str());
        return 2;
    }
    if (cl.help) {
        std::printf("%s %s\n\n%s", game::kGameTitle, game::GameVersion(),
                    game::CommandLine::Usage().c_str());
        return 0;
    }

    const std::filesystem::path dataDir =
        cl.dataDir.empty() ? DefaultDataDirectory() : std::filesystem::path(cl.dataDir);
    std::shared_ptr<SettingsStore> store = SqliteStore::Open(dataDir);
    if (!cl.exportProgress.empty() || !cl.importProgress.empty()) {
        if (!store) {
            std::fprintf(stderr, "hidden-canvas: the settings store in %s could not be opened\n",
                         dataDir.string().c_str());
            return 1;
        }
        std::string message;
        const bool ok = cl.exportProgress.empty()
                            ? game::ProgressTransfer::Import(*store, cl.importProgress, message)
                            : game::ProgressTransfer::Export(*store, cl.exportProgress,
                                                             game::GameVersion(), message);
        std::fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "hidden-canvas: ", message.c_str());
        return ok ? 0 : 1;
    }
    if (!store) {
        Log::Error("Progress cannot be saved this run: the settings store in " + dataDir.string() +
                   " could not be opened");
        store = std::make_shared<MemoryStore>();
    }

    // --today: the device's time of day on the chosen date, so the daily quests roll by it.
    std::shared_ptr<Clock> clock;
    if (cl.today) clock = ShiftedClock::OnDate(std::make_shared<SystemClock>(), *cl.today);
    Engine engine(EngineOptions{store, clock, cl.seed, 60});
    std::string contentError;
    const auto contentDir = content::FindContentDir(cl.contentDir, contentError);
    if (!contentDir) {
        std::fprintf(stderr, "hidden-canvas: %s\n", contentError.c_str());
        return 1;
    }
    content::UseContentDir(engine, *contentDir);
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

    // A screenshot run draws every frame it is asked for.
    if (!cl.screenshot.empty() || cl.drawEveryFrame) render.redrawOnChange = false;
    render.useTileCache = cl.paintingCache;
    if (cl.stats) render.SetStatsLogging(true);

    game::RegisterScenes(engine);
    engine.scenes().Load(game::kLoadingScene);
    // The autoplayer plays as a player would, through simulated fingers only.
    if (cl.autoplay > 0) game::StartAutoplay(engine, {int(cl.autoplay), 900.f, true});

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
        if (cl.autoplay > 0) {
            driver.RunUntil([&] { return engine.quitRequested(); },
                            cl.frames >= 0 ? cl.frames : 10'000'000);
            if (!cl.screenshot.empty() && !render.Screenshot(cl.screenshot)) return 1;
            return game::AutoplayExitCode();
        }
        driver.Run(cl.frames >= 0 ? cl.frames : (cl.script.empty() ? 1 : kLongestScriptFrames));
        if (!cl.screenshot.empty() && !render.Screenshot(cl.screenshot)) return 1;
        return 0;
    }
    RealTimeDriver driver(engine);
    // Once the screen has held still for half a second, a few frames a second keep game time
    // going; any input wakes the next frame at once.
    if (render.redrawOnChange) {
        driver.resting = [&render] { return render.quietPasses() >= 30; };
        driver.wait = [&render](double seconds) { render.WaitForEvents(seconds); };
    }
    driver.Run(cl.frames < 0 ? 0 : cl.frames);
    return cl.autoplay > 0 ? game::AutoplayExitCode() : 0;
}
