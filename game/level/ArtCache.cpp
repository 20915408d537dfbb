/*
 * Keeps imported vector pictures in a map keyed by path text, and ImportAll resolves a set of
 * references and fetches each one through Get.
 */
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
    // The import runs outside the lock so one slow file does not block other lookups.
    auto art = std::make_shared<vector::VectorArt>(vector::VectorArt::FromFile(key));
    std::lock_guard lock(mutex_);
    // If two threads imported the same file, emplace keeps the first entry and both return it.
    return arts_.emplace(key, std::move(art)).first->second;
}

std::string ArtCache::ImportAll(const std::set<std::string>& refs,
                                const content::ArtLocator& locator,
                                std::map<std::string, ArtPtr>& out, PrepareContext* ctx) {
    size_t done = 0;
    for (const std::string& ref : refs) {
        if (ctx && ctx->cancelled()) return "cancelled";
        const auto path = locator.Resolve(ref);
        if (!path) return "picture '" + ref + "' is not a valid reference";
        ArtPtr art = Shared().Get(*path);
        if (!art->Ok()) return "picture '" + ref + "' cannot be read: " + art->Error();
        // Entries added before a failure stay in out.
        out[ref] = std::move(art);
        if (ctx) ctx->ReportProgress(float(++done) / float(refs.size()));
    }
    return {};
}

}  // namespace hc::game
