// Fuzz target: any bytes as a level file, a level list and a special level, through the same
// reading, parsing and checking the game and contentcheck use (art references are checked for
// their form and presence, not imported: the picture importer has its own target).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "game/content/LevelFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hc::LogCapture quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return 0;
    static const auto art =
        hc::content::ArtLocator::ForContent(std::filesystem::temp_directory_path() / "hc-fuzz");
    const hc::content::ValidateOptions options{false};
    std::string error;
    std::vector<std::string> all;
    if (auto level = hc::content::ParseLevelContent(json, "fuzz.json", error, &all)) {
        (void)hc::content::ValidateLevelContent(*level, "fuzz.json", art, options);
        (void)level->LayerPlacement(level->layers.empty() ? "" : level->layers.back().name);
    }
    if (auto list = hc::content::ParseLevelCollection(json, "fuzz.json", error, &all))
        (void)hc::content::ValidateLevelCollection(*list, "fuzz.json", art);
    if (auto special = hc::content::ParseSpecialLevelContent(json, "fuzz.json", error, &all))
        (void)hc::content::ValidateSpecialLevelContent(*special, "fuzz.json", art, options);
    return 0;
}
