// Finding the content folder: an explicit choice, the build's own copy, or the source tree.
#include "game/content/ContentPaths.h"

#include "engine/assets/ContentLoader.h"
#include "engine/assets/DataAssets.h"
#include "engine/core/BuildPaths.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"

namespace hc::content {

namespace fs = std::filesystem;

// /proc/self/exe is Linux's link to the running program. On failure the empty path tells
// FindContentDir to skip this place.
fs::path ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

// The empty test is needed because an empty path joined with the file name would look in the
// current directory.
bool IsContentDir(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / "catalogue.json", ec);
}

std::optional<fs::path> FindContentDir(std::string_view requested, const fs::path& executableDir,
                                       const fs::path& sourceContent, std::string& error) {
    error.clear();
    // An explicit request never falls back: a mistyped folder gives an error, not a run on other
    // content.
    if (!requested.empty()) {
        const fs::path dir(requested);
        if (IsContentDir(dir)) return dir;
        error = "--content-dir " + dir.string() + " is not a content folder (no catalogue.json)";
        return std::nullopt;
    }
    // Checked for empty before joining, since an empty folder would turn into a relative "content"
    // and depend on where the program was started.
    if (!executableDir.empty() && IsContentDir(executableDir / "content"))
        return executableDir / "content";
    if (IsContentDir(sourceContent)) return sourceContent;
    error = "no content folder: neither " +
            (executableDir.empty() ? std::string("the executable's folder")
                                   : (executableDir / "content").string()) +
            " nor " + sourceContent.string() + " has a catalogue.json (use --content-dir)";
    return std::nullopt;
}

std::optional<fs::path> FindContentDir(std::string_view requested, std::string& error) {
    return FindContentDir(requested, ExecutableDir(), fs::path(hc::SourceDir()) / "content", error);
}

void UseContentDir(Engine& engine, const fs::path& dir) {
    // The resource readers take the inner folder while the loader takes the content folder itself;
    // all three have to change together, or assets would come from different trees.
    SetResourcesRoot(dir / "resources");
    Sprite::SetResourceRoot(dir / "resources");
    engine.Service<ContentLoader>().SetContentRoot(dir);
}

}  // namespace hc::content
