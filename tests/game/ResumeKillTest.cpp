// The built game killed (SIGKILL) while it plays, as a crash or a force-quit would end it: every
// find its log reported before the kill is found again at the next start, the cards keep their
// order, and finishing the level clears its record.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Core.h"
#include "engine/store/SettingsStore.h"
#include "game/level/LevelProgress.h"
#include "tests/support/TestPaths.h"

namespace hc::game {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The game running headless in a child process, its log read line by line.
class GameProcess {
public:
    explicit GameProcess(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDERR_FILENO);
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            const std::string exe = (fs::path(hc::testing::BinaryDir()) / "hidden-canvas").string();
            std::vector<char*> argv{const_cast<char*>(exe.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        fd_ = fds[0];
    }
    ~GameProcess() {
        Kill();
        if (fd_ >= 0) close(fd_);
    }
    bool started() const { return pid_ > 0 && fd_ >= 0; }

    // The next line of its log, or nullopt once `until` has passed or the log has ended.
    std::optional<std::string> NextLine(Clock::time_point until) {
        for (;;) {
            if (const size_t nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                lines.push_back(line);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0 || ended_) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, int(left)) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0)
                ended_ = true;
            else
                buffer_.append(chunk, size_t(n));
        }
    }
    // Reads until a line contains `text`; false when it does not come in `seconds`.
    bool WaitFor(const std::string& text, double seconds = 20) {
        const auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (auto line = NextLine(until))
            if (line->find(text) != std::string::npos) return true;
        return false;
    }
    // SIGKILL, then whatever the log had said before it.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        Drain();
    }
    // Waits for the process to end by itself; its exit code, or -1.
    int Wait(double seconds) {
        const auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (NextLine(until)) {
        }
        int status = 0;
        // Its log ends when it exits; still open at `until`, it is stuck.
        if (pid_ <= 0 || !ended_ || waitpid(pid_, &status, 0) != pid_) {
            Kill();
            return -1;
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> lines;

private:
    void Drain() {
        ended_ = false;
        while (NextLine(Clock::now() + std::chrono::milliseconds(200))) {
        }
    }
    pid_t pid_ = -1;
    int fd_ = -1;
    bool ended_ = false;
    std::string buffer_;
};

// The last find each level's log reported as stored: level address → finds.
std::map<std::string, int> ReportedFinds(const std::vector<std::string>& lines) {
    static const std::regex find(R"(Progress: (Level\d+) find (\d+) of \d+ stored)");
    std::map<std::string, int> last;
    std::smatch m;
    for (const std::string& line : lines)
        if (std::regex_search(line, m, find)) last[m[1]] = std::stoi(m[2]);
    return last;
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

struct Stored {
    bool completed = false;
    std::optional<LevelProgressRecord> record;
};

// What the data folder holds for a level, read with the game's own store.
Stored Read(const fs::path& dir, const std::string& address) {
    Stored s;
    auto store = SqliteStore::Open(dir);
    if (!store) return s;
    s.completed = store->GetInt(address + "_IsCompleted", 0) == 1;
    std::string why;
    if (store->HasKey(LevelProgress::Key(address)))
        s.record = LevelProgress::FromJson(store->GetString(LevelProgress::Key(address)), why);
    return s;
}

class ResumeKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(hc::testing::BinaryDir()) / "resume-kill" /
              (std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        if (!fs::exists(fs::path(hc::testing::BinaryDir()) / "hidden-canvas"))
            GTEST_SKIP() << "the game is not built";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::vector<std::string> Args(int levels) const {
        return {"--headless", "--autoplay", std::to_string(levels), "--data-dir", dir.string()};
    }
    fs::path dir;
    std::mt19937 random{std::random_device{}()};
};

TEST_F(ResumeKillTest, ThreeFindsOfEightSurviveAKillAndTheLevelGoesOnWithTheSameCards) {
    std::vector<int> foundBefore;
    std::vector<std::string> cardsBefore;
    {
        GameProcess game(Args(1));
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.WaitFor("Progress: Level1 find 3 of 8 stored"));
        // At a random moment after the third find's write.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 15000)(random)));
        game.Kill();
        const int reported = ReportedFinds(game.lines)["Level1"];
        const Stored s = Read(dir, "Level1");
        ASSERT_TRUE(s.record) << "no record of Level1 after the kill";
        EXPECT_FALSE(s.completed);
        // Each reported find is on disk; one more may have been written just before the kill.
        EXPECT_GE(int(s.record->found.size()), reported);
        EXPECT_LE(int(s.record->found.size()), reported + 1);
        foundBefore = s.record->found;
        cardsBefore = s.record->cards;
    }
    const std::string resumed =
        "Level1 resumed with " + std::to_string(foundBefore.size()) + " of 8 found";
    {
        // Started again, it comes back with those finds and the cards in their order.
        GameProcess game(Args(1));
        ASSERT_TRUE(game.WaitFor(resumed));
        ASSERT_TRUE(
            game.WaitFor("find " + std::to_string(foundBefore.size() + 1) + " of 8 stored"));
        game.Kill();
        const Stored s = Read(dir, "Level1");
        ASSERT_TRUE(s.record);
        EXPECT_EQ(s.record->cards, cardsBefore);
        ASSERT_GT(s.record->found.size(), foundBefore.size());
        EXPECT_EQ(std::vector<int>(s.record->found.begin(),
                                   s.record->found.begin() + long(foundBefore.size())),
                  foundBefore);
    }
    {
        // Played to the end, the level is complete and its record gone.
        GameProcess game(Args(1));
        EXPECT_EQ(game.Wait(60), 0);
        const Stored s = Read(dir, "Level1");
        EXPECT_TRUE(s.completed);
        EXPECT_FALSE(s.record);
    }
}

TEST_F(ResumeKillTest, FiveKillsAtRandomMomentsOfFiveLevelsLoseNoReportedFind) {
    int kills = 0, findsChecked = 0;
    for (int run = 0; run < 5; ++run) {
        GameProcess game(Args(5));
        ASSERT_TRUE(game.started());
        // Somewhere in the first second and a half of play after the level shows.
        ASSERT_TRUE(game.WaitFor("Scene 'Game' loaded"));
        const auto at = Clock::now() + std::chrono::milliseconds(
                                           std::uniform_int_distribution<int>(100, 1500)(random));
        while (game.NextLine(at)) {
        }
        game.Kill();
        ++kills;
        for (const auto& [address, finds] : ReportedFinds(game.lines)) {
            const Stored s = Read(dir, address);
            ++findsChecked;
            if (s.completed) continue;
            ASSERT_TRUE(s.record) << address << ": " << finds << " reported, nothing stored (run "
                                  << run << ")";
            EXPECT_GE(int(s.record->found.size()), finds) << address << " (run " << run << ")";
        }
    }
    EXPECT_EQ(kills, 5);
    EXPECT_GT(findsChecked, 0);
}

// The whole of one data folder carried to a fresh one through the executable's export and import:
// the same values, and play goes on in the same level with its finds.
TEST_F(ResumeKillTest, AnExportImportedIntoAFreshFolderPlaysOnFromTheSameLevel) {
    {
        GameProcess game(Args(3));
        ASSERT_TRUE(game.WaitFor("Progress: Level3 find 2 of"));
        game.Kill();
    }
    {
        auto store = SqliteStore::Open(dir);
        ASSERT_NE(store, nullptr);
        store->SetInt("hint_qty", 7);
        store->SetInt("isMusicOn", 0);
        store->SetInt("RoomDecorIndex", 1);
        store->SetString("RoomDecorSaveData", R"({"0":true,"1":false})");
        store->SetString("SaveGameQuestData", R"({"FindItem":3})");
    }
    const Stored before = Read(dir, "Level3");
    ASSERT_TRUE(before.record);
    const fs::path file = dir / "carried.json";
    const fs::path fresh = dir.string() + "-fresh";
    fs::remove_all(fresh);
    {
        GameProcess game({"--data-dir", dir.string(), "--export-progress", file.string()});
        EXPECT_EQ(game.Wait(10), 0);
    }
    {
        GameProcess game({"--data-dir", fresh.string(), "--import-progress", file.string()});
        EXPECT_EQ(game.Wait(10), 0);
        ASSERT_FALSE(game.lines.empty());
        EXPECT_NE(game.lines.back().find("Imported"), std::string::npos) << game.lines.back();
    }
    {
        auto a = SqliteStore::Open(dir);
        auto b = SqliteStore::Open(fresh);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->All(), b->All());
        // Two wins credited their coins (and the decoration scene may have spent some).
        EXPECT_GT(b->GetInt("RoomDecorCoin", -1), 0);
        EXPECT_EQ(b->GetInt("RoomDecorCoin", -1), a->GetInt("RoomDecorCoin", -2));
    }
    {
        // A returning player starts in the decoration scene; its play button leads to the level.
        GameProcess game({"--headless", "--autoplay", "1", "--data-dir", fresh.string()});
        EXPECT_TRUE(game.WaitFor("Level3 resumed with " +
                                 std::to_string(before.record->found.size()) + " of"));
    }
    // A damaged file says why in one line and leaves the folder as it was.
    Write(file,
          "{\"format\": \"hidden-canvas-progress\", \"version\": 1, \"values\": {\"hint_qty\"");
    const StoredValues kept = SqliteStore::Open(fresh)->All();
    {
        GameProcess game({"--data-dir", fresh.string(), "--import-progress", file.string()});
        EXPECT_EQ(game.Wait(10), 1);
        ASSERT_EQ(game.lines.size(), 1u);
        EXPECT_NE(game.lines[0].find("not valid JSON"), std::string::npos) << game.lines[0];
    }
    EXPECT_EQ(SqliteStore::Open(fresh)->All(), kept);
    fs::remove_all(fresh);
}

}  // namespace
}  // namespace hc::game
