// levelgen is deterministic: regenerating every level from its recipe into a fresh folder gives
// exactly the committed bytes.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include "engine/core/BuildPaths.h"
#include "tests/support/TestPaths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs a program with its arguments as they are (no shell); its exit code, or -1.
int RunProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Levelgen, RegeneratesTheCommittedFilesByteForByte) {
    const fs::path tool = fs::path(hc::testing::BinaryDir()) / "tools/levelgen/levelgen";
    if (!fs::exists(tool)) GTEST_SKIP() << "levelgen is not built in this tree";
    if (!fs::exists(fs::path(hc::ArtDir()) / "@twemoji" / "svg"))
        GTEST_SKIP() << "emoji art not installed";
    const fs::path content = fs::path(hc::SourceDir()) / "content";
    const fs::path out =
        fs::temp_directory_path() / ("hc-levelgen-determinism-" + std::to_string(::getpid()));
    fs::remove_all(out);
    ASSERT_EQ(RunProgram({tool.string(), "--recipes", (content / "recipes").string(), "--out",
                          out.string()}),
              0);
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), out);
        ++files;
        EXPECT_TRUE(Bytes(e.path()) == Bytes(content / rel))
            << rel << " differs from the committed file";
    }
    EXPECT_GE(files, 22);  // 20 levels, the special level, the list, and their pictures
    fs::remove_all(out);
}

}  // namespace
