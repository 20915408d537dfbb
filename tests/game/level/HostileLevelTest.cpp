// Broken and hostile copies of a shipped level: the content checker lists every fault of the
// file, and the game's loader refuses exactly those levels with its load-failure path, since
// both run the same checks and the same picture importer.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/BuildPaths.h"
#include "game/content/LevelFormat.h"
#include "tests/game/level/LevelFixture.h"

using namespace hc;
using namespace hc::game;
using namespace hc::testing;
using nlohmann::json;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

const char* kLevelFile = "levels/Level1.json";

// Ten <use> of the level below, nine levels deep: a billion squares from a 2 KB file.
std::string UseBomb() {
    std::string s =
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 36 36'><defs>"
        "<rect id='l0' width='1' height='1'/>";
    for (int level = 1; level <= 9; ++level) {
        s += "<g id='l" + std::to_string(level) + "'>";
        for (int k = 0; k < 10; ++k) s += "<use href='#l" + std::to_string(level - 1) + "'/>";
        s += "</g>";
    }
    return s + "</defs><use href='#l9'/></svg>";
}

struct Hostile {
    const char* name;
    std::function<void(json&, const fs::path& root)> mutate;
    size_t count;                    // lines the checker gives
    std::vector<std::string> lines;  // some of them, in order (substrings)
    std::string gameSays = {};       // in the game's load failure line, when not lines[0]
};

class HostileLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        copy = root / "content";
        const fs::path shipped = fs::path(hc::SourceDir()) / "content";
        fs::create_directories(copy / "levels");
        fs::copy(shipped / "catalogue.json", copy / "catalogue.json");
        fs::copy(shipped / "art", copy / "art", fs::copy_options::recursive);
        original = json::parse(std::ifstream(shipped / kLevelFile));
        loader.SetContentRoot(copy);
        loader.catalogue().Add("Level1", "level", kLevelFile);
        LevelContentBuilder::Register(loader);
    }
    std::vector<std::string> Check() {
        return content::ValidateLevelFile(copy, kLevelFile, content::ArtLocator::ForContent(copy));
    }
    // Loads the level through the shipped scene's driver; true when it was refused with the
    // load-failure popup and no level view.
    bool Refused(LevelDataPtr level) {
        std::vector<LevelDataPtr> failed;
        Driver()->screens.showLoadFailed = [&](LevelDataPtr d) { failed.push_back(d); };
        Driver()->LoadLevel(level);
        EXPECT_TRUE(WaitForLoad(false));
        return View() == nullptr && failed.size() == 1 && failed[0] == level;
    }
    fs::path copy;
    json original;
};

TEST_F(HostileLevelTest, TheCheckerListsEveryFaultAndTheGameRefusesWhatItRejects) {
    const Hostile cases[] = {
        {"no items",
         [](json& j, const fs::path&) { j["items"] = json::array(); },
         8,  // and no item of each of the five kinds, and both tutorial indices
         {"items: no hidden items", "items: no hidden item of kind 1",
          "tutorial.firstItem: 0 is not an item index"}},
        {"tutorial indices out of range",
         [](json& j, const fs::path&) {
             j["tutorial"]["firstItem"] = -1;
             j["tutorial"]["secondItem"] = 99999;
         },
         2,
         {"tutorial.firstItem: -1 is not an item index",
          "tutorial.secondItem: 99999 is not an item index"}},
        {"an absurd backdrop size",
         [](json& j, const fs::path&) {
             j["layers"][0]["backdrop"]["size"] = {1e308, 1024};
         },
         1,
         {"layers[0].backdrop.size[0]: should be a number within 32-bit range"}},
        {"a huge but finite size",
         [](json& j, const fs::path&) {
             j["layers"][0]["backdrop"]["size"] = {1e30, 1024};
         },
         1,
         {"layers[0].backdrop.size: should be positive and at most 102400"}},
        {"three structural faults",
         [](json& j, const fs::path&) {
             j["scaleLimit"] = "big";
             j["items"][0]["position"] = "here";
             j["tutorial"]["handClick"] = 7;
         },
         3,
         {"scaleLimit: should be a number", "items[0].position: should be an array",
          "tutorial.handClick: should be a string"}},
        {"a picture over the importer's budget",
         [](json& j, const fs::path& root) {
             std::ofstream(root / "art/levels/Level1/bomb.svg") << UseBomb();
             j["layers"][0]["backdrop"]["art"] = "art/levels/Level1/bomb.svg";
         },
         1,
         {"layers[0].backdrop.art: art file \"art/levels/Level1/bomb.svg\" does not import: "
          "<rect id=\"l0\">: more than 100000 elements once every <use> is expanded "
          "(expansion budget)"},
         "picture 'art/levels/Level1/bomb.svg' cannot be read: <rect id=\"l0\">: more than "
         "100000 elements once every <use> is expanded (expansion budget)"},
    };
    auto level = AddLevel("1", SmallLevel());  // the record; its content is the file
    loader.catalogue().Add("Level1", "level", kLevelFile);
    std::ofstream(copy / kLevelFile) << original.dump();
    ASSERT_THAT(Check(), ::testing::IsEmpty());
    StartPlay();
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        json j = original;
        c.mutate(j, copy);
        std::ofstream(copy / kLevelFile) << j.dump();
        const std::vector<std::string> lines = Check();
        ASSERT_EQ(lines.size(), c.count) << ::testing::PrintToString(lines);
        for (const std::string& line : lines)
            EXPECT_THAT(line, ::testing::StartsWith(std::string(kLevelFile) + ": "));
        size_t at = 0;
        for (const std::string& want : c.lines) {
            while (at < lines.size() && lines[at].find(want) == std::string::npos) ++at;
            EXPECT_LT(at, lines.size()) << "no line with " << want << " in order";
        }
        h.log.Clear();
        EXPECT_TRUE(Refused(level));
        const std::string said = c.gameSays.empty() ? c.lines[0] : c.gameSays;
        EXPECT_TRUE(
            h.log.Contains("Content load 'Level1' failed: " + std::string(kLevelFile) + ": " + said,
                           LogLevel::Error));
    }
    // The unbroken file plays again.
    std::ofstream(copy / kLevelFile) << original.dump();
    Driver()->LoadLevel(level);
    ASSERT_TRUE(WaitForLoad());
    EXPECT_GT(View()->GetItemCount(), 0);
}

TEST_F(HostileLevelTest, ALevelFileThatIsAFolderIsSaidSo) {
    fs::create_directories(copy / kLevelFile);
    EXPECT_THAT(Check(), ::testing::ElementsAre(std::string(kLevelFile) +
                                                ": (file): is a folder, not a file"));
}

}  // namespace
