#include "game/level/ArtCache.h"

namespace hc::game {

ArtCache& ArtCache::Shared() {
    static ArtCache cache;
    return cache;
}

ArtCache::ArtPtr ArtCache::Get(const std::filesystem::path& file) {
    const std::string key = file.string();
    {
        std::lock_guard lock(mutex_);
        if (auto it = arts_.find(key); it != arts_.end()) return it->second;
    }
    auto art = std::make_shared<vector::VectorArt>(vector::VectorArt::FromFile(key));
    std::lock_guard lock(mutex_);
    return arts_.emplace(key, std::move(art)).first->second;
}

}  // namespace hc::game
