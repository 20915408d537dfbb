// The inputs kept under tests/data/fuzz: pictures and level files that once crashed, hung or
// blew up the importer or the parsers (and hostile shapes of the same kinds). Each goes through
// what its fuzz target does, and must come back with an answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/vector/VectorArt.h"
#include "game/content/LevelFormat.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFuzzData = fs::path(hc::testing::TestsDir()) / "data" / "fuzz";

std::vector<fs::path> Files(const char* folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(kFuzzData / folder)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FuzzRegression, KeptPicturesImportOrFailWithALine) {
    const auto files = Files("svg");
    ASSERT_FALSE(files.empty());
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        hc::LogCapture log;
        hc::vector::VectorArt art = hc::vector::VectorArt::FromFile(f.string());
        if (art.Ok()) {
            const double unit = std::max(art.ViewBox().Width(), art.ViewBox().Height()) / 36;
            for (int lod : {0, 4}) art.BuildMesh(hc::vector::ToleranceForLod(lod) * unit);
            art.BuildSilhouette(hc::vector::ToleranceForLod(0) * unit);
            art.HitTest({1, 1});
        } else {
            EXPECT_TRUE(log.Contains(f.filename().string(), hc::LogLevel::Warning));
        }
    }
}

TEST(FuzzRegression, KeptLevelFilesAreCheckedLineByLine) {
    const auto files = Files("level");
    ASSERT_FALSE(files.empty());
    const auto art = hc::content::ArtLocator::ForContent(kFuzzData);
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        hc::LogCapture quiet;
        const std::string name = "level/" + f.filename().string();
        const std::vector<std::string> problems =
            hc::content::ValidateLevelFile(kFuzzData, name, art, {false});
        // Every kept level file is broken, and says so in lines naming itself.
        ASSERT_FALSE(problems.empty());
        for (const std::string& p : problems) EXPECT_EQ(p.rfind(name + ": ", 0), 0u) << p;
        std::ifstream in(f);
        std::stringstream text;
        text << in.rdbuf();
        const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
        ASSERT_FALSE(j.is_discarded());
        std::string error;
        if (auto special = hc::content::ParseSpecialLevelContent(j, name, error))
            hc::content::ValidateSpecialLevelContent(*special, name, art, {false});
        if (auto list = hc::content::ParseLevelCollection(j, name, error))
            hc::content::ValidateLevelCollection(*list, name, art);
    }
}

}  // namespace
