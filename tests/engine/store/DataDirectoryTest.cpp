// Where the game saves: XDG_DATA_HOME when it is a usable absolute path, else under HOME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/store/SettingsStore.h"

namespace hc {
namespace {

// Sets or unsets a variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct DirCase {
    std::optional<std::string> xdg;
    std::string expected;
};

TEST(DefaultDataDirectory, FollowsXdgDataHomeElseHome) {
    const DirCase cases[] = {
        {"/srv/xdg", "/srv/xdg/hidden-canvas"},
        {std::nullopt, "/home/player/.local/share/hidden-canvas"},
        {"", "/home/player/.local/share/hidden-canvas"},
        {"relative/data", "/home/player/.local/share/hidden-canvas"},
    };
    ScopedEnv home("HOME", "/home/player");
    for (const DirCase& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DefaultDataDirectory(), std::filesystem::path(c.expected))
            << c.xdg.value_or("(unset)");
    }
}

}  // namespace
}  // namespace hc
