// Where saved data lives on this machine, following the XDG base directory convention.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace hc {
namespace {
constexpr const char* kGameFolder = "hidden-canvas";

std::filesystem::path Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::filesystem::path(value) : std::filesystem::path();
}
}  // namespace

std::filesystem::path DefaultDataDirectory() {
    // The convention says to ignore a relative XDG path: it would follow the working directory.
    const std::filesystem::path xdg = Env("XDG_DATA_HOME");
    if (xdg.is_absolute()) return xdg / kGameFolder;

    std::filesystem::path home = Env("HOME");
    if (home.empty()) {
        // Services and some launchers run without HOME; the password database still knows it.
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) home = user->pw_dir;
    }
    if (home.empty()) {
        Log::Warning("Settings: no home directory, keeping data in the working directory");
        return kGameFolder;
    }
    return home / ".local" / "share" / kGameFolder;
}

}  // namespace hc
