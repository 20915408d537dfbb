// A headless engine for the game's start-up, sound and screen tests: the harness with the silent
// audio output, a level list made in code, and the game's class-level state reset around each
// test (the event hub, the cached level list, the loading screen's target).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/fx/Fx.h"
#include "engine/services/Services.h"
#include "game/framework/Events.h"
#include "game/level/LevelManager.h"
#include "tests/support/Harness.h"

namespace hc::game::testing {

class GameTest : public hc::testing::HarnessTest {
protected:
    void SetUp() override {
        Events::ClearAll();
        silent = &h.engine.Service<AudioService>().UseSilentBackend();
        SetLevels(5);
        LoadingScreen::targetScene = "HomeDecor";
    }
    void TearDown() override {
        h.engine.Shutdown();
        Events::ClearAll();
        LevelManager::SetLevelCollectionData(nullptr);
        LoadingScreen::targetScene = "HomeDecor";
    }
    // Levels "1" … "n", all of the normal kind.
    void SetLevels(int n) {
        auto list = std::make_shared<LevelCollectionData>();
        for (int i = 1; i <= n; ++i) {
            auto d = std::make_shared<LevelData>();
            d->name = std::to_string(i);
            list->levelDatas.push_back(d);
        }
        LevelManager::SetLevelCollectionData(list);
    }
    void Complete(int level) {
        LevelManager::GetLevelCollectionData()->levelDatas[size_t(level - 1)]->Completed();
    }

    SilentAudioBackend* silent = nullptr;
};

}  // namespace hc::game::testing
