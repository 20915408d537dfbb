// Durability of what the player sets: a child process runs the engine on the real SQLite store,
// flips the sound, music and vibration switches and progress values through the game's own
// managers, reports each round of writes as it returns and waits for a go-ahead; the parent
// kills it (SIGKILL) right after a report, starts the managers again on the same directory and
// finds every reported value.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Core.h"
#include "engine/core/FrameDriver.h"
#include "engine/store/SettingsStore.h"
#include "game/framework/LocalStorage.h"
#include "game/scenes/LoadingScene.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "tests/support/TestPaths.h"

namespace hc::game {
namespace {

// What write i leaves in the store: the three switches follow i's bits, the mission id is i.
bool SoundAt(int i) {
    return i % 2 == 0;
}
bool MusicAt(int i) {
    return i % 3 != 0;
}
bool VibrateAt(int i) {
    return i % 5 != 0;
}

[[noreturn]] void Child(const std::filesystem::path& dir, int reportFd, int goFd) {
    auto store = SqliteStore::Open(dir);
    if (!store) _exit(3);
    Engine engine(EngineOptions{std::shared_ptr<SettingsStore>(std::move(store)), nullptr, 1, 60});
    engine.Service<AudioService>().UseSilentBackend();
    BuildPersistentManagers();
    SoundManager& sound = *SoundManager::instance;
    VibrationManager& vibration = *VibrationManager::instance;
    for (int i = 1;; ++i) {
        sound.IsSoundEnable(SoundAt(i));
        sound.IsMusicEnable(MusicAt(i));
        vibration.IsEnable(VibrateAt(i));
        LocalStorage::SetInt(LocalStorageKey::CurrentMissionID, i);
        // Every write above has returned: tell the parent, which may kill us from here on.
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
        char go = 0;
        if (read(goFd, &go, 1) != 1) _exit(5);
        engine.Step(1.0 / 60);
    }
}

TEST(SoundManagerKillTest, EveryReportedWriteSurvivesSigkill) {
    const auto dir =
        std::filesystem::path(hc::testing::BinaryDir()) / "kill-test" / std::to_string(getpid());
    std::filesystem::remove_all(dir);
    for (int killAfter : {1, 7, 40}) {
        int fds[2], goes[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(pipe(goes), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            close(goes[1]);
            Child(dir, fds[1], goes[0]);
        }
        close(fds[1]);
        close(goes[0]);
        int last = 0, got = 0;
        while (got < killAfter && read(fds[0], &last, sizeof last) == sizeof last) {
            if (++got < killAfter) {
                const char go = 1;
                if (write(goes[1], &go, 1) != 1) break;
            }
        }
        kill(pid, SIGKILL);  // the child's last round of writes has just returned
        close(goes[1]);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_EQ(got, killAfter) << "the child stopped reporting early";
        ASSERT_TRUE(WIFSIGNALED(status))
            << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        // A fresh start on the same data directory.
        auto store = SqliteStore::Open(dir);
        ASSERT_TRUE(store);
        const int mission = store->GetInt("CurrentMissionID", 0);
        ASSERT_EQ(mission, last);
        Engine engine(
            EngineOptions{std::shared_ptr<SettingsStore>(std::move(store)), nullptr, 1, 60});
        engine.Service<AudioService>().UseSilentBackend();
        BuildPersistentManagers();
        EXPECT_EQ(SoundManager::instance->IsSoundEnable(), SoundAt(last));
        EXPECT_EQ(SoundManager::instance->IsMusicEnable(), MusicAt(last));
        EXPECT_EQ(VibrationManager::instance->IsEnable(), VibrateAt(last));
        engine.Shutdown();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hc::game
