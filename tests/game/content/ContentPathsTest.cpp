// Finding the content folder: an explicit folder wins (and must be one), then the build's copy
// beside the executable, then the source tree's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/content/ContentPaths.h"

namespace fs = std::filesystem;
using hc::content::FindContentDir;

namespace {

// Three candidate folders, each holding a catalogue.json. That file is what makes a folder count,
// so a test takes a candidate out of the running by removing the file alone.
class ContentPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time apart. Clearing first removes
        // what an earlier run with the same id may have left.
        root_ = fs::temp_directory_path() / ("hc-content-paths-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "build/content");
        fs::create_directories(root_ / "source/content");
        fs::create_directories(root_ / "mine");
        for (const char* d : {"build/content", "source/content", "mine"})
            std::ofstream(root_ / d / "catalogue.json") << "{}";
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(ContentPathsTest, OrderOfChoice) {
    std::string error;
    // All the candidates are valid at this point, so the result shows precedence. The empty first
    // argument means that no folder was asked for.
    EXPECT_EQ(FindContentDir("", root_ / "build", root_ / "source/content", error),
              root_ / "build/content");
    EXPECT_EQ(
        FindContentDir((root_ / "mine").string(), root_ / "build", root_ / "source/content", error),
        root_ / "mine");
    // The folder itself stays. Without its catalogue it is passed over.
    fs::remove(root_ / "build/content/catalogue.json");
    EXPECT_EQ(FindContentDir("", root_ / "build", root_ / "source/content", error),
              root_ / "source/content");
    EXPECT_EQ(FindContentDir("", fs::path(), root_ / "source/content", error),
              root_ / "source/content");
}

TEST_F(ContentPathsTest, FailuresSayWhy) {
    std::string error;
    // The other two folders are still good here: a wrong explicit folder is an error and does not
    // fall back to them.
    EXPECT_FALSE(FindContentDir((root_ / "nowhere").string(), root_ / "build",
                                root_ / "source/content", error));
    EXPECT_NE(error.find("is not a content folder"), std::string::npos) << error;
    fs::remove(root_ / "build/content/catalogue.json");
    fs::remove(root_ / "source/content/catalogue.json");
    EXPECT_FALSE(FindContentDir("", root_ / "build", root_ / "source/content", error));
    EXPECT_NE(error.find("--content-dir"), std::string::npos) << error;
}

TEST(ContentPaths, TheRunningTestFindsTheSourceTreeOrItsBuildCopy) {
    std::string error;
    // This form works out the places to look by itself. Which one it finds depends on the build,
    // so only its validity is checked.
    auto dir = FindContentDir("", error);
    ASSERT_TRUE(dir) << error;
    EXPECT_TRUE(hc::content::IsContentDir(*dir));
    EXPECT_FALSE(hc::content::ExecutableDir().empty());
}

}  // namespace
