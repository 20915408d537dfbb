// Imported pictures by file, shared by every level and special level that uses them, so a second
// load of the same art is cheap. Safe to use from the content loader's worker thread.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/vector/VectorArt.h"

namespace hc::game {

class ArtCache {
public:
    using ArtPtr = std::shared_ptr<const vector::VectorArt>;

    // The process-wide cache.
    static ArtCache& Shared();

    ArtPtr Get(const std::filesystem::path& file);

private:
    std::mutex mutex_;
    std::map<std::string, ArtPtr> arts_;
};

}  // namespace hc::game
