// Imported pictures by file, shared by every level and special level that uses them, so a second
// load of the same art is cheap. Safe to use from the content loader's worker thread.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine/assets/ContentLoader.h"
#include "engine/vector/VectorArt.h"
#include "game/content/LevelFormat.h"

namespace hc::game {

class ArtCache {
public:
    using ArtPtr = std::shared_ptr<const vector::VectorArt>;

    // The process-wide cache.
    static ArtCache& Shared();

    ArtPtr Get(const std::filesystem::path& file);

    // Imports every picture `refs` names through `locator` into `out`, reporting progress to
    // `ctx` when given; the first one that cannot be found or read is the problem returned ("":
    // all of them were read). Stops with "cancelled" when the load is called off.
    static std::string ImportAll(const std::set<std::string>& refs,
                                 const content::ArtLocator& locator,
                                 std::map<std::string, ArtPtr>& out, PrepareContext* ctx);

private:
    std::mutex mutex_;
    std::map<std::string, ArtPtr> arts_;
};

}  // namespace hc::game
