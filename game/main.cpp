// hidden-canvas: the desktop build's entry point.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/FrameDriver.h"
#include "engine/store/SettingsStore.h"
#include "game/app/CommandLine.h"
#include "game/app/GameInfo.h"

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
    if (cl.headless || !cl.screenshot.empty()) {
        FixedStepDriver driver(engine);
        driver.Run(cl.frames < 0 ? 1 : cl.frames);
        return 0;
    }
    RealTimeDriver driver(engine);
    driver.Run(cl.frames < 0 ? 0 : cl.frames);
    return 0;
}
